// The program against the description files beside it, once the model tables are read: what
// the program's own code relies on (the width of its coefficient values, each coefficient's
// and variable's name, kind and argument sets, the library-written submatrices its submatrix
// sequencers ask for, in order) must be what the files describe. A mismatch ends the run as
// the user's error naming the file and the header: such files are not the ones the program
// was made with, and a run on them would read wrong storage or leave terms unread.
#pragma once

#include "driver/program_description.h"

namespace description_check {

void check_program(const generated_program::description& d);

}  // namespace description_check
