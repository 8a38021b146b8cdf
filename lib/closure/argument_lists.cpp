// Parsing the argument list written after a variable's name.
#include <algorithm>

#include "base/char_helpers.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/memory_checks.h"
#include "base/termination.h"
#include "base/word_scanning.h"
#include "closure/argument_selection.h"
#include "closure/user_text_refusals.h"

namespace {

// The refusal text in element spells this number out, so the two must change together.
constexpr int32_t longest_element = 12;

// The parser's state machine for one call of clas. Results are references to the caller's
// variables, and state refers to the shared clas_state, so a later piece resumes where this one
// ended. clas fills the members by position up to errmes; those after it rely on their default
// initialisers, so a new member must not be slipped in among the first ones.
struct argument_parse {
    std::string_view line;
    int32_t numst;
    const std::vector<std::string>& stnam;
    bool argeok;
    int32_t mmarg;
    int32_t& narg;
    std::span<int32_t> arg;
    std::vector<std::string>& arge;
    bool& syntok;
    bool& argok;
    std::string& errmes;
    int32_t& state = clas_state::vars().state;
    bool colon = false;
    int32_t token_start = 1;

    void report(std::string_view reason) { show_refused_token(line, token_start, 512, reason, errmes); }
    void syntax(std::string_view reason) {
        syntok = false;
        report(reason);
    }
    // Leaves syntok true, so the scan goes on and later errors are shown in the same call.
    void refuse(std::string_view reason) {
        argok = false;
        report(reason);
    }
    void too_many() { refuse("Too many arguments. At most " + std::to_string(mmarg) + " are allowed."); }
    // Valid only for narg from 1 to mmarg, which is why too_many is tested before each use. narg
    // itself goes on counting past mmarg after a refusal.
    std::size_t slot() const { return static_cast<std::size_t>(narg - 1); }

    // A set after "element:" belongs to the argument already counted, so narg stays. If REG is set
    // 4, "north":REG first stores 0 and the name north, then changes arg to -4 and keeps the name.
    void set_name(std::string_view token) {
        if (!colon) ++narg;
        // Set before the name is looked up, so an unknown set is passed over and the scan expects
        // "," or ")" next.
        state = 3;
        bool found = false;
        int32_t set = 0;
        gicfd(token, stnam, 1, numst, found, set, errmes);
        const bool qualifies = colon;
        colon = false;
        if (!found) return refuse("Unknown set name '" + std::string(token) + "'.");
        if (narg > mmarg) return too_many();
        arg[slot()] = qualifies ? -set : set;
        if (!qualifies) fixed::assign(arge[slot()], "");
    }

    void element(std::string_view token) {
        const int32_t next_state = cfchk_state;
        // An empty pair of quotes is shorter than 3 and is refused. Words are split at blanks
        // without regard to quotes, so "new york" arrives as "new and fails the test of the last
        // character.
        if (token.size() < 3 || token.back() != '"') {
            argok = false;
            return syntax("Element name must begin and end with \" and contain no spaces.");
        }
        if (!colon) ++narg;
        state = next_state;  // a refused element is passed over, so later errors still show
        const std::string_view name = token.substr(1, token.size() - 2);
        if (!argeok) return refuse("Element names not allowed here");
        if (static_cast<int32_t>(name.size()) > longest_element) {
            return refuse("Element names are restricted to 12 characters.");
        }
        if (narg > mmarg) return too_many();
        arg[slot()] = 0;
        fixed::assign(arge[slot()], name);
    }

    // False ends the call: a syntax error or the closing ")".
    bool next_token(std::string_view token, bool& fndend, int32_t& endpos) {
        switch (state) {
            case 1:
                if (token == "(") {
                    state = 2;
                } else {
                    syntax("Expecting '('.");
                }
                break;
            case 2: {
                bool letter = false;
                kvislt(token.front(), letter, errmes);
                if (token.front() == '"') {
                    element(token);
                } else if (letter) {
                    set_name(token);
                } else {
                    syntax("Expecting a set name");
                }
                break;
            }
            case 3:
                if (token == ",") {
                    state = 2;
                } else if (token == ")") {
                    // Text after the ")" is left unread; endpos tells the caller where it starts.
                    fndend = true;
                    endpos = token_start;
                    return false;
                } else {
                    syntax("Expected ',' or ')'.");
                }
                break;
            case 4:
                if (token == ":") {
                    colon = true;
                    state = 2;
                } else {
                    syntax("Expected ':' and setname.");
                }
                break;
            default:
                error_text::stop_with_errmes("CLAS", "E-Unexpected state", termination::internal_error, errmes);
        }
        // Still true after a refused argument, false after a syntax error.
        return syntok;
    }

    // A whole list that ends before its ")".
    void unfinished() {
        if (state == 2) {
            syntax(argeok ? "Expecting set/element followed by ')' to end arguments"
                          : "Expecting set followed by ')' to end arguments");
        } else if (state == 3) {
            syntax("Expecting ')' to end arguments");
        } else if (state == 4) {
            syntax("Expected ':' and setname.");
        } else {
            syntax("Expecting '('.");
        }
    }

    // State that follows an element: 4 when clas is called with cfchk, so that ":" and a set must
    // come next, otherwise 3.
    int32_t cfchk_state = 3;
};

}  // namespace

void clas(char action, std::string_view line, int32_t numst, const std::vector<std::string>& stnam, bool argeok,
          int32_t mmarg, int32_t& narg, std::span<int32_t> arg, std::vector<std::string>& arge, bool& syntok,
          bool& argok, bool& fndend, int32_t& endpos, bool cfchk, std::string& errmes) {
    static const kv_callinfo::routine_name name{"CLAS"};
    kv_callinfo::call_frame frame(name);
    if (action != 'c' && action != 's' && action != 'w') {
        error_text::stop_with_errmes("CLAS", "E-Unexpected ACTION", termination::internal_error, errmes);
    }
    // A continuation keeps state, narg and the flags, so the caller must pass back the same
    // variables it used for the earlier piece.
    if (action != 'c') {
        clas_state::vars().state = 1;
        narg = 0;
        syntok = true;
        argok = true;
        fndend = false;
        for (int32_t k = 0; k < std::min<int32_t>(mmarg, static_cast<int32_t>(arge.size())); ++k) {
            fixed::assign(arge[static_cast<std::size_t>(k)], "");
        }
    }
    argument_parse p{line, numst, stnam, argeok, mmarg, narg, arg, arge, syntok, argok, errmes};
    p.cfchk_state = cfchk ? 4 : 3;
    // Without cfchk the colon does not split words: "north":REG is then one word that does not end
    // in a quote, and element refuses it.
    const std::string_view separators = cfchk ? "(),:" : "(),";
    int32_t position = 1;
    while (true) {
        bool found = false;
        int32_t tstart = 0, tend = 0;
        kvgnw2(line, position, true, separators, found, tstart, tend, errmes);
        if (!found) break;
        p.token_start = tstart;
        // In (REG, the words are found at 1 to 1, 2 to 4 and 5 to 5; the scan goes on right behind
        // each, blank or not.
        position = tend + 1;
        const auto token =
            line.substr(static_cast<std::size_t>(tstart - 1), static_cast<std::size_t>(tend - tstart + 1));
        if (!p.next_token(token, fndend, endpos)) return;
    }
    // For 's' and 'c' running out of words is no error, since the list may go on in the next
    // piece.
    if (action == 'w') p.unfinished();
}
