/*
 * Owns the one spill buffer, grows it for the appends and gives its memory back after the
 * gathering.
 */
#include "equations/lhs_spill.h"

#include <algorithm>

#include "base/run_state.h"
#include "base/termination.h"

namespace lhs_spill {

store& vars() {
    static run_state::registered<store> s;
    return s;
}

void reserve(int32_t n, std::string& errmes, std::string_view caller) {
    auto& entries = vars().entries;
    if (n <= entries.size()) return;
    // Growth must keep the earlier entries, because put writes only the new one.
    const bool grown = entries.allocated() ? entries.resize_keeping(n) : entries.allocate(n);
    if (!grown) termination::error_stop(caller, errmes, termination::allocation_error, 5014);
}

void make_room(int32_t k, std::string& errmes, std::string_view caller) {
    constexpr int32_t largest = 2147483647;
    const int32_t size = vars().entries.size();
    // Sizes above half the 32-bit limit go straight to the limit, as doubling would overflow.
    const int32_t doubled = size > largest / 2 ? largest : 2 * size;
    reserve(std::max({k, doubled, 1024}), errmes, caller);
}

void release() {
    vars().entries.release();
    vars().held = 0;
}

}  // namespace lhs_spill
