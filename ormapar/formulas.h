// The parameter program's 29 FORMULA statements. Each sets its coefficient from
// constants or positions; none reads another coefficient, sums or divides.
#pragma once

#include <cstdint>
#include <string>

namespace ormapar {

enum class fill {
    constant,      // every element
    first_column,  // (e, 1) for every e of the first index
    position,      // element i gets the integer i
};

struct formula_row {
    int32_t number;    // formula number = routine number
    int32_t igno;      // statement number
    int32_t mir_line;  // line in the model source
    int32_t csno;      // coefficient computed
    fill how;
    float value;       // for constant and first_column
};

// Formula `number` (1..29).
const formula_row& formula(int32_t number);

// Runs formula f inside the statement frame.
void compute(const formula_row& f, int32_t axtun, std::string& errmes);

}  // namespace ormapar
