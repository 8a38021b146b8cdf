// The entries of a step's assembly that the nonzero store could not take, kept in memory
// in the order they came: entry MINMMNZ + k of the step is at position k. Writing an entry
// at its position (not appending) makes a new step overwrite the last one's, so nothing
// needs clearing between steps. The gathering step brings them into the store.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sparselu/nz_array.h"

namespace lhs_spill {

struct entry {
    float value = 0.0f;
    int32_t row = 0;
    int32_t col = 0;
};

struct store {
    mgmnz::nz_array<entry> entries;
    int32_t held = 0;  // the furthest position written since the last release
    void reset() { *this = store(); }
};

store& vars();

// Entry k (from 1); the buffer grows by doubling, and a failed growth ends the run under
// the name of the routine that was appending.
void put(int32_t k, const entry& e, std::string& errmes, std::string_view caller = "MGANZ2");
inline const entry& at(int32_t k) { return vars().entries(k); }

// Room for n entries at once, before a known number of puts.
void reserve(int32_t n, std::string& errmes, std::string_view caller = "MGANZ2");

// Gives the memory back once the entries are in the store.
void release();

}  // namespace lhs_spill
