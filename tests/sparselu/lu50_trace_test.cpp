// The column trace of the solve (debug switch 24): lines for the traced column, large
// solution values reported, and the same solution as without the trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/mgdebg.h"
#include "block_lu.h"
#include "sparselu/lu50_solve.h"
#include "support/run_state.h"

namespace {

using run_state::contains;

class Lu50Trace : public run_state::test {};

TEST_F(Lu50Trace, TracedColumnAndLargeValues) {
    // Cyclic: column j holds rows j and j+1 (row 1 for the last), so the first sparse step
    // updates row 2, the traced one.
    const sparse_fixture::sparse s = sparse_fixture::from_entries(4, 4,
                                                                  {{1, 1, 2.0f},
                                                                   {2, 1, 1.0f},
                                                                   {2, 2, 3.0f},
                                                                   {3, 2, 1.0f},
                                                                   {3, 3, 4.0f},
                                                                   {4, 3, 1.0f},
                                                                   {4, 4, 5.0f},
                                                                   {1, 4, 1.0f}});
    block_lu::controls c;
    c.cntl[0] = 1.0f;
    block_lu::block lu(s, c);
    ASSERT_TRUE(lu.analyse());
    ASSERT_EQ(lu.factorise(1), 0);
    ASSERT_GE(lu.np, 2);
    const std::vector<float> b{2.0e7f, 1.0f, 1.0f, 1.0f};
    const std::vector<float> plain = lu.solve(b);

    mgdebg::debg(24) = 1;
    x0impdr::vars().x0impdrelcolno = 2;
    std::vector<float> traced;
    const run_state::outcome o = run_state::run([&] { traced = lu.solve(b); });
    EXPECT_EQ(traced, plain);
    EXPECT_TRUE(contains(o.out, "LU50C. Case 0. When I=X0ImpDRelColNo, IA1=")) << o.out;
    EXPECT_TRUE(contains(o.out, "LU50C. Case 1. I=1, II=")) << o.out;
    EXPECT_TRUE(contains(o.out, ", W(X0ImpDRelColNo)=")) << o.out;
    EXPECT_TRUE(contains(o.out, "LU50C. Large value. I=")) << o.out;

    // A traced column outside the block writes only the large-value lines.
    x0impdr::vars().x0impdrelcolno = 9;
    const run_state::outcome outside = run_state::run([&] { traced = lu.solve(b); });
    EXPECT_FALSE(contains(outside.out, "Case")) << outside.out;
    EXPECT_TRUE(contains(outside.out, "Large value")) << outside.out;
}

}  // namespace
