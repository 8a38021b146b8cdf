// The levels results of the cumulatively-retained components ("4b" style, header STLV).
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "har/levels_results_common.h"
#include "har/sequential_blocks.h"

namespace {

using levels_results::fill;
using levels_results::internal_stop;

std::string int4(int32_t v) {
    std::string s(4, '\0');
    std::memcpy(s.data(), &v, 4);
    return s;
}

const std::array<std::string_view, 3> set_descriptions{
    "Original (that is, pre-simulation) levels values",
    "Final (that is, post-simulation) levels values",
    "Changes in levels values",
};

// One mark per component of the VARS variables: 1 for a listed component. Returns false
// when the list does not fit the variables (a component outside its variable, counts that
// outrun the list) or the components do not add up to tbcol.
bool mark_listed(const levels_results::wrlsl4_args& a, std::span<const int32_t> numcom,
                 std::span<const int32_t> list, std::vector<int32_t>& marks, int32_t& ones) {
    int64_t all = 0;
    for (int32_t k = 0; k < a.numbvc; ++k) all += a.bvcncp[static_cast<std::size_t>(k)];
    if (all != a.tbcol || static_cast<int64_t>(numcom.size()) < a.numbvc) return false;
    marks.assign(static_cast<std::size_t>(a.tbcol), 0);
    ones = 0;
    std::size_t cursor = 0;
    int64_t offset = 0;
    for (int32_t k = 0; k < a.numbvc; ++k) {
        const int32_t size = a.bvcncp[static_cast<std::size_t>(k)];
        const int32_t listed = numcom[static_cast<std::size_t>(k)];
        if (listed < 0 || listed > size || cursor + static_cast<std::size_t>(listed) > list.size()) return false;
        for (int32_t j = 0; j < listed; ++j) {
            const int32_t component = listed == size ? j + 1 : list[cursor + static_cast<std::size_t>(j)];
            if (component < 1 || component > size) return false;
            int32_t& mark = marks[static_cast<std::size_t>(offset + component - 1)];
            ones += mark == 0;
            mark = 1;
        }
        cursor += static_cast<std::size_t>(listed);
        offset += size;
    }
    return true;
}

// The values of level set k (1 pre, 2 post, 3 change) of every marked component.
void fill_set(const levels_results::wrlsl4_args& a, const std::vector<int32_t>& marks, int32_t k,
              std::vector<float>& values) {
    std::size_t filled = 0;
    std::size_t lval = 0;
    std::size_t component = 0;
    for (int32_t v = 0; v < a.numbvc; ++v) {
        const auto size = static_cast<std::size_t>(a.bvcncp[static_cast<std::size_t>(v)]);
        const bool has_levels = a.vclvc1[static_cast<std::size_t>(v)] == "y";
        for (std::size_t j = 0; j < size; ++j) {
            if (marks[component + j] != 1) continue;
            float value = 1.0E10f;
            if (has_levels) {
                const float pre = a.prelev[lval + j];
                const float post = a.pstlev[lval + j];
                value = k == 1 ? pre : k == 2 ? post : post - pre;
            }
            values[filled++] = value;
        }
        if (has_levels) lval += size;
        component += size;
    }
}

}  // namespace

namespace levels_results {

void write_retained_levels(const wrlsl4_args& a, std::span<const int32_t> numcom, std::span<const int32_t> list,
                           std::string& errmes) {
    static const kv_callinfo::routine_name name{"WRLSL4", 2};
    kv_callinfo::call_frame frame(name);
    if (!tables_fit(a)) return internal_stop("E-Tables smaller than their counts", errmes);
    int64_t c = 0;
    for (int32_t k = 0; k < a.numbvc && k < static_cast<int32_t>(numcom.size()); ++k) c += numcom[static_cast<std::size_t>(k)];
    if (c != a.tcnlst) return internal_stop("TCNLST problem", errmes);
    std::vector<int32_t> marks;
    int32_t ones = 0;
    if (!mark_listed(a, numcom, list, marks, ones) || ones != c) {
        return internal_stop("E-Check after SBSET failed", errmes);
    }
    // The levels values of the "y" variables must be exactly tlval long before they are read.
    int64_t levels = 0;
    for (int32_t v = 0; v < a.numbvc; ++v) {
        if (a.vclvc1[static_cast<std::size_t>(v)] == "y") levels += a.bvcncp[static_cast<std::size_t>(v)];
    }
    if (levels != a.tlval) return internal_stop("E-LvalSkip problem", errmes);

    int32_t mmrlr = 0;
    kvbnf1("mmrlr", mmrlr, errmes);
    const int32_t u = a.slnun;
    const int32_t count = static_cast<int32_t>(c);
    if (!write_plain(u, "STLV", errmes) || !write_plain(u, std::string(fill) + int4(3), errmes) ||
        !write_plain(u, std::string(fill) + int4(count), errmes)) {
        return;
    }
    std::vector<float> values(static_cast<std::size_t>(std::max(a.tbcol, 1)));
    for (int32_t k = 1; k <= 3; ++k) {
        const std::string description = fixed::make(set_descriptions[static_cast<std::size_t>(k - 1)], 77);
        if (!write_plain(u, std::string(fill) + int4(0) + int4(k), errmes) ||
            !write_plain(u, std::string(fill) + description, errmes)) {
            return;
        }
        wr1i1b(u, numcom.first(static_cast<std::size_t>(a.numbvc)), 1, a.numbvc, mmrlr, fill, errmes);
        wr1i1b(u, list, 1, a.tcnlst, mmrlr, fill, errmes);
        fill_set(a, marks, k, values);
        wr1r1b(u, std::span<const float>(values).first(static_cast<std::size_t>(a.tbcol)), 1, count, mmrlr, fill,
               errmes);
    }
}

}  // namespace levels_results
