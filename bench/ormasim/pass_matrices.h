// The left-hand side of every pass as the default road hands it to its analysis, written as a
// Matrix Market file (real general coordinate) when ORMASIM_BENCH_MATRICES names a directory:
// DIR/pass-NN.mtx for the NN-th factorisation of the run (01 first). ORMASIM_BENCH_PASSES,
// when set, is a comma-separated list of the pass numbers to write (all when unset). Writing
// only reads the store, so the run's results are those of a run without it.
#pragma once

#include <cstdint>

namespace ormasim_bench {

// Called before the factorisation of pass `pass` (1-based) with the store's lhsnz entries.
void write_pass_matrix(int32_t pass, int32_t lhsnz);

}  // namespace ormasim_bench
