// The order of a run: the passes that the loop nest makes for a table of run
// configurations, the phases of each kind of pass, the counters and fractions the library
// sees, and the redo, singular and post-simulation roads driven by phase bodies.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "driver/run_order.h"
#include "driver/simulation_configuration.h"

namespace {

using run_order::phase;

// One word per pass: s<ksint>a<ksinta>c<kmstsl>p<kstep>, "x" for a combination pass, "u"
// for the extra pass of updated values.
struct tracer {
    std::vector<std::string> passes;
    std::vector<std::string> phases;
    void attach(run_order::phases& p) {
        p.observe = [this](phase ph, const run_order::state& s) {
            phases.emplace_back(run_order::phase_name(ph));
            if (ph != phase::coordination) return;
            const auto& k = mgrun1::counters();
            std::string w = "s";
            for (auto [letter, n] : {std::pair{"", k.ksint}, {"a", k.ksinta}, {"c", k.kmstsl}, {"p", k.kstep}}) {
                w += letter;
                w += std::to_string(n);
            }
            if (s.combination) w += 'x';
            if (k.udcpas == 1) w += 'u';
            passes.push_back(w);
        };
    }
    std::string joined() const {
        std::string out;
        for (const auto& w : passes) out += (out.empty() ? "" : " ") + w;
        return out;
    }
};


class run_order_test : public ::testing::Test {
protected:
    void SetUp() override { mgrun1::counters().reset(); }
    std::string run(const run_order::configuration& c) {
        run_order::state s;
        s.config = c;
        t.attach(p);
        run_order::run_loops(s, p);
        state = s;
        return t.joined();
    }
    tracer t;
    run_order::phases p;
    run_order::state state;
};

TEST_F(run_order_test, passes_of_each_configuration) {
    run_order::configuration data_only;
    run_order::configuration postsim = simulation(1, 1, {2, 0, 0}, "euler", false);
    postsim.dopostsimpass1 = postsim.dopostsimpass3 = true;
    run_order::configuration postsim1 = postsim;
    postsim1.dopostsimpass3 = false;
    run_order::configuration updated = simulation(1, 1, {1, 0, 0}, "euler", false);
    updated.extra_updated_pass = true;
    run_order::configuration no_pre = simulation(1, 1, {1, 0, 0}, "euler", false);
    no_pre.dopre = false;
    struct row {
        const char* name;
        run_order::configuration c;
        std::string passes;
    };
    const std::vector<row> rows = {
        {"data only", data_only, "s1a1c1p0 s1a1c1p1"},
        {"euler 2", simulation(1, 1, {2, 0, 0}, "euler", false), "s1a1c1p0 s1a1c1p1 s1a1c1p2 s1a1c2p1x"},
        {"gragg 2", simulation(1, 1, {2, 0, 0}, "gragg", false), "s1a1c1p0 s1a1c1p1 s1a1c1p2 s1a1c1p3 s1a1c2p1x"},
        {"gragg 2 4 6 extrapolated", simulation(1, 3, {2, 4, 6}, "gragg", true),
         "s1a1c1p0 s1a1c1p1 s1a1c1p2 s1a1c1p3 "
         "s1a1c2p1 s1a1c2p2 s1a1c2p3 s1a1c2p4 s1a1c2p5 "
         "s1a1c3p1 s1a1c3p2 s1a1c3p3 s1a1c3p4 s1a1c3p5 s1a1c3p6 s1a1c3p7 s1a1c4p1x"},
        {"euler 1 in 3 subintervals", simulation(3, 1, {1, 0, 0}, "euler", false),
         "s1a1c1p0 s1a1c1p1 s1a1c2p1x s2a2c1p1 s2a2c2p1x s3a3c1p1 s3a3c2p1x"},
        {"post-simulation job of 3 passes", postsim,
         "s1a1c1p0 s1a1c1p1 s1a1c1p2 s1a1c2p1x s2a2c1p1 s2a2c1p2 s2a2c1p3"},
        {"post-simulation job of 1 pass", postsim1, "s1a1c1p0 s1a1c1p1 s1a1c1p2 s1a1c2p1x s2a2c1p1"},
        {"extra pass for updated values", updated, "s1a1c1p0 s1a1c1p1 s1a1c1p2u s1a1c2p1x"},
        {"no preliminary pass", no_pre, "s1a1c1p1 s1a1c2p1x"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        mgrun1::counters().reset();
        t = tracer();
        EXPECT_EQ(run(r.c), r.passes);
    }
}

TEST_F(run_order_test, phases_of_each_kind_of_pass) {
    p[phase::end_of_step] = [](run_order::state&) {};  // a filled body changes nothing in the order
    run(simulation(1, 1, {1, 0, 0}, "euler", false));
    const std::vector<std::string> expected = {
        "subinterval_top", "attempt_top", "calculation_top",
        // the preliminary pass ends after the storage set-up
        "pass_top", "coordination", "preliminary_pass", "reads_and_formulas", "equations_entry",
        // an ordinary pass
        "pass_top", "coordination", "pass_banner", "restart_from_files", "reads_and_formulas", "equations_entry", "equations",
        "solve", "backsolve", "update", "end_of_step", "calculation_end",
        // the combination pass goes straight to the backsolve
        "calculation_top", "pass_top", "coordination", "backsolve", "end_of_step", "calculation_end",
        "attempt_end", "after_last_subinterval"};
    EXPECT_EQ(t.phases, expected);
}

TEST_F(run_order_test, data_only_run_leaves_for_the_end_after_its_first_pass) {
    run_order::state s;
    t.attach(p);
    run_order::run_all(s, p);
    const std::vector<std::string> expected = {
        "identity", "start_values", "library_startup", "command_words", "options", "model_tables", "run_setup",
        "subinterval_top", "attempt_top", "calculation_top", "pass_top", "coordination", "preliminary_pass",
        "reads_and_formulas", "equations_entry", "pass_top", "coordination", "pass_banner", "restart_from_files",
        "reads_and_formulas", "equations_entry", "calculation_end", "end_of_run"};
    EXPECT_EQ(t.phases, expected);
    EXPECT_TRUE(s.leave_to_end);
}

TEST_F(run_order_test, counters_and_fractions_seen_by_the_phases) {
    std::vector<std::string> seen;
    p[phase::subinterval_top] = [&seen](run_order::state& s) {
        seen.push_back(std::to_string(s.sidone) + "/" + std::to_string(s.silen) + "/" + std::to_string(s.sitot));
    };
    std::vector<int32_t> firsts;
    p[phase::reads_and_formulas] = [&firsts](run_order::state&) {
        const auto& k = mgrun1::counters();
        if (k.fstpas) firsts.push_back(k.ksint * 100 + k.kmstsl * 10 + k.kstep);
        EXPECT_EQ(k.kstepa, k.kstep);
        EXPECT_EQ(k.npassa, k.npass);
    };
    run(simulation(3, 2, {1, 2, 0}, "euler", true));
    EXPECT_EQ(seen, (std::vector<std::string>{"0.000000/0.333333/0.333333", "0.333333/0.333333/0.666667",
                                              "0.666667/0.333333/1.000000"}));
    EXPECT_EQ(firsts, (std::vector<int32_t>{111}));  // subinterval 1, calculation 1, pass 1
    EXPECT_EQ(mgrun1::counters().ksint, 3);
    EXPECT_EQ(mgrun1::counters().ksinta, 3);
}

// Automatic accuracy: the second subinterval is rejected once and redone as a new attempt;
// an attempt that reaches the whole shock is the last one.
TEST_F(run_order_test, redo_of_a_rejected_subinterval) {
    run_order::configuration c = simulation(2, 1, {1, 0, 0}, "euler", false);
    c.autacc = true;
    std::vector<int32_t> nsints;
    p[phase::attempt_top] = [&nsints](run_order::state&) { nsints.push_back(mgrun1::counters().nsint); };
    p[phase::attempt_end] = [](run_order::state& s) { s.accepted = mgrun1::counters().ksinta != 2; };
    EXPECT_EQ(run(c), "s1a1c1p0 s1a1c1p1 s1a1c2p1x s2a2c1p1 s2a2c2p1x s2a3c1p1 s2a3c2p1x");
    EXPECT_EQ(std::count(t.phases.begin(), t.phases.end(), "redo"), 1);
    EXPECT_EQ(nsints, (std::vector<int32_t>{2, 2, 2}));
    EXPECT_EQ(state.sidone, 1.0);
}

// A structurally singular left-hand side in the first solve keeps one calculation and its
// one-pass final calculation.
TEST_F(run_order_test, singular_left_hand_side_skips_the_later_calculations) {
    p[phase::solve] = [](run_order::state& s) {
        if (mgrun1::counters().ksinta != 1 || mgrun1::counters().kmstsl != 1) return;
        s.nmstps = 2;
        s.config.extrap = false;
        s.config.nmstsl = 1;
        mgrun1::counters().npass = 1;
    };
    EXPECT_EQ(run(simulation(1, 3, {2, 4, 6}, "euler", true)), "s1a1c1p0 s1a1c1p1 s1a1c2p1x");
}

TEST_F(run_order_test, post_simulation_job_runs_as_the_next_subinterval) {
    run_order::configuration c = simulation(1, 1, {1, 0, 0}, "euler", false);
    c.dopostsimpass1 = true;
    int32_t job_ksint = 0;
    p[phase::postsim_pass_choice] = [&job_ksint](run_order::state& s) {
        EXPECT_TRUE(s.postsimjob);
        job_ksint = mgrun1::counters().ksint;
    };
    run(c);
    EXPECT_EQ(job_ksint, 2);
    EXPECT_EQ(mgrun1::counters().ksint, 1);  // restored at the end of the job
    EXPECT_TRUE(state.postsim_done);
    EXPECT_EQ(t.phases.back(), "postsim_job_end");
}

}  // namespace

namespace {

// A Newton correction pass repeats the pass from its reads and formulas: it counts as a pass
// (kstepa) but not as a step (kstep), and has no top-of-pass phases of its own.
TEST_F(run_order_test, newton_correction_passes_count_as_passes_not_steps) {
    run_order::configuration c = simulation(1, 1, {2, 0, 0}, "euler", false);
    c.newton = true;
    std::vector<std::pair<int32_t, int32_t>> updates;  // kstep, kstepa of each update
    int32_t corrections = 0;
    p[phase::update] = [&updates](run_order::state&) {
        updates.emplace_back(mgrun1::counters().kstep, mgrun1::counters().kstepa);
    };
    // One correction after each Euler step.
    p[phase::newton_corrections] = [&corrections](run_order::state& s) {
        auto& k = mgrun1::counters();
        s.correction_next = k.kstepa % 2 == 1 && k.kstep > 0;
        if (!s.correction_next) return;
        ++k.kstepa;
        ++corrections;
    };
    EXPECT_EQ(run(c), "s1a1c1p0 s1a1c1p1 s1a1c1p2 s1a1c2p1x");
    EXPECT_EQ(corrections, 2);
    EXPECT_EQ(updates, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {1, 2}, {2, 3}, {2, 4}}));
    // The preliminary pass, the 2 steps and the combination pass; never a correction pass.
    EXPECT_EQ(std::count(t.phases.begin(), t.phases.end(), "newton_setup"), 4);
    EXPECT_EQ(std::count(t.phases.begin(), t.phases.end(), "reads_and_formulas"), 5);  // preliminary, 2 steps, 2 corrections
}

// A step done again (a complementarity step redone shorter) goes from its backsolve, as often
// as the end of the step asks: the same pass, no reads, formulas, equations or solve again.
TEST_F(run_order_test, a_step_done_again_goes_from_its_backsolve) {
    int32_t again = 2;  // step 2 is done twice more
    std::vector<int32_t> backsolves;  // the step of each backsolve
    p[phase::backsolve] = [&backsolves](run_order::state&) { backsolves.push_back(mgrun1::counters().kstep); };
    p[phase::end_of_step] = [&again](run_order::state& s) {
        if (s.combination || mgrun1::counters().kstep != 2 || again == 0) return;
        --again;
        s.step_again = true;
    };
    EXPECT_EQ(run(simulation(1, 1, {3, 0, 0}, "euler", false)), "s1a1c1p0 s1a1c1p1 s1a1c1p2 s1a1c1p3 s1a1c2p1x");
    EXPECT_EQ(backsolves, (std::vector<int32_t>{1, 2, 2, 2, 3, 1}));
    EXPECT_EQ(std::count(t.phases.begin(), t.phases.end(), "update"), 5);
    EXPECT_EQ(std::count(t.phases.begin(), t.phases.end(), "solve"), 3);
    EXPECT_EQ(std::count(t.phases.begin(), t.phases.end(), "reads_and_formulas"), 4);  // preliminary and 3 steps
    EXPECT_FALSE(state.step_again);
}

}  // namespace
