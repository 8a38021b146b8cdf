// The registry of run state: every module struct registers its reset where it is
// defined, so that one call puts the whole library back to its load-time values.
#pragma once

#include <utility>

namespace run_state {

// Adds one reset to the registry; `state` is passed back to `reset`.
void register_reset(void (*reset)(void* state), void* state);

// Runs every registered reset. A reset that first touches another state registers it
// on the way, and that one is reset in the same call.
void reset_all();

// A module struct that registers its reset on construction. An accessor holds one as its
// function-local static, so a state is registered on first use wherever its code is linked:
//   variables& vars() {
//       static run_state::registered<variables> v;
//       return v;
//   }
template <class State>
struct registered : State {
    template <class... Args>
    explicit registered(Args&&... args) : State(std::forward<Args>(args)...) {
        register_reset([](void* state) { static_cast<State*>(state)->reset(); }, static_cast<State*>(this));
    }
};

}  // namespace run_state
