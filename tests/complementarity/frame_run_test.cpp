// A whole simulation of a price floor over two regions driven through the walk over the
// complementarities, as the main program drives it: an approximate Euler run of four steps in
// which the south's market price falls through the floor inside the third step, which is redone
// to end just past the crossing; the switch to the accurate run fixes the south's price on the
// floor and the north's support at zero; the accurate solution agrees with the levels solution
// price = max(floor, market), support = price - market, and the end-of-run checks find nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/cpdbl2.h"
#include "base/cplog2.h"
#include "base/fixed_text.h"
#include "complementarity/complementarity_frame.h"
#include "complementarity/component_states.h"
#include "complementarity/cp_blocks.h"
#include "complementarity/step_redo.h"
#include "support/run_state.h"

namespace {

using run_state::contains;

constexpr float floor_price = 8.0f;
const std::array<double, 2> market0{10.0, 12.0}, market1{9.0, 6.0};  // north, south
double market(int r, double t) { return market0[r] + t * (market1[r] - market0[r]); }

// The run's values: current (before the step) and updated (after it) of pFarm and sFarm.
struct model_run : complementarity::run_access {
    std::array<double, 2> price{}, support{}, price_after{}, support_after{};
    std::vector<float> rewritten;
    std::vector<complementarity::slc_header> headers;
    std::vector<int32_t> argument_sets(int32_t) override { return {1}; }
    int32_t set_size(int32_t) override { return 2; }
    std::vector<double> coefficient_values(int32_t csno, bool updated) override {
        if (csno == 1) return updated ? std::vector<double>{price_after[0], price_after[1]} : std::vector<double>{price[0], price[1]};
        return updated ? std::vector<double>{support_after[0], support_after[1]} : std::vector<double>{support[0], support[1]};
    }
    void component_positions(int32_t, int32_t, std::vector<int32_t>& p, bool& argok, bool& isinc) override {
        p = {1, 2}, argok = true, isinc = true;
    }
    std::string component_args(int32_t, int32_t k) override { return k == 1 ? "(\"north\")" : "(\"south\")"; }
    void manual_reference(std::string_view, std::string_view) override {}
    void rewrite_shocks(std::span<const float> s) override { rewritten.assign(s.begin(), s.end()); }
    void write_slc_header(const complementarity::slc_header& h) override { headers.push_back(h); }
    void close_slc(bool) override {}
};

// Variables: 1 pFarm, 2 sFarm, 3 dFarm (the dummy), 4 $del_Comp; coefficients 1 and 2 their
// levels.
struct tables {
    std::vector<std::array<int32_t, 11>> cpint{{1, 2, 1, 2, 0, 0, 3, 0, 0, 0, 0}};
    std::vector<std::string> cpchar{"Lss" + fixed::make("FarmFloor", 20) + fixed::make("8", 20) + fixed::make("", 20)};
    std::vector<float> tol{2e-5f};
    std::string vcstat = "cccc", cvctp = "cccc";
    std::vector<int32_t> csdif{1, 2}, cvcncp{2, 2, 2, 1}, colbfc{0, 2, 4, 6}, ncp{2, 2, 2, 1}, vclev{1, 2, 0, 0};
    std::vector<std::string> csnam{"pFarm", "sFarm"}, cvcnam{"pFarm", "sFarm", "dFarm", "$del_Comp"};
    std::vector<float> prelev{10.0f, 12.0f, 0.0f, 0.0f};
    complementarity::frame_tables make() {
        complementarity::frame_tables t;
        t.numcp = 1, t.cpint = cpint, t.cpchar = cpchar, t.cpeactol = tol, t.cpbactol = tol;
        t.vcstat = vcstat, t.csdif = csdif, t.csnam = csnam, t.cvcncp = cvcncp, t.colbfc = colbfc;
        t.cvctp = cvctp, t.cvcnam = cvcnam;
        t.levels = {vcstat, ncp, vclev, csdif};
        t.prelev = prelev;
        t.excmp = {0, 0, 2, 1}, t.endcmp = {2, 2, 0, 0}, t.shcomp = {0, 0, 0, 0};
        t.exlst.assign(8, 0), t.endlst.assign(8, 0), t.shlst.assign(8, 0);
        return t;
    }
};

struct step_record {
    int32_t kstep;
    double start, length;
    bool redone;
};

class FrameRun : public run_state::test {};

TEST_F(FrameRun, AFloorReachedInsideAStepFromApproximateRunToAccurateSolution) {
    tables tb;
    complementarity::frame_tables t = tb.make();
    model_run run;
    std::string errmes(70, ' ');
    std::vector<step_record> steps;
    constexpr int32_t nsteps = 4;

    const auto approx = run_state::run([&] {
        cplog1::vars().cpdoap = true;
        cplog2::vars().cpvrsl = true;
        auto& len = cpdbl2::vars();
        cpdbl3::vars().cpslor = 1.0 / nsteps;
        len.cpslen = cpdbl3::vars().cpslor;
        run.price = {market0[0], market0[1]};
        run.support = {0.0, 0.0};
        int32_t kstep = 1;
        complementarity::redo_args redo;
        for (int32_t guard = 0; guard < 50; ++guard) {
            const double start = len.cpsdon, h = len.cpslen;
            for (int r = 0; r < 2; ++r) {
                // The step's linear system in each region's state at the start of the step.
                const double dm = market(r, start + h) - market(r, start);
                const bool above = complementarity::component_state('L', run.price[r] - run.support[r], floor_price, 0.0f) == 2;
                run.price_after[r] = run.price[r] + (above ? dm : 0.0);
                run.support_after[r] = run.support[r] + (above ? 0.0 : -dm);
            }
            complementarity::frame_call c;
            c.kstep = kstep;
            complementarity::mgcpsc("end-step", c, t, run, errmes);
            complementarity::mgcprs(redo, errmes);
            steps.push_back({kstep, start, h, cplog2::vars().cprdos});
            if (cplog2::vars().cprdos) continue;
            run.price = run.price_after, run.support = run.support_after;
            if (len.cpsdon >= 1.0) break;
            ++kstep;
        }
    });
    ASSERT_EQ(approx.status, -1) << approx.out;

    // The south reaches the floor at t = 2/3, two thirds into step 3, which is redone once.
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_TRUE(steps[2].redone);
    EXPECT_EQ(steps[2].kstep, 3);
    EXPECT_EQ(steps[3].kstep, 3);
    const double crossing = (market0[1] - floor_price) / (market0[1] - market1[1]);
    const double end3 = steps[3].start + steps[3].length;
    EXPECT_GT(end3, crossing);
    EXPECT_LT(end3 - crossing, 1e-4);
    EXPECT_NEAR(steps[5].start + steps[5].length, 1.0, 1e-15);
    EXPECT_TRUE(contains(approx.out, " [Complementarity FarmFloor. Numbers initially in states\n   1 and 2 are 0 and 2 respectively.]"));
    EXPECT_TRUE(contains(approx.out, " [Complementarity FarmFloor(\"south\"):\n    State change from 2 to 1 during this step.")) << approx.out;
    EXPECT_EQ(t.xnenv, "nnnnxxx");

    // The switch to the accurate run, from the pre-simulation levels and the approximate result.
    const auto acc = run_state::run([&] {
        complementarity::frame_call c;
        complementarity::mgcpsc("acc", c, t, run, errmes);
    });
    ASSERT_EQ(acc.status, -1) << acc.out;
    EXPECT_EQ(cpstates::vars().cpcst, "21");
    EXPECT_EQ(t.xnenv, "nxxnnnx");
    ASSERT_EQ(t.shock.size(), 2u);
    EXPECT_EQ(run.rewritten, t.shock);

    // The accurate run in that closure: the shocked components take their shocks, the north's
    // price follows its market and the south's support takes up the rest (exact for this linear
    // model).
    const std::array<double, 2> price{market1[0], market0[1] + t.shock[0]};
    const std::array<double, 2> support{0.0 + t.shock[1], price[1] - market1[1]};
    for (int r = 0; r < 2; ++r) {
        const double levels_price = std::max(static_cast<double>(floor_price), market1[r]);
        EXPECT_DOUBLE_EQ(price[r], levels_price) << r;
        EXPECT_DOUBLE_EQ(support[r], levels_price - market1[r]) << r;
    }
    EXPECT_GT(support[1], 0.0);  // on the floor with a positive support

    run.price = {market0[0], market0[1]};
    run.support = {0.0, 0.0};
    run.price_after = price, run.support_after = support;
    complementarity::frame_call end;
    end.wrslc = true;
    const auto checks = run_state::run([&] {
        complementarity::mgcpsc("end-subint", end, t, run, errmes);
        complementarity::mgcpsc("end", end, t, run, errmes);
    });
    ASSERT_EQ(checks.status, -1) << checks.out;
    EXPECT_TRUE(end.cpsiok);
    EXPECT_FALSE(contains(checks.out, "%%")) << checks.out;
    ASSERT_EQ(run.headers.size(), 1u);
    EXPECT_EQ(run.headers[0].values,
              (std::vector<float>{2, 2, 2, 1, 10, 12, 9, 8, 0, 0, 0, 2, 8, 8, 8, 8}));
}

}  // namespace
