// The description of a program built on the trade model: the trade program itself, and test
// programs that change a part of it (their own name, sequencers or declarations).
#pragma once

#include <string>

#include "driver/program_description.h"

namespace trade {

// The trade program under the name `program`: its sequencers, storage procedures, hooks and
// what it declares to the start-up check.
generated_program::description description(const std::string& program);

}  // namespace trade
