/*
 * Judges, swaps and lists the variables of a closure as typed commands ask. Variables are numbered
 * from 1: next_word steps through the command line and variable_named turns a word into a number,
 * with 0 for an unknown name. Changes of state go through enchv and listings through endec, so env
 * and the counts exog and endog are altered in one place. The validity summary adds up the counts
 * alone and does not look at env, so it is right only while the two agree.
 */
#include "closure/closure_modification.h"

#include <optional>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/word_scanning.h"
#include "closure/closure_dialogue_commands.h"

namespace {

using kv_output::say;

std::string number(int64_t n) { return std::to_string(n); }

// Turns a number from 1 into an index. A 0 from variable_named would become the largest size_t, so
// callers have to rule it out first.
std::size_t at(int32_t k) { return static_cast<std::size_t>(k - 1); }

// The next word of line from position from: its text and the position behind it.
struct word {
    // A view into the scanned line, which must outlive the word.
    std::string_view text;
    int32_t next = 0;
};
// The scanner's bounds count from 1 and include both ends: tstart 4 and tend 6 give substr(3, 3),
// and the search goes on from 7.
std::optional<word> next_word(std::string_view line, int32_t from, std::string& errmes) {
    bool found = false;
    int32_t tstart = 0;
    int32_t tend = 0;
    kvgnwl(line, from, found, tstart, tend, errmes);
    if (!found) return std::nullopt;
    return word{line.substr(static_cast<std::size_t>(tstart - 1), static_cast<std::size_t>(tend - tstart + 1)),
                tend + 1};
}

// The variable of that name (any case, trailing blanks ignored), or 0; a name that is not a
// variable is said at once.
int32_t variable_named(std::string_view name, int32_t nvar, std::span<const std::string> vname, std::string& errmes) {
    // Copies the first nvar names at each call because gicfd is given a vector; vname must hold at
    // least that many.
    const std::vector<std::string> names(vname.begin(), vname.begin() + nvar);
    bool found = false;
    int32_t position = 0;
    gicfd(name, names, 1, nvar, found, position, errmes);
    if (!found) say("\\\\nThere is no variable called '", name, "'.");
    return found ? position : 0;
}

}  // namespace

// Needs to compare only one kind, since the endogenous number is whatever remains of ncol. With
// ncol 10 and nequat 6 the closure requires 4 exogenous; when that is met, the other 6 match the
// equations by themselves.
void ensum(int32_t ncol, int32_t nequat, int32_t nvar, std::span<const int32_t> exog, bool& enok, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ENSUM"};
    kv_callinfo::call_frame frame(name);
    (void)errmes;
    int64_t texog = 0;
    for (int32_t k = 1; k <= nvar; ++k) texog += exog[at(k)];
    const int64_t tendog = ncol - texog;
    const int64_t rexog = int64_t{ncol} - nequat;
    enok = texog == rexog;
    if (enok) {
        say("\\\\n [ Current closure is valid, namely,\\\\n   there are ", number(texog), " exogenous and ",
            number(tendog), " endogenous.]");
    } else {
        say("\\\\n [ Closure is not yet valid.\\\\n   Current closure : ", number(texog), " exog, ", number(tendog),
            " endog.");
        say("   You require     : ", number(rexog), " exog, ", number(nequat), " endog.  ]");
        // At most one kind can be short. In the case of 10 columns and 6 equations, 3 exogenous
        // lack 1 exogenous, and 5 exogenous leave 5 endogenous, which lack 1.
        if (texog < rexog) {
            say("   (You require ", number(rexog - texog), " more exogenous.)");
        } else {
            say("   (You require ", number(nequat - tendog), " more endogenous.)");
        }
    }
    say(" ");
}

// Makes all its tests before the first call of enchv, so a refused swap leaves env and both count
// tables as they were.
void enswp(std::string_view line, int32_t startp, int32_t nvar, std::span<const int32_t> ncomp,
           std::span<const int32_t> colbf, std::span<const std::string> vname, int32_t mmncol, std::string& env,
           std::span<int32_t> exog, std::span<int32_t> endog, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ENSWP"};
    kv_callinfo::call_frame frame(name);
    const auto no_change = [] { say("(No change made.)"); };
    const auto first_word = next_word(line, startp, errmes);
    if (!first_word) {
        say("\\\\nNo variables specified.");
        return no_change();
    }
    // An unknown first name does not end the command at once: the second word is still looked up,
    // so two wrong names are both reported.
    const int32_t v1 = variable_named(first_word->text, nvar, vname, errmes);
    const auto second_word = next_word(line, first_word->next, errmes);
    if (!second_word) {
        say("\\\\nOnly one variable specified.");
        return no_change();
    }
    const int32_t v2 = variable_named(second_word->text, nvar, vname, errmes);
    // Must stand before the first use of at(v1) or at(v2), as 0 is not a valid number there.
    if (v1 == 0 || v2 == 0) return no_change();

    const auto all_of_one_type = [&](int32_t v) { return exog[at(v)] == 0 || endog[at(v)] == 0; };
    // Equal sizes keep the total of exogenous components unchanged: 3 become endogenous and 3
    // others exogenous, so a swap cannot alter what ensum decides.
    if (ncomp[at(v1)] != ncomp[at(v2)]) {
        say("\\\\n'", first_word->text, "' does not have the same number of components as '", second_word->text, "'.");
        return no_change();
    }
    for (const auto& [v, written] : {std::pair{v1, first_word->text}, std::pair{v2, second_word->text}}) {
        if (!all_of_one_type(v)) {
            say("\\\\nComponents of '", written, "' are a mixture of exogenous/endogenous.");
            return no_change();
        }
    }
    // Wholly exogenous or wholly endogenous, by the counts (a variable without components
    // counts as endogenous).
    const char first_state = exog[at(v1)] > 0 ? 'x' : 'n';
    const char second_state = exog[at(v2)] > 0 ? 'x' : 'n';
    // Also catches the same variable named twice, since it has the same state as itself.
    if (first_state == second_state) {
        say(first_state == 'n' ? "\\\\nBoth variables are all endogenous." : "\\\\nBoth variables are all exogenous.");
        return no_change();
    }
    // Each variable receives the other's state. Both states were taken before this call because
    // enchv overwrites the counts they come from.
    enchv(second_state, true, first_word->text, ncomp[at(v1)], colbf[at(v1)], mmncol, env, exog[at(v1)], endog[at(v1)],
          errmes);
    enchv(first_state, true, second_word->text, ncomp[at(v2)], colbf[at(v2)], mmncol, env, exog[at(v2)], endog[at(v2)],
          errmes);
}

void enwxn(char comp, std::string_view line, int32_t startp, int32_t nvar, std::span<const std::string> vname,
           int32_t mmncol, const std::string& env, std::span<const int32_t> exog, std::span<const int32_t> endog,
           std::span<const int32_t> ncomp, std::span<const int32_t> colbf, std::span<int32_t> cmplst, int32_t mmcomp,
           std::string& errmes) {
    static const kv_callinfo::routine_name name{"ENWXN"};
    kv_callinfo::call_frame frame(name);
    if (comp != 'x' && comp != 'n') {
        error_text::stop_with_errmes("ENWXN", "E-illegal value in the variable COMParer.", termination::internal_error,
                                     errmes);
    }
    const std::string type = fixed::make(comp == 'x' ? "exogenous" : "endogenous", 11);
    // The work space is the smaller of the stated and the real size, so endec tests against room
    // that exists. mmcomp must not be negative, as the cast would turn it into a huge length.
    const std::span<int32_t> work =
        cmplst.first(static_cast<std::size_t>(std::min<int64_t>(mmcomp, std::ssize(cmplst))));
    const auto report = [&](int32_t v, std::string_view written) {
        endec(comp, type, written, mmncol, env, exog[at(v)], endog[at(v)], ncomp[at(v)], colbf[at(v)], work, errmes);
    };
    auto word = next_word(line, startp, errmes);
    if (!word) {
        for (int32_t v = 1; v <= nvar; ++v) report(v, vname[at(v)]);
        return;
    }
    // Each word is handled as it is read, so a name given twice is listed twice, and lists before
    // a wrong name are already out when it is met.
    for (; word; word = next_word(line, word->next, errmes)) {
        const int32_t v = variable_named(word->text, nvar, vname, errmes);
        if (v != 0) {
            // Passes the table's spelling of the name, not the one that was typed.
            report(v, vname[at(v)]);
            continue;
        }
        // variable_named has already told the user about the name. In recovery mode the loop goes
        // on with the next word; otherwise the run stops.
        bool recovery = false;
        kvrec(recovery, errmes);
        if (!recovery)
            error_text::stop_with_errmes("ENWXN", "E-Unexpected input", termination::unexpected_input, errmes);
    }
}
