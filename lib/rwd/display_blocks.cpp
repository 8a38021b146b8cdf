/*
 * Hands out one registered block, built on the first call.
 */
#include "rwd/display_blocks.h"

#include "base/run_state.h"

namespace display_blocks {

block& vars() {
    static run_state::registered<block> b;
    return b;
}

}  // namespace display_blocks
