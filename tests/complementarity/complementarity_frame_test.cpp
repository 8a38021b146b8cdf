// The walk over the complementarities for each action, on a model of one complementarity
// "FarmFloor" over two regions held by a fake run in the test: the values before and after that
// each action takes, the first-step closure check, the accurate run's closure and shocks, the
// outcome of failed checks, the SLC header and the element-order stop.
#include "complementarity/complementarity_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cpdbl2.h"
#include "base/cplog2.h"
#include "base/kv_output.h"
#include "base/fixed_text.h"
#include "complementarity/cp_blocks.h"
#include "support/run_state.h"

namespace {

using complementarity::frame_call;
using complementarity::frame_tables;
using complementarity::mgcpsc;
using run_state::contains;

// Variables: 1 pFarm (2 regions), 2 sFarm (2), 3 dFarm the dummy (2), 4 $del_Comp (1), 5 a
// shocked tax (1). Coefficients: 1 the levels of pFarm, 2 those of sFarm, 3 the tax's levels.
struct fake_run : complementarity::run_access {
    std::vector<double> current{10.0, 12.0, 0.0, 0.0, 1.0}, updated{9.0, 7.0, 0.0, 0.5, 1.0};
    bool increasing = true;
    std::vector<float> rewritten;
    std::vector<complementarity::slc_header> headers;
    int closed = 0;
    std::vector<int32_t> sets{1};  // the argument sets of coefficients 1 and 2
    std::vector<int32_t> sizes{2, 1, 1, 1, 1, 1, 1};  // of sets 1 to 7
    std::vector<int32_t> positions{1, 2};
    std::vector<int32_t> argument_sets(int32_t csno) override { return csno == 3 ? std::vector<int32_t>{} : sets; }
    int32_t set_size(int32_t set) override { return sizes.at(static_cast<std::size_t>(set - 1)); }
    std::vector<double> coefficient_values(int32_t csno, bool upd) override {
        const auto& a = upd ? updated : current;
        return csno == 1 ? std::vector<double>{a[0], a[1]} : std::vector<double>{a[2], a[3]};
    }
    void component_positions(int32_t, int32_t, std::vector<int32_t>& p, bool& argok, bool& isinc) override {
        p = positions;
        argok = true;
        isinc = increasing;
    }
    std::string component_args(int32_t, int32_t component) override { return component == 1 ? "(\"north\")" : "(\"south\")"; }
    void manual_reference(std::string_view id, std::string_view older) override {
        kv_output::say(m_str::str(std::string(id) + " " + std::string(older)));
    }
    void rewrite_shocks(std::span<const float> s) override { rewritten.assign(s.begin(), s.end()); }
    void write_slc_header(const complementarity::slc_header& h) override { headers.push_back(h); }
    void close_slc(bool) override { ++closed; }
};

struct model {
    std::vector<std::array<int32_t, 11>> cpint{{1, 2, 1, 2, 0, 0, 3, 0, 0, 0, 0}};
    std::vector<std::string> cpchar{"Lss" + fixed::make("FarmFloor", 20) + fixed::make("8", 20) + fixed::make("", 20)};
    std::vector<float> tol{2e-5f};
    std::string vcstat = "ccccc";
    std::vector<int32_t> csdif{1, 2, 5};
    std::vector<std::string> csnam{"pFarm", "sFarm", "lvTax"};
    std::vector<int32_t> cvcncp{2, 2, 2, 1, 1}, colbfc{0, 2, 4, 6, 7};
    std::string cvctp = "ccccc";
    std::vector<std::string> cvcnam{"pFarm", "sFarm", "dFarm", "$del_Comp", "tTax"};
    std::string vclevstat = "ccccc";
    std::vector<int32_t> ncp{2, 2, 2, 1, 1}, vclev{1, 2, 0, 0, 3};
    std::vector<float> prelev{10.0f, 12.0f, 0.0f, 0.0f, 1.0f};
    frame_tables tables() {
        frame_tables t;
        t.numcp = 1, t.cpint = cpint, t.cpchar = cpchar, t.cpeactol = tol, t.cpbactol = tol;
        t.vcstat = vcstat, t.csdif = csdif, t.csnam = csnam, t.cvcncp = cvcncp, t.colbfc = colbfc;
        t.cvctp = cvctp, t.cvcnam = cvcnam;
        t.levels = {vclevstat, ncp, vclev, csdif};
        t.prelev = prelev;
        // Exogenous: the dummy (variable 3), $del_Comp and the shocked tax.
        t.excmp = {0, 0, 2, 1, 1}, t.endcmp = {2, 2, 0, 0, 0}, t.shcomp = {0, 0, 0, 0, 1};
        t.exlst.assign(8, 0), t.endlst.assign(8, 0), t.shlst.assign(8, 0);
        t.shock = {3.0f};
        return t;
    }
};

class ComplementarityFrame : public run_state::test {
protected:
    std::string errmes = std::string(70, ' ');
    model m;
    fake_run run;
};

TEST_F(ComplementarityFrame, AFirstStepRecordsTheClosureAndFollowsTheStates) {
    frame_tables t = m.tables();
    frame_call c;
    cpdbl2::vars().cpslen = 0.25;
    const auto o = run_state::run([&] { mgcpsc("end-step", c, t, run, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(t.xnenv, "nnnnxxxx");
    EXPECT_EQ(t.shenv, "nnnnnnny");
    // North goes from 10 to 9 (above the floor of 8); south's difference from 12 to 7 - 0.5:
    // through the floor at 4 / 5.5 of the step.
    EXPECT_TRUE(contains(o.out, " [Complementarity FarmFloor(\"south\"):\n    State change from 2 to 1 during this step.")) << o.out;
    EXPECT_TRUE(cplog2::vars().cprdos);
    EXPECT_NEAR(cpdbl1::vars().cpslfr, 4.0 / 5.5 + static_cast<double>(1.0e-4f), 1e-7);
}

TEST_F(ComplementarityFrame, TheFirstStepRefusesAShockedDummyOrAnExogenousVariable) {
    struct row {
        std::vector<int32_t> excmp, endcmp, shcomp;
        const char* message;
    };
    const row rows[] = {
        {{2, 0, 2, 1, 1}, {0, 2, 0, 0, 0}, {0, 0, 0, 0, 1},
         "All components of the\n   variable pFarm relevant to this complementarity must be endogenous.\n  However, 2 such components are exogenous."},
        {{0, 0, 2, 1, 1}, {2, 2, 0, 0, 0}, {0, 0, 2, 0, 1},
         "No components of the\n   complementarity dummy variable dFarm can be shocked.\n  However, 2 components are shocked."},
    };
    for (const row& r : rows) {
        run_state::reset_all();
        process_exit::throw_on_exit();
        frame_tables t = m.tables();
        t.excmp = r.excmp, t.endcmp = r.endcmp, t.shcomp = r.shcomp;
        frame_call c;
        const auto o = run_state::must_stop([&] { mgcpsc("end-step", c, t, run, errmes); });
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(contains(o.out, r.message)) << o.out;
        EXPECT_TRUE(contains(o.out, "E-Problem with closure/shocks and complementarities"));
    }
}

TEST_F(ComplementarityFrame, TheAccurateRunStartsFromTheApproximateRunsStates) {
    frame_tables t = m.tables();
    frame_call c;
    // The end of the approximate run: north at 9 (state 2), south on the floor (state 1).
    run.updated = {9.0, 7.9999, 0.0, 0.0001, 1.0};
    const auto o = run_state::run([&] { mgcpsc("acc", c, t, run, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(cpstates::vars().cpcst, "21");
    EXPECT_EQ(t.xnenv, "nxxnnnxx");
    EXPECT_EQ(t.shenv, "nyynnnny");
    // In column order: south's price to the floor from its starting 12, north's support to 0
    // from 0, the tax.
    EXPECT_EQ(t.shock, (std::vector<float>{-4.0f, 0.0f, 3.0f}));
    EXPECT_EQ(run.rewritten, t.shock);
    EXPECT_EQ(t.texlst, 2);  // south's price and north's support; the dummy is now endogenous
    EXPECT_EQ(t.exlst[0], 2);
    EXPECT_EQ(t.exlst[1], 1);
    EXPECT_EQ(t.excmp, (std::vector<int32_t>{1, 1, 0, 1, 1}));
    EXPECT_TRUE(contains(o.out, " [Processing complementarity FarmFloor.]"));

    // The accurate run reaches the same states: nothing to report.
    run.updated = {9.0, 8.0, 0.0, 0.0, 1.0};
    frame_call e;
    const auto s = run_state::run([&] { mgcpsc("end-subint", e, t, run, errmes); });
    ASSERT_EQ(s.status, -1) << s.out;
    EXPECT_TRUE(e.cpsiok);
    EXPECT_FALSE(contains(s.out, "%%")) << s.out;
}

TEST_F(ComplementarityFrame, AnAccurateRunThatDiffersStopsWarnsOrShortensTheSubinterval) {
    struct row {
        bool autacc, fatal;
        int status;
        bool cpsiok;
        const char* text;
    };
    const row rows[] = {
        {false, true, 1, true, "E-Problem with accurate simulation"},
        {false, false, -1, true, "%%WARNING. Not stopping despite errors noted earlier"},
        {true, true, -1, false, "[Because of errors reported earlier, will reduce subinterval length.]"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        run_state::reset_all();
        process_exit::throw_on_exit();
        cpstates::vars().cpcst = "21";
        cpstates::vars().allocated = true;
        cplog6::vars().cpsbef = r.fatal;
        frame_tables t = m.tables();
        frame_call c;
        c.autacc = r.autacc;
        run.updated = {9.0, 9.5, 0.0, 0.0, 1.0};  // south above the floor: state 2, not 1
        const auto o = run_state::run([&] { mgcpsc("end-subint", c, t, run, errmes); });
        EXPECT_EQ(o.status, r.status) << o.out;
        EXPECT_EQ(c.cpsiok, r.cpsiok);
        EXPECT_TRUE(contains(o.out, r.text)) << o.out;
        EXPECT_TRUE(contains(o.out, "Summary of state changes after accurate") == r.autacc) << o.out;
        if (r.status == -1 && !r.autacc) {
            EXPECT_EQ(fixed::trim(errmes), "W-Problem with accurate simulation");
        }
    }
}

TEST_F(ComplementarityFrame, TheEndWritesTheStateTableToTheSlcFile) {
    frame_tables t = m.tables();
    frame_call c;
    c.wrslc = true;
    run.updated = {9.0, 8.0, 0.0, 1.0, 1.0};
    const auto o = run_state::run([&] { mgcpsc("end", c, t, run, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    ASSERT_EQ(run.headers.size(), 1u);
    const auto& h = run.headers[0];
    EXPECT_EQ(h.name, "C001");
    EXPECT_EQ(h.longname, fixed::make("Complementarity FarmFloor", 70));
    EXPECT_EQ(h.coefficient, "FarmFloor   ");
    EXPECT_EQ(h.sizes, (std::vector<int32_t>{2, 8}));
    ASSERT_EQ(h.cpinfo.size(), 8u);
    EXPECT_EQ(h.cpinfo[0], "STATE-PRE   ");
    EXPECT_EQ(h.cpinfo[7], "LB-POST     ");
    // State before, state after, then the values, each column two regions long.
    EXPECT_EQ(h.values, (std::vector<float>{2, 2, 2, 1, 10, 12, 9, 8, 0, 0, 0, 1, 8, 8, 8, 8}));
    EXPECT_EQ(run.closed, 1);
    // Without the approximate run in this simulation a final state that differs is a problem.
    EXPECT_TRUE(contains(o.out, "Summary of state changes over whole simulation:"));
}

TEST_F(ComplementarityFrame, PositionsOutOfOrderStop) {
    frame_tables t = m.tables();
    frame_call c;
    run.increasing = false;
    const auto o = run_state::must_stop([&] { mgcpsc("end-step", c, t, run, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "The Complementarity Variable \"pFarm\" has 1 arguments.")) << o.out;
    EXPECT_TRUE(contains(o.out, "kvd2.4.14 [See section 4.14 of DUV-2.]"));
    EXPECT_TRUE(contains(o.out, "E-Element order problem for a Complementarity"));
}

// A complementarity over seven sets (here of one element each) has no room for its state
// table on the SLC file: the end of the run names it and the limit, the user's error.
TEST_F(ComplementarityFrame, TheEndOfAComplementarityOverSevenSetsIsTheUsersError) {
    m.cvcncp = m.ncp = {1, 1, 1, 1, 1};
    m.colbfc = {0, 1, 2, 3, 4};
    frame_tables t = m.tables();
    t.excmp = {0, 0, 1, 1, 1}, t.endcmp = {1, 1, 0, 0, 0};
    frame_call c;
    c.wrslc = true;
    run.sets = {1, 2, 3, 4, 5, 6, 7};
    run.sizes.assign(7, 1);
    run.positions = {1};
    const auto o = run_state::must_stop([&] { mgcpsc("end", c, t, run, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, " %% Complementarity \"FarmFloor\" ranges over 7 sets: its state table, one dimension "
                                "more,\n     does not fit the 7 dimensions of a header of the SLC file. Declare it over at "
                                "most 6 sets."))
        << o.out;
    EXPECT_TRUE(contains(o.out, "E-ACDIM=7 so cannot write CPINFO to SLC file")) << o.out;
    EXPECT_TRUE(run.headers.empty());
}

// One set empty and the others large: the complementarity has no components, yet the product of
// its sets' sizes, the empty one counted as 1, passes the largest integer: the user's error
// naming the product and the limit.
TEST_F(ComplementarityFrame, SetsWhoseSizesMultiplyPastTheLargestIntegerAreTheUsersError) {
    frame_tables t = m.tables();
    frame_call c;
    run.sets = {1, 2, 3};
    run.sizes = {0, 50000, 50000};
    run.positions = {};
    const auto o = run_state::must_stop([&] { mgcpsc("end-step", c, t, run, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, " %% Complementarity \"FarmFloor\": the sizes of its sets multiply to 2500000000\n     (an "
                                "empty set counted as 1), more than 2147483647. Give it smaller sets."))
        << o.out;
    EXPECT_TRUE(contains(o.out, "E-IntI8 is too large")) << o.out;
}

}  // namespace
