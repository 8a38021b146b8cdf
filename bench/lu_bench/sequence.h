// lu_bench's sequence mode: the matrices of one simulation's passes in order, each solver
// keeping what its earlier steps left, as a simulation's later steps do.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "report_fields.h"

namespace lu_bench {

// The Matrix Market files named, a directory standing for its *.mtx files in name order,
// read one at a time: the first analysed, factorised and solved by the default road, KLU and
// UMFPACK, each later one as the next step of a simulation (see sequence.cpp); one report line
// per matrix, the medians of `rounds` runs of the whole sequence. False when a file could not
// be read.
bool measure_sequence(const std::vector<std::string>& arguments, int rounds, const selection& chosen,
                      std::FILE* report);

}  // namespace lu_bench
