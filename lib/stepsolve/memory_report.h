// The memory report of the run: the total of all arrays in megabytes with what the three
// arrays of the nonzero store add, and on request (debug switch 96) or when a memory failure
// is being reported, the parts the total is made of.
#pragma once

#include <cstdint>
#include <string>

struct mgtmem_args {
    bool autacc = false;  // automatic accuracy
    int32_t nsint = 1;    // subintervals
    bool pgdsim = false;  // the program simulates
    bool svef = false;    // an Equations file is saved
    int32_t mmnz = 0, mmnz1 = 0, mmnz2 = 0;           // the store's current sizes
    int32_t mmnzbig = 0, mmnz1big = 0, mmnz2big = 0;  // the largest reached in the run
    bool use48 = false;
    int32_t lhsnzbig = 0;  // largest LHS nonzero count of the run
};

// An errmes that arrives holding an error (first character "E") asks for the detailed lines
// and comes back unchanged, cut to its first 70 characters.
void mgtmem(const mgtmem_args& a, std::string& errmes);

// mgtmem on the nonzero store's present and largest sizes.
void mgtmem_of_store(bool autacc, int32_t nsint, bool pgdsim, bool svef, bool use48, std::string& errmes);
