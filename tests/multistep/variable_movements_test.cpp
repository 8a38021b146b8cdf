// Movements of the result components per unit of simulation length, the convergence
// problems of the components whose extrapolation failed badly, and the end-of-run list of
// them, worked out by hand. Every line on the terminal starts with one blank.
#include "multistep/variable_movements.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/kv_dict_str_int.h"
#include "base/termination.h"
#include "model/solution_storage.h"
#include "result_tables.h"
#include "statements/statement_model.h"
#include "tables/condensation_tables.h"

namespace {

using run_state::contains;

// Set ZONE (uplnd, coast); result variables 1 rtop (1 component) and 2 rgap(ZONE): result
// components rtop, rgap("uplnd"), rgap("coast").
class VariableMovements : public statement_model::test {
protected:
    void SetUp() override {
        statement_model::test::SetUp();
        statement_model::add_sets({{"ZONE", {"uplnd", "coast"}}});
        result_tables::set_up({{"rtop", "c", 1}, {"rgap", "p", 2}}, 0, errmes);
        auto& c = pvinc1::vars();
        c.bvcnin(2) = 1;
        c.bvcstn(1) = 1;
        pvinc5::allmv(3, errmes);
    }
    static pvinc5::solution_arrays& s() { return pvinc5::sol(); }
    void pass(double silen, int32_t nstep, int32_t kstep, int32_t kmstsl, int32_t ksint, std::vector<float> fulsol) {
        mgsmv({silen, nstep, kstep, kmstsl, ksint}, fulsol, errmes);
    }
    static int32_t convergence_warnings() {
        auto& counts = termination::module_state().warning_count;
        if (!counts.hash_entries) return 0;  // nothing counted yet
        return kv_dict_str_int::dict_str_int_get(counts, m_str::str("convergence"), 0);
    }
};

// One subinterval of length 0.5: a 2-step calculation, then two passes of a 4-step one. The
// running mean is the length-weighted mean of every pass so far (each calculation covering
// the whole subinterval): passes (movement, length) (1, .25) (2, .25) (6, .125) (0, .125).
TEST_F(VariableMovements, LargestAndLengthWeightedMeanMovementPerUnitLength) {
    s().mvxtpc(2) = "b";
    s().mvsint(2) = 7;
    pass(0.5, 2, 1, 1, 1, {0.25f, -1.0f, 0.0f});
    EXPECT_EQ(s().mvmaxc(1), 1.0f);  // 0.25 / 0.25
    EXPECT_EQ(s().mvmeac(1), 1.0f);
    EXPECT_EQ(s().mvmaxc(2), 4.0f);  // |-1| / 0.25
    EXPECT_EQ(s().mvxtpc(2), " ");
    EXPECT_EQ(s().mvsint(2), 0);
    pass(0.5, 2, 2, 1, 1, {-0.5f, 0.25f, 0.0f});
    EXPECT_EQ(s().mvmaxc(1), 2.0f);
    EXPECT_EQ(s().mvmeac(1), 1.5f);  // (2 .25 + 1 .25) / .5
    EXPECT_EQ(s().mvmaxc(2), 4.0f);  // the largest stays
    EXPECT_EQ(s().mvmeac(2), 2.5f);  // (1 .25 + 4 .25) / .5
    pass(0.5, 4, 1, 2, 1, {0.75f, 0.0f, 0.0f});
    EXPECT_EQ(s().mvmaxc(1), 6.0f);  // 0.75 / 0.125
    EXPECT_FLOAT_EQ(s().mvmeac(1), 2.4f);  // (6 .125 + 1.5 .5) / .625
    pass(0.5, 4, 2, 2, 1, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(s().mvmaxc(1), 6.0f);
    EXPECT_FLOAT_EQ(s().mvmeac(1), 2.0f);  // (1 .25 + 2 .25 + 6 .125 + 0 .125) / .75
    EXPECT_EQ(s().mvmaxc(3), 0.0f);
    EXPECT_EQ(s().mvmeac(3), 0.0f);
    // A later subinterval (or its redo) starts again from its first pass, but keeps the
    // subintervals of the problems reported.
    s().mvxtpc(2) = "b";
    s().mvsint(2) = 1;
    pass(0.25, 1, 1, 1, 2, {0.5f, 0.5f, 0.5f});
    for (int32_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(s().mvmaxc(i), 2.0f);
        EXPECT_EQ(s().mvmeac(i), 2.0f);
    }
    EXPECT_EQ(s().mvxtpc(2), " ");
    EXPECT_EQ(s().mvsint(2), 1);
}

struct judgement_case {
    const char* what;
    int32_t ksint;
    bool autacc, accok, accstp;
    const char* mark;  // mvxtpc of rgap("uplnd")
    float mvmaxc;
    bool reported;
    int32_t mvsint;  // afterwards; 2 before
    float mvmeap;    // afterwards; 2 before
    bool stops;
};

// rgap("uplnd") has the earlier mean 2 and the mean 4 in a subinterval of length 0.5 after
// 0.5 done: folded, the earlier mean becomes (2 .5 + 4 .5) / 1 = 3.
TEST_F(VariableMovements, ConvergenceProblemsOfMarkedComponents) {
    const std::vector<judgement_case> cases{
        {"21 times the earlier mean", 3, false, true, false, "b", 42.0f, true, 3, 3.0f, false},
        {"exactly 20 times", 3, false, true, false, "b", 40.0f, false, 2, 3.0f, false},
        {"not marked, however large", 3, false, true, false, " ", 1.0e6f, false, 2, 3.0f, false},
        {"first subinterval only initialises", 1, false, true, false, "b", 1.0e6f, false, 2, 4.0f, false},
        {"accepted under automatic accuracy", 3, true, true, false, "b", 42.0f, true, 3, 3.0f, false},
        {"rejected, to be redone", 3, true, false, false, "b", 42.0f, false, 2, 2.0f, false},
        {"given up: reported, then the stop", 3, true, false, true, "b", 42.0f, true, 3, 3.0f, true},
        {"given up in the first subinterval", 1, true, false, true, "b", 42.0f, false, 2, 4.0f, true},
    };
    for (const judgement_case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (int32_t i = 1; i <= 3; ++i) {
            s().mvmaxc(i) = 1.0f;
            s().mvmeap(i) = 2.0f;
            s().mvmeac(i) = 4.0f;
            s().mvsint(i) = 2;
        }
        s().mvxtpc(2) = c.mark;
        s().mvmaxc(2) = c.mvmaxc;
        fixed::assign(errmes, " ");
        const auto o = run_state::fresh_run([&] { mgcrmv({c.autacc, c.accok, c.accstp, c.ksint, 0.5, 0.5}, errmes); });
        EXPECT_EQ(o.status, c.stops ? 1 : -1) << o.out;
        EXPECT_EQ(contains(o.out, "E-Insufficient accuracy"), c.stops) << o.out;
        const std::string problem =
            "  %%Convergence problem with rgap(\"uplnd\").\n   [This subinterval moved by 42.00000. Previous average is "
            "2.000000.]\n";
        EXPECT_EQ(contains(o.out, problem), c.reported) << o.out;
        EXPECT_EQ(contains(o.out, "Convergence problem"), c.reported) << o.out;
        EXPECT_EQ(s().mvsint(2), c.mvsint);
        EXPECT_EQ(s().mvmeap(2), c.mvmeap);
        // The unmarked neighbours fold the same way and are never reported.
        EXPECT_EQ(s().mvmeap(1), c.mvmeap);
        EXPECT_EQ(s().mvsint(3), 2);
        EXPECT_EQ(s().mvmaxc(2), c.mvmaxc);
    }
}

// Three subintervals of lengths 0.25, 0.25 and 0.5, one Euler step each: the earlier mean
// of rgap is 2, then (2 .25 + 4 .25) / .5 = 3; in subinterval 3 rgap("uplnd") moves by
// 63 = 21 x 3 and is reported, rgap("coast") by exactly 60 and is not. The end of the run
// lists the reported one again.
TEST_F(VariableMovements, AProblemInSubintervalThreeIsListedAtTheEnd) {
    const auto o = run_state::fresh_run([&] {
        pass(0.25, 1, 1, 1, 1, {0.5f, 0.5f, 0.5f});
        mgcrmv({false, true, false, 1, 0.0, 0.25}, errmes);
        pass(0.25, 1, 1, 1, 2, {1.0f, 1.0f, 1.0f});
        s().mvxtpc(2) = "b";
        s().mvxtpc(3) = "b";
        mgcrmv({false, true, false, 2, 0.25, 0.25}, errmes);
        EXPECT_EQ(s().mvmeap(2), 3.0f);
        pass(0.5, 1, 1, 1, 3, {0.0f, 31.5f, -30.0f});
        s().mvxtpc(2) = "b";
        s().mvxtpc(3) = "b";
        mgcrmv({false, true, false, 3, 0.5, 0.5}, errmes);
        EXPECT_TRUE(fixed::trim(errmes).empty()) << errmes;
        mgwmve(errmes);
    });
    EXPECT_EQ(o.status, -1) << o.out;
    const std::string expected =
        "  %%Convergence problem with rgap(\"uplnd\").\n"
        "   [This subinterval moved by 63.00000. Previous average is 3.000000.]\n"
        " %%WARNING. One or more convergence problems have been reported;\n"
        "  search for '%%Convergence problem' in your log file to see them.\n"
        "  %% rgap(uplnd) in subinterval number 3.\n";
    EXPECT_EQ(o.out, expected);
    EXPECT_EQ(s().mvsint(3), 0);
    EXPECT_FLOAT_EQ(s().mvmeap(2), 33.0f);  // (3 .5 + 63 .5) / 1
    EXPECT_EQ(fixed::trim(errmes), "W-Convergence problems");
    EXPECT_EQ(convergence_warnings(), 1);
}

TEST_F(VariableMovements, TheEndOfRunListWarnsOnceAndNamesEachComponent) {
    s().mvsint(1) = 2;
    s().mvsint(3) = 4;
    fixed::assign(errmes, " ");
    auto o = run_state::fresh_run([&] { mgwmve(errmes); });
    EXPECT_EQ(o.status, -1);
    EXPECT_EQ(o.out,
              " %%WARNING. One or more convergence problems have been reported;\n"
              "  search for '%%Convergence problem' in your log file to see them.\n"
              "  %% rtop in subinterval number 2.\n"
              "  %% rgap(coast) in subinterval number 4.\n");
    EXPECT_EQ(fixed::trim(errmes), "W-Convergence problems");
    EXPECT_EQ(convergence_warnings(), 1);
    // No problem reported: no warning and no warning text.
    SetUp();
    fixed::assign(errmes, " ");
    o = run_state::fresh_run([&] { mgwmve(errmes); });
    EXPECT_EQ(o.status, -1);
    EXPECT_EQ(o.out, "");
    EXPECT_TRUE(fixed::trim(errmes).empty()) << errmes;
    EXPECT_EQ(convergence_warnings(), 0);
}

TEST_F(VariableMovements, InternalStops) {
    struct stop_case {
        const char* text;
        std::function<void()> call;
    };
    const std::vector<stop_case> cases{
        // A result component beyond the result variables' components.
        {"E-I,BVC problem",
         [&] {
             pvinc5::dallmv(errmes);
             pvinc5::allmv(4, errmes);
             s().tbcol = 4;
             s().mvxtpc(4) = "b";
             s().mvmaxc(4) = 1.0f;
             mgcrmv({false, true, false, 2, 0.5, 0.5}, errmes);
         }},
        {"E-I,BVC problem",
         [&] {
             pvinc5::dallmv(errmes);
             pvinc5::allmv(4, errmes);
             s().tbcol = 4;
             s().mvsint(4) = 2;
             mgwmve(errmes);
         }},
        // MV arrays brought back from their work file at fewer entries than the results.
        {"E-MV arrays shorter than TBCOL",
         [&] {
             pvinc5::dallmv(errmes);
             pvinc5::allmv(1, errmes);
             pass(0.5, 1, 1, 1, 1, {1.0f, 1.0f, 1.0f});
         }},
        {"E-FULSOL shorter than TBCOL", [&] { pass(0.5, 1, 1, 1, 1, {1.0f, 1.0f}); }},
    };
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.text);
        SetUp();
        const auto o = run_state::fresh_run(c.call);
        EXPECT_EQ(o.status, 4) << o.out;
        EXPECT_TRUE(contains(o.out, c.text)) << o.out;
    }
}

}  // namespace
