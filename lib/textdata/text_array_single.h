// Reads or writes one array of single-precision reals of up to seven dimensions, or a plain
// vector of them, as a text data array: the "how much data" line followed by the values in
// the row, col, sse or sso layout, on a text file or at the terminal (unit 0). The shock and
// closure-value files are read through it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "textdata/printed_tables.h"

namespace single_text_array {

using sizes7 = std::array<int32_t, 7>;

inline sizes7 ones7() { return {1, 1, 1, 1, 1, 1, 1}; }

// The arguments of rwr7tx. The set tables of the labels are the model's (`sets`).
struct args {
    std::string_view acttp = "r";  // "r" read, "w" write
    int32_t actun = 0;             // 0: the terminal
    std::string_view avch = "v";   // "a": a section of arr passes through vect; "v": the values are in vect
    bool knosz = false;            // reading: n is known and checked against the file
    bool fixdim = false;           // keep dimensions of size 1 in the layout
    int32_t csdim = 0;
    sizes7 d = ones7();  // declared sizes of arr (column-major, arr.size() their product)
    std::span<float> arr;
    sizes7 s = ones7();  // start of the section in arr
    std::string_view dvname;
    std::span<float> vect;  // its size is the declared length dvect
    int32_t vectst = 1;
    sizes7 n = ones7();          // in/out: sizes of the data
    std::string dftopt = "row";  // in/out, 3 characters: row, col, sse, sso
    std::string_view datsep = ",";
    bool solnfl = false;
    int32_t mcprow = 0;  // widest sse/sso line; 0 or less: no limit
    bool neltx = true;   // no labels in the row and col layouts
    bool usesei = false;
    std::string_view csname;
    sizes7 stn{};  // set per dimension (usesei)
    sizes7 eln{};  // >= 1: the dimension is fixed to that element (usesei)
    printed_sets sets;
    bool report = false;  // the echo line
    bool wrhdln = false;  // header and long name on the "how much data" line
    std::string_view wrhead;
    std::string_view wrlnm;
};

}  // namespace single_text_array

// Reads (acttp "r") or writes ("w") the array a describes. doneok false with the run going
// on: the "how much data" step or the value reader failed, or the data do not fit vect or
// arr; what went wrong has been said on the terminal.
void rwr7tx(single_text_array::args& a, bool& doneok, std::string& errmes);
