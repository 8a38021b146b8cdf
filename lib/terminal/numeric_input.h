// Numeric input: a part of an array of numbers typed by the user (readun 0, the input route)
// or held in a text file (readun the file's unit), spread over any number of lines. Values
// are separated by blanks, tabs or commas; "N*v" stands for N copies of v. The part is the
// elements st, st + jump, ..., number of them (positions from 1); an array's dimension is
// the size of its span. A bad value or a surplus is shown with a "?" under it; then the run
// ends (recovery mode off), the reading is given up (a file) or the user types all the
// numbers again (the terminal).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The reader itself: exactly one of the three arrays is in use; style must be "kv".
void kvinrdia(int32_t readun, std::string_view style, bool usesinglearray, std::span<float> singlearray,
              bool usedoublearray, std::span<double> doublearray, bool useintarray, std::span<int32_t> intarray,
              int64_t st, int64_t number, int64_t jump, bool& doneok, std::string& errmes);

// A single or double array; an error left in errmes ends the run.
void kvinrda(int32_t readun, std::string_view style, bool usesinglearray, std::span<float> singlearray,
             bool usedoublearray, std::span<double> doublearray, int64_t st, int64_t number, int64_t jump,
             bool& doneok, std::string& errmes);

// A single-precision array with 32-bit counting arguments.
void kvinra(int32_t readun, std::string_view style, std::span<float> arr, int32_t st, int32_t number, int32_t jump,
            bool& doneok, std::string& errmes);

// One single-precision number from the input route.
void kvinrl(float& real0, std::string& errmes);

// An integer array with 64-bit counting arguments.
void kvini3(int32_t readun, std::string_view style, std::span<int32_t> arr, int64_t st, int64_t number,
            int64_t jump, bool& doneok, std::string& errmes);

// An integer array with 32-bit counting arguments; an error left in errmes ends the run.
void kvini2(int32_t readun, std::string_view style, std::span<int32_t> arr, int32_t st, int32_t number,
            int32_t jump, bool& doneok, std::string& errmes);

// An integer array from the input route.
void kvinia(std::span<int32_t> arr, int32_t st, int32_t number, int32_t jump, std::string& errmes);
