// Starting a servant: the same program, started without a shell from its own full path
// with an argument vector, and the wait for its running file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace servant_start {

struct settings_block {
    // The servant's files are complete when it is launched (each is renamed into place), so
    // the launch needs no pause, and its running file is looked for often: a start costs
    // milliseconds, not seconds. The run still stops after 101 seconds without it.
    int32_t before_launch_ms = 0;  // pause before the launch
    int32_t retry_ms = 10;         // between the tests for the running file
    int32_t max_retries = 10100;   // tests that may fail before the run stops
    // The program to start; empty: this program (/proc/self/exe). Words put before the
    // servant's own arguments (a test program's name).
    std::string program;
    std::vector<std::string> leading_args;
    void reset() { *this = settings_block(); }
};
settings_block& settings();

// The servant's arguments after argv[0]: "-servant<k>=<workdir>", then "-aa" and "-tr" when
// asked. The work directory stays one word whatever characters it holds.
std::vector<std::string> servant_arguments(int32_t k, std::string_view workdir, bool aa, bool tr);

// Of this program's own command-line words, in their order, those that shape the job a servant
// computes from the master's Command file: the Command-file parameters "-p<digit>=" and the
// words that replace the simulation's method, steps, calculations, subintervals and accuracy
// statements ("-meth=", "-steps=", "-msc=", "-si=", "-ap=", "-af=", "-ac="), the factorisation
// choices "-nrp" and "-m28", and the debug switches "-deb=", which change what a step does as
// the Command file's debug options do. Keys are matched as the master matched them: lower case
// before an "=", as written without one.
std::vector<std::string> job_words(const std::vector<std::string>& words);

// Starts program with the argument vector argv (argv[0] included) through posix_spawn, no
// shell, its standard input and output on /dev/null; the child's process id, or -1 with errno
// set when it could not be started.
int32_t spawn_program(const std::string& program, const std::vector<std::string>& argv);

}  // namespace servant_start

// Starts the servant of multi-step calculation thiskmstsl and waits until its running file
// exists. visibility is not used on this platform.
void mgstsl(int32_t thiskmstsl, int32_t visibility, bool automaticaccuracysetcommandline,
            bool ludectransposesetcommandline, std::string& errmes);
