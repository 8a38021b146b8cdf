/*
 * Marks the state of each column of the system and lays out a step's shocks by column. Slot 1 of
 * SHENV is for the full shock and slot k + 1 for subtotal k; a slot is first marked from the
 * closure, then overwritten with "s" where a column is shocked. If either preparation flag is set,
 * mgprs() also reads the total shocks, takes the step's share, spreads it over the columns and
 * numbers the endogenous ones. Calculations 2 and 3 reuse the same shock buffer, so the current
 * shocks must be spread before theirs are read.
 */
#include "equations/shock_preparation.h"

#include <span>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/units.h"
#include "base/state_strings.h"
#include "equations/listed_columns.h"
#include "equations/step_shocks.h"
#include "equations/subtotal_records.h"

namespace {

[[noreturn]] void stop(std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes("MGPRS", text, termination::ordinary_error, errmes);
}

using run_control::echo_off;

// A view into the column's own store, not a copy; n must not exceed the length of that store.
std::span<const int32_t> first(const mrmgcom1::column<int32_t>& c, int32_t n) {
    return std::span<const int32_t>(c.store()).first(static_cast<std::size_t>(n));
}

// State of column j in slot `slot` of SHENV.
std::string& shenv(pvinc5::solution_arrays& s, int32_t j, int32_t slot) {
    // The slots lie one after another: with mmncol at 100, column 5 in slot 3 is entry 205. The
    // product is formed in 64 bits.
    return s.shenv(j + (int64_t{slot} - 1) * s.mmncol);
}

// Slot `slot` := "x" for the closure's exogenous components, "n" elsewhere.
void mark_closure(int32_t totcol, const pvinc1::variables& c, pvinc5::solution_arrays& s, int32_t slot,
                  std::string& errmes) {
    std::string states(static_cast<std::size_t>(totcol), ' ');
    ssltc('x', 'n', first(c.excmp, c.numcvc), s.exlst.store(), first(c.cvcncp, c.numcvc), totcol, c.numcvc,
          s.mmlist, states, 1, errmes);
    for (int32_t j = 1; j <= totcol; ++j) shenv(s, j, slot) = states.substr(static_cast<std::size_t>(j - 1), 1);
}

// Calls shocked(column, ordinal) for the components of the pointer list in column order.
template <class F>
void walk_list(std::span<const int32_t> counts, std::span<const int32_t> list, const pvinc1::variables& c,
               F&& shocked) {
    // Runs on across the variables, so it is also the index of a listed component's shock in
    // s.shock.
    int32_t ordinal = 0;
    equations::for_each_listed_column(counts, list, first(c.cvcncp, c.numcvc),
                                      [&](int32_t j) { shocked(j, ++ordinal); });
}

// The step's shock of every shocked column into `target` (1..totcol, 0 elsewhere).
void spread_shocks(const pvinc1::variables& c, pvinc5::solution_arrays& s, mrmgcom1::column<float>& target) {
    // Writes the listed columns alone; the zeros elsewhere come from the clear() calls in mgprs().
    walk_list(first(c.shcomp, c.numcvc), s.shlst.store(), c, [&](int32_t j, int32_t k) { target(j) = s.shock(k); });
}

void clear(mrmgcom1::column<float>& v, int32_t n) {
    for (int32_t j = 1; j <= n; ++j) v(j) = 0.0f;
}

// The first-step shocks of calculation m (2 or 3) into xshoc2 or xshoc3, its mstsol plane cleared.
void other_calculation(const equations::mgprs_args& a, int32_t m, const pvinc1::variables& c,
                       pvinc5::solution_arrays& s, std::string& errmes) {
    equations::read_total_shocks(a.units.swkun, a.pass.cpdoac, s, errmes);
    if (a.newtan == 'u' || a.newtan == 'c') {
        multistep::pass_position pass = a.pass;
        // mstsl is indexed from 0, so calculation 2 takes its nstep from entry 1. The change is
        // made in a copy and a.pass keeps its own values.
        pass.nstep = a.pass.mstsl[static_cast<std::size_t>(m - 1)];
        pass.kmstsl = m;
        equations::take_step_shares(a.units.axtun, pass, 'u', c, s, errmes);
    }
    spread_shocks(c, s, m == 2 ? s.xshoc2 : s.xshoc3);
    for (int32_t slot = 1; slot <= s.mmsbt + 1; ++slot)
        for (int32_t i = 1; i <= a.totrow; ++i) s.mstsol_at(i, slot, m) = 0.0f;
}

}  // namespace

void mgprs(const equations::mgprs_args& a, pvinc1::variables& c, pvinc5::solution_arrays& s,
           mrmgcom1::variables& m, std::string& sbtdes, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGPRS"};
    kv_callinfo::call_frame frame(name);
    const echo_off echo(errmes);
    if (s.mmncol < a.totcol) stop("mmncol < totcol", errmes);
    if (s.mmnrow < a.totrow) stop("mmnrow < totrow", errmes);
    // The variables' columns must make up the system's before any list is walked over them.
    if (equations::column_total(first(c.cvcncp, c.numcvc)) != a.totcol) stop("totcol /= skip", errmes);
    // Has to come before the shock marks, because it rewrites the slot for all columns.
    for (int32_t slot = 1; slot <= s.nsubto + 1; ++slot) mark_closure(a.totcol, c, s, slot, errmes);

    const bool prepare = a.fmrhsc || a.strhs;
    const bool first_step = a.pass.kstepa == 1 && a.pass.kmstsl == 1;
    if (prepare) {
        clear(s.xshock, a.totcol);
        if (first_step) {
            clear(s.xshoc2, a.totcol);
            clear(s.xshoc3, a.totcol);
        }
        equations::read_total_shocks(a.units.swkun, a.pass.cpdoac, s, errmes);
        equations::take_step_shares(a.units.axtun, a.pass, a.newtan, c, s, errmes);
    }
    walk_list(first(c.shcomp, c.numcvc), s.shlst.store(), c, [&](int32_t j, int32_t k) {
        shenv(s, j, 1) = "s";
        if (prepare) s.xshock(j) = s.shock(k);
    });

    if (s.nsubto > 0) {
        // The subtotals are read in sequence, so the unit must stand at its start.
        units::rewind(a.units.sbtun);
        for (int32_t k = 1; k <= s.nsubto; ++k) {
            // Each read reuses sbcomp and sblist, so a subtotal's list is walked before the next
            // one is read.
            equations::read_subtotal(a.units.sbtun, k, c.numcvc, sbtdes, c.sbcomp.store(), s.sblist.store(),
                                     s.tsubli, errmes);
            walk_list(first(c.sbcomp, c.numcvc), s.sblist.store(), c,
                      [&](int32_t j, int32_t) { shenv(s, j, k + 1) = "s"; });
        }
    }
    if (!prepare) return;

    if (first_step) {
        // Shock columns are kept for calculations 2 and 3 alone, so the loop stops at 3 even when
        // nmstsl is larger.
        for (int32_t calculation = 2; calculation <= a.pass.nmstsl && calculation <= 3; ++calculation)
            other_calculation(a, calculation, c, s, errmes);
    }
    int32_t endogenous = 0;
    // States n, x, n, s give 1, 0, 2, 0: endogenous columns are numbered in order and the others
    // get 0.
    for (int32_t j = 1; j <= a.totcol; ++j) s.lhsmap(j) = shenv(s, j, 1) == "n" ? ++endogenous : 0;
    for (int32_t slot = 1; slot <= s.mmsbt + 1; ++slot)
        for (int32_t i = 1; i <= a.totrow; ++i) s.cumcol(i + (int64_t{slot} - 1) * s.mmnrow) = 0.0f;
    if (first_step && a.pass.ksint == 1) {
        int32_t k = 0;
        for (int32_t v = 1; v <= m.numvc; ++v) {
            if (m.vcstat(v) != "c") {
                m.smnd(v) = "n";
                continue;
            }
            // k is the position among the variables with status "c", by which endcmp and shcomp
            // are indexed here, so it must not move for the others.
            ++k;
            m.smnd(v) = c.endcmp(k) > 0 || c.shcomp(k) > 0 ? "y" : "n";
        }
    }
}
