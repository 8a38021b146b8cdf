// The work vectors of rwrictx and the copies between them and the part of the caller's array.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "textdata/text_array_transfer.h"

namespace text_array_transfer {

// One vector per kind; only the kind of the array is filled.
struct work_vectors {
    std::vector<float> reals;
    std::vector<double> doubles;
    std::vector<int32_t> ints;
    std::vector<char> chars;
};

enum class copy_direction { gather, scatter };

// Gather: the part of the array into the work vector of its kind, first index fastest;
// scatter: back. doall: the part is the whole array (a running count serves as position).
void copy_part(copy_direction direction, const transfer_args& a, const sizes15& multarray, bool doall,
               work_vectors& work, std::string& errmes);

// The part of the array: dimension k runs from stposarray(k) to this (15 entries).
sizes15 end_positions(const transfer_args& a);

// Flat offset (from 0) of the start of the part.
int64_t start_offset(const transfer_args& a, const sizes15& multarray);

}  // namespace text_array_transfer
