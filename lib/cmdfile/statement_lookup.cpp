/*
 * Finds stored statements by their leading words, reads words and values from them, and shows the
 * place of an error. cmgnck marks the statement it returns as taken by negating its start, so
 * later reads use the absolute value. cmpsc builds on it to read one value, check that the
 * statement ends there and refuse a repeat; cmpsoc narrows this to one letter of a set, and cmpyn
 * to yes or no. cmgnwc and cmrfpc count positions from 1 within the statement, whereas cmsep takes
 * a position in the whole of cmch.
 */
#include "cmdfile/statement_lookup.h"

#include <algorithm>
#include <cctype>

#include "base/char_helpers.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/numbers_text.h"
#include "base/termination.h"
#include "base/word_scanning.h"
#include "manual/kvmanref.h"

using kv_callinfo::call_frame;
using kv_callinfo::routine_name;
using kvcm::statement_store;

namespace {

// An excerpt is one line of this many characters; excerpt_half is how much context decides whether
// the window must move.
constexpr int32_t excerpt_width = 76;
constexpr int32_t excerpt_half = 38;
constexpr std::size_t value_length = 256;  // room for a word that is compared or read by its first letter
constexpr char dq = '"';

std::string quoted(std::string_view s) {
    std::string q(1, dq);
    q.append(fixed::trim(s)).push_back(dq);
    return q;
}

// Start of the statement in cmch, whether or not it has been taken. Error reports need this form,
// since they usually concern a statement that cmgnck has just negated.
int32_t store_start(const statement_store& store, int32_t cmdnum) {
    const int32_t s = store.st(cmdnum);
    return s < 0 ? -s : s;
}

// Number of blank/tab-separated words of a phrase.
int32_t count_words(std::string_view phrase, std::string& errmes) {
    // The same scan is used in cmgnck, so the count and the words read there agree.
    int32_t n = 0;
    int32_t pos = 1;
    bool found = true;
    int32_t first = 0;
    int32_t last = 0;
    while (true) {
        kvgnwl(phrase, pos, found, first, last, errmes);
        if (!found) return n;
        ++n;
        pos = last + 1;
    }
}

// Word k (from 1) of a blank-separated text, or an empty view.
std::string_view nth_word(std::string_view text, int32_t k, std::string& errmes) {
    // The result is a view into text and lives only as long as text does. An empty view means that
    // text has fewer than k words, as a found word has at least one character.
    bool found = false;
    int32_t first = 0;
    int32_t last = 0;
    cmsubw(text, k, found, first, last, errmes);
    if (!found) return {};
    return text.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
}

bool same_word(std::string_view a, std::string_view b, std::string& errmes) {
    bool equal = false;
    iccheq(a, b, equal, errmes);
    return equal;
}

// Shows the statement at cmchps, reports what was expected after the phrase and ends the run.
[[noreturn]] void refuse_value(std::string_view caller, std::string_view report, std::string_view text,
                               std::string_view phrase, int32_t cmdnum, int32_t cmchps, const statement_store& store,
                               std::string& errmes) {
    // The excerpt must come first: the report that follows refers to the place it marks, and the
    // stop does not return.
    cmsep("sm", cmdnum, cmchps, store, errmes);
    kv_output::kv_to_out('t', 0, report, quoted(phrase), ".");
    error_text::stop_with_errmes(caller, text, termination::ordinary_error, errmes);
}

}  // namespace

// Only blanks separate words here, not tabs. Positions count from 1 and both ends are included:
// word 2 of "debug options = 3 ;" gives stpos 7 and endpos 13. When the word does not exist, found
// is false and stpos and endpos keep their old values.
void cmsubw(std::string_view str, int32_t nword, bool& found, int32_t& stpos, int32_t& endpos,
            std::string& errmes) {
    static const routine_name name{"CMSUBW"};
    call_frame frame(name);
    found = false;
    tstlei(1, nword, "E 1 110", errmes);
    if (nword < 1) return;
    int32_t count = 0;
    std::size_t i = 0;
    while (i < str.size()) {
        while (i < str.size() && str[i] == ' ') ++i;
        if (i >= str.size()) return;
        std::size_t j = i;
        while (j < str.size() && str[j] != ' ') ++j;
        if (++count == nword) {
            found = true;
            stpos = static_cast<int32_t>(i + 1);
            // j is the index from 0 just behind the word, which equals the position from 1 of its
            // last character, so no correction is needed.
            endpos = static_cast<int32_t>(j);
            return;
        }
        i = j;
    }
}

// Compares the phrase word by word with the beginning of each untaken statement, in stored order,
// and ignores what follows: "debug options =" fits "debug options = 3 7 ;". The "=" must stand as
// a word of its own in the phrase, as it does in the store. The phrase needs at least one word,
// because with none the first untaken statement would match.
void cmgnck(std::string_view keywrd, int32_t& number, statement_store& store, std::string& errmes) {
    static const routine_name name{"CMGNCK"};
    call_frame frame(name);
    number = 0;
    const int32_t nwords = count_words(keywrd, errmes);
    for (int32_t i = 1; i <= store.ncm; ++i) {
        // Skipping taken statements is what lets a caller repeat the same search to get the next
        // match, although the scan starts from 1 again.
        if (store.st(i) < 0) continue;
        const std::string_view text = store.text(i);
        bool all_equal = true;
        int32_t pos = 1;
        for (int32_t k = 1; k <= nwords && all_equal; ++k) {
            bool found = false;
            int32_t first = 0;
            int32_t last = 0;
            // found needs no test, since k never exceeds the number of words counted by the same
            // scan above.
            kvgnwl(keywrd, pos, found, first, last, errmes);
            pos = last + 1;
            const std::string_view phrase_word =
                keywrd.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
            const std::string_view statement_word = nth_word(text, k, errmes);
            // A statement shorter than the phrase yields an empty word and fails here before the
            // comparison.
            all_equal = !statement_word.empty() && same_word(statement_word, phrase_word, errmes);
        }
        if (!all_equal) continue;
        // Starts count from 1, so the negated value is always below zero and the mark cannot be
        // lost. It changes the store, which is why the search needs a writable one.
        store.st(i) = -store.st(i);
        number = i;
        return;
    }
}

void warn_no_effect(std::string_view keywrd, std::string_view why, statement_store& store, std::string& errmes) {
    int32_t number = 0;
    bool given = false;
    // Every matching statement is taken, not just the first, so none is left untaken; one warning
    // covers them all. The loop ends because each find removes one statement from the search.
    for (cmgnck(keywrd, number, store, errmes); number != 0; cmgnck(keywrd, number, store, errmes)) given = true;
    if (given) say_no_effect(keywrd, why);
}

void say_no_effect(std::string_view keywrd, std::string_view why) {
    warn_of_no_effect("\"" + std::string(keywrd) + "\" statements have no effect " + std::string(why) + ".");
}

void warn_of_no_effect(std::string_view text) {
    kv_output::kv_to_out('t', 0, "%%W-", text);
    termination::kvwrn("in", 1, "input");
}

// Copies the statement from position cpos on; the size of cmd on entry decides how much fits. A
// cpos below 1 counts as 1, and one beyond the end gives an empty text. For "debug options = 3 7
// ;" and cpos 15 the result is "= 3 7 ;".
void cmrfpc(int32_t cmdnum, int32_t cpos, std::string& cmd, const statement_store& store, std::string& errmes) {
    static const routine_name name{"CMRFPC", 4};
    call_frame frame(name);
    (void)errmes;
    const std::string_view text = store.text(cmdnum);
    const std::size_t from = static_cast<std::size_t>(std::max(cpos, 1) - 1);
    fixed::assign(cmd, from < text.size() ? text.substr(from) : std::string_view());
}

// Skips skip words from positn on and reads the next one. positn is a copy, so a caller may pass
// the same variable for nextp and walk through the statement. Running out of words ends the run,
// so a caller that loops must stop at the ";" itself.
void cmgnwc(std::string& word, int32_t cmdnum, int32_t positn, int32_t& nextp, int32_t skip,
            const statement_store& store, std::string& errmes) {
    static const routine_name name{"CMGNWC"};
    call_frame frame(name);
    const int32_t from = std::max(positn, 1);
    // The rest of the statement whole, so that no word is cut at the end of a piece.
    const auto length = static_cast<std::ptrdiff_t>(store.text(cmdnum).size()) - (from - 1);
    // A start beyond the end gives a length of zero, not a negative one; no word is found then,
    // and the stop below is reached.
    std::string rest(static_cast<std::size_t>(std::max<std::ptrdiff_t>(length, 0)), ' ');
    cmrfpc(cmdnum, from, rest, store, errmes);
    int32_t pos = 1;
    for (int32_t k = 0; k <= skip; ++k) {
        bool found = false;
        int32_t first = 0;
        int32_t last = 0;
        kvgnw3(rest, pos, false, "", true, found, first, last, errmes);
        if (!found) {
            // The statement ended before the word its reader looks for: a word the user left out.
            cmsep("sy", cmdnum, store.en(cmdnum), store, errmes);
            kv_output::kv_to_out('t', 0, " %% The statement ends too soon: a word is missing before its \";\".");
            error_text::stop_with_errmes("CMGNWC", "E-Word not found", termination::reached_by_input, errmes);
        }
        if (k == skip) {
            // The size of word on entry limits what is kept, so a caller that must not lose
            // characters has to make it large enough.
            fixed::assign(word, rest.substr(static_cast<std::size_t>(first - 1),
                                            static_cast<std::size_t>(last - first + 1)));
            // last counts within rest, which begins at from, so the sum is the statement position
            // just behind the word. With from 18 and rest " 7 ;", last is 2 and nextp 20.
            nextp = from + last;
            return;
        }
        pos = last + 1;
    }
}

// cmchps is a position in cmch, not in the statement; callers add the statement's start to get it.
void cmsep(std::string_view type, int32_t cmdnum, int32_t cmchps, const statement_store& store,
           std::string& errmes) {
    static const routine_name name{"CMSEP"};
    call_frame frame(name);
    const int32_t start = store_start(store, cmdnum);
    const int32_t end = store.en(cmdnum);
    // Up to three positions past the end are accepted, so a caller may point just behind a
    // statement that is too short; the marker is then put on the last character.
    if (cmchps < start || cmchps > end + 3) {
        kv_output::kv_to_out('t', 0, "\\\\n %% START=", m_str::str_from_int(start), ", END=",
                             m_str::str_from_int(end), " but CMCHPS=", m_str::str_from_int(cmchps));
        error_text::stop_with_errmes("CMSEP", "E-CMCHPS is out of range", termination::internal_error, errmes);
    }
    const std::string_view kind = fixed::trim(type);
    if (kind != "sy" && kind != "sm") {
        error_text::stop_with_errmes("CMSEP", "E-Unexpected TYPE", termination::internal_error, errmes);
    }
    const int32_t length = end - start + 1;
    const int32_t place = std::min(cmchps, end) - start + 1;  // in the statement
    int32_t window = 1;                                       // first character shown
    // A statement of up to 76 characters is shown whole. In a longer one the window sticks to the
    // end when at most 38 characters follow the place, stays at the beginning when at most 38
    // precede it, and otherwise puts the place in column 38. With length 200, place 100 gives
    // window 63 and column 38, and place 170 gives window 125 and column 46.
    if (length > excerpt_width) {
        if (length - place <= excerpt_half) {
            window = length - excerpt_width + 1;
        } else if (place - 1 > excerpt_half) {
            window = place - (excerpt_half - 1);
        }
    }
    const int32_t lnpos = place - window + 1;
    if (lnpos > excerpt_width) {
        error_text::stop_with_errmes("CMSEP", "E-Unexpected LNPOS", termination::internal_error, errmes);
    }
    // substr stops at the end of the statement, so a short one needs no separate case.
    const std::string_view excerpt =
        store.text(cmdnum).substr(static_cast<std::size_t>(window - 1), static_cast<std::size_t>(excerpt_width));
    std::string marker(static_cast<std::size_t>(excerpt_width), ' ');
    marker[static_cast<std::size_t>(lnpos - 1)] = '?';
    kv_output::kv_to_out('t', 0, "\\\\n ", fixed::trim(excerpt), "\\\\n ", fixed::trim(marker));
    kv_output::kv_to_out('t', 0, " %% ", kind == "sy" ? "Syntax" : "Semantic",
                         " error in Command file statement number ", m_str::str_from_int(cmdnum),
                         " near\\\\n      character number ", m_str::str_from_int(cmchps - start + 1), ".");
}

// startp counts from 1 within the statement, and skip words are passed over before the comparison.
// On a match only nextp is set and nothing is printed.
void cmexwd(std::string_view exword, int32_t startp, int32_t& nextp, int32_t skip, int32_t cmdnum,
            const statement_store& store, std::string& errmes) {
    static const routine_name name{"CMEXWD"};
    call_frame frame(name);
    std::string word = fixed::blanks(value_length);
    cmgnwc(word, cmdnum, startp, nextp, skip, store, errmes);
    bool equal = false;
    icceq2(word, exword, equal, errmes);
    if (equal) return;
    // The place to show: the start of the word looked for, found by stepping over blanks.
    const std::string_view cmch = store.cmch;
    // From here on the position is one in cmch, as cmsep expects, so the statement's start is
    // added to startp.
    int32_t place = store_start(store, cmdnum) + startp - 1;
    const auto blank_at = [&](int32_t p) { return cmch[static_cast<std::size_t>(p - 1)] == ' '; };
    if (blank_at(place)) ++place;
    for (int32_t k = 0; k < skip; ++k) {
        ++place;
        if (!blank_at(place)) break;
        ++place;
    }
    cmsep("sm", cmdnum, place, store, errmes);
    kv_output::kv_to_out('t', 0, " Expected '", fixed::trim(exword), "' but found '", fixed::trim(word), "'.");
    error_text::stop_with_errmes("CMEXWD", "E-Error in Command file statement", termination::ordinary_error,
                                 errmes);
}

void refuse_missing_word(std::string_view caller, std::string_view phrase, int32_t cmdnum, int32_t cmchps,
                         const statement_store& store, std::string& errmes) {
    refuse_value(caller, "Expected word after \\\\b", "E-Expected word in Command file statement", phrase, cmdnum,
                 cmchps, store, errmes);
}

// wrdno is the number of the value's word in the whole statement, counted from 1 with the keywords
// and the "=" included. exval selects which of cval, ival and rval receives the value. Without
// such a statement found is false and the results stay blank, -1 and -1.0.
void cmpsc(std::string_view keywd, char exval, int32_t wrdno, bool& found, std::string& cval, int32_t& ival,
           float& rval, statement_store& store, std::string& errmes) {
    static const routine_name name{"CMPSC"};
    call_frame frame(name);
    fixed::assign(cval, "");
    ival = -1;
    rval = -1.0f;
    found = false;
    int32_t number = 0;
    cmgnck(keywd, number, store, errmes);
    if (number == 0) return;
    found = true;
    // The value whole, however long: a text value cut to a field would name another file.
    std::string word = fixed::blanks(store.text(number).size());
    int32_t nextp = 0;
    cmgnwc(word, number, 1, nextp, wrdno - 1, store, errmes);
    // Stored words are one blank apart, so this is the first character after the phrase and its
    // blank. A phrase of 7 characters in a statement that starts at 101 gives 109: the value if
    // the phrase includes the "=", otherwise the "=" itself.
    const int32_t show_at = store_start(store, number) + static_cast<int32_t>(keywd.size()) + 1;
    const auto refuse = [&](std::string_view report, std::string_view text) {
        refuse_value("CMPSC", report, text, keywd, number, show_at, store, errmes);
    };
    switch (exval) {
        case 'c':
            // Any word would pass as text, so without this test a left-out value would make the
            // closing ";" the value.
            if (fixed::trim(word) == ";") refuse_missing_word("CMPSC", keywd, number, show_at, store, errmes);
            // The size of cval as passed in is the limit, and a longer value is refused, not cut.
            if (fixed::trimmed_length(word) > cval.size()) {
                cmsep("sm", number, show_at, store, errmes);
                kv_output::kv_to_out('t', 0, " %% The value after ", quoted(keywd), " has ",
                                     std::to_string(fixed::trimmed_length(word)), " characters; at most ",
                                     std::to_string(cval.size()), " are allowed.");
                error_text::stop_with_errmes("CMPSC", "E-Value too long in Command file statement",
                                             termination::ordinary_error, errmes);
            }
            fixed::assign(cval, word);
            break;
        case 'i': {
            bool alldigits = false;
            bool toolarge = false;
            std::string reason = fixed::blanks(128);
            kvctip2(word, alldigits, toolarge, reason, ival, errmes);
            if (!alldigits) {
                refuse("Expected integer after \\\\b", "E-Expected integer in Command file statement");
                return;
            }
            if (toolarge) {
                cmsep("sm", number, show_at, store, errmes);
                kv_output::kv_to_out('t', 0, "  After ", quoted(keywd), ", ", fixed::trim(reason), ".");
                kvmanref::manreftt("kvd9.4.1.1", "[See section 4.1.1 of KVD-9.]", errmes);
                error_text::stop_with_errmes("CMPSC", "E-Integer is too large", termination::ordinary_error, errmes);
            }
            break;
        }
        case 'r': {
            bool isok = false;
            kvchtr(fixed::trim(word), isok, rval, errmes);
            if (!isok) {
                refuse("Expected real number after \\\\b", "E-Expected real number in Command file statement");
                return;
            }
            break;
        }
        // Reached only when the statement was found, so a wrong exval in a caller goes unnoticed
        // in runs whose Command file lacks the statement.
        default:
            error_text::stop_with_errmes("CMPSC", "E-Unexpected EXVAL", termination::internal_error, errmes);
    }
    // The word after the value must be ";", so exactly one value is accepted. The count starts
    // again from the statement's first word, which is why wrdno words are skipped and not wrdno -
    // 1.
    cmexwd(";", 1, nextp, wrdno, number, store, errmes);
    int32_t again = 0;
    // The first statement is already marked as taken, so a hit here is a second one with the same
    // phrase.
    cmgnck(keywd, again, store, errmes);
    if (again == 0) return;
    cmsep("sm", again, store_start(store, again), store, errmes);
    kv_output::kv_to_out('t', 0, "%% Found more than one command beginning with \\\\n '", fixed::trim(keywd),
                         "'\\\\n This should not happen.");
    error_text::stop_with_errmes("CMPSC", "E-Repeated command not allowed here", termination::ordinary_error,
                                 errmes);
}

// Only the first letter of the word decides, in either case, and value receives the letter as
// written in opts: with "yn", the word "Yes" gives 'y'. value is left alone when the statement is
// absent.
void cmpsoc(std::string_view keywd, int32_t wrdno, std::string_view opts, bool& found, char& value,
            statement_store& store, std::string& errmes) {
    static const routine_name name{"CMPSOC"};
    call_frame frame(name);
    std::string word = fixed::blanks(value_length);
    int32_t ival = 0;
    float rval = 0.0f;
    cmpsc(keywd, 'c', wrdno, found, word, ival, rval, store, errmes);
    if (!found) return;
    // tolower is defined only for values of unsigned char and EOF, so a plain char that may be
    // negative is converted first.
    const auto first = static_cast<unsigned char>(word[0]);
    for (const char letter : opts) {
        const auto l = static_cast<unsigned char>(letter);
        if (first == l || std::tolower(first) == std::tolower(l)) {
            value = letter;
            return;
        }
    }
    kv_output::kv_to_out('t', 0, "\\\\n %% Unexpected word number ", m_str::str_from_int(wrdno), " ", quoted(word),
                         " in Command file\\\\n    statement beginning ", quoted(keywd), ".");
    kvmanref::manreftt("kvd3.18", "[See REZ-3 for allowed options for this statement.]", errmes);
    kvmanref::manreftt("kvd3.14", "[See chapter 14 of REZ-3]", errmes);
    const std::string shown(std::string_view(word).substr(0, fixed::significant_length(word)));
    error_text::stop_with_errmes("CMPSOC", "E-Unexpected option " + shown + " in Command file statement",
                                 termination::ordinary_error, errmes);
}

// The return value tells whether the statement was given; if not, log keeps the value the caller
// put there, which can serve as the default.
bool cmpyn(std::string_view keywd, bool& log, std::string_view ymes, std::string_view nmes,
           statement_store& store, std::string& errmes) {
    static const routine_name name{"CMPYN"};
    call_frame frame(name);
    // The two added words are the "=" and the answer, so keywd must be passed without its "=". Two
    // keywords give 4, as in "a b = yes ;".
    const int32_t wrdno = count_words(keywd, errmes) + 2;
    bool found = false;
    char value = ' ';
    cmpsoc(keywd, wrdno, "yn", found, value, store, errmes);
    if (!found) return false;
    // A comparison with the small letter is enough, because cmpsoc returns the letter from "yn"
    // and not the one typed.
    log = value == 'y';
    std::string text(log ? fixed::trim(ymes) : fixed::trim(nmes));
    // Without a text for "no", one is made from the "yes" text with "Not " in front. The inner
    // test for an empty string guards the access to its first letter.
    if (!log && text.empty()) {
        text = std::string(fixed::trim(ymes));
        if (!text.empty()) chcs1(text[0], text[0], errmes);
        text = "Not " + text;
    }
    kv_output::kv_to_out('t', 0, "\\\\n (", text, ".)");
    return true;
}
