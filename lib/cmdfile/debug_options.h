// The Command-file statement "debug options = n1 n2 ... ;", which turns debug switches on.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "cmdfile/kvcm.h"

// Sets debg(n) = 1 for every number n listed (1 to mmdebg); at most one such statement.
// Runs after both reading passes, so it cannot change how the Command file is read.
void cmdbop(kvcm::statement_store& store, int32_t mmdebg, std::span<int32_t> debg, std::string& errmes);

// The two reading passes over the loaded Command file into the statement store (sized by
// the first), then the run's debug switches from its "debug options" statement.
void store_statements_and_debug_options(std::string& errmes);
