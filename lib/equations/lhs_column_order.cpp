// The unpermuted row and column of every entry that the LU48 analysis left in the LU
// arrays, so that a failed refactorisation can start again from a fresh analysis.
#include <string>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "equations/lu_input.h"

namespace {

[[noreturn]] void eqcol_problem(std::string& errmes) {
    fixed::assign(errmes, "E-EQCOL problem");
    termination::error_stop("MGOLHS", errmes, termination::internal_error);
}

}  // namespace

void mgolhs(int32_t /*mmnz48*/, int32_t lhsnz, int32_t totrow, std::span<int32_t> eqrow, std::span<int32_t> eqcol,
            int32_t /*dkeep1*/, std::span<int32_t> ikeep1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGOLHS"};
    kv_callinfo::call_frame frame(name);
    const int64_t n = totrow;
    const int64_t nz = lhsnz;
    const auto keep = [&](int64_t k) -> int32_t& { return ikeep1[static_cast<std::size_t>(k - 1)]; };
    const auto row = [&](int64_t p) -> int32_t& { return eqrow[static_cast<std::size_t>(p - 1)]; };
    const auto col = [&](int64_t p) -> int32_t& { return eqcol[static_cast<std::size_t>(p - 1)]; };
    for (int64_t p = 1; p <= nz; ++p) {
        col(p) = -1;
        row(nz + p) = row(p);  // the rows as the analysis left them
    }
    for (int64_t i = 1; i <= n; ++i) keep(2 * n + keep(i)) = static_cast<int32_t>(i);
    // Pointers outside the entries, or a row outside 1..N, can only come from a damaged keep
    // array; they stop the run like pointers that miss an entry.
    const auto restore = [&](int64_t from, int64_t to, int32_t column) {
        if (from < 1 || to > nz) eqcol_problem(errmes);
        for (int64_t p = from; p <= to; ++p) {
            const int32_t permuted = row(nz + p);
            if (permuted < 1 || permuted > n) eqcol_problem(errmes);
            col(p) = column;
            row(p) = keep(2 * n + permuted);
        }
    };
    for (int64_t j = 1; j <= n; ++j) {
        const int32_t column = keep(n + j);
        restore(keep(4 * n + j), keep(4 * n + j + 1) - 1, column);
        restore(keep(5 * n + 1 + j), keep(5 * n + 2 + j) - 1, column);
    }
    for (int64_t p = 1; p <= nz; ++p) {
        if (col(p) > 0) continue;
        kv_output::kv_to_out('t', 0, " (EQCOL(", m_str::str_from_int8(p), ") is not positive.)");
        eqcol_problem(errmes);
    }
}
