// The run-state fixtures under the names that the tests of other folders include.
#pragma once

#include "support/run_state.h"

namespace fatal_capture {

using run_state::contains;
using run_state::outcome;
using run_state::run;
class fatal_test : public run_state::dir_test {};

}  // namespace fatal_capture
