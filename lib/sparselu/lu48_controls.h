// The control and information arrays the LU48 routines share with their caller (CNTL,
// ICNTL, INFO, RINFO; KEEP is in lu48_keep.h), their defaults, and how the LU48 routines
// hand them on to the LU50 routines of each diagonal block. Element k of an array is
// index k - 1 (CNTL(1) is cntl[0]).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "sparselu/lu48_keep.h"

namespace lu48 {

using cntl_array = std::array<float, 5>;
using icntl_array = std::array<int32_t, 9>;
using info_array = std::array<int32_t, 12>;

// INFO(1) as the analysis sets it: errors are negative, warnings positive and added
// together; the routines on the nonzero store return `suspended` to be called again
// after the store has grown.
namespace info1 {
constexpr int32_t success = 0;
constexpr int32_t bad_order = -1;               // M or N below 1
constexpr int32_t bad_entry_count = -2;         // NE below 1
constexpr int32_t la_too_small = -3;
constexpr int32_t structurally_singular = -4;   // with ICNTL(7) not 0
constexpr int32_t bad_permutations = -5;        // JOB = 2
constexpr int32_t bad_job = -6;
constexpr int32_t entries_dropped = 1;          // out-of-range or duplicate entries
constexpr int32_t rank_deficient = 2;
constexpr int32_t no_diagonal_pivot = 4;        // JOB = 3: block handed to dense processing
constexpr int32_t suspended = 11;
}  // namespace info1

// A length or count for INFO: one beyond the 32-bit range is held at its largest value.
inline int32_t info_value(int64_t v) { return v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v); }

// The LU50 arrays that the LU48 routines fill for one non-triangular block.
using lu50_cntl_array = std::array<float, 4>;
using lu50_icntl_array = std::array<int32_t, 7>;
struct lu50_controls {
    lu50_cntl_array cntl{};
    lu50_icntl_array icntl{};
};

// For the analysis of block jb of nb with JOB = job (1, 2 or 3). keep is the caller's
// KEEP (KEEP(k) = keep[k - 1]); it is read only with ICNTL(8) not 0.
lu50_controls lu50_controls_for_analysis(const cntl_array& cntl, const icntl_array& icntl, int32_t job,
                                         const keep_layout& layout, std::span<const int32_t> keep, int32_t nb,
                                         int32_t jb);
// For the factorisation of block jb of nb.
lu50_controls lu50_controls_for_factorisation(const cntl_array& cntl, const icntl_array& icntl,
                                              const keep_layout& layout, std::span<const int32_t> keep,
                                              int32_t nb, int32_t jb);

}  // namespace lu48

// The package's defaults: CNTL = 0.4 (0.5 under debug switch 207), 0.1, 0, 0, 0.05 and
// ICNTL = 0, 0, 0, 3, 256, 1, 1, 0, 10.
void lu48i(lu48::cntl_array& cntl, lu48::icntl_array& icntl);
