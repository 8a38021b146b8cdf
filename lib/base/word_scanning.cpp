/*
 * Splits text lines into words, puts double quotes round a string or takes them off, and turns
 * array subscripts into a single position. The word scanners all end in kvgnw3, which gives the
 * bounds of one word as 1-based, inclusive columns; passing tend + 1 as the next startp goes on
 * after that word. A scan that finds nothing sets found to false and leaves the bounds as they
 * were. The quoting and subscript routines treat arguments they cannot handle as internal errors:
 * they fill errmes and call termination::error_stop.
 */
#include "base/word_scanning.h"

#include <algorithm>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"

namespace {

constexpr char tab = '\t';
constexpr std::size_t quote_work_length = 1024;
constexpr std::size_t marker_length = 512;

bool is_separator(char c) { return c == ' ' || c == tab; }

// A blank or tab never counts as a special character, even when spch is blank-padded.
bool is_special(char c, bool isspch, std::string_view spch) {
    return isspch && !is_separator(c) && spch.find(c) != std::string_view::npos;
}

void report_missing_quote(std::string_view line, std::size_t quote_pos) {
    std::string marker(marker_length, ' ');
    // A quote too far along for the marker line gets no question mark; its position is then told
    // only by the second message.
    if (quote_pos < marker_length) marker[quote_pos] = '?';  // column quote_pos + 1
    kv_output::kv_to_out_1('t', 0,
                           m_str::str("\\\\n") + m_str::str(fixed::trim(line)) + m_str::str("\\\\n") +
                               m_str::str(fixed::trim(marker)));
    kv_output::kv_to_out_1('t', 0,
                           m_str::str("\\\\n %% No matching quote for quote in position ") +
                               m_str::str_from_int(static_cast<int32_t>(quote_pos)) + m_str::str("."));
}

}  // namespace

// Skips separators from startp, then takes the first special character, quoted text or plain word
// it meets. A double quote opens quoted text only where a word would start; inside a plain word it
// is an ordinary character.
void kvgnw3(std::string_view line, int32_t startp, bool isspch, std::string_view spch, bool quotsp,
            bool& found, int32_t& tstart, int32_t& tend, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVGNW3", 4};
    kv_callinfo::call_frame frame(name);
    found = false;
    // A startp below 1 is taken as column 1.
    const std::size_t first = static_cast<std::size_t>(std::max(startp, 1)) - 1;
    if (first >= line.size() || fixed::is_blank(line.substr(first))) return;

    std::size_t i = first;
    for (;; ++i) {
        if (i >= line.size()) return;
        const char c = line[i];
        // A special character is a word of its own. It is tested before the quote, so a double
        // quote listed in spch comes back as a single character even when quotsp is set.
        if (is_special(c, isspch, spch)) {
            tstart = tend = static_cast<int32_t>(i + 1);
            found = true;
            return;
        }
        if (c == '"' && quotsp) {
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                report_missing_quote(line, i + 1);
                return;
            }
            // The bounds take in both quotes, and blanks, tabs and special characters between them
            // do not end the word.
            tstart = static_cast<int32_t>(i + 1);
            tend = static_cast<int32_t>(close + 1);
            found = true;
            return;
        }
        if (!is_separator(c)) break;
    }
    tstart = static_cast<int32_t>(i + 1);
    found = true;
    std::size_t j = i + 1;
    while (j < line.size() && !is_separator(line[j]) && !is_special(line[j], isspch, spch)) ++j;
    // j is the 0-based index just past the word, which equals the 1-based column of its last
    // character. In "  ab,c" with a comma as special, the word gives 3 and 4; a scan from column 5
    // then gives the comma as 5 and 5.
    tend = static_cast<int32_t>(j);
}

void kvgnw2(std::string_view line, int32_t startp, bool isspch, std::string_view spch, bool& found,
            int32_t& tstart, int32_t& tend, std::string& errmes) {
    // With quotsp false a double quote has no special meaning, so quoted text is split at its
    // blanks.
    kvgnw3(line, startp, isspch, spch, false, found, tstart, tend, errmes);
}

void kvgnwl(std::string_view line, int32_t startp, bool& found, int32_t& tstart, int32_t& tend,
            std::string& errmes) {
    // With isspch false the blank passed as spch is not looked at: words end at blanks, tabs or
    // the end of the line.
    kvgnw2(line, startp, false, " ", found, tstart, tend, errmes);
}

void kvomq(std::string& string, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVOMQ"};
    kv_callinfo::call_frame frame(name);
    // The limit applies to the trimmed text before quotes are looked for, so an overlong string
    // stops the run even if it has none.
    if (fixed::trimmed_length(string) > quote_work_length) {
        fixed::assign(errmes, "E-NEWSTR not long enough");
        termination::error_stop("KVOMQ", errmes, termination::internal_error);
    }
    if (string.size() <= 2 || string[0] != '"') return;
    const std::size_t close = string.find('"', 1);
    // An empty pair of quotes, a missing closing quote or text after it leaves the string.
    if (close == std::string::npos || close == 1) return;
    // Blanks after the closing quote are accepted, as a blank-padded string has them.
    if (!fixed::is_blank(std::string_view(string).substr(close + 1))) return;
    // The inner text is copied out first because the assignment overwrites the string it comes
    // from.
    const std::string inner = string.substr(1, close - 1);
    fixed::assign(string, inner);
}

void kvadqn(std::string_view inputstring, std::string& outputstring, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVADQN"};
    kv_callinfo::call_frame frame(name);
    const std::size_t n = fixed::significant_length(inputstring);
    const std::string_view body = inputstring.substr(0, std::min(n, inputstring.size()));
    std::string result;
    // Text that already starts and ends with a double quote is passed on without a second pair.
    if (body.size() == n && body.front() == '"' && body.back() == '"') {
        result = body;
    } else {
        result = '"' + fixed::make(body, n) + '"';
    }
    fixed::assign(outputstring, result);
    // The result can be two characters longer than the text: ab c needs six. An output still
    // shorter than that after the assignment has lost its end.
    if (outputstring.size() < result.size()) {
        fixed::assign(errmes, "E-OutputString too short");
        termination::error_stop("KVADQN", errmes, termination::internal_error);
    }
}

// Computes the 1-based position of an element in an array laid out in sequence, from its 1-based
// subscripts args and the sizes argsz. fastin says which subscript varies fastest, 'f' the first
// and 'l' the last.
int32_t kvparg(char fastin, int32_t mmarg, int32_t narg, std::span<const int32_t> argsz,
               std::span<const int32_t> args, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVPARG"};
    kv_callinfo::call_frame frame(name);
    if (mmarg < narg) {
        fixed::assign(errmes, "E-MMARG is not large enough");
        termination::error_stop("KVPARG", errmes, termination::internal_error);
    }
    // No subscripts means a single value at position 1; fastin is not examined in this case.
    if (narg == 0) return 1;
    const bool first_fastest = fastin == 'f';
    if (!first_fastest && fastin != 'l') {
        fixed::assign(errmes, "E-Unexpected FASTIN");
        termination::error_stop("KVPARG", errmes, termination::internal_error);
    }
    if (narg < 0 || narg > (first_fastest ? 10 : 7)) {
        fixed::assign(errmes, "E-Not implemented");
        termination::error_stop("KVPARG", errmes, termination::internal_error);
    }
    const auto n = static_cast<std::size_t>(narg);
    int64_t position = 0;
    // With sizes 3, 4 and subscripts 2, 3, first fastest gives 1 + 3 * 2 = 7, plus 1 = 8; last
    // fastest gives 1 * 4 + 2 = 6, plus 1 = 7. The sums are kept in 64 bits until the return.
    if (first_fastest) {
        int64_t stride = 1;
        for (std::size_t k = 0; k < n; ++k) {
            position += stride * (args[k] - 1);
            stride *= argsz[k];
        }
        position += 1;
    } else {
        for (std::size_t k = 0; k < n; ++k) position = position * argsz[k] + (args[k] - 1);
        position += 1;
    }
    return static_cast<int32_t>(position);
}
