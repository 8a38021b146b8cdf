#include "tables/mrmgcom1.h"

#include "base/run_state.h"

namespace mrmgcom1 {

void variables::reset() { *this = variables{}; }

variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

}  // namespace mrmgcom1
