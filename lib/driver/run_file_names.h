// Every file a Command-file run will write, learnt in one place before the first is written:
// its log, its new and updated data files (those of extra statements included, and the updated
// terminal data), the information files, the Environment and LU files it saves, the files its own new files step
// names (the Solution file and the files named from its root, the Equations, Display and CVL
// files, the work files), the ".upd2" copies of debug option 224 and the call graph of a
// traced run. Each is checked against the files the run reads and
// against every other (file_conflicts::refuse_conflicts).
#pragma once

#include "driver/run_setup.h"
#include "driver/run_startup_program.h"
#include "runfiles/run_new_files.h"

namespace run_file_names {

// Ends the run with "E-File name conflict" when two of the files the run writes (`own`: those
// of its own new files step) are one file, or one is a file it reads or a name held by
// something other than a regular file. A servant's files are its master's: they are not
// checked here.
void refuse_conflicts(const run_startup::program_run& r, const run_setup::values& v,
                      const run_new_files::new_files& own);

}  // namespace run_file_names
