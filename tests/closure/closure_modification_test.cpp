// The closure modification dialogue: its validity summary and the swap of two variables.
#include "closure/closure_modification.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_control.h"
#include "support/run_state.h"

namespace {

using run_state::contains;

// Each test starts with a message buffer of 70 blanks, passed by reference to every routine called
// here.
class ClosureModification : public run_state::test {
protected:
    std::string errmes = fixed::blanks(70);
};

// The number wanted follows from the first two arguments of ensum: 10 columns less 6 equations
// leaves 4 exogenous. The counts 3+1+0 meet it, 1+1+0 fall short by 2, and 5+1+1 exceed it by 3,
// which is reported as 3 endogenous too few.
TEST_F(ClosureModification, SummarySaysWhatTheClosureLacks) {
    struct Case {
        std::vector<int32_t> exog;
        bool valid;
        const char* says;
    };
    // 10 columns, 6 equations: 4 exogenous wanted.
    const Case cases[] = {
        {{3, 1, 0}, true, "there are 4 exogenous and 6 endogenous.]"},
        {{1, 1, 0}, false, "(You require 2 more exogenous.)"},
        {{5, 1, 1}, false, "(You require 3 more endogenous.)"},
    };
    for (const auto& c : cases) {
        // The flag starts as the opposite of the expected answer, so a call that left it unset
        // would fail the check.
        bool enok = !c.valid;
        const auto o = run_state::run([&] { ensum(10, 6, 3, c.exog, enok, errmes); });
        EXPECT_EQ(enok, c.valid);
        EXPECT_TRUE(contains(o.out, c.says)) << o.out;
        // The line stating the required split is looked for only when the closure does not fit.
        if (!c.valid) {
            EXPECT_TRUE(contains(o.out, "   You require     : 4 exog, 6 endog.  ]")) << o.out;
        }
    }
}

// Five variables: pz (3, exogenous), qw (3, endogenous), rv (3, mixed), sy (2, exogenous),
// tu (3, exogenous).
class SwapTest : public ClosureModification {
protected:
    std::vector<std::string> names{"pz", "qw", "rv", "sy", "tu"};
    std::vector<int32_t> ncomp{3, 3, 3, 2, 3};
    // Offset of each variable's first column, counted from 0: rv starts at 6, so its statuses are
    // characters 6 to 8 of env, "xnn".
    std::vector<int32_t> colbf{0, 3, 6, 9, 11};
    // One character per column, x exogenous and n endogenous. It must agree with the two count
    // vectors below, whose sums per variable equal ncomp.
    std::string env = "xxxnnnxnnxxxxx";
    std::vector<int32_t> exog{3, 0, 1, 2, 3};
    std::vector<int32_t> endog{0, 3, 2, 0, 0};

    // env, exog and endog are the fixture's own members and are changed in place, so consecutive
    // calls within a test build on each other.
    std::string swap(const std::string& line) {
        return run_state::run([&] { enswp(line, 3, 5, ncomp, colbf, names, 14, env, exog, endog, errmes); }).out;
    }
};

// The command gives PZ in capitals while the table holds pz: the name is matched whatever its
// case, and the report repeats it as typed.
TEST_F(SwapTest, WhollyExogenousWithWhollyEndogenous) {
    const std::string out = swap("sw PZ qw");
    // Only the first six characters trade places, xxxnnn becoming nnnxxx; the columns of rv, sy
    // and tu stay as they were.
    EXPECT_EQ(env, "nnnxxxxnnxxxxx");
    // The counts have to move together with env, or a later summary would disagree with the
    // statuses.
    EXPECT_EQ(exog, (std::vector<int32_t>{0, 3, 1, 2, 3}));
    EXPECT_EQ(endog, (std::vector<int32_t>{3, 0, 2, 0, 0}));
    EXPECT_TRUE(contains(out, "All 3 component(s) of variable 'PZ' set endogenous.")) << out;
    EXPECT_TRUE(contains(out, "All 3 component(s) of variable 'qw' set exogenous.")) << out;
    EXPECT_FALSE(contains(out, "No change made")) << out;
}

// All cases share one env, which works because a refused swap leaves it as it was. The mixed
// variable is tried in both positions, since either operand can cause the refusal.
TEST_F(SwapTest, RefusalsChangeNothing) {
    const std::pair<const char*, const char*> cases[] = {
        {"sw", "No variables specified."},
        {"sw pz", "Only one variable specified."},
        {"sw zz qw", "There is no variable called 'zz'."},
        {"sw pz sy", "'pz' does not have the same number of components as 'sy'."},
        {"sw rv qw", "Components of 'rv' are a mixture of exogenous/endogenous."},
        {"sw qw rv", "Components of 'rv' are a mixture of exogenous/endogenous."},
        {"sw pz tu", "Both variables are all exogenous."},
    };
    for (const auto& [line, says] : cases) {
        const std::string before = env;
        const std::string out = swap(line);
        EXPECT_EQ(env, before) << line;
        EXPECT_TRUE(contains(out, says)) << line << out;
        EXPECT_TRUE(contains(out, "(No change made.)")) << line << out;
    }
    // Both names unknown: both are said.
    const std::string out = swap("sw zz yy");
    EXPECT_TRUE(contains(out, "'zz'") && contains(out, "'yy'")) << out;
}

TEST_F(SwapTest, WhichComponentsOfNamedOrAllVariables) {
    // Work space for one variable's component numbers; 3 is the largest component count in the
    // fixture.
    std::vector<int32_t> work(3);
    const auto which = [&](char comp, const std::string& line) {
        return run_state::run(
            [&] { enwxn(comp, line, 3, 5, names, 14, env, exog, endog, ncomp, colbf, work, 3, errmes); });
    };
    // With no name after the command, the variables are all reported, in three wordings: all,
    // none, or a list for a mixture such as rv.
    const auto all = which('x', "wx");
    ASSERT_EQ(all.status, -1) << all.out;
    for (const char* line :
         {"All of the 3 component(s) of 'pz' are exogenous.", "None of the 3 component(s) of 'qw' are exogenous.",
          "The following component(s) of 'rv' are exogenous.", "All of the 2 component(s) of 'sy' are exogenous."}) {
        EXPECT_TRUE(contains(all.out, line)) << line << all.out;
    }
    // Two blanks before the name and capital letters must not hinder the lookup.
    const auto named = which('n', "wn  RV");
    EXPECT_TRUE(contains(named.out, "The following component(s) of 'rv' are endogenous.")) << named.out;
    EXPECT_FALSE(contains(named.out, "'pz'")) << named.out;

    // The recovery setting decides what an unknown name does: with false the run ends with status
    // 1, with true zz is passed over and rv is still reported.
    kvsrec(false, errmes);
    const auto unknown = which('n', "wn zz rv");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_TRUE(contains(unknown.out, "There is no variable called 'zz'.")) << unknown.out;
    run_state::reset_exit_settings();
    kvsrec(true, errmes);
    const auto recovered = which('n', "wn zz rv");
    EXPECT_EQ(recovered.status, -1);
    EXPECT_TRUE(contains(recovered.out, "component(s) of 'rv' are endogenous.")) << recovered.out;
}

}  // namespace
