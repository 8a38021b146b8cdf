// The new results of a run, by name, so that a run that ends in error names each one it does
// not keep.
#pragma once

#include <string_view>

namespace new_results {

// Notes a result just opened (its actual name), so that a failed run that removes it says so.
void note_new_file(std::string_view name);
// Removes every result noted that has not taken its name (its staged temporary), each named as
// "not kept" as it goes, also when the fatal exit has already withdrawn it; called by the end
// of a run in error.
void remove_created_files();

}  // namespace new_results
