// The names of the extra WRITE(TABLE) statements, counted before they are parsed, so that
// the run's tables can be sized for the sets of one element they add.
#pragma once

#include <cstdint>

#include "cmdfile/kvcm.h"

namespace table_write_names {

// An upper bound on the names after the first of the unused extra WRITE statements: each
// ":" of such a statement is counted, as a WRITE(TABLE) separates its names by ":" (a ":"
// within a quoted text only over-counts). Each later name adds at most one set of one
// element per argument, seven at most, beyond the seven its statement is counted for.
int32_t later_names(const kvcm::statement_store& store);

}  // namespace table_write_names
