// Entry-by-entry comparison of two sparse matrices, reporting differences.
#include "equations/sparse_compare.h"

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"

namespace {

// The limit is tested in all three loops of mgcsp, so the listing stops at exactly this number of
// differences.
constexpr int32_t most_reports = 20;

// Positions of the entries of column j (1-based, first and one past the last).
struct column_range {
    int32_t first, end;
};
column_range column(int32_t nrow, const compressed_columns& m, int32_t j) {
    const auto ptr = [&](int32_t k) { return m.colpt[static_cast<std::size_t>(k - 1)]; };
    // The last column takes its end from nz because colpt is not read past nrow. With nrow = 3, nz
    // = 7 and colpt = 1, 4, 6 the columns hold entries 1 to 3, 4 to 5 and 6 to 7.
    return {ptr(j), j < nrow ? ptr(j + 1) : m.nz + 1};
}

m_str::str num(int32_t v) { return m_str::str_from_int(v); }
m_str::str num(float v) { return m_str::str_from_re(v); }

}  // namespace

// Looks up each nonzero of matrix 1 by scanning the same column of matrix 2, so the rows within a
// column may stand in a different order in the two matrices. The price is the product of the two
// column lengths.
void mgcsp(int32_t nrow, const compressed_columns& m1, const compressed_columns& m2, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCSP"};
    kv_callinfo::call_frame frame(name);
    if (m1.nz < m2.nz) error_text::stop_with_errmes("MGCSP", "E-NZ problem", termination::internal_error, errmes);
    const auto at = []<class T>(std::span<const T> s, int32_t k) { return s[static_cast<std::size_t>(k - 1)]; };
    int32_t numerrors = 0;
    for (int32_t j = 1; j <= nrow && numerrors < most_reports; ++j) {
        const column_range c1 = column(nrow, m1, j);
        const column_range c2 = column(nrow, m2, j);
        for (int32_t k1 = c1.first; k1 < c1.end && numerrors < most_reports; ++k1) {
            const float v1 = at(m1.coef, k1);
            // A stored zero need not appear in matrix 2. A NaN passes this test and equals
            // nothing, so it is reported even when both matrices hold it.
            if (v1 == 0.0f) continue;  // a NaN counts as nonzero
            const int32_t r = at(m1.row, k1);
            bool in_matrix2 = false;
            bool matched = false;
            // The scan goes on after an unequal value because a row may occur more than once in a
            // column. A later equal entry ends the search, but the differences listed before it
            // still count.
            for (int32_t k2 = c2.first; k2 < c2.end && !matched && numerrors < most_reports; ++k2) {
                if (at(m2.row, k2) != r) continue;
                in_matrix2 = true;
                const float v2 = at(m2.coef, k2);
                // The values must be exactly equal; there is no tolerance for rounding.
                matched = v2 == v1;
                if (matched) break;
                kv_output::kv_to_out('t', 0, "\\\\n Entry number ", num(k1),
                                     " in matrix 1 has a different value  in matrix 2.\\\\n This entry is equal to ",
                                     num(v1), " in matrix 1 but to ", num(v2), " in matrix 2.");
                kv_output::kv_to_out('t', 0, " This entry is in row ", num(r), " and column ", num(j),
                                     " of both matrices.");
                ++numerrors;
            }
            // An entry whose row was found has already been matched or reported, so only a missing
            // row goes on to the next message.
            if (in_matrix2) continue;
            kv_output::kv_to_out('t', 0, "\\\\n Entry number ", num(k1),
                                 " in matrix 1 is not in matrix 2.\\\\n This entry is equal to ", num(v1), ".");
            kv_output::kv_to_out('t', 0, " This entry is in row ", num(r), " and column ", num(j), " of matrix 1.");
            ++numerrors;
        }
    }
    if (numerrors == 0) return;
    fixed::assign(errmes, "E-Matrices not equal");
    termination::error_stop_may_return("MGCSP", errmes, termination::internal_error);
    peret("MGCSP");
}
