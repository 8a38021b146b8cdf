// The entries are threaded into column lists through JCN, staged in block order in the
// second halves of A, IRN and JCN, analysed block by block from the last (each block's LU50
// analysis works from its own first entry to the end of the arrays) and finally arranged in
// pivot order. Nothing is allocated.
#include "sparselu/lu48_analyse.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>

#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "sparselu/block_triangular.h"
#include "sparselu/lu48_block_times.h"
#include "sparselu/lu48_messages.h"
#include "sparselu/lu48_statistics.h"
#include "sparselu/lu50_analyse.h"
#include "sparselu/mgmnz.h"
#include "sparselu/one_based.h"
#include "sparselu/transversal.h"

namespace {

using sparselu::one_based;

// What the form on the nonzero store adds: the run's debug switches, the error text and the
// count and CPU time of the store's enlargements and of the LU50 compactions.
struct store_form {
    int32_t mmdebg = 0;
    const int32_t* debg = nullptr;
    std::string* errmes = nullptr;
    int32_t numberreallocates = 0;
    float cpuforreallocates = 0.0f;
    float cpuforcompressions = 0.0f;
    lu48::block_times times{"LU48AG"};
    bool on(int32_t k) const { return k >= 1 && k <= mmdebg && debg[k - 1] != 0; }
    bool timed() const { return on(117) || on(127); }
};

m_str::str num(int64_t v) { return m_str::str_from_int(lu48::info_value(v)); }

class analysis {
public:
    analysis(int32_t m, int32_t n, int32_t ne, int32_t job, int32_t la, float* a, int32_t* irn, int32_t* jcn,
             int32_t* keep, const lu48::cntl_array& cntl, const lu48::icntl_array& icntl, int32_t* iw,
             lu48::info_array& info, float& rinfo)
        : M(m), N(n), NE(ne), JOB(job), LA(la), A(a), IRN(irn), JCN(jcn), KEEP(keep), IW(iw), INFO(info.data()),
          RINFO(rinfo), info_(info), cntl_(cntl), icntl_(icntl), keep_first_(keep), say(icntl), layout(m, n) {}
    // On the nonzero store: A, IRN and JCN are its values, rows and columns.
    analysis(int32_t m, int32_t n, int32_t ne, int32_t job, int32_t* keep, const lu48::cntl_array& cntl,
             const lu48::icntl_array& icntl, int32_t* iw, lu48::info_array& info, float& rinfo, store_form& form)
        : analysis(m, n, ne, job, 0, nullptr, nullptr, nullptr, keep, cntl, icntl, iw, info, rinfo) {
        store = &form;
        refresh_store();
    }

    void run();

private:
    const int32_t M, N, NE, JOB;
    int32_t LA;
    one_based<float> A;
    one_based<int32_t> IRN, JCN, KEEP, IW, INFO;
    float& RINFO;
    lu48::info_array& info_;
    const lu48::cntl_array& cntl_;
    const lu48::icntl_array& icntl_;
    int32_t* keep_first_;
    lu48::messages say;
    lu48::keep_layout layout;

    store_form* store = nullptr;
    int32_t NB = 1;
    bool duplicates_counted = false;  // by the duplicate-free copy of the block form
    float TOL = 0.0f;

    int32_t ICNTL(int32_t k) const { return icntl_[static_cast<std::size_t>(k - 1)]; }
    int32_t HEADC() const { return N + 1; }
    int32_t& head(int32_t j) { return IW(HEADC() + j); }
    int32_t& row_mark(int32_t i) { return IW(2 * N + 1 + i); }
    int32_t& row_place(int32_t i) { return IW(2 * N + 1 + M + i); }
    int32_t& IPTRD(int32_t j) { return KEEP(layout.iptrd() + j); }
    int32_t& IPTRO(int32_t j) { return KEEP(layout.iptro() + j); }
    int32_t& block_order(int32_t jb) { return KEEP(layout.block_order(jb)); }
    int32_t& block_np(int32_t jb) { return KEEP(layout.block_np(jb)); }

    bool arguments_fine();
    void store_arguments_fine();
    [[noreturn]] void stop(std::string_view text) {
        *store->errmes = text;
        termination::error_stop("LU48AG", *store->errmes, termination::internal_error);
    }
    // The store's arrays may have moved: A, IRN, JCN and LA afresh.
    void refresh_store() {
        mgmnz::module& z = mgmnz::vars();
        A = one_based<float>(z.eqcoef.data());
        IRN = one_based<int32_t>(z.eqrow.data());
        JCN = one_based<int32_t>(z.eqcol.data());
        LA = std::max(0, std::min({z.eqcoef.size(), z.eqrow.size(), z.eqcol.size()}));
    }
    // lu50a, or on the store lu50ag with the store grown while the block's files run short.
    void analyse_block(lu50a_arguments& args, int32_t jb, int32_t NR, int32_t K);
    bool given_permutations_fine();
    void column_lists();
    bool block_form();
    void blocks_from_components(int32_t num);
    void one_block();
    void changed_columns();
    void load();
    void analyse_blocks();
    void factorisation_length(int32_t kb);
    void arrange();
    void warnings();
    void statistics();
    void report_duplicate(int32_t position, int32_t i, int32_t j) {
        ++INFO(11);
        if (INFO(11) <= 10)
            say.warning("(A,I7,A,2I6)", {" Message from LU48A/AD .. duplicate in position ", position,
                                         " with indices", i, j});
    }
};

void analysis::run() {
    if (!arguments_fine()) return;
    INFO(1) = 0;
    INFO(2) = 0;
    INFO(3) = lu48::info_value(2 * int64_t{NE});
    INFO(4) = NE;
    for (int32_t k = 5; k <= 9; ++k) INFO(k) = 0;
    INFO(10) = std::min(M, N);
    INFO(11) = INFO(12) = 0;
    RINFO = 0.0f;
    TOL = std::max(cntl_[3], 0.0f);

    column_lists();
    const int32_t MINBLK = std::max(1, ICNTL(6));
    if (N > MINBLK && M == N && JOB == 1) {
        if (!block_form()) return;
    } else {
        one_block();
    }
    if (ICNTL(8) != 0) changed_columns();
    load();
    analyse_blocks();
    if (INFO(1) == -3) {
        lu48::report_la(say, "LU48A/AD", LA, INFO(3));
        return;
    }
    arrange();
    warnings();
    if (INFO(10) < INFO(5)) {
        INFO(5) = INFO(10);
        if (!(INFO(1) == 2 || INFO(1) == 3 || INFO(1) > 5)) INFO(1) += 2;
    }
    statistics();
}

bool analysis::arguments_fine() {
    if (store != nullptr)
        store_arguments_fine();
    else if (!lu48::orders_fine(say, "LU48A/AD", M, N, info_) ||
             !lu48::lengths_fine(say, "LU48A/AD", NE, LA, 3, info_) || !lu48::job_fine(say, "LU48A/AD", JOB, 3, info_))
        return false;
    if (JOB == 2 && !given_permutations_fine()) {
        INFO(1) = -5;
        say.error("(' Error return from LU48A/AD because ','faulty permutati','ons input when JOB = 2')");
        return false;
    }
    return true;
}

// The store form's checks end the run.
void analysis::store_arguments_fine() {
    if (M < 1 || N < 1) stop("E-Expect M and N > 0");
    if (NE < 1) stop("E-Expect NE > 0");
    if (LA < 2 * int64_t{NE}) {
        kv_output::kv_to_out('t', 0, "LA=", num(LA), ", NE=", num(NE));
        stop("E-Expect LA >= 2*NE");
    }
    if (JOB < 1 || JOB > 3) {
        kv_output::kv_to_out('t', 0, "JOB=", num(JOB));
        stop("E-Unexpected JOB");
    }
}

// Each of KEEP(1:M) and KEEP(M+1:M+N) a permutation, checked with marks in IW(N+1:).
bool analysis::given_permutations_fine() {
    auto is_permutation = [&](int32_t first, int32_t count) {
        for (int32_t k = 1; k <= count; ++k) IW(N + k) = 0;
        for (int32_t k = 1; k <= count; ++k) {
            const int32_t v = KEEP(first + k);
            if (v < 1 || v > count || IW(N + v) != 0) return false;
            IW(N + v) = 1;
        }
        return true;
    };
    return is_permutation(0, M) && is_permutation(M, N);
}

// Each column a list through JCN, newest entry first; out-of-range entries left out.
void analysis::column_lists() {
    for (int32_t j = 1; j <= N; ++j) head(j) = 0;
    for (int32_t k = 1; k <= NE; ++k) {
        const int32_t i = IRN(k), j = JCN(k);
        if (i < 1 || i > M || j < 1 || j > N) {
            ++INFO(12);
            if (store != nullptr) {
                kv_output::kv_to_out('t', 0, "\\\\n Index out of range for entry in position", num(k), ".",
                                     "\\\\n Row and column indices are ", num(i), " and ", num(j), " while N=", num(N),
                                     ".");
                stop("E-Index out of range in the nonzero store");
            }
            if (INFO(12) <= 10)
                say.warning("(A,I7,A,2I6)", {" Message from LU48A/AD .. indices for entry ", k, " are", i, j});
            JCN(k) = 0;
        } else {
            JCN(k) = head(j);
            head(j) = k;
        }
    }
}

// The block triangular form of the square matrix; false after the structural-singularity
// error. Falls back to one block when the matrix is structurally singular and that is
// allowed.
bool analysis::block_form() {
    // Duplicate-free copy by columns in IRN(NE+1:), starts IW(3N+1+J), lengths IW(4N+1+J).
    for (int32_t i = 1; i <= M; ++i) row_mark(i) = 0;
    int32_t L = 1;
    for (int32_t j = 1; j <= N; ++j) {
        IW(3 * N + 1 + j) = L;
        for (int32_t k = head(j); k != 0; k = JCN(k)) {
            const int32_t i = IRN(k);
            if (row_mark(i) == j) {
                if (store != nullptr) {
                    ++INFO(11);
                    kv_output::kv_to_out('t', 0, "\\\\n Duplicate entry in position ", num(L), " with indices ", num(i),
                                         " and ", num(j));
                    stop("E-Duplicate entry");
                }
                report_duplicate(L, i, j);
            } else {
                row_mark(i) = j;
                IRN(NE + L) = i;
                ++L;
            }
        }
        IW(4 * N + 1 + j) = L - IW(3 * N + 1 + j);
    }
    duplicates_counted = true;

    const auto n = static_cast<std::size_t>(N);
    const std::span<const int32_t> pattern(IRN.at(NE + 1), static_cast<std::size_t>(L - 1));
    const std::span<int32_t> keep_work(KEEP.at(2 * M + 1), 4 * n);
    const std::span<int32_t> iperm(IW.at(5 * N + 2), n);
    int32_t numnz = 0;
    ms21a(N, pattern, std::span<const int32_t>(IW.at(3 * N + 2), n), std::span<const int32_t>(IW.at(4 * N + 2), n),
          iperm, numnz, keep_work);
    INFO(10) = numnz;
    if (numnz < N) {
        if (ICNTL(7) != 0) {
            INFO(1) = -4;
            say.error("(A,A/A,I7,A,I7)", {" Error return from LU48A/AD because matrix structurally ", " singular",
                                          " order is ", N, " and structural rank", numnz});
            return false;
        }
        one_block();
        return true;
    }

    // Strong components of the columns taken in transversal order.
    for (int32_t i = 1; i <= N; ++i) {
        IW(6 * N + 1 + i) = IW(3 * N + 1 + iperm[static_cast<std::size_t>(i - 1)]);
        IW(7 * N + 1 + i) = IW(4 * N + 1 + iperm[static_cast<std::size_t>(i - 1)]);
    }
    int32_t num = 0;
    ms13d(N, pattern, std::span<const int32_t>(IW.at(6 * N + 2), n), std::span<const int32_t>(IW.at(7 * N + 2), n),
          std::span<int32_t>(KEEP.at(M + 1), n), std::span<int32_t>(IW.at(4 * N + 2), n), num,
          std::span<int32_t>(KEEP.at(2 * M + 1), 3 * n));
    blocks_from_components(num);

    for (int32_t i = 1; i <= N; ++i) KEEP(KEEP(M + i)) = i;
    for (int32_t i = 1; i <= N; ++i) KEEP(M + i) = iperm[static_cast<std::size_t>(KEEP(M + i) - 1)];
    return true;
}

// Runs of components of order 1 become triangular blocks (minus their order); then blocks
// below MINBLK swallow their successors. The component starts are IW(4N+2:); the first
// pass's signed sizes go to IW(6N+2:).
void analysis::blocks_from_components(int32_t num) {
    auto start = [&](int32_t b) { return b > num ? N + 1 : IW(4 * N + 1 + b); };
    auto size = [&](int32_t s) -> int32_t& { return IW(6 * N + 1 + s); };
    int32_t runs = 0;
    for (int32_t b = 1; b <= num; ++b) {
        const int32_t order = start(b + 1) - start(b);
        if (order != 1) size(++runs) = order;
        else if (b > 1 && size(runs) < 0) --size(runs);
        else size(++runs) = -1;
    }
    const int32_t MINBLK = std::max(1, ICNTL(6));
    NB = 0;
    int32_t current = size(1);
    auto emit = [&](int32_t signed_size) {
        ++NB;
        block_order(NB) = std::abs(signed_size);
        block_np(NB) = signed_size;
    };
    for (int32_t s = 2; s <= runs; ++s) {
        if (std::abs(current) < MINBLK) {
            current = std::abs(current) + std::abs(size(s));
        } else {
            emit(current);
            current = size(s);
        }
    }
    emit(current);
}

void analysis::one_block() {
    if (JOB != 2) {
        for (int32_t i = 1; i <= M; ++i) KEEP(i) = i;
        for (int32_t j = 1; j <= N; ++j) KEEP(M + j) = j;
    }
    NB = 1;
    block_order(1) = N;
    block_np(1) = 0;
}

// The columns marked 0 in IW(1:N) go last within their block and are counted.
void analysis::changed_columns() {
    const int32_t LBLOCK = layout.lblock(NB);
    if (JOB == 2) {
        int32_t i0 = 1;
        while (i0 <= N && IW(i0) != 0) ++i0;
        KEEP(LBLOCK + 1) = N - i0 + 1;
        return;
    }
    int32_t j2 = 0;
    for (int32_t jb = 1; jb <= NB; ++jb) {
        const int32_t j1 = j2 + 1;
        j2 += block_order(jb);
        KEEP(LBLOCK + jb) = 0;
        if (block_np(jb) < 0) continue;
        int32_t front = j1, back = j2;
        while (front <= back) {
            if (IW(KEEP(M + front)) == 0) {
                std::swap(KEEP(M + front), KEEP(M + back));
                --back;
                ++KEEP(LBLOCK + jb);
            } else {
                ++front;
            }
        }
    }
}

// Stages the entries in block order: each column's diagonal-block entries forward from
// position 1 (a triangular block's diagonal first), its off-diagonal entries backward from
// NE, in A(NE+:) and IRN(NE+:); JCN(K) becomes the staged position of entry K.
void analysis::load() {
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

// Last block first. IW(J) receives each row's pivot position and IW(M+J) the staged column
// in each pivot position.
void analysis::analyse_blocks() {
    auto& a1 = mglu48a1::vars();
    a1.maxnzbeforediag = 0;
    a1.maxnzbeforediagblocknumber = -1;
    a1.maxnzbeforediagblocksize = -1;
    int32_t KB = 0, j2 = N;
    const std::span<const int32_t> keep_span(keep_first_,
                                             static_cast<std::size_t>(layout.used_length(NB, ICNTL(8) != 0)));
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
        if (JOB == 2) {
            for (int32_t i = 1; i <= NR; ++i) IW(j1 - 1 + i) = i;
            for (int32_t j = 1; j <= NC; ++j) IW(M + N + j1 - 1 + j) = j;
        }
        if (NZB > a1.maxnzbeforediag) {
            a1.maxnzbeforediag = NZB;
            a1.maxnzbeforediagblocknumber = jb;
            a1.maxnzbeforediagblocksize = NR;
        }
        INFO(7) = std::max(INFO(7), NR);
        INFO(8) += NC;
        INFO(9) += NZB;

        const lu48::lu50_controls c = lu48::lu50_controls_for_analysis(cntl_, icntl_, JOB, layout, keep_span, NB, jb);
        std::array<int32_t, 7> info5{};
        lu50a_arguments args{NR, NC, NZB, LA - NE - K, A.at(NE + K + 1), IRN.at(NE + K + 1), JCN.at(NE + 1),
                             IW.at(M + j1), c.cntl.data(), c.icntl.data(), IW.at(j1), 0,
                             IW.at(M + 2 * N + 1), IW.at(2 * M + 2 * N + 1), IW.at(3 * M + 2 * N + 1),
                             IW.at(4 * M + 2 * N + 1), IW.at(5 * M + 2 * N + 1), IW.at(M + N + j1),
                             KEEP.at(layout.iptru() + KB + 1), KEEP.at(layout.iptrl() + KB + 1),
                             IW.at(6 * M + 2 * N + 1), info5.data(), 0.0f};
        analyse_block(args, jb, NR, K);
        block_np(jb) = args.NP;
        for (int32_t j = j1; j <= j2; ++j) {
            IW(j) += j1 - 1;
            IW(M + j) += j1 - 1;
        }

        switch (info5[0]) {
            case 1: if (INFO(1) == 0 || INFO(1) == 4) INFO(1) += 2; break;
            case 2: if (INFO(1) == 0 || INFO(1) == 2) INFO(1) += 4; break;
            case 3: if (INFO(1) >= 0) INFO(1) = 6; break;
            case -3: INFO(1) = -3; break;
            default: break;
        }
        INFO(2) += info5[1];
        INFO(3) = lu48::info_value(std::max<int64_t>(INFO(3), int64_t{NE} + K + info5[2]));
        INFO(5) += info5[4];
        INFO(6) += info5[5];
        RINFO += args.RINFO;
        ++KB;
        KEEP(layout.iptrl() + KB) = info5[3];
        KEEP(layout.iptru() + KB) = info5[3] - 2 * NR;
        j2 = j1 - 1;
    }
    factorisation_length(KB);
    if (store != nullptr && store->on(127)) store->times.report_slowest();
}

void analysis::analyse_block(lu50a_arguments& args, int32_t jb, int32_t NR, int32_t K) {
    if (store == nullptr) {
        lu50a(args);
        return;
    }
    if (store->on(112)) kv_output::kv_to_out('t', 0, " [LU48AX. Calling LU50AX, JB=", num(jb), ", NR=", num(NR), ".]");
    std::array<int32_t, 58> hold{};
    std::array<float, 11> hold_real{};
    lu50ag_arguments g{store->mmdebg, store->debg, hold.data(), hold_real.data(), "no ", false, 0.0f, store->errmes};
    float pass_start = 0.0f;
    for (;;) {
        if (store->timed()) pass_start = lu48::cpu_seconds();
        args.LA = LA - NE - K;
        args.A = A.at(NE + K + 1);
        args.IRN = IRN.at(NE + K + 1);
        args.JCN = JCN.at(NE + 1);
        g.COMPRESSLU48A = kvbas1_variables::vars().compresslu48a;
        g.CPUFORCOMPRESSIONS = store->cpuforcompressions;
        lu50ag(args, g);
        store->cpuforcompressions = g.CPUFORCOMPRESSIONS;
        if (args.INFO[0] != 11) break;
        const float cpu1 = lu48::cpu_seconds();
        const int64_t newmin = int64_t{NE} + K + hold[56];
        kv_output::kv_to_out('t', 0, "\\\\n [Exit from LU50AG since must increase MMNZ, MMNZ1 and MMNZ2\\\\n   from ",
                             num(LA), " to at least ", num(newmin), ".]");
        mgmnz::mgsvramnz("lu48ag", "3", !store->on(128), lu48::info_value(newmin), g.REALLOCREQUESTEDBUTNOTDONE,
                         *store->errmes);
        refresh_store();
        ++store->numberreallocates;
        store->cpuforreallocates += lu48::cpu_seconds() - cpu1;
    }
    if (store->timed())
        store->times.record(jb, NR, lu48::cpu_seconds() - pass_start, store->on(117), store->on(127));
}

// The factors of the blocks before a block stay while it is factorised: its whole need on
// top of their kept parts, the largest over the blocks, first block first.
void analysis::factorisation_length(int32_t kb) {
    int64_t before = 0, most = 0;
    for (int32_t b = kb; b >= 1; --b) {
        most = std::max(most, before + KEEP(layout.iptrl() + b));
        before += KEEP(layout.iptru() + b);
    }
    INFO(4) = lu48::info_value(int64_t{NE} + most);
}

// Rewrites the staged pattern in pivot order with pivot positions as row numbers, the
// permutations and the map. The staged starts are kept in IW(M+N+1:M+2N+1) (diagonal
// parts) and IW(M+2N+2:M+3N+2) (off-diagonal parts, column J from its successor's start
// + 1 to its own start).
void analysis::arrange() {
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

void analysis::warnings() {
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

void analysis::statistics() {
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

}  // namespace

void lu48ag(int32_t m, int32_t n, int32_t ne, int32_t job, int32_t* keep, const lu48::cntl_array& cntl,
            const lu48::icntl_array& icntl, int32_t* iw, lu48::info_array& info, float& rinfo, int32_t mmdebg_loc,
            const int32_t* debg_loc, std::string& errmes) {
    store_form form;
    form.mmdebg = mmdebg_loc;
    form.debg = debg_loc;
    form.errmes = &errmes;
    kvbas1_variables::variables& run = kvbas1_variables::vars();
    // The summaries need CPU times that the run knows at the start.
    const bool compression_report = form.on(113) && run.pgknowscputimes;
    const bool reallocation_report = form.on(178) && run.pgknowscputimes;
    analysis(m, n, ne, job, keep, cntl, icntl, iw, info, rinfo, form).run();

    kv_output::kv_to_out('t', 0, " [", "LU48AG", ". Minimum value of MMNZ to analyse is ", num(info[2]),
                         ".\\\\n    Estimate of minimum value to factorise is ", num(info[3]), ".]");
    run.totalcpuforreallocateslu48 += form.cpuforreallocates;
    if (compression_report && form.cpuforcompressions > 0.0f)
        kv_output::kv_to_out('t', 0, " CPU time for compressions in LU50A is ",
                             m_str::str_from_re(form.cpuforcompressions, "F12.2"), " seconds");
    run.totalcpuforcompressionslu48a += form.cpuforcompressions;
    if (reallocation_report && form.numberreallocates > 0) {
        kv_output::kv_to_out('t', 0, " There were ", num(form.numberreallocates), " reallocations of MMNZ etc in ",
                             "LU48AG", " via routine MGSVRAMNZ.");
        kv_output::kv_to_out('t', 0, "  CPU time for these reallocations was ",
                             m_str::str_from_re(form.cpuforreallocates, "F12.2"), " seconds.");
    }
}

void lu48a(int32_t m, int32_t n, int32_t ne, int32_t job, int32_t la, float* a, int32_t* irn, int32_t* jcn,
           int32_t* keep, const lu48::cntl_array& cntl, const lu48::icntl_array& icntl, int32_t* iw,
           lu48::info_array& info, float& rinfo) {
    analysis(m, n, ne, job, la, a, irn, jcn, keep, cntl, icntl, iw, info, rinfo).run();
}
