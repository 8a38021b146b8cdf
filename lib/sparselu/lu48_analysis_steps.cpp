// The entries are threaded into column lists through JCN, staged in block order in the
// second halves of A, IRN and JCN, analysed block by block from the last (each block's
// analysis works from its own first entry to the end of the arrays) and finally arranged in
// pivot order.
#include "sparselu/lu48_analysis_steps.h"

#include <cmath>

#include "sparselu/block_triangular.h"

namespace lu48 {

void analysis_steps::set_up() {
    INFO(1) = 0;
    INFO(2) = 0;
    INFO(3) = info_value(2 * int64_t{NE});
    INFO(4) = NE;
    for (int32_t k = 5; k <= 9; ++k) INFO(k) = 0;
    INFO(10) = std::min(M, N);
    INFO(11) = INFO(12) = 0;
    RINFO = 0.0f;
    TOL = std::max(cntl_[3], 0.0f);
}

void analysis_steps::out_of_range(int32_t k, int32_t i, int32_t j) {
    if (INFO(12) <= 10) say.warning("(A,I7,A,2I6)", {" Message from LU48A/AD .. indices for entry ", k, " are", i, j});
}

void analysis_steps::column_lists() {
    for (int32_t j = 1; j <= N; ++j) head(j) = 0;
    for (int32_t k = 1; k <= NE; ++k) {
        const int32_t i = IRN(k), j = JCN(k);
        if (i < 1 || i > M || j < 1 || j > N) {
            ++INFO(12);
            out_of_range(k, i, j);
            JCN(k) = 0;
        } else {
            JCN(k) = head(j);
            head(j) = k;
        }
    }
}

int32_t analysis_steps::duplicate_free_pattern() {
    for (int32_t i = 1; i <= M; ++i) row_mark(i) = 0;
    int32_t L = 1;
    for (int32_t j = 1; j <= N; ++j) {
        column_start(j) = L;
        for (int32_t k = head(j); k != 0; k = JCN(k)) {
            const int32_t i = IRN(k);
            if (row_mark(i) == j) {
                duplicate_in_pattern(L, i, j);
            } else {
                row_mark(i) = j;
                IRN(NE + L) = i;
                ++L;
            }
        }
        column_length(j) = L - column_start(j);
    }
    duplicates_counted = true;
    return L - 1;
}

int32_t analysis_steps::components(int32_t entries) {
    const std::span<const int32_t> iperm = matching();
    for (int32_t i = 1; i <= N; ++i) {
        IW(6 * N + 1 + i) = column_start(iperm[static_cast<std::size_t>(i - 1)]);
        IW(7 * N + 1 + i) = column_length(iperm[static_cast<std::size_t>(i - 1)]);
    }
    const auto n = static_cast<std::size_t>(N);
    int32_t num = 0;
    ms13d(N, pattern(entries), std::span<const int32_t>(IW.at(6 * N + 2), n),
          std::span<const int32_t>(IW.at(7 * N + 2), n), std::span<int32_t>(KEEP.at(M + 1), n),
          std::span<int32_t>(IW.at(4 * N + 2), n), num, std::span<int32_t>(KEEP.at(2 * M + 1), 3 * n));
    return num;
}

// The first pass's signed sizes (minus the order of a triangular run) go to IW(6N+2:).
void analysis_steps::blocks_from_components(int32_t num) {
    auto start = [&](int32_t b) { return b > num ? N + 1 : component_start(b); };
    auto size = [&](int32_t s) -> int32_t& { return IW(6 * N + 1 + s); };
    int32_t runs = 0;
    for (int32_t b = 1; b <= num; ++b) {
        const int32_t order = start(b + 1) - start(b);
        if (order != 1) size(++runs) = order;
        else if (b > 1 && size(runs) < 0) --size(runs);
        else size(++runs) = -1;
    }
    NB = 0;
    int32_t current = size(1);
    auto emit = [&](int32_t signed_size) {
        ++NB;
        block_order(NB) = std::abs(signed_size);
        block_np(NB) = signed_size;
    };
    for (int32_t s = 2; s <= runs; ++s) {
        if (std::abs(current) < MINBLK()) {
            current = std::abs(current) + std::abs(size(s));
        } else {
            emit(current);
            current = size(s);
        }
    }
    emit(current);
}

void analysis_steps::permutations() {
    const std::span<const int32_t> iperm = matching();
    for (int32_t i = 1; i <= N; ++i) KEEP(KEEP(M + i)) = i;
    for (int32_t i = 1; i <= N; ++i) KEEP(M + i) = iperm[static_cast<std::size_t>(KEEP(M + i) - 1)];
}

// Each column's diagonal-block entries forward from position 1 (a triangular block's
// diagonal first), its off-diagonal entries backward from NE, in A(NE+:) and IRN(NE+:);
// JCN(K) becomes the staged position of entry K.
void analysis_steps::load() {
    for (int32_t i = 1; i <= M; ++i) row_mark(i) = 0;
    KEEP(layout.block_count()) = NB;
    int32_t P = 1, Q = NE, j2 = 0;
    for (int32_t jb = 1; jb <= NB; ++jb) {
        const int32_t j1 = j2 + 1;
        j2 += block_order(jb);
        const bool triangular = block_np(jb) < 0;
        for (int32_t j = j1; j <= j2; ++j) {
            IPTRD(j) = P;
            IPTRO(j) = Q;
            if (triangular) {
                row_mark(j) = j;
                IRN(NE + P) = j;
                A(NE + P) = 0.0f;
                row_place(j) = P++;
            }
            for (int32_t k = head(KEEP(M + j)); k != 0;) {
                const int32_t next = JCN(k);
                const int32_t i = KEEP(IRN(k));
                if (row_mark(i) == j) {
                    if (!duplicates_counted) report_duplicate(k, IRN(k), KEEP(M + j));
                    JCN(k) = row_place(i);
                    A(NE + row_place(i)) += A(k);
                } else {
                    row_mark(i) = j;
                    const bool off_diagonal = (i < j1 || i > j2) && M == N;
                    const int32_t at = off_diagonal ? Q-- : P++;
                    JCN(k) = at;
                    IRN(NE + at) = i;
                    A(NE + at) = A(k);
                    row_place(i) = at;
                }
                k = next;
            }
        }
    }
    IPTRD(N + 1) = P;
    IPTRO(N + 1) = Q;
    for (int32_t p = 1; p < P; ++p) IRN(p) = IRN(NE + p);
    for (int32_t q = Q + 1; q <= NE; ++q) IRN(q) = IRN(NE + q);
    for (int32_t p = P; p <= Q; ++p) IRN(p) = 0;
}

void analysis_steps::report_duplicate(int32_t position, int32_t i, int32_t j) {
    ++INFO(11);
    if (INFO(11) <= 10)
        say.warning("(A,I7,A,2I6)",
                    {" Message from LU48A/AD .. duplicate in position ", position, " with indices", i, j});
}

// IW(J) receives each row's pivot position and IW(M+J) the staged column in each pivot
// position.
int32_t analysis_steps::analyse_blocks() {
    auto& a1 = mglu48a1::vars();
    a1.maxnzbeforediag = 0;
    a1.maxnzbeforediagblocknumber = -1;
    a1.maxnzbeforediagblocksize = -1;
    int32_t KB = 0, j2 = N;
    for (int32_t jb = NB; jb >= 1; --jb) {
        const int32_t NC = block_order(jb), j1 = j2 - NC + 1;
        if (block_np(jb) < 0) {
            for (int32_t j = j1; j <= j2; ++j) {
                if (std::abs(A(NE + IPTRD(j))) > TOL) ++INFO(5);
                IW(j) = j;
                IW(M + j) = j;
            }
            j2 = j1 - 1;
            continue;
        }
        const int32_t NR = NB == 1 ? M : NC;
        const int32_t NZB = IPTRD(j2 + 1) - IPTRD(j1), K = IPTRD(j1) - 1;
        for (int32_t p = IPTRD(j1); p < IPTRD(j2 + 1); ++p) IRN(NE + p) = IRN(p) - j1 + 1;
        IW(M + j1) = 1;
        for (int32_t j = j1 + 1; j <= j2; ++j) IW(M + j) = IPTRD(j) - K;
        if (NZB > a1.maxnzbeforediag) {
            a1.maxnzbeforediag = NZB;
            a1.maxnzbeforediagblocknumber = jb;
            a1.maxnzbeforediagblocksize = NR;
        }
        INFO(7) = std::max(INFO(7), NR);
        INFO(8) += NC;
        INFO(9) += NZB;

        const block_result r = analyse_block({jb, j1, j2, NR, NC, NZB, K, KB});
        block_np(jb) = r.np;
        for (int32_t j = j1; j <= j2; ++j) {
            IW(j) += j1 - 1;
            IW(M + j) += j1 - 1;
        }
        switch (r.info5[0]) {
            case 1: if (INFO(1) == 0 || INFO(1) == 4) INFO(1) += 2; break;
            case 2: if (INFO(1) == 0 || INFO(1) == 2) INFO(1) += 4; break;
            case 3: if (INFO(1) >= 0) INFO(1) = 6; break;
            case -3: INFO(1) = -3; break;
            default: break;
        }
        INFO(2) += r.info5[1];
        INFO(3) = info_value(std::max<int64_t>(INFO(3), int64_t{NE} + K + r.info5[2]));
        INFO(5) += r.info5[4];
        INFO(6) += r.info5[5];
        RINFO += r.rinfo5;
        ++KB;
        KEEP(layout.iptrl() + KB) = r.info5[3];
        KEEP(layout.iptru() + KB) = r.info5[3] - 2 * NR;
        j2 = j1 - 1;
    }
    return KB;
}

// The factors of the blocks before a block stay while it is factorised: its whole need on
// top of their kept parts, the largest over the blocks, first block first.
void analysis_steps::factorisation_length(int32_t kb) {
    int64_t before = 0, most = 0;
    for (int32_t b = kb; b >= 1; --b) {
        most = std::max(most, before + KEEP(layout.iptrl() + b));
        before += KEEP(layout.iptru() + b);
    }
    INFO(4) = info_value(int64_t{NE} + most);
}

// Rewrites the staged pattern in pivot order with pivot positions as row numbers, the
// permutations and the map. The staged starts are kept in IW(M+N+1:M+2N+1) (diagonal
// parts) and IW(M+2N+2:M+3N+2) (off-diagonal parts, column J from its successor's start
// + 1 to its own start).
void analysis_steps::arrange() {
    for (int32_t p = 1; p <= NE; ++p) IRN(NE + p) = IRN(p);
    auto staged_d = [&](int32_t j) -> int32_t& { return IW(M + N + j); };
    auto staged_o = [&](int32_t j) -> int32_t& { return IW(M + 2 * N + 1 + j); };
    for (int32_t j = 1; j <= N + 1; ++j) {
        staged_d(j) = IPTRD(j);
        staged_o(j) = IPTRO(j);
    }
    int32_t P = 1, Q = staged_d(N + 1);
    for (int32_t j = 1; j <= N; ++j) {
        const int32_t jj = IW(M + j);
        IPTRD(j) = P;
        for (int32_t l = staged_d(jj); l < staged_d(jj + 1); ++l) {
            IRN(P) = IW(IRN(NE + l));
            IRN(NE + l) = P++;
        }
        IPTRO(j) = Q;
        for (int32_t l = staged_o(jj + 1) + 1; l <= staged_o(jj); ++l) {
            IRN(Q) = IW(IRN(NE + l));
            IRN(NE + l) = Q++;
        }
    }
    IPTRO(N + 1) = Q;

    for (int32_t i = 1; i <= M; ++i) KEEP(i) = IW(KEEP(i));
    // The column order through a copy in the L-pointer section, which is scratch until
    // the factorisation.
    const int32_t copy = layout.iptrl();
    for (int32_t j = 1; j <= N; ++j) KEEP(copy + j) = KEEP(M + j);
    for (int32_t j = 1; j <= N; ++j) KEEP(M + j) = KEEP(copy + IW(M + j));

    // An out-of-range entry maps to NE, beyond the kept entries since it was not kept.
    for (int32_t k = 1; k <= NE; ++k) JCN(k) = JCN(k) == 0 ? NE : IRN(NE + JCN(k));
}

void analysis_steps::warnings() {
    if (INFO(11) > 0) {
        ++INFO(1);
        say.warning("(' Message from LU48A/AD ..',I8,' duplicates found')", {INFO(11)});
        if (INFO(12) > 0) say.warning("(' Message from LU48A/AD ..',I8,' out-of-range indices fo','und')", {INFO(12)});
        JCN(1) = -JCN(1);
    } else if (INFO(12) > 0) {
        ++INFO(1);
        say.warning("(' Message from LU48A/AD ..',I8,' out-of-range indices fo','und')", {INFO(12)});
    }
}

void analysis_steps::rank_cap() {
    if (INFO(10) < INFO(5)) {
        INFO(5) = INFO(10);
        if (!(INFO(1) == 2 || INFO(1) == 3 || INFO(1) > 5)) INFO(1) += 2;
    }
}

void analysis_steps::statistics() {
    auto& a2 = mglu48a2::vars();
    a2.totnztriangblocks = 0;
    int32_t j2 = 0;
    for (int32_t jb = 1; jb <= NB; ++jb) {
        const int32_t j1 = j2 + 1;
        j2 += block_order(jb);
        if (block_np(jb) < 0) a2.totnztriangblocks += IPTRD(j2 + 1) - IPTRD(j1);
    }
    a2.totnzoffdiagonal = std::max(IPTRO(N + 1) - IPTRO(1), 0);
}

}  // namespace lu48
