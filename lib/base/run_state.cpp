#include "base/run_state.h"

#include <vector>

namespace run_state {
namespace {

struct entry {
    void (*reset)(void*);
    void* state;
};

std::vector<entry>& entries() {
    static std::vector<entry> list;
    return list;
}

}  // namespace

void register_reset(void (*reset)(void* state), void* state) { entries().push_back({reset, state}); }

void reset_all() {
    // By index: a reset may register another state and so grow the list.
    for (std::size_t i = 0; i < entries().size(); ++i) {
        const entry e = entries()[i];
        e.reset(e.state);
    }
}

}  // namespace run_state
