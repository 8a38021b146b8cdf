/*
 * Tests every value of one coefficient against each of its declared restrictions and turns the
 * failures into warnings and a verdict for the caller. The scan counts and reports failures
 * through the shared counters of mgrcw1, which therefore build up over calls. Only after the whole
 * scan are a value that is not a number, the Runge-Kutta early abort and the settings in mgrcw2
 * dealt with. rtsiok is only ever cleared here, so the caller has to set it beforehand and can
 * gather one verdict over many coefficients.
 */
#include "multistep/range_test.h"

#include <array>
#include <cfenv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/numbers_text.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "model/range_restrictions.h"
#include "rungekutta/rungekutta.h"
#include "statements/arithmetic_checks.h"
#include "statements/assertion_reports.h"
#include "statements/component_values.h"
#include "tables/mrmgcom1.h"

namespace {

// Each test is written as the failing comparison, and all of these are false for a value that is
// not a number, so such a value never fails. The caller has already refused other operators, which
// leaves "LT" for the last line.
bool fails(const std::string& op, float v, float c) {
    if (op == "GE") return v < c;
    if (op == "GT") return v <= c;
    if (op == "LE") return v > c;
    return v >= c;  // "LT"
}

// The text of the component at the 0-based position `at` of coefficient csno.
std::string component_text(int32_t csno, const std::array<int64_t, 7>& at, std::string& errmes) {
    std::array<int32_t, 7> argno{};
    for (std::size_t d = 0; d < 7; ++d) argno[d] = static_cast<int32_t>(at[d] + 1);
    std::string component(256, ' ');
    int32_t length = 0;
    mgcvac("cs", csno, false, 0, argno, ",", true, component, length, errmes);
    return std::string(fixed::trim(component));
}

// A value that is not a number passes every range, but comparing it is an invalid operation:
// it is reported here as the arithmetic problem it is, naming the coefficient and the first
// such component, where it was otherwise found only at the end of the run without either. The
// flag is raised here whatever the compiler made of the comparisons.
void report_not_a_number(int32_t csno, const std::string& name, const std::array<int64_t, 7>& at,
                         std::string& errmes) {
    std::feraiseexcept(FE_INVALID);
    bool fatal = false;
    kvapsc_named(
        kvbas1_variables::vars().arithmeticproblemfatal, " while testing the range of coefficient '" + name + "'",
        "at its value that is not a number,",
        [&](std::string& component, int32_t& length) {
            fixed::assign(component, component_text(csno, at, errmes));
            length = static_cast<int32_t>(fixed::trimmed_length(component));
        },
        fatal, errmes);
}

[[noreturn]] void internal(std::string_view text, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop("MGCUV", text, termination::internal_error);
}

}  // namespace

void mgcuv(int32_t csno, std::string_view when, const std::array<int64_t, 7>& dimarray, std::span<const float> rarray,
           const std::array<int64_t, 7>& sizearray, double silen, float minsil, std::string_view minsfl, bool& rtsiok,
           bool& contsi, std::string& errmes) {
    const int32_t p = mrmgcom1::vars().csvrp(csno);
    // Without a declared range nothing is tested, and rtsiok and contsi keep the values they came
    // with.
    if (p == 0) return;
    auto& w = mrmgcom1::vars();
    auto& counts = mgrcw1::vars();
    const bool autacc = counts.autacc;
    const bool all = mgdebg::is_on(76);
    const char kind = when.empty() ? 's' : when[0];
    const std::string name(fixed::trim(w.csnam(csno)));
    const char* heading = kind == 's'   ? "\\\\n %% Test that initial values of "
                          : kind == 'u' ? "\\\\n %% Test that updated values of "
                                        : "\\\\n %% Test that extrapolated values of ";
    bool any = false;
    std::optional<std::array<int64_t, 7>> not_a_number;  // the first value that is not a number
    for (const range_restrictions::restriction& r : range_restrictions::of(p)) {
        if (r.op != "LE" && r.op != "LT" && r.op != "GE" && r.op != "GT") return internal("E-Unexpected OP:" + r.op, errmes);
        bool isok = false;
        float c = 0.0f;
        kvchtr(r.bound, isok, c, errmes);
        if (!isok) return internal("E-Not a real", errmes);
        bool first = true;
        // Every value within sizearray, the first index fastest.
        std::array<int64_t, 7> at{};
        int64_t total = 1;
        // One extent of zero or less makes the total 0, so nothing is tested.
        for (int64_t s : sizearray) total *= s > 0 ? s : 0;
        for (int64_t n = 0; n < total; ++n) {
            int64_t flat = 0;
            int64_t mult = 1;
            for (std::size_t d = 0; d < 7; ++d) {
                // Steps follow the declared extents although only sizearray is walked: with
                // extents 5 by 4 and a tested part of 3 by 2, element (1, 1) counted from 0 lies
                // at 1 + 1 * 5 = 6.
                flat += at[d] * mult;
                mult *= dimarray[d] > 0 ? dimarray[d] : 1;
            }
            const float v = flat < static_cast<int64_t>(rarray.size()) ? rarray[static_cast<std::size_t>(flat)] : 0.0f;
            // Kept from the first restriction's scan; later restrictions meet the same value again
            // but do not replace it, so it is reported once.
            if (std::isnan(v) && !not_a_number) not_a_number = at;
            if (fails(r.op, v, c)) {
                bool report = false;
                // Initial values count each failure, the other kinds only the first per
                // restriction unless option 76 is on. With two restrictions failing at five values
                // each, "s" adds 10 to its count and "u" adds 2.
                if (kind == 's') {
                    ++counts.ninrw;
                    if (!autacc) fixed::assign(errmes, "W-Initial value out of range");
                    report = autacc || counts.ninrw <= counts.mxinrw || all;
                    any = true;
                } else if (first || all) {
                    int32_t& count = kind == 'u' ? counts.nudrw : counts.nexrw;
                    const int32_t limit = kind == 'u' ? counts.mxudrw : counts.mxexrw;
                    ++count;
                    if (!autacc) {
                        fixed::assign(errmes, kind == 'u' ? "W-Updated value out of range" : "W-Extrapolated value out of range");
                    }
                    // Under autacc or option 76 the limit on reports does not apply, though the
                    // count still rises.
                    report = autacc || count <= limit || all;
                    any = true;
                }
                if (report) {
                    kv_output::kv_to_out('t', 0, m_str::str(heading), m_str::str(name + " " + r.op + " " + r.bound + " fails since"));
                    kv_output::kv_to_out('t', 0, m_str::str("   " + component_text(csno, at, errmes) + "="),
                                         m_str::str_from_re(v));
                }
                first = false;
            }
            // Steps the indexes like an odometer: with sizes 3 and 2, (2, 0) becomes (0, 1). The
            // loop goes on to the next dimension only when the current one wraps to 0.
            for (std::size_t d = 0; d < 7 && ++at[d] >= (sizearray[d] > 0 ? sizearray[d] : 1); ++d) at[d] = 0;
        }
    }
    if (not_a_number) report_not_a_number(csno, name, *not_a_number, errmes);
    if (!any) {
        contsi = true;
        return;
    }
    // A Runge-Kutta step with early abort is given up and retried shorter.
    if (rungekutta::rkenv().initialised) rungekutta::rkenv().setearlyabort(1);
    // Setting "e" in udrtst leaves updated values with a warning only, "u" does the same for
    // extrapolated ones, and "w" for both.
    const bool warn_only = (kind == 's' && mgrcw2::vars().inrtst == "w") ||
                           (kind == 'u' && (mgrcw2::vars().udrtst == "w" || mgrcw2::vars().udrtst == "e")) ||
                           (kind == 'e' && (mgrcw2::vars().udrtst == "w" || mgrcw2::vars().udrtst == "u"));
    if (!warn_only) {
        rtsiok = false;
        if (autacc) contsi = false;
    }
    // silen is narrowed to float to match minsil. A minimum of 0.7 held as float is slightly below
    // 0.7 as double, so without the cast a subinterval of just that length would not count as
    // minimal. rtsiok stays false; only contsi is turned back.
    if (autacc && kind != 's' && minsil >= static_cast<float>(silen) && !minsfl.empty() && minsfl[0] == 'c') {
        contsi = true;
        kv_output::kv_to_out_1('t', 0, m_str::str("(But continuing since subinterval length is minimum.)"));
    }
    // The messages below announce a redo, which applies only under autacc when the run may not
    // simply continue.
    if (contsi || !autacc) return;
    if (kind == 'u') kv_output::kv_to_out_1('t', 0, m_str::str(" Redoing this subinterval.\\\\n"));
    if (kind == 'e') kv_output::kv_to_out_1('t', 0, m_str::str(" (Will redo this subinterval.)"));
}
