/*
 * Sets, lists and explains the components of a closure for a terminal dialogue. The setter changes
 * a variable's stretch of env and its two counts together; the lister decides from those counts
 * first and reads env only for a mixed variable, so the two records have to agree. Impossible
 * arguments end in stop_with_errmes as internal errors, while ordinary answers go out through say.
 * The help texts are fixed lines in the unnamed namespace, handed as callbacks to help_for_words
 * together with the typed line.
 */
#include "closure/closure_dialogue_commands.h"

#include <algorithm>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "closure/command_help.h"
#include "closure/component_numbers.h"

namespace {

using kv_output::say;

// Cuts the name at its significant length so that a message can put the closing quote right behind
// it. The result is a view into vname, not a copy, and is valid only as long as the text it was
// cut from.
std::string_view name_of(std::string_view vname) { return vname.substr(0, fixed::significant_length(vname)); }

// Takes no arguments because enhlp passes it on as a plain callback. A new command needs its line
// here and, for detailed help, a branch in command_help; nothing ties the two together.
void command_table() {
    for (const char* line : {
             "\\\\nThe commands are:\\\\n\\\\nCOMMAND           MEANING",
             "sx  <list>        Set eXogenous   all components of all variables in the list.",
             "sn  <list>        Set eNdogenous  all components of all variables in the list.",
             "sxs <list>        Set eXogenous  Some components of the variables in the list.",
             "sns <list>        Set eNdogenous Some components of the variables in the list.",
             "sw <v1> <v2>      SWap v1 and v2 (two variables).",
             "wx                Which components of all variables are eXogenous?",
             "wn                Which components of all variables are eNdogenous?",
             "wx <list>         Which components of the listed variables are eXogenous?",
             "wn <list>         Which components of the listed variables are eNdogenous?",
             "save              SAVE the current closure.",
             "?                 Help.",
             "?  <list>         Detailed help for the specified commands.",
             "f                 Finish.",
             "a                 Abort (Give up this attempt to specify closure).",
         }) {
        say(line);
    }
}

// Gives the help lines for one command word, or an empty vector for a word it does not know, which
// makes the caller print nothing. The match is exact and in lower case: "SX" would find no entry,
// so folding of case has to happen before the call. The pointers refer to string literals and stay
// valid after the vector is gone.
std::vector<const char*> command_help(std::string_view command) {
    if (command == "sx") {
        return {"\\\\nTo set ALL components of a variable exogenous.\\\\n---------------------------------------------",
                "\\\\nCommand: sx <list>  (for 'Setting all eXogenous')",
                "\\\\n  <list> Is the variables which are to have all\\\\n         components set exogenous."};
    }
    if (command == "sn") {
        return {
            "\\\\nTo set ALL components of a variable endogenous.\\\\n----------------------------------------------",
            "\\\\nCommand: sn <list>  (for 'Setting all eNdogenous')",
            "\\\\n  <list> Is the variables which are to have all\\\\n         components set endogenous."};
    }
    if (command == "sw") {
        return {"\\\\nTo SWAP two variables.\\\\n---------------------",
                "\\\\nCommand: sw <v1> <v2>  (for 'SWap two variables')",
                "\\\\n<v1> and <v2> are variables.",
                "\\\\nRules for use:",
                "      - Variables v1 and v2 must have the same number of components.",
                "      - Both variables must either have all components being exogenous,",
                "        or all components being endogenous.",
                "      - If v1 has all components being exogenous, then v2 must have",
                "        all components being endogenous (and vice-versa)."};
    }
    if (command == "sxs") {
        return {
            "\\\\nTo set SOME components of a variable exdogenous.\\\\n----------------------------------------------",
            "\\\\nCommand: sxs <list>  (for 'Setting eXogenous Some')",
            "\\\\n  <list> Is the variables which are to have some\\\\n         components set exogenous.",
            "\\\\n  Prompted for: The number of components to be set.", "                The ACTUAL components."};
    }
    if (command == "sns") {
        return {
            "\\\\nTo set SOME components of a variable endogenous.\\\\n-----------------------------------------------",
            "\\\\nCommand: sns <list>  (for 'Setting eNdogenous Some')",
            "\\\\n  <list> Is the variables which are to have some\\\\n         components set endogenous.",
            "\\\\n  Prompted for: The number of components to be set.", "                The ACTUAL components."};
    }
    if (command == "wx") {
        return {"\\\\nTo see which components of variables are exogenous.",
                "--------------------------------------------------",
                "\\\\nCommands: wx",
                "          wx <list>  (for 'Which variables are eXogenous')",
                "\\\\n   <list> Is the variables which are to be viewed.",
                "   (Note if NO list is specified all variables are shown.)"};
    }
    if (command == "wn") {
        return {"\\\\nTo see which components of variables are endogenous.",
                "---------------------------------------------------",
                "\\\\nCommands: wn",
                "          wn <list>  (for 'Which variables are eNdogenous')",
                "\\\\n   <list> Is the variables which are to be viewed.",
                "   (Note if NO list is specified all variables are shown.)"};
    }
    if (command == "f") {
        return {"\\\\nTo finish modification.\\\\n----------------------", "\\\\nCommand: f    (for 'Finish')",
                "\\\\nRules for use:", "      - Must have the correct numbers of exogenous and",
                "        endogenous variables."};
    }
    if (command == "a") {
        return {"\\\\nTo abort an attempt at specifying a closure.\\\\n-------------------------------------------",
                "\\\\nCommand: a    (for 'Abort')", "\\\\n(Note that if you abort you will lose any changes you have",
                "made, and you will have to start again from Step 1.)"};
    }
    if (command == "save") {
        return {"\\\\nTo save a closure.\\\\n-----------------", "Command: save  (for 'SAVE a closure')",
                "\\\\nPrompted for:  The name of the file to be saved.", "\\\\nRules for use:",
                "      - Must have the correct numbers of exogenous and\\\\n        endogenous variables."};
    }
    return {};  // "?" has no detailed help
}

}  // namespace

// Looks before it writes: env and the counts change only if at least one column of the variable
// differs from comp. When all columns match already, the counts are left as they came, so the
// caller must pass counts that agree with env. With colbf 4 and ncomp 3 the columns are env[4] to
// env[6].
void enchv(char comp, bool report, std::string_view vname, int32_t ncomp, int32_t colbf, int32_t mmncol,
           std::string& env, int32_t& exog, int32_t& endog, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ENCHV"};
    kv_callinfo::call_frame frame(name);
    // Past this test comp is one of two letters, which is why the later choices can treat
    // everything that is not 'x' as endogenous.
    if (comp != 'x' && comp != 'n') {
        error_text::stop_with_errmes("ENCHV", "E-invalid value for variable COMP.", termination::internal_error,
                                     errmes);
    }
    const std::string_view word = comp == 'x' ? "exogenous" : "endogenous";
    // The sum is taken in 64 bits because colbf + ncomp could overflow an int32_t. The limit is
    // the smaller of the declared column count and the real length of env, so a large mmncol
    // cannot carry the fill beyond the string.
    if (ncomp < 0 || colbf < 0 || int64_t{colbf} + ncomp > std::min<int64_t>(mmncol, std::ssize(env))) {
        error_text::stop_with_errmes("ENCHV", "E-Variable's columns outside the closure", termination::internal_error,
                                     errmes);
    }
    // The iterators may be formed only after the range test, since moving one beyond the end of
    // the string is undefined even if it is not read.
    const auto first = env.begin() + colbf;
    const auto last = first + ncomp;
    // A variable with no components takes the path below and is told to be already of the type.
    if (ncomp > 0 && std::any_of(first, last, [comp](char c) { return c != comp; })) {
        std::fill(first, last, comp);
        // The whole variable now has one type, so the counts follow without counting: 'x' with
        // ncomp 3 gives exog 3 and endog 0. endec and enswp decide by these numbers, so they must
        // change in the same step as env.
        exog = comp == 'x' ? ncomp : 0;
        endog = comp == 'x' ? 0 : ncomp;
        if (report) {
            say("\\\\n All ", std::to_string(ncomp), " component(s) of variable '", name_of(vname), "' set ", word,
                ".");
        }
        return;
    }
    say("\\\\n All ", std::to_string(ncomp), " component(s) of variable '", name_of(vname), "' were already ", word,
        ".");
}

// Answers from the counts when one of them is zero and searches env only for a mixed variable.
// Stale counts would therefore give a wrong "None" or "All" without env being looked at.
void endec(char comp, std::string_view type, std::string_view vname, int32_t mmncol, const std::string& env,
           int32_t exog, int32_t endog, int32_t ncomp, int32_t colbf, std::span<int32_t> cmplst, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ENDEC"};
    kv_callinfo::call_frame frame(name);
    const std::string_view word = fixed::trim(type);
    // For any other letter the two counts say nothing, so both short answers are skipped and env
    // is searched for that letter.
    const bool known_type = comp == 'x' || comp == 'n';
    const int32_t asked = comp == 'x' ? exog : endog;
    const int32_t other = comp == 'x' ? endog : exog;
    // Tested before the "All" case, so a variable with both counts zero is reported as having none
    // of the type.
    if (known_type && asked == 0) {
        say(" None of the ", std::to_string(ncomp), " component(s) of '", name_of(vname), "' are ", word, ".");
        return;
    }
    if (known_type && other == 0) {
        say(" All of the ", std::to_string(ncomp), " component(s) of '", name_of(vname), "' are ", word, ".");
        return;
    }
    // Checked only here because the short answers above touch neither env nor cmplst. The work
    // space must hold ncomp numbers, the most the loop could store.
    if (ncomp < 0 || colbf < 0 || int64_t{colbf} + ncomp > std::min<int64_t>(mmncol, std::ssize(env)) ||
        ncomp > std::ssize(cmplst)) {
        error_text::stop_with_errmes("ENDEC", "E-Variable's columns outside the closure", termination::internal_error,
                                     errmes);
    }
    int32_t listed = 0;
    for (int32_t j = 1; j <= ncomp; ++j) {
        // Stores component numbers from 1, not columns: for the stretch "xnx" and comp 'x', cmplst
        // starts with 1, 3 and listed ends at 2.
        if (env[static_cast<std::size_t>(colbf + j - 1)] == comp) cmplst[static_cast<std::size_t>(listed++)] = j;
    }
    say("The following component(s) of '", name_of(vname), "' are ", word, ".");
    // Only the first listed entries belong to this variable; the rest of cmplst keeps what it held
    // before.
    prcmp(0, cmplst, listed, 0, 78, errmes);
}

// Leaves the reading of the line to help_for_words and supplies the two sources of text: the
// table, and a function that prints the detailed help of one word.
void enhlp(std::string_view line, int32_t startp, int32_t mmcomm, const std::vector<std::string>& legcom,
           std::string& errmes) {
    static const kv_callinfo::routine_name name{"ENHLP"};
    kv_callinfo::call_frame frame(name);
    help_for_words(
        line, startp, mmcomm, legcom, command_table,
        [](std::string_view command) {
            for (const char* help_line : command_help(command)) say(help_line);
        },
        errmes);
}
