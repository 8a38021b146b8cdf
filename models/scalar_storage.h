// The one element of a scalar coefficient's or variable's array, for the models whose
// arrays are all scalars. Shared by the storage of those models.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/termination.h"

namespace model_storage {

// An array without storage ends the run, with caller as the routine that asked.
template <class T>
T& only(std::span<T> a, std::string_view caller) {
    if (a.size() != 1) {
        std::string errmes = fixed::make("E-Storage not allocated", 70);
        termination::error_stop(caller, errmes, termination::internal_error);
    }
    return a[0];
}

}  // namespace model_storage
