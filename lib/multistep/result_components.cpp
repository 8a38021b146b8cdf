/*
 * Gives the combination and the extrapolation one shared way to read a result variable's type,
 * total the components and check the arithmetic of one component.
 */
#include "multistep/result_components.h"

#include <array>
#include <span>

#include "base/array_helpers.h"
#include "base/fixed_text.h"
#include "statements/arithmetic_checks.h"
#include "statements/component_values.h"
#include "tables/condensation_tables.h"

namespace multistep {

char result_type(int32_t v) {
    const std::string& t = pvinc1::vars().bvctp(v);
    // A blank gives ' ', so callers can compare letters without testing for an empty text first.
    return t.empty() ? ' ' : t[0];
}

int32_t result_components(std::string& errmes) {
    const auto& c = pvinc1::vars();
    int32_t total = 0;
    const auto& counts = c.bvcncp.store();
    // The whole stored array is handed over; numbvc tells how many of its entries are summed.
    inttot(c.numbvc, std::span<const int32_t>(counts.data(), counts.size()), total, errmes);
    return total;
}

void check_result_component(std::string_view mesln1, std::string_view mesln2, int32_t vcno, int32_t cmpno,
                            bool& fatal, std::string& errmes) {
    kvapsc_named(
        false, mesln1, mesln2,
        [&](std::string& component, int32_t& length) {
            mgcvac("vb", vcno, true, cmpno, std::array<int32_t, 7>{}, ",", true, component, length, errmes);
        },
        fatal, errmes);
}

}  // namespace multistep
