/*
 * Decodes a stream of fixed-length records into tokens, one per call. The first letter of a record
 * selects the kind of token and one of two decoders, which gather a number or a text. Both report
 * how many records they used, so the caller gets the position of the next token and can walk the
 * stream, as mrtoix does. Records that cannot be decoded end the run through refuse_record, a
 * start beyond maxpos through stop.
 */
#include "extra/token_readers.h"

#include <cstddef>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "extra/token_reading.h"
#include "model/axt_reader_stores.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

using token_records::llrec;

namespace token_readers {

// The columns are held by reference and follow the model, but numst and mmnvc are copied, so a
// view taken before numst changes keeps the old count.
expression_tables run_time_tables() {
    const auto& m = mrmgcom1::vars();
    return expression_tables{m.csnam,  m.csnind, m.mmnvc,  m.vcnam, m.vcnind,           m.numst,
                             m.stnam,  m.stelst, m.stszub, m.stadd, pvinc3::vars().stel, pvinc5::vars().innam};
}

// The vectors are sized from the parameter, because the member dstmap is declared after them and
// gets its value later.
reference::reference(int32_t capacity, std::string_view capacity_name)
    : stmap(static_cast<std::size_t>(capacity) + 1), mapos(static_cast<std::size_t>(capacity) + 1),
      dstmap(capacity), dname(capacity_name) {
    // Value initialisation leaves nul characters, so the blank for an argument without a kind has
    // to be written here.
    isinel.fill(' ');
}

}  // namespace token_readers

using token_reading::fetch;
using token_reading::stop;

namespace {

constexpr std::string_view integer_letters = "IJijESVACFedmn";
// Holds two characters per letter, in the order of integer_letters: E is at 4, counted from 0, so
// its type is at 8, "el". A letter added to one string needs its pair in the other.
constexpr std::string_view integer_types = "inini*i*elstvvarrvlnexdfmpmp";
constexpr std::string_view text_letters = "OXRfHLp";
constexpr std::string_view text_types = "opoprcfnhdlg$p";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Adds the digits of record[from, to) up to the first blank; a character that is neither
// ends the run, as the record cannot be an integer token.
void add_digits(std::string_view record, std::size_t from, std::size_t to, int64_t& value, std::string& errmes) {
    for (std::size_t i = from; i < to; ++i) {
        if (record[i] == ' ') return;
        if (!is_digit(record[i])) token_reading::refuse_record("MRNXTI", "E-Digits expected in token record", errmes);
        value = value * 10 + (record[i] - '0');
    }
}

}  // namespace

void mrnxti(int32_t unit, int32_t dim, const token_records::records& array, int32_t stpos, int32_t maxpos,
            std::string_view curcon, int32_t& tkint, int32_t& nread, std::string& errmes) {
    if (stpos > maxpos) {
        kv_output::kv_to_out('t', 0, "MRNXTI. STPOS=", m_str::str_from_int(stpos), ", MAXPOS=",
                             m_str::str_from_int(maxpos), ", CURCON=\"", fixed::trim(curcon), "\"");
        stop("MRNXTI", "E-MAXPOS too small", errmes);
    }
    const std::string first = fixed::make(curcon, llrec);
    int64_t sign = 1;
    std::size_t start = 1;
    if (first[1] == '+' || first[1] == '-') {
        sign = first[1] == '-' ? -1 : 1;
        start = 2;
    }
    int64_t value = 0;
    // A "*" in column 3 continues the number in the next record, whose digits start at column 0:
    // "I-1*" then "2345" gives -12345 with nread 2, while "I12 " gives 12 with nread 1.
    if (first[3] != '*') {
        add_digits(first, start, llrec, value, errmes);
        nread = 1;
    } else {
        add_digits(first, start, 3, value, errmes);
        const std::string next = fetch("MRNXTI", unit, dim, array, stpos + 1, errmes);
        add_digits(next, 0, llrec, value, errmes);
        nread = 2;
    }
    tkint = static_cast<int32_t>(sign * value);
}

void mrnxtc(int32_t unit, int32_t dim, const token_records::records& array, int32_t stpos, int32_t maxpos,
            std::string& curcon, std::string& chr, int32_t& lchar, int32_t& nread, std::string& errmes) {
    if (stpos > maxpos) stop("MRNXTC", "E-MAXPOS too small", errmes);
    const auto capacity = static_cast<int32_t>(chr.size());
    std::string collected = std::string(fixed::make(curcon, llrec)).substr(1, 3);
    nread = 1;
    while (stpos + nread <= maxpos) {
        curcon = fetch("MRNXTC", unit, dim, array, stpos + nread, errmes);
        if (curcon[0] != '*') break;
        if (static_cast<int32_t>(collected.size()) >= capacity) token_reading::refuse_record("MRNXTC", "E-No room for continuation", errmes);
        ++nread;
        collected += curcon.substr(1, 3);
    }
    lchar = static_cast<int32_t>(collected.size());
    // The loop tests for room before it adds three characters, so the last piece can still
    // overrun: with a capacity of 256, 85 pieces make 255 and one more makes 258, which is refused
    // here.
    if (lchar > capacity) token_reading::refuse_record("MRNXTC", "E-CHAR not long enough", errmes);
    fixed::assign(chr, collected);
    // Trailing nul characters are not counted, trailing blanks are: "Habc" followed by "*g" and
    // two nuls gives lchar 4. Callers must go by lchar, as chr still holds the nuls.
    if (lchar > 0 && chr[static_cast<std::size_t>(lchar - 1)] == token_records::nul) {
        while (lchar > 0 && chr[static_cast<std::size_t>(lchar - 1)] == token_records::nul) --lchar;
    }
}

void mrnxpt2(int32_t unit, int32_t dim, const token_records::records& array, int32_t stpos, int32_t maxpos,
             int32_t& nxtpos, std::string& tktp, int32_t& tkint, std::string& tkop, int32_t& tkos,
             std::string& chr, int32_t& lchar, std::string& errmes) {
    std::string record = fetch("MRNXPT2", unit, dim, array, stpos, errmes);
    int32_t nread = 0;
    if (const std::size_t k = integer_letters.find(record[0]); k != std::string_view::npos) {
        fixed::assign(tktp, integer_types.substr(2 * k, 2));
        mrnxti(unit, dim, array, stpos, maxpos, record, tkint, nread, errmes);
        lchar = 1;
        fixed::assign(tkop, "");
        tkos = 0;
        if (record[0] == 'J' || record[0] == 'j' || record[0] == 'n') {
            // These three letters need an offset token after the number. At stpos 10, the records
            // "J12*", "3456", "o-1 " give tkint 123456, tkos -1 and nxtpos 13.
            const std::string offset = fetch("MRNXPT2", unit, dim, array, stpos + nread, errmes);
            if (offset[0] != 'o') token_reading::refuse_record("MRNXPT2", "E-Expected offset", errmes);
            int32_t nread2 = 0;
            mrnxti(unit, dim, array, stpos + nread, maxpos, offset, tkos, nread2, errmes);
            nread += nread2;
        }
    } else if (const std::size_t t = text_letters.find(record[0]); t != std::string_view::npos) {
        fixed::assign(tktp, text_types.substr(2 * t, 2));
        // Saved first, because mrnxtc overwrites record with the records it looks at.
        const char letter = record[0];
        mrnxtc(unit, dim, array, stpos, maxpos, record, chr, lchar, nread, errmes);
        tkint = 0;
        tkos = 0;
        if (letter == 'O' || letter == 'X') {
            fixed::assign(tkop, std::string_view(chr).substr(0, static_cast<std::size_t>(lchar)));
            if (letter == 'X') {
                std::string name;
                const std::string code = fixed::make(tkop, 3);
                if (!token_records::extended_operator(code, name)) {
                    token_reading::refuse_record("MRNXPT2", "E-Unexpected operator:" + code, errmes);
                }
                fixed::assign(tkop, name);
            }
        }
    } else {
        token_reading::refuse_record("MRNXPT2", "E-Unexpected next token: \"" + record + "\"", errmes);
    }
    nxtpos = stpos + nread;
}

void mrnxpt(int32_t unit, int32_t dim, const token_records::records& array, int32_t stpos, int32_t maxpos,
            int32_t& nxtpos, std::string& tktp, int32_t& tkint, std::string& tkop, int32_t& tkos,
            std::string& chr, int32_t& lchar, std::string& errmes) {
    mrnxpt2(unit, dim, array, stpos, maxpos, nxtpos, tktp, tkint, tkop, tkos, chr, lchar, errmes);
    // For other text kinds tkop still holds what the caller passed in, so the renaming is limited
    // to a token just read as an operator.
    if (fixed::trim(tktp) == "op") token_records::rename_integer_operator(tkop);
}

void mrtoix(int32_t expun, int32_t dexp, const token_records::records& exparr, int32_t start, int32_t end,
            std::string_view sptktp, char logval, int32_t dlog, std::string& logarr, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRTOIX"};
    kv_callinfo::call_frame frame(name);
    std::string tktp(2, ' ');
    std::string tkop(token_readers::tkop_length, ' ');
    std::string chr(256, ' ');
    int32_t tkint = 0, tkos = 0, lchar = 0;
    int32_t position = start;
    do {
        int32_t next = 0;
        mrnxpt(expun, dexp, exparr, position, end, next, tktp, tkint, tkop, tkos, chr, lchar, errmes);
        if (fixed::equal_padded(tktp, sptktp)) {
            if (tkint < 1 || tkint > dlog || static_cast<std::size_t>(tkint) > logarr.size()) {
                token_reading::refuse_record("MRTOIX", "E-TKINT out of range", errmes);
            }
            logarr[static_cast<std::size_t>(tkint - 1)] = logval;
        }
        // Each token uses at least one record, so position grows on every pass and the loop ends.
        position = next;
    } while (position <= end);
}
