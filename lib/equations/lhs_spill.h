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

// Room for n entries at once, before a known number of puts.
void reserve(int32_t n, std::string& errmes, std::string_view caller = "MGANZ2");

// Room for entry k: the buffer grows by doubling, and a failed growth ends the run under the
// name of the routine that was appending.
void make_room(int32_t k, std::string& errmes, std::string_view caller);

// Entry k (from 1). Every entry beyond the store comes here: inline, growth apart.
inline void put(int32_t k, const entry& e, std::string& errmes, std::string_view caller = "MGANZ2") {
    store& s = vars();
    if (k > s.entries.size()) make_room(k, errmes, caller);
    s.entries(k) = e;
    if (k > s.held) s.held = k;
}
inline const entry& at(int32_t k) { return vars().entries(k); }

// Gives the memory back once the entries are in the store.
void release();

}  // namespace lhs_spill
