// The first steps of every run of a generated program: the program states what it is,
// starts call tracing, gives the run's settings their start values, runs the library
// start-up and reads the command-line words that the start-up left for the program.
#pragma once

#include <cstdint>
#include <string>

#include "runfiles/run_new_files.h"

namespace run_startup {

// What a generated program tells the driver about itself.
struct identity {
    std::string program = "ormasim";  // default name of the two description files
    std::string prognv = std::string(70, ' ');  // "<ormasim 18-AUG-2025 (a MIRTA-generated program)>"
    std::string years = "2001-2025";  // span of years of the package notice
    std::string datepg = std::string(40, ' ');  // creation stamp the description files must carry
    int32_t axs_version = 62;  // version of the statement file the program reads
    bool equations = true;     // false for a data program, which therefore is never a servant
};

// The settings that the program's own command-line words produce, handed to the phases
// that use them: the words a simulation's statements give way to (shared with the files
// that read those statements), and the rest.
struct command_line_settings : run_new_files::command_line {
    bool norupiv = false;  // -nrp: pivots are not reused
    bool minvfacesetcommandline = false;
    int32_t minvfaceintcommandline = 0;
    bool mindfacesetcommandline = false;
    int32_t mindfaceintcommandline = 0;
    bool minoallvfacesetcommandline = false;
    int32_t minoallvfaceintcommandline = 0;
    bool minoalldfacesetcommandline = false;
    int32_t minoalldfaceintcommandline = 0;
    bool autaccfailsisetcommandline = false;  // -aaflsi=
    int32_t autaccfailsiintegercommandline = 0;
    bool autaccfailsiasetcommandline = false;  // -aaflsia=
    int32_t autaccfailsiaintegercommandline = 0;
    bool autaccfaillastsisetcommandline = false;  // -aafllast
    int32_t csifludexsi = 0;                      // -csifludexsi=
    int32_t csiflud_ksint = 0;                    // -csiflud=K,M
    int32_t csiflud_kmstsl = 0;
    bool ludecomposetranspose = false;  // -tr
    bool uselu28 = false;               // -m28
    bool nosim = false;                 // -nosim
    bool nopostsimprocessing = false;   // -nps
    bool udcsetcommandline = false;     // -udc
    bool ismastersetcommandline = false;  // -serv1, -serv2
    int32_t numberslavessetcommandline = 0;
    bool likeserv1 = false;
    bool likeserv2 = false;
    int32_t servant = 0;  // -servantD=dir: D
    std::string servantdir = std::string(512, ' ');
    bool tlogop = true;  // the temporary log stays the log until the options are read
};

// The program's identity and the root of the call trace.
void set_identity(const identity& id);
// Start values of the run's settings, before any option is read.
void set_start_values();
// kvstrt, then the BLAS and thread report.
void library_startup(const identity& id, std::string& errmes);

// The program's own command-line words, left to right; a later word overrides an earlier
// one. A word the program does not know ends the run, as does a servant word for a program
// without equations.
void read_command_words(const identity& id, command_line_settings& s, std::string& errmes);

}  // namespace run_startup
