// The marker shocks of a "policy-closure-analyse" run over variables of several components:
// the column states of each closure and the new shocked list with its values.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "simfiles/closure_analysis_run.h"

namespace {

using closure_analysis_run::closure_lists;

TEST(closure_analysis_run, column_states_mark_shocked_exogenous_and_endogenous_columns) {
    // Variable 1 (3 components): exogenous 1 and 3, 3 shocked; variable 2 (2): all
    // exogenous and all shocked; variable 3 (1): endogenous.
    const std::vector<int32_t> ncomp{3, 2, 1};
    const std::vector<int32_t> excmp{2, 2, 0}, exlst{1, 3}, shcomp{1, 2, 0}, shlst{3};
    std::string errmes(70, ' ');
    EXPECT_EQ(closure_analysis_run::column_states(ncomp, closure_lists{excmp, exlst, shcomp, shlst}, errmes), "ynsssn");
}

// Every row of the marking, with the shock values taken by each run's counter of shocked
// columns, and the list kept only for a variable shocked in some but not all components.
TEST(closure_analysis_run, each_pair_of_states_gives_its_marker) {
    const std::vector<int32_t> ncomp{4, 2, 3};
    // columns:             var 1      var 2   var 3
    const std::string base = "sysn" "ss" "nyn";
    const std::string now = "ssyy" "nn" "ysn";
    const std::vector<float> base_shocks{10.0f, 20.0f, 30.0f, 40.0f};  // base "s" columns 1, 3, 5, 6
    const std::vector<float> current_shocks{7.0f, 8.0f, 9.0f};        // current "s" columns 1, 2, 8
    std::string errmes(70, ' ');
    const auto m = closure_analysis_run::mark_shocks(ncomp, base, base_shocks, now, current_shocks, errmes);
    // var 1: s/s 333, y/s the second current 8, s/y the second base 20, n/y 111: all four,
    // no list entries. var 2: s/n, s/n: none. var 3: n/y 111, y/s the third current 9, n/n
    // none: components 1 and 2.
    EXPECT_EQ(m.shcomp, (std::vector<int32_t>{4, 0, 2}));
    EXPECT_EQ(m.shlst, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(m.shock, (std::vector<float>{333.0f, 8.0f, 20.0f, 111.0f, 111.0f, 9.0f}));
}

TEST(closure_analysis_run, unshocked_exogenous_in_both_runs_gets_no_shock) {
    const std::vector<int32_t> ncomp{2};
    std::string errmes(70, ' ');
    const auto m = closure_analysis_run::mark_shocks(ncomp, "yy", {}, "yn", {}, errmes);
    EXPECT_EQ(m.shcomp, (std::vector<int32_t>{0}));
    EXPECT_TRUE(m.shlst.empty());
    EXPECT_TRUE(m.shock.empty());
}

}  // namespace
