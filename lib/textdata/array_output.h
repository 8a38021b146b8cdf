// Plain listings on an output route: "t" terminal (and log), "f" the file unit, "b" both,
// "u" the unit when it is not 0, else the terminal.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Writes the texts start to start + number - 1 of array (positions from 1; the dimension is
// the span's size), one per line.
void kvtoac(char act, int32_t unit, std::span<const std::string> array, int32_t start, int32_t number,
            std::string& errmes);

// Write the elements start, start + jump, ... (number of them) five to a row, unlabelled.
void kvtoai(char act, int32_t unit, std::span<const int32_t> array, int32_t start, int32_t number, int32_t jump,
            std::string& errmes);
void kvtoar(char act, int32_t unit, std::span<const float> array, int32_t start, int32_t number, int32_t jump,
            std::string& errmes);
// As kvtoar for the one array in use (single, double precision or 32-bit integers), with
// 64-bit counting.
void kvtoardi(char act, int32_t unit, bool usesinglearray, std::span<const float> singlearray, bool usedoublearray,
              std::span<const double> doublearray, bool useintarray, std::span<const int32_t> intarray, int64_t start,
              int64_t number, int64_t jump, std::string& errmes);
