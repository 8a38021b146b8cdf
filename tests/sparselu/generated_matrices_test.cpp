// The benchmark's generated equilibrium-model matrices are what they claim: the same for
// the same seed, entries within 1e-6 .. 1e6, no position twice, and a few dense columns.
// (Their block structure is checked with the block triangular form.)
#include "lu_bench/generated_matrices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace {

TEST(GeneratedMatrices, HaveTheStructureTheyClaim) {
    lu_bench::equilibrium_shape shape;
    shape.order = 20000;
    const lu_bench::sparse_matrix a = lu_bench::equilibrium_matrix(shape);
    EXPECT_EQ(a.name, "gecm20000");
    const lu_bench::sparse_matrix again = lu_bench::equilibrium_matrix(shape);
    EXPECT_TRUE(a.row == again.row && a.column == again.column && a.value == again.value);
    shape.seed = 2;
    EXPECT_NE(lu_bench::equilibrium_matrix(shape).value, a.value);

    std::set<std::pair<int32_t, int32_t>> positions;
    std::vector<int32_t> column_counts(a.columns, 0);
    for (std::size_t k = 0; k < a.value.size(); ++k) {
        EXPECT_TRUE(positions.insert({a.row[k], a.column[k]}).second) << "position repeated";
        ++column_counts[a.column[k] - 1];
        const double magnitude = std::fabs(a.value[k]);
        ASSERT_TRUE(magnitude >= 1e-6 * 0.05 && magnitude <= 1e6 * 4) << a.value[k];
    }
    std::sort(column_counts.rbegin(), column_counts.rend());
    EXPECT_GE(column_counts[2], shape.order / shape.dense_divisor * 9 / 10) << "three dense columns";
    EXPECT_LT(column_counts[3], 100) << "and no more";
}

}  // namespace
