/*
 * Tries the saved pivot of each step on the matrix as it now stands, and falls back to the
 * ordinary search at the first one that fails. test_saved judges the pair by the taken marks, the
 * column's largest magnitude and the entry's relative size; reuse_saved acts on the verdict.
 */
#include <cmath>
#include <cstddef>

#include "base/kv_output.h"
#include "base/m_str.h"
#include "sparselu/lu50flo_methods.h"
#include "sparselu/lu50flo_pivot_search.h"

namespace m_lu50flo {

namespace {

std::size_t at(int32_t position) { return static_cast<std::size_t>(position); }

constexpr const char* filtered = "    The pivot column was marked as dense and filtered";
constexpr const char* missing = "    The pivot element is not part of the matrix anymore";

// Why a saved pivot fails: no reason for a column that is all zero, the stability line
// when reason is null.
struct verdict {
    bool passes = false;
    bool report = true;
    const char* reason = nullptr;
    float stability = 0.0f;
};

verdict test_saved(ivec_p& col, int32_t ipiv, int32_t jpiv) {
    // Comes before any look at the lists, because taking a column empties its record.
    if (lu50flo_types::used_row[at(ipiv)] || lu50flo_types::used_col[at(jpiv)]) return {false, true, filtered};
    const float largest = lu50flo_methods::get_maxent(col);
    // Also keeps the division below from having a zero divisor.
    if (largest == 0.0f) return {false, false};
    // The end position is inclusive, so an empty list passes -1 and nothing is found.
    int32_t pos = lu50flo_methods::find_in_ordered_row(ipiv, col.base.ivec.data(), 0, col.base.vec_len - 1);
    float value = 0.0f;
    if (pos >= 0) {
        value = col.base.rvec[at(pos)];
    } else if (col.nelement_aug > 0) {
        pos = lu50flo_methods::find_in_ordered_row(ipiv, col.aug.ivec.data(), 0, col.aug.vec_len - 1);
        if (pos >= 0) value = col.aug.rvec[at(pos)];
    } else {
        return {false, true, missing};
    }
    const float stability = std::abs(value) / largest;
    // An entry of 0.02 in a column whose largest is 4 has stability 0.005 and fails a threshold of
    // 0.01. The test on pos rejects an absent entry even when the threshold is 0.
    if (pos < 0 || stability < vars().lu_reuse_u) return {false, true, nullptr, stability};
    return {true};
}

}  // namespace

bool pivot_search::reuse_saved(int32_t i, int32_t& ipiv, int32_t& jpiv) {
    // Steps count from 1, the saved lists from 0.
    jpiv = saved_.jpiv[at(i - 1)];
    ipiv = saved_.ipiv[at(i - 1)];
    const verdict v = test_saved(e_.cols[at(jpiv)], ipiv, jpiv);
    if (v.passes) return true;
    if (v.report) {
        kv_output::kv_to_out('t', 0, " Failed Reusing pivots in subblock ", m_str::str_from_int(iblock_), " for pivot ",
                             m_str::str_from_int(i), " out of ", m_str::str_from_int(saved_.nselect));
        if (v.reason != nullptr)
            kv_output::kv_to_out_1('t', 0, v.reason);
        else
            kv_output::kv_to_out('t', 0, "    The pivot elements stability of ",
                                 m_str::str_from_re(v.stability, "F7.5"), " is less than KVLUPivotReuseU");
    }
    // Once this is cleared, apply_pivot keeps the trees up to date, so the cost tree must be built
    // now from the columns not yet taken.
    vars().attempt_reuse = false;
    build_cost_tree();
    ipiv = 0;
    jpiv = 0;
    return false;
}

}  // namespace m_lu50flo
