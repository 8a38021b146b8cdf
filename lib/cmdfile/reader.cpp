#include "cmdfile/reader.h"

#include <algorithm>
#include <cctype>

#include "base/char_helpers.h"
#include "base/compiler_stubs.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/memory_checks.h"
#include "base/termination.h"
#include "base/word_scanning.h"
#include "cmdfile/kvcm.h"
#include "cmdfile/statement_lookup.h"

using kv_callinfo::call_frame;
using kv_callinfo::routine_name;

namespace {

constexpr int32_t max_significant_length = 500;
constexpr std::size_t tail_shown = 41;      // characters of a too-long line that are shown
constexpr std::size_t match_length = 512;   // a "*" word may be as long as a line
constexpr std::size_t piece_length = 79;    // longest piece of a verbal description line
constexpr std::size_t shortest_break = 50;  // a break is looked for from piece_length down to here

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The end of a word that runs on through each "=" written directly after "<" or ">" (the
// line's tabs are blanks by now): the extra statements read "<=" and ">=" as one operator
// only when nothing stands between the two characters, and a stored word is followed by a
// blank.
int32_t with_comparisons(std::string_view text, int32_t last) {
    const auto n = static_cast<int32_t>(text.size());
    while (last < n && (text[last - 1] == '<' || text[last - 1] == '>') && text[last] == '=') {
        ++last;
        while (last < n && text[last] != ' ' && text[last] != '=' && text[last] != ';') ++last;
    }
    return last;
}

// The state of one pass over the raw lines.
class pass {
public:
    pass(const std::vector<std::string>& scmd, bool prelim, std::string& errmes)
        : scmd_(scmd), prelim_(prelim), errmes_(errmes), store_(kvcm::vars().store) {}

    bool run();  // false when the run was stopped
    bool doneok() const { return doneok_; }

private:
    bool line(const std::string& raw);
    bool words(std::string_view text);
    bool word(std::string_view w);
    bool start_statement(std::string_view w);
    bool take_whole_line(std::string_view text);
    bool put(std::string_view text, bool blank_first);
    bool put_char(char c);
    void statement_error(std::string_view what, std::string_view w);
    void unmatched_quote(std::string_view rest);
    bool control_character(std::string_view text, int32_t length);
    bool stop(std::string_view text);

    const std::vector<std::string>& scmd_;
    const bool prelim_;
    std::string& errmes_;
    kvcm::statement_store& store_;
    bool doneok_ = true;
    int32_t line_number_ = 0;
    bool statement_start_ = true;
    bool skipping_ = false;
    bool line_mode_ = false;
    bool words_after_equals_ = false;  // the statement's first line went on after its "="
    std::size_t prototype_ = 0;  // index into scmd_ of the open statement
    int32_t item_ = 0;           // item of the prototype the next word must match
    int32_t next_free_ = 1;      // next free position of cmch
    std::string last_word_;
    char npch_ = '\x01';
    bool ctrlz_seen_ = false;
    int32_t ctrlz_line_ = 0;
    int32_t ctrlz_position_ = 0;
    char tab_ = '\t';
    char ctrlz_ = '\x1a';
};

bool pass::stop(std::string_view text) {
    error_text::stop_with_errmes("CMRDF", text, termination::ordinary_error, errmes_);
}

bool pass::run() {
    int32_t code = 0;
    kvbnf1("tab", code, errmes_);
    tab_ = static_cast<char>(code);
    kvbnf1("ctrlz", code, errmes_);
    ctrlz_ = static_cast<char>(code);
    if (!prelim_) kv_output::kv_to_out_1('t', 0, "\\\\n --> Reading the Command file.\\\\n");
    store_.ncm = 0;
    const kvcm::module& m = kvcm::vars();
    for (int32_t i = 0; i < m.numcmflines; ++i) {
        line_number_ = i + 1;
        if (!line(m.cmflines.at(static_cast<std::size_t>(i)))) return false;
    }
    if (!statement_start_) statement_error("Last command not complete", last_word_);
    if (prelim_) {
        store_.st(1) = next_free_ - 1;
    } else {
        kv_output::kv_to_out_1('t', 0, "\\\\n (Finished reading the command file.)");
    }
    return true;
}

// Control characters of one line: tabs become blanks; one Control-Z is allowed as the
// line's last character and becomes a blank; any other control character stops the run.
bool pass::control_character(std::string_view text, int32_t length) {
    std::string cleaned(text.size(), ' ');
    bool anycc = false;
    int32_t first = 0;
    kvrmcc(text, std::string(1, tab_), "", cleaned, anycc, first, errmes_);
    if (!anycc) return true;
    const char c = text[static_cast<std::size_t>(first - 1)];
    if (c == ctrlz_ && first == length) {
        ctrlz_seen_ = true;
        ctrlz_line_ = line_number_;
        ctrlz_position_ = first;
        return true;
    }
    if (c == ctrlz_) {
        kv_output::kv_to_out('t', 0, "\\\\n %% Found a Control-Z character in the Command file\\\\n   at character position ",
                             m_str::str_from_int(first), " of line number ", m_str::str_from_int(line_number_),
                             ".\\\\n   Please remove this character and try again.\\\\n");
        kv_output::kv_to_out_1('t', 0,
                               "[Having such a character before the end of the file will  confuse some compilers "
                               "and editors.]\\\\n");
    } else {
        kv_output::kv_to_out('t', 0, "\\\\n %% Found a Control Character in the Command file\\\\n   at character position ",
                             m_str::str_from_int(first), " of line number ", m_str::str_from_int(line_number_),
                             ".\\\\n   Please remove this character and try again.\\\\n");
        kv_output::kv_to_out('t', 0, "   [The offending character has ICHAR value ",
                             m_str::str_from_int(static_cast<unsigned char>(c)), ".]\\\\n");
    }
    return stop("E-Control character in Command file");
}

bool pass::line(const std::string& raw) {
    int32_t length = static_cast<int32_t>(fixed::significant_length(raw));
    if (ctrlz_seen_ && !fixed::is_blank(raw)) {
        kv_output::kv_to_out('t', 0, "\\\\n %% Found a Control-Z character in the Command file\\\\n   at character position ",
                             m_str::str_from_int(ctrlz_position_), " of line number ",
                             m_str::str_from_int(ctrlz_line_), ".\\\\n   Please remove this character and try again.\\\\n");
        kv_output::kv_to_out_1('t', 0,
                               "[Having such a character before the end of the file will  confuse some compilers "
                               "and editors.]\\\\n");
        return stop("E-Control character in Command file");
    }
    std::string text = raw.substr(0, static_cast<std::size_t>(length));
    if (!control_character(text, length)) return false;
    for (char& c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u == 127) c = ' ';
    }
    text.resize(fixed::significant_length(text), ' ');
    if (!prelim_) kv_output::kv_to_out_1('t', 0, m_str::str(fixed::trim(text)));

    int32_t significant = 0;
    kvisex(text, significant, errmes_);
    if (significant == 0) return true;
    if (!prelim_ && significant > max_significant_length) {
        const std::string_view part = std::string_view(text).substr(0, static_cast<std::size_t>(significant));
        kv_output::kv_to_out('t', 0, "\\\\n %% This line of the Command file is too long.\\\\n  At most ", "500",
                             " characters are allowed in each line.\\\\n The line in question ends with \\\\n  '",
                             fixed::trim(part.substr(part.size() - tail_shown)), "'.");
        return stop("E-Line too long");
    }
    const std::string_view part = std::string_view(text).substr(0, static_cast<std::size_t>(significant));
    if (line_mode_ && item_ > 3) return take_whole_line(part);
    return words(part);
}

bool pass::words(std::string_view text) {
    int32_t position = 1;
    while (true) {
        // The line's tabs are blanks by now.
        const std::size_t next = text.find_first_not_of(' ', static_cast<std::size_t>(position - 1));
        if (next == std::string_view::npos) return true;
        const bool unmatched = text[next] == '"' && text.find('"', next + 1) == std::string_view::npos;
        bool found = false;
        int32_t first = 0;
        int32_t last = 0;
        // kvgnw3 reports an unmatched quote; report it once, in the storing pass.
        if (!(unmatched && prelim_)) kvgnw3(text, position, true, "=;", true, found, first, last, errmes_);
        if (unmatched) {
            unmatched_quote(text.substr(next));
            return true;
        }
        last = with_comparisons(text, last);
        if (!word(text.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1))))
            return false;
        position = last + 1;
    }
}

// An unmatched quote hides the rest of its line. When that rest holds a ";", the statement
// would run on unseen into the statements that follow and take their words: it is refused,
// and the next statement begins after the line.
void pass::unmatched_quote(std::string_view rest) {
    if (rest.find(';') == std::string_view::npos) return;
    if (!skipping_) statement_error("Unclosed quote in line " + std::to_string(line_number_), rest);
    skipping_ = false;
    line_mode_ = false;
    statement_start_ = true;
}

void pass::statement_error(std::string_view what, std::string_view w) {
    doneok_ = false;
    if (!prelim_) kv_output::kv_to_out('t', 0, " %% ", what, " '", fixed::trim(w), "'");
    skipping_ = true;
}

bool pass::word(std::string_view w) {
    last_word_ = std::string(w);
    if (skipping_) {
        if (w == ";") {
            skipping_ = false;
            statement_start_ = true;
        }
        return true;
    }
    if (statement_start_) return start_statement(w);

    bool found = false;
    int32_t first = 0;
    int32_t last = 0;
    const std::string_view prototype = scmd_[prototype_];
    cmsubw(prototype, item_, found, first, last, errmes_);
    if (!found) {
        error_text::stop_with_errmes("CMRDF", "E-Word not found in prototype command", termination::internal_error,
                                     errmes_);
    }
    const std::string_view item =
        prototype.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
    bool ismat = false;
    std::string match(match_length, ' ');
    int32_t endm = 1;
    cmmat(w, item, ismat, match, endm, errmes_);
    if (!ismat) {
        statement_error("Unexpected input", w);
        return true;
    }
    if (!put(std::string_view(match).substr(0, static_cast<std::size_t>(endm)), true)) return false;
    words_after_equals_ = line_mode_ && item == "...";
    if (w == ";") {
        if (!prelim_) store_.en(store_.ncm) = next_free_ - 1;
        line_mode_ = false;
        statement_start_ = true;
    } else if (item != "...") {
        ++item_;
    }
    return true;
}

bool pass::start_statement(std::string_view w) {
    statement_start_ = false;
    // A keyword written in full wins over the keywords it abbreviates ("Pivot" is both the
    // whole of one keyword and the start of "pivots"); otherwise it must fit exactly one.
    int32_t matches = 0;
    int32_t whole_matches = 0;
    std::string match(match_length, ' ');
    int32_t endm = 1;
    std::string candidate(match_length, ' ');
    for (std::size_t p = 0; p < scmd_.size(); ++p) {
        bool found = false;
        int32_t first = 0;
        int32_t last = 0;
        cmsubw(scmd_[p], 1, found, first, last, errmes_);
        if (!found) {
            error_text::stop_with_errmes("CMRDF", "E-first word of a prototype command not found",
                                         termination::internal_error, errmes_);
        }
        bool ismat = false;
        int32_t candidate_end = 1;
        const std::string_view item = std::string_view(scmd_[p]).substr(
            static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
        cmmat(w, item, ismat, candidate, candidate_end, errmes_);
        if (!ismat) continue;
        const bool whole = candidate_end == static_cast<int32_t>(w.size());
        ++matches;
        if (whole) ++whole_matches;
        if (matches == 1 || (whole && whole_matches == 1)) {
            prototype_ = p;
            match = candidate;
            endm = candidate_end;
            line_mode_ = item == "verbal";
        }
    }
    if (matches > 1 && whole_matches == 1) matches = 1;
    if (matches != 1) {
        line_mode_ = false;
        statement_error(matches == 0 ? "Unknown keyword" : "Ambiguous keyword", w);
        return true;
    }
    if (line_mode_) {
        std::string npch(1, ' ');
        int32_t length = 0;
        kvbnfc("npch", npch, length, errmes_);
        npch_ = npch[0];
    }
    ++store_.ncm;
    if (!prelim_) {
        incpar(store_.ncm, store_.mmcm, "MMCM", errmes_);
        store_.st(store_.ncm) = next_free_;
    }
    item_ = 2;
    return put(std::string_view(match).substr(0, static_cast<std::size_t>(endm)), false);
}

bool pass::put_char(char c) {
    if (!prelim_) {
        incpar(next_free_, store_.mmcmch, "MMCMCH", errmes_);
        store_.cmch[static_cast<std::size_t>(next_free_ - 1)] = c;
    }
    ++next_free_;
    return true;
}

bool pass::put(std::string_view text, bool blank_first) {
    if (blank_first) put_char(' ');
    if (!prelim_) {
        incpar(next_free_ + static_cast<int64_t>(text.size()) - 1, store_.mmcmch, "MMCMCH", errmes_);
        store_.cmch.replace(static_cast<std::size_t>(next_free_ - 1), text.size(), text);
    }
    next_free_ += static_cast<int32_t>(text.size());
    return true;
}

// A later line of "verbal description = ... ;", taken whole. Long lines are broken into
// pieces of at most piece_length characters, at a blank where one is near the end of the
// piece, else by inserting a break (no character of the text is lost). The line that
// follows words written after the "=" goes on after a blank, not glued to the last word.
bool pass::take_whole_line(std::string_view text) {
    std::string item(text.substr(0, fixed::significant_length(text)));
    if (item.empty()) item.assign(1, ' ');
    std::size_t done = 0;  // characters before the current piece
    while (item.size() - done > piece_length) {
        std::size_t at = 0;
        for (std::size_t k = piece_length; k >= shortest_break && at == 0; --k)
            if (item[done + k - 1] == ' ') at = done + k;
        if (at != 0) {
            item[at - 1] = npch_;
            done = at;
        } else {
            item.insert(item.begin() + static_cast<std::ptrdiff_t>(done + shortest_break - 2), npch_);
            done += shortest_break - 1;
        }
    }
    put(item, words_after_equals_);
    words_after_equals_ = false;
    if (item.back() == ';') {
        if (!prelim_) store_.en(store_.ncm) = next_free_ - 1;
        line_mode_ = false;
        statement_start_ = true;
        return true;
    }
    return put_char(npch_);
}

}  // namespace

void cmmat(std::string_view word, std::string_view target, bool& ismat, std::string& match, int32_t& endm,
           std::string& errmes) {
    static const routine_name name{"CMMAT", 4};
    call_frame frame(name);
    ismat = false;
    fixed::assign(match, "");
    endm = 1;
    std::string_view found;
    if (target == "*" || target == "...") {
        found = word;
    } else {
        int32_t candidates = 0;
        std::size_t from = 0;
        while (from <= target.size()) {
            const std::size_t bar = std::min(target.find('|', from), target.size());
            const std::string_view alternative = target.substr(from, bar - from);
            if (word.size() <= alternative.size() && equal_ignoring_case(word, alternative.substr(0, word.size()))) {
                if (++candidates == 1) found = alternative;
            }
            from = bar + 1;
        }
        if (candidates != 1) return;
    }
    if (found.size() > match.size()) {
        error_text::stop_with_errmes("CMMAT", "E-MATCH too short", termination::internal_error, errmes);
    }
    ismat = true;
    fixed::assign(match, found);
    endm = static_cast<int32_t>(found.size());
}

void cmrdf(const std::vector<std::string>& scmd, bool prelim, bool& doneok, std::string& errmes) {
    static const routine_name name{"CMRDF"};
    call_frame frame(name);
    pass p(scmd, prelim, errmes);
    const bool completed = p.run();
    doneok = completed && p.doneok();
}
