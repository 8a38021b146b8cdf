// Every file the Command file's statements name for the run to read, whatever statement names
// it: the data files of "file" statements, shock files (text or header-array, "select from"
// too), the Environment, LU and Solution files a closure is used or taken from, the Equations
// and SLC files a run starts from and the base analyse-closure Solution file. A log opened
// while the statements are read must be none of them.
#pragma once

#include <vector>

#include "base/file_conflicts.h"

namespace command_file_inputs {

// The files as they will be opened ("<cmf>" replaced and suffixes added where the readers
// do); the statements stay untaken.
std::vector<file_conflicts::use> named_inputs();
// The same files but those of "file" statements.
std::vector<file_conflicts::use> statement_inputs();

}  // namespace command_file_inputs
