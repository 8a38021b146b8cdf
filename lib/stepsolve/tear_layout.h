// The bordered block layout of the condensed LHS for one tear set: which columns and rows
// each diagonal block takes, and the border columns after the blocks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tear_case {

// Positions are numbered from 1; the vectors hold entry i at index i-1. Block t has the
// columns colpointer(t)..colpointer(t+1)-1 and the rows eqpointer(t)..eqpointer(t+1)-1;
// the border is colpointer(S+1)..TOTROW.
struct layout {
    int32_t blocks = 0;                                 // S, the size of the tear set
    std::vector<int32_t> cvcperm, cvcinverseperm;       // new position of each LHS column, and back
    std::vector<int32_t> ceqperm, ceqinverseperm;       // the same for rows
    std::vector<int32_t> numcolteargroup, numeqteargroup;
    std::vector<int32_t> colpointer, eqpointer;         // S+1 each
    bool equation_without_tear_set = false;             // an equation's rows went to the last block
};

// Classifies the condensed variables and equations against tear set tearsetno (flags: one
// 'y' or 'n' per model variable, 'y' sends a condensed variable to the border), places
// every column and row and reports the block sizes. LHS columns come from
// pvinc5::lhsmap, rows from the condensed equations in order. A broken permutation or
// total ends the run.
layout build_layout(int32_t tearsetno, const std::string& flags, std::string& errmes);

}  // namespace tear_case
