// A structurally singular LHS on the classic road: the report naming the variables that
// cannot be solved for and the equations that would not be used, and, at the run's first
// step with "structurally singular solve modified equations = yes ;", the system modified
// (each unusable equation replaced by "variable = 0" for one unsolvable variable) for one
// Euler step, the altered equations and variables on the Solution file (STSE, STSV).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/run_state.h"

namespace orsng {

struct block {
    bool orsing = false;  // this call of the classic road modified a structurally singular LHS
    bool stsgse = false;  // "structurally singular solve modified equations = yes ;"
    bool altered_on_file = false;  // STSE and STSV written: the modification made again after a
                                   // restart of the step (a larger store) leaves them
    void reset() { *this = block(); }
};

inline block& vars() {
    static run_state::registered<block> b;
    return b;
}

}  // namespace orsng

// The step as the structural phase sees it.
struct structural_singular_step {
    int32_t strank = 0;   // INFO(10) of the analysis
    int32_t kstepa = 1;   // step within the calculation
    int32_t ksinta = 1;   // subinterval attempt
    int32_t kmstsl = 1;   // multi-step calculation
    int32_t slnun = 0;    // unit of the Solution file
    bool transposed = false;  // the LHS in the store is the transpose: its rows are the variables
    int32_t npassa = 1;   // out: 1 after a modification
    bool autacc = false;  // out: false after a modification
    bool cpdoap = false;  // the approximate run of a complementarity model is in progress
    bool skip_accurate_run = false;  // out: the accurate complementarity run is to be skipped
};

// After the analysis returned INFO(1) = -4 and the singular-matrix hook gave the run back
// (errmes "E-LHS structurally singular"): the report from the keep array and pvinc5's iww as
// the analysis left them, then the decision. True: the LHS in the store (mgmnz eqnz entries
// at colptr) and the step's right-hand sides were modified and the run set up for one Euler step: analyse
// again. False: errmes still holds the error text for the driver.
bool mgsim_structural_singular(structural_singular_step& s, std::string& errmes);

// Modifies the LHS held in coordinate form (lhsnz entries, columns rebuilt from colptr) and
// the right-hand sides: the headers STSE and STSV written first, the entries of the rows
// rowno(1..nprob) dropped, and for each K the entry 1.0 in row rowno(K), column
// colno(rowno(K)) appended, rhs(rowno(K)) = newval in every right-hand side (rhs holds them
// column after column, `leading` rows each). mmnz is the room of all three arrays.
// Arrays by element 1 (colno by row number, colptr with N + 1 entries). For a transposed LHS
// (rows the variables, columns the equations) the unusable equations are the columns
// colno(rowno(K)): their entries go and rhs(colno(rowno(K))) = newval, the same unit entries
// then fixing the variables rowno(K).
void mgsing(int32_t mmnz, std::span<float> eqcoef, std::span<int32_t> eqrow, std::span<int32_t> eqcol, int32_t slnun,
            int32_t totrow, std::span<float> rhs, std::size_t leading, float newval, int32_t& lhsnz,
            const std::vector<std::string>& stsnge, const std::vector<std::string>& stsngv,
            std::span<const int32_t> colptr, int32_t nprob, std::span<const int32_t> rowno,
            std::span<const int32_t> colno, std::string& errmes, bool transposed = false);
