// The tear case: the bordered block layout of small condensed systems against the blocks
// their descriptions give, the two files written exactly and read back by the independent
// header-array reader, the case table's border rules and the stops with their messages.
#include "stepsolve/tear_case.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

#include "base/fixed_text.h"
#include "base/release_info.h"
#include "cmdfile/cmdfile_fixture.h"
#include "files/open_file.h"
#include "har/component_lists.h"
#include "har/har_test_files.h"
#include "har/oracle_files.h"
#include "har/write_style.h"
#include "stepsolve/tear_layout.h"
#include "support/child.h"
#include "tear_model.h"

namespace {

using run_state::contains;
using tear_model::entry;

constexpr int32_t cnd_unit = 61;

// Sets LANDS (north, south); q without arguments and p(LANDS) condensed, r(LANDS)
// backsolved; E_Q without arguments, E_P(LANDS). LHS columns: q, p(north), p(south).
tear_model::model two_lands() {
    return {{{"LANDS", {"north", "south"}}},
            {},
            {{"q", 'c', {}}, {"p", 'c', {1}}, {"r", 'b', {1}}},
            {{"E_Q", {}}, {"E_P", {1}}}};
}

class TearCase : public run_state::dir_test {
protected:
    void SetUp() override {
        run_state::dir_test::SetUp();
        program_hooks::vars().kveqn1 = [](int32_t row, std::string& text, int32_t& ltext, std::string&) {
            fixed::assign(text, "row" + std::to_string(row));
            ltext = static_cast<int32_t>(fixed::trimmed_length(text));
        };
        fixed::assign(mgbas1::vars().slnfil, "run.sl4");
        kvscmp(errmes);
    }

    // The model, its store, the right-hand side 10, 20, ..., the statement and the list
    // "CMND" of the condensation work file (cmnd: a count per variable of status 'b' or 'c').
    void load(const tear_model::model& m, const std::vector<entry>& entries, const std::string& statement,
              const std::vector<int32_t>& cmnd) {
        m.load();
        tear_model::load_store(entries);
        auto& sol = pvinc5::sol();
        sol.mmnrow = pvinc1::run().totrow;
        sol.cumcol.assign(sol.mmnrow, 0.0f);
        for (int32_t i = 1; i <= sol.mmnrow; ++i) sol.cumcol(i) = 10.0f * static_cast<float>(i);
        std::string errmes = fixed::blanks(70);
        const auto o = run_state::run([&] {
            cmdfile_test::load_lines(statement, errmes);
            cmdfile_test::read_into_store(errmes);
        });
        ASSERT_EQ(o.status, -1) << o.out;
        write_cnd_file(cmnd);
    }

    void write_cnd_file(const std::vector<int32_t>& counts) {
        fixed::assign(mgmemwf::vars().cndwkfil, "run.cnd");
        har_test::open_har(cnd_unit, "run.cnd", true);
        std::string style = "ha", errmes = fixed::blanks(70);
        kvflwt("wr", cnd_unit, style, errmes);
        std::vector<int32_t> list;  // components of the partly retained variables only
        for (std::size_t v = 0; v < counts.size(); ++v) {
            if (counts[v] == pvinc1::vars().bvcncp.store()[v]) continue;
            for (int32_t k = 1; k <= counts[v]; ++k) list.push_back(k);
        }
        wrptr(cnd_unit, "CMND", "ha", "retained", static_cast<int32_t>(counts.size()), counts,
              static_cast<int32_t>(list.size()), list, errmes);
        har_test::close_har(cnd_unit);
    }

    run_state::outcome tear(std::span<const tear_case::definition> cases = tear_case::fixed_table()) {
        errmes = fixed::blanks(70);
        return run_state::run([&] { tear_case::run(cases, errmes); });
    }

    std::string dir() const { return scratch.path().string(); }
    std::string errmes = fixed::blanks(70);
};

std::vector<std::string> ints(const std::vector<int32_t>& v) {
    std::vector<std::string> out;
    for (const int32_t i : v) out.push_back(std::to_string(i));
    return out;
}
std::vector<std::string> reals(const std::vector<float>& v) {
    std::vector<std::string> out;
    for (const float x : v) out.push_back(har_test::hex_of(x));
    return out;
}

// In store order: (E_Q, q), (E_P(north), p(north)), (E_P(south), p(south)), (E_Q, p(south)),
// (E_P(north), q), (E_P(south), q). New rows: E_P(north), then E_Q and E_P(south) in the
// last block; new columns: p(north), p(south), then the border q.
const std::vector<entry> two_lands_entries = {{1, 1, 1.5f}, {2, 2, 2.0f}, {3, 3, -3.25f},
                                              {1, 3, 0.5f}, {2, 1, 4.0f}, {3, 1, 0.125f}};

TEST_F(TearCase, FilesHoldTheBorderedFormExactly) {
    load(two_lands(), two_lands_entries, "tear-case = lands ;", {1, 2, 1});
    const auto o = tear();
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(fixed::is_blank(errmes)) << errmes;
    for (const char* line : {"Prob finding tear set for eq block \"E_Q\"", "Number of cols in RH border is 1",
                             "Sizes of 2 diagonal blocks are as follows: ===========", "  1 by 1", "  2 by 1",
                             "End of diagonal block sizes ==============", "LHS Matrix is of size 3 by 3.",
                             "Last column number in diag blocks is 2.", "NETCUT (number of cols in RH border) is 1"}) {
        EXPECT_TRUE(contains(o.out, line)) << line << "\n" << o.out;
    }

    EXPECT_EQ(test_support::lines_of(test_support::read_file("run.SBBD")),
              (std::vector<std::string>{" 3 2 6", " 1 2", " ", " 1 3 5 7", " ", " 1 3 3 2 2 3", " ",
                                        " 2 4 1.5 0.5 -3.25 0.125", " 2       NUMCVC", "q              ",
                                        "p              ", " ", " 1 2"}));

    std::vector<std::string> order;
    for (const auto& line : har_test::oracle_dump_lines(dir(), "run.LHS")) {
        if (line.rfind("header ", 0) == 0 && line.rfind("header XX", 0) != 0) order.push_back(line.substr(7, 4));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"RWCO", "CLCO", "CFCO", "RHSO", "RHSP", "CVCP", "CVIP", "EQRW",
                                               "EQCL", "EQCF", "RWPT", "CLCP", "CFCP"}));
    const auto h = har_test::headers_of(dir(), "run.LHS");
    const std::map<std::string, std::tuple<std::string, std::vector<std::string>>> expected = {
        {"RWCO", {"EQRowCopy before MS20A", ints({2, 1, 3, 2, 1, 3})}},
        {"CLCO", {"EQColCopy before MS20A", ints({3, 1, 2, 2, 3, 3})}},
        {"CFCO", {"EQCoefCopy before MS20A", reals({1.5f, 2.0f, -3.25f, 0.5f, 4.0f, 0.125f})}},
        {"RHSO", {"Original RHS", reals({10.0f, 20.0f, 30.0f})}},
        {"RHSP", {"Permuted RHS", reals({-20.0f, -10.0f, -30.0f})}},
        {"CVCP", {"CVCPerm", ints({3, 1, 2})}},
        {"CVIP", {"CVCInversePerm", ints({2, 3, 1})}},
        {"EQRW", {"EQRow", ints({1, 2, 3, 1, 2, 3})}},
        {"EQCL", {"EQCol", ints({1, 2, 3, 3, 1, 1})}},
        {"EQCF", {"EQCoef", reals({1.5f, 2.0f, -3.25f, 0.5f, 4.0f, 0.125f})}},
        {"RWPT", {"ROWPTR", ints({1, 3, 5, 7})}},
        {"CLCP", {"EQColCopy", ints({1, 3, 3, 2, 2, 3})}},
        {"CFCP", {"EQCoefCopy", reals({2.0f, 4.0f, 1.5f, 0.5f, -3.25f, 0.125f})}},
    };
    for (const auto& [name, want] : expected) {
        ASSERT_TRUE(h.count(name)) << name;
        const auto& got = h.at(name);
        EXPECT_TRUE(got.has("longname " + std::get<0>(want))) << name;
        EXPECT_TRUE(contains(got.head, "dims=" + std::to_string(std::get<1>(want).size()) + ",1")) << got.head;
        EXPECT_EQ(got.values, std::get<1>(want)) << name;
    }
}

TEST_F(TearCase, FileNamesFollowTheSolutionFile) {
    for (const auto& [sln, lhs, sbbd] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"run.sl4", "run.LHS", "run.SBBD"},
             {"RUN.SL4", "RUN.LHS", "RUN.SBBD"},
             {"plain", "plain.LHS", "plain.SBBD"},
             {"run.out", "run.out.LHS", "run.out.SBBD"}}) {
        SetUp();
        load(two_lands(), two_lands_entries, "tear-case = lands ;", {1, 2, 1});
        fixed::assign(mgbas1::vars().slnfil, sln);
        const auto o = tear();
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_TRUE(std::filesystem::exists(lhs)) << sln;
        EXPECT_TRUE(std::filesystem::exists(sbbd)) << sln;
    }
}

}  // namespace
