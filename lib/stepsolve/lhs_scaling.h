// Row and column scaling of a step's square LHS before its factorisation.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "model/solution_storage.h"

namespace stepsolve {

// The formed LHS: lhsnz entries with rows and columns in 1..totrow.
struct square_lhs {
    int32_t totrow = 0;
    int32_t lhsnz = 0;
    std::span<float> eqcoef;
    std::span<const int32_t> eqrow;
    std::span<const int32_t> eqcol;
};

// Scaling that an old LU file turns on in a run that did not plan it: the scale factors get
// room for the rows of the step (they were sized for a run without scaling).
void make_room_for_scale_factors(std::string& errmes);

}  // namespace stepsolve

// s.rscal and s.cscal := the row and column factors (not their logarithms) that bring the
// entries' magnitudes near 1, and every entry := rscal(row) * entry * cscal(column); s.simrw
// is the work space (5 totrow). The first step of the run (kstepa, kmstsl, ksinta all 1) may
// list the factors under a debug switch.
void mgsim2(const stepsolve::square_lhs& lhs, int32_t kstepa, int32_t kmstsl, int32_t ksinta,
            pvinc5::solution_arrays& s, std::string& errmes);
