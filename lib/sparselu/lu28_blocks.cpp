// The shared blocks of the LU28 road and their defaults.
#include "base/run_state.h"
#include "sparselu/lu28.h"

namespace sparselu {

// Holds one set of control and result blocks for the LU28 routines, created on first use, and puts
// groups of defaults back into it on request.
lu28_common& lu28_blocks() {
    static run_state::registered<lu28_common> blocks;
    return blocks;
}

void bdlu28() {
    lu28_common& b = lu28_blocks();
    b.lu28e = lu28e_block{};
    // Copied member by member, so the results kept in the same blocks, such as irank, survive.
    const lu28f_block f;
    b.lu28f.eps = f.eps;
    b.lu28f.abort1 = f.abort1;
    b.lu28f.abort2 = f.abort2;
    const lu28h_block h;
    b.lu28h.tol = h.tol;
    b.lu28h.cgce = h.cgce;
    b.lu28h.maxit = h.maxit;
    b.lu28h.nsrch = h.nsrch;
    b.lu28h.istart = h.istart;
    b.lu28h.lbig = h.lbig;
}

void bdlu30() {
    lu28_common& b = lu28_blocks();
    b.lu30 = lu30_controls{};
    b.lu30_results.big = 0.0f;
    b.lu30g.eps = lu30g_block{}.eps;
}

void bdms23() {
    ms23b_block& m = lu28_blocks().ms23b;
    m.lp = ms23b_block{}.lp;
    m.abort = ms23b_block{}.abort;
}

}  // namespace sparselu
