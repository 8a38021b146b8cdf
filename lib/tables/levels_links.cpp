/*
 * Reports a levels coefficient whose size does not fit its variable, then ends the run.
 */
#include "tables/levels_links.h"

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "tables/mrmgcom1.h"

namespace levels_links {

void refuse_size(std::string_view caller, std::string_view text, int32_t v, int64_t components, int32_t cs,
                 int64_t size, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    // The details are printed first because the stop does not come back. Both v and cs must be
    // valid numbers, as their names are looked up here.
    kv_output::kv_to_out('t', 0, " %% Header 'VCLV' of the auxiliary table file: variable '",
                         std::string(fixed::trim(m.vcnam(v))), "' has ", std::to_string(components),
                         " components, its levels coefficient '", std::string(fixed::trim(m.csnam(cs))), "' ",
                         std::to_string(size), ".");
    error_text::stop_with_errmes(caller, text, termination::reached_by_input, errmes);
}

}  // namespace levels_links
