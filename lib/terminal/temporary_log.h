// The temporary log: everything a run writes from its first line on is kept in a log file
// of its own in the current directory until the real log file is known. kvplog then copies
// it into that file; kvtlg ends it when the options are final (or keeps it as the run's log).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace temporary_log {

// The unit of the temporary log while it is still temporary (0 when there is none): the end
// of a run that fails before its log file is known removes it.
struct state {
    int32_t unit = 0;
    std::string name;  // its file, which the clean-up of an interrupted run removes
    bool kept = false;  // basic option KLG: the run's log whatever its end, a failure included
    void reset() { *this = state{}; }
};
state& vars();

// A run that has sent the user to its temporary log keeps it as its log, whatever its end.
void keep_as_the_log(int32_t unit);
// The temporary log is one no more (deleted, or kept as the run's own log).
void forget();

}  // namespace temporary_log

// Opens the temporary log (kvxx1.log ... kvx99.log, beyond them kv100.log ... in a folder crowded
// with the logs of failed runs, which it says; created exclusively, so that runs in
// one directory never share one) and makes it the log, with output to the terminal too.
void kvtlog(std::string_view prognv, std::string& errmes);

// Copies the temporary log, whole, into the new log file on logun and deletes it. The
// caller then makes logun the log.
void kvplog(int32_t logun, std::string& errmes);

// Ends a temporary log that is still the log (tlogop): deleted and logging off, or, with
// kptlog, kept as the run's log. Then names the log file in the report file.
void kvtlg(bool& tlogop, bool kptlog, std::string& errmes);

// Writes "Log file = <name>" to the report file when one is open and a log is in use.
void kvlfrp(std::string& errmes);

// The first lines of every log file: when and by which program it was created.
void write_log_banner(int32_t logun, std::string_view prognv, std::string& errmes);
