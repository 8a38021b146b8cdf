// The left-hand-side nonzero store: the step's matrix as a list of nonzeros in three
// parallel arrays (value, row, column) with their allocated lengths. The equation assembly
// appends to it, the organiser of the left-hand side sorts it, and the LU48 routines take
// their matrix from it and write their factors behind the entries. The assembly is serial,
// so there is one store.
//
// Every failure ends the run through the fatal-error exit; ERRMES is passed on to it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "sparselu/nz_array.h"

namespace mgmnz {

struct module {
    nz_array<float> eqcoef;   // values; the factors overwrite them
    nz_array<int32_t> eqrow;  // row numbers; the row indices of the factors
    nz_array<int32_t> eqcol;  // column numbers
    int32_t eqnz = 0;         // entries held, at positions 1 to eqnz
    int32_t mmnz = 0;         // length of eqrow
    int32_t mmnz1 = 0;        // length of eqcoef
    int32_t mmnz2 = 0;        // length of eqcol
    int32_t mmnz48 = 0;       // min(mmnz, mmnz1): what the factorisation may use
    int32_t minmmnz = 0;      // min(mmnz48, mmnz2): the assembly's capacity
    int32_t numnwalnz = 0;    // growths of the store in the run
    int32_t redone_steps = 0;  // steps begun again because the store was too small
    int32_t numtry1fails = 0;
    int32_t numtry2fails = 0;
    int32_t numtry3fails = 0;

    // The five lengths from the arrays as they now are.
    void set_lengths();
    void reset() { *this = module(); }
};

module& vars();

// What a run shows before a failed allocation of the store ends it: the memory report for
// the lengths that could not be had, which the driver installs once it knows the run.
struct failure_report {
    std::function<void(int32_t mmnz, int32_t mmnz1, int32_t mmnz2)> show;
    void reset() { show = nullptr; }
};
failure_report& failure_reporter();

// Ends the run (label `caller`) for lengths of the store that the heap refused: the failure
// report for them, then "Unable to allocate sufficient memory.".
[[noreturn]] void allocation_failed(std::string_view caller, std::string_view errmes, int32_t mmnz, int32_t mmnz1,
                                    int32_t mmnz2);

// allmnz2(action, n1, n2, n2).
void allmnz(char action, int32_t n1, int32_t n2, std::string& errmes);

// eqrow of n1, eqcoef of n2 and eqcol of n3 entries; every eqcoef element -246.123.
// 'p' allocates the store the first time; 'd' frees it and allocates exactly these
// lengths; 'e' frees it and allocates with room to spare: it tries 1.2, 1.1 and 1.05
// times the lengths and keeps the halfway lengths 1.1, 1.05, 1.025 of the first try that
// fits, else the exact lengths. Contents are not kept. Lengths the heap refuses end the run
// with "Unable to allocate sufficient memory." after the failure report.
void allmnz2(char action, int32_t n1, int32_t n2, int32_t n3, std::string& errmes);

// Whether the store's growths cost the run enough to advise a larger start ("start with MMNZ"):
// a step begun again because the store was too small, or reallocations inside LU48 that took
// more than a twentieth of the processor time so far. A growth that only moves the entries
// costs about what forming the left-hand side once does, and the analysis and factorisation
// resume where they stopped, so growths alone are not worth it.
bool growth_worth_advice(std::string& errmes);

// The store given back once the solves no longer need it: one entry per array, the lengths
// (1, 1, 1) that the memory report reads as a store not allocated.
void give_back(std::string& errmes);

// The store's first n entries in three arrays of their own, shortened in place rather than
// copied, for a caller that reallocates the store and puts them back: the store is left
// with arrays of one entry (for allmnz2 to free) and its lengths say so.
struct entries {
    nz_array<float> coef;
    nz_array<int32_t> row, col;
};
entries take_entries(int32_t n, std::string& errmes);

// f * n in single precision truncated toward zero; false, with the run's integer-overflow
// flag raised, when that lies outside -2147483647..2147483647.
bool scaled_length(float f, int32_t n, int32_t& length);

// Whether a trial allocation that adds `bytes` may be made: not when the system reports
// less memory allocatable (the heap rarely refuses under overcommit, so a try that would
// push the machine into swapping counts as failed instead).
bool trial_fits(int64_t bytes);

}  // namespace mgmnz

namespace mgmnz {

// Lengthens the store in the middle of a factorisation, keeping every entry at its
// position: all three arrays for dowhich "3", eqcoef and eqrow for "fr", each to at least
// newminvalue. With trymore the run's increase rate decides how much more is tried and
// kept, falling back towards newminvalue while the memory is not there; without it one
// try at exactly newminvalue. For caller "lu48ag" a store that cannot grow (or has grown
// often) is left as it was: compression is switched on and reallocnotdone comes back
// true. The new tail of eqcoef holds -123.123.
void mgsvramnz(std::string_view caller, std::string_view dowhich, bool trymore, int32_t newminvalue,
               bool& reallocnotdone, std::string& errmes);

// Shortens eqcol to its first newvalue entries.
void mgsvraeqcol(int32_t newvalue, std::string& errmes);

}  // namespace mgmnz
