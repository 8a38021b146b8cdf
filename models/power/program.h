// The description of a program built on the power model: the power program itself, and
// test programs that change a part of it (their own name, sequencers or stores).
#pragma once

#include <string>

#include "driver/program_description.h"
#include "driver/run_startup.h"

namespace power {

// A program of the power model's creation date named `program`: its version line and stamp.
run_startup::identity identity(const std::string& program);

// The power program under the name `program`: its sequencers, storage procedures and hooks.
generated_program::description description(const std::string& program);

}  // namespace power
