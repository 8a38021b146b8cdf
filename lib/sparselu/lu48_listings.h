// The listings the LU48 routines write on their unit MP at print levels 3 and 4 (ICNTL(3)):
// at level 3 every list stops after its first 10 items and the blocks are shown by the
// first column of at most 10 of them; level 4 and above show everything. The parts that the
// analysis, the factorisation and the solve share are here.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "base/fortran_format.h"
#include "sparselu/lu48_controls.h"
#include "sparselu/lu48_keep.h"

namespace lu48 {

// KEEP as the listings read it (KEEP(k) = first[k - 1]), with the number of blocks.
struct keep_view {
    const int32_t* first;
    keep_layout layout;
    int32_t nb;
    int32_t operator()(int32_t k) const { return first[k - 1]; }
    int32_t iptrd(int32_t j) const { return (*this)(layout.iptrd() + j); }
    int32_t iptro(int32_t j) const { return (*this)(layout.iptro() + j); }
};

// What keep_contents lists besides the permutations, IPTRD, IPTRO, NBLOCK and MBLOCK.
struct keep_extras {
    bool lu_pointers = false;     // IPTRL and IPTRU
    bool factor_starts = false;   // KBLOCK
    bool changed_columns = false; // LBLOCK
};

class listing {
public:
    explicit listing(const icntl_array& icntl)
        : mp_(icntl[2] > 2 ? icntl[1] : 0), full_(icntl[2] > 3) {}

    bool on() const { return mp_ > 0; }
    bool full() const { return full_; }
    // How many of count items a list shows.
    int32_t shown(int32_t count, int32_t at_level_3 = 10) const {
        return full_ || count < at_level_3 ? count : at_level_3;
    }

    void write(std::string_view format, const std::vector<fortran_format::item>& items = {}) const;
    // The head items, then the list's shown items.
    void list(std::string_view format, std::vector<fortran_format::item> head, std::span<const int32_t> values) const;
    void list(std::string_view format, std::vector<fortran_format::item> head, std::span<const float> values) const;
    // At level 3, the line that says the blocks are cut.
    void cut_blocks_note() const;

    // " Diagonal blocks" with each block's columns, then " Off-diagonal entries" when there
    // are any; A(1) and IRN(1) are the matrix's first entry. Without a the rows alone.
    void blocks(const keep_view& keep, const float* a, const int32_t* irn) const;
    // JCN(1:NE), the map of the entries to their kept positions.
    void map(std::span<const int32_t> jcn) const;
    void keep_contents(const keep_view& keep, keep_extras extras) const;
    // " Factorized matrix by blocks": the L and U columns and the full block of every
    // non-triangular block; fact and irnf are the factor area's first words; the full
    // block's rows (as many as its factors' second index word says) under rows_heading.
    void factors(const keep_view& keep, const float* fact, const int32_t* irnf, std::string_view rows_heading) const;

private:
    // The blocks shown, each as its columns j1..j2 (empty blocks skipped); body is given
    // jb, j1 and the last column shown.
    template <class F>
    void for_blocks(const keep_view& keep, F body) const;
    // One column's entries from..to-1 as "(value, index) pairs" or as indices alone.
    void column(std::string_view label, int32_t j, const float* a, const int32_t* irn, int32_t from,
                int32_t to) const;

    int32_t mp_;
    bool full_;
};

}  // namespace lu48
