// The end of every run: closing notices, standard files, status line, warning summary,
// elapsed time, report file, servant finished file. Registered as the end of run of the
// fatal exit and of termination::kvstop, which then ends the process.
#pragma once

#include <string>

namespace end_of_run {

void finish(std::string& errmes);

}  // namespace end_of_run
