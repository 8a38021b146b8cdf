// The basic options: sixteen three-letter codes that every program understands at start-up
// and on its options screen (batch running, brief prompts, Stored-input and store-inputs
// files, the log file, the report file, keeping the temporary log, files to delete at the end
// of the run, and how header arrays are written and echoed).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace basic_options {

// The option state that the caller of kvpbop owns (start values as in the option loop).
struct option_state {
    bool tbat = false;    // batch running
    bool tbpr = false;    // brief prompts
    char tsti = 'n';      // "n" none, "u" inputs from a Stored-input file, "a" adding to one
    bool tsif = false;    // inputs are being stored on a file
    bool tlog = false;    // output goes to a log file chosen here
    bool tlogop = true;   // the temporary log is still open
    bool trpt = false;    // a report file was opened here
    bool kptlog = false;  // keep the temporary log at the end of option selection
};

// The units kvpbop keeps from one call to the next for the life of the process.
struct remembered_units {
    int32_t sti_unit = 0;
    int32_t log_unit = 0;
    int32_t sif_unit = 0;
    void reset() { *this = remembered_units(); }
};

remembered_units& units();

}  // namespace basic_options

// Whether curopt (three lower-case letters) is one of the sixteen codes.
void kvbop(std::string_view curopt, bool& isbop, std::string& errmes);

// The menu: part "top" the heading and the six options with "-->" before those in effect,
// part "bot" the three instruction lines. prname is the title before " OPTIONS".
void kvdbop(std::string_view prname, std::string_view part, const basic_options::option_state& s,
            std::string& errmes);

// Carries out one code, selected (onoff "+") or deselected ("-"): opens the file it needs
// and sets the run-control flags. mes receives a short description of what was done.
// prognv is written into a new log file.
void kvpbop(char onoff, std::string_view curopt, basic_options::option_state& s, std::string& mes,
            std::string_view prognv, std::string& errmes);

// The option loop of the start-up sequence: with docommandline the codes implied by the
// command line first ("log", then "sti"); with jstcml only those, no menu afterwards.
void kvcbop(std::string_view prognv, bool docommandline, bool jstcml, std::string& errmes);

// Settles the options once the choosing is over; initialisedebg clears the debug switches.
void kvsbop2(bool tbat, bool tbpr, bool initialisedebg, std::string& errmes);
void kvsbop(bool tbat, bool tbpr, std::string& errmes);
