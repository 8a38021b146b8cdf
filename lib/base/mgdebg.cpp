/*
 * Keeps the run's one set of debug switches, built on first use.
 */
#include "base/mgdebg.h"

#include "base/run_state.h"

namespace mgdebg {

switches& vars() {
    static run_state::registered<switches> s;
    return s;
}

}  // namespace mgdebg
