/*
 * Turns the exogenous, endogenous and shocked lists just read into one mark per component of the
 * condensed variables. It then walks the components in that same order and stops the run at the
 * first one that breaks a closure rule. The walk also counts the endogenous components, and the
 * count must equal the number of condensed equations. A plain return means that all the tests
 * passed.
 */
#include "multistep/servant_closure_check.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/run_passes.h"
#include "base/state_strings.h"
#include "base/termination.h"
#include "model/solution_storage.h"
#include "tables/condensation_tables.h"

namespace multistep {

namespace {

[[noreturn]] void refuse(const std::string& file, const std::string& what) {
    kv_output::kv_to_out('t', 0, "\\\\n %% The closure lists of file '", file,
                         "' are not a closure of this model:\\\\n  ", what, ".\\\\n  The file is damaged or another run's.");
    termination::error_stop("MGRESL", "E-Closure lists unlike the model", termination::ordinary_error);
}

}  // namespace

void refuse_lists_unlike_a_closure(const std::string& file) {
    const auto& c = pvinc1::vars();
    const auto& s = pvinc5::sol();
    const int32_t nvar = c.numcvc;
    const std::span<const int32_t> sizes(c.cvcncp.store());
    int32_t ncol = 0;
    for (int32_t v = 1; v <= nvar; ++v) ncol += c.cvcncp(v);
    std::string errmes(70, ' ');
    // One character per condensed component, 'y' where the list holds it.
    const auto marks = [&](const auto& counts, const auto& list) {
        // At least one character, so the string is not empty when the model has no condensed
        // components.
        std::string chars(static_cast<std::size_t>(std::max(ncol, 1)), 'n');
        ssltc('y', 'n', counts.store(), list.store(), sizes, ncol, nvar, s.mmlist, chars, 1, errmes);
        return chars;
    };
    const std::string exogenous = marks(c.excmp, s.exlst);
    const std::string endogenous = marks(c.endcmp, s.endlst);
    const std::string shocked = marks(c.shcomp, s.shlst);
    int64_t endogenous_count = 0;
    // col runs on across the variables: with sizes 2 and 3, component 1 of the second variable has
    // index 2.
    std::size_t col = 0;
    for (int32_t v = 1; v <= nvar; ++v) {
        for (int32_t k = 1; k <= c.cvcncp(v); ++k, ++col) {
            const bool x = exogenous[col] == 'y';
            const bool n = endogenous[col] == 'y';
            const auto component = [&](std::string_view is) {
                return "component " + std::to_string(k) + " of variable " + std::string(fixed::trim(c.cvcnam(v))) +
                       " is " + std::string(is);
            };
            if (x && n) refuse(file, component("both exogenous and endogenous"));
            if (!x && !n) refuse(file, component("neither exogenous nor endogenous"));
            if (shocked[col] == 'y' && !x) refuse(file, component("shocked but not exogenous"));
            if (n) ++endogenous_count;
        }
    }
    const int64_t rows = pvinc1::run().totrow;
    // Compared after the walk, when every component is known to be on just one side.
    if (endogenous_count != rows) {
        refuse(file, std::to_string(endogenous_count) + " components are endogenous, not the " + std::to_string(rows) +
                         " the condensed equations need");
    }
}

}  // namespace multistep
