/*
 * Shortens array names to the length that a GAMS file declares, and ends the run when two
 * different names written to one such file shorten to the same one. The WRITEs are taken in order,
 * and the first full name is remembered for each file and shortened name.
 */
#include "rwd/gams_names.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "tables/mrmgcom1.h"

namespace gams_names {

namespace {

// The unsigned char parameter is needed because std::tolower is undefined for the negative values
// a plain char may hold.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return s;
}

}  // namespace

std::string declared(std::string_view name) { return std::string(fixed::trim(name).substr(0, length)); }

void refuse_alike() {
    const auto& m = mrmgcom1::vars();
    // (file, declared name in lower case) -> the first full name written there.
    std::map<std::pair<int32_t, std::string>, std::string> seen;
    for (int32_t w = 1; w <= m.numwr; ++w) {
        const int32_t f = m.wrfln(w), n = m.wrcsn(w);
        if (f <= 0 || n <= 0 || m.flfm(f) != "g") continue;
        const std::string name(fixed::trim(m.wrvar(w).value ? m.vcnam(n) : m.csnam(n)));
        const auto [at, first] = seen.try_emplace({f, lower(declared(name))}, name);
        // Writing the same array twice is allowed. PRODUCTIONA and PRODUCTIONB both shorten to
        // PRODUCTION and are refused.
        if (first || lower(at->second) == lower(name)) continue;
        kv_output::kv_to_out('t', 0, R"(\\n %% ')", at->second, "' and '", name,
                             "' are both written to the GAMS file with logical name '",
                             std::string(fixed::trim(m.fllnam(f))), "',");
        kv_output::kv_to_out('t', 0, "  which declares each under the first ", std::to_string(length),
                             " characters of its name: '", declared(name), "'.");
        kv_output::kv_to_out_1('t', 0, " Write one of them to another GAMS file.");
        termination::error_stop("GAMS_NAMES", "E-GAMS names alike", termination::ordinary_error);
    }
}

}  // namespace gams_names
