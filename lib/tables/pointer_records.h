// Views of the generated program's coefficient, update and variable arrays. A library
// routine keeps its own records, has a view hook fill one slot, and reads that slot; the
// resets point every slot 1..7 at a one-element placeholder first, so a slot the hook
// leaves alone never shows a stale view.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "tables/lengths.h"

namespace mgbas1 {

constexpr int32_t pointer_slots = 15;  // slots 8..15 hold objects of 8..15 arguments folded to 7

// An array seen from outside: its first element and, per dimension, the upper bound (every
// lower bound is 1).
template <class T>
struct view {
    T* data = nullptr;
    int32_t rank = 0;
    std::array<int64_t, lengths::mmind> upper{};

    // Entries along dimension d (from 1), never below 0.
    int64_t extent(int32_t d) const { return d >= 1 && d <= rank && upper[d - 1] > 0 ? upper[d - 1] : 0; }
};

// Slot k (from 1) is a k-dimensional view for k = 1..7, a 7-dimensional one beyond.
template <class T>
struct pointer_record {
    std::array<view<T>, pointer_slots> slots;
    view<T>& slot(int32_t k) { return slots.at(static_cast<std::size_t>(k - 1)); }
    const view<T>& slot(int32_t k) const { return slots.at(static_cast<std::size_t>(k - 1)); }
};

using tpcsvcrpointers = pointer_record<float>;
using tpcsvcdpointers = pointer_record<double>;
using tpcsvcipointers = pointer_record<int32_t>;

// All characters of a string coefficient form one flat run.
struct tpcscpointers {
    view<char> pcvalues1;
};

// The one-element arrays every reset points at (placeholder k has k dimensions 1:1).
struct placeholders {
    std::array<float, lengths::mmind> tempra{};
    std::array<double, lengths::mmind> tempda{};
    std::array<int32_t, lengths::mmind> tempia{};
    char tempca1 = ' ';
    void reset() { *this = placeholders(); }
};

placeholders& pointer_placeholders();

// Point slots 1..7 (the character slot) at the placeholders; slots 8..15 are left alone.
void mginitspv3(tpcsvcrpointers& cvrp, std::string& errmes);
void mginitdpv3(tpcsvcdpointers& cvdp, std::string& errmes);
void mginitipv3(tpcsvcipointers& cvip, std::string& errmes);
void mginitcp(tpcscpointers& cscp, std::string& errmes);

// Name of the updated-data work file of multi-step calculation kmstsl (1..3, or 4 for the
// extrapolated result) of subinterval ksint, made from the Command file's name.
void getucxfilename(int32_t kmstsl, int32_t ksint, std::string& filename, std::string& errmes);

}  // namespace mgbas1
