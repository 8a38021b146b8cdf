// The view program's 112 FORMULA statements as rows: number, statement, source line, the
// coefficient computed, how (one body per kind of computation) and its operands. `compute`
// runs a row's body inside the statement frame.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace statement_frame {
class formula;
}

namespace ormaview {

struct formula_row;
using formula_body = void (*)(const formula_row&, statement_frame::formula&, std::string& errmes);

struct formula_row {
    int32_t number;    // formula number = routine number
    int32_t igno;      // statement number
    int32_t mir_line;  // line in the model source
    int32_t csno;      // coefficient computed
    formula_body body;
    std::array<int32_t, 5> x{};  // operand coefficients, in the order the formula names them
    // A fixed position of the result (column, slab, middle position), or a block (at, at2)
    // of NVFP, NVPP, NVGP and NVIP; or the subset through which an operand or the result
    // is reached; see the body.
    int32_t at = 0;
    int32_t at2 = 0;
    int32_t subset = 0;
    // Subsets of which the formula reads the first element only; they must not be empty.
    std::array<int32_t, 2> first_of{};
    // The names of the rate formulas' indices, first index first, for the report of a
    // nonzero divided by zero.
    std::array<std::string_view, 3> index_names{};
};

constexpr int32_t formula_count = 112;

// Formula `number` (1..112).
const formula_row& formula(int32_t number);

// Refuses the run when a subset of which formula f reads the first element is empty.
void check_first_elements(const formula_row& f, std::string& errmes);

// Runs formula f inside the statement frame.
void compute(const formula_row& f, int32_t axtun, std::string& errmes);

}  // namespace ormaview
