// The values of one array written as a text data array, after its "how much data" line: the
// row, col, sse and sso layouts, an array of more than two laid-out dimensions cut into
// two-dimensional matrices with a comment line before each, element labels, and strings one
// a line (wronestring).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "har/metadata_queries.h"
#include "textdata/array_writer.h"

// The values to write. Numbers: exactly one array of `numbers` in use. Strings: usechararray,
// string n (from 1) at characters (n - 1) * lenstringstoreadorwrite + charstpos onward.
// skpwk: flat position (from 0) of the first value of the part: the part's start in the
// caller's array when written in place, 0 in a work vector.
struct text_body_values {
    array_part_source numbers;
    bool usechararray = false;
    std::span<const char> chararray;
    int32_t charstpos = 1;
    int32_t lenstringsinmemory = 0;
    int32_t lenstringstoreadorwrite = 0;
    int64_t skpwk = 0;
};

// How to write them. rqsz, rqdim, rqmap as the "how much data" step laid the array out
// (rqmap(k): the array's dimension that laid-out dimension k stands for, 0 none; rqsz(k) 1
// beyond rqdim). orsz, stposarray, setnoarray, eltnoarray per dimension of the array.
struct text_body_layout {
    int32_t actun = 0;  // unit; 0 the terminal (row and col only)
    size_array4 rqsz{};
    int32_t rqdim = 0;
    size_array4 rqmap{};
    std::string_view dftopt = "row";  // row, col, sse, sso
    char datsep = ',';                // between the items of a spreadsheet line
    int32_t mcprow = 0;               // widest spreadsheet line wanted; 0 or less no limit
    bool fixdim = false;              // a one-dimensional row array goes out as rows of one value
    bool usesei = false;              // set and element information given
    bool addlab = false;              // labels in the row and col layouts
    bool ssel = false;                // sse with element labels
    bool ssnel = false;               // spreadsheet without labels (sso, or sse without usesei)
    char setsep = ',';                // between names in the comment lines
    std::string_view csname;
    int32_t csdim = 0;
    int64_t ntot = 0;  // number of values
    size_array4 orsz{};
    std::array<int64_t, 15> stposarray{};
    std::array<int32_t, 15> setnoarray{};
    std::array<int64_t, 15> eltnoarray{};  // >= 1: the dimension is fixed to that element
    printed_sets sets;
    // The form of the single-precision writer of shock and closure-value files (rwr7tx):
    // its stops name RWR7TX, the shape comment starts with a blank, spreadsheet headings keep
    // the names' stored width and every spreadsheet label cell is exactly 12 characters.
    bool single_form = false;
};

// Writes the values (rwrictx's writing step). Spreadsheet lines go to actun with mode "f",
// everything else with mode "u".
void write_text_array_body(const text_body_layout& layout, const text_body_values& values, std::string& errmes);

// Writes string thisstringnumber of stringchararray (strings lenstringstoreadorwrite apart,
// from character charstpos of each) as one line: its first min(lenstringsinmemory,
// lenstringstoreadorwrite) characters in a field of lenstringstoreadorwrite, then "!" and
// the string's element label from thisargposarray and setnoarray.
void wronestring(int32_t actun, int64_t thisstringnumber, std::span<const char> stringchararray, int32_t charstpos,
                 int32_t lenstringsinmemory, int32_t lenstringstoreadorwrite, int32_t csdim,
                 const std::array<int64_t, 15>& thisargposarray, const std::array<int32_t, 15>& setnoarray,
                 const printed_sets& sets, std::string& errmes);
