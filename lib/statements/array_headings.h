// The comment block (lines starting " !") that goes before a labelled array in a text
// file: the quantity's name with its argument sets or fixed elements, the array's size and
// an optional label. Sets and elements come from the model tables.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Up to 7 arguments: set stn[i] and element eln[i] per argument (element 0 the whole set, a
// positive one a fixed element, a negative one a numbered placeholder %1, %2 ...). txun is
// the text file's unit, 0 the terminal.
void mghwct(int32_t txun, std::string_view csname, int32_t nind, const std::array<int32_t, 7>& num,
            std::string_view setsep, std::string_view wrlabel, const std::array<int32_t, 7>& stn,
            const std::array<int32_t, 7>& eln, std::string& errmes);

// As mghwct for up to 15 arguments, naming the type of the values: csvcdatatype "r" real,
// "i" integer, "s" string.
void mghwct2(int32_t txun, std::string_view csname, std::string_view csvcdatatype, int32_t nind,
             const std::array<int32_t, 15>& num, std::string_view setsep, std::string_view wrlabel,
             const std::array<int32_t, 15>& setnoarray, const std::array<int32_t, 15>& eltnoarray,
             std::string& errmes);
