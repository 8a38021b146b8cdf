/*
 * Turns the numbers of a shock statement written in terms of levels (a final level, a change, a
 * percent change or a change in a rate) into the shocks the linear variable takes: changes for
 * type 'c', percent changes for type 'p'. levels_before_simulation runs first; it finds the
 * variable and returns its levels together with its number. convert_levels_form then needs both,
 * and overwrites the statement's values in place, one for each listed component. The formulas
 * divide by or build on the level, so input they cannot handle ends in a message and a stop. The
 * converted values are echoed at the end.
 */
#include "shocks/levels_shocks.h"

#include "base/char_helpers.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/numbers_text.h"
#include "base/termination.h"
#include "tables/levels_links.h"
#include "rwd/value_writes.h"
#include "shocks/shock_echo.h"
#include "shocks/shocked_components.h"
#include "tables/element_names.h"
#include "tables/mrmgcom1.h"

namespace {

constexpr std::string_view caller = "CMCHSH";

[[noreturn]] void stop(std::string_view text, int32_t type, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, type, errmes);
}

void say(const m_str::str& line) { kv_output::kv_to_out_1('t', 0, line); }

std::string quoted(std::string_view name) { return "\"" + std::string(fixed::trim(name)) + "\""; }

// The rate case leaves the switch and shares the final return, so the function yields a word even
// for a value outside the four cases.
std::string_view form_word(levels_kind kind) {
    switch (kind) {
        case levels_kind::final_level: return "final_level";
        case levels_kind::change: return "change";
        case levels_kind::percent_change: return "percent_change";
        case levels_kind::rate: break;
    }
    return "rate%";
}

// Reached when the variable's link number is 0. Whether the statement carries a levels coefficient
// name decides which explanation is printed; both then end in the same stop.
[[noreturn]] void no_levels(const levels_statement& s, std::string& errmes) {
    // A levels coefficient named but without values is not reached by the programs (the description
    // writer gives a levels coefficient and its variable together); a linear variable with no levels
    // variable is ("final_level pnum = 2 ;" where pnum has none).
    if (!fixed::is_blank(s.levels_name)) {
        say(m_str::str("\\\\n %% The values of the coefficient " + quoted(s.levels_name) +
                       " giving the levels   values assocated with linear variable " + quoted(s.variable) +
                       " are not available."));
    } else {
        say(m_str::str("\\\\n %% No levels values have been specified for variable " + quoted(s.variable) +
                       ".\\\\n  This linear variable is not associated with a\\\\n    levels variable, and there is "
                       "no ORIG_LEVEL\\\\n     qualifier in its declaration."));
    }
    say(m_str::str("  Hence the corresponding " + quoted(form_word(s.kind)) + " statement is not allowed."));
    stop("E-Values of coeff not available", termination::ordinary_error, errmes);
}

// The levels coefficient's name in place of the variable's: "V(usa,food)", or the name alone.
std::string levels_component_text(int32_t vcno, int32_t component, std::string_view coefficient,
                                  std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    // Without indices there is no bracketed element list to borrow, so the coefficient's name is
    // the whole text.
    if (m.vcnind(vcno) == 0) return std::string(fixed::trim(coefficient));
    std::string text(512, ' ');
    int32_t length = 0;
    kvcta2(vcno, component, m, pvinc3::vars(), ",", false, text, length, errmes);
    const std::size_t open = text.find('(');
    // The buffer is 512 characters but only the first length of them were filled in, so a bracket
    // found beyond that does not count.
    if (open == std::string::npos || open >= static_cast<std::size_t>(length))
        stop("E-Problem converting component to string", termination::internal_error, errmes);
    // Keeps everything from the bracket on and swaps only the name before it, so the element names
    // are those of the variable's component.
    return std::string(fixed::trim(coefficient)) + text.substr(open, static_cast<std::size_t>(length) - open);
}

// A percent change from a level of zero cannot reach any other level, so a nonzero request is
// refused here. Only final_level and change statements on a 'p' variable arrive.
[[noreturn]] void zero_level(const levels_statement& s, int32_t vcno, int32_t component, float x,
                             std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    const int32_t coefficient_number = m.vclev(vcno);
    // An ORIG_LEVEL constant has no coefficient: the variable stands for it.
    const std::string coefficient =
        coefficient_number >= 1 ? std::string(fixed::trim(m.csnam(coefficient_number))) : std::string(fixed::trim(s.variable));
    say(m_str::str("\\\\n %% Coefficient " + quoted(coefficient) + " corresponding to linear variable " +
                   quoted(s.variable) + ".\\\\n  Original levels value of " +
                   levels_component_text(vcno, component, coefficient, errmes) + " is zero."));
    const bool level = s.kind == levels_kind::final_level;
    kv_output::kv_to_out('t', 0, "  Cannot ", level ? "move to levels value" : "change value by", " ",
                         m_str::str_from_re(x), " via a percentage-change shock.");
    stop(level ? "E-LEVEL not possible via %-change shock" : "E-CHANGE not possible via %-change shock",
         termination::ordinary_error, errmes);
}

// The level is read as a power, 1 plus the rate over 100, and x is a percent change in the rate
// itself. With level 1.10 and x = 50 the rate goes from 10 to 15, the power to 1.15, and the shock
// is 100 * 0.05 / 1.10, about 4.55.
double rate_shock(double level, float x, std::string& errmes) {
    if (level <= 0.0) {
        say(m_str::str("\\\\n %% A pre-simulation value in this Rate% shock is zero or negative.\\\\n  This is not "
                       "allowed. [Pre-sim value is ") + m_str::str_from_re8(level) + m_str::str(".]"));
        stop("E-Pre-sim value must be positive for Rate%", termination::ordinary_error, errmes);
    }
    const double origrate = (level - 1.0) * 100.0;
    const double newrate = origrate * (1.0 + x / 100.0);
    // At a rate of -100 the new power would be zero, so the limit itself is refused too: level 1.5
    // with x = -300 takes the rate from 50 to -100.
    if (newrate <= -100.0) {
        say(m_str::str("\\\\n %% A post-simulation rate in this Rate% shock is negative\\\\n  and larger than 100. "
                       "This is not allowed.\\\\n  [Pre-sim power is ") + m_str::str_from_re8(level) +
            m_str::str(", Post-sim ad valorem rate would be ") + m_str::str_from_re8(newrate) + m_str::str(".]"));
        stop("E-Post-sim rate out of range in Rate% case", termination::ordinary_error, errmes);
    }
    const double newpower = 1.0 + newrate / 100.0;
    return 100.0 * (newpower - level) / level;
}

}  // namespace

// Returns ncomp levels in component order, component c at index c - 1, and sets vcno to the
// variable's 1-based number, which the conversion needs for its messages.
std::vector<double> levels_before_simulation(const levels_statement& s, int32_t ncomp, int32_t& vcno,
                                             std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    vcno = 0;
    for (int32_t v = 1; v <= m.numvc && vcno == 0; ++v) {
        bool same = false;
        icceq2(fixed::trim(m.vcnam(v)), fixed::trim(s.variable), same, errmes);
        if (same) vcno = v;
    }
    if (vcno == 0) stop("E-Error finding non-condensed number", termination::internal_error, errmes);
    // The link selects the source of the levels: a positive number is a levels coefficient, 0
    // means there are none, and -1 means a constant held as text.
    const int32_t source = m.vclev(vcno);
    if (source == 0) no_levels(s, errmes);
    if (source < 1) {
        if (source != -1 || !fixed::is_blank(s.levels_name)) {
            // The table file's reader checks the link (VCLV) and the coefficients' variables
            // (CSDI) each alone: a constant levels value beside a levels coefficient.
            say(m_str::str(" %% Headers 'VCLV' and 'CSDI' of the auxiliary table file: variable " +
                           quoted(s.variable) + " takes its levels from the text of VCLC, yet coefficient " +
                           quoted(s.levels_name) + " is its levels coefficient."));
            stop("E-VCLEV/CVCLVN problem", termination::reached_by_input, errmes);
        }
        bool isok = false;
        float constant = 0.0f;
        kvchtr(fixed::trim(m.vclevc(vcno)), isok, constant, errmes);
        if (!isok) stop("E-VCLEVC conversion error", termination::internal_error, errmes);
        // One constant serves the whole variable, so it is repeated for each component.
        return std::vector<double>(static_cast<std::size_t>(ncomp), constant);
    }
    if (fixed::trim(m.cscalc(source)) != "y") {
        // The table file's reader refuses a levels coefficient that the run never calculates
        // (CSOW) or calculates only after the simulation (CSPI), and a levels statement has the
        // first pass calculate every other one; a run that starts from an SLC file takes the
        // letters (CSCL) from that file instead.
        say(m_str::str(" %% Header 'CSCL' of the SLC file the run starts from marks the levels coefficient " +
                       quoted(m.csnam(source)) + "\\\\n  of variable " + quoted(s.variable) +
                       " as not calculated, so the " + quoted(form_word(s.kind)) +
                       " statement cannot take its levels.\\\\n  Start from files that a run of this model wrote."));
        stop("E-Values of coeff " + std::string(fixed::trim(m.csnam(source))) + " not calculated",
             termination::reached_by_input, errmes);
    }
    const int64_t size = m.cssize(source);
    if (size < ncomp) {
        levels_links::refuse_size(caller, "E-Levels coefficient smaller than its variable", vcno, ncomp, source, size,
                                  errmes);
    }
    // The buffer takes the coefficient's full size, which may exceed ncomp; only the first ncomp
    // values are returned.
    std::vector<float> work(static_cast<std::size_t>(size));
    value_writes::caller_arrays arrays;
    arrays.outarray = work;
    mgccuvv("cs", source, false, "arr-nogaps", true, arrays, errmes);
    return std::vector<double>(work.begin(), work.begin() + ncomp);
}

// values[k] and earlier[k] belong to comps[k], by position in the list and not by component
// number. values needs at least as many entries as comps. Since it is overwritten, a second call
// on the same span would convert shocks as if they were levels input.
void convert_levels_form(const levels_statement& s, int32_t vcno, std::span<const double> levels,
                         std::span<const int32_t> comps, std::span<const std::optional<float>> earlier,
                         std::span<float> values, std::string& errmes) {
    static const kv_callinfo::routine_name name{"CMCHSH_LEVELS"};
    kv_callinfo::call_frame frame(name);
    if (s.vartype != 'c' && s.vartype != 'p')
        stop("E-Unexpected CVCTP: " + std::string(1, s.vartype), termination::internal_error, errmes);
    // Refused before the loop, so the 'c' branch below has only three kinds to deal with.
    if (s.vartype == 'c' && s.kind == levels_kind::rate) {
        say(m_str::str("\\\\n %% Change variables such as " + quoted(s.variable) +
                       " are not allowed in\\\\n    Rate% shock statements."));
        stop("E-Change variables not allowed with Rate%", termination::ordinary_error, errmes);
    }
    for (std::size_t k = 0; k < comps.size(); ++k) {
        const int32_t component = comps[k];
        if (component < 1 || static_cast<std::size_t>(component) > levels.size())
            stop("E-Component outside the levels values", termination::internal_error, errmes);
        double level = levels[static_cast<std::size_t>(component - 1)];
        // An earlier shock to the same component moves the starting level first: 200 with an
        // earlier 10 per cent becomes 220, and a change variable at 5 with an earlier 2 becomes 7.
        // The list may be shorter than comps, or empty.
        if (k < earlier.size() && earlier[k]) {
            const float s_before = *earlier[k];
            level = s.vartype == 'c' ? level + s_before : level * static_cast<double>(1.0f + s_before / 100.0f);
        }
        const float x = values[k];
        double result = x;
        // A change statement already holds the shock, so x passes through. From level 8, a final
        // level of 10 and a percent change of 25 both give 2.
        if (s.vartype == 'c') {
            if (s.kind == levels_kind::final_level) result = x - level;
            if (s.kind == levels_kind::percent_change) result = level * x / 100.0;
        } else if (s.kind == levels_kind::rate) {
            result = rate_shock(level, x, errmes);
        } else if (s.kind != levels_kind::percent_change) {
            // Asking a zero level to stay at zero is accepted as a zero shock, which also avoids
            // the division below.
            if (level == 0.0) {
                if (x != 0.0f) zero_level(s, vcno, component, x, errmes);
                result = 0.0;
            } else {
                // From level 200, a final level of 250 and a change of 50 both give 25 per cent.
                result = s.kind == levels_kind::final_level ? 100.0 * (x - level) / level : 100.0 * x / level;
            }
        }
        // Stored as float before the check, so the value tested is the one the caller receives.
        values[k] = static_cast<float>(result);
        shocked_components::refuse_levels_below_zero(caller, s.vartype, s.variable, component, values[k], errmes);
    }
    echo_shock_values(s.vartype == 'c' ? "Shock values (changes):" : "Shock values (percent changes):", comps,
                      values.first(comps.size()), false);
}
