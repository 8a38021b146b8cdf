// The steps that the LU48 analyses (lu48a and lu48ag, lu48_analyse.h; the default road's
// lu48a_clean, lu48_clean.h) share, on the caller's arrays A, IRN, JCN, KEEP and the integer
// work array IW: the column lists, the duplicate-free pattern, the blocks and permutations of
// the block triangular form, the loading in block order, the loop over the diagonal blocks
// (each analysis brings its own block analysis) and the final arrangement in pivot order.
//
// IW (at least 6M+3N) holds, with HEADC = N+1: the column list heads IW(HEADC+1:HEADC+N);
// the row marks IW(2N+2:2N+1+M) and the rows' staged places after them; the duplicate-free
// pattern's column starts IW(3N+2:4N+1) and lengths IW(4N+2:5N+1) (later the component
// starts), the matching IW(5N+2:6N+1) and the permuted starts and lengths IW(6N+2:8N+1);
// during the block analyses each row's pivot position IW(1:M) and the staged column in each
// pivot position IW(M+1:M+N). KEEP(2M+1:2M+4N) is the work space of ms21a and ms13d.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "sparselu/lu48_controls.h"
#include "sparselu/lu48_keep.h"
#include "sparselu/lu48_listings.h"
#include "sparselu/lu48_messages.h"
#include "sparselu/lu48_statistics.h"
#include "sparselu/one_based.h"

namespace lu48 {

class analysis_steps {
public:
    virtual ~analysis_steps() = default;

protected:
    // quiet: no message on the LP and MP units whatever ICNTL says.
    analysis_steps(int32_t m, int32_t n, int32_t ne, int32_t la, float* a, int32_t* irn, int32_t* jcn, int32_t* keep,
                   const cntl_array& cntl, const icntl_array& icntl, int32_t* iw, info_array& info, float& rinfo,
                   bool quiet)
        : M(m), N(n), NE(ne), LA(la), A(a), IRN(irn), JCN(jcn), KEEP(keep), IW(iw), INFO(info.data()),
          RINFO(rinfo), info_(info), cntl_(cntl), icntl_(icntl), keep_first_(keep),
          say(quiet ? icntl_array{} : icntl), list(quiet ? icntl_array{} : icntl), layout(m, n) {}

    // One non-triangular diagonal block as the block loop hands it to the block analysis:
    // columns (and rows) j1..j2 of the staged matrix, its entries from IRN(NE+K+1) with local
    // row numbers, its column starts in IW(M+j1:M+j2); kb blocks analysed before it.
    struct block {
        int32_t jb, j1, j2, nr, nc, nzb, k, kb;
    };
    // What the block analysis returns, in the LU50 form: INFO5, RINFO5 and NP, with the row
    // positions in IW(j1:) and the column in each position in IW(M+j1:), local to the block.
    struct block_result {
        std::array<int32_t, 7> info5{};
        float rinfo5 = 0.0f;
        int32_t np = 0;
    };
    virtual block_result analyse_block(const block& b) = 0;
    // An entry out of range, counted in INFO(12) (the default writes the first ten on MP).
    virtual void out_of_range(int32_t k, int32_t i, int32_t j);
    // A second entry of row i in column j met by the duplicate-free pattern, the place L it
    // would have taken there (the default counts it in INFO(11), writing the first ten on MP).
    virtual void duplicate_in_pattern(int32_t l, int32_t i, int32_t j) { report_duplicate(l, i, j); }

    const int32_t M, N, NE;
    int32_t LA;
    sparselu::one_based<float> A;
    sparselu::one_based<int32_t> IRN, JCN, KEEP, IW, INFO;
    float& RINFO;
    info_array& info_;
    const cntl_array& cntl_;
    const icntl_array& icntl_;
    int32_t* keep_first_;
    messages say;
    listing list;
    keep_layout layout;

    int32_t NB = 1;
    bool duplicates_counted = false;  // by the duplicate-free pattern
    float TOL = 0.0f;

    int32_t ICNTL(int32_t k) const { return icntl_[static_cast<std::size_t>(k - 1)]; }
    int32_t MINBLK() const { return std::max(1, ICNTL(6)); }
    int32_t& head(int32_t j) { return IW(N + 1 + j); }
    int32_t& row_mark(int32_t i) { return IW(2 * N + 1 + i); }
    int32_t& row_place(int32_t i) { return IW(2 * N + 1 + M + i); }
    int32_t& column_start(int32_t j) { return IW(3 * N + 1 + j); }
    int32_t& column_length(int32_t j) { return IW(4 * N + 1 + j); }
    int32_t& component_start(int32_t b) { return IW(4 * N + 1 + b); }
    int32_t& IPTRD(int32_t j) { return KEEP(layout.iptrd() + j); }
    int32_t& IPTRO(int32_t j) { return KEEP(layout.iptro() + j); }
    int32_t& block_order(int32_t jb) { return KEEP(layout.block_order(jb)); }
    int32_t& block_np(int32_t jb) { return KEEP(layout.block_np(jb)); }
    std::span<int32_t> matching() { return {IW.at(5 * N + 2), static_cast<std::size_t>(N)}; }

    // INFO, RINFO and TOL as every analysis starts.
    void set_up();
    // Each column a list through JCN, newest entry first; out-of-range entries left out.
    void column_lists();
    // The pattern by columns without duplicates in IRN(NE+1:), its column starts and lengths;
    // returns the number of its entries.
    int32_t duplicate_free_pattern();
    std::span<const int32_t> pattern(int32_t entries) const {
        return {IRN.at(NE + 1), static_cast<std::size_t>(entries)};
    }
    // The strong components of the pattern's columns taken in the order of the matching:
    // their order into KEEP(M+1:M+N), their starts into IW(4N+2:); returns their number.
    int32_t components(int32_t entries);
    // The block table from the components (runs of order 1 joined into triangular blocks,
    // blocks below MINBLK merged with the next), component starts in IW(4N+2:).
    void blocks_from_components(int32_t num);
    // KEEP(1:M+N) from the components' order in KEEP(M+1:M+N) and the matching.
    void permutations();
    void load();
    void report_duplicate(int32_t position, int32_t i, int32_t j);
    // The diagonal blocks, last first, each non-triangular one through analyse_block;
    // returns the number of those.
    int32_t analyse_blocks();
    void factorisation_length(int32_t kb);
    void arrange();
    void warnings();
    void rank_cap();
    void statistics();
    // The listings on MP at print levels 3 and 4: the arguments on entry (icntl_6_8 heads
    // ICNTL(6:8)), the result on a successful exit.
    void entry_listing(int32_t job, std::string_view icntl_6_8);
    void exit_listing();
};

}  // namespace lu48
