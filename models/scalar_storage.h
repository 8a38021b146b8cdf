// The one element of a scalar coefficient's or variable's array, for the models whose
// arrays are all scalars. Shared by the storage of those models.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/termination.h"

namespace model_storage {

// The description files beside the program plan when each array has storage: an array the
// program uses without storage, or at an element outside it, means they are not the files
// the program was made with (or are damaged), which the user mends. `kind` and `name` name
// the array ("coefficient", "U").
[[noreturn]] inline void no_storage(std::string_view caller, std::string_view kind, std::string_view name) {
    kv_output::kv_to_out('t', 0, " %% The program uses " + std::string(kind) + " '" + std::string(name) +
                                     "' where the description files beside it give it no storage: they are not the "
                                     "files the program was made with, or are damaged.");
    std::string errmes = fixed::make("E-Storage not allocated", 70);
    termination::error_stop(caller, errmes, termination::reached_by_input);
}

// An array without storage ends the run, with caller as the routine that asked.
template <class T>
T& only(std::span<T> a, std::string_view caller, std::string_view kind, std::string_view name) {
    if (a.size() != 1) no_storage(caller, kind, name);
    return a[0];
}

}  // namespace model_storage
