// Reading the values of one text data array (what follows its "how much data" line) into a
// flat array, first index fastest, in the layouts "row", "col" or "sso", from a text file or
// from the terminal (unit 0).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Where the values go: exactly one of the four arrays is in use, its declared length the
// span's size. String n of chararray is characters (n - 1) * lenstringsinmemory + 1 ..
// n * lenstringsinmemory; the text read goes to its characters charstpos ..
// charstpos + lenstringstoread - 1 and the rest of the string is left as it was.
struct text_array_target {
    bool readintosinglearray = false;
    std::span<float> singlearray;
    bool readintodoublearray = false;
    std::span<double> doublearray;
    bool readintointarray = false;
    std::span<int32_t> intarray;
    bool readintochararray = false;
    std::span<char> chararray;
    int32_t lenstringsinmemory = 0;
    int32_t charstpos = 1;
    int32_t lenstringstoread = 0;
};

// Reads the array of sizes rdsz(1..rddim) laid out as dftopt from unit actun (the sizes after
// the rddim-th are 1). Arrays of two or more dimensions are read as two-dimensional matrices
// over the first ten sizes, the third dimension fastest; "row" and "sso" read each row of a
// matrix as one run, "col" each column, and a one-dimensional array from a file is one run.
// Every run starts on a new line. doneok false when a read failed (the values read before
// stay); bad arguments end the run.
void rdricvtx(int32_t actun, std::string_view dftopt, const std::array<int32_t, 15>& rdsz, int32_t rddim,
              const text_array_target& target, bool& doneok, std::string& errmes);

// The single-precision reader of shock and closure-value files: the product of rdsz(1..rddim)
// values into work from position workst on (from 1), first index fastest, in the layouts
// "row", "col" or "sso"; at most seven dimensions.
void r7rvtx(int32_t actun, std::string_view dftopt, const std::array<int32_t, 7>& rdsz, int32_t rddim,
            std::span<float> work, int32_t workst, bool& doneok, std::string& errmes);
