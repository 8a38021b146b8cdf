// Run settings of the driver that the Command-file options write: CPU reports and the
// threads of each kind of loop.
#pragma once

#include "base/run_state.h"

#include <cstdint>
#include <string>

namespace mgrun1 {

struct module {
    bool rcpueachact = false;  // report CPU times for each action
    int32_t numthreadsforfm = 1;  // formulas
    int32_t numthreadsforbs = 1;  // backsolves
    int32_t numthreadsforsm = 1;  // submatrices
    int32_t numthreadsforud = 1;  // updates
    bool wrcvl = false;  // coefficient values are written to the CVL file
    bool wrsmz = false;  // the submatrix nonzeros information file is written ...
    std::string smzfil = std::string(512, ' ');  // ... under this name
    void reset() { *this = module(); }
};

inline module& vars() {
    static run_state::registered<module> m;
    return m;
}

}  // namespace mgrun1
