// The right-hand-side builders leave shocks times entries in each column; the system to solve
// is LHS x = -column. Every LU48C flag has been diagnosed inside m4828i already, so a
// non-converged solve is counted once.
#include "equations/cumulative_solutions.h"

#include "base/clock.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "equations/refinement.h"
#include "equations/residual_check.h"
#include "statements/arithmetic_checks.h"

namespace equations {

// The work areas are views of the arrays in s, so what the solver writes through them lands in s.
step_work work_of(pvinc5::solution_arrays& s) {
    return {s.rhs.store(), s.itrefr.store(), s.itrefy.store(), s.itrfar.store(), s.simrw.store(), s.itrfdr.store()};
}

scale_factors scaling_of(const pvinc5::solution_arrays& s, bool scaleq) {
    return {scaleq, s.rscal.store(), s.cscal.store()};
}

}  // namespace equations

namespace {

using kv_output::say;

// Fixed text lengths: the description of a column, and the longer line that puts a phrase in front
// of it.
constexpr std::size_t cldesc_length = 64;
constexpr std::size_t check_line_length = 132;

// Slot 1 holds the whole shock (the cumulative solution), slot 1 + k subtotal k, as the
// right-hand sides are formed.
std::string column_description(int32_t slot) {
    // Slot 3, for example, is described as "Subtotal number 2".
    const std::string text = slot == 1 ? std::string("Cumulative solution") : "Subtotal number " + std::to_string(slot - 1);
    return fixed::make(text, cldesc_length);
}

void check_arithmetic(std::string_view when, const std::string& cldesc, std::string& errmes) {
    kvaprw(fixed::make(std::string(when) + cldesc, check_line_length), " ", errmes);
}

float cpu_time(std::string& errmes) {
    float t = 0.0f;
    kvcpu(t, errmes);
    return t;
}

void cpu_line(std::string_view what, float seconds) {
    say(what, m_str::str_from_re(seconds, "F12.2"), " seconds.]");
}

// Multiplies rows 1..totrow of columns 1..count by the row scale factors.
void scale_rows(int32_t totrow, std::span<float> columns, int32_t leading, int32_t count,
                std::span<const float> rscal) {
    // Column k starts at k * leading, which may be more than totrow. With leading 5 and totrow 3,
    // the second column scales elements 5 to 7 and leaves the padding at 3 and 4 untouched.
    for (int32_t k = 0; k < count; ++k) {
        for (int32_t i = 0; i < totrow; ++i) {
            columns[static_cast<std::size_t>(k) * static_cast<std::size_t>(leading) + static_cast<std::size_t>(i)] *=
                rscal[static_cast<std::size_t>(i)];
        }
    }
}

}  // namespace

// Solves for nsubto + 1 right-hand sides stored in columns, replacing each with its solution in
// place. Columns lie mmnrw2 apart and use their first totrow elements. With scaling on, the caller
// must already have scaled the rows; the column factors are applied here.
void mgs1c(int32_t totrow, std::span<float> columns, int32_t mmnrw2, int32_t nsubto, const equations::step_factors& f,
           equations::lu48_solve_arrays& lu, const equations::step_work& work,
           const equations::solve_switches& switches, const equations::scale_factors& scale, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGS1C"};
    kv_callinfo::call_frame frame(name);
    const auto rows = static_cast<std::size_t>(totrow);
    const std::span<float> rhs = work.rhs.first(rows);
    const equations::residual_arrays check{work.itrefr, work.itrfrd, work.itrfar, work.simrw};
    float t0 = cpu_time(errmes);
    // The subtotals first, the cumulative solution last.
    for (int32_t n = 1; n <= nsubto + 1; ++n) {
        // With nsubto = 2 the slots are solved in the order 2, 3, 1.
        const int32_t k = n <= nsubto ? n + 1 : 1;
        const std::string cldesc = column_description(k);
        check_arithmetic("before calculating ", cldesc, errmes);
        const std::span<float> x =
            columns.subspan(static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(mmnrw2), rows);
        // Both rhs and x get the negated column: x ends up holding the solution, while rhs is
        // handed on to the residual checks below. The work array rhs is reused for every column.
        for (std::size_t i = 0; i < rows; ++i) rhs[i] = x[i] = -x[i];
        m4828i("mgpv", totrow, f, lu, rhs, x, {work.itrefr, work.simrw, work.itrefy, work.itrfrd, work.itrfar},
               cldesc, switches.itref, errmes);
        float t1 = cpu_time(errmes);
        if (switches.rcpu && nsubto == 0) cpu_line(" [CPU time for LU48C/LU28I is ", t1 - t0);
        if (switches.wrnens) {
            // The clock is restarted only when there are no subtotals. Otherwise t0 keeps the time
            // from before the loop, which the total printed at the end needs; that total therefore
            // includes the accuracy checks.
            if (nsubto == 0) t0 = cpu_time(errmes);
            double sumresidrat = 0.0, maxresidrat = 0.0;
            // This check must precede the column scaling below, since x is still the solution of
            // the scaled system that rhs belongs to.
            nvrsid(totrow, f, true, cldesc, rhs, x, check, mgdebg::debg(10), sumresidrat, maxresidrat, errmes);
            t1 = cpu_time(errmes);
            if (switches.rcpu && nsubto == 0) cpu_line(" [CPU time for solution accuracy check is ", t1 - t0);
        }
        if (scale.scaleq) {
            // Turns the solution of the scaled system into that of the original one: a component
            // solved as 4 with a column factor of 0.5 becomes 2.
            for (std::size_t i = 0; i < rows; ++i) x[i] *= scale.cscal[i];
            if (switches.wrnens && mgdebg::is_on(10)) {
                // Here x is already unscaled while rhs still carries the row factors, so both sets
                // of factors are passed along.
                nvrsos(totrow, f, cldesc, rhs, x, check, mgdebg::debg(10), scale.rscal, scale.cscal, errmes);
            }
        }
        check_arithmetic("while calculating ", cldesc, errmes);
    }
    const float t1 = cpu_time(errmes);
    if (switches.rcpu && nsubto > 0) cpu_line(" [CPU time for solving all RH sides is ", t1 - t0);
}

// Solves the cumulative columns and, on the first pass only, up to two further groups held in
// mstsol. Each group goes through the same row scaling and mgs1c call and shares one set of work
// arrays, so the groups are solved one after another.
void mgs3c(int32_t totrow, pvinc5::solution_arrays& s, const equations::step_factors& f,
           equations::lu48_solve_arrays& lu, const equations::solve_switches& switches, bool scaleq, int32_t kstepa,
           int32_t kmstsl, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGS3C"};
    kv_callinfo::call_frame frame(name);
    const equations::step_work work = equations::work_of(s);
    const equations::scale_factors scale = equations::scaling_of(s, scaleq);
    const int32_t count = s.nsubto + 1;
    auto solve_group = [&](std::span<float> columns, int32_t leading) {
        // Row scaling changes the columns in place and mgs1c then overwrites them, so a group must
        // be passed just once per set of right-hand sides.
        if (scaleq) scale_rows(totrow, columns, leading, count, scale.rscal);
        mgs1c(totrow, columns, leading, s.nsubto, f, lu, work, switches, scale, errmes);
    };
    solve_group(s.cumcol.store(), s.mmnrow);
    say(" (Cumulative solution obtained.)");
    // The further groups are solved only when kstepa and kmstsl are both 1; any other call ends
    // with the cumulative columns.
    if (kstepa != 1 || kmstsl != 1) return;
    // Slice c of mstsol starts at its element (1, 1, c).
    const auto slice = [&](int32_t c) {
        // With dim1_mstsol = 100 and mmsbt = 2 a slice has 300 elements, so slice 2 starts at
        // offset 300. The slice has room for mmsbt + 1 columns, hence nsubto must not exceed
        // mmsbt.
        const auto length = static_cast<std::size_t>(s.dim1_mstsol) * static_cast<std::size_t>(s.mmsbt + 1);
        return std::span<float>(s.mstsol.store()).subspan(static_cast<std::size_t>(c - 1) * length, length);
    };
    // The tests are cumulative: nmstsl = 3 solves slices 2 and 3, nmstsl = 2 just slice 2.
    if (s.nmstsl >= 2) {
        solve_group(slice(2), s.dim1_mstsol);
        say(" (Second cumulative solution obtained.)");
    }
    if (s.nmstsl >= 3) {
        solve_group(slice(3), s.dim1_mstsol);
        say(" (Third cumulative solution obtained.)");
    }
}
