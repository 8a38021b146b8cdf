/*
 * Sends a statement's shocks to the terminal and log, trying the shortest form first: after the
 * title come the one-line summary, the notice for too many values, and last the pairs. The first
 * form that applies returns, so the order of the tests decides the output.
 */
#include "shocks/shock_echo.h"

#include <algorithm>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"

namespace {

constexpr int32_t echo_limit = 200;

m_str::str real_text(float v) { return m_str::str_from_re(v); }

}  // namespace

void echo_shock_values(std::string_view title, std::span<const int32_t> comps, std::span<const float> values,
                       bool all_equal_line) {
    const auto n = static_cast<int32_t>(values.size());
    if (!fixed::is_blank(title)) kv_output::kv_to_out_1('t', 0, m_str::str(title));
    // Tested before the limit, so 500 equal values still give their one line. A NaN is unequal
    // even to itself, so a list starting with one fails this test.
    if (all_equal_line && n >= 2 && std::all_of(values.begin(), values.end(), [&](float v) { return v == values[0]; })) {
        kv_output::kv_to_out('t', 0, "  All ", m_str::str_from_int(n), " are equal to ", real_text(values[0]), ".");
        return;
    }
    if (n > echo_limit && !mgdebg::is_on(168)) {
        kv_output::kv_to_out('t', 0, "  [Values not echoed - more than ", m_str::str_from_int(echo_limit),
                             " of them]");
        return;
    }
    // Five values print as entries 0-1 and 2-3; the fifth is left to the odd-count branch.
    for (int32_t k = 0; k + 1 < n; k += 2) {
        const auto a = static_cast<std::size_t>(k);
        kv_output::kv_to_out('t', 0, " Component ", m_str::str_from_int(comps[a]), ", value ", real_text(values[a]),
                             " ;  component ", m_str::str_from_int(comps[a + 1]), ", value ",
                             real_text(values[a + 1]));
    }
    if (n % 2 == 1) {
        const auto last = static_cast<std::size_t>(n - 1);
        kv_output::kv_to_out('t', 0, " Component ", m_str::str_from_int(comps[last]), ",  value ",
                             real_text(values[last]));
    }
}
