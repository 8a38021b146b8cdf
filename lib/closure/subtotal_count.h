// The number of subtotal statements of the Command file (mgcsbt), counted before the run sets
// up its storage.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cmdfile/kvcm.h"

// Whether a stored statement's first word is "subtotal" (any case).
bool is_subtotal_statement(std::string_view text);

// nsubto := the statements of the store not yet used whose first word is "subtotal" (any
// case), when the input is a Command file (iscmdf) and the program simulates (pgdsim); else 0.
void mgcsbt(bool iscmdf, bool pgdsim, int32_t& nsubto, std::string& errmes,
            const kvcm::statement_store& store = kvcm::vars().store);
