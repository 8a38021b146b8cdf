// Stable sort of a list of entries by column (or by any integer key).
#pragma once

#include <cstdint>
#include <span>

// Moves the maxa entries (values a, carried indices inum) into the order of their keys
// jnum(k) + jdisp in 1..nc, keeping the input order within a key; jptr(j) receives the
// (1-based) position of the first entry of key j, or where it would begin when there is
// none. jnum is left as it was. Keys outside 1..nc are outside the contract. Allocates a
// copy of the entries (each value beside its index) and the blocks' running positions;
// when that fails the run ends with "Allocation would exceed memory limit".
void ms20a(int32_t nc, int32_t maxa, std::span<float> a, std::span<int32_t> inum, std::span<int32_t> jptr,
           std::span<const int32_t> jnum, int32_t jdisp);
