/*
 * Writes a coefficient as text, one value to a line, with its element names after an exclamation
 * mark. The arguments are first sorted into sets and fixed elements, then a size line is written,
 * and then the positions are stepped through. For each position mgss2bs gives the place in the
 * full sets, which serves both the element names and the fetch of the value.
 */
#include "rwd/labelled_lines.h"

#include <array>
#include <vector>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_callinfo.h"
#include "base/memory_checks.h"
#include "base/termination.h"
#include "rwd/item_tables.h"
#include "rwd/text_lines.h"
#include "rwd/values_by_index.h"
#include "tables/element_names.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"

namespace {

constexpr int32_t max_args = 15;
constexpr int32_t max_loop_args = 11;
constexpr std::size_t line_length = 1024;

// The "how much data" line of the coefficient's values (blank for an unknown type).
std::string how_much_data(int32_t csno, const std::array<int32_t, max_args>& count, int32_t nind) {
    const auto& m = mrmgcom1::vars();
    std::string sizes;
    // A fixed element has count 1, so a set of 3 and a fixed element give "3  1  " before the
    // type.
    for (int32_t i = 0; i < nind; ++i) sizes += std::to_string(count[i]) + "  ";
    const std::string name(fixed::trim(m.csnam(csno)));
    const std::string& tp = m.cstp(csno);
    if (tp == "r") return sizes + "real col_order coefficient " + name + " ;";
    if (tp == "i") return sizes + "integer col_order coefficient " + name + " ;";
    if (tp == "s")
        return sizes + "strings length " + std::to_string(m.cschlen(csno)) + " col_order coefficient " + name + " ;";
    return "";
}

// Places text at column col (from 1) of line, cut at the line's end.
void place(std::string& line, std::size_t col, std::string_view text) {
    // The line keeps its length: text placed at column 1020 of 1024 is cut to 5 characters, and a
    // column past the end writes nothing. col must be at least 1.
    if (col > line.size()) return;
    line.replace(col - 1, std::min(text.size(), line.size() - col + 1), text.substr(0, line.size() - col + 1));
}

}  // namespace

void mgwctxa(int32_t csno, int32_t dimargarrays, std::span<const int32_t> thiswrarg,
             std::span<const int32_t> thiswrseteltisin, int32_t outunit, int32_t numsstouse, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWCTXA"};
    kv_callinfo::call_frame frame(name);
    if (dimargarrays > max_args) {
        termination::error_stop("MGWCTXA", "E-DimArgArrays too large", termination::internal_error);
    }
    const auto& m = mrmgcom1::vars();
    const int32_t nind = m.csnind(csno);
    std::array<int32_t, max_args> count{};
    std::array<int32_t, max_args> written_set{};
    std::array<int32_t, max_args> position{};
    std::array<bool, max_args> is_set{};
    std::vector<int32_t> full_set(max_args, 0);
    count.fill(1);
    for (int32_t i = 0; i < nind; ++i) {
        const int32_t arg = thiswrarg[static_cast<std::size_t>(i)];
        // A positive entry is the number of the set the argument runs over; otherwise it is a
        // negated element position. An entry of -4 with 7 in thiswrseteltisin means element 4 of
        // set 7, with count 1.
        is_set[i] = arg > 0;
        written_set[i] = is_set[i] ? arg : thiswrseteltisin[static_cast<std::size_t>(i)];
        count[i] = is_set[i] ? m.ssz(arg) : 1;
        position[i] = is_set[i] ? 1 : -arg;
        full_set[static_cast<std::size_t>(i)] = rwd_tables::cs_argument_set(csno, i + 1);
    }
    const std::string hmd = how_much_data(csno, count, nind);
    if (!fixed::is_blank(hmd))
        text_lines::put(outunit, std::string(text_lines::nl) + " " + hmd + std::string(text_lines::nl));
    // The loop below carries over the first 11 arguments only, so a coefficient with more ends the
    // run.
    if (nind > max_loop_args) {
        termination::error_stop("MGWCTXA", "E-Not implemented NIND>1", termination::internal_error);
    }
    int64_t total = 1;
    // One empty set makes the total 0, and no value lines follow the size line. A coefficient
    // without arguments has total 1 and gets one line.
    for (int32_t i = 0; i < max_loop_args; ++i) total *= std::max(count[i], 0);
    const std::string& tp = m.cstp(csno);
    std::array<int32_t, max_args> loop{};
    loop.fill(1);
    for (int64_t n = 0; n < total; ++n) {
        argument_positions full_pos{};
        std::vector<int64_t> elements(max_args, 0);
        for (int32_t i = 0; i < nind; ++i) {
            // The loop index of a fixed argument stays at 1, since its count is 1, so its element
            // comes from position instead.
            const int32_t p = is_set[i] ? loop[i] : position[i];
            mgss2bs(p, written_set[i], full_set[static_cast<std::size_t>(i)], numsstouse, full_pos[i], errmes);
            elements[static_cast<std::size_t>(i)] = full_pos[i];
        }
        std::string elements_text(256, ' ');
        int32_t lelements = 0;
        kvses3i8(nind, ",", full_set, elements, m, pvinc3::vars(), elements_text, lelements, errmes);
        const std::string_view elt = std::string_view(elements_text).substr(0, static_cast<std::size_t>(lelements));
        std::string line(line_length, ' ');
        if (tp == "s") {
            place(line, 1, " \"" + string_value(csno, full_pos, errmes) + "\" !  " + std::string(elt));
        } else {
            bool isreal = false;
            bool isdouble = false;
            float r = 0.0f;
            double d = 0.0;
            int32_t iv = 0;
            mgget1vri(csno, "cs", full_pos, isreal, isdouble, r, d, iv, errmes);
            // Column of the exclamation mark. Values start in column 3, so a real of 15 characters
            // ends in 17 with the mark in 18, and a double of 20 ends in 22 with the mark in 23.
            std::size_t bang = 13;
            std::string value;
            if (isreal) {
                value = fortran_format::format_real("1PG15.8E2", r);
                bang = 18;
            } else if (isdouble) {
                value = fortran_format::format_real("1PG20.11E2", d);
                bang = 23;
            } else {
                value.assign(32, ' ');
                int32_t len = 0;
                kvaitc(iv, value, len, errmes);
            }
            // The value must be placed before the mark and the names: an integer's text starts as
            // 32 blanks and could otherwise wipe them out.
            place(line, 3, value);
            place(line, bang, "!");
            place(line, bang + 5, elt);
        }
        text_lines::put(outunit, fixed::trim(line));
        // The first index moves fastest, which is the col_order named in the size line: counts 2
        // and 3 give 1,1 then 2,1 then 1,2. Unused indexes have count 1 and return to 1 at once.
        for (int32_t i = 0; i < max_loop_args && ++loop[i] > count[i]; ++i) loop[i] = 1;
    }
}
