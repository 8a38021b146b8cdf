// The command loop of the closure modification dialogue.
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/units.h"
#include "base/word_scanning.h"
#include "closure/choice_marking.h"
#include "closure/closure_dialogue_commands.h"
#include "closure/closure_modification.h"
#include "closure/closure_saving.h"
#include "base/state_strings.h"
#include "closure/variable_lists.h"
#include "files/sequential_files.h"
#include "terminal/prompted_input.h"

namespace {

// Length of the blank-filled buffer that next_line hands to kvincs on each read.
constexpr int32_t line_length = 512;
constexpr std::size_t file_name_length = 512;

using kv_output::say;

// Variables are numbered from 1 and vectors from 0, so variable 1 is at index 0. A v of 0 would
// wrap round to a huge index, so callers must pass v >= 1.
std::size_t at(int32_t v) { return static_cast<std::size_t>(v - 1); }

// The commands, four characters each.
const std::vector<std::string> commands{"sx  ", "sn  ", "a   ", "f   ", "sw  ", "sxs ", "sns ", "wx  ", "wn  ", "save", "?   "};

// Edits private copies: the type string env_ and the counts exog_ and endog_. The caller's closure
// c_ is assigned in finish alone, so an abort has nothing to undo.
class modification {
public:
    modification(const closure_modification::dialogue& d, environment_file::closure& c, std::string& enfil,
                 bool& enok, std::string& errmes)
        : d_(d), t_(d.table), c_(c), enfil_(enfil), enok_(enok), errmes_(errmes),
          ncol_(terminal_choice::column_count(d.table)), env_(static_cast<std::size_t>(ncol_), ' '), exog_(c.excmp),
          endog_(c.endcmp), work_(terminal_choice::component_space(d.table)) {}

    // Each round judges the closure as the last command left it, then reads and carries out one
    // command. The verdict in valid is what save and finish go by, so ensum has to run before the
    // command does.
    void run() {
        say("(Starting modifying your current closure.)");
        kvrec(isrec_, errmes_);
        // Must come before ssltc, which is given the closure's counts together with the table's
        // nvar, ncomp and column count.
        fits_table();
        // Fills env_ from the exogenous list; the endogenous list is not passed, so the types come
        // from the exogenous side.
        ssltc('x', 'n', c_.excmp, c_.exlst, t_.ncomp, ncol_, t_.nvar, static_cast<int32_t>(c_.exlst.size()), env_, 1,
              errmes_);
        while (true) {
            bool valid = false;
            ensum(ncol_, d_.nequat, t_.nvar, exog_, valid, errmes_);
            say("\\\\n > Next command (or ? for help)\\\\n");
            const std::string line = next_line();
            if (!command(line, valid)) return;
        }
    }

private:
    // The closure is of the table's variables.
    void fits_table() {
        // The vectors may be longer than nvar but not shorter. These length tests come first
        // because the loop below indexes ncomp up to nvar, and it does not start once fits is
        // false.
        bool fits = c_.nvar == t_.nvar && std::ssize(c_.ncomp) >= t_.nvar && std::ssize(c_.excmp) >= t_.nvar &&
                    std::ssize(c_.endcmp) >= t_.nvar;
        for (int32_t v = 1; fits && v <= t_.nvar; ++v) fits = c_.ncomp[at(v)] == t_.size(v);
        if (!fits) {
            error_text::stop_with_errmes("ENMOD", "E-Closure is not of the table's variables",
                                         termination::internal_error, errmes_);
        }
    }

    // The first line that holds a word; its first word's position in first/last.
    std::string next_line() {
        while (true) {
            std::string line = fixed::blanks(line_length);
            kvincs(line, errmes_);
            bool found = false;
            // Leaves the word's bounds in first_ and last_, which command reads, so a line must go
            // to command before the next one is read.
            kvgnwl(line, 1, found, first_, last_, errmes_);
            if (found) return line;
        }
    }

    // Carries out the command of line; false when the dialogue ends.
    bool command(const std::string& line, bool valid) {
        // first_ and last_ count from 1 and include both ends: a word in columns 3 to 4 becomes
        // substr(2, 2). The view points into line.
        const std::string_view word =
            std::string_view(line).substr(static_cast<std::size_t>(first_ - 1), static_cast<std::size_t>(last_ - first_ + 1));
        // Tested on the first character alone, before the table lookup, so "?sx" is also a call
        // for help; enhlp gets the position just behind the '?'.
        if (word[0] == '?') {
            enhlp(line, first_ + 1, static_cast<int32_t>(commands.size()), commands, errmes_);
            return true;
        }
        bool known = false;
        int32_t number = 0;
        // At most four characters take part in the lookup, so "saved" is looked up as "save".
        gicfd(word.substr(0, 4), commands, 1, static_cast<int32_t>(commands.size()), known, number, errmes_);
        if (!known) {
            say("\\\\nThis is not one of the expected commands.");
            // Without recovery mode a bad command ends the run; with it the user gets a hint and
            // another prompt.
            if (!isrec_) refuse();
            say("(Enter '?' for a list of legal commands)");
            return true;
        }
        // The table entries are padded to four characters, so the blanks must go before the
        // comparisons below; number counts from 1.
        const std::string_view name = fixed::trim(commands[at(number)]);
        const int32_t next = last_ + 1;
        if (name == "sx" || name == "sxs") {
            set_type(line, next, name == "sx" ? 'a' : 's', 'x');
        } else if (name == "sn" || name == "sns") {
            set_type(line, next, name == "sn" ? 'a' : 's', 'n');
        } else if (name == "sw") {
            enswp(line, next, t_.nvar, t_.ncomp, t_.colbf, t_.vnam, ncol_, env_, exog_, endog_, errmes_);
        } else if (name == "wx" || name == "wn") {
            // The second letter of the command, 'x' or 'n', tells enwxn which type is meant.
            enwxn(name[1], line, next, t_.nvar, t_.vnam, ncol_, env_, exog_, endog_, t_.ncomp, t_.colbf, work_,
                  static_cast<int32_t>(work_.size()), errmes_);
        } else if (name == "save") {
            save(valid);
        } else if (name == "f") {
            // finish and abort_dialogue return true when the dialogue is over, while command
            // returns false for that, hence the negations.
            return !finish(valid);
        } else {
            // The command "a" is what remains here, since a word beginning with '?' has already
            // returned.
            return !abort_dialogue();
        }
        return true;
    }

    [[noreturn]] void refuse() { termination::error_stop("ENMOD", errmes_, termination::unexpected_input); }

    // All (which 'a') or some components of the listed variables become of type state.
    void set_type(const std::string& line, int32_t next, char which, char state) {
        // chasl is given the counts of the type being set; the counts of the other type are worked
        // out afterwards.
        std::vector<int32_t>& counts = state == 'x' ? exog_ : endog_;
        std::vector<int32_t>& others = state == 'x' ? endog_ : exog_;
        const terminal_choice::marking m{.table = t_,
                                         .bsdesc = " ",
                                         .ssdesc = state == 'x' ? "exogenous" : "endogenous",
                                         .bigset = env_,
                                         .subset = env_,
                                         .newval = state,
                                         .tmpval = 't',
                                         .chkbig = false,
                                         .bigval = 'y',
                                         .bgcomp = t_.ncomp,
                                         .sscomp = counts,
                                         .llinew = d_.llinew};
        terminal_choice::choice_order order;
        chasl(line, next, m, which, {"CMPLST in ENMOD", 0, work_}, d_.ssinav, 15, order, errmes_);
        // A component is either exogenous or endogenous, so the other count is the remainder: with
        // 10 components and 4 now exogenous, 6 are endogenous. Leaving this out would make exog_
        // and endog_ disagree with env_.
        for (int32_t v = 1; v <= t_.nvar; ++v) others[at(v)] = t_.size(v) - counts[at(v)];
    }

    // The closure with its pointer lists rebuilt from the state string.
    environment_file::closure current() {
        // Starts from a copy of c_ so that whatever is not rebuilt below carries over.
        environment_file::closure now = c_;
        now.excmp = exog_;
        now.endcmp = endog_;
        // Neither type can have more entries than there are columns, so both lists start at ncol_
        // and are cut to the lengths ssctl reports. With 5 columns and 2 exogenous components they
        // end with 2 and 3 entries.
        now.exlst.assign(static_cast<std::size_t>(ncol_), 0);
        now.endlst.assign(static_cast<std::size_t>(ncol_), 0);
        ssctl('x', env_, 1, t_.nvar, t_.ncomp, exog_, 0, now.exlst, "MMLIST", 0, now.texlst, errmes_);
        ssctl('n', env_, 1, t_.nvar, t_.ncomp, endog_, 0, now.endlst, "MMLIST", 0, now.tndlst, errmes_);
        now.exlst.resize(static_cast<std::size_t>(now.texlst));
        now.endlst.resize(static_cast<std::size_t>(now.tndlst));
        return now;
    }

    // Writes out the closure as it stands without ending the dialogue or changing c_; an invalid
    // closure is refused before a file name is asked for.
    void save(bool valid) {
        if (!valid) {
            say("(Your current closure cannot be used,");
            say(" and will NOT be saved to an Environment file.)");
            if (!isrec_) refuse();
            return;
        }
        say("\\\\nENVIRONMENT FILE TO BE SAVED\\\\n----------------------------");
        std::string fname(file_name_length, ' ');
        if (!save_closure_at_prompt(d_.unit1, false, d_.prognv, current(), fname, errmes_)) {
            say("(Current closure NOT saved to an Environment file.)");
            return;
        }
        clseq(d_.unit1, "keep", errmes_);
        // Set once the save has succeeded, and kept even if the user aborts later.
        enfil_ = fixed::trim(fname);
        say("(Environment saved.)");
    }

    // True when the dialogue ends with the closure settled.
    bool finish(bool valid) {
        if (!valid) {
            say("(Because your current closure is invalid,");
            say("you must use the 'a' command to finish closure selection.)");
            if (!isrec_) refuse();
            return false;
        }
        // The one place where the caller's closure changes and enok_ becomes true.
        c_ = current();
        say("(Finished specifying closure.)");
        enok_ = true;
        return true;
    }

    // True when the user gives up.
    bool abort_dialogue() {
        say("\\\\nWARNING - If you abort you will have lost all the changes you made");
        say("and will have to specify the closure from the start.");
        if (isrec_) {
            say("\\\\nDo you still wish to abort?  [Y/n]");
            std::string answer(1, ' ');
            ansck(answer, " yn", errmes_);
            // Any answer but 'n' goes on with the abort, so a blank counts as yes, as the [Y/n]
            // prompt says.
            if (answer[0] == 'n') {
                say("\\\\n(Continuing to modify your current closure.)");
                return false;
            }
        } else {
            say("(Aborting in non-recovery mode)");
        }
        enok_ = false;
        say("(Giving up attempt to specify closure.)");
        return true;
    }

    // The references are to the arguments of enmod, which must outlive this object.
    const closure_modification::dialogue& d_;
    const closure_tables::variable_table& t_;
    environment_file::closure& c_;
    std::string& enfil_;
    bool& enok_;
    std::string& errmes_;
    // Set by kvrec at the start of run; until then it reads as no recovery.
    bool isrec_ = false;
    // Must stay declared before env_, whose initialiser uses it: members are initialised in the
    // order of declaration.
    int32_t ncol_;
    // One character for each column of the table, 'x' for exogenous and 'n' for endogenous.
    std::string env_;
    std::vector<int32_t> exog_, endog_;
    // Scratch space lent to chasl and enwxn.
    std::vector<int32_t> work_;
    int32_t first_ = 0, last_ = 0;
};

}  // namespace

void enmod(const closure_modification::dialogue& d, environment_file::closure& c, std::string& enfil, bool& enok,
           std::string& errmes) {
    static const kv_callinfo::routine_name name{"ENMOD"};
    kv_callinfo::call_frame frame(name);
    // Cleared first, so that enok is true on return only when finish has settled the closure.
    enok = false;
    modification(d, c, enfil, enok, errmes).run();
}
