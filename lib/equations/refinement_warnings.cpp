// A component that took values much larger than its result during the refinement is the
// difference of large numbers: log10(largest / result) figures of it may be lost.
#include "equations/refinement_warnings.h"

#include <cmath>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/termination.h"
#include "manual/kvmanref.h"
#include "model/solution_storage.h"
#include "simfiles/column_names.h"
#include "tables/condensation_tables.h"

namespace equations {
namespace {

using kv_output::say;
using m_str::str_from_int;
using m_str::str_from_re;

// Results this small are passed over, which also keeps zero out of the division in
// refinement_accuracy_warnings().
constexpr float smallest_result = 1.1920929E-7f;  // 2^-23
constexpr float figures_worth_a_warning = 3.0f;
constexpr float most_figures_counted = 11.0f;
constexpr int32_t printed_warnings = 10;

// Percentage changes below 0.1 and changes below 5 are too small to matter.
bool matters(char vctype, float result) {
    // The result comes in as a magnitude, so a change of -7 is tested as 7.
    if (vctype == 'p') return result >= 0.1f;
    if (vctype == 'c') return result >= 5.0f;
    return false;
}

void heading(std::string_view cldesc) {
    say("\\\\n ITERATIVE REFINEMENT ACCURACY WARNINGS\\\\n --------------------------------------");
    say(" %%WARNING. Relatively large changes during iterative refinement indicate\\\\n   that the ", cldesc,
        " results for the following variables");
    say("   may not be very accurate. Please be careful when using/reporting\\\\n   results for these variables.");
    say(" [NOTE. If you are able to backsolve for these variables,\\\\n         you may avoid these problems.]");
}

// column is the component's position in the solution vector. lose is cut to whole figures: a
// candidate of 5000 for a result of 1 gives about 3.7 and prints 3. Above 11 a fixed text is
// printed instead.
void warning_line(int32_t column, float result, float candidate, float lose, std::string& errmes) {
    std::string name = fixed::blanks(160);
    int32_t lname = 0;
    eqdvlh(column, name, lname, errmes);
    const m_str::str figures = lose <= most_figures_counted
                                   ? "\\\\b [Lose " + str_from_int(static_cast<int32_t>(lose)) + " figs.]"
                                   : m_str::str("\\\\b [Lose at least 10 figs.]");
    say("  ", fixed::trim(name.substr(0, static_cast<std::size_t>(lname))), ". Result:", str_from_re(result),
        ", \\\\bOne candidate:", str_from_re(candidate), figures);
    // Called once for each printed line, so suppressed warnings do not reach it.
    termination::kvwrn("in", 1, "accuracy");
    fixed::assign(errmes, "W-Iterative refinement accuracy warnings");
}

}  // namespace

void refinement_accuracy_warnings(int32_t n, std::span<const float> x, std::string_view cldesc, std::string& errmes) {
    const auto& c = pvinc1::vars();
    const auto& largest = pvinc5::sol().itrefaccwarnvalues;
    int32_t components = 0;
    for (int32_t v = 1; v <= c.numcvc; ++v) components += c.endcmp(v);
    // The loops below take i up to this total, so a mismatch would either index x past its n
    // components or leave some of them untested.
    if (components != n) {
        error_text::stop_with_errmes("M4828I", "E-numTested/N mismatch", termination::internal_error, errmes);
    }
    const bool every_type = mgdebg::is_on(29), no_limit = mgdebg::is_on(42);
    const std::string_view description = fixed::trim(cldesc);
    int32_t nwarn = 0, i = 0;
    for (int32_t v = 1; v <= c.numcvc; ++v) {
        for (int32_t k = 1; k <= c.endcmp(v); ++k) {
            // Raised before the tests, so that i stays the component's position when one is passed
            // over.
            ++i;
            const float result = std::abs(x[static_cast<std::size_t>(i - 1)]);
            if (result <= smallest_result) continue;
            // largest starts from the first solution and is raised by the corrections. A result of
            // 8 that once stood at 16000 gives log10(2000), about 3.3, which passes the limit of
            // 3.
            const float lose = std::log10(largest(i) / result);
            if (lose < figures_worth_a_warning) continue;
            if (!every_type && !matters(c.cvctp(v)[0], result)) continue;
            // The count includes warnings that are not printed: with 14 found and 10 printed, the
            // line after the loops reports another 4.
            if (++nwarn == 1) heading(description);
            if (nwarn <= printed_warnings || no_limit) {
                warning_line(i, x[static_cast<std::size_t>(i - 1)], largest(i), lose, errmes);
            }
        }
    }
    if (nwarn > printed_warnings && !no_limit) {
        say(" (%% Another ", str_from_int(nwarn - printed_warnings),
            " iterative refinement accurace warnings\\\\n  for this RHS have been suppressed.)");
    }
    if (nwarn == 0) return;
    say(" [End of iterative refinement accuracy warnings for ", description, "]\\\\n");
    kvmanref::manreftt("kvd9.7.6", "[See section 7.6 of KVD-9.]", errmes);
}

}  // namespace equations
