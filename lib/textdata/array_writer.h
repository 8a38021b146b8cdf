// Writers of a stretch of an array on an output route ("t", "f", "b", "u" as in kv_output),
// five values a row. Labelled output (row and column labels, set-element labels, the start
// of a matrix) belongs to the printed tables, which are not built yet: asking for it ends the
// run as an internal error.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// The labelling switches of the writers; all off for plain listings.
struct array_part_labels {
    bool addlab = false;
    bool usesei = false;
    bool begmat = false;
    char chrow = ' ';
    char chcol = ' ';
    int32_t setnor = 0;
    int32_t elnor = 0;
    int32_t setnoc = 0;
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
