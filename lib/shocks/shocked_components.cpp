#include "shocks/shocked_components.h"

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"

namespace shocked_components {

void components_of(const shocked_variables& s, int32_t v, int32_t& list_start, std::span<int32_t> components,
                   std::string& errmes) {
    const auto at = static_cast<std::size_t>(v);
    const int32_t count = s.shkcmp[at];
    if (count == s.ncomp[at]) {
        for (int32_t k = 0; k < count; ++k) components[static_cast<std::size_t>(k)] = k + 1;
        return;
    }
    if (list_start < 0 || int64_t{list_start} + count > static_cast<int64_t>(s.shlst.size())) {
        error_text::stop_with_errmes("SHOCKED_COMPONENTS", "E-Shocked-component list too short",
                                     termination::internal_error, errmes);
    }
    for (int32_t k = 0; k < count; ++k)
        components[static_cast<std::size_t>(k)] = s.shlst[static_cast<std::size_t>(list_start + k)];
    list_start += count;
}

void refuse_levels_to_zero(std::string_view caller, char type, std::string_view variable, int32_t component,
                           float value, std::string& errmes) {
    if (type != 'p' || value > -100.0f) return;
    kv_output::kv_to_out('t', 0, "\\\\n %% The shock to component ", m_str::str_from_int(component),
                         " of the percentage-change variable '", std::string(fixed::trim(variable)), "' is ",
                         m_str::str_from_re(value), "%.");
    kv_output::kv_to_out_1('t', 0, m_str::str("    A shock of -100% or less would make its levels value zero or negative."));
    error_text::stop_with_errmes(caller, "E-Percentage shock of -100% or less", termination::ordinary_error, errmes);
}

}  // namespace shocked_components
