/*
 * Converts, tests, replaces and compares characters in texts whose length is fixed by the caller.
 * Routines that write into a string change characters in place or fill it to its existing size, so
 * the length a caller chose also acts as the limit for the result. Character classes come from the
 * small ASCII tests at the top, independent of the locale. Results go back through reference
 * arguments, and unusable arguments end in error_text::stop_with_errmes. kvrmcc and icceq2 prepare
 * arguments for kvrmcc2 and iccheq, which do the work.
 */
#include "base/char_helpers.h"

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/termination.h"

namespace {

bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// Where char is signed, codes above 127 are negative; the test c >= 0 keeps them from counting as
// control characters.
bool is_control(char c) { return (c >= 0 && c < 32) || c == 127; }

}  // namespace

void mrtrcs(std::string& string, std::string_view type, std::string& errmes) {
    // An empty string returns before type is looked at, so a bad type goes unnoticed in that case.
    if (string.empty()) return;
    if (type.empty()) {
        error_text::stop_with_errmes("MRTRCS", "E - Empty TYPE", termination::ordinary_error, errmes);
    }
    // Only the two spellings are accepted for each direction; "Upper" is refused.
    const std::string_view t = fixed::trim(type);
    if (t == "UPPER" || t == "upper") {
        for (char& c : string) {
            if (is_lower(c)) c = static_cast<char>(c - 'a' + 'A');
        }
    } else if (t == "LOWER" || t == "lower") {
        for (char& c : string) {
            if (is_upper(c)) c = static_cast<char>(c - 'A' + 'a');
        }
    } else {
        error_text::stop_with_errmes("MRTRCS", "E - Invalid TYPE of case translation",
                                     termination::ordinary_error, errmes);
    }
}

void kvisdg(char ch, bool& answer, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVSIDG", 4};
    kv_callinfo::call_frame frame(name);
    answer = is_digit(ch);
}

void kvislt(char ch, bool& answer, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVSILT"};
    kv_callinfo::call_frame frame(name);
    answer = is_lower(ch) || is_upper(ch);
}

void kvalldg(std::string_view thisstring, bool& arealldigits, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVALLDG"};
    kv_callinfo::call_frame frame(name);
    const std::string_view s = fixed::trim(thisstring);
    // The loop can only clear the answer, so a blank text has to start as false. A sign or a
    // decimal point also clears it: "-12" is not all digits.
    arealldigits = !s.empty();
    for (char c : s) {
        if (!is_digit(c)) arealldigits = false;
    }
}

void kvrcst(std::string& chstring, std::string_view inchar, std::string_view outchar, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVRCST"};
    kv_callinfo::call_frame frame(name);
    if (inchar.size() != 1 || outchar.size() != 1) {
        error_text::stop_with_errmes("KVRCST", "E-Expect InChar and OutChar to be single characters",
                                     termination::ordinary_error, errmes);
    }
    // Stopping at the trimmed length protects the padding: replacing blanks by "_" turns "a b  "
    // into "a_b  ".
    const std::size_t n = fixed::trimmed_length(chstring);
    for (std::size_t i = 0; i < n; ++i) {
        if (chstring[i] == inchar[0]) chstring[i] = outchar[0];
    }
}

void initch(std::string& chr, std::string_view ch, std::string& errmes) {
    if (ch.size() != 1) {
        error_text::stop_with_errmes("INITCH", "E-LEN(CH) not 1", termination::ordinary_error, errmes);
    }
    // Refills to the current size, so an empty chr stays empty.
    chr.assign(chr.size(), ch[0]);
}

void kvrmcc2(std::string_view instr, std::string_view spstr, std::string_view igstr, char repchar,
             bool makeoutputstring, std::string& outstr, bool& anycc, int32_t& fstpos, int32_t& numcc,
             std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVRMCC2"};
    kv_callinfo::call_frame frame(name);
    anycc = false;
    numcc = 0;
    fstpos = 0;
    if (makeoutputstring) {
        // Blanks the whole output first, so positions past the end of instr stay blank. instr must
        // not view outstr, as this would wipe the input.
        outstr.assign(outstr.size(), ' ');
        if (outstr.size() < instr.size()) {
            error_text::stop_with_errmes("KVRMCC2", "E-OUTSTR not long enough", termination::internal_error,
                                         errmes);
        }
    }
    for (std::size_t i = 0; i < instr.size(); ++i) {
        char c = instr[i];
        // spstr is looked at first and applies to any character, control or not; its hits are not
        // counted. For the input a, tab, b, code 1 with tab in spstr and repchar '?', the output
        // is "a b?", numcc is 1 and fstpos is 4.
        if (spstr.find(c) != std::string_view::npos) {
            c = ' ';
        } else if (is_control(c) && igstr.find(c) == std::string_view::npos) {
            c = repchar;
            ++numcc;
            // Has to run before anycc is set, since anycc tells whether this is the first hit.
            if (!anycc) fstpos = static_cast<int32_t>(i + 1);
            anycc = true;
        }
        if (makeoutputstring) outstr[i] = c;
    }
}

void kvrmcc(std::string_view instr, std::string_view spstr, std::string_view igstr, std::string& outstr,
            bool& anycc, int32_t& fstpos, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVRMCC"};
    kv_callinfo::call_frame frame(name);
    int32_t numcc = 0;
    // The count is dropped; anycc and fstpos still tell whether and where a replacement happened.
    kvrmcc2(instr, spstr, igstr, ' ', true, outstr, anycc, fstpos, numcc, errmes);
}

void kvfplc(std::string_view chstr, std::string_view desch, bool& found, int32_t& pos,
            std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVFPLC"};
    kv_callinfo::call_frame frame(name);
    // The last start position of a hit is the last of the overlapping forward search.
    const std::size_t p = desch.empty() ? std::string_view::npos : chstr.rfind(desch);
    found = p != std::string_view::npos;
    pos = found ? static_cast<int32_t>(p + 1) : 0;
}

void iccheq(std::string_view name1, std::string_view name2, bool& answer, std::string& errmes) {
    // Each early return below relies on this value.
    answer = false;
    if (name1.size() != name2.size()) return;
    for (std::size_t i = 0; i < name1.size(); ++i) {
        if (name1[i] == name2[i]) continue;
        char swapped = ' ';
        // Only the character of name1 is converted; the pair matches when the result equals the
        // character of name2.
        chcs1(name1[i], swapped, errmes);
        if (swapped != name2[i]) return;
    }
    answer = true;
}

void icceq2(std::string_view name1, std::string_view name2, bool& answer, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ICCEQ2"};
    kv_callinfo::call_frame frame(name);
    const std::size_t n1 = fixed::significant_length(name1);
    const std::size_t n2 = fixed::significant_length(name2);
    answer = false;
    if (n1 != n2) return;
    // The lengths are equal here, so the length test in iccheq cannot reject the cut texts.
    iccheq(name1.substr(0, n1), name2.substr(0, n2), answer, errmes);
}

void dcdev(std::string_view errval, std::string& errmes) {
    const std::size_t n = errval.size();
    if (n == 0) return;
    // The first character stays in front, so a code starting with E still gives a text starting
    // with E. The text is built apart from errmes, which lets errval view errmes itself.
    std::string text(1, errval[0]);
    // Short codes have no position: "E 1" gives "E- TYPE: 1". From four characters on, two belong
    // to the type and the rest to the position. A single character stays as it is.
    if (n == 2 || n == 3) {
        text += "- TYPE:";
        text.append(errval.substr(1));
    } else if (n >= 4) {
        text += "--TYPE:";
        text.append(errval.substr(1, 2));
        text += "  POSITION:";
        text.append(errval.substr(3));
    }
    fixed::assign(errmes, text);
}
