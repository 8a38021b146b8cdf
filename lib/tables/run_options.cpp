#include "tables/run_options.h"

#include "base/run_state.h"

namespace mgbas1 {

void variables::reset() { *this = variables{}; }

variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

}  // namespace mgbas1

namespace mgmemwf {

void variables::reset() { *this = variables{}; }

variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

}  // namespace mgmemwf
