// Each block is renumbered in place (its rows and column starts made local) for lu50b and
// restored afterwards, so the matrix is never copied; the block's factors go into the free
// space behind those of the blocks before it.
#include "sparselu/lu48_factorise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>

#include "sparselu/lu48_messages.h"
#include "sparselu/lu48_statistics.h"
#include "sparselu/lu50_factorise.h"
#include "sparselu/one_based.h"

namespace {

using sparselu::one_based;

int32_t clamped(int64_t v) { return static_cast<int32_t>(std::min<int64_t>(v, std::numeric_limits<int32_t>::max())); }

class factorisation {
public:
    factorisation(int32_t m, int32_t n, int32_t ne, int32_t job, int32_t la, float* a, int32_t* irn,
                  const int32_t* jcn, int32_t* keep, const lu48::cntl_array& cntl, const lu48::icntl_array& icntl,
                  float* w, int32_t* iw, lu48::info_array& info, float& rinfo)
        : M(m), N(n), NE(ne), JOB(job), LA(la), A(a), IRN(irn), JCN(jcn), KEEP(keep), IW(iw), W(w),
          INFO(info.data()), RINFO(rinfo), cntl_(cntl), icntl_(icntl), keep_first_(keep), say(icntl),
          layout(m, n) {}

    void run();

private:
    const int32_t M, N, NE, JOB, LA;
    one_based<float> A;
    one_based<int32_t> IRN;
    one_based<const int32_t> JCN;
    one_based<int32_t> KEEP, IW;
    float* W;
    one_based<int32_t> INFO;
    float& RINFO;
    const lu48::cntl_array& cntl_;
    const lu48::icntl_array& icntl_;
    int32_t* keep_first_;
    lu48::messages say;
    lu48::keep_layout layout;

    int32_t NB = 0, NEWNE = 0;
    int64_t KK = 0;  // factor words used so far
    float TOL = 0.0f;

    int32_t& IPTRD(int32_t j) { return KEEP(layout.iptrd() + j); }
    int32_t& IPTRL(int32_t j) { return KEEP(layout.iptrl() + j); }
    int32_t& block_np(int32_t jb) { return KEEP(layout.block_np(jb)); }

    bool arguments_fine();
    void map_entries();
    // false: the call ends with INFO(1) = -6 or -7.
    bool triangular_block(int32_t jb, int32_t j1, int32_t j2);
    bool factorise_block(int32_t jb, int32_t j1, int32_t j2);
    void incompatible() {
        INFO(1) = -7;
        say.error("(A)", {" Error return from LU48B/BD with JOB=2 because "});
        say.error("(A)", {" the matrix is incompatible with expectations"});
    }
};

void factorisation::run() {
    if (!arguments_fine()) return;
    INFO(1) = 0;
    INFO(4) = NE;
    INFO(5) = INFO(6) = 0;
    RINFO = 0.0f;
    TOL = std::max(cntl_[3], 0.0f);
    map_entries();

    NB = KEEP(layout.block_count());
    NEWNE = KEEP(layout.kblock()) - 1;
    auto& b1 = mglu48b1::vars();
    b1.totnzludiag = 0;
    b1.maxnzludiag = 0;
    b1.maxnzludiagblocknumber = -1;
    int32_t j2 = 0;
    for (int32_t jb = 1; jb <= NB; ++jb) {
        KEEP(layout.block_factor_start(jb)) = 0;
        const int32_t j1 = j2 + 1;
        j2 += KEEP(layout.block_order(jb));
        if (block_np(jb) < 0 && triangular_block(jb, j1, j2)) continue;
        if (INFO(1) == -7 || !factorise_block(jb, j1, j2)) {
            KEEP(layout.block_count()) = NB;
            return;
        }
    }
    INFO(4) = clamped(std::max<int64_t>(INFO(4), 2 * int64_t{NE}));
    KEEP(layout.block_count()) = NB;
    if (INFO(1) == -3)
        say.error("(' Error return from LU48B/BD because LA is',I10/' and mu','st be at least',I10)", {LA, INFO(4)});
}

bool factorisation::arguments_fine() {
    if (M < 1 || N < 1) {
        INFO(1) = -1;
        say.error("(' Error return from LU48B/BD because M =',I10,' and N =',          I10)", {M, N});
        return false;
    }
    if (NE < 1) {
        INFO(1) = -2;
        say.error("(' Error return from LU48B/BD because NE =',I10)", {NE});
        return false;
    }
    if (LA < 2 * int64_t{NE}) {
        INFO(1) = -3;
        INFO(4) = clamped(2 * int64_t{NE});
        say.error("(' Error return from LU48B/BD because LA is',I10/' and mu','st be at least',I10)", {LA, INFO(4)});
        return false;
    }
    if (JOB < 1 || JOB > 3) {
        INFO(1) = -6;
        say.error("(' Error return from LU48B/BD because ','JOB = ',I10)", {JOB});
        return false;
    }
    return true;
}

// The values into block order through a scratch copy in A(NE+1:2NE); entries that share a
// position (JCN(1) below 1) are summed there.
void factorisation::map_entries() {
    if (JCN(1) > 0) {
        for (int32_t k = 1; k <= NE; ++k) A(NE + k) = A(k);
        for (int32_t k = 1; k <= NE; ++k) A(JCN(k)) = A(NE + k);
        return;
    }
    for (int32_t k = 1; k <= NE; ++k) {
        A(NE + k) = A(k);
        A(k) = 0.0f;
    }
    A(-JCN(1)) = A(NE + 1);
    for (int32_t k = 2; k <= NE; ++k) A(JCN(k)) += A(NE + k);
}

// Accepted as it stands (true) unless a diagonal entry is at most TOL: then JOB = 2 fails
// and otherwise the block is marked non-triangular for lu50b.
bool factorisation::triangular_block(int32_t jb, int32_t j1, int32_t j2) {
    bool small_diagonal = false;
    for (int32_t j = j1; j <= j2; ++j) {
        IPTRL(j) = 0;
        KEEP(layout.iptru() + j) = 0;
        if (std::abs(A(IPTRD(j))) <= TOL) small_diagonal = true;
    }
    const int32_t NC = j2 - j1 + 1;
    if (!small_diagonal) {
        INFO(5) += NC;
        return true;
    }
    if (JOB == 2) {
        incompatible();
        return false;
    }
    block_np(jb) = NC;
    return false;
}

bool factorisation::factorise_block(int32_t jb, int32_t j1, int32_t j2) {
    const int32_t NC = j2 - j1 + 1;
    const int32_t NR = NB == 1 ? M : NC;
    const int32_t first = IPTRD(j1), NZB = IPTRD(j2 + 1) - first;
    const std::span<const int32_t> keep_span(keep_first_,
                                             static_cast<std::size_t>(layout.used_length(NB, icntl_[7] != 0)));
    const lu48::lu50_controls c = lu48::lu50_controls_for_factorisation(cntl_, icntl_, layout, keep_span, NB, jb);

    // Local numbering; every row of the block its own recommended position.
    for (int32_t k = first; k < IPTRD(j2 + 1); ++k) IRN(k) -= j1 - 1;
    const int32_t J3 = first - 1;
    for (int32_t j = j1; j <= j2; ++j) IPTRD(j) -= J3;
    for (int32_t i = 1; i <= NR; ++i) IW(j1 - 1 + i) = i;

    int32_t IQB = 0;  // no column permutation
    std::array<int32_t, 7> info5{};
    const int64_t at = NEWNE + KK;
    lu50b_arguments args{NR, NC, NZB, JOB, A.at(first), IRN.at(first), KEEP.at(layout.iptrd() + j1),
                         c.cntl.data(), c.icntl.data(), IW.at(j1), &IQB, block_np(jb),
                         clamped(int64_t{LA} - at), A.at(at + 1), IRN.at(at + 1), KEEP.at(layout.iptrl() + j1),
                         KEEP.at(layout.iptru() + j1), W, IW.at(M + 1), info5.data(), 0.0f};
    lu50b(args);

    // The dense part's rows are the factors' second index word (when it lies within LA).
    const int32_t MF = at + 2 <= LA ? IRN(at + 2) : 0;
    if (at + 2 <= LA) {
        auto& b1 = mglu48b1::vars();
        const int32_t count = clamped(int64_t{IPTRL(j2)} + int64_t{MF} * MF - 2);
        b1.totnzludiag = clamped(int64_t{b1.totnzludiag} + count);
        if (count > b1.maxnzludiag) {
            b1.maxnzludiag = count;
            b1.maxnzludiagblocknumber = jb;
            b1.nzbeforelargestnzlu = NZB;
        }
    }

    for (int32_t j = j1; j <= j2; ++j) IPTRD(j) += J3;
    for (int32_t k = first; k < IPTRD(j2 + 1); ++k) IRN(k) += j1 - 1;

    if (info5[0] == -6) {
        INFO(1) = -6;
        say.error("(A)", {" Error return from LU48B/BD with JOB greater than 1"});
        say.error("(A)", {" and entries dropped during previous factorization"});
        return false;
    }
    if (info5[0] < -7) {
        incompatible();
        return false;
    }
    if (info5[0] == -3 || INFO(1) == -3) {
        // Later blocks are factorised from the start of the free space, only to add up
        // the length needed.
        INFO(1) = -3;
        KK = 0;
        INFO(4) = clamped(int64_t{INFO(4)} + info5[3]);
    } else {
        INFO(4) = clamped(std::max<int64_t>(INFO(4), at + info5[3]));
        KEEP(layout.block_factor_start(jb)) = clamped(KK + 1);
        // The dense part as lu50b laid it out: its MF rows include those of sparse columns
        // left without a pivot.
        const int64_t NF = NC - block_np(jb);
        KK += IPTRL(j2) + std::max(NF * MF, NF + MF);
        if (info5[0] == 1) INFO(1) = 2;
    }
    RINFO += args.RINFO;
    INFO(5) += info5[4];
    INFO(6) += info5[5];
    return true;
}

}  // namespace

void lu48b(int32_t m, int32_t n, int32_t ne, int32_t job, int32_t la, float* a, int32_t* irn, const int32_t* jcn,
           int32_t* keep, const lu48::cntl_array& cntl, const lu48::icntl_array& icntl, float* w, int32_t* iw,
           lu48::info_array& info, float& rinfo) {
    factorisation(m, n, ne, job, la, a, irn, jcn, keep, cntl, icntl, w, iw, info, rinfo).run();
}
