// The element-name store (all sets' element names one after another, with their long
// names), the stack of index values, and the subset-map store.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tables/column.h"
#include "tables/lengths.h"

namespace pvinc3 {

struct element_names {
    int32_t mmel = 0;  // capacity of stel and longstel
    mrmgcom1::column<std::string> stel = mrmgcom1::text_column(lengths::llstel);
    mrmgcom1::column<std::string> longstel = mrmgcom1::text_column(lengths::lenlongsetelt);
    template <class F>
    void each_column(F&& f) {
        f(stel), f(longstel);
    }
};

struct index_values {
    int32_t dim_iins_values_stack = 0;
    mrmgcom1::column<int32_t> iins_values_stack;
    template <class F>
    void each_column(F&& f) {
        f(iins_values_stack);
    }
};

struct variables : element_names, index_values {
    int64_t mmeli8 = 0;  // 64-bit copy of mmel for the routines with 64-bit element positions
    void reset();
};

variables& vars();

// "p": mmel = max(n1,1), stel and longstel all blank; "d": frees them first, so every
// name is lost.
void allel(std::string_view action, int32_t n1, std::string& errmes);
// The index-value stack: "p" allocates, "d" grows keeping its entries.
void mgaiinsvsk(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);

}  // namespace pvinc3

// For subset q, entries ssmpst(q) on hold the positions (from 1) of its elements in its
// superset.
namespace pvinc6 {

struct variables {
    int64_t nssmp = 0;  // entries in use
    int64_t dssmp = 0;  // capacity
    mrmgcom1::column<int64_t> ssmp;
    // 32-bit snapshot of ssmp for the routines that take default integers (subset_maps.h).
    int32_t nssmpi4 = 0;
    int32_t dssmpi4 = 0;
    mrmgcom1::column<int32_t> ssmpi4;
    void reset();
};

variables& vars();

}  // namespace pvinc6
