// Master and servants watching each other through one-line files: the master's wait for its
// servants (a servant that dies is seen through waitpid), the stop files both ways and the
// servant logs joined to the master's log.
#pragma once

#include <cstdint>
#include <string>

namespace servant_wait {

struct settings_block {
    int32_t poll_ms = 100;    // between two polls of the master's wait
    int32_t miss_limit = 10;  // polls without a running file before the run stops
    int32_t log_unit = 0;     // the master's log unit; 0: no log file
    int32_t fatal_grace_ms = 20000;  // a failed master's wait for its told servants to end
    int32_t exit_after_finish_ms = 20000;  // a servant's time to end after its finished file
    void reset() { *this = settings_block(); }
};
settings_block& settings();

}  // namespace servant_wait

// Master: waits for every started servant of calculations 1..nmstsl; the decisions of mgmsse.
void mgmwsf(int32_t nmstsl, bool autac0, bool repmastservelapsed, bool& mastermuststop,
            std::string& stopreason, std::string& masterjumpsto, bool& contsi, bool& rtsiok,
            std::string& errmes);
// Master: reads the master-stop files of the started servants.
void mgmsse(int32_t nmstsl, bool autac0, bool& mastermuststop, std::string& stopreason,
            std::string& masterjumpsto, bool& contsi, bool& rtsiok, std::string& errmes);
// Master: writes the stop file of servant thiskmstsl ("slave-stop"). A file that cannot be
// written is reported on the terminal, without an error.
void mgcssf(int32_t thiskmstsl, std::string& errmes);
// Master: appends the log of servant thiskmstsl to the master's log (when there is one).
void mgaslf(int32_t thiskmstsl, std::string& errmes);
// Servant: true when the master has told it to stop (the stop file is then deleted).
bool mgslst(std::string& errmes);

namespace servant_wait {

// The fatal-error exit of a master: every servant still running is told to stop (its stop
// file), waited for at most fatal_grace_ms and then killed; once none is left, the work
// directories are removed (kept under debug option 124). Silent, so the exit's messages and
// status stay the failure's own.
void end_servants_of_failed_master();

}  // namespace servant_wait
