/*
 * Each vars() returns a reference to one block, created on the first call, so all callers in the
 * run read and change the same values.
 */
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

namespace nvnz2 {

block& vars() {
    static run_state::registered<block> b;
    return b;
}

}  // namespace nvnz2

namespace nwnz {

block& vars() {
    static run_state::registered<block> b;
    return b;
}

}  // namespace nwnz
