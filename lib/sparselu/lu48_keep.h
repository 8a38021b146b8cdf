// Layout of the LU48 keep array KEEP for a matrix of M rows and N columns. The analysis
// fills it, the factorisation adds the factor positions and the solve reads it; the LU
// file saves its first stored_length(NB) words, so the layout is also a stored format.
//
// Positions are 1-based, as the routines write them: KEEP(k) is element k - 1 of the
// caller's array, and section s holds KEEP(s + 1), KEEP(s + 2), ...
//
//   KEEP(1:M)            position of row I of the given matrix in the permuted one
//   KEEP(M+1:M+N)        column of the given matrix in position J of the permuted one
//   KEEP(IPTRL+J)        L-factor pointer of permuted column J (0: triangular block)
//   KEEP(IPTRU+J)        U-factor pointer of permuted column J
//   KEEP(IPTRD+J)        first entry of column J in its diagonal block (J = 1..N+1)
//   KEEP(IPTRO+J)        first off-diagonal entry of column J (J = 1..N+1; the slot
//                        IPTRO+N+1 is KBLOCK)
//   KEEP(NBLOCK+3*JB)    order of diagonal block JB
//   KEEP(MBLOCK+3*JB)    negative: triangular block (minus its order); else the block's
//                        columns ordered by the sparse phase (NP)
//   KEEP(KBLOCK+3*JB)    first word of block JB's factors behind the last kept entry;
//                        KEEP(KBLOCK+3) is NB outside the factorisation
//   KEEP(LBLOCK+JB)      changed columns of block JB (only with ICNTL(8) not 0)
#pragma once

#include <cstdint>

namespace lu48 {

class keep_layout {
public:
    constexpr keep_layout(int32_t m, int32_t n) : m_(m), n_(n) {}

    constexpr int32_t m() const { return m_; }
    constexpr int32_t n() const { return n_; }

    // The section offsets.
    constexpr int32_t iptrl() const { return m_ + n_; }
    constexpr int32_t iptru() const { return m_ + 2 * n_; }
    constexpr int32_t iptrd() const { return m_ + 3 * n_; }
    constexpr int32_t iptro() const { return m_ + 4 * n_ + 1; }
    constexpr int32_t nblock() const { return m_ + 5 * n_; }
    constexpr int32_t mblock() const { return nblock() + 1; }
    constexpr int32_t kblock() const { return nblock() + 2; }
    constexpr int32_t lblock(int32_t nb) const { return kblock() + 3 * nb; }

    // Positions of the words of diagonal block jb (1..NB).
    constexpr int32_t block_order(int32_t jb) const { return nblock() + 3 * jb; }
    constexpr int32_t block_np(int32_t jb) const { return mblock() + 3 * jb; }
    constexpr int32_t block_factor_start(int32_t jb) const { return kblock() + 3 * jb; }
    constexpr int32_t block_count() const { return kblock() + 3; }  // NB
    constexpr int32_t block_changed_columns(int32_t nb, int32_t jb) const { return lblock(nb) + jb; }

    // Words in use after an analysis with nb blocks (M+5N+3NB+2, plus NB with ICNTL(8)).
    constexpr int64_t used_length(int32_t nb, bool changed_columns) const {
        return int64_t{m_} + 5 * int64_t{n_} + 3 * int64_t{nb} + 2 + (changed_columns ? nb : 0);
    }
    // What a caller that does not know NB provides (M+8N+2, M+9N+2 with ICNTL(8)).
    constexpr int64_t length_for_any_nb(bool changed_columns) const { return used_length(n_, changed_columns); }
    // The words the LU file saves: KEEP(1 : M+5N+2+3NB).
    constexpr int64_t stored_length(int32_t nb) const { return used_length(nb, false); }

private:
    int32_t m_;
    int32_t n_;
};

}  // namespace lu48
