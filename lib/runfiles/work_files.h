// The work files of a simulation, in which the solution control, the updates and the
// subtotals keep data between steps, passes and subintervals: named from the Solution
// file, created without the echo of openings, removed when the run fails.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/file_conflicts.h"
#include "runfiles/run_new_files.h"

namespace work_files {

// The subintervals a simulation with settings `s` makes: more than one only in an extrapolated
// or a path run.
int32_t subintervals(const run_new_files::settings& s);

// The work files a simulation with settings `s` creates, named from `base` (the Solution
// file's name less its suffix), each described as the file `after` the statement naming it.
std::vector<file_conflicts::use> written_files(const run_new_files::settings& s, const std::string& base,
                                               std::string_view after);

// The names of the EWK and UWK files (opened later), before the Extrapolation Accuracy file.
void name_later_files(const run_new_files::settings& s);

// SWK and PWK, the step work files, before the Display file.
void step_files(const run_new_files::settings& s, std::string& errmes);

// After the RDT and assertion files: DWK (Gragg's and the midpoint method), IWK, EWK and
// E2K, then the subintervals of a single calculation, PNS, ENS and AAL.
void later_files(run_new_files::settings& s, std::string& errmes);

// Every run, after the AAL file: the check of "complementarity do_acc_run = no ;" and the
// memory-sharing switches with the low-memory flags they give.
void sharing_checks(const run_new_files::settings& s, std::string& errmes);

// A simulation's memory work files (FGA, MV, SOL1, MSTSOL, SIM), the condensation work
// file's name and the complementarities' CSS file.
void memory_files(run_new_files::settings& s, std::string& errmes);

}  // namespace work_files
