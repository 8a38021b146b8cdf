// Writers of a stretch of an array on an output route ("t", "f", "b", "u" as in kv_output).
// Plain: five values a line. Labelled (the rows and columns of a text data file): four values
// a line with comments naming the elements, a column heading above the values and the row's
// label after the first line of them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "textdata/printed_tables.h"

// The labelling switches of the writers; all off for plain listings.
struct array_part_labels {
    bool addlab = false;  // labelled mode
    bool usesei = false;  // element names where the sets' names are known
    bool begmat = false;  // the first row of a matrix: a one-line row gets its heading too
    char chrow = ' ';     // digit of the row dimension in the "! %1=" label
    char chcol = ' ';     // digit of the column dimension in the heading, blank for none
    int32_t setnor = 0;   // set of the row dimension; 0 no row label
    int32_t elnor = 0;    // this row's element within that set
    int32_t setnoc = 0;   // set of the column dimension; 0 no headings
    printed_sets sets;    // set tables the names come from (stelst, stadd, stel)
};

// Exactly one of the three arrays is in use; its dimension is the span's size.
struct array_part_source {
    bool usesinglearray = false;
    std::span<const float> singlearray;
    bool usedoublearray = false;
    std::span<const double> doublearray;
    bool useintarray = false;
    std::span<const int32_t> intarray;
};

// Writes the `number` elements start, start + jump, ... (positions from 1).
void kvoardie(char act, int32_t unit, const array_part_source& source, int64_t start, int64_t number, int64_t jump,
              const array_part_labels& labels, std::string& errmes);

// kvoardie for a 32-bit integer or a single-precision array with 32-bit counting arguments.
void kvoaie(char act, int32_t unit, std::span<const int32_t> array, int32_t start, int32_t number, int32_t jump,
            const array_part_labels& labels, std::string& errmes);
void kvoare(char act, int32_t unit, std::span<const float> array, int32_t start, int32_t number, int32_t jump,
            const array_part_labels& labels, std::string& errmes);
