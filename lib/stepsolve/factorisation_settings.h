// The test of the factorisation settings ("KVLUOptimize = yes ;"): the step's LHS analysed
// and factorised again and again, first for each column filter, then with the fastest
// filter for each pivot search depth, each trial timed on the wall clock; the fastest
// settings and a starting size of the store are recommended. The run ends afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/run_state.h"
#include "sparselu/lu48_controls.h"

namespace mgsim_kv {

// One reading of an 8-byte system clock: its count and the counts per second.
struct clock_reading {
    int64_t count = 0;
    int64_t rate = 1;
};

// The clock of the trials: the steady wall clock unless a test puts another here.
struct settings_clock {
    std::function<clock_reading()> read;
    void reset() { *this = settings_clock(); }
};

inline settings_clock& trial_clock() {
    static run_state::registered<settings_clock> c;
    return c;
}

clock_reading system_clock();

// Whether a trial's total (in clock counts) becomes the best: only a strictly smaller one, so
// that of equal times the earlier trial stays recommended.
inline bool better_trial(int64_t total, int64_t best) { return total < best; }

// lhsnz entries of the step's LHS are in the mgmnz store (TOTROW rows and columns). Every
// trial starts from a copy of them with reuse of earlier pivots off; the analysis runs with
// CNTL(2) = ulu28 and the factorisation with CNTL(2) = 0, as on the step's road. Leaves
// m_lu50flo's lu_eps_col at the best filter and lu_max_search at the last depth tried.
void optimize_factorization(int32_t lhsnz, float ulu28, lu48::info_array& info, lu48::icntl_array& icntl,
                            lu48::cntl_array& cntl, std::string& errmes);

}  // namespace mgsim_kv
