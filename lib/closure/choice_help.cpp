#include "closure/choice_help.h"

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "closure/command_help.h"

namespace {

using kv_output::say;

void command_table(std::string_view b, std::string_view s) {
    say("\\\\nThe commands are:\\\\nCOMMAND          MEANING");
    say("a <list>         All  ", b, " components of                 the variables in the list.");
    say("s <list>         Some ", b, " components of                 the variables in the list.");
    say("m                Choose all ", b, " MACRO variables.");
    say("w                Which are the ", b, " variables?");
    say("c                Which are the ", s, " variables (so far)?");
    say("f                Finish.");
    say("q                Quit. (Give up this attempt\\\\n                 to "
        "choose a set of variables.)");
    say("?                Help.\\\\n? <list>         Detailed help for the "
        "specified commands.");
}

void command_help(char letter, std::string_view b, std::string_view s) {
    switch (letter) {
        case 'a':
            say("\\\\n TO CHOOSE ALL ", b,
                " COMPONENTS OF A VARIABLE\\\\n\\\\n Command:  a <list>     (for "
                "'choosing ALL components')");
            say("\\\\n  <list>  is the variables which are to have all components "
                "selected.");
            break;
        case 's':
            say("\\\\n TO CHOOSE SOME ", b,
                " COMPONENTS OF A VARIABLE\\\\n\\\\n Command:  s <list>     (for "
                "'choosing SOME components')");
            say("\\\\n  <list>  is the variables which are to have some components "
                "selected.");
            break;
        case 'm':
            say("\\\\n TO CHOOSE ALL ", b, " MACRO VARIABLES\\\\n", "\\\\n Command:  m   (for 'MACRO')");
            say("\\\\n [Here, MACRO just means variables with exactly 1 component.]");
            break;
        case 'w':
            say("\\\\n TO BE REMINDED OF WHICH COMPONENTS OF");
            say(" THE VARIABLES ARE ", b, "\\\\n\\\\n ", "Command:  w     (for 'WHICH')");
            break;
        case 'c':
            say("\\\\n TO BE REMINDED OF WHICH COMPONENTS OF THE VARIABLES");
            say(" HAVE ALREADY BEEN CHOSEN AS ", s, "\\\\n\\\\n ", "Command:  c     (for 'CHOSEN?')");
            break;
        case 'f':
            say("\\\\n TO FINISH SELECTING A SET OF VARIABLES\\\\n\\\\n Command:  f    "
                " (for 'FINISH')");
            break;
        case 'q':
            say("\\\\n TO QUIT THIS ATTEMPT AT CHOOSING A SET OF VARIABLES\\\\n\\\\n "
                "Command  q     (for 'QUIT')");
            say("\\\\n (Note that if you quit you will lose any changes you have "
                "made,\\\\n and will be able to "
                "start choosing a set of variables again.)");
            break;
        default:  // "?" has no detailed help
            break;
    }
}

}  // namespace

void chhlp(std::string_view line, int32_t startp, std::string_view bname, std::string_view sname, int32_t mmcomm,
           const std::vector<std::string>& legcom, std::string& errmes) {
    static const kv_callinfo::routine_name name{"CHHLP"};
    kv_callinfo::call_frame frame(name);
    const std::string_view b = fixed::trim(bname);
    const std::string_view s = fixed::trim(sname);
    help_for_words(
        line, startp, mmcomm, legcom, [&] { command_table(b, s); },
        [&](std::string_view command) { command_help(command[0], b, s); }, errmes);
}
