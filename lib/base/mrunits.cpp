/*
 * Keeps the one shared mrunits record, built on first use.
 */
#include "base/mrunits.h"

#include "base/run_state.h"

namespace mrunits {

module& vars() {
    static run_state::registered<module> m;
    return m;
}

}  // namespace mrunits
