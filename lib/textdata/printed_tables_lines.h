// The lines of a printed table: the 17-character row label and one line of values.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "textdata/printed_tables.h"

// Label of printed row rowint in rowst (17 characters): " nnn name" when usesei, the rows
// run over set stn1 (eln1 0) and its element names are known, else the number in 6-10.
void wr2drs(std::string& rowst, int32_t rowint, int32_t stn1, int32_t eln1, bool usesei, const printed_sets& sets,
            std::string& errmes);

// The values of one row. Only the vector of dtype ("r", "d" or "i") is read.
struct row_values {
    char dtype = 'r';
    std::span<const float> rval;
    std::span<const int32_t> ival;
    std::span<const double> dval;
};

// rowst followed by nval values in slots of valwid + 1 characters on lout (mode "u"): reals
// fixed with ndec decimals when they fit, else in general form; integers in 11 columns; an
// exact zero ends in "*".
void wr2d1r(int32_t lout, int32_t ndec, int32_t valwid, std::string_view rowst, const row_values& values,
            int32_t nval, std::string& errmes);

// Element k (from 1) of set `set`: its first 12 characters, blank when the store has none.
std::string printed_element_name(const printed_sets& sets, int32_t set, int64_t k);
// Whether the element names of set `set` are known (status "k").
bool printed_names_known(const printed_sets& sets, int32_t set);
