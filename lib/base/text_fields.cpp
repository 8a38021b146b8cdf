/*
 * Lays out report text in lines owned by the caller. The prnumc and prdshc pair counts the free
 * positions down in chleft, whereas kvlspr counts the used ones up in curend. For range lists,
 * kvlstc gathers consecutive numbers into an open run and hands each finished run to kvlspr, which
 * prints a line when the next run no longer fits. The last run is still open after the last
 * number, so a closing call with isnew false is needed to print it.
 */
#include "base/text_fields.h"

#include <algorithm>
#include <string>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/numbers_text.h"
#include "base/termination.h"

namespace {

using kv_callinfo::call_frame;
using kv_callinfo::routine_name;

// Writes text into line from position `at` (0-based), cut at the end of line.
void put(std::string& line, std::size_t at, std::string_view text) {
    // Past the end there is nothing to write, and line.size() - at would wrap around to a huge
    // count.
    if (at >= line.size()) return;
    const std::size_t n = std::min(text.size(), line.size() - at);
    line.replace(at, n, text.substr(0, n));
}

// Digits of a number >= 0 in a work text of 80 characters.
std::string digits_of(int32_t number, std::string& errmes) {
    std::string work(80, ' ');
    int32_t length = 0;
    kvpitc(number, work, length, errmes);
    return work.substr(0, static_cast<std::size_t>(std::clamp(length, 0, 80)));
}

// Next free position (0-based) of a list line.
std::size_t next_position(int32_t width, int32_t chleft) {
    // A chleft above width counts as an empty line and gives position 0.
    return static_cast<std::size_t>(std::max(0, width - chleft));
}

// Writes the line without trailing blanks: to lunit, or the terminal and log for 0.
void print_line(int32_t lunit, const std::string& line) {
    kv_output::kv_to_out_1('u', lunit, m_str::str(fixed::trim(line)));
}

}  // namespace

void kvptcs2(std::string_view posch, std::string_view incs, std::string& outcs, std::string_view posellipsis,
             std::string& errmes) {
    static const routine_name name{"KVPTCS2"};
    call_frame frame(name);
    const std::size_t w = outcs.size();
    // Trailing blanks do not count, so a padded text fits whenever its significant part does.
    const std::size_t n = fixed::significant_length(incs);
    const std::string text = fixed::make(incs, n);
    // Two positions would hold the ".." alone, with no character of the text.
    if (w <= 2) {
        fixed::assign(errmes, "E-WIDTH too small");
        termination::error_stop("KVPTCS2", "E-WIDTH too small", termination::internal_error);
    }
    if (n <= w) {
        const std::string_view where = fixed::trim(posch);
        if (where != "l" && where != "c" && where != "r") {
            fixed::assign(errmes, "E-Unexpected POSCH");
            termination::error_stop("KVPTCS2", "E-Unexpected POSCH", termination::internal_error);
        }
        fixed::assign(outcs, "");
        // An odd remainder when centring goes to the right: 5 characters in width 10 start at
        // position 2, with 2 blanks before and 3 after.
        put(outcs, where == "l" ? 0 : where == "c" ? (w - n) / 2 : w - n, text);
        return;
    }
    const std::string_view ellipsis = fixed::trim(posellipsis);
    if (ellipsis == "l") {
        outcs = ".." + text.substr(n - (w - 2));
    } else if (ellipsis == "r") {
        outcs = text.substr(0, w - 2) + "..";
    } else if (ellipsis == "c") {
        // The front gets the odd position, and the tail gives up one of its h positions to a
        // closing blank. Width 10 gives h = 4 and f = 4: 4 characters, "..", the last 3 characters
        // and a blank. In width 3, h is 0 and the result is one too long, which the resize cuts.
        const std::size_t h = (w - 2) / 2;
        const std::size_t f = w - 2 - h;
        outcs = text.substr(0, f) + ".." + text.substr(n - (h - std::min<std::size_t>(h, 1))) + " ";
        outcs.resize(w, ' ');
    } else if (ellipsis == "d") {
        const std::size_t point = text.find('.');
        // Without a point, or with at most two characters after it, outcs keeps its old content.
        if (point == std::string::npos || n - point - 1 <= 2) return;
        const std::size_t decimals = n - point;  // the "." and what follows
        if (w < decimals + 3) {
            // Too narrow for a digit, ".." and the decimal part: shortened on the right.
            outcs = text.substr(0, w - 2) + "..";
            return;
        }
        // At least 1 after the test above. "1234567.891" in width 9 has decimals = 4 and lead = 3,
        // which gives "123...891": "123", the ellipsis, then ".891".
        const std::size_t lead = w - decimals - 2;
        outcs = text.substr(0, lead) + ".." + text.substr(point);
    }
}

void kvptcs(std::string_view posch, std::string_view incs, std::string& outcs, std::string& errmes) {
    static const routine_name name{"KVPTCS"};
    call_frame frame(name);
    kvptcs2(posch, incs, outcs, "r", errmes);
}

void prnumc(int32_t number, int32_t which, int32_t width, int32_t& chleft, std::string& line, bool& isroom,
            std::string& errmes) {
    // The separator is written before the digits are measured, so it stays in the line, and chleft
    // stays reduced, even when the number then does not fit.
    if (which == 1 && chleft < width) {
        if (chleft <= 0) {
            isroom = false;
            return;
        }
        const std::string_view separator = chleft >= 2 ? ", " : ",";
        put(line, next_position(width, chleft), separator);
        chleft -= static_cast<int32_t>(separator.size());
    }
    const std::string digits = digits_of(number, errmes);
    const auto l = static_cast<int32_t>(digits.size());
    // Strictly less keeps one position free: 3 digits need chleft of at least 4.
    isroom = l < chleft;
    if (!isroom) return;
    put(line, next_position(width, chleft), digits);
    chleft -= l;
}

void prdshc(int32_t num1, int32_t num2, int32_t width, int32_t& chleft, std::string& line, bool& isroom,
            std::string& errmes) {
    const bool empty = chleft >= width;
    // The 4 is " - " plus the position that stays free; 2 more go to the leading ", ". For 12 and
    // 345 on a started line that is 2 + 3 + 4 + 2 = 11, and chleft then runs 11, 9, 7, 4, 1.
    const auto needed =
        static_cast<int32_t>(digits_of(num1, errmes).size() + digits_of(num2, errmes).size()) + 4 +
        (empty ? 0 : 2);
    if (chleft < needed) {
        // The comma ends the full line, so that the list can go on in the next one.
        if (!empty && chleft > 0) {
            put(line, next_position(width, chleft), ",");
            --chleft;
        }
        isroom = false;
        return;
    }
    bool room = false;
    prnumc(num1, 1, width, chleft, line, room, errmes);
    if (room && chleft >= 3) {
        put(line, next_position(width, chleft), " - ");
        chleft -= 3;
        prnumc(num2, 2, width, chleft, line, room, errmes);
    } else {
        room = false;
    }
    // The width was checked for the whole range beforehand, so a failure here means that the two
    // counts disagree.
    if (!room) {
        fixed::assign(errmes, "E-Expected room");
        termination::error_stop("PRDSHC", "E-Expected room", termination::internal_error);
    }
    isroom = true;
}

void kvlspr(int32_t lunit, std::string& line, int32_t actwid, int32_t& curend, int32_t rngst, int32_t rngend,
            bool mustpr, std::string& errmes) {
    static const routine_name name{"KVLSPR"};
    call_frame frame(name);
    std::string run = digits_of(rngst, errmes);
    if (rngst < rngend) {
        run += '-';
        run += digits_of(rngend, errmes);
    }
    const auto l = static_cast<int32_t>(run.size());
    // Counts the run and its ", " and keeps one position over, so curend ends at actwid - 1 at
    // most and the comma that closes a full line still has its place. With actwid 20 and curend
    // 10, a run of 6 fits (17 < 19) and one of 8 does not.
    if (l + curend + 1 < actwid - 1) {
        if (curend <= 0) {
            fixed::assign(line, " " + run);
            curend = l + 1;
        } else {
            put(line, static_cast<std::size_t>(curend), ", " + run);
            curend += l + 2;
        }
    } else {
        put(line, static_cast<std::size_t>(std::max(curend, 0)), ",");
        print_line(lunit, line);
        // A run is never split over two lines; it moves whole to the new one, here without the
        // leading blank of a first line.
        fixed::assign(line, run);
        curend = l;
    }
    if (mustpr) {
        print_line(lunit, line);
        curend = 0;
    }
}

void kvlstc(int32_t lunit, int32_t llwid, std::string& line, bool isnew, int32_t next, bool& islast,
            int32_t& last, int32_t& rngst, int32_t& curend, std::string& errmes) {
    static const routine_name name{"KVLSTC"};
    call_frame frame(name);
    const int32_t actwid = std::min(llwid, static_cast<int32_t>(line.size()));
    if (!isnew) {
        // Closing a list that never received a number prints nothing.
        if (islast) kvlspr(lunit, line, actwid, curend, rngst, last, true, errmes);
        islast = false;
        return;
    }
    if (!islast) {
        islast = true;
        curend = 0;
    } else if (next == last + 1) {
        // The run only grows here and is printed when a gap or the closing call ends it. Feeding
        // 1, 2, 3, 7 passes 1-3 to kvlspr when 7 arrives, and 7 at the close: " 1-3, 7".
        last = next;
        return;
    } else {
        kvlspr(lunit, line, actwid, curend, rngst, last, false, errmes);
    }
    rngst = next;
    last = next;
}
