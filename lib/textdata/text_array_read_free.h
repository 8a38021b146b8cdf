// Free-form reading of a run of numbers from a text file, the rules of the spreadsheet
// layout: values separated by blanks, tabs or commas over as many lines as needed; "r*v"
// stands for r copies of v, "r*" and an empty field between two commas for values left as
// they were; a "/" ends the run early, leaving the rest as it was. What follows the last
// value on the last line read is skipped, so the next run starts on a new line. Blank lines
// are passed over; comments are not recognised.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// The values go to positions st, st + jump, ..., number of them (from 1). A value that
// cannot be read, or the end of the file, writes its message to the terminal and gives
// doneok false (the values stored before stay). Positions outside the array end the run
// with the error text in errmes.
void read_free_form(int32_t unit, std::span<float> array, int64_t st, int64_t number, int64_t jump, bool& doneok,
                    std::string& errmes);
void read_free_form(int32_t unit, std::span<double> array, int64_t st, int64_t number, int64_t jump, bool& doneok,
                    std::string& errmes);
void read_free_form(int32_t unit, std::span<int32_t> array, int64_t st, int64_t number, int64_t jump, bool& doneok,
                    std::string& errmes);
