/*
 * Reads an explicit list of set elements one token at a time and writes a record for every
 * accepted name to the element file. begin_list resets the list and sets state 4, in which element
 * takes a name; state 5 passes the following "," "-" or ")" to after_element, and ")" leaves
 * through state 20. The steps share one set_parse: size counts the records so far, first holds the
 * last name stored on its own as the start of a possible range, and dshrec says that a "-" came
 * before the current name.
 */
#include "extra/set_element_lists.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <new>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/mrunits.h"
#include "base/name_checks.h"
#include "base/termination.h"
#include "extra/parser_reports.h"
#include "extra/token_records.h"
#include "tables/element_names.h"
#include "tables/lengths.h"
#include "tables/mrmgcom1.h"

namespace set_element_lists {
namespace {

using set_statement_parser::set_parse;
using set_statement_parser::step;

constexpr std::size_t record_length = lengths::llstel + lengths::lenlongsetelt;

bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }


// Element `k` of the list as record tpstel + k of the element file.
void put_element(set_parse& p, int32_t k, std::string_view shortname, std::string_view longname) {
    const int32_t eltun = parser_state::vars().eltun;
    if (eltun == 0) {
        fixed::assign(p.errmes, "E-Expect ELTUN nonzero");
        termination::error_stop("MRSST", "E-Expect ELTUN nonzero", termination::internal_error);
    }
    // The short name fills the first llstel characters and the long name the rest, record_length
    // in all; duplicate_check relies on this when it cuts the short name from the front.
    const std::string record = fixed::make(shortname, lengths::llstel) + fixed::make(longname, lengths::lenlongsetelt);
    mrptrc(eltun, p.tpstel + k, record, p.errmes);
}

void check_name(set_parse& p, std::string_view name) {
    bool ok = true;
    std::string message(256, ' ');
    kvchname("Set element", name, false, ok, message, p.errmes);
    if (!ok) set_statement_parser::syntax_report(p, " " + std::string(fixed::trim(message)));
}

// Range errors are semantic errors at the "-".
void range_error(set_parse& p, const std::string& message) {
    // By now the current token is the name after the "-", so the position saved by after_element
    // is used instead.
    mrsme2(p.dshlno, p.dshcp, p.stmt, p.errmes);
    explain(message);
}

// The decimal value of digits; false when it does not fit 64 bits.
bool number_of(std::string_view digits, int64_t& value) {
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return ec == std::errc() && end == digits.data() + digits.size();
}

// "   Expected 'c1 - c10'" and, when the first number is the shorter, " or 'c01 - c10'".
std::string width_hint(std::string_view stem, int64_t int1, int64_t int2) {
    const std::string text1 = std::to_string(int1);
    const std::string text2 = std::to_string(int2);
    const std::string s(stem);
    std::string hint = "   Expected '" + s + text1 + " - " + s + text2 + "'";
    // For "c01 - c100" the numbers are 1 and 100, so the hint offers 'c1 - c100' and, with two
    // zeros put in front, 'c001 - c100'.
    if (text1.size() < text2.size())
        hint += " or '" + s + std::string(text2.size() - text1.size(), '0') + text1 + " - " + s + text2 + "'";
    return std::string(fixed::trim(fixed::make(hint, 75)));
}

// The names after `first` up to and including the current token.
void expand_range(set_parse& p) {
    const std::string second(p.text());
    const std::string first = p.first.substr(0, static_cast<std::size_t>(p.lfirst));
    check_name(p, first);
    check_name(p, second);
    const std::size_t shorter = std::min(first.size(), second.size());
    std::size_t lsame = 0;
    while (lsame < shorter && first[lsame] == second[lsame]) ++lsame;
    if (lsame == 0) {
        range_error(p, " Element names before and after this have no common stem.");
        return;
    }
    // Shared digits belong to the numbers, not to the stem: "c10 - c12" agree in "c1", and
    // stepping back over the digit leaves the stem "c" with 10 and 12.
    std::size_t lstem = lsame;
    while (lstem > 0 && is_digit(first[lstem - 1])) --lstem;
    if (first.size() <= lstem || second.size() <= lstem) {
        range_error(p, " Expected at least one digit after common stem in names before and after this.");
        return;
    }
    const std::string_view digits1 = std::string_view(first).substr(lstem);
    const std::string_view digits2 = std::string_view(second).substr(lstem);
    if (!std::all_of(digits1.begin(), digits1.end(), is_digit) ||
        !std::all_of(digits2.begin(), digits2.end(), is_digit)) {
        range_error(p, " Expected digits only after common stem in names before and after this.");
        return;
    }
    int64_t int1 = 0;
    int64_t int2 = 0;
    const bool converted = number_of(digits1, int1) && number_of(digits2, int2);
    if (converted && int1 >= int2) {
        range_error(p, " After the common stem, expected first integer to be less than the second.");
        return;
    }
    // The first name is already counted, so a range adds int2 - int1 elements. With size 1, "c1 -
    // c1000000" adds 999999 and just fits, while "c1 - c1000001" is refused. Numbers too big for
    // 64 bits get the same message, and testing converted first keeps their values out of the
    // subtraction.
    if (!converted || int2 - int1 > max_list_elements - p.size) {
        range_error(p, " This range would give the set more than " + std::to_string(max_list_elements) +
                           " elements.");
        return;
    }
    const std::size_t len1 = digits1.size();
    const std::size_t len2 = digits2.size();
    // Equal widths match, and a shorter first number matches only without leading zeros. "c1 -
    // c10" and "c0 - c10" pass; "c01 - c100", "c1 - c05" and "c010 - c12" do not.
    const bool mismatch = len1 > len2 || (len1 < len2 && ((digits1[0] == '0' && len1 > 1) || digits2[0] == '0'));
    const std::string stem = first.substr(0, lstem);
    if (mismatch) {
        range_error(p, " Digits before and after the common stem do not match.");
        explain(width_hint(stem, int1, int2));
        return;
    }
    if (!parser_state::vars().kvok) return;
    // Starts after int1 because element stored the first name when it read it.
    for (int64_t j = int1 + 1; j <= int2; ++j) {
        std::string number = std::to_string(j);
        // Equal widths keep their zeros: "c08 - c10" gives c09 and c10. With unequal widths, as in
        // "c8 - c10", the numbers stay as they are: c9 and c10.
        if (len1 == len2 && number.size() < len1) number.insert(0, len1 - number.size(), '0');
        const std::string name = stem + number;
        ++p.size;
        put_element(p, p.size, name, name);
    }
}

// Works from the records in the file, since set_parse keeps no list of the names. Only the short
// names are compared, and the positions i1 and i2 count from 1.
void duplicate_check(set_parse& p) {
    const int32_t eltun = parser_state::vars().eltun;
    std::vector<std::string> tempelt;
    try {
        tempelt.resize(static_cast<std::size_t>(p.size));
    } catch (const std::bad_alloc&) {
        fixed::assign(p.errmes, "E-Allocation error");
        termination::error_stop("MRSST", "E-Allocation error", termination::allocation_error, 1);
    }
    std::string record(record_length, ' ');
    for (int32_t k = 1; k <= p.size; ++k) {
        mrgtrc(eltun, p.tpstel + k, record, p.errmes);
        tempelt[static_cast<std::size_t>(k - 1)] = record.substr(0, lengths::llstel);
    }
    bool isdup = false;
    int32_t i1 = 0;
    int32_t i2 = 0;
    kvcda("first", p.size, tempelt, lengths::llstel, true, isdup, i1, i2, p.errmes);
    if (!isdup) return;
    set_statement_parser::semantic_report(
        p, " The same name (ignoring case) \"" + std::string(fixed::trim(tempelt[static_cast<std::size_t>(i1 - 1)])) +
               "\" has been used for\\\\n  element numbers " + std::to_string(i1) + " and " + std::to_string(i2) +
               " in this set.");
}

// Tokens of type 'o' made up of letters can still serve as element names, so element lets them
// past its type test.
bool is_word_operator(const set_parse& p) {
    const std::string_view t = p.text();
    return p.tk.type == 'o' && std::all_of(t.begin(), t.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
}

step element(set_parse& p) {
    const bool word = is_word_operator(p);
    if (!word) {
        if (p.size == 0 && p.is_operator(")")) {
            mrmgcom1::vars().stszub(p.new_set()) = 0;
            p.state = 20;
            return step::next_token;
        }
        if (p.tk.type != 'n' && p.tk.type != 'd' && p.tk.type != 'q') return step::syntax_exit;
    }
    if (p.tk.type == 'q') set_statement_parser::syntax_report(p, " Quoted strings not allowed as set elements.");
    p.state = 5;
    // Without semchk only the grammar is followed: names are neither checked, counted nor written.
    if (!parser_state::vars().semchk) return step::next_token;
    check_name(p, p.text());
    // A range end goes wholly to expand_range, which writes it as the last name of the range;
    // p.first stays at the start of the range.
    if (p.dshrec) {
        expand_range(p);
        return step::next_token;
    }
    ++p.size;
    std::string shortname(lengths::llstel, ' ');
    std::string longname(lengths::lenlongsetelt, ' ');
    gshlngelt(p.text(), shortname, longname, p.errmes);
    put_element(p, p.size, shortname, longname);
    p.first = std::string(p.text());
    p.lfirst = p.tk.ltoken;
    return step::next_token;
}

step after_element(set_parse& p) {
    if (p.is_operator(",")) {
        // A comma ends a range, so the next name is stored on its own and becomes the new p.first.
        p.commarec = true;
        p.dshrec = false;
        p.state = 4;
        return step::next_token;
    }
    if (p.is_operator("-")) {
        // "c1 - c5 - c9" expands from c1 again: the duplicate check must see it.
        if (p.dshrec) p.chainedrange = true;
        p.dshrec = true;
        p.dshlno = parser_state::vars().rdlno;
        p.dshcp = p.tk.sttok;
        p.state = 4;
        return step::next_token;
    }
    if (p.is_operator(")")) {
        mrmgcom1::vars().stszub(p.new_set()) = p.size;
        // A single range counts upwards and cannot repeat a name, so the file is read again only
        // after a comma or a chained range. "c1 - c5 - c9" writes c2 to c5 twice.
        if ((p.commarec || p.chainedrange) && parser_state::vars().semchk) duplicate_check(p);
        p.state = 20;
        return step::next_token;
    }
    return step::syntax_exit;
}

}  // namespace

// Must run before at_state. p.first needs no reset, because a "-" is accepted only after a name.
void begin_list(set_parse& p) {
    p.out.szst = "f";
    fixed::assign(mrmgcom1::vars().stelst(p.new_set()), "f");
    p.size = 0;
    p.commarec = false;
    p.dshrec = false;
    p.chainedrange = false;
    p.state = 4;
}

step at_state(set_parse& p) { return p.state == 4 ? element(p) : after_element(p); }

}  // namespace set_element_lists
