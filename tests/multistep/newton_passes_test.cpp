// The Newton choice at the top of a pass: passes that make no Euler step, the letter and the
// corrections from the settings (more after the last Euler step), the answers of the user
// when each pass asks, and the refusal of any method but Euler's.
#include "multistep/newton_passes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "manual/kvmanref.h"
#include "multistep/newton_settings.h"
#include "startup/input_support.h"
#include "support/run_state.h"

namespace {

struct decision {
    bool dostep = false;
    char newtan = '?';
    int32_t newtca = -99;
    int32_t npassa = 0;
};

decision decide(const multistep::newton_pass& pass, int32_t npassa, std::string& errmes) {
    decision d;
    d.npassa = npassa;
    mgnewt(pass, d.dostep, d.newtan, d.newtca, d.npassa, errmes);
    return d;
}

multistep::newton_pass newton_simulation() {
    multistep::newton_pass p;
    p.usenwt = true;
    p.pgdsim = true;
    p.nmstsl = 1;
    p.kmstsl = 1;
    return p;
}

void set_counts(char nwtucd, int32_t nwtcad, int32_t nwtext) {
    newtc::vars().nwtucd = nwtucd;
    newti::vars().nwtcad = nwtcad;
    newti::vars().nwtext = nwtext;
}

std::string printed(const std::string& message) {
    return run_state::run([&] { kv_output::kv_to_out_1('t', 0, m_str::str(message)); }).out;
}

class NewtonPasses : public run_state::test {};

// Settings 2 after each Euler step and 3 more after the last: a 4-step Euler calculation
// walked pass by pass as the driver counts them (kstepa grows by one per pass, corrections
// included, and npassa by every correction requested).
TEST_F(NewtonPasses, CorrectionsFromTheSettingsGrowThePassCount) {
    set_counts('c', 2, 3);
    struct pass_case {
        int32_t kstepa;
        int32_t npassa_in;
        int32_t newtca;
        int32_t npassa_out;
    };
    const std::vector<pass_case> cases{
        {1, 4, 2, 6},     // first Euler step: 2 corrections, passes 2 and 3
        {4, 6, 2, 8},     // second Euler step
        {7, 8, 2, 10},    // third
        {10, 10, 5, 15},  // the last Euler step: 2 + 3
    };
    for (const pass_case& c : cases) {
        SCOPED_TRACE(c.kstepa);
        std::string errmes = fixed::blanks(70);
        multistep::newton_pass p = newton_simulation();
        p.kstepa = c.kstepa;
        const decision d = decide(p, c.npassa_in, errmes);
        EXPECT_TRUE(d.dostep);
        EXPECT_EQ(d.newtan, 'c');
        EXPECT_EQ(d.newtca, c.newtca);
        EXPECT_EQ(d.npassa, c.npassa_out);
        EXPECT_TRUE(fixed::is_blank(errmes));
    }
    set_counts('u', 0, 1);
    std::string errmes = fixed::blanks(70);
    multistep::newton_pass p = newton_simulation();
    p.kstepa = 2;
    const decision usual = decide(p, 3, errmes);
    EXPECT_EQ(usual.newtan, 'u');
    EXPECT_EQ(usual.newtca, 0);
    EXPECT_EQ(usual.npassa, 3);
    const decision last = decide(p, 2, errmes);
    EXPECT_EQ(last.newtca, 1);
    EXPECT_EQ(last.npassa, 3);
}

// The passes that make no Euler step, and the runs that make no Newton choice at all, give
// the same answer whatever the settings (a prompting run is not asked either).
TEST_F(NewtonPasses, PassesWithoutTheNewtonChoice) {
    struct fixed_case {
        const char* what;
        bool usenwt, pgdsim, prelim, isextp, doeq;
        int32_t kmstsl, nmstsl;
        const char* method;
        bool dostep;
        char newtan;
    };
    const std::vector<fixed_case> cases{
        {"no simulation", true, false, false, false, true, 1, 1, "gragg", true, 'u'},
        {"no Newton's method", false, true, false, false, true, 1, 1, "midpt", true, 'u'},
        {"preliminary pass", true, true, true, false, true, 1, 1, "euler", true, 'u'},
        {"extrapolation pass", true, true, false, true, true, 4, 3, "euler", false, 'n'},
        {"after the calculations", true, true, false, false, true, 2, 1, "euler", false, 'n'},
        {"no equations", true, true, false, false, false, 1, 1, "euler", false, 'n'},
        {"method blank-padded", true, true, false, false, false, 1, 1, "euler ", false, 'n'},
    };
    for (const bool ask : {false, true}) {
        set_counts('c', 2, 4);
        newtl::vars().nwtask = ask;
        for (const fixed_case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (ask ? ", asking" : ""));
            multistep::newton_pass p;
            p.usenwt = c.usenwt;
            p.pgdsim = c.pgdsim;
            p.prelim = c.prelim;
            p.isextp = c.isextp;
            p.doeq = c.doeq;
            p.kmstsl = c.kmstsl;
            p.nmstsl = c.nmstsl;
            p.method = c.method;
            p.kstepa = 5;
            std::string errmes = fixed::blanks(70);
            decision d;
            const auto o = run_state::run([&] { d = decide(p, 5, errmes); });
            ASSERT_EQ(o.status, -1);
            EXPECT_EQ(o.out, "");
            EXPECT_EQ(d.dostep, c.dostep);
            EXPECT_EQ(d.newtan, c.newtan);
            EXPECT_EQ(d.newtca, 0);
            EXPECT_EQ(d.npassa, 5);
        }
    }
}

// Newton's method needs Euler's: refused on every pass, the preliminary and the extrapolation
// pass included.
TEST_F(NewtonPasses, OtherMethodsEndTheRun) {
    std::string reference_errmes = fixed::blanks(70);
    const std::string expected =
        printed("\\\\n For Newton solution, you must select Newton's  method or Euler's method.") +
        run_state::run([&] { kvmanref::manreftt("kvd3.7.5", "[See section 7.5 of REZ-3.]", reference_errmes); }).out;
    struct method_case {
        const char* method;
        bool prelim, isextp;
    };
    for (const method_case& c : std::vector<method_case>{
             {"gragg", false, false}, {"midpt", true, false}, {"gragg", false, true}, {"RK", false, false}}) {
        SCOPED_TRACE(c.method);
        multistep::newton_pass p = newton_simulation();
        p.method = c.method;
        p.prelim = c.prelim;
        p.isextp = c.isextp;
        std::string errmes = fixed::blanks(70);
        const auto o = run_state::must_stop([&] { decide(p, 3, errmes); });
        EXPECT_TRUE(run_state::contains(o.out, expected)) << o.out;
        EXPECT_EQ(fixed::trim(errmes), "E - Newton solution needs Euler method");
        run_state::reset_exit_settings();
    }
}

class NewtonPrompts : public input_support::prompted_test {};

// Asked at each pass: the letter and the count typed, a negative count taken as none; the
// settings' extra corrections after the last step are not added.
TEST_F(NewtonPrompts, TheAnswersDecideThePass) {
    const std::string prompts =
        printed("\\\\n Do you want to\\\\n    give the usual shocks                        [u] or") +
        printed("    add a Newton correction to the usual shocks  [c], or");
    const std::string count_prompt = printed("\\\\n How many (if any) subsequent Newton corrections do you want?");
    struct answer_case {
        const char* typed;
        int32_t kstepa, npassa_in;
        char newtan;
        int32_t newtca, npassa_out;
    };
    const std::vector<answer_case> cases{
        {"c\n-3\n", 2, 6, 'c', 0, 6},
        {"u\n0\n", 1, 4, 'u', 0, 4},
        {"C\n2\n", 3, 3, 'c', 2, 5},  // last step: nwtext not added
        {"u\n7\n", 1, 2, 'u', 7, 9},
    };
    for (const answer_case& c : cases) {
        SCOPED_TRACE(c.typed);
        fresh();
        set_counts('c', 2, 4);
        newtl::vars().nwtask = true;
        answers(c.typed);
        multistep::newton_pass p = newton_simulation();
        p.kstepa = c.kstepa;
        decision d;
        const auto o = run_state::run([&] { d = decide(p, c.npassa_in, errmes); });
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(o.out.find(prompts), 0u) << o.out;
        EXPECT_TRUE(run_state::contains(o.out, count_prompt)) << o.out;
        EXPECT_LT(o.out.find(prompts), o.out.find(count_prompt));
        EXPECT_TRUE(d.dostep);
        EXPECT_EQ(d.newtan, c.newtan);
        EXPECT_EQ(d.newtca, c.newtca);
        EXPECT_EQ(d.npassa, c.npassa_out);
    }
}

// An answer other than u or c: asked again in recovery mode, the end of the run otherwise.
TEST_F(NewtonPrompts, AnotherLetterIsTheReadersBusiness) {
    set_counts('c', 2, 4);
    newtl::vars().nwtask = true;
    answers("x\nc\n1\n", true);
    multistep::newton_pass p = newton_simulation();
    decision d;
    const auto again = run_state::run([&] { d = decide(p, 3, errmes); });
    ASSERT_EQ(again.status, -1) << again.out;
    EXPECT_EQ(d.newtan, 'c');
    EXPECT_EQ(d.newtca, 1);
    EXPECT_EQ(d.npassa, 4);

    fresh();
    newtl::vars().nwtask = true;
    answers("x\nc\n1\n", false);
    const auto batch = run_state::must_stop([&] { decide(p, 3, errmes); });
    EXPECT_EQ(fixed::trim(errmes), "E-Unexpected choice in batch");
}

}  // namespace
