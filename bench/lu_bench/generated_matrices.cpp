#include "generated_matrices.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <utility>

namespace lu_bench {

namespace {

// Draws from the generator's raw output only (the standard distributions may differ
// between libraries), so a seed names one matrix everywhere.
class draws {
public:
    explicit draws(uint64_t seed) : engine_(seed) {}
    double uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
    int32_t below(int32_t n) { return static_cast<int32_t>(uniform() * n); }
    // 10^u, u uniform on [-3, 3].
    double scale() { return std::pow(10.0, 6.0 * uniform() - 3.0); }
    // Uniform on [low, high], either sign.
    double signed_between(double low, double high) {
        const double magnitude = low + (high - low) * uniform();
        return (engine_() & 1U) != 0 ? magnitude : -magnitude;
    }
    std::vector<int32_t> shuffled(int32_t n) {
        std::vector<int32_t> p(n);
        std::iota(p.begin(), p.end(), 1);
        for (int32_t i = n - 1; i > 0; --i) std::swap(p[i], p[below(i + 1)]);
        return p;
    }

private:
    std::mt19937_64 engine_;
};

}  // namespace

sparse_matrix equilibrium_matrix(const equilibrium_shape& shape) {
    const int32_t n = shape.order;
    draws draw(shape.seed);
    // Block upper triangular before the shuffle: 1 x 1 blocks at positions 1 .. first-1 and
    // last+1 .. n, the large block at first .. last. An entry (i, j) of a 1 x 1 row has j > i.
    const int32_t size = std::max(2, n / shape.block_divisor);
    const int32_t first = (n - size) / 2 + 1;
    const int32_t last = first + size - 1;
    const auto in_block = [&](int32_t i) { return i >= first && i <= last; };
    std::vector<std::pair<int32_t, int32_t>> pattern;

    for (int32_t i = 1; i <= n; ++i) {
        pattern.push_back({i, i});
        if (in_block(i)) {
            // A cycle through the block keeps it irreducible; the rest are near couplings.
            pattern.push_back({i, i == last ? first : i + 1});
            for (int32_t k = 0; k < 3; ++k) {
                const int32_t j = std::clamp(i - shape.band + draw.below(2 * shape.band + 1), first, last);
                pattern.push_back({i, j});
            }
        } else if (i < n) {
            const int32_t links = 1 + draw.below(3);
            for (int32_t k = 0; k < links; ++k) pattern.push_back({i, i + 1 + draw.below(std::min(n - i, 50))});
        }
    }
    // Dense columns: the last columns of the large block, used by rows before and in it.
    for (int32_t d = 0; d < shape.dense_columns && d < size; ++d) {
        const int32_t j = last - d;
        for (int32_t k = 0; k < n / shape.dense_divisor; ++k) pattern.push_back({1 + draw.below(last), j});
    }
    std::sort(pattern.begin(), pattern.end());
    pattern.erase(std::unique(pattern.begin(), pattern.end()), pattern.end());

    // Each equation and each variable has its own unit (a scale of 1e-3 .. 1e3); in those
    // units the coefficients are of order one. The 1 x 1 rows are dominated by their
    // diagonal, so that solving along their chains does not amplify; the large block is
    // not, so that its factorisation must pivot.
    std::vector<double> row_scale(n), column_scale(n);
    for (double& s : row_scale) s = draw.scale();
    for (double& s : column_scale) s = draw.scale();
    const std::vector<int32_t> row_at = draw.shuffled(n);
    const std::vector<int32_t> column_at = draw.shuffled(n);
    sparse_matrix a;
    a.name = "gecm" + std::to_string(n);
    a.rows = a.columns = n;
    for (const auto& [i, j] : pattern) {
        const bool coupled = in_block(i) && in_block(j);
        const double coefficient = i == j ? draw.signed_between(coupled ? 1.0 : 2.0, coupled ? 3.0 : 4.0)
                                          : draw.signed_between(coupled ? 0.1 : 0.05, coupled ? 1.5 : 0.5);
        a.row.push_back(row_at[i - 1]);
        a.column.push_back(column_at[j - 1]);
        a.value.push_back(row_scale[i - 1] * coefficient * column_scale[j - 1]);
    }
    return a;
}

sparse_matrix with_new_values(const sparse_matrix& a, uint64_t seed) {
    draws draw(seed);
    sparse_matrix b = a;
    for (double& v : b.value) v *= 0.9 + 0.2 * draw.uniform();
    return b;
}

}  // namespace lu_bench
