// One column of values of a simulation file in either write style: in "ha" the header read
// as a matrix of one column, in "4b" the block-record run at the current position (just
// behind its tag record), for the readers of the simulation's files.
//
// arr.size() is the capacity, named dimnam when a "4b" run does not fit; values go to arr
// from position arrst. Every failure ends the run, an "ha" header of more than one column
// as an internal error of `caller`.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace style_columns {

// The number of values read.
int32_t read_reals(int32_t unit, bool ha, std::string_view header, std::span<float> arr, int32_t arrst,
                   std::string_view dimnam, std::string_view caller, std::string& errmes);
int32_t read_ints(int32_t unit, bool ha, std::string_view header, std::span<int32_t> arr, int32_t arrst,
                  std::string_view dimnam, std::string_view caller, std::string& errmes);

}  // namespace style_columns
