// The initial closure: its source, the closure it gives, and the test of its validity.
#include "closure/initial_closure.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "base/error_text.h"
#include "base/file_names.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "closure/choice_menu.h"
#include "closure/closure_analysis.h"
#include "closure/closure_modification.h"
#include "closure/closure_report.h"
#include "closure/closure_statements.h"
#include "closure/component_numbers.h"
#include "base/state_strings.h"
#include "closure/stored_closure_check.h"
#include "cmdfile/kvcm.h"
#include "cmdfile/statement_lookup.h"
#include "files/file_suffixes.h"
#include "files/sequential_files.h"
#include "har/component_lists.h"
#include "har/sequential_search.h"
#include "har/write_style.h"
#include "terminal/prompted_file_names.h"
#include "terminal/prompted_input.h"

namespace {

// File names pass between this code and the command-file and opening routines as blank-filled
// strings of this length; fixed::trim takes the fill off before a name is stored or shown.
constexpr std::size_t file_name_length = 512;
constexpr std::size_t word_length = 256;

void say(std::string_view text) { kv_output::kv_to_out_1('t', 0, text); }

// Ends the run under the name ENINI. Callers go on as if the failed condition could not hold, so
// it must stay a function that does not return.
[[noreturn]] void stop(std::string_view text, int32_t type, std::string& errmes) {
    error_text::stop_with_errmes("ENINI", text, type, errmes);
}

// The choice starts as one blank. Where `allowed` contains a blank, the caller gives that answer
// its own default, as confirm() does.
std::string answer_to(std::string_view allowed, std::string& errmes) {
    std::string choice(1, ' ');
    ansck(choice, allowed, errmes);
    return choice;
}

// Where the closure comes from.
struct source {
    char choice = ' ';  // 'e' a file, 'p' statements or prompts, 'x', 'n', 'g'
    char clfltp = ' ';  // the file's kind: 'e' Environment, 's' Solution, 'l' LU
    // Set while the source is chosen, but read_old_closure() may still clear it. Only an LU file
    // with this flag set stays open after its closure has been read.
    bool uselu = false;
    bool modify = false;  // the file's closure is changed by the Command file's statements
};

// One object serves one call of enini. It works directly on the caller's closure, state string and
// outcome through references, and a new attempt reuses the same ones. Each source therefore has to
// overwrite whatever an earlier attempt left in c_.
class initial_closure_run {
public:
    initial_closure_run(const initial_closure::setting& s, environment_file::closure& c, std::string& subset,
                        initial_closure::outcome& o, std::string& errmes)
        : s_(s), c_(c), subset_(subset), o_(o), errmes_(errmes) {}

    void run() {
        if (s_.caller != "nv" && s_.caller != "pv" && s_.caller != "mg") {
            stop("E-Unexpected CALLER: " + std::string(s_.caller), termination::internal_error, errmes_);
        }
        // This flag changes only wording and layout: how the model is named to compat(), and which
        // form of report an invalid Command-file closure gets.
        issag_ = s_.caller == "nv";
        kvcmdf(iscmdf_, errmes_);
        kvrec(isrec_, errmes_);
        kvfprt(fullpr_, errmes_);
        // The number of columns is the total of the components over the variables: sizes 4, 3 and
        // 5 give 12. ensum() and the state string both rely on it, so it must be set before the
        // first attempt.
        ncol_ = std::accumulate(s_.table.ncomp.begin(), s_.table.ncomp.begin() + s_.table.nvar, 0);
        tstlei(ncol_, s_.mmcomp, "E 1 110", errmes_);
        // Only a terminal dialogue comes round again. With a Command file the choice is 'e' or
        // 'p', an unusable file ends the run, and accept_or_report() hands back nothing but 'u'.
        while (!attempt()) {
        }
    }

private:
    // One pass from the choice of source; false to start again.
    bool attempt() {
        source from = iscmdf_ ? command_file_source() : terminal_source();
        bool enok = false;
        switch (from.choice) {
            case 'e':
                if (!read_old_closure(from)) return false;
                break;
            case 'p':
                if (iscmdf_) {
                    // Only the counts and the state string are prepared here. The closure itself
                    // is built later, when the reply 'm' below leads to apply_statements().
                    if (!s_.initcm) unspecified();
                } else {
                    choose_exogenous_at_terminal();
                }
                break;
            case 'x':
            case 'n':
                everything(from.choice);
                break;
            default:
                return give_up();
        }
        char reply = ' ';
        // When statements are still to be applied, the closure is not finished, so it is not
        // judged yet. The reply 'm' matches none of the exits in the loop and goes straight to the
        // modification step.
        if (iscmdf_ && (from.choice == 'p' || from.modify)) {
            reply = 'm';
        } else {
            // A closure that is complete at this point is judged first: one chosen at the
            // terminal, or one taken from a file unchanged. The report further down gives the
            // required number of exogenous components as ncol_ less nequat: 100 columns and 60
            // equations need 40.
            ensum(ncol_, s_.nequat, s_.table.nvar, c_.excmp, enok, errmes_);
            reply = iscmdf_ ? accept_or_report(enok) : confirm(enok);
        }
        while (true) {
            // The factorisation on the LU file belongs to the closure stored with it, so any reply
            // but 'u' gives it up. The file must be closed before going on, because both a new
            // attempt and the modification dialogue are given the same unit.
            if (o_.luopen && reply != 'u') {
                o_.luopen = false;
                clseq(s_.unit1, "keep", errmes_);
            }
            if (reply == 'u') {
                say("\\\\n(Completed specifying a closure.)");
                return true;
            }
            if (reply == 's') return false;
            // If the user takes back the decision to give up, this returns false and the choice of
            // source is offered again.
            if (reply == 'g') return give_up();
            if (iscmdf_) {
                // The argument tells enincf() whether it starts from a closure read from a file or
                // from nothing.
                apply_statements(from.choice == 'e');
                ensum(ncol_, s_.nequat, s_.table.nvar, c_.excmp, enok, errmes_);
                reply = accept_or_report(enok);
            } else {
                // An aborted dialogue leads back to the choice of source, not to the closure as it
                // stood before the dialogue.
                if (!modify_at_terminal()) return false;
                // modify_at_terminal() returned true, which is enmod()'s own verdict, so the
                // closure is offered for use without another call of ensum().
                reply = confirm(true);
            }
        }
    }

    // Step through the closure statements of the Command file.
    source command_file_source() {
        source from;
        from.choice = 'e';
        // The statements are tried in a fixed order and the first one found decides. The helper
        // has already filled in the file kind and name when it returns true.
        if (use_statement("use lu file", from)) {
            from.uselu = true;
        } else if (use_statement("use environment file", from)) {
            from.uselu = false;
        } else if (file_statement("take closure from", from)) {
            from.modify = false;
        } else if (file_statement("modify closure from", from)) {
            from.modify = true;
        } else {
            // No file statement was found. Setting modify sends this case through
            // apply_statements(), which builds the closure from the remaining statements.
            from.choice = 'p';
            from.modify = true;
        }
        return from;
    }

    // "use lu file F ;" or "use environment file F ;".
    bool use_statement(std::string_view phrase, source& from) {
        bool found = false;
        std::string name = fixed::blanks(file_name_length);
        int32_t ival = 0;
        float rval = 0.0f;
        cmpsc(phrase, 'c', 4, found, name, ival, rval, kvcm::vars().store, errmes_);
        if (!found) return false;
        // The kind follows from the phrase alone, so a further "use" phrase needs its own case
        // here as well as in command_file_source().
        from.clfltp = phrase == "use lu file" ? 'l' : 'e';
        // "use lu file" asks for the factorisation too, so it is refused where that cannot be
        // used. "take closure from lu file" remains possible, since it needs the closure only.
        if (from.clfltp == 'l' && !s_.olupos) {
            say("\\\\n Cannot use LU file here. Can only take closure from it.");
            stop("E-Cannot use LU file", termination::ordinary_error, errmes_);
        }
        guard(phrase);
        // The suffix is cut from the name before the name is stored. The part returned is kept for
        // opflps(), while messages and envstatement use the bare name.
        spsuffix_ = cut_suffix(name, suffix(from.clfltp), errmes_);
        o_.spfile = fixed::trim(name);
        if (from.clfltp == 'e') o_.envstatement = std::string(phrase) + " " + o_.spfile;
        from.modify = false;
        return true;
    }

    // Ends the run when cmusck() reports a hit for the phrase. It is called for the statements
    // that use a file's closure as it stands, because apply_statements() is not reached for them.
    void guard(std::string_view phrase) {
        bool found = false;
        cmusck(found, phrase, kvcm::vars().store, errmes_);
        if (found) stop("E-Error in command file input", termination::ordinary_error, errmes_);
    }

    // "take|modify closure from <kind> file F ;": the kind, then the name.
    bool file_statement(std::string_view phrase, source& from) {
        auto& store = kvcm::vars().store;
        int32_t number = 0;
        // A number of 0 means that there is no such statement. Otherwise the number identifies the
        // statement whose words are fetched below.
        cmgnck(phrase, number, store, errmes_);
        if (number == 0) return false;
        std::string kind = fixed::blanks(word_length);
        std::string name = fixed::blanks(file_name_length);
        int32_t next = 0;
        cmgnwc(kind, number, 1, next, 3, store, errmes_);
        cmgnwc(name, number, 1, next, 5, store, errmes_);
        const std::string_view k = fixed::trim(kind);
        // The word after the phrase gives the kind: "take closure from lu file F ;" yields 'l'. A
        // word that is none of the three leaves a blank, which stops the run before a suffix is
        // chosen for it.
        from.clfltp = k == "environment" ? 'e' : k == "solution" ? 's' : k == "lu" ? 'l' : ' ';
        if (from.clfltp == ' ') stop("E-Unexpected CLFLTP", termination::internal_error, errmes_);
        // Only the "take" form is guarded. After "modify closure from" other closure statements
        // are expected, as they make the changes.
        if (phrase == "take closure from") guard("take closure from...");
        int32_t again = 0;
        // The same phrase is looked up again after the first statement has been dealt with. Any
        // number other than 0 now counts as a second such statement and ends the run.
        cmgnck(phrase, again, store, errmes_);
        if (again != 0) {
            say("%% Found more than one command beginning with \\\\n '" + std::string(phrase) +
                "'\\\\n This should not happen.");
            stop("E-Repeated command not allowed here", termination::ordinary_error, errmes_);
        }
        // The outcome marks only a modified Environment file. A modified closure from a Solution
        // or LU file leaves this false.
        o_.modenv = from.clfltp == 'e' && phrase == "modify closure from";
        spsuffix_ = cut_suffix(name, suffix(from.clfltp), errmes_);
        o_.spfile = fixed::trim(name);
        if (from.clfltp == 'e') o_.envstatement = std::string(phrase) + " environment file " + o_.spfile;
        return true;
    }

    std::string suffix(char clfltp) {
        return file_suffix(clfltp == 'e' ? "env" : clfltp == 'l' ? "lu" : "sln", errmes_);
    }

    source terminal_source() {
        source from;
        say("\\\\nHow do you want to start specifying your closure ?");
        if (fullpr_) {
            say("    From an EXISTING closure (which you may modify if you wish)?   [e]");
            say("    By responding to PROMPTS about the variables one at a time?    [p]");
            say("    By setting all components of all variables EXOGENOUS?          [x]");
            say("    By setting all components of all variables ENDOGENOUS?         [n]");
            say("    GIVE UP trying to specify a closure                            [g]");
            say("\\\\nPlease enter your choice now.   ");
        } else {
            say(" E(xisting) P(rompts) X(exogenous) N(endogenous) G(ive up)");
        }
        from.choice = answer_to("epxng", errmes_)[0];
        // The other choices need no file, so clfltp stays blank and read_old_closure() is not
        // reached.
        if (from.choice != 'e') return from;
        say("Is the closure on an ENVIRONMENT file [e],\\\\na SOLUTION file [s], or on a LU file [l]?");
        from.clfltp = answer_to("esl", errmes_)[0];
        from.uselu = from.clfltp == 'l';
        return from;
    }

    // Opens the old file, reads its closure and checks it against the model; false when it
    // could not be used and the user may start again.
    bool read_old_closure(source& from) {
        say(from.clfltp == 'e'   ? "\\\\nENVIRONMENT FILE TO BE USED\\\\n---------------------------"
            : from.clfltp == 's' ? "\\\\nSOLUTION FILE TO BE USED\\\\n------------------------"
                                 : "\\\\nLU FILE TO BE USED\\\\n------------------");
        // Opened as a binary file, which the opening probes for header-array content: an LU
        // file written in the "4b" style is no header-array file.
        const std::string_view kind = "unformatted";
        std::string fname = fixed::blanks(file_name_length);
        bool openok = false;
        if (iscmdf_) {
            // The Command file has already given the name and suffix. At the terminal the name is
            // asked for during the opening, so spfile can only be filled in afterwards.
            opflps(s_.unit1, "old", kind, o_.spfile, spsuffix_, fname, openok, errmes_);
        } else {
            opapps(s_.unit1, "old", kind, suffix(from.clfltp), fname, openok, errmes_);
            if (openok) {
                o_.spfile = fixed::trim(fname);
                std::string name = fixed::make(o_.spfile, file_name_length);
                // The suffix is worked out from the kind the file was opened as. This has to come
                // before lu_question(), which may change an 'l' to 'e'.
                kvomsf(name, suffix(from.clfltp), errmes_);
                o_.spfile = fixed::trim(name);
            }
            if (openok && from.clfltp == 'l') lu_question(from);
        }
        if (!openok) return unusable();
        // This is taken after lu_question(), so an LU file wanted for its closure alone no longer
        // counts as one and is closed below.
        const bool lu = from.clfltp == 'l';
        read_closure_records(from.clfltp);
        if (!compatible()) {
            // The unit has to be free before unusable() returns, because the next attempt may open
            // another file on it.
            clseq(s_.unit1, "keep", errmes_);
            return unusable();
        }
        // Unlike the statement "use lu file", a request at the terminal for an LU factorisation
        // that cannot be used does not end the run. It is reduced to taking the closure.
        if (lu && !s_.olupos) {
            say("\\\\n (Will calculate LU decomposition of LHS matrix from scratch - not reading");
            say("  it from the old LU file accessed.)");
            from.uselu = false;
        }
        if (lu && from.uselu) {
            o_.luopen = true;
        } else {
            clseq(s_.unit1, "keep", errmes_);
            o_.luopen = false;
        }
        // The current closure is replaced only after the old one has passed compatible(). A file
        // that does not fit changes o_.old but leaves c_ as it was.
        take_old_closure();
        return true;
    }

    void lu_question(source& from) {
        say("\\\\n Do you want to use\\\\n    both the closure AND LU decomposition on this file?  [B]\\\\n"
            "               or just take the closure from this file?  [c]");
        // A blank or 'b' keeps both the closure and the factorisation; only 'c' gives up the
        // factorisation.
        if (answer_to(" bc", errmes_)[0] != 'c') return;
        // From here on the file is handled like an Environment file. read_closure_records() treats
        // the two kinds alike, so the closure is still read correctly from an LU file.
        from.clfltp = 'e';
        from.uselu = false;
    }

    // A file that did not open or does not fit: in a dialogue in recovery mode the user
    // starts again; otherwise the run ends.
    bool unusable() {
        if (isrec_ && !iscmdf_) return false;
        // A message left by the call that failed is more exact and is kept. The general text is
        // used only when there is none.
        if (fixed::is_blank(errmes_)) fixed::assign(errmes_, "E-Old closure file not usable");
        termination::error_stop("ENINI", errmes_, termination::unexpected_input);
    }

    void read_closure_records(char clfltp) {
        std::string style(2, ' ');
        kvflwt("rd", s_.unit1, style, errmes_);
        bool found = false;
        int32_t onvar = 0;
        // The number of variables is found before any closure record is read, so a file with too
        // many is turned away before rden4() is given a capacity of nvar.
        rhmdv2(s_.unit1, style, "VARS", true, found, onvar, errmes_);
        const int32_t nvar = s_.table.nvar;
        // A header-array Solution file holds no endogenous records: its closure is always
        // read as a Solution file's, also when VARS is not longer than the model's list.
        if (clfltp == 's' && style == "ha") return solution_closure(onvar > nvar);
        // With 20 variables in the model and 35 under VARS, an Environment or LU file stops here.
        // So does a Solution file that is not in header-array style.
        if (onvar > nvar) too_many_variables(clfltp, onvar);
        rden4(s_.unit1, nvar, "NUMCVC", s_.mmlist, "MMLIST", true, o_.old, largest_, errmes_);
    }

    // The condensed variables of a header-array Solution file; with count_must_match their
    // number must be the model's.
    void solution_closure(bool count_must_match) {
        const int32_t nvar = s_.table.nvar;
        int32_t numcvcfile = 0;
        // VARS may list more variables than the condensed system has, so a longer list alone does
        // not rule the file out. A first call fetches only the condensed number: 35 listed with 20
        // condensed suits a model of 20.
        if (count_must_match) {
            rdensl(s_.unit1, true, numcvcfile, s_.mmcomp, s_.mmlist, "MMLIST", true, o_.old, errmes_);
            if (numcvcfile != nvar) {
                say("\\\\n Sorry, the closure specified to use or modify is not\\\\n  suitable since it relates to a "
                    "model with");
                say("  " + std::to_string(numcvcfile) +
                    " variables in the condensed system but the current model\\\\n  has " + std::to_string(nvar) +
                    " variables in the condensed system.");
                stop("E-Inappropriate closure from Solution file", termination::ordinary_error, errmes_);
            }
        }
        rdensl(s_.unit1, false, numcvcfile, s_.mmcomp, s_.mmlist, "MMLIST", true, o_.old, errmes_);
        // rdensl() does not return the largest number of components as rden4() does, so it is
        // found here for the test in compatible(). An empty list gives 0, since max_element would
        // then point at no element.
        const auto& sizes = o_.old.ncomp;
        largest_ = sizes.empty() ? 0 : *std::max_element(sizes.begin(), sizes.end());
    }

    // This ends the run even in a recovery-mode dialogue, where unusable() would let the user
    // start again.
    [[noreturn]] void too_many_variables(char clfltp, int32_t onvar) {
        say("\\\\n The closure specified to use or modify is not\\\\n suitable since it relates to a model with");
        say(" " + std::to_string(onvar) + " variables but the current model only has " +
            std::to_string(s_.table.nvar) + " variables\\\\n  in the condensed system.");
        // This program writes a Solution file in block records only under debug option 184: the
        // note names the option, which is what the user can change.
        if (clfltp == 's') {
            say(" [Note that a Solution file written with debug option 184 containing solutions for\\\\n  "
                "variables which are backsolved for cannot be used\\\\n   to specify a closure for the "
                "associated condensed model:\\\\n   take the closure from a Solution file written without "
                "that option.]");
        }
        stop("E-Inappropriate closure", termination::ordinary_error, errmes_);
    }

    bool compatible() {
        const auto& t = s_.table;
        std::string reply(2, ' ');
        // The spans limit the model's names and sizes to the first nvar entries, whatever the
        // length of the table's vectors.
        compat(t.nvar, std::span(t.vnam).first(static_cast<std::size_t>(t.nvar)),
               std::span(t.ncomp).first(static_cast<std::size_t>(t.nvar)), o_.old.nvar, o_.old.vnam, o_.old.ncomp,
               issag_ ? "Equations" : "current model", o_.spfile, reply, errmes_);
        if (reply == "ok") {
            // Even a closure that compat() accepts must keep each variable within the capacity of
            // one component list. Exceeding it is treated as an internal error and not as a wrong
            // file.
            if (largest_ > s_.mmcomp) {
                say(" Incompatible environment not handled by call to COMPAT");
                stop("E-MMCOMP too small", termination::internal_error, errmes_);
            }
            return true;
        }
        say("\\\\n (The environment on file '" + o_.spfile + "' is not compatible with your model.)");
        say(" (Giving up attempt to specify a closure.)");
        return false;
    }

    // The closure just read becomes the current one.
    void take_old_closure() {
        // Only the counts and pointer lists are copied. The model identification, names and sizes
        // in c_ remain those of the current model.
        c_.excmp = o_.old.excmp;
        c_.endcmp = o_.old.endcmp;
        c_.texlst = o_.old.texlst;
        c_.exlst = o_.old.exlst;
        c_.tndlst = o_.old.tndlst;
        c_.endlst = o_.old.endlst;
    }

    // Every column not yet specified.
    void unspecified() {
        // The state string must already have at least ncol_ characters, because fill() does not
        // lengthen it.
        std::fill(subset_.begin(), subset_.begin() + ncol_, 'u');
        std::fill(c_.excmp.begin(), c_.excmp.end(), 0);
        std::fill(c_.endcmp.begin(), c_.endcmp.end(), 0);
    }

    // Every component exogenous ('x') or endogenous ('n'): whole variables, so both lists
    // are empty.
    void everything(char choice) {
        // The table numbers variables from 1 and the vectors from 0. A variable of 5 components
        // gets the counts 5 and 0 for 'x', or 0 and 5 for 'n'. Both count vectors must already
        // hold nvar entries, as they are not resized here.
        for (int32_t v = 1; v <= s_.table.nvar; ++v) {
            const auto i = static_cast<std::size_t>(v - 1);
            c_.excmp[i] = choice == 'x' ? s_.table.size(v) : 0;
            c_.endcmp[i] = choice == 'x' ? 0 : s_.table.size(v);
        }
        c_.texlst = c_.tndlst = 0;
        c_.exlst.clear();
        c_.endlst.clear();
    }

    // The Command file's closure statements applied to the closure (modifying the one read
    // from a file, or building one from nothing). In a run that only analyses its closure a
    // statement that fails ends the statements, and the closure they made so far is judged
    // and written.
    void apply_statements(bool hvclos) {
        // enincf() may add entries, so both lists are opened to their full capacity first. This
        // must come before the arguments are put together, since resizing can move the storage
        // they refer to.
        c_.exlst.resize(static_cast<std::size_t>(s_.mmlist));
        c_.endlst.resize(static_cast<std::size_t>(s_.mmlist));
        enincf_args a{.table = s_.table,
                      .ncol = ncol_,
                      .subset = subset_,
                      .sksset = 0,
                      .mmcomp = s_.mmcomp,
                      .dname = "MMCOMP",
                      .exog = c_.excmp,
                      .endog = c_.endcmp,
                      .mmnam1 = "MMLIST",
                      .texlst = c_.texlst,
                      .exlst = c_.exlst,
                      .tndlst = c_.tndlst,
                      .endlst = c_.endlst,
                      .llinew = s_.llinew,
                      .hvclos = hvclos};
        try {
            // Only the exception that ends a closure analysis early is caught here; any other
            // passes on to the caller. Both ways out of the try block reach the trimming below.
            enincf(a, kvcm::vars().store, errmes_);
        } catch (const termination::closure_analysis_return&) {
        }
        // Afterwards each list is as long as its total says, so the unused capacity is not taken
        // for entries.
        c_.exlst.resize(static_cast<std::size_t>(c_.texlst));
        c_.endlst.resize(static_cast<std::size_t>(c_.tndlst));
    }

    // A Command-file closure is used when valid and otherwise reported, ending the run.
    char accept_or_report(bool enok) {
        // The value 'u' means that the run goes on with this closure, not that the closure is
        // valid: it is also returned at the end for an invalid one in an analysis run.
        if (enok) return 'u';
        if (issag_) {
            say("\\\\n  Current Closure on Command file:\\\\n");
            list_components("Exogenous\\\\n", c_.excmp, c_.exlst);
            list_components("\\\\nEndogenous\\\\n", c_.endcmp, c_.endlst);
        } else {
            say("\\\\n  Current Closure on Command file:\\\\n   [Variables are grouped according to their set "
                "arguments.]");
            say("   [Only variables and equations in the condensed system\\\\n     are mentioned in this report.]");
            enecl(c_.excmp, c_.endcmp, c_.texlst, c_.exlst, c_.tndlst, c_.endlst, errmes_);
        }
        say("\\\\n End of Closure on Command file.");
        say("\\\\n %% E-Environment not ok for using.");
        bool again = false;
        // This call is made for the figures it shows, to which the message below refers.
        ensum(ncol_, s_.nequat, s_.table.nvar, c_.excmp, again, errmes_);
        // With 65 equations and 60 columns the required number would be -5, which no choice of
        // exogenous components can meet. The extra text explains that figure.
        if (s_.nequat >= ncol_) {
            say("\\\\n %% Serious problem. You do not have more equations\\\\n   than variables so do not have a valid "
                "model.\\\\n [That is why required number of exog is shown as " +
                std::to_string(ncol_ - s_.nequat) + ".]");
        }
        // A run that only analyses its closure goes on to write it; every other run ends.
        fixed::assign(errmes_, "E-Environment not ok for using");
        termination::error_stop_may_return("ENINI", errmes_, termination::unexpected_input);
        // The stop above may return, so the flag is tested here. Without this test an ordinary run
        // would go on with an invalid closure.
        if (!mgclospluszeros::vars().solnisclosurepluszeros) {
            stop("E-Environment not ok for using", termination::unexpected_input, errmes_);
        }
        return 'u';
    }

    // The variables with components of one type, as a closure statement would name them.
    void list_components(std::string_view heading, const std::vector<int32_t>& counts,
                         const std::vector<int32_t>& list) {
        say(heading);
        // Only partly chosen variables have entries in the list, stored one after another in
        // variable order. Sizes 4, 3, 5 with counts 4, 2, 1 print the first name alone, then two
        // entries from offset 0, then one from offset 2.
        int32_t skip = 0;
        for (int32_t v = 1; v <= s_.table.nvar; ++v) {
            const int32_t n = counts[static_cast<std::size_t>(v - 1)];
            if (n == 0) continue;
            say(fixed::trim(s_.table.name(v)));
            // A variable chosen as a whole is shown by name only and must not move the offset, as
            // it has no entries.
            if (n == s_.table.size(v)) continue;
            prcmp(0, list, n, skip, 78, errmes_);
            skip += n;
        }
        say(" ;");
    }

    char confirm(bool enok) {
        if (enok) {
            if (fullpr_) {
                say("\\\\nDo you wish to USE this closure?      [U]   (the default)\\\\n                   or MODIFY "
                    "it?      [m]");
                say("(Alternativly, type [s] to start again");
                say("                 or [g] to give up trying to specify a closure.)");
            } else {
                say("\\\\n U(se) M(odify) S(tart again) G(ive up) ?");
            }
            const char a = answer_to(" musg", errmes_)[0];
            // A blank accepts a valid closure. For an invalid one, below, a blank means modify,
            // and 'u' is not among the answers.
            return a == ' ' ? 'u' : a;
        }
        say("\\\\nType a CARRIAGE RETURN (or [m]) if you wish");
        say(" to modify the current exogenous/endogenous split.");
        say("(Alternativly, type [s] to start again");
        say("                 or [g] to give up trying to specify a closure.)");
        const char a = answer_to(" msg", errmes_)[0];
        return a == ' ' ? 'm' : a;
    }

    // true: the simulation is abandoned; false: the user starts again.
    bool give_up() {
        // Confirmation is asked for only in recovery mode; otherwise giving up takes effect at
        // once.
        if (isrec_) {
            say("\\\\nAre you sure?   [Y/n]");
            if (answer_to(" yn", errmes_)[0] == 'n') return false;
        }
        // The attempt then counts as finished, so enini returns normally. The caller has to look
        // at giveup before it uses the closure.
        o_.giveup = true;
        return true;
    }

    // The exogenous components chosen at the terminal, the rest endogenous.
    void choose_exogenous_at_terminal() {
        const auto& t = s_.table;
        const auto nvar = static_cast<std::size_t>(t.nvar);
        // The choice is made from all components of all variables. The old counts are therefore
        // the full sizes and the old list is empty, since whole variables need no entries.
        const terminal_choice::menu_args menu{.olddes = " ",
                                              .newdes = "exogenous",
                                              .table = t,
                                              .ssinav = s_.ssinav,
                                              .oldcom = std::span(t.ncomp).first(nvar),
                                              .totold = 0,
                                              .oldlis = {},
                                              .name1 = "MMLIST",
                                              .llinew = s_.llinew};
        const auto capacity = static_cast<std::size_t>(s_.mmlist);
        c_.excmp.assign(nvar, 0);
        // The lists get their full capacity before the calls that fill them, and are cut to the
        // totals at the end.
        c_.exlst.assign(capacity, 0);
        int32_t totalc = 0;
        terminal_choice::choice_order order;
        chss(menu, "s", c_.excmp, c_.texlst, c_.exlst, totalc, order, errmes_);
        c_.endcmp.assign(nvar, 0);
        c_.endlst.assign(capacity, 0);
        std::vector<int32_t> work(static_cast<std::size_t>(s_.mmcomp));
        // The endogenous side is derived from the exogenous choice, so this must follow chss(). A
        // variable of 5 components with 2 exogenous is left with 3 endogenous.
        opptr(t.nvar, std::span(t.ncomp).first(nvar), c_.excmp, c_.texlst, c_.exlst, c_.endcmp, c_.tndlst, c_.endlst,
              work, errmes_);
        c_.exlst.resize(static_cast<std::size_t>(c_.texlst));
        c_.endlst.resize(static_cast<std::size_t>(c_.tndlst));
    }

    // The modification dialogue; false when the user aborted it.
    bool modify_at_terminal() {
        const closure_modification::dialogue d{.table = s_.table,
                                               .ssinav = s_.ssinav,
                                               .nequat = s_.nequat,
                                               .unit1 = s_.unit1,
                                               .prognv = s_.prognv,
                                               .llinew = s_.llinew};
        std::string enfil = fixed::blanks(file_name_length);
        bool enok = false;
        // The dialogue changes c_ in place, so an abort does not bring the earlier closure back.
        // The next attempt fills c_ again from its own source.
        enmod(d, c_, enfil, enok, errmes_);
        return enok;
    }

    const initial_closure::setting& s_;
    environment_file::closure& c_;
    std::string& subset_;
    initial_closure::outcome& o_;
    std::string& errmes_;
    bool issag_ = false, iscmdf_ = false, isrec_ = false, fullpr_ = true;
    int32_t ncol_ = 0;
    int32_t largest_ = 0;  // most components of a variable on the old file
    std::string spsuffix_;  // the suffix o_.spfile is opened with: as the Command file writes it
};

}  // namespace

void enini(const initial_closure::setting& s, environment_file::closure& c, std::string& subset,
           initial_closure::outcome& o, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ENINI"};
    // The frame is a named local so that it lasts until run() has returned; an unnamed temporary
    // would be gone before the work starts.
    kv_callinfo::call_frame frame(name);
    initial_closure_run(s, c, subset, o, errmes).run();
}
