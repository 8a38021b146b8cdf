// Reads or writes one array, or a part of it, as a text data array: the "how much data" line
// followed by the values in the row, col, sse or sso layout, on a text file or at the
// terminal (unit 0). A part that is not one contiguous run of the caller's array passes
// through a work vector, first index fastest, as the file holds it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace text_array_transfer {

using sizes15 = std::array<int64_t, 15>;
using ints15 = std::array<int32_t, 15>;

inline sizes15 ones15() {
    sizes15 s;
    s.fill(1);
    return s;
}

// The caller's array: exactly one of the four kinds is in use; its declared length is the
// span's size. String n (from 1) of chararray starts at (n - 1) * lenstringstoreadorwrite + 1.
struct array_values {
    bool usesinglearray = false;
    std::span<float> singlearray;
    bool usedoublearray = false;
    std::span<double> doublearray;
    bool useintarray = false;
    std::span<int32_t> intarray;
    bool usechararray = false;
    std::span<char> chararray;
    int32_t lenstringsinmemory = 0;
    int32_t charstpos = 1;
    int32_t lenstringstoreadorwrite = 0;
};

// The arguments of rwrictx. Set and element names of the comment lines and labels come from
// the model tables (mrmgcom1, pvinc3) through setnoarray and eltnoarray.
struct transfer_args {
    std::string_view acttp = "r";  // "r" read, "w" write
    int32_t actun = 0;             // 0: the terminal
    bool knosz = true;             // reading: the sizes in hmtoreadorwritearray are known
    bool fixdim = false;           // keep dimensions of size 1 in the layout
    int32_t csdim = 0;
    bool readwritedirectly = false;  // the part is one contiguous run of the array
    sizes15 dimarray = ones15();
    sizes15 stposarray = ones15();
    array_values values;
    sizes15 hmtoreadorwritearray = ones15();  // in/out: read with knosz false gives the file's sizes
    std::string dftopt = "row";               // in/out, 3 characters: row, col, sse, sso
    std::string_view datsep = ",";
    bool solnfl = false;
    int32_t mcprow = 0;  // widest sse/sso line; 0 or less: no limit
    bool neltx = true;   // no element labels in the row and col layouts
    bool usesei = false;
    std::string_view csname;
    ints15 setnoarray{};
    sizes15 eltnoarray{};  // >= 1: the dimension is fixed to that element
    bool report = false;   // the echo line
    bool wrhdln = false;   // header and long name on the "how much data" line
    std::string_view wrhead;
    std::string_view wrlnm;
};

// Whether a part of these sizes is one run of the array: each dimension of size above 1 is
// whole, and so is every dimension below it (a dimension of size 1 may start anywhere).
bool part_is_contiguous(int32_t csdim, const sizes15& dimarray, const sizes15& sizes);

}  // namespace text_array_transfer

// Reads (acttp "r") or writes ("w") the part of the array that a describes. doneok false
// with the run going on: the "how much data" step or the value reader failed, or the part
// does not fit the array; they have said why on the terminal.
void rwrictx(text_array_transfer::transfer_args& a, bool& doneok, std::string& errmes);

// multarray(k) := distance between neighbouring entries of dimension k in the flat array
// (1 for k = 1 and for k > acdim).
void kvcmultarr(int32_t acdim, const text_array_transfer::sizes15& dimarray, text_array_transfer::sizes15& multarray,
                std::string& errmes);

// When acdim >= thisdim: bigposbase(thisdim) := (aposarray(thisdim) - 1) * multarray(thisdim)
// + bigposbase(thisdim + 1); positions from 1 in the arrays (bigposbase has 16 entries).
void kvcbpbase(int32_t thisdim, int32_t acdim, const text_array_transfer::sizes15& aposarray,
               const text_array_transfer::sizes15& multarray, std::array<int64_t, 16>& bigposbase,
               std::string& errmes);
