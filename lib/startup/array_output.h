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
