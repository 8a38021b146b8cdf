// What the driver runs as ormasim: its identity, its sequencers by phase (ormasim/generated/,
// from tools/ormasim/tables/), its storage procedures and hooks.
#pragma once

#include "driver/program_description.h"

namespace ormasim {

generated_program::description program_description();

}  // namespace ormasim
