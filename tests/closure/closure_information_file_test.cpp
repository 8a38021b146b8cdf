// The closure information and set and variable information files, compared line by line
// with reference files written once by formatted output from the same tables
// (data/closure_information_reference.f90), a value too wide for its field included.
#include "closure/closure_information_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/units.h"
#include "support/child.h"
#include "support/run_state.h"

namespace {

using run_state::contains;

std::string reference(const std::string& name) {
    return test_support::read_file(std::string(TEST_DATA_DIR) + "/" + name);
}

class ClosureInformationFile : public run_state::dir_test {
protected:
    // Runs enwcli on a new text file and returns what it holds.
    std::string written(const closure_information::enwcli_args& a) {
        units::open_options o;
        o.status = units::file_status::replace;
        o.form = units::file_form::formatted;
        EXPECT_EQ(units::open(unit, "out.cli", o), 0);
        closure_information::enwcli_args args = a;
        args.cliun = unit;
        enwcli(args, errmes);
        units::close(unit, units::close_mode::keep);
        return test_support::read_file("out.cli");
    }
    static constexpr int32_t unit = 61;
    std::string errmes = fixed::blanks(70);
};

// Sets LIGHT (3 named elements), HUE (size unset) and SHADE (size 2, names unknown);
// variables glow (all exogenous), tint (1-3 and 5 of 6 exogenous), dusk (none), flare
// (8 arguments, one set number and its last run too wide for their fields) and void (no
// components).
TEST_F(ClosureInformationFile, ClosureInformationAsFormattedOutputWritesIt) {
    const std::vector<std::string> stnam{"LIGHT", "HUE", "SHADE"};
    const std::vector<std::string> stlb{"Light sources", "Colours, size unset", "Shades without names"};
    const std::vector<std::string> stelst{"k", "u", "u"};
    const std::vector<int32_t> ssz{3, -5, 2};
    const std::vector<int64_t> elad{1, 4, 4};
    const std::vector<std::string> stel{"lamp", "candle", "torch"};
    std::string long_label;
    for (int k = 0; k < 8; ++k) long_label += "flare of every kind ";
    long_label += "beyond-160";
    const std::vector<std::string> vcnam{"glow", "tint", "dusk", "flare", "void"};
    const std::vector<std::string> vclb{"Glow of each light source", "Tint by light and shade", "", long_label,
                                        "No components at all"};
    const std::vector<int32_t> vectle{3, 6, 1, 1500000000, 0};
    const std::vector<int32_t> vcnind{1, 2, 0, 8, 0};
    const std::vector<int32_t> vcstn{1, 1, 3, 1, 3, 1, 3, 1, 3, 1, 123456};
    const std::vector<int32_t> orexco{3, 4, 0, 3, 0};
    const std::vector<int32_t> orexli{1, 2, 3, 5, 7, 1000000000, 1000000001};
    const std::vector<std::string> vcstat{"c", "b", "B", "c", "o"};
    const std::vector<std::string> vctp{"p", "c", "c", "p", "c"};
    const std::vector<int32_t> ssltsn{3, 1000000};
    const std::vector<int32_t> ssbgsn{1, 2};
    closure_information::enwcli_args a{.action = "cli", .numst = 3, .stnam = stnam, .stlb = stlb,
                                       .stelst = stelst, .ssz = ssz, .elad = elad, .stel = stel, .numvc = 5,
                                       .vcnam = vcnam, .vclb = vclb, .vcnind = vcnind, .vectle = vectle,
                                       .orexco = orexco, .vcstn = vcstn, .orexli = orexli, .wrstat = true,
                                       .vcstat = vcstat, .vctp = vctp, .wrss = true, .numss = 2,
                                       .ssltsn = ssltsn, .ssbgsn = ssbgsn};
    EXPECT_EQ(written(a), reference("closure_information_reference.cli"));
    EXPECT_TRUE(fixed::is_blank(errmes));

    // The first status "?" leaves the status section out; no variables leave out both.
    std::vector<std::string> unknown = vcstat;
    unknown[0] = "?";
    a.vcstat = unknown;
    std::string text = written(a);
    EXPECT_FALSE(contains(text, "#VCSTAT"));
    EXPECT_TRUE(contains(text, "#VCTP\npccpc\n#SUBSETS")) << text;
    a.numvc = 0;
    text = written(a);
    EXPECT_FALSE(contains(text, "#VCSTAT"));
    EXPECT_FALSE(contains(text, "#VCTP"));
    EXPECT_TRUE(contains(text, "#VARIABLES\n         0\n#SUBSETS\n")) << text;
}

TEST_F(ClosureInformationFile, SetAndVariableInformationFortyStatusesALine) {
    std::vector<std::string> vcnam, vclb(45), vcstat, vctp(45, "p");
    for (int v = 1; v <= 45; ++v) {
        vcnam.push_back((v < 10 ? "spark0" : "spark") + std::to_string(v));
        vcstat.push_back(v % 2 == 1 ? "c" : "B");
    }
    const std::vector<int32_t> ones(45, 1), zeros(45, 0);
    // Exogenous counts are passed as for a closure; the svi file shows none of them.
    std::vector<int32_t> orexco(45, 0);
    orexco[0] = 1;
    const closure_information::enwcli_args a{.action = "svi", .numvc = 45, .vcnam = vcnam, .vclb = vclb,
                                             .vcnind = zeros, .vectle = ones, .orexco = orexco, .wrstat = true,
                                             .vcstat = vcstat, .vctp = vctp};
    EXPECT_EQ(written(a), reference("closure_information_reference.svi"));
}

class ClosureInformationStops : public run_state::dir_test {};

TEST_F(ClosureInformationStops, OtherActions) {
    for (const char* action : {"min", "cl"}) {
        SCOPED_TRACE(action);
        std::string errmes(70, ' ');
        const auto o = run_state::fresh_run([&] { enwcli({.action = action}, errmes); });
        EXPECT_EQ(o.status, 4);
        EXPECT_TRUE(contains(errmes, "E-Unexpected ACTION")) << errmes;
    }
}

}  // namespace
