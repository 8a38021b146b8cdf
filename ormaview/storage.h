// The view program's 91 coefficients, numbered as in its description files, and the store
// that holds their arrays. Every one is single precision with one to five indices.
#pragma once

#include <cstdint>
#include <string>

#include "driver/coefficient_storage.h"

namespace ormaview {

constexpr int32_t coefficient_count = 91;

// Sets that the storage holds with a fixed number of elements while the formulas step
// through them with the set's size: the second index of CURRENTACCT (S12), of OUTDISP
// (S14), of DOMSALESDISP and IMPSALESDISP (S15), and the block index of NVFP, NVPP, NVGP
// and NVIP (S17).
struct stored_set {
    int32_t setno;
    int32_t elements;
};
constexpr stored_set stored_sets[] = {{12, 2}, {14, 3}, {15, 3}, {17, 2}};

coefficient_storage::store& coefficients();

// The hooks of the store, with the allocation refusing a coefficient whose description
// disagrees with the storage (see check_description) before its array is touched.
program_hooks::table hooks();

// Refuses the run when the model tables do not describe the coefficients this program
// stores: the count, and for each coefficient its value type, its number of indices and
// the set of each index held over a set.
void check_description(std::string& errmes);
// Refuses the run when a set the storage holds with a fixed number of elements (an index
// of fixed extent, or one of stored_sets) has another size in the model tables.
void check_fixed_extents(std::string& errmes);

}  // namespace ormaview
