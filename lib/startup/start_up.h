// The start of every program: kvstrt puts every run-control setting into a known state,
// opens the temporary log, reads the command line, applies the basic options it asks for
// and writes the start-up banner. mgpop, later, settles which parts of the run take place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// prognv the program's name-and-version text (70 characters), years the span of years of
// the package notice, shownotice whether to show it, alwaysbop apply the basic options even
// without "-sti", "-log" or "-lon", prname the program kind, prveri its version number.
// Pushes no call-trace name.
void kvstrt(std::string_view prognv, std::string_view years, bool shownotice, bool alwaysbop,
            std::string_view prname, int32_t prveri, std::string& errmes);

// What the run does, from what the program can do, the counts of its statements and the
// options chosen (the "t" flags: NEQ, NDS, NWR, NSM, NUD, NAS; ceaa the answer to EAA).
struct mgpop_arguments {
    bool pgdoeq = false;  // in/out: the program has equations
    bool pgdods = false;  // out: displays are done
    bool pgdowr = false;  // out: writes are done
    bool pgdsim = false;  // in/out: a simulation is done
    bool pgdoud = false;  // in/out: the program has final updates
    bool pgdoas = false;  // out: assertions are checked
    bool pgdocp = false;  // the model has complementarity statements
    bool tneq = false;
    bool tnds = false;
    bool tnwr = false;
    bool tnsm = false;
    bool tnud = false;
    char ceaa = ' ';      // "y", "n" or anything else for the default
    bool doud = false;    // out: final updates are done
    bool echall = false;  // out: all activity is echoed
    bool svef = false;    // out, only ever set on: the Equations file is saved
    bool tnas = false;
    int32_t numds = 0;    // DISPLAY statements now, and when the auxiliary file was read
    int32_t numdso = 0;
    int32_t ndspg = 0;    // in/out: displays the program does
    int32_t numwr = 0;
    int32_t numwro = 0;
    int32_t nwrpg = 0;    // in/out
    int32_t numas = 0;
    int32_t numaso = 0;
    int32_t naspg = 0;    // in/out
    int32_t numtr = 0;    // TRANSFER statements
};

// Pushes no call-trace name. A simulation of a model with complementarity statements
// without final updates ends the run.
void mgpop(mgpop_arguments& a, std::string& errmes);
