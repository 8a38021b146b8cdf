/*
 * Writes levels results to a Solution file, either as plain "4b" records or as header arrays. The
 * entry point checks the requested part, the style and the table lengths before it writes
 * anything, puts the LV61 marker first when everything is wanted, and then hands over to the
 * writer of the chosen style. Each writer tests the part letter for itself, so one call can write
 * a single part or all of them in a fixed order. In the "4b" style a full request ends with the
 * retained components, which are written elsewhere.
 */
#include "har/levels_results.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/error_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/io_failures.h"
#include "har/levels_results_common.h"
#include "har/put_routines.h"
#include "har/sequential_blocks.h"
#include "har/sequential_blocks_common.h"

namespace levels_results {

[[noreturn]] void internal_stop(std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes("WRLSL4", text, termination::internal_error, errmes);
}

// Through the block-record writer: a Solution file may be open for stream access.
bool write_plain(int32_t unit, const std::string& body, std::string& errmes) {
    // The characters go out as one unformatted record, with exactly as many bytes as body has.
    const int32_t ios = sequential_blocks::write_next_record(unit, {std::as_bytes(std::span(body.data(), body.size()))});
    if (ios == 0) return true;
    stop_on_write_failure("WRLSL4", std::string(errmes), ios, unit, errmes);
    return false;
}

// The writers index these spans by the counts without further checks, so this must hold before any
// of them runs. Spans longer than their counts are accepted.
bool tables_fit(const wrlsl4_args& a) {
    const auto fits = [](std::size_t size, int32_t count) { return count >= 0 && static_cast<int64_t>(size) >= count; };
    if (!fits(a.vclvc1.size(), a.numbvc) || !fits(a.bvcncp.size(), a.numbvc) || !fits(a.endsol.size(), a.tbcol) ||
        !fits(a.prelev.size(), a.tlval) || !fits(a.pstlev.size(), a.tlval)) {
        return false;
    }
    // Taking the first numbvc entries is valid only because the length was checked above.
    const auto sizes = a.bvcncp.first(static_cast<std::size_t>(a.numbvc));
    return std::none_of(sizes.begin(), sizes.end(), [](int32_t n) { return n < 0; });
}

}  // namespace levels_results

namespace {

using levels_results::fill;
using levels_results::internal_stop;
using levels_results::write_plain;

// The part is compared as a string of length 1, so a longer request that merely starts with the
// letter does not match.
bool wanted(std::string_view which, char part) { return which == "A" || which == std::string_view(&part, 1); }

void write_4b(const levels_results::wrlsl4_args& a, std::string& errmes) {
    int32_t mmrlr = 0;
    int32_t mmrlch = 0;
    kvbnf1("mmrlr", mmrlr, errmes);
    kvbnf1("mmrlch", mmrlch, errmes);
    const int32_t u = a.slnun;
    if (wanted(a.whichtowrite, 'v')) {
        // A plain record with the name goes in front of the data of each part. If it cannot be
        // written, the remaining parts are skipped.
        if (!write_plain(u, "LVOK", errmes)) return;
        wr1c1b(u, a.vclvc1, 1, 1, a.numbvc, mmrlch, fill, errmes);
    }
    if (wanted(a.whichtowrite, 'L')) {
        if (!write_plain(u, "LINS", errmes)) return;
        wr1r1b(u, a.endsol, 1, a.tbcol, mmrlr, fill, errmes);
    }
    if (wanted(a.whichtowrite, 'b')) {
        if (!write_plain(u, "LEVB", errmes)) return;
        wr1r1b(u, a.prelev, 1, a.tlval, mmrlr, fill, errmes);
    }
    if (wanted(a.whichtowrite, 'a')) {
        if (!write_plain(u, "LEVA", errmes)) return;
        wr1r1b(u, a.pstlev, 1, a.tlval, mmrlr, fill, errmes);
    }
    // No single letter selects these results; only a full request writes them.
    if (a.whichtowrite == "A") levels_results::write_stlv(a, errmes);
}

// Has no branch for "L": in this style that request passes the checks and writes nothing, because
// the linear solution belongs to the "4b" style.
void write_ha(const levels_results::wrlsl4_args& a, std::string& errmes) {
    const int32_t u = a.slnun;
    if (wanted(a.whichtowrite, 'v')) {
        putcv(u, "LVOK", a.vclvc1, a.numbvc, 1, a.numbvc, 1,
              "VCLVC1(NUMBVC) - which var [header VARS] have levels results available", errmes);
        // At least one element is kept even when there are no variables. Variables without levels
        // values keep the pointer 0, which no real start can have because starts count from 1.
        std::vector<int32_t> plev(static_cast<std::size_t>(std::max(a.numbvc, 1)), 0);
        int32_t skip = 0;
        for (int32_t k = 0; k < a.numbvc; ++k) {
            const auto i = static_cast<std::size_t>(k);
            if (a.vclvc1[i] == "y") {
                // With flags y, n, y and 3, 5, 2 components the pointers become 1, 0, 4. The
                // second variable takes up no room in LEVB and LEVA, and skip ends at 5.
                plev[i] = skip + 1;
                skip += a.bvcncp[i];
            }
        }
        // The pointers are only right if the "y" components add up to the length of the levels
        // arrays. LVOK is already on the file at this point.
        if (skip != a.tlval) {
            kv_output::kv_to_out('t', 0, "SKIP=", m_str::str_from_int(skip), ", TLVAL=", m_str::str_from_int(a.tlval));
            return internal_stop("SKIP/TLVAL problem", errmes);
        }
        putiv(u, "PLEV", plev, a.numbvc, 1, a.numbvc, 1,
              "PLEV - pointer into LEVB/LEVA results for vars at header VARS", errmes);
    }
    if (wanted(a.whichtowrite, 'b')) {
        // The declared length and the range written are separate arguments: the array may be
        // longer than tlval, but only elements 1 to tlval are asked for.
        putrv(u, "LEVB", a.prelev, static_cast<int32_t>(a.prelev.size()), 1, a.tlval, 1,
              "Pre-sim levels results for all levels variables (cond+backs, inc exog)", errmes);
    }
    if (wanted(a.whichtowrite, 'a')) {
        putrv(u, "LEVA", a.pstlev, static_cast<int32_t>(a.pstlev.size()), 1, a.tlval, 1,
              "Post-sim levels results for all levels variables (cond+backs, inc exog", errmes);
    }
}

}  // namespace

void wrlsl4(const levels_results::wrlsl4_args& a, std::string& errmes) {
    static const kv_callinfo::routine_name name{"WRLSL4"};
    kv_callinfo::call_frame frame(name);
    const std::string_view which = a.whichtowrite;
    if (which != "A" && which != "L" && which != "b" && which != "a" && which != "v") {
        return internal_stop("E-Unexpected WhichToWrite:" + std::string(which), errmes);
    }
    const bool style_4b = a.writetype == "4b";
    // Checked for every part, not only for "A": a wrong style would otherwise write nothing.
    if (!style_4b && a.writetype != "ha") {
        return internal_stop("E-Unexpected WriteType:" + std::string(a.writetype), errmes);
    }
    // Done before the marker, so a call with bad tables leaves the file as it was.
    if (!levels_results::tables_fit(a)) return internal_stop("E-Tables smaller than their counts", errmes);
    if (which == "A") {
        if (style_4b) {
            if (!write_plain(a.slnun, "LV61", errmes)) return;
        } else {
            // One dummy integer gives the call an array to point at; the range 0 to 0 carries no
            // data.
            const std::array<int32_t, 1> none{0};
            putim(a.slnun, "LV61", none, 1, 1, 0, 0, "No data here. Just a marker on the file.", errmes);
        }
    }
    if (style_4b) {
        write_4b(a, errmes);
    } else {
        write_ha(a, errmes);
    }
}
