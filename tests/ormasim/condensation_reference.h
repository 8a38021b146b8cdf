// The condensation formulas evaluated plainly in double, one function per sequencer, each
// formula in the sequencer's order; written from the formulas' own statement, not from the
// tables or the generated code.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "condensation_context.h"

namespace condensation_test {

using formula = std::function<void(reference&)>;

// (coefficient number, its formula) in call order, for the sequencers 32-38 and 39-45.
std::vector<std::pair<int32_t, formula>> reference_formulas_first(int32_t sequencer);
std::vector<std::pair<int32_t, formula>> reference_formulas_second(int32_t sequencer);

inline std::vector<std::pair<int32_t, formula>> reference_formulas(int32_t sequencer) {
    return sequencer <= 38 ? reference_formulas_first(sequencer) : reference_formulas_second(sequencer);
}

}  // namespace condensation_test
