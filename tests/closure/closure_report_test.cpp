// The closure report by argument types, on the test system with a few equations, and the
// type whose equation rows and endogenous components match only through partly
// endogenous variables.
#include "closure/closure_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "closure/closure_model.h"
#include "support/run_state.h"

namespace {

using run_state::contains;

class ClosureReport : public run_state::test {
protected:
    // The model is filled in after the base set-up, and anew for each test, so a test may alter
    // the tables freely.
    void SetUp() override {
        run_state::test::SetUp();
        closure_model::fill();
    }
    // Equations over the given argument sets, with their statuses.
    static void equations(const std::vector<std::vector<int32_t>>& sets, const std::string& statuses) {
        // The tables hold the argument sets of the equations end to end, with a count for each
        // equation: {1,2}, {2}, {} become counts 2, 1, 0 and sets 1, 2, 2. The statuses string
        // needs one character for each equation.
        auto& m = mrmgcom1::vars();
        m.numeq = static_cast<int32_t>(sets.size());
        std::vector<int32_t> nind, stn;
        std::vector<std::string> stat;
        for (std::size_t e = 0; e < sets.size(); ++e) {
            nind.push_back(static_cast<int32_t>(sets[e].size()));
            stn.insert(stn.end(), sets[e].begin(), sets[e].end());
            stat.emplace_back(1, statuses[e]);
        }
        // Each table is emptied before it is refilled, so nothing from an earlier call remains in
        // front of the new entries.
        m.eqnind.assign(0, 0);
        for (const int32_t n : nind) m.eqnind.store().push_back(n);
        m.eqstn.assign(0, 0);
        for (const int32_t s : stn) m.eqstn.store().push_back(s);
        m.eqstat.assign(0, " ");
        for (const std::string& s : stat) m.eqstat.store().push_back(s);
    }
    std::string errmes = fixed::blanks(70);
};

// Sections come by number of arguments: scalars, then single sets, then pairs. The fourth
// equation, over WARE alone, has status n and is not counted, so WARE gets no section.
TEST_F(ClosureReport, TypesInOrderOfArgumentCount) {
    // xflow: exogenous 1-3, endogenous 4-6; pzone endogenous; gdpx exogenous; hole has no
    // components, nor has the equation over VOID rows; tstep: exogenous 2, endogenous 1 and 3.
    equations({{1, 2}, {2}, {}, {1}, {3, 2}, {6}, {6}, {4}}, "cccncccc");
    // Counts are per variable, but the lists below hold components only of variables that are
    // split. The exogenous list is 1, 2, 3 of xflow and 2 of tstep; gdpx is wholly exogenous, so
    // it adds to the counts and not to the list.
    const std::vector<int32_t> excmp{3, 0, 1, 0, 1}, endcmp{3, 2, 0, 0, 2};
    const std::vector<int32_t> exlst{1, 2, 3, 2}, endlst{4, 5, 6, 1, 3};
    const auto o = run_state::run([&] { enecl(excmp, endcmp, 4, exlst, 5, endlst, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    // A type is flagged when its equation rows differ from its endogenous components. STEP has 2
    // equations of 3 rows, 6 against 2; WARE*ZONE has 6 against 3; PICK*ZONE has 4 rows and no
    // variable. ZONE matches with one of each, and VOID has no rows to match. The totals line is
    // printed only where some variable is partly endogenous.
    const std::string expected =
        " \n ! SCALARS (ie MACROS)\n !1 equations\n !0 variables with ALL components endogenous\n"
        "  ?? Possible closure problem here ??\n Exogenous\n gdpx\n  ;\n"
        " \n ! ZONE  [Size: 2.]\n !1 equations\n !1 variables with ALL components endogenous\n"
        " Endogenous\n pzone\n  ;\n"
        " \n ! VOID  [Size: 0.]\n !1 equations\n !0 variables with ALL components endogenous\n"
        " \n ! STEP  [Size: 3.]\n !2 equations\n !0 variables with ALL components endogenous\n"
        " !1 var with SOME endog components.  (Total these endog comps is 2.)\n"
        " !Total equations here is 6. Total endog comps here is 2.\n"
        "  ?? Possible closure problem here ??\n Endogenous\n tstep\n  1, 3\n  ;\n Exogenous\n tstep\n  2\n  ;\n"
        " \n ! WARE*ZONE  [Size: 3x2=6.]\n !1 equations\n !0 variables with ALL components endogenous\n"
        " !1 var with SOME endog components.  (Total these endog comps is 3.)\n"
        " !Total equations here is 6. Total endog comps here is 3.\n"
        "  ?? Possible closure problem here ??\n Endogenous\n xflow\n  4 - 6\n  ;\n Exogenous\n xflow\n  1 - 3\n  ;\n"
        " \n ! PICK*ZONE  [Size: 2x2=4.]\n !1 equations\n !0 variables with ALL components endogenous\n"
        "  ?? Possible closure problem here ??\n"
        " \n  There may be a problem with the following 4 argument types:\n"
        "   SCALARS (ie MACROS)\n   STEP\n   WARE*ZONE\n   PICK*ZONE\n"
        "  Of course there may be problems with other argument types.\n";
    // Only the start is compared exactly, because more text follows the list of flagged types.
    EXPECT_TRUE(o.out.starts_with(expected)) << o.out;
    EXPECT_TRUE(contains(o.out, "kvd3.5.2.6")) << o.out;
}

TEST_F(ClosureReport, PartlyEndogenousVariablesCanMakeUpTheRows) {
    // Two variables over WARE x BIG (3 x 4 = 12) with 5 and 7 endogenous components, one
    // equation: 12 rows, 12 endogenous components; with 5 and 6 the type is flagged.
    auto& m = mrmgcom1::vars();
    // BIG becomes set 7, after the six of the model, so the set count has to grow with the name
    // and size tables.
    m.stnam.store().push_back(closure_model::name12("BIG"));
    m.ssz.store().push_back(4);
    ++m.numst;
    auto& c = pvinc1::vars();
    c.numcvc = 2;
    c.cvcnam = {fixed::make("left", 15), fixed::make("right", 15)};
    c.cvcncp = {12, 12};
    c.cvcnin = {2, 2};
    // Two argument sets for each variable, laid end to end: WARE and BIG for left, then the same
    // for right.
    c.cvcstn = {1, 7, 1, 7};
    equations({{1, 7}}, "c");
    // The first 5 entries belong to left and the next 7 to right, as the endogenous counts 5 and 7
    // divide them.
    const std::vector<int32_t> endlst{1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 6, 7};
    const std::vector<int32_t> exlst{6, 7, 8, 9, 10, 11, 12, 8, 9, 10, 11, 12};
    auto o = run_state::run([&] {
        enecl(std::vector<int32_t>{7, 5}, std::vector<int32_t>{5, 7}, 12, exlst, 12, endlst, errmes);
    });
    // Neither variable is wholly endogenous, yet 5 + 7 = 12 equals the 12 rows of the one
    // equation, so the sum over partly endogenous variables has to be what is compared.
    EXPECT_TRUE(contains(o.out,
                         " !Total equations here is 12. Total endog comps here is 12.\n Endogenous\n left\n  1 - 5\n"
                         " right\n  1 - 7\n  ;\n"))
        << o.out;
    EXPECT_TRUE(contains(o.out, " Exogenous\n left\n  6 - 12\n right\n  8 - 12\n  ;\n")) << o.out;
    // With this type matched and no other present, neither the flag nor the closing list may
    // appear.
    EXPECT_FALSE(contains(o.out, "??")) << o.out;
    // Component 7 of right moves to the exogenous side, giving 13 entries. The endogenous list is
    // reused with a length of 11, which leaves its last entry, that same component 7, unread.
    const std::vector<int32_t> exlst2{6, 7, 8, 9, 10, 11, 12, 7, 8, 9, 10, 11, 12};
    o = run_state::run([&] {
        enecl(std::vector<int32_t>{7, 6}, std::vector<int32_t>{5, 6}, 13, exlst2, 11, endlst, errmes);
    });
    EXPECT_TRUE(contains(o.out, "Total endog comps here is 11.\n  ?? Possible closure problem here ??")) << o.out;
    EXPECT_TRUE(contains(o.out, "the following 1 argument types:\n   WARE*BIG\n")) << o.out;
}

// With neither variables nor equations there is no type to list, and not even a heading is
// printed.
TEST_F(ClosureReport, NothingToReport) {
    pvinc1::vars().numcvc = 0;
    mrmgcom1::vars().numeq = 0;
    const auto o = run_state::run([&] { enecl({}, {}, 0, {}, 0, {}, errmes); });
    EXPECT_EQ(o.out, "");
}

}  // namespace
