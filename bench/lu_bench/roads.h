// The package's sparse LU roads as a caller drives them on one square matrix: analysis and
// factorisation, solves with the factors, and the refactorisation of a later matrix of the
// same pattern with new values (the reuse path of a simulation's later steps). The
// benchmark times them; the sparse LU's tests check that they agree.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "sparse_matrix.h"

namespace lu_bench {

enum class road_kind {
    standard,  // the default road: lu48a_clean, lu48b with CNTL(2) = 0, lu48c
    classic,   // lu48a, lu48b, lu48c with the controls of lu48i
    lu28,      // lu28ax, lu28bx, lu28c
};

// One road's factors of the last matrix it factorised. Each road keeps its arrays in single
// precision, as the routines take them, and grows them while a routine reports them short.
class road {
public:
    virtual ~road() = default;
    // Analysis and factorisation of a; false when they fail (a singular matrix, say).
    virtual bool factorise(const sparse_matrix& a) = 0;
    // Factorisation of a matrix with the pattern (and entry order) of the last one
    // factorised and new values, with what the road keeps from that one; false when it fails.
    // The default road takes any later matrix of the same order, as a simulation's next step
    // (its analysis decides what of the last call still holds).
    virtual bool refactorise(const sparse_matrix& a) = 0;
    // x = A^-1 b with the present factors; false when the solve fails.
    virtual bool solve(const std::vector<double>& b, std::vector<double>& x) = 0;
    // Entries of L + U (the diagonal once) plus every entry outside the factorised blocks.
    virtual int64_t factor_entries() const = 0;
};

// The default road's pivot-search settings, as the Command file's "KVLUEpsColFilter =" and
// "KVLUSearchDepth =" give them; an unset one keeps its default. For the roads made after.
struct search_settings {
    std::optional<float> col_filter;
    std::optional<int32_t> search_depth;
};
void set_search_settings(const search_settings& settings);

// A road with a fresh state: the default road's analysis state kept between calls
// starts over.
std::unique_ptr<road> make_road(road_kind kind);

}  // namespace lu_bench
