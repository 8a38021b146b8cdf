/*
 * Builds the title, size and heading lines of a display, puts them with the layout into the
 * argument record of the table printer wrrimt, and lets that routine print the values. A part that
 * runs over subsets is first gathered into a compact array by mgdspss, which then calls mgdsp on
 * it. Page and line counts travel in display_settings: they go to the printer in pgefmt and come
 * back from it unless each display takes a new page. A display with an empty dimension gets its
 * headings and a message from empty_display instead.
 */
#include "rwd/displays.h"

#include <algorithm>
#include <vector>

#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "har/header_type_codes.h"
#include "rwd/text_lines.h"
#include "rwd/values_by_index.h"
#include "tables/element_names.h"
#include "tables/mrmgcom1.h"
#include "textdata/printed_tables.h"

namespace {

using text_lines::nl;
// Also the largest page width that mgdsp accepts, so the line of dspwid - 4 dashes fits at any
// width.
constexpr std::size_t heading_width = 200;

[[noreturn]] void internal(std::string_view text) {
    termination::error_stop("MGDSP", text, termination::internal_error);
}

std::string line200(std::string_view text) { return fixed::make(text, heading_width); }

// "(" + names + ")" of the sets (element 0) or fixed elements; empty without dimensions.
std::string set_text(int32_t cdim, const std::array<int32_t, 15>& sets, const std::array<int64_t, 15>& elts,
                     std::string& errmes) {
    if (cdim <= 0) return "";
    std::string sech(128, ' ');
    int32_t lsech = 0;
    kvses3i8(cdim, ",", std::vector<int32_t>(sets.begin(), sets.end()),
             std::vector<int64_t>(elts.begin(), elts.end()), mrmgcom1::vars(), pvinc3::vars(), sech, lsech, errmes);
    // A negative length is taken as 0, since the cast to size_t would turn it into a huge count.
    return sech.substr(0, static_cast<std::size_t>(std::max(lsech, 0)));
}

// A part that covers the full extent but is labelled by another set than the argument's own is not
// whole, so its title still names that set. A scalar, with cdim 0, is whole.
bool whole(const display_item& it) {
    for (int32_t d = 0; d < it.cdim; ++d) {
        if (it.stposarray[d] > 1 || it.eltnoarray[d] != 0 || it.hmtowritearray[d] < it.dimarray[d] ||
            it.smallsetnoarray[d] != it.bigsetnoarray[d])
            return false;
    }
    return true;
}

std::string page_number(int32_t n) { return std::to_string(n); }

// The page number is the one substitution text, passed with its length, for the %1 in a page
// heading.
void write_lines(int32_t unit, const std::vector<std::string>& lines, int32_t page, int32_t width,
                 std::string& errmes) {
    const std::string p = page_number(page);
    wrparl(unit, lines, 1, static_cast<int32_t>(lines.size()), {p}, {static_cast<int32_t>(p.size())}, width,
           errmes);
}

// Nothing to print: the headings and the message that a set is empty.
void empty_display(const display_item& it, display_settings& s, const std::vector<std::string>& phead,
                   const std::vector<std::string>& pfoot, const std::vector<std::string>& mhead,
                   std::string& errmes) {
    if (s.dspanp) {
        // Starts from 12, the ASCII form feed. The line count then begins again at 0 and the
        // headings are written as page 1.
        int32_t ff = 12;
        kvbnf1("ff", ff, errmes);
        kv_output::kv_to_out_1('f', it.dspun, std::string(1, static_cast<char>(ff)));
        s.dspcln = 0;
        s.dspcpn = 1;
        write_lines(it.dspun, phead, 1, s.dspwid, errmes);
        s.dspcln += static_cast<int32_t>(phead.size());
    } else {
        kv_output::kv_to_out_1('f', it.dspun, std::string(nl) + std::string(nl) + std::string(nl) + " ");
        write_lines(it.dspun, mhead, s.dspcpn, s.dspwid, errmes);
        s.dspcln += static_cast<int32_t>(mhead.size()) + 3;
    }
    kv_output::kv_to_out_1('f', it.dspun,
                           std::string(nl) + std::string(nl) +
                               "  (There is no data to show since one of the sets is empty.)" + std::string(nl) +
                               std::string(nl));
    s.dspcln += 5;
    if (s.dspanp && it.dspun != 0) {
        // Blank records fill the page down to the footer. With dsplpg 58 and three heading lines
        // dspcln is 3 + 5 = 8, so 58 - 8 - 3 = 47 are written; a count of 0 or less writes none.
        for (int32_t k = 0; k < s.dsplpg - s.dspcln - 3; ++k) kv_output::kv_to_out_1('f', it.dspun, " ");
        write_lines(it.dspun, pfoot, 1, s.dspwid, errmes);
    }
}

}  // namespace

void mgdsp(const display_item& it, display_settings& s, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGDSP"};
    kv_callinfo::call_frame frame(name);
    // Settings outside these limits end the run before any text is built.
    if (s.dspwid < 70 || s.dspwid > 200 || s.dsplpg < 20) return internal("E-DSPWID or DSPLPG not as expected");
    // The clamped value stays in the caller's settings: a request for 12 decimals leaves 10 for
    // later displays too.
    s.ndec = std::clamp(s.ndec, 0, 10);

    wrrimt_args a;
    a.outfmt = {1};
    // On a new page the counts start from 0. Otherwise elements 2 and 4 carry the page and line
    // reached, and the same two elements are read back after printing.
    a.pgefmt = s.dspanp ? std::array<int32_t, 6>{s.dsplpg, s.dspwid, 0, 3, 0, 9}
                        : std::array<int32_t, 6>{s.dsplpg, s.dspwid, s.dspcpn, 0, s.dspcln, 9};
    a.cntfmt = {1, 1, 1, 1};
    // The fourth entry is the inverse of dspoim: 0 when the identical-row messages are to be
    // omitted.
    a.valfmt = {9, s.ndec, 1, s.dspoim ? 0 : 1, 1};

    const std::string cname(fixed::trim(it.cname));
    const std::string bs = set_text(it.cdim, it.bigsetnoarray, {}, errmes);
    const bool all = whole(it);
    const std::string page = s.dspanp ? "Page %1 of " : "";
    // For the whole array the title is a finished sentence. For a part it stops at "part of", and
    // size_line carries on with the full name and its sets, so the two lines must stay next to
    // each other.
    const std::string title =
        all ? page + "Display of (all of) '" + cname + bs + "'."
            : page + "Display of the " + cname + set_text(it.cdim, it.smallsetnoarray, it.eltnoarray, errmes) +
                  " part of";
    int32_t acdim = it.cdim;
    std::string size(256, ' ');
    int32_t lsize = 0;
    kvcxsz2i8(acdim, it.hmtowritearray, size, lsize, errmes);
    size.resize(static_cast<std::size_t>(std::max(lsize, 0)));
    std::string code;
    if (it.usesinglearray) code = "rl";
    else if (it.usedoublearray) code = "dl";
    else if (it.useintarray) code = "il";
    else return internal("E-Should not get here");
    std::string type(20, ' ');
    int32_t ltype = 0;
    descdatatype(code, type, ltype);
    type.resize(static_cast<std::size_t>(std::max(ltype, 0)));
    const std::string size_line =
        all ? " This coefficient is of size " + size + ". " + type + " data."
            : " '" + cname + bs + "'. This part is of size " + size + ". " + type + " data.";

    const std::string dashes(static_cast<std::size_t>(s.dspwid - 4), '-');
    std::vector<std::string> phead, pfoot, mhead;
    // With new pages the title stands in the page heading and footer, and there is no main
    // heading. Otherwise the title goes into the main heading, the page heading holds just the
    // page number and dashes, and there is no footer.
    if (s.dspanp) {
        phead = {line200(title), line200(size_line)};
        for (const auto& l : it.label)
            if (!fixed::is_blank(l)) phead.push_back(line200(l));
        phead.push_back(line200(dashes));
        pfoot = {line200(dashes), line200(title)};
    } else {
        if (it.caller != "mg") return internal("E-Unexpected CALLER");
        mhead = {std::string(heading_width, '+'), line200(title), line200(size_line)};
        for (const auto& l : it.label)
            if (!fixed::is_blank(l)) mhead.push_back(line200(l));
        mhead.push_back(line200(""));
        phead = {line200("Page %1 of this Display file"), line200(dashes)};
    }

    // Tested only now because the empty display needs the headings as well. One zero count is
    // enough; a scalar has no dimension to test and goes on to the printer.
    for (int32_t d = 0; d < it.cdim; ++d) {
        if (it.hmtowritearray[d] == 0) return empty_display(it, s, phead, pfoot, mhead, errmes);
    }

    a.adim = it.cdim;
    a.dimarray = it.dimarray;
    a.stposarray = it.stposarray;
    a.hmtowritearray = it.hmtowritearray;
    // Unused dimensions get extent, start and count 1, which leaves a product of extents
    // unchanged: 3 by 4 becomes 3, 4, 1, 1 and so on.
    for (int32_t d = std::max(it.cdim, 0); d < 15; ++d) a.dimarray[d] = a.stposarray[d] = a.hmtowritearray[d] = 1;
    a.usesinglearray = it.usesinglearray;
    a.singlearray = it.singlearray;
    a.usedoublearray = it.usedoublearray;
    a.doublearray = it.doublearray;
    a.useintarray = it.useintarray;
    a.intarray = it.intarray;
    // Lists of 5 page heading, 4 footer and 8 main heading lines.
    auto list = [](const std::vector<std::string>& lines, std::size_t capacity) {
        std::vector<std::string> l = lines;
        // Taking the larger size means that the list is padded but never cut when there are many
        // label lines.
        l.resize(std::max(capacity, lines.size()), line200(""));
        return l;
    };
    a.phead = list(phead, 5);
    a.pfoot = list(pfoot, 4);
    a.mhead = list(mhead, 8);
    // Counted from the unpadded lists, so the blank filler lines do not count as headings.
    a.nphead = static_cast<int32_t>(phead.size());
    a.npfoot = static_cast<int32_t>(pfoot.size());
    a.nmhead = static_cast<int32_t>(mhead.size());
    a.lout = it.dspun;
    a.intflg = false;
    a.fpfm = true;
    a.usesei = true;
    a.nemhst = s.dspanp ? 0 : a.nmhead;
    a.cname = it.cname;
    a.setnoarray = it.smallsetnoarray;
    a.eltnoarray = it.eltnoarray;
    a.d1drow = s.d1drow;
    std::string result(70, ' ');
    wrrimt(a, result, errmes);
    // A blank result means success. Any other text gets E as its first character and ends the run
    // as an ordinary error.
    if (!fixed::is_blank(result)) {
        result[0] = 'E';
        termination::error_stop("MGDSP", result, termination::ordinary_error);
    }
    if (!s.dspanp) {
        s.dspcpn = a.pgefmt[2];
        s.dspcln = a.pgefmt[4];
    }
}

void mgdspss(const display_item& it, const std::array<int32_t, 15>& nssmap, std::span<const int64_t> ssmpsk,
             display_settings& s, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGDSPSS"};
    kv_callinfo::call_frame frame(name);
    // Only the first cdim entries matter. For a scalar the range is empty, all_of is true, and the
    // item goes straight to mgdsp.
    if (std::all_of(nssmap.begin(), nssmap.begin() + std::max(it.cdim, 0), [](int32_t n) { return n == 0; }))
        return mgdsp(it, s, errmes);

    // The part in column order, each position carried up its dimension's chain.
    std::array<std::size_t, 15> first{};
    std::size_t used = 0;
    int64_t count = 1;
    for (int32_t d = 0; d < it.cdim; ++d) {
        // Offset of this dimension's entries in ssmpsk; the sign of nssmap does not affect their
        // number. With nssmap 2, 0, -1 the offsets are 0, 2, 2 and used ends at 3.
        first[d] = used;
        used += static_cast<std::size_t>(std::abs(nssmap[d]));
        count *= it.hmtowritearray[d];
        if (it.dimarray[d] < it.stposarray[d] + it.hmtowritearray[d] - 1)
            return termination::error_stop("MGDSPSS", "E-BS,DS,DB problem", termination::internal_error);
        if (it.stposarray[d] > 1 && it.hmtowritearray[d] != 1)
            return termination::error_stop("MGDSPSS", "E-BS,DS problem", termination::internal_error);
    }
    // Checked before the loop because through_chain receives a bare pointer without a length.
    if (used > ssmpsk.size())
        return termination::error_stop("MGDSPSS", "E-Subset chain too short", termination::internal_error);
    std::vector<float> reals;
    std::vector<int32_t> ints;
    std::array<int64_t, 15> k{};
    k.fill(1);
    // With a count of 0 nothing is gathered, and mgdsp then prints the message for an empty set.
    for (int64_t n = 0; n < count; ++n) {
        int64_t pos = 0;
        int64_t stride = 1;
        for (int32_t d = 0; d < it.cdim; ++d) {
            const int64_t q = through_chain(k[d], nssmap[d], ssmpsk.data() + first[d]);
            // Start and chain position both count from 1, hence the 2 taken off. With extents 3
            // and 4, starts 1 and positions 2 and 3, pos is 1 + 2 * 3 = 7.
            pos += (it.stposarray[d] + q - 2) * stride;
            stride *= it.dimarray[d];
        }
        const auto p = static_cast<std::size_t>(pos);
        if (it.useintarray) ints.push_back(it.intarray[p]);
        else if (it.usedoublearray) reals.push_back(static_cast<float>(it.doublearray[p]));
        else reals.push_back(it.singlearray[p]);
        // Steps the positions with the first dimension fastest: counts 2 and 3 give 1,1 then 2,1
        // then 1,2. An index past its count returns to 1 and carries into the next dimension.
        for (int32_t d = 0; d < it.cdim && ++k[d] > it.hmtowritearray[d]; ++d) k[d] = 1;
    }
    // The copy keeps the sets, fixed elements and labels, so the headings still describe the part,
    // while extents, starts and data describe the compact array. Its spans point into the local
    // vectors, which must therefore live until mgdsp returns.
    display_item part = it;
    part.dimarray = it.hmtowritearray;
    part.stposarray.fill(1);
    part.useintarray = it.useintarray;
    part.intarray = ints;
    part.usesinglearray = !it.useintarray;
    part.singlearray = reals;
    part.usedoublearray = false;
    part.doublearray = {};
    mgdsp(part, s, errmes);
}
