// Small services of text data files: the exact type check, the row/column question at the
// terminal, the comment line before each matrix of an array written as text, and the
// short text naming a part of an array, such as (3, 1-5).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "har/metadata_queries.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

// kvcdt2 demanding the same type letter; extp must be "r", "i", "c" or "d".
void kvcdt(char extp, char newtp, bool& dtok, std::string& errmes);

// The order of values typed at the terminal: "col" without asking for rqdim <= 1, else
// "row" or "col" by the answer (blank answers "row"). dftopt of size 0 is left alone.
void txortr(int32_t rqdim, std::string& dftopt, std::string& errmes);

// Sets and elements of the dimensions of a coefficient, indexed by dimension (entry 0 a
// spare slot): stn the set numbers, meln the element shown (0 the whole set, negative a
// placeholder %n).
using dimension_slots = std::array<int32_t, 16>;

// The comment line before one matrix of an array written as text (with dowrite, on actun,
// the terminal for 0) and, with usesei, the coefficient expression csexp such as C(REG,COM)
// and its length. rqmap(1), rqmap(2) are the row and column dimensions of the matrix.
// Set and element names come from model and store.
void txsmhd(bool dowrite, int32_t actun, int32_t csdim, bool usesei, std::string_view csname, std::string_view sep,
            const dimension_slots& stn, dimension_slots& meln, const size_array4& rqmap, const size_array4& rqsz,
            const mrmgcom1::variables& model, const pvinc3::variables& store, std::string& csexp,
            int32_t& lcsexp, std::string& errmes);

// Position text "(s, s-e, 0, %1)" of dimensions 1..acdim with start s and size n each: a
// negative start is a placeholder %k, size 1 the start, size 0 "0", more a range. The text
// goes to chr (its size is the room), its length to lchar.
void kvcpsz(int32_t acdim, const std::array<int32_t, 7>& s, const std::array<int32_t, 7>& n, std::string& chr,
            int32_t& lchar, std::string& errmes);
void kvcpsz2(int32_t acdim, int32_t dimarrays, std::span<const int32_t> startposarray,
             std::span<const int32_t> sizearray, std::string& chr, int32_t& lchar, std::string& errmes);
void kvcpsz3(int32_t acdim, int32_t dimarrays, std::span<const int64_t> startposarray,
             std::span<const int64_t> sizearray, std::string& chr, int32_t& lchar, std::string& errmes);
