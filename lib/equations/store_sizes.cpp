#include "equations/store_sizes.h"

#include "base/run_state.h"

namespace mgnzbg {

block& vars() {
    static run_state::registered<block> b;
    return b;
}

}  // namespace mgnzbg

namespace mgstmnz {

block& vars() {
    static run_state::registered<block> b;
    return b;
}

}  // namespace mgstmnz
