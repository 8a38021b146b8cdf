/*
 * Moves literature references between three forms: the text of a REFERENCE statement, the lines of
 * header TREF and a printed list. parse appends one reference per statement, while fromhar fills
 * the slots from the first one and then sets the count. tohar and printreferences go by that
 * count, so slots beyond it are ignored whatever they hold. Two tables tie key words to members of
 * mirtareference through member pointers, one for the header and one for statements, and their
 * orders differ.
 */
#include "model/mirreference.h"

#include <array>
#include <string>
#include <string_view>

#include "base/char_helpers.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/mrunits.h"
#include "base/numbers_text.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "base/units.h"
#include "har/get_routines.h"
#include "har/har_files.h"
#include "har/kv_header_interface.h"
#include "har/put_routines.h"

namespace mirreference {

namespace {

constexpr std::string_view header = "TREF";
constexpr std::string_view reference_mark = "<Ref>";
// One mark line plus the six fields; it has to grow with the fields table.
constexpr int32_t most_lines_per_reference = 7;

// The member pointer lets one loop serve both directions: fromhar stores through it and tohar
// reads through it.
struct field_key {
    std::string_view key;
    m_str::str mirtareference::*field;
};

// The fields in the order the header holds them.
constexpr std::array<field_key, 6> fields{{{"year=", &mirtareference::year},
                                           {"authors=", &mirtareference::authors},
                                           {"title=", &mirtareference::title},
                                           {"journal=", &mirtareference::journal},
                                           {"weblink=", &mirtareference::weblink},
                                           {"note=", &mirtareference::note}}};

// Removes blanks at both ends, but no tabs; text of blanks alone gives an empty view. For "  abc "
// first is 2 and the last non-blank is 4, so 3 characters are kept. The result points into s,
// which must stay alive until it is copied.
std::string_view strip(std::string_view s) {
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

[[noreturn]] void damaged(int32_t harunit, std::string_view what) {
    termination::error_stop("HARToReferences",
                            "E-" + std::string(what) + " in header TREF of file " + units::file_name(harunit),
                            termination::ordinary_error);
}

void say(char mark, int32_t unit, const m_str::str& text) { kv_output::kv_to_out_1(mark, unit, text); }

}  // namespace

// Assigning a new object sets the count to 0 and also replaces all slots with blank ones, so no
// field of an earlier run shows through.
void variables::reset() { *this = variables{}; }

variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

void referencecontainer::fromhar(int32_t harunit) {
    static const kv_callinfo::routine_name name{"HARToReferences"};
    kv_callinfo::call_frame frame(name);
    // Without the header the container stays as it was, its count included.
    if (!har_files::file_has_header(harunit, header)) return;
    std::vector<int32_t> dims;
    kv_header_interface::get_header_info(harunit, header, std::nullopt, {.dims = &dims});
    const int32_t n = dims.empty() ? 0 : dims[0];
    // At least one element is made even when the header has no lines, and the read below is then
    // skipped.
    std::vector<std::string> lines(static_cast<std::size_t>(std::max(n, 1)), fixed::blanks(line_length));
    std::string lname(70, ' ');
    std::string errmes(70, ' ');
    if (n > 0) getcvc(harunit, header, lines, n, 1, n, 1, lname, errmes);
    int32_t r = 0;
    for (int32_t i = 0; i < n; ++i) {
        const std::string_view line = lines[static_cast<std::size_t>(i)];
        if (line.starts_with(reference_mark)) {
            // r is the number of the reference being filled, so its slot is r - 1. The 1000th mark
            // is accepted and the 1001st stops the run before anything is stored past the end.
            if (++r > capacity) return damaged(harunit, "More than 1000 references");
            continue;
        }
        // Keys count only at the very start of a line and in lower case; a line that matches none
        // is passed over. "year=2001" followed by blanks stores "2001".
        for (const field_key& f : fields) {
            if (!line.starts_with(f.key)) continue;
            // With r still 0 the slot index below would be -1.
            if (r == 0) return damaged(harunit, "Reference field before the first <Ref> line");
            references[static_cast<std::size_t>(r - 1)].*f.field = m_str::str(strip(line.substr(f.key.size())));
            break;
        }
    }
    // Set after the whole header has been read, so the count covers complete references.
    numberofreferences = r;
}

void referencecontainer::tohar(int32_t harunit) const {
    static const kv_callinfo::routine_name name{"ReferencesToHAR"};
    kv_callinfo::call_frame frame(name);
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(most_lines_per_reference * numberofreferences));
    for (int32_t r = 0; r < numberofreferences; ++r) {
        const mirtareference& ref = references[static_cast<std::size_t>(r)];
        // The mark is written even if all fields are empty, so that fromhar counts the same number
        // of references when it reads the header back.
        lines.push_back(fixed::make(reference_mark, line_length));
        for (const field_key& f : fields) {
            const m_str::str& text = ref.*f.field;
            // Key and text share the 512 characters of a line: after "weblink=" 504 are left for
            // the text. Empty fields get no line.
            if (text.length() > 0) lines.push_back(fixed::make(std::string(f.key) + text.chars(), line_length));
        }
    }
    // Taken before the filler line goes in. Without references the array has one blank line for
    // putcv to point at, yet the count passed is 0.
    const auto count = static_cast<int32_t>(lines.size());
    if (lines.empty()) lines.push_back(fixed::blanks(line_length));
    std::string errmes(70, ' ');
    putcv(harunit, header, lines, static_cast<int32_t>(lines.size()), 1, count, line_length,
          "References specified in Mir file", errmes);
}

namespace {

// The syntax-error report at the token, then the explanation on the parser-message unit.
void report(const statement_reader& reader, int32_t sttok, std::string_view message) {
    reader.syntax_error(sttok);
    kv_output::kv_to_out_1('b', mrunits::vars().infun, m_str::str(message));
}

// The kind is compared as well as the text, so a quoted string that consists of ")" or ";" does
// not end the list.
bool is_operator(const statement_token& t, std::string_view op) { return t.kind == 'o' && t.text == op; }

void report_bad_key(const statement_reader& reader, int32_t sttok) {
    report(reader, sttok, " Expected a valid qualifier key here.");
    kv_output::kv_to_out_1('b', mrunits::vars().infun,
                           m_str::str(R"(    ("YEAR","TITLE", "AUTHORS","JOURNAL","WEBLINK" or "NOTE"))"));
}

struct qualifier {
    std::string_view key;         // as the statement gives it, any case
    std::string_view quoted;      // its name in the duplicate message
    std::string_view expected;    // the message for a value that is not a quoted string
    m_str::str mirtareference::*field;
};

// Positions in this table have meaning: parse treats entry 0 as the year, and close_list checks
// entries 1 and 2 as the mandatory title and authors. Reordering the rows means changing both.
constexpr std::array<qualifier, 6> qualifiers{{
    {"YEAR", R"("YEAR")", "", &mirtareference::year},
    {"TITLE", R"("TITLE")", R"( Expected a quoted string for "TITLE".)", &mirtareference::title},
    {"AUTHORS", R"("AUTHORS")", R"( Expected a quoted string for "AUTHORS".)", &mirtareference::authors},
    {"JOURNAL", R"("JOURNAL")", R"( Expected a quoted string for "Journal".)", &mirtareference::journal},
    {"WEBLINK", R"("WEBLINK")", R"( Expected a quoted string for "WebLink".)", &mirtareference::weblink},
    {"NOTE", R"("NOTE")", R"( Expected a quoted string for "NOTE".)", &mirtareference::note},
}};

// The closing ")" read: the statement ends here, and needs a title and authors.
void close_list(const statement_reader& reader, const std::array<bool, 6>& given) {
    // A missing ";" does not end the checks, so one statement can be reported both for that and
    // for a mandatory field. A title given as an empty quoted string counts as given.
    const statement_token end = reader.next();
    if (!is_operator(end, ";")) report(reader, end.sttok, " Expected end of statement, i.e. ; here.");
    if (!given[1] || !given[2]) {
        report(reader, end.sttok, " Incomplete reference statement, TITLE and AUTHORS are mandatory fields");
    }
}

}  // namespace

// The token is consumed either way, so after a failure the caller cannot look at it again.
bool nexttokenisequal(const statement_reader& reader) {
    const statement_token t = reader.next();
    if (is_operator(t, "=")) return true;
    report(reader, t.sttok, R"( Expected "=" here.)");
    return false;
}

void referencecontainer::parse(const statement_reader& reader) {
    static const kv_callinfo::routine_name name{"ParseReference"};
    kv_callinfo::call_frame frame(name);
    // The slot is used up whatever follows.
    if (numberofreferences >= capacity) {
        termination::error_stop("ParseReference", "E-More than 1000 references", termination::ordinary_error);
    }
    // The old count is the index and the count goes up before any token is read: with 3 references
    // stored, the new one is references[3] and the count is 4.
    mirtareference& ref = references[static_cast<std::size_t>(numberofreferences++)];
    const statement_token open = reader.next();
    if (!is_operator(open, "(")) {
        return report(reader, open.sttok, R"( Expected "(" to start qualifier list for reference.)");
    }
    std::array<bool, 6> given{};
    // One round reads key, "=", value and the separator. After a comma control returns to the top,
    // where ")" is accepted too, so a trailing comma is allowed; "()" also closes the list and is
    // then reported for its mandatory fields.
    for (;;) {
        const statement_token t = reader.next();
        if (is_operator(t, ")")) return close_list(reader, given);
        if (is_operator(t, ";")) return report(reader, t.sttok, " Unexpected end of statement.");
        if (t.kind != 'n') return report_bad_key(reader, t.sttok);
        std::size_t q = 0;
        // If no key matches, q ends at the table's size, which the test after the loop takes as an
        // unknown qualifier.
        for (bool same = false; q < qualifiers.size(); ++q) {
            std::string errmes(70, ' ');
            iccheq(t.text, qualifiers[q].key, same, errmes);
            if (same) break;
        }
        if (q == qualifiers.size()) return report_bad_key(reader, t.sttok);
        if (given[q]) {
            return report(reader, t.sttok, " " + std::string(qualifiers[q].quoted) + " already specified before");
        }
        if (!nexttokenisequal(reader)) return;
        // Marked before the value is looked at, so a YEAR with a wrong value still makes a second
        // YEAR a duplicate.
        given[q] = true;
        const statement_token value = reader.next();
        if (q == 0) {
            if (value.kind == 'd') {
                int32_t year = 0;
                std::string errmes(70, ' ');
                kvchti(value.text, year, errmes);
                // Stores the number printed anew rather than the token's text, so no leading zeros
                // are kept.
                ref.year = m_str::str(std::to_string(year));
            } else {
                // Unlike a wrong value for the other keys, this does not leave the loop: the rest
                // of the list is still parsed and stored.
                report(reader, value.sttok, " Expected an Integer for YEAR.");
            }
        } else if (value.kind == 'q') {
            ref.*qualifiers[q].field = m_str::str(strip(value.text));
        } else {
            return report(reader, value.sttok, qualifiers[q].expected);
        }
        const statement_token after = reader.next();
        if (is_operator(after, ",")) continue;
        if (is_operator(after, ")")) return close_list(reader, given);
        if (is_operator(after, ";")) return report(reader, after.sttok, " Unexpected end of statement.");
        return report(reader, after.sttok, R"m( Expected "," or ")" after qualifier.)m");
    }
}

void referencecontainer::printreferences(char outputmark, int32_t outunit) const {
    static const kv_callinfo::routine_name name{"PrintReference"};
    kv_callinfo::call_frame frame(name);
    say(outputmark, outunit, m_str::str(std::string(33, '=') + "   References " + std::string(36, '=') + "\\\\n\\\\n"));
    const m_str::str separator(";\\\\b ");
    for (int32_t r = 0; r < numberofreferences; ++r) {
        const mirtareference& ref = references[static_cast<std::size_t>(r)];
        // Title and authors are always printed. The optional fields below bring their own
        // separator, so a missing one leaves no gap between two semicolons.
        m_str::str line = m_str::addoptionallinebreaks(ref.title) + separator + m_str::addoptionallinebreaks(ref.authors);
        if (ref.year.length() > 0) line = line + separator + ref.year;
        if (ref.journal.length() > 0) line = line + separator + m_str::addoptionallinebreaks(ref.journal);
        if (ref.weblink.length() > 0) line = line + separator + m_str::addoptionallinebreaks(ref.weblink);
        say(outputmark, outunit, line);
        say(outputmark, outunit, m_str::str(""));
    }
    say(outputmark, outunit,
        m_str::str(std::string(30, '=') + "  End Of References " + std::string(33, '=') + "\\\\n\\\\n"));
}

}  // namespace mirreference
