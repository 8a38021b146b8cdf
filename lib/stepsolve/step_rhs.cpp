/*
 * Builds the right-hand sides of a step by multiplying shocked columns by their shocks and summing
 * over the rows. mgsim1 reads the total shocks, takes this step's share of them and has form_slots
 * fill the slots, through mgstrh when there are subtotals. At the first step it may also prepare
 * the second and third calculations of a multi-step run.
 */
#include "stepsolve/step_rhs.h"

#include <algorithm>
#include <vector>

#include "base/error_text.h"
#include "base/kv_callinfo.h"
#include "base/kvbas1_variables.h"
#include "base/mgdebg.h"
#include "base/termination.h"
#include "base/units.h"
#include "equations/shock_rhs.h"
#include "equations/step_shocks.h"
#include "terminal/prompted_input.h"

namespace {

// Row 1 of slot ksubto of calculation kmstsl.
float* slot_start(pvinc5::solution_arrays& s, int32_t ksubto, int32_t kmstsl) {
    // With mmnrow = 100, slot 3 of the first calculation starts at element 201 of cumcol. Later
    // calculations have their own array.
    return kmstsl == 1 ? &s.cumcol(1 + (int64_t{ksubto} - 1) * s.mmnrow) : &s.mstsol_at(1, ksubto, kmstsl);
}

// Every slot of calculation kmstsl: by mgstrh with subtotals, else slot 1 by nvcirh.
void form_slots(const stepsolve::mgsim1_args& a, const pvinc1::variables& c, pvinc5::solution_arrays& s,
                const stepsolve::shocked_columns& lhs, int32_t kmstsl, std::span<int32_t> nshcol,
                std::string& errmes) {
    if (s.nsubto >= 1) {
        // Two subtotals give three slots: slot 1 takes all the shocked columns, and slots 2 and 3
        // take one subtotal each.
        for (int32_t ksubto = 1; ksubto <= s.nsubto + 1; ++ksubto) mgstrh(s, a.totrow, a.totcol, ksubto, kmstsl, lhs, errmes);
        return;
    }
    const auto n = static_cast<std::size_t>(c.numcvc);
    int32_t nshuse = 0;
    nvcirh(c.numcvc, std::span<const int32_t>(c.cvcncp.store()).first(n), a.totrow,
           std::span<const int32_t>(c.shcomp.store()).first(n), s.tshlst, s.shlst.store(), s.shock.store(), lhs.eqcoef,
           lhs.eqrow, s.colptr.store(), std::span<float>(slot_start(s, 1, kmstsl), static_cast<std::size_t>(a.totrow)),
           nshuse, nshcol, errmes);
}

}  // namespace

void mgsim1(const stepsolve::mgsim1_args& a, const pvinc1::variables& c, pvinc5::solution_arrays& s,
            const stepsolve::shocked_columns& lhs, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGSIM1"};
    kv_callinfo::call_frame frame(name);
    if (mgdebg::is_on(135)) {
        debug_pause("Calling MGSIM1. C/R to continue",
                    static_cast<int32_t>(kvbas1_variables::vars().tfilpb.size()), errmes);
    }
    std::vector<int32_t> nshcol(static_cast<std::size_t>(std::max(1, s.mmcomp)));
    const bool first_step = a.pass.kstepa == 1 && a.pass.kmstsl == 1;
    // When the submatrix routines have already formed the right-hand side, this is skipped, except
    // at the very first step with rustp1.
    if (!a.lhrhdn || (a.rustp1 && first_step)) {
        equations::read_total_shocks(a.swkun, a.pass.cpdoac, s, errmes);
        equations::take_step_shares(a.axtun, a.pass, a.newtan, c, s, errmes);
        form_slots(a, c, s, lhs, 1, nshcol, errmes);
    }
    if (!first_step || a.pass.nmstsl <= 1 || (a.lhrhdn && !a.rustp1)) return;
    for (int32_t m = 2; m <= std::min(a.pass.nmstsl, 3); ++m) {
        units::rewind(a.swkun);
        // For these two codes the totals are read again from the start of the file and shared out
        // by the step count of calculation m. For other codes the shocks left in s by the first
        // calculation serve again.
        if (a.newtan == 'u' || a.newtan == 'c') {
            equations::read_total_shocks(a.swkun, a.pass.cpdoac, s, errmes);
            multistep::pass_position pass = a.pass;
            // mstsl counts from 0, so calculation 2 takes mstsl[1]. The change is made to a copy,
            // leaving the caller's position untouched.
            pass.nstep = a.pass.mstsl[static_cast<std::size_t>(m - 1)];
            pass.kmstsl = m;
            equations::take_step_shares(a.axtun, pass, 'u', c, s, errmes);
            // A user reaches it: a Newton correction typed at the first step of several
            // calculations whose right-hand sides the equations did not form (an Equations file).
            if (a.newtan == 'c') {
                error_text::stop_with_errmes("MGSIM1", "E-NEWTAN should not be c here", termination::ordinary_error,
                                             errmes);
            }
        }
        form_slots(a, c, s, lhs, m, nshcol, errmes);
    }
}

void mgstrh(pvinc5::solution_arrays& s, int32_t totrow, int32_t totcol, int32_t ksubto, int32_t kmstsl,
            const stepsolve::shocked_columns& lhs, std::string&) {
    static const kv_callinfo::routine_name name{"MGSTRH"};
    kv_callinfo::call_frame frame(name);
    float* target = slot_start(s, ksubto, kmstsl);
    // The loop below adds to the rows, so old contents must be cleared first.
    std::fill_n(target, totrow, 0.0f);
    auto marked = [&](int32_t j, int32_t slot) { return s.shenv(j + (int64_t{slot} - 1) * s.mmncol) == "s"; };
    int32_t k = 0;
    for (int32_t j = 1; j <= totcol; ++j) {
        if (!marked(j, 1)) continue;
        // k counts the columns marked in slot 1, because shock is indexed by that order in every
        // slot. If slot 1 marks columns 2, 5 and 7 and slot 2 marks only 5, column 5 must use
        // shock(2); counting after the second test would give shock(1).
        ++k;
        if (!marked(j, ksubto)) continue;
        const float shock = s.shock(k);
        for (int32_t p = s.colptr(j); p < s.colptr(j + 1); ++p) {
            float& row = target[lhs.eqrow[static_cast<std::size_t>(p - 1)] - 1];
            row = shock * lhs.eqcoef[static_cast<std::size_t>(p - 1)] + row;
        }
    }
}
