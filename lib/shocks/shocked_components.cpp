/*
 * Expands a pointer list into component numbers one variable at a time, and ends the run on
 * percentage-change shocks below -100. The two functions share no state. The place in the list
 * lives in the caller's list_at, so the variables must be walked in order, each once, from 0.
 */
#include "shocks/shocked_components.h"

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"

namespace shocked_components {

std::vector<int32_t> pointer_list_components(std::span<const int32_t> counts, std::span<const int32_t> list,
                                             std::size_t v, int32_t size, std::size_t& list_at, std::string& errmes) {
    const int32_t count = counts[v];
    std::vector<int32_t> components;
    // Variables chosen in full have no list entries, so list_at must stay put.
    if (count == size) {
        for (int32_t k = 1; k <= size; ++k) components.push_back(k);
        return components;
    }
    // With count 2 and list_at 3, entries 3 and 4 are taken and list_at becomes 5. The sign is
    // tested first because the cast would turn a negative count into a huge number.
    if (count < 0 || count > size || list_at + static_cast<std::size_t>(count) > list.size()) {
        error_text::stop_with_errmes("SHOCKED_COMPONENTS", "E-Component list does not fit the variables",
                                     termination::internal_error, errmes);
    }
    const auto first = list.begin() + static_cast<std::ptrdiff_t>(list_at);
    components.assign(first, first + count);
    list_at += static_cast<std::size_t>(count);
    return components;
}

// A NaN fails the >= test and is refused too.
void refuse_levels_below_zero(std::string_view caller, char type, std::string_view variable, int32_t component,
                              float value, std::string& errmes) {
    // -100 itself is computed: the level reaches zero only after the last pass (and the
    // share rules refuse a step count that would reach it earlier).
    if (type != 'p' || value >= -100.0f) return;
    kv_output::kv_to_out('t', 0, "\\\\n %% The shock to component ", m_str::str_from_int(component),
                         " of the percentage-change variable '", std::string(fixed::trim(variable)), "' is ",
                         m_str::str_from_re(value), "%.");
    kv_output::kv_to_out_1('t', 0, m_str::str("    A shock below -100% would make its levels value negative."));
    error_text::stop_with_errmes(caller, "E-Percentage shock below -100%", termination::ordinary_error, errmes);
}

}  // namespace shocked_components
