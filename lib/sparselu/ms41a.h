// Estimate of the 1-norm of a square matrix B that is never formed, by reverse
// communication: the caller sets KASE = 0 and calls; while KASE comes back 1 it replaces X
// by B*X, while 2 by B'*X, and calls again; KASE 0 means EST holds the estimate (a lower
// bound of the norm), -1 that N is below 1. One estimate at a time: the state between
// calls is module state, and KASE = 0 starts afresh.
#pragma once

#include <cstdint>
#include <span>

namespace ms41a_state {

struct state {
    int32_t jump = 1;   // where the next call resumes (1 to 5)
    int32_t iter = 0;   // unit vectors tried
    int32_t j = 0;      // the current unit vector
    int32_t jlast = 0;  // its predecessor
    void reset() { *this = state(); }
};
state& vars();

}  // namespace ms41a_state

// x, w and iw hold N elements each (X(I) is x[I-1]); w is left holding B times the vector
// behind the estimate, iw the last sign vector.
void ms41a(int32_t n, int32_t& kase, std::span<float> x, float& est, std::span<float> w, std::span<int32_t> iw);
