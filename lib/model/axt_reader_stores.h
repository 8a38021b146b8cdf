// The least of two model stores that the auxiliary table file fills and that no other
// layer holds yet: the index names and the complementarity tables.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "tables/column.h"
#include "tables/lengths.h"

namespace pvinc5 {

// Index names 1..numin (capacity mmnin).
struct variables {
    int32_t numin = 0;
    int32_t mmnin = 0;
    mrmgcom1::column<std::string> innam = mrmgcom1::text_column(lengths::llin);
    template <class F>
    void each_column(F&& f) {
        f(innam);
    }
    void reset();
};

variables& vars();

// Allocates the index names with max(1, n1) entries, once.
void allin(int32_t n1, std::string& errmes);

}  // namespace pvinc5

namespace pvcomp {

constexpr int32_t descriptors = 11;      // integers per complementarity
constexpr int32_t text_length = 63;      // its names and texts

// Complementarities 1..numcp (capacity mmncp).
struct variables {
    int32_t numcp = 0;
    int32_t mmncp = 0;
    mrmgcom1::column<std::array<int32_t, descriptors>> cpint;
    mrmgcom1::column<std::array<float, 2>> cpreal;
    mrmgcom1::column<std::string> cpchar = mrmgcom1::text_column(text_length);
    mrmgcom1::column<float> cpeactol;
    mrmgcom1::column<float> cpbactol;
    template <class F>
    void each_column(F&& f) {
        f(cpint), f(cpreal), f(cpchar), f(cpeactol), f(cpbactol);
    }
    void reset();
};

variables& vars();

// "p" allocates the tables with n1 entries; "d" frees them first (keeping nothing).
void mgalcp(std::string_view action, int32_t n1, std::string& errmes);

}  // namespace pvcomp
