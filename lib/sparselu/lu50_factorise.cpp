// The sparse phase is left-looking: for step J the pattern of the new factor column comes
// from a depth-first search through the L parts of the earlier steps that the column
// reaches, and the column is reduced by those steps in reverse order of finishing. The
// factors grow from the low end of FACT and IRNF; the column's entries, its candidate rows
// and the dense area sit at the high end, with M positions between them.
#include "sparselu/lu50_factorise.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <utility>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "sparselu/dense_kernels.h"
#include "sparselu/lu_messages.h"
#include "sparselu/one_based.h"

namespace {

using sparselu::one_based;

// The caller's arrays that hold an interrupted factorisation (lu50bg), and the run's switches.
struct suspension {
    one_based<int32_t> holdint;
    one_based<float> holdreal;
    const int32_t* debg;
    int32_t mmdebg;
    std::string& errmes;
    bool on(int32_t k) const { return k <= mmdebg && debg[k - 1] != 0; }
};

class factorisation {
public:
    explicit factorisation(lu50b_arguments& args, suspension* store = nullptr)
        : x(args), M(args.M), N(args.N), NP(args.NP), LFACT(args.LFACT), AA(args.AA), IRNA(args.IRNA),
          IPTRA(args.IPTRA), CNTL(args.CNTL), ICNTL(args.ICNTL), IP(args.IP), IQ(args.IQ), FACT(args.FACT),
          IRNF(args.IRNF), IPTRL_(args.IPTRL), IPTRU(args.IPTRU), W(args.W), IW(args.IW), INFO(args.INFO),
          store(store) {}

    void run();

private:
    lu50b_arguments& x;
    const int32_t M, N, NP, LFACT;
    one_based<const float> AA;
    one_based<const int32_t> IRNA, IPTRA;
    one_based<const float> CNTL;
    one_based<const int32_t> ICNTL;
    one_based<int32_t> IP;
    one_based<const int32_t> IQ;
    one_based<float> FACT;
    one_based<int32_t> IRNF, IPTRL_, IPTRU;
    one_based<float> W;
    one_based<int32_t> IW, INFO;

    float U = 0.0f;
    int32_t BEGCOL = 1;
    int32_t E = 2;     // last position in use at the low end
    int32_t MF = 0;    // rows of the dense block
    int32_t NF = 0;    // its columns
    int32_t npiv = 0;  // pivots so far
    int64_t TOP = 0;   // first position of the high end's reserved (dense) area
    int64_t D = 0;     // storage discarded after a shortage, for the length needed
    int64_t dense_next = 0;
    bool is_short = false;
    suspension* store;     // null for lu50b
    int32_t resume_at = 0; // the column whose storage test interrupted the call, on resuming

    int32_t& IPTRL(int32_t j) { return IPTRL_(j); }
    int32_t iptrl(int32_t j) const { return j == 0 ? 2 : IPTRL_(j); }
    int32_t& mark(int32_t r) { return IW(N + r); }          // per-row mark
    int32_t& list_end(int32_t j) { return IW(M + N + j); }  // negated once pruned
    int32_t column(int32_t j) const { return IQ(1) > 0 ? IQ(j) : j; }
    int32_t column_start(int32_t k) const { return IPTRA(k); }
    int32_t column_end(int32_t k) const { return k < N ? IPTRA(k + 1) : x.NE + 1; }
    void add_elimination_count(int32_t jj) { x.RINFO += static_cast<float>(1 + 2 * (IPTRL(jj) - IPTRU(jj) - 1)); }

    bool checks();
    void same_pattern();
    bool sparse_and_dense_columns();
    void dense_start(int32_t position);
    bool storage_short(int32_t j, int32_t len, int64_t& s);
    bool interrupts() const { return store != nullptr && !store->on(109); }
    void interrupt(int32_t j, int64_t s);
    bool resume();
    int64_t resumed_column(int32_t j, int32_t len);
    [[noreturn]] void fatal(const std::string& text, int32_t type = termination::internal_error);
    void dense_size_check(int32_t position);
    void dense_column_fits(int64_t at, std::string_view job_text);
    void search(int32_t j, int64_t& s);
    void reduce(int32_t e0);
    void u_part(int32_t j, int32_t e0);
    bool sparse_pivot(int32_t j, int32_t s, int32_t column_first);
    void dense_column(int32_t j);
    void prune(int32_t j, int32_t e0);
    void discard_u_part(int32_t j, int32_t e0);
    void dense_factorisation();
    int32_t LP = 0;  // unit for errors
    // An error return: INFO(1) and, on LP, a blank line, the header and the detail.
    void fail(int32_t code, std::string_view header, std::string_view format,
              std::vector<fortran_format::item> detail) {
        INFO(1) = code;
        detail.insert(detail.begin(), header);
        lu_messages::write(LP, format, detail);
    }
    void fail(int32_t code, std::string_view format, std::vector<fortran_format::item> detail) {
        fail(code, " **** Error return from LU50B ****", format, std::move(detail));
    }
    void too_short() {
        fail(-3, " **** Error return from LU50B **** ", "(/A/A,I7,A,I7)",
             {" LFACT must be increased from", LFACT, " to at least", INFO(4)});
    }
};

void factorisation::run() {
    if (store != nullptr && store->holdint(1) != 0) {
        if (!resume()) return;
        if (!sparse_and_dense_columns()) return;
        dense_factorisation();
        if (INFO(5) < std::min(M, N)) INFO(1) = 1;
        return;
    }
    LP = ICNTL(3) > 0 ? ICNTL(1) : 0;
    x.RINFO = 0.0f;
    INFO(1) = 0;
    for (int32_t k = 4; k <= 7; ++k) INFO(k) = 0;
    if (!checks()) return;
    U = CNTL(2);
    if (!(U <= 1.0f)) U = 1.0f;
    if (U < 0.0f) U = 0.0f;
    for (int32_t i = 1; i <= M; ++i) W(i) = 0.0f, mark(i) = 0;
    BEGCOL = 1;
    if (x.JOB != 1 && ICNTL(6) >= 1 && ICNTL(6) < N) BEGCOL = std::min(N - ICNTL(6), NP) + 1;
    E = BEGCOL == 1 ? 2 : IPTRL(BEGCOL - 1);
    MF = x.JOB == 1 ? 0 : IRNF(2);
    NF = N - NP;
    if (x.JOB == 2) {
        same_pattern();
        if (INFO(1) < 0) return;
    } else if (!sparse_and_dense_columns()) {
        return;
    }
    dense_factorisation();
    if (INFO(5) < std::min(M, N)) INFO(1) = 1;
}

bool factorisation::checks() {
    if (M < 1 || N < 1) {
        fail(-1, "(/A/A,I8,A,I8)", {" M =", M, " N =", N});
    } else if (x.NE < 1) {
        fail(-2, "(/A/A,I6)", {" NE =", x.NE});
    } else if (NP < 0 || NP > N) {
        fail(-7, "(/A/A,I8,A,I8)", {" NP =", NP, " N =", N});
    } else if (LFACT < std::max(x.NE + 2, M)) {
        INFO(4) = std::max(x.NE + 2, M);
        too_short();
    } else if (x.JOB < 1 || x.JOB > 3) {
        fail(-5, "(/A/A,I2)", {" JOB =", x.JOB});
    } else if (x.JOB != 1 && IRNF(1) != 0) {
        fail(-6, " **** Error return from LU50B ***", "(/A/A,I1,A)",
             {" Call with JOB=", x.JOB, " follows JOB=1 call in which entries were dropped"});
    }
    return INFO(1) == 0;
}

// JOB 2: the same pattern with the pivots and structure of the earlier call.
void factorisation::same_pattern() {
    const int32_t if1 = IPTRL(N) + 1;
    for (int32_t j = BEGCOL; j <= N; ++j) {
        const int32_t k = column(j);
        for (int32_t p = column_start(k); p < column_end(k); ++p) W(IRNA(p)) = AA(p);
        for (int32_t p = IPTRU(j); p >= E + 1; --p) {
            const int32_t jj = IRNF(p);
            const int32_t r = IRNF(IPTRU(jj) + 1);
            const float a = -W(r) * FACT(IPTRU(jj) + 1);
            W(r) = 0.0f;
            FACT(p) = a;
            for (int32_t q = IPTRU(jj) + 2; q <= IPTRL(jj); ++q) W(IRNF(q)) = W(IRNF(q)) + FACT(q) * a;
            add_elimination_count(jj);
        }
        if (j > NP) {
            const int64_t at = if1 + int64_t{j - NP - 1} * MF;
            dense_column_fits(at, " [JOB=2]");
            for (int32_t i = 1; i <= MF; ++i) {
                const int32_t r = IRNF(if1 + i - 1);
                FACT(at + i - 1) = W(r);
                W(r) = 0.0f;
            }
        } else {
            for (int32_t q = IPTRU(j) + 1; q <= IPTRL(j); ++q) {
                FACT(q) = W(IRNF(q));
                W(IRNF(q)) = 0.0f;
            }
            if (IPTRL(j) > IPTRU(j)) {
                const int32_t pivot = IPTRU(j) + 1;
                if (std::abs(FACT(pivot)) <= CNTL(4))
                    return fail(-(7 + j), " **** Error return from LU50B **** ", "(/A/A,I6,A)",
                                {" Small pivot found in column", j, " of the permuted matrix."});
                ++INFO(5);
                x.RINFO += 1.0f;
                FACT(pivot) = 1.0f / FACT(pivot);
            }
        }
        E = IPTRL(j);
    }
    const int64_t length = IPTRL(N) + std::max(int64_t{MF} + NF, int64_t{MF} * NF);
    INFO(4) = static_cast<int32_t>(std::min<int64_t>(length, std::numeric_limits<int32_t>::max()));
}

// JOB 1 and 3; false when the call ends early (an error, or the storage too short).
bool factorisation::sparse_and_dense_columns() {
    const bool resuming = resume_at > 0;
    if (x.JOB == 3 && !resuming) {
        for (int32_t j = 1; j <= NP; ++j) {
            if (IPTRL(j) <= IPTRU(j)) continue;
            const int32_t r = IRNF(IPTRU(j) + 1);
            if (j >= BEGCOL) {
                IP(r) = j;
            } else {
                IP(r) = -j;
                ++npiv;
            }
        }
        for (int32_t i = 1; i <= MF; ++i) IP(IRNF(IPTRL(N) + i)) = NP + i;
    }
    if (!resuming) {
        for (int32_t j = 1; j < BEGCOL; ++j) list_end(j) = IPTRL(j);
        TOP = int64_t{LFACT} + 1;
        D = 0;
    }
    for (int32_t j = resuming ? resume_at : BEGCOL; j <= N; ++j) {
        const int32_t k = column(j);
        const int32_t len = column_end(k) - column_start(k);
        int64_t s = 0;
        if (j == resume_at) {
            s = resumed_column(j, len);
        } else {
            if (store != nullptr && store->on(20) && j % 50 == 0)
                kv_output::kv_to_out('t', 0, "LU50BG. When K=", m_str::str_from_int(j), ", INFO(4)=",
                                     m_str::str_from_int(INFO(4)));
            if (j == NP + 1) dense_start(1);
            s = TOP - len;
            const int64_t need = D + (LFACT - s + 1) + E + M;
            INFO(4) = static_cast<int32_t>(
                std::min<int64_t>(std::max<int64_t>(INFO(4), need), std::numeric_limits<int32_t>::max()));
            if (s - E <= M) {
                if (interrupts()) {
                    interrupt(j, s);
                    return false;
                }
                if (!storage_short(j, len, s)) return false;
            }
        }

        for (int32_t t = 0; t < len; ++t) {
            const int32_t p = column_start(k) + t;
            const int32_t r = IRNA(p);
            if (mark(r) == -1) {
                fail(-4, "(/A/(3(A,I9)))", {" Entry in row", r, " and column", k, " duplicated"});
                return false;
            }
            IRNF(s + t) = r;
            mark(r) = -1;
            W(r) = AA(p);
        }
        IPTRL(j) = list_end(j) = static_cast<int32_t>(TOP - 1);
        IW(j) = static_cast<int32_t>(s);
        const int32_t column_first = static_cast<int32_t>(s);
        const int32_t e0 = E;
        search(j, s);
        reduce(e0);
        u_part(j, e0);
        bool dropped = false;
        if (j > NP) {
            dense_column_fits(dense_next, "");
            dense_column(j);
            IPTRL(j) = IPTRU(j);
        } else {
            dropped = sparse_pivot(j, static_cast<int32_t>(s), column_first);
        }
        list_end(j) = IPTRL(j);
        E = IPTRL(j);
        if (!dropped) prune(j, e0);
        if (is_short) discard_u_part(j, e0);
    }
    if (NP == N) dense_start(2);
    for (int32_t i = 1; i <= M; ++i)
        if (IP(i) < 0) IP(i) = -IP(i);
    IRNF(1) = INFO(6);
    IRNF(2) = MF;
    INFO(7) = MF;
    FACT(1) = CNTL(3);
    FACT(2) = CNTL(4);
    if (is_short) {
        too_short();
        return false;
    }
    dense_size_check(3);
    for (int64_t t = 0; t < int64_t{MF} * NF; ++t) FACT(E + 1 + t) = FACT(TOP + t);
    for (int32_t i = 1; i <= MF; ++i) IRNF(E + i) = IRNF(LFACT - MF + i);
    return true;
}

// The state of the column loop goes to the caller's arrays and the call returns INFO(1) = 11
// with the length it needs; nothing of column j has been stored yet.
void factorisation::interrupt(int32_t j, int64_t s) {
    const int64_t needed = int64_t{LFACT} + (E + 1 + M - s);
    if (needed > std::numeric_limits<int32_t>::max()) {
        lu_messages::store_length_overflow(store->errmes);
        kv_output::kv_to_out('t', 0, " [Current value of LFACT is ", m_str::str_from_int(LFACT), ". Now need to add ",
                             m_str::str_from_int8(E + 1 + M - s), " to it.]");
        fatal("E-MinMMNZ too large", termination::ordinary_error);
    }
    auto& h = store->holdint;
    const int32_t saved[] = {j, E, MF, npiv, BEGCOL, static_cast<int32_t>(TOP), static_cast<int32_t>(dense_next), LP};
    h(1) = 1;
    h(3) = 0;  // the shortage flag of the compressing behaviour: never set here
    for (int32_t k = 0; k < static_cast<int32_t>(std::size(saved)); ++k) h(4 + k) = saved[k];
    h(32) = 0;
    h(33) = static_cast<int32_t>(needed);
    h(34) = LFACT;
    store->holdreal(1) = U;
    INFO(1) = 11;
}

bool factorisation::resume() {
    auto& h = store->holdint;
    if (h(3) != 0 && h(3) != 1) fatal("E-Unexpected HoldInt50B(3) value");
    h(1) = 0;
    INFO(1) = 0;
    resume_at = h(4);
    E = h(5);
    MF = h(6);
    npiv = h(7);
    BEGCOL = h(8);
    TOP = h(9);
    dense_next = h(10);
    LP = h(11);
    NF = N - NP;
    U = store->holdreal(1);
    const int32_t previous = h(34);
    const int64_t extra = int64_t{LFACT} - previous;
    if (extra <= 0) {
        kv_output::kv_to_out('t', 0, "\\\\n [LU50BG. LFACT=", m_str::str_from_int(LFACT), ", PreviousLFACT=",
                             m_str::str_from_int(previous), ".]");
        fatal("E-Expect LFACTExtra > 0");
    }
    // The reserved high end moves up by the growth: the dense columns written so far, and
    // once the dense part has started the positions that end with its row list.
    for (int64_t p = dense_next - 1; p >= TOP; --p) FACT(p + extra) = FACT(p);
    if (resume_at > NP)
        for (int64_t p = previous; p > int64_t{previous} - MF - NF; --p) IRNF(p + extra) = IRNF(p);
    TOP += extra;
    dense_next += extra;
    return true;
}

// The interrupted column's entries go below the moved high end.
int64_t factorisation::resumed_column(int32_t /*j*/, int32_t len) {
    const int64_t s = TOP - len;
    if (s - E <= M) fatal("E-Reallocation does not solve problem");
    return s;
}

void factorisation::fatal(const std::string& text, int32_t type) {
    fixed::assign(store->errmes, text);
    termination::error_stop("LU50BG", store->errmes, type);
}

// lu50bg: a dense column written from position `at` must end within LFACT.
void factorisation::dense_column_fits(int64_t at, std::string_view job_text) {
    if (store == nullptr || at + MF <= int64_t{LFACT} + 1) return;
    kv_output::kv_to_out('t', 0, "\\\\n %% IF2=", m_str::str_from_int8(at), ", MF=", m_str::str_from_int(MF),
                         " so LFACT=", m_str::str_from_re(static_cast<float>(LFACT)), " is too small.", job_text);
    fatal("E-LFACT too small. Full column case" + std::string(job_text));
}

// MF by NF must be a 32-bit count for lu50bg; position tells where the dense block was met.
void factorisation::dense_size_check(int32_t position) {
    if (store == nullptr || int64_t{MF} * NF <= std::numeric_limits<int32_t>::max()) return;
    kv_output::kv_to_out('t', 0, " Integer overflow calculating MF*NF since\\\\n    MF=", m_str::str_from_int(MF),
                         ", NF=", m_str::str_from_int(NF), " (in pos ", m_str::str_from_int(position), ").");
    kv_output::kv_to_out('t', 0,
                         " This occurs because wanted to swith to full matrix processing\\\\n  for a submatrix with ",
                         m_str::str_from_int(MF), " rows in a diagonal block with ", m_str::str_from_int(M), " rows.");
    kv_output::kv_to_out_1('t', 0,
                           " At present, this software cannot handle such a large full\\\\n  submatrix since it would "
                           "have more than 2^31 entries\\\\n   so must stop with an error.");
    fatal("E-Integer overflow calculating MF*NF, pos " + std::to_string(position), termination::ordinary_error);
}

// The rows without a pivot become the dense block's rows, in increasing order.
// position: where the dense start was met, for the overflow message of lu50bg.
void factorisation::dense_start(int32_t position) {
    MF = M - npiv;
    dense_size_check(position);
    int32_t k = 0;
    for (int32_t i = 1; i <= M; ++i) {
        if (IP(i) <= 0) continue;
        ++k;
        mark(i) = N;
        IRNF(LFACT - MF + k) = i;
        IP(i) = NP + k;
    }
    const int64_t area = std::max(int64_t{MF} * NF, int64_t{MF} + NF);
    if (is_short) {
        TOP = int64_t{LFACT} + 1 - MF;
        D += area - MF;  // the block is not kept, but the length needed counts it
    } else {
        TOP = int64_t{LFACT} + 1 - area;
    }
    dense_next = TOP;
}

// The first shortage keeps only the L parts, packed from position 1, and goes on counting the
// length needed; a second one ends the call. False when the call ends (INFO(1) = -3).
bool factorisation::storage_short(int32_t j, int32_t len, int64_t& s) {
    if (!is_short) {
        is_short = true;
        INFO(1) = -3;
        const int64_t old_s = s;
        const int64_t old_top = TOP;
        TOP = int64_t{LFACT} + 1 - MF;
        dense_next = TOP;
        int32_t kept = 0;
        for (int32_t jj = 1; jj < j; ++jj) {
            const int32_t first = kept;
            if (jj <= NP)
                for (int32_t q = IPTRU(jj) + 1; q <= IPTRL(jj); ++q) {
                    ++kept;
                    FACT(kept) = FACT(q);
                    IRNF(kept) = IRNF(q);
                }
            IPTRU(jj) = first;
            IPTRL(jj) = list_end(jj) = kept;
        }
        // The storage given up: the low end beyond the kept L parts and the dense area beyond
        // its first MF positions. Counted from the low end when the column's start lies below
        // it (a shortage at the dense start), so that the length reached is one to retry with.
        D = std::max(old_s, int64_t{E} + 1) + LFACT - MF - old_top - kept;
        E = kept;
        s = TOP - len;
        if (s - E > M) return true;
    }
    int32_t count = 0;
    for (int32_t i = 1; i <= M; ++i) {
        if (IP(i) <= 0)
            IP(i) = -IP(i);
        else
            IW(++count) = i;
    }
    std::sort(IW.at(1), IW.at(1) + count, [&](int32_t a, int32_t b) { return IP(a) < IP(b); });
    for (int32_t k = 1; k <= count; ++k) IP(IW(k)) = j + k - 1;
    too_short();
    return false;
}

// Depth-first search, without recursion, from step j through the lists of the steps the
// column reaches. Finished steps' pivot rows go to the low end (E up), rows without a pivot
// to the high end below the column's entries (s down).
void factorisation::search(int32_t j, int64_t& s) {
    int32_t step = j;
    for (;;) {
        const int32_t end = std::abs(list_end(step));
        bool descended = false;
        for (int32_t p = IW(step); p <= end; ++p) {
            const int32_t r = IRNF(p);
            if (mark(r) >= j) continue;
            if (IP(r) <= 0) {
                const int32_t next = -IP(r);
                mark(r) = -step;
                IW(step) = p + 1;
                IW(next) = IPTRU(next) + 2;
                step = next;
                descended = true;
                break;
            }
            --s;
            IRNF(s) = r;
            mark(r) = j;
        }
        if (descended) continue;
        if (step == j) return;
        const int32_t r = IRNF(IPTRU(step) + 1);
        IRNF(++E) = r;
        step = -mark(r);
        mark(r) = j;
    }
}

// The column is reduced by the reached steps, the last finished first.
void factorisation::reduce(int32_t e0) {
    for (int32_t p = E; p > e0; --p) {
        const int32_t r = IRNF(p);
        const int32_t jj = -IP(r);
        float v = W(r);
        if (!(std::abs(v) >= CNTL(3))) continue;
        v = -v * FACT(IPTRU(jj) + 1);
        W(r) = v;
        for (int32_t q = IPTRU(jj) + 2; q <= IPTRL(jj); ++q) W(IRNF(q)) = W(IRNF(q)) + FACT(q) * v;
        add_elimination_count(jj);
    }
}

void factorisation::u_part(int32_t j, int32_t e0) {
    int32_t kept = e0;
    for (int32_t p = e0 + 1; p <= E; ++p) {
        const int32_t r = IRNF(p);
        const float v = W(r);
        W(r) = 0.0f;
        if (CNTL(3) > 0.0f && std::abs(v) < CNTL(3)) {
            ++INFO(6);
            continue;
        }
        ++kept;
        FACT(kept) = v;
        IRNF(kept) = -IP(r);
    }
    IPTRU(j) = E = kept;
}

// The candidates (rows of the list of step j, at s .. column_first-1) become the L part; the
// pivot is the acceptable candidate that the row order puts first. True when a candidate
// was dropped.
bool factorisation::sparse_pivot(int32_t j, int32_t s, int32_t column_first) {
    bool dropped = false;
    int32_t end = column_first;
    if (CNTL(3) > 0.0f) {
        int32_t kept = s;
        for (int32_t p = s; p < column_first; ++p) {
            const int32_t r = IRNF(p);
            if (std::abs(W(r)) < CNTL(3)) {
                ++INFO(6);
                W(r) = 0.0f;
                dropped = true;
            } else {
                IRNF(kept++) = r;
            }
        }
        end = kept;
    }
    float amax = 0.0f;
    for (int32_t p = s; p < end; ++p) amax = std::max(amax, std::abs(W(IRNF(p))));
    int32_t last = IPTRU(j);
    for (int32_t p = s; p < end; ++p) {
        const int32_t r = IRNF(p);
        ++last;
        IRNF(last) = r;
        FACT(last) = W(r);
        W(r) = 0.0f;
    }
    int32_t pivot = 0;
    for (int32_t q = IPTRU(j) + 1; q <= last; ++q) {
        const float a = std::abs(FACT(q));
        if (a >= U * amax && a > CNTL(4) && (pivot == 0 || IP(IRNF(q)) < IP(IRNF(pivot)))) pivot = q;
    }
    if (pivot == 0) {
        if (CNTL(3) > 0.0f) INFO(6) += last - IPTRU(j);
        IPTRL(j) = IPTRU(j);
        return dropped;
    }
    const int32_t first = IPTRU(j) + 1;
    std::swap(FACT(first), FACT(pivot));
    std::swap(IRNF(first), IRNF(pivot));
    FACT(first) = 1.0f / FACT(first);
    IP(IRNF(first)) = -j;
    if (store != nullptr && store->on(27) && IRNF(first) != j)
        kv_output::kv_to_out('t', 0, " [LU50BG. Recommended pivot number ", m_str::str_from_int(j),
                             " changed to be in row ", m_str::str_from_int(IRNF(first)), ".]");
    ++INFO(5);
    x.RINFO += 1.0f;
    ++npiv;
    IPTRL(j) = last;
    return dropped;
}

void factorisation::dense_column(int32_t /*j*/) {
    for (int32_t i = 1; i <= MF; ++i) {
        const int32_t r = IRNF(LFACT - MF + i);
        FACT(dense_next + i - 1) = W(r);
        W(r) = 0.0f;
    }
    if (!is_short) dense_next += MF;
}

// Symmetric pruning: a list that holds the new pivot row needs to be searched only as far as
// its rows already pivotal, which are moved to its front.
void factorisation::prune(int32_t j, int32_t e0) {
    const int32_t pivot_row = IPTRL(j) > IPTRU(j) ? IRNF(IPTRU(j) + 1) : 0;
    for (int32_t p = e0 + 1; p <= IPTRU(j); ++p) {
        const int32_t jj = IRNF(p);
        if (list_end(jj) < 0) continue;
        int32_t lo = IPTRU(jj) + 2;
        int32_t hi = IPTRL(jj);
        if (j <= NP) {
            if (pivot_row == 0) continue;
            bool holds = false;
            for (int32_t q = lo; q <= hi && !holds; ++q) holds = IRNF(q) == pivot_row;
            if (!holds) continue;
        }
        while (lo <= hi) {
            if (IP(IRNF(lo)) <= 0) {
                ++lo;
            } else if (IP(IRNF(hi)) > 0) {
                --hi;
            } else {
                std::swap(IRNF(lo), IRNF(hi));
                std::swap(FACT(lo), FACT(hi));
                ++lo;
                --hi;
            }
        }
        list_end(jj) = -(lo - 1);
    }
}

// After a shortage the U parts are not kept: the L part moves down over this step's U part.
void factorisation::discard_u_part(int32_t j, int32_t e0) {
    const int32_t discarded = IPTRU(j) - e0;
    D += discarded;
    for (int32_t q = IPTRU(j) + 1; q <= IPTRL(j); ++q) {
        FACT(q - discarded) = FACT(q);
        IRNF(q - discarded) = IRNF(q);
    }
    IPTRU(j) = e0;
    IPTRL(j) = list_end(j) = IPTRL(j) - discarded;
    E = IPTRL(j);
}

void factorisation::dense_factorisation() {
    if (MF < 1 || NF < 1) return;
    const int32_t if1 = IPTRL(N) + 1;
    int32_t rank = 0;
    float* block = FACT.at(if1);
    int32_t* ipiv = IRNF.at(if1 + MF);
    if (ICNTL(5) > 1)
        lu50g(MF, NF, block, MF, ICNTL(5), CNTL(4), ipiv, rank);
    else if (ICNTL(5) == 1)
        lu50f(MF, NF, block, MF, CNTL(4), ipiv, rank);
    else
        lu50e(MF, NF, block, MF, CNTL(4), ipiv, rank);
    INFO(5) += rank;
    for (int32_t k = 1; k <= std::min(MF, NF); ++k)
        x.RINFO =
            (x.RINFO + static_cast<float>(MF - k + 1)) + 2.0f * static_cast<float>(NF - k) * static_cast<float>(MF - k);
}

}  // namespace

void lu50b(lu50b_arguments& args) { factorisation(args).run(); }

void lu50bg(lu50b_arguments& args, int32_t mmdebg, const int32_t* debg, int32_t* holdint50b, float* holdreal50b,
            std::string& errmes) {
    suspension store{one_based<int32_t>(holdint50b), one_based<float>(holdreal50b), debg, mmdebg, errmes};
    if (store.holdint(1) != 0 && store.holdint(1) != 1) {
        fixed::assign(errmes, "E-Unexpected value of HoldInt50B(1)");
        termination::error_stop("LU50BG", errmes, termination::internal_error);
    }
    factorisation(args, &store).run();
}
