// Choice of the road that solves each step's linear system.
#pragma once

#include "base/run_state.h"

namespace mgsim_kv {

struct module {
    bool usekvlu = true;  // the package's own LU factorisation (else LU48 or LU28)
    void reset() { *this = module(); }
};

inline module& vars() {
    static run_state::registered<module> m;
    return m;
}

}  // namespace mgsim_kv
