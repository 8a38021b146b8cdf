/*
 * Turns action codes into the action enum and gives the storage templates their three fatal exits.
 */
#include "tables/storage.h"

#include "base/fixed_text.h"
#include "base/termination.h"

namespace mrmgcom1::storage {

action action_of(std::string_view code) {
    // Padding is dropped but case counts: "d  " means grow, while "D" gives unknown, which each
    // template then handles by its own rules.
    const std::string_view c = fixed::trim(code);
    if (c == "p") return action::allocate;
    if (c == "d") return action::grow;
    if (c == "dnc") return action::reallocate;
    return action::unknown;
}

[[noreturn]] void allocation_failed(std::string_view caller, std::string_view errmes) {
    termination::error_stop(caller, errmes, termination::allocation_error, 5014);
}

[[noreturn]] void free_failed(std::string_view caller, std::string_view errmes) {
    termination::error_stop(caller, errmes, termination::deallocation_error, 1);
}

[[noreturn]] void unexpected_action(std::string_view caller) {
    termination::error_stop(caller, "E-Unexpected ACTION", termination::internal_error);
}

}  // namespace mrmgcom1::storage
