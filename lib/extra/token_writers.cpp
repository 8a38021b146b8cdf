/*
 * Encodes tokens as 4-character records and stores them in an array or a direct-access file.
 * mrttk0 does the encoding; mrttk wraps it with a measuring pass (prelim) followed by a writing
 * pass, so that a stack can grow, or a full array be refused, before anything is written. mrtio
 * builds an index with its offset from one or two mrttk calls. Positions count from 1, and a
 * caller appends by adding nrec to stpos after each token.
 */
#include "extra/token_writers.h"

#include <algorithm>
#include <cstddef>

#include "base/compiler_stubs.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/numbers_text.h"
#include "base/termination.h"
#include "model/expression_stacks.h"

using token_records::llrec;

namespace {

// Codes and letters are paired by place: the code at offset i goes with letter i / 2, so "vv" at 4
// gives letters[2], 'V'. A new code needs its letter at the matching place.
constexpr std::string_view integer_codes = "rvarvvlnstineljnosi*j*exdfmpnp";
constexpr std::string_view integer_letters = "CAVFSIEJoijedmn";
constexpr std::string_view text_codes = "oprcfnhdlg$p";
constexpr std::string_view text_letters = "ORfHLp";

// Letter of a 2-character code in a table of codes, or 0.
char letter_of(std::string_view tktp, std::string_view codes, std::string_view letters) {
    // Steps by two, so that a match across two neighbouring codes does not count.
    for (std::size_t i = 0; i + 2 <= codes.size(); i += 2) {
        if (codes.substr(i, 2) == tktp) return letters[i / 2];
    }
    return 0;
}

[[noreturn]] void stop(std::string_view caller, std::string_view text, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop(caller, text, termination::internal_error);
}

// A token that input made too long: the caller has said which statement and what to change.
[[noreturn]] void refuse(std::string_view caller, std::string_view text, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop(caller, text, termination::reached_by_input);
}

// The store a token is written to: an array in memory, or the direct-access file on unit.
void put(int32_t unit, token_records::records& array, int32_t position, std::string_view record,
         std::string& errmes) {
    if (unit > 0) {
        mrptrc(unit, position, record, errmes);
    } else {
        // There is no bounds check here: mrttk0 has compared the last record with the capacity
        // before its first call.
        fixed::assign(array[static_cast<std::size_t>(position - 1)], record);
    }
}

// An operator of 4 or more significant characters is stored as X and its first three letters.
bool is_extended_operator(std::string_view text) {
    // Counts the characters before the first blank: "RSUM " has its blank at 4 and is extended,
    // "ALL  " has it at 3 and is not.
    const std::size_t blank = text.find(' ');
    return blank == std::string_view::npos ? text.size() > 3 : blank + 1 > 4;
}

}  // namespace

void mrttk0(int32_t unit, int32_t dim, std::string_view dname, token_records::records& array, int32_t stpos,
            std::string_view tktp, int32_t tkint, std::string_view tkchar, int32_t& nrec, bool prelim,
            std::string& errmes) {
    static constexpr std::string_view caller = "MRTTK0";
    // An array shorter than its stated capacity cannot take records beyond its end.
    const auto capacity = static_cast<int32_t>(std::min<int64_t>(dim, static_cast<int64_t>(array.size())));
    // dim + 1 is let through so that a prelim call can measure a token that would start just past
    // the last record. Without prelim the room check below deals with it.
    if (unit == 0 && (stpos < 1 || stpos > dim + 1)) stop(caller, "E-Impossible starting position", errmes);

    char letter = letter_of(tktp, integer_codes, integer_letters);
    const bool is_integer = letter != 0;
    // Exactly enough for the longest text, 253 characters, and the three NULs put after it.
    std::string text(256, ' ');
    int32_t length = 0;
    if (is_integer) {
        std::string digits(20, ' ');
        if (tkint >= 0) {
            kvpitc(tkint, digits, length, errmes);
        } else {
            kvaitc(tkint, digits, length, errmes);
        }
        fixed::assign(text, std::string_view(digits).substr(0, static_cast<std::size_t>(length)));
    } else {
        letter = letter_of(tktp, text_codes, text_letters);
        if (letter == 0) stop(caller, "E-Unexpected TKTP", errmes);
        if (tktp == "$p") {
            // The marker has no text of its own: a length of 1 gives it a single blank, so it
            // takes one record.
            length = 1;
        } else {
            if (tkchar.size() > static_cast<std::size_t>(token_records::max_text)) {
                stop(caller, "E-TKCHA2 too short", errmes);
            }
            length = static_cast<int32_t>(tkchar.size());
            fixed::assign(text, tkchar);
        }
    }
    const bool is_operator = tktp == "op";

    // Three characters of text fit in each record: lengths 1 to 3 take one record, 4 to 6 two, 7
    // three. An empty text takes one as well, since -1 / 3 is 0. An integer of 4 to 6 characters
    // is split 2 + 4 below but also takes two, so the count agrees.
    nrec = unit > 0 ? 0 : (is_operator ? 1 : (length - 1) / 3 + 1);
    if (prelim) return;
    if (unit == 0) {
        // Added in 64 bits so that a position near the top of the int32_t range cannot overflow
        // before it is compared.
        incpar(int64_t{stpos} + nrec - 1, dim, dname, errmes);
        if (stpos + nrec - 1 > capacity) stop(caller, "E-Impossible starting position", errmes);
    }

    if (is_integer) {
        if (length <= 3) {
            put(unit, array, stpos, std::string(1, letter) + text.substr(0, 3), errmes);
            nrec = 1;
            return;
        }
        // The * in the fourth place shows that the number goes on in a second record, which has no
        // letter: index 12345 is stored as "I12*" and "345 ".
        put(unit, array, stpos, std::string(1, letter) + text.substr(0, 2) + "*", errmes);
        // The sign counts as a character: -99999 and 999999 just fit, 1000000 does not.
        if (length > token_records::max_digits) refuse(caller, "E-TKINT too large", errmes);
        put(unit, array, stpos + 1, text.substr(2, 4), errmes);
        nrec = 2;
        return;
    }
    if (is_operator) {
        // An operator takes one record whatever its length: "ALL" becomes "OALL", "RSUM" becomes
        // "XRSU". Only the first three letters are kept, so extended names must differ within
        // them.
        const char op_letter = is_extended_operator(tkchar) ? 'X' : 'O';
        put(unit, array, stpos, std::string(1, op_letter) + text.substr(0, 3), errmes);
        nrec = 1;
        return;
    }
    // Three NULs close the text, so blanks at its end survive a round trip.
    std::fill_n(text.begin() + length, 3, token_records::nul);
    nrec = (length - 1) / 3 + 1;
    put(unit, array, stpos, std::string(1, letter) + text.substr(0, 3), errmes);
    for (int32_t k = 1; k < nrec; ++k) {
        // Later records start with * in place of a letter: long name "abcd" is stored as "Labc"
        // and then "*d" with two NULs.
        put(unit, array, stpos + k, "*" + text.substr(static_cast<std::size_t>(3 * k), 3), errmes);
    }
}

void mrttk1(int32_t unit, int32_t dim, std::string_view dname, token_records::records& array, int32_t stpos,
            std::string_view tktp, int32_t tkint, std::string_view tkchar, int32_t& nrec, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRTTK1"};
    kv_callinfo::call_frame frame(name);
    mrttk0(unit, dim, dname, array, stpos, tktp, tkint, tkchar, nrec, false, errmes);
}

void mrttk(int32_t unit, int32_t dim, std::string_view dname, token_records::records& array, int32_t stpos,
           std::string_view tktp, int32_t tkint, std::string_view tkchar, int32_t& nrec, std::string& errmes) {
    if (unit > 0) {
        mrttk0(unit, dim, dname, array, stpos, tktp, tkint, tkchar, nrec, false, errmes);
        return;
    }
    const bool operator_stack = dname == "MMOESK";
    if (operator_stack || dname == "MMVESK") {
        // The measuring pass tells how many records the token needs, so that the stack can be
        // enlarged first.
        int32_t nrec0 = 0;
        mrttk0(unit, dim, dname, array, stpos, tktp, tkint, tkchar, nrec0, true, errmes);
        const int32_t needed = stpos + nrec0 - 1;
        auto& stacks = mrstack::vars();
        // A reference to the stack's own capacity, so the writing call below passes the value as
        // it stands after any growth.
        int32_t& capacity = operator_stack ? stacks.mmoesk : stacks.mmvesk;
        if (needed > capacity) {
            if (operator_stack) {
                // Doubling keeps growth rare: a two-record token at position 101 needs 102 records
                // and asks for room for 204.
                mrstack::mraoek("d", 2 * needed, needed, errmes);
            } else {
                mrstack::mravek("d", 2 * needed, needed, errmes);
            }
        }
        // The store is fetched only after the stack may have grown, and the token goes there and
        // not into array.
        auto& store = operator_stack ? stacks.oesk.store() : stacks.vesk.store();
        mrttk0(unit, capacity, dname, store, stpos, tktp, tkint, tkchar, nrec, false, errmes);
        // Both passes must agree on the count, because the room was made for the first one.
        if (nrec != nrec0) stop("MRTTK", "E-NREC problem", errmes);
        return;
    }
    if (dname == "MMREC") {
        int32_t nrec0 = 0;
        mrttk0(unit, dim, dname, array, stpos, tktp, tkint, tkchar, nrec0, true, errmes);
        // This array has a fixed size, so a token that does not fit ends the run; the sizes are
        // printed first.
        if (stpos + nrec0 - 1 > dim) {
            kv_output::kv_to_out('t', 0, " MRTTK. STPOS=", m_str::str_from_int(stpos), ", NREC0=",
                                 m_str::str_from_int(nrec0), ", DNAME=MMREC");
            kv_output::kv_to_out('t', 0, " But DIM=", m_str::str_from_int(dim));
            stop("MRTTK", "E-Not enough room in REC [declared in MGPE3T?]", errmes);
        }
        mrttk0(unit, dim, dname, array, stpos, tktp, tkint, tkchar, nrec, false, errmes);
        return;
    }
    mrttk9(unit, dim, dname, array, stpos, tktp, tkint, tkchar, nrec, errmes);
}

void mrtio(int32_t unit, int32_t dim, std::string_view dname, token_records::records& array, int32_t stpos,
           bool ispt, int32_t tkint, int32_t tkos, int32_t& nrec, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRTIO"};
    kv_callinfo::call_frame frame(name);
    if (tkos == 0) {
        mrttk(unit, dim, dname, array, stpos, ispt ? "i*" : "in", tkint, "", nrec, errmes);
        return;
    }
    mrttk(unit, dim, dname, array, stpos, ispt ? "j*" : "jn", tkint, "", nrec, errmes);
    int32_t nrec2 = 0;
    // The offset goes right behind the records the index took, and nrec then covers both tokens.
    // Index 3 with offset 1 is stored as "J3  " and "o1  ", giving 2; with offset 0 it is "I3  "
    // alone.
    mrttk(unit, dim, dname, array, stpos + nrec, "os", tkos, "", nrec2, errmes);
    nrec += nrec2;
}
