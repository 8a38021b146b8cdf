/*
 * Scales a square LHS in place before it is factorised. mgsim2 has one of two routines work out
 * logarithms of the row and column factors, turns these into factors in the solution arrays and
 * multiplies the entries by them; the factors remain in those arrays after the return. In a run
 * not set up for scaling, make_room_for_scale_factors has to enlarge the arrays before mgsim2
 * writes to them.
 */
#include "stepsolve/lhs_scaling.h"

#include <cmath>

#include "base/error_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/termination.h"
#include "sparselu/scaling.h"
#include "statements/arithmetic_checks.h"
#include "textdata/array_output.h"

namespace {

// " [Equation <what> scalings vary from <min> (<label> i) to <max> (<label> j).]", the first
// occurrence winning a tie.
void report_range(std::string_view what, std::string_view label, std::span<const float> factors) {
    // Strict comparisons keep the first of equal factors: for 2, 1, 1 low stays at index 1 and is
    // printed as 2. The span must hold at least one factor.
    std::size_t low = 0;
    std::size_t high = 0;
    for (std::size_t i = 1; i < factors.size(); ++i) {
        if (factors[i] < factors[low]) low = i;
        if (factors[i] > factors[high]) high = i;
    }
    kv_output::kv_to_out('t', 0, " [Equation ", what, " scalings vary from ", m_str::str_from_re(factors[low]), " (",
                         label, " ", m_str::str_from_int(static_cast<int32_t>(low + 1)), ") to ",
                         m_str::str_from_re(factors[high]), " (", label, " ",
                         m_str::str_from_int(static_cast<int32_t>(high + 1)), ").]");
}

}  // namespace

void stepsolve::make_room_for_scale_factors(std::string& errmes) {
    const auto& s = pvinc5::sol();
    // Arrays that already cover mmnrow rows are left as they are.
    if (s.dscal < s.mmnrow) pvinc5::all_scal(s.mmnrow, errmes);
}

void mgsim2(const stepsolve::square_lhs& lhs, int32_t kstepa, int32_t kmstsl, int32_t ksinta,
            pvinc5::solution_arrays& s, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGSIM2"};
    kv_callinfo::call_frame frame(name);
    kvaprw("before scaling equations in MGSIM2", " ", errmes);
    const int32_t n = lhs.totrow;
    const std::span<float> rscal = s.rscal.store();
    const std::span<float> cscal = s.cscal.store();
    const std::span<const float> a = lhs.eqcoef;
    if (mgdebg::is_on(74)) {
        ms19ax(n, lhs.lhsnz, a, lhs.eqrow, lhs.eqcol, rscal, cscal, s.simrw.store(), errmes);
    } else {
        int32_t ifail = 0;
        ms29a(n, n, lhs.lhsnz, a, lhs.eqrow, lhs.eqcol, rscal, cscal, s.simrw.store(), nullptr, ifail);
        // Only a negative ifail counts as failure; the routine under switch 74 has no such flag.
        if (ifail < 0) {
            kv_output::kv_to_out_1('t', 0, m_str::str(" \\\\n Error scaling the LHS."));
            error_text::stop_with_errmes("MGSIM2", "E-Error scaling LHS", termination::internal_error, errmes);
        }
    }
    const auto rows = static_cast<std::size_t>(n);
    for (std::size_t i = 0; i < rows; ++i) {
        // The factors arrive as natural logarithms, so a 0 becomes the factor 1. This must be done
        // before the entries are multiplied.
        rscal[i] = std::exp(rscal[i]);
        cscal[i] = std::exp(cscal[i]);
    }
    for (std::size_t k = 0; k < static_cast<std::size_t>(lhs.lhsnz); ++k) {
        float& v = lhs.eqcoef[k];
        // Row and column numbers count from 1. With row factor 0.5 and column factor 0.25, an
        // entry 8 becomes 1.
        v = rscal[static_cast<std::size_t>(lhs.eqrow[k] - 1)] * v * cscal[static_cast<std::size_t>(lhs.eqcol[k] - 1)];
    }
    if (mgdebg::is_on(73)) {
        report_range("row", "row", rscal.first(rows));
        report_range("column", "col", cscal.first(rows));
    }
    if (mgdebg::is_on(72) && kstepa == 1 && kmstsl == 1 && ksinta == 1) {
        kv_output::kv_to_out_1('t', 0, m_str::str("\\\\n RSCAL values:"));
        kvtoar('t', 0, rscal, 1, n, 1, errmes);
        kv_output::kv_to_out_1('t', 0, m_str::str("\\\\n CSCAL values:"));
        kvtoar('t', 0, cscal, 1, n, 1, errmes);
    }
    kvaprw("after scaling the equations", " ", errmes);
}
