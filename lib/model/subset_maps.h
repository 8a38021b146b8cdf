// The subset-map store: its allocator, its keeping growth, the 32-bit snapshot for the
// routines that take default integers, and the 32-bit growth of the element-name store
// and the index-value stack. The store itself is pvinc6 (element_store.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pvinc6 {

// "p" allocates ssmp with n1 entries (none when n1 <= 0); "d" frees it and allocates it
// again, keeping nothing. Every entry is 0 and dssmp = n1 afterwards.
void allssm(std::string_view action, int64_t n1, std::string& errmes);

// Builds ssmpi4, mrmgcom1 ssmpsti4 and ssiosi4 from the 64-bit tables, every value
// checked to fit 32 bits; the snapshot does not follow later changes.
void setupssi4(std::string& errmes);
// Frees the snapshot where it exists; never fails.
void deallssi4(std::string& errmes);

}  // namespace pvinc6

// Makes ssmp hold at least minsiz entries, keeping entries 1..curval; curval must be dssmp
// and dname "DSSMP". The store grows by half its size, or to minsiz when that is more.
void mgincpi8(int64_t minsiz, int64_t curval, std::string_view dname, std::string& errmes);

// The same for "MMEL" (pvinc3 stel with longstel, by half) and "Dim_IINS_Values_Stack"
// (the index-value stack, to twice minsiz); curval must be that store's capacity.
void mgincp(int32_t minsiz, int32_t curval, std::string_view dname, std::string& errmes);
