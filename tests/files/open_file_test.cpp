#include "files/open_file.h"

#include <gtest/gtest.h>

#include <string>

#include "base/fatal_capture.h"
#include "base/fixed_text.h"
#include "base/termination.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "files/units.h"
#include "startup/kvbas1_variables.h"

namespace {

using fatal_capture::contains;
using fatal_capture::run;

class OpenFile : public fatal_capture::fatal_test {
protected:
    void SetUp() override {
        fatal_test::SetUp();
        termination::module_state().reset();
        kvunit("begin", unit, errmes);
        kvunit("new", unit, errmes);
    }
    int32_t unit = 0;
    std::string errmes = fixed::blanks(70);
};

TEST_F(OpenFile, FailedOpeningsAreExplainedByTheirReason) {
    bool ok = true;
    auto o = run([&] { opflpn(unit, "missing.txt", "old", "formatted", ok, errmes); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(o.status, -1);
    EXPECT_EQ(o.out, " \n  %% UNABLE TO OPEN FILE 'missing.txt'.\n   It seems that the file does not exist.\n");
    EXPECT_TRUE(fixed::is_blank(errmes)) << "the caller decides";

    o = run([&] { opflpn(unit, "no-dir/new.txt", "new", "formatted", ok, errmes); });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(contains(o.out, "  %% UNABLE TO CREATE NEW FILE 'no-dir/new.txt'.\n  This may be because")) << o.out;
    EXPECT_TRUE(contains(o.out, "No such file or directory\n \n      [IOSTAT value is 2.]\n")) << o.out;
}

TEST_F(OpenFile, ASuccessfulOpeningIsEchoed) {
    bool ok = false;
    const auto o = run([&] { opflpn(unit, "made.txt", "NEW", "Print", ok, errmes); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(o.out, " (Opened new print file 'made.txt'.)\n");
    EXPECT_FALSE(kvbas1_variables::vars().kvishafile[unit - 51]);
}

TEST_F(OpenFile, ArgumentErrorsAreInternalErrors) {
    struct row {
        std::string status, type, errmes;
    };
    for (const auto& r : std::vector<row>{{"old ", "formatted", "E-UNEXPECTED STATUS: old  OR TYPE: formatted"},
                                          {"wro", "print", "E-PRINT FILES CANNOT BE OLD FILES"}}) {
        errmes = fixed::blanks(70);
        bool ok = true;
        const auto o = run([&] { opflpn(unit, "x.txt", r.status, r.type, ok, errmes); });
        EXPECT_EQ(o.status, 4);
        EXPECT_EQ(fixed::trim(errmes), r.errmes);
    }
}

TEST_F(OpenFile, StatusExplanations) {
    auto o = run([] { kvtios(5008); });
    EXPECT_TRUE(contains(o.out, "\n Tried to read past end-of-file record\n \n")) << o.out;
    EXPECT_EQ(run([] { kvtios(99); }).out, "");
    fixed::assign(kvbas1_variables::vars().iomsgstring, "the layer's own text");
    o = run([] { kvtios(99); });
    EXPECT_TRUE(contains(o.out, "\n the layer's own text\n")) << o.out;
}

TEST_F(OpenFile, RewindFailuresAreReturned) {
    bool ok = false;
    opflpn(unit, "r.txt", "new", "formatted", ok, errmes);
    ASSERT_TRUE(ok);
    units::inject_failures(units::fault_point::rewind, 1);
    auto o = run([&] { kvrew(unit, errmes); });
    EXPECT_EQ(o.status, -1);
    EXPECT_TRUE(contains(o.out, "    ** ERROR rewinding file attached to unit number     51.\n")) << o.out;
    EXPECT_EQ(fixed::trim(errmes), "E-ERROR REWINDING FILE");

    fixed::assign(errmes, "E-earlier");
    units::inject_failures(units::fault_point::rewind, 1);
    o = run([&] { kvrew(unit, errmes); });
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(fixed::trim(errmes), "E-earlier");
}

}  // namespace
