// The levels results of the cumulatively-retained components ("4b" style, header STLV).
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "base/array_helpers.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/termination.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "har/component_lists.h"
#include "har/levels_results_common.h"
#include "har/sequential_blocks.h"
#include "tables/run_options.h"

namespace {

using levels_results::fill;
using levels_results::internal_stop;

// The four bytes are copied as they lie in memory, so the record has the machine's own byte order.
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

// The values of level set k (1 pre, 2 post, 3 change) of every marked component.
void fill_set(const levels_results::wrlsl4_args& a, const std::vector<int32_t>& marks, int32_t k,
              std::vector<float>& values) {
    // Three positions advance at different rates: filled counts values stored, lval walks the
    // levels arrays, and component walks the marks of all variables.
    std::size_t filled = 0;
    std::size_t lval = 0;
    std::size_t component = 0;
    for (int32_t v = 0; v < a.numbvc; ++v) {
        const auto size = static_cast<std::size_t>(a.bvcncp[static_cast<std::size_t>(v)]);
        const bool has_levels = a.vclvc1[static_cast<std::size_t>(v)] == "y";
        for (std::size_t j = 0; j < size; ++j) {
            if (marks[component + j] != 1) continue;
            // Stands in for a retained component whose variable has no levels values, so that the
            // values still match the component list one for one.
            float value = 1.0E10f;
            if (has_levels) {
                const float pre = a.prelev[lval + j];
                const float post = a.pstlev[lval + j];
                value = k == 1 ? pre : k == 2 ? post : post - pre;
            }
            values[filled++] = value;
        }
        // Only "y" variables have room in prelev and pstlev, while every variable has marks. With
        // flags y, n, y and sizes 3, 5, 2 the third variable starts at mark 8 but at levels value
        // 3, counted from 0.
        if (has_levels) lval += size;
        component += size;
    }
}

}  // namespace

namespace levels_results {

void write_retained_levels(const wrlsl4_args& a, std::span<const int32_t> numcom, std::span<const int32_t> list,
                           std::string& errmes) {
    static const kv_callinfo::routine_name name{"WRLSL4"};
    kv_callinfo::call_frame frame(name);
    // Repeated here because this function can be called directly, without passing through wrlsl4.
    // It also covers numcom, which that check does not know.
    if (!tables_fit(a) || static_cast<int64_t>(numcom.size()) < a.numbvc) {
        return internal_stop("E-Tables smaller than their counts", errmes);
    }
    if (static_cast<int64_t>(list.size()) != a.tcnlst) return internal_stop("TCNLST problem", errmes);
    const auto counts = numcom.first(static_cast<std::size_t>(a.numbvc));
    int32_t c = 0;
    inttot(a.numbvc, counts, c, errmes);
    // One mark per component of the VARS variables (all of them form the big list), 1 for a
    // retained one.
    const auto sizes = a.bvcncp.first(static_cast<std::size_t>(a.numbvc));
    // endsol.size() may exceed tbcol, but tables_fit has shown that it is never smaller, so there
    // is a mark for each component.
    std::vector<int32_t> marks(a.endsol.size());
    std::vector<int32_t> work(static_cast<std::size_t>(std::max(a.mmcomp, 0)));
    int32_t marked = 0;
    int32_t ones = 0;
    sbset(a.numbvc, sizes, sizes, 0, {}, counts, a.tcnlst, list, marks, marked, ones, work, errmes);
    // Two independent totals must agree: the marks have to cover all tbcol components, and the
    // number of ones has to equal the sum of the retained counts. The second also bounds how many
    // values fill_set stores.
    if (marked != a.tbcol || ones != c) return internal_stop("E-Check after SBSET failed", errmes);
    // The levels values of the "y" variables must be exactly tlval long before they are read.
    int64_t levels = 0;
    for (int32_t v = 0; v < a.numbvc; ++v) {
        if (a.vclvc1[static_cast<std::size_t>(v)] == "y") levels += a.bvcncp[static_cast<std::size_t>(v)];
    }
    if (levels != a.tlval) return internal_stop("E-LvalSkip problem", errmes);

    int32_t mmrlr = 0;
    kvbnf1("mmrlr", mmrlr, errmes);
    const int32_t u = a.slnun;
    // The opening records are the name, the number of level sets (3) and the number of retained
    // components. The || stops at the first one that fails.
    if (!write_plain(u, "STLV", errmes) || !write_plain(u, std::string(fill) + int4(3), errmes) ||
        !write_plain(u, std::string(fill) + int4(c), errmes)) {
        return;
    }
    // Sized for all components, the most that can be retained, and reused for the three sets. Each
    // pass overwrites the first c values.
    std::vector<float> values(static_cast<std::size_t>(std::max(a.tbcol, 1)));
    for (int32_t k = 1; k <= 3; ++k) {
        // Descriptions are brought to one width of 77 characters, so this record has the same
        // length for every set.
        const std::string description = fixed::make(set_descriptions[static_cast<std::size_t>(k - 1)], 77);
        if (!write_plain(u, std::string(fill) + int4(0) + int4(k), errmes) ||
            !write_plain(u, std::string(fill) + description, errmes)) {
            return;
        }
        // The counts and the component list are repeated in front of the values of each set.
        wr1i1b(u, counts, 1, a.numbvc, mmrlr, fill, errmes);
        wr1i1b(u, list, 1, a.tcnlst, mmrlr, fill, errmes);
        fill_set(a, marks, k, values);
        // The view offers tbcol values, but only 1 to c are written; whatever lies after them is
        // unused.
        wr1r1b(u, std::span<const float>(values).first(static_cast<std::size_t>(a.tbcol)), 1, c, mmrlr, fill,
               errmes);
    }
}

void write_stlv(const wrlsl4_args& a, std::string& errmes) {
    // Both work arrays have at least one element, even when a count is 0.
    std::vector<int32_t> numcom(static_cast<std::size_t>(std::max(a.numbvc, 1)));
    std::vector<int32_t> list(static_cast<std::size_t>(std::max(a.tcnlst, 1)));
    int32_t unit = 0;
    std::string description = "CNDWKU";
    kvuni2("new", unit, description, errmes);
    bool openok = false;
    opflpn(unit, fixed::trim(mgmemwf::vars().cndwkfil), "old", "unformatted", openok, errmes);
    if (!openok) {
        return error_text::stop_with_errmes("WRLSL4", "E-Unable to open CND Work file", termination::ordinary_error,
                                            errmes);
    }
    int32_t n1 = 0;
    rptrd(unit, "CMND", true, "ha", a.numbvc, a.bvcncp, numcom, n1, "DCNDLST", list, errmes);
    // Everything needed is in memory by now, so the work file is closed and its unit given back
    // before the Solution file is written to.
    clseq(unit, "keep", errmes);
    kvunit("end", unit, errmes);
    // The list is cut to the n1 entries reported by the read, held between 0 and the array's size.
    // A read that gives 3 entries where tcnlst is 5 is then caught by the length check in
    // write_retained_levels.
    write_retained_levels(a, numcom, std::span<const int32_t>(list).first(std::min(static_cast<std::size_t>(std::max(n1, 0)), list.size())), errmes);
}

}  // namespace levels_results
