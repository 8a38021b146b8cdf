// The sparse phase is left-looking: for step J the pattern of the new factor column comes
// from a depth-first search through the L parts of the earlier steps that the column
// reaches, and the column is reduced by those steps in reverse order of finishing. The
// factors grow from the low end of FACT and IRNF; the column's entries, its candidate rows
// and the dense area sit at the high end, with M positions between them.
#include "sparselu/lu50_factorise.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "manual/kvmanref.h"
#include "sparselu/dense_kernels.h"
#include "sparselu/lu50_listing.h"
#include "sparselu/lu_messages.h"
#include "sparselu/one_based.h"

namespace {

using sparselu::one_based;

class factorisation {
public:
    explicit factorisation(lu50b_arguments& args, lu50bg_arguments* growth = nullptr, std::string* errmes = nullptr)
        : g(growth), errmes_(errmes), x(args), M(args.M), N(args.N), NP(args.NP), LFACT(args.LFACT), AA(args.AA), IRNA(args.IRNA),
          IPTRA(args.IPTRA), CNTL(args.CNTL), ICNTL(args.ICNTL), IP(args.IP), IQ(args.IQ), FACT(args.FACT),
          IRNF(args.IRNF), IPTRL_(args.IPTRL), IPTRU(args.IPTRU), W(args.W), IW(args.IW), INFO(args.INFO) {}

    void run();

private:
    lu50bg_arguments* g;   // the store-growth form, else null
    std::string* errmes_;  // its error text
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

    // What the search reads of an earlier step, side by side so that a step costs one cache
    // line: where the scan of its list resumes, where the list ends (negated once pruned),
    // where it starts (behind the pivot row) and its pivot row (0 when none). The first two are
    // the search's own; the last two follow IPTRU and IRNF and are refreshed when those move.
    struct step_entry {
        int32_t scan = 0, end = 0, first = 0, pivot_row = 0;
    };
    std::vector<step_entry> steps_;
    // Per row during the columns: its mark (IW(N+r) outside them) and its IP entry.
    struct row_entry {
        int32_t mark = 0, ip = 0;
    };
    std::vector<row_entry> rows_;

    int32_t& IPTRL(int32_t j) { return IPTRL_(j); }
    int32_t iptrl(int32_t j) const { return j == 0 ? 2 : IPTRL_(j); }
    int32_t& mark(int32_t r) { return rows_[r].mark; }
    int32_t& ip(int32_t r) { return rows_[r].ip; }
    int32_t& list_end(int32_t j) { return steps_[j].end; }
    // Step j's pivot row, 0 when it has none.
    int32_t pivot_row_of(int32_t j) { return IPTRL(j) > IPTRU(j) ? IRNF(IPTRU(j) + 1) : 0; }
    void refresh_step(int32_t j) {
        steps_[j].first = IPTRU(j) + 2;
        steps_[j].pivot_row = pivot_row_of(j);
    }
    int32_t column(int32_t j) const { return IQ(1) > 0 ? IQ(j) : j; }
    int32_t column_start(int32_t k) const { return IPTRA(k); }
    int32_t column_end(int32_t k) const { return k < N ? IPTRA(k + 1) : x.NE + 1; }
    // The operations of a reduction by a step whose U part ends at u_end and L part at l_end.
    void add_elimination_count(int32_t u_end, int32_t l_end) {
        x.RINFO += static_cast<float>(1 + 2 * (l_end - u_end - 1));
    }

    bool checks();
    void same_pattern();
    void start_columns();
    void resume_steps(int32_t j);
    bool sparse_and_dense_columns(bool resume);
    bool columns(bool resume);
    void dense_start(int32_t position);
    bool storage_short(int32_t j, int32_t len, int64_t& s);
    void search(int32_t j, int64_t& s);
    void reduce(int32_t e0);
    void u_part(int32_t j, int32_t e0);
    bool sparse_pivot(int32_t j, int32_t s, int32_t column_first);
    void dense_column(int32_t j);
    // The store-growth form stops when a dense column from position if2 would pass LFACT.
    void dense_column_fits(int64_t if2, bool job2);
    void prune(int32_t j, int32_t e0);
    void discard_u_part(int32_t j, int32_t e0);
    void dense_factorisation();
    // The store-growth form: its saved state, debug switches and fatal stops.
    int32_t& HOLD(int32_t k) { return g->HOLDINT50B[k - 1]; }
    bool debg(int32_t k) const { return g != nullptr && k <= g->MMDEBG && g->DEBG[k - 1] != 0; }
    bool suspends() const { return g != nullptr && !debg(109); }
    bool resuming();
    void suspend(int32_t j, int64_t s);
    // A resumed column still short of room (s its start): the store could not grow as asked.
    [[noreturn]] void beyond_the_largest_store(int64_t s);
    void restore();
    [[noreturn]] void stop(std::string_view text, int32_t type = termination::internal_error) {
        *errmes_ = text;
        termination::error_stop("LU50BG", *errmes_, type);
    }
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
    LP = ICNTL(3) > 0 ? ICNTL(1) : 0;
    const bool resume = resuming();
    if (resume) {
        INFO(1) = 0;
        restore();
    } else {
        x.RINFO = 0.0f;
        INFO(1) = 0;
        for (int32_t k = 4; k <= 7; ++k) INFO(k) = 0;
        if (!checks()) return;
        lu50b_entry_listing(x);
        U = CNTL(2);
        if (!(U <= 1.0f)) U = 1.0f;
        if (U < 0.0f) U = 0.0f;
        for (int32_t i = 1; i <= M; ++i) W(i) = 0.0f, IW(N + i) = 0;
        BEGCOL = 1;
        if (x.JOB != 1 && ICNTL(6) >= 1 && ICNTL(6) < N) BEGCOL = std::min(N - ICNTL(6), NP) + 1;
        E = BEGCOL == 1 ? 2 : IPTRL(BEGCOL - 1);
        MF = x.JOB == 1 ? 0 : IRNF(2);
        NF = N - NP;
    }
    if (x.JOB == 2) {
        same_pattern();
        if (INFO(1) < 0) return;
    } else if (!sparse_and_dense_columns(resume)) {
        return;
    }
    dense_factorisation();
    if (INFO(5) < std::min(M, N)) INFO(1) = 1;
    lu50b_exit_listing(x);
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
            add_elimination_count(IPTRU(jj), IPTRL(jj));
        }
        if (j > NP) {
            const int64_t at = if1 + int64_t{j - NP - 1} * MF;
            dense_column_fits(at, true);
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

// The rows of the kept pivots (JOB 3), the lists of the kept columns and an empty high end.
void factorisation::start_columns() {
    if (x.JOB == 3) {
        for (int32_t j = 1; j <= NP; ++j) {
            const int32_t r = pivot_row_of(j);
            if (r == 0) continue;
            if (j >= BEGCOL) {
                ip(r) = j;
            } else {
                ip(r) = -j;
                ++npiv;
            }
        }
        for (int32_t i = 1; i <= MF; ++i) ip(IRNF(IPTRL(N) + i)) = NP + i;
    }
    for (int32_t j = 1; j < BEGCOL; ++j) {
        list_end(j) = IPTRL(j);
        refresh_step(j);
    }
    TOP = int64_t{LFACT} + 1;
    D = 0;
}

// JOB 1 and 3; false when the call ends early (an error, the storage too short, or an
// interruption of the store-growth form). The row marks IW(N+1..N+M) and IP are worked on
// side by side, as a row's two reads in the search then share a cache line, and go back at
// the end, an early one too.
bool factorisation::sparse_and_dense_columns(bool resume) {
    steps_.resize(static_cast<std::size_t>(N) + 1);
    rows_.resize(static_cast<std::size_t>(M) + 1);
    for (int32_t i = 1; i <= M; ++i) rows_[i] = {IW(N + i), IP(i)};
    const bool done = columns(resume);
    for (int32_t i = 1; i <= M; ++i) IW(N + i) = rows_[i].mark, IP(i) = rows_[i].ip;
    return done;
}

// A resumed call goes on at the column that stopped.
bool factorisation::columns(bool resume) {
    const int32_t first = resume ? HOLD(2) : BEGCOL;
    if (resume)
        resume_steps(first);
    else
        start_columns();
    for (int32_t j = first; j <= N; ++j) {
        const bool resumed_column = resume && j == first;
        if (debg(20) && j % 50 == 0 && !resumed_column)
            kv_output::kv_to_out('t', 0, "LU50BG. When K=", m_str::str_from_int(j), ", INFO(4)=",
                                 m_str::str_from_int(INFO(4)));
        if (j == NP + 1 && !resumed_column) dense_start(1);
        const int32_t k = column(j);
        const int32_t len = column_end(k) - column_start(k);
        int64_t s = TOP - len;
        const int64_t need = D + (LFACT - s + 1) + E + M;
        INFO(4) = static_cast<int32_t>(
            std::min<int64_t>(std::max<int64_t>(INFO(4), need), std::numeric_limits<int32_t>::max()));
        if (s - E <= M) {
            if (resumed_column) beyond_the_largest_store(s);
            if (suspends()) {
                suspend(j, s);
                return false;
            }
            if (!storage_short(j, len, s)) return false;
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
        steps_[j].scan = static_cast<int32_t>(s);
        const int32_t column_first = static_cast<int32_t>(s);
        const int32_t e0 = E;
        search(j, s);
        reduce(e0);
        u_part(j, e0);
        bool dropped = false;
        if (j > NP) {
            dense_column(j);
            IPTRL(j) = IPTRU(j);
        } else {
            dropped = sparse_pivot(j, static_cast<int32_t>(s), column_first);
            if (debg(27) && IPTRL(j) > IPTRU(j) && IRNF(IPTRU(j) + 1) != j)
                kv_output::kv_to_out('t', 0, " [LU50BG. Recommended pivot number ", m_str::str_from_int(j),
                                     " changed to be in row ", m_str::str_from_int(IRNF(IPTRU(j) + 1)), ".]");
        }
        list_end(j) = IPTRL(j);
        E = IPTRL(j);
        if (!dropped) prune(j, e0);
        if (is_short) discard_u_part(j, e0);
        refresh_step(j);
    }
    if (NP == N) dense_start(2);
    for (int32_t i = 1; i <= M; ++i)
        if (ip(i) < 0) ip(i) = -ip(i);
    IRNF(1) = INFO(6);
    IRNF(2) = MF;
    INFO(7) = MF;
    FACT(1) = CNTL(3);
    FACT(2) = CNTL(4);
    if (is_short) {
        too_short();
        return false;
    }
    for (int64_t t = 0; t < int64_t{MF} * NF; ++t) FACT(E + 1 + t) = FACT(TOP + t);
    for (int32_t i = 1; i <= MF; ++i) IRNF(E + i) = IRNF(LFACT - MF + i);
    return true;
}

// The rows without a pivot become the dense block's rows, in increasing order. The
// store-growth form stops when the block would pass the 32-bit range (position: where).
void factorisation::dense_start(int32_t position) {
    MF = M - npiv;
    if (g != nullptr && int64_t{MF} * NF > std::numeric_limits<int32_t>::max()) {
        const auto num = [](int32_t v) { return m_str::str_from_int(v); };
        kv_output::kv_to_out('t', 0, " Integer overflow calculating MF*NF since\\\\n    MF=", num(MF), ", NF=", num(NF),
                             " (in pos ", num(position), ").");
        kv_output::kv_to_out('t', 0,
                             " This occurs because wanted to swith to full matrix processing\\\\n  for a submatrix with ",
                             num(MF), " rows in a diagonal block with ", num(M), " rows.");
        kv_output::kv_to_out('t', 0,
                             " At present, this software cannot handle such a large full\\\\n  submatrix since it would "
                             "have more than 2^31 entries\\\\n   so must stop with an error.");
        stop("E-Integer overflow calculating MF*NF, pos " + std::to_string(position), termination::ordinary_error);
    }
    int32_t k = 0;
    for (int32_t i = 1; i <= M; ++i) {
        if (ip(i) <= 0) continue;
        ++k;
        mark(i) = N;
        IRNF(LFACT - MF + k) = i;
        ip(i) = NP + k;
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
            refresh_step(jj);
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
        if (ip(i) <= 0)
            ip(i) = -ip(i);
        else
            IW(++count) = i;
    }
    std::sort(IW.at(1), IW.at(1) + count, [&](int32_t a, int32_t b) { return ip(a) < ip(b); });
    for (int32_t k = 1; k <= count; ++k) ip(IW(k)) = j + k - 1;
    too_short();
    return false;
}

// Depth-first search, without recursion, from step j through the lists of the steps the
// column reaches. Finished steps' pivot rows go to the low end (E up), rows without a pivot
// to the high end below the column's entries (s down).
void factorisation::search(int32_t j, int64_t& s) {
    int32_t step = j;
    for (;;) {
        const int32_t end = std::abs(steps_[step].end);
        bool descended = false;
        for (int32_t p = steps_[step].scan; p <= end; ++p) {
            const int32_t r = IRNF(p);
            if (mark(r) >= j) continue;
            if (ip(r) <= 0) {
                const int32_t next = -ip(r);
                mark(r) = -step;
                steps_[step].scan = p + 1;
                steps_[next].scan = steps_[next].first;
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
        const int32_t r = steps_[step].pivot_row;
        IRNF(++E) = r;
        step = -mark(r);
        mark(r) = j;
    }
}

// The column is reduced by the reached steps, the last finished first. For the step some
// places ahead, its first factor entry, its L part's end and the row's value are asked for
// early: each is a cache miss of its own.
void factorisation::reduce(int32_t e0) {
    constexpr int32_t ahead = 8;
    for (int32_t p = E; p > e0; --p) {
        if (p - ahead > e0) {
            const int32_t later = IRNF(p - ahead);
            const int32_t step = -ip(later);
            __builtin_prefetch(FACT.at(steps_[step].first - 1));
            __builtin_prefetch(IPTRL_.at(step));
            __builtin_prefetch(W.at(later));
        }
        const int32_t r = IRNF(p);
        const int32_t jj = -ip(r);
        float v = W(r);
        if (!(std::abs(v) >= CNTL(3))) continue;
        const int32_t first = steps_[jj].first;  // IPTRU(jj) + 2
        const int32_t last = IPTRL(jj);
        v = -v * FACT(first - 1);
        W(r) = v;
        for (int32_t q = first; q <= last; ++q) W(IRNF(q)) = W(IRNF(q)) + FACT(q) * v;
        add_elimination_count(first - 2, last);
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
        IRNF(kept) = -ip(r);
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
        if (a >= U * amax && a > CNTL(4) && (pivot == 0 || ip(IRNF(q)) < ip(IRNF(pivot)))) pivot = q;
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
    ip(IRNF(first)) = -j;
    ++INFO(5);
    x.RINFO += 1.0f;
    ++npiv;
    IPTRL(j) = last;
    return dropped;
}

void factorisation::dense_column_fits(int64_t if2, bool job2) {
    if (g == nullptr || if2 + MF - 1 <= LFACT) return;
    kv_output::kv_to_out('t', 0, "\\\\n %% IF2=", m_str::str_from_int(static_cast<int32_t>(if2)), ", MF=",
                         m_str::str_from_int(MF), " so LFACT=", m_str::str_from_re(static_cast<float>(LFACT)),
                         job2 ? " is too small. [JOB=2]" : " is too small.");
    stop(job2 ? "E-LFACT too small. Full column case [JOB=2]" : "E-LFACT too small. Full column case");
}

void factorisation::dense_column(int32_t /*j*/) {
    dense_column_fits(dense_next, false);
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
    const int32_t pivot_row = pivot_row_of(j);
    for (int32_t p = e0 + 1; p <= IPTRU(j); ++p) {
        const int32_t jj = IRNF(p);
        if (list_end(jj) < 0) continue;
        int32_t lo = steps_[jj].first;
        int32_t hi = IPTRL(jj);
        if (j <= NP) {
            if (pivot_row == 0) continue;
            bool holds = false;
            for (int32_t q = lo; q <= hi && !holds; ++q) holds = IRNF(q) == pivot_row;
            if (!holds) continue;
        }
        while (lo <= hi) {
            if (ip(IRNF(lo)) <= 0) {
                ++lo;
            } else if (ip(IRNF(hi)) > 0) {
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

// The steps before column j, which stopped: their list ends back from IW(M+N+1..M+N+j-1).
void factorisation::resume_steps(int32_t j) {
    for (int32_t jj = 1; jj < j; ++jj) {
        list_end(jj) = IW(M + N + jj);
        refresh_step(jj);
    }
}

// HOLDINT50B(1): 0 starts, 1 resumes (true); anything else stops the run.
bool factorisation::resuming() {
    if (g == nullptr || HOLD(1) == 0) return false;
    if (HOLD(1) != 1) stop("E-Unexpected value of HoldInt50B(1)");
    return true;
}

// Nothing of column j is stored yet; the caller is asked for room for its entries and M
// positions beyond the factors so far. The list ends wait in IW(M+N+1..M+N+j-1).
void factorisation::suspend(int32_t j, int64_t s) {
    const int64_t missing = int64_t{E} + 1 + M - s;
    const int64_t wanted = int64_t{LFACT} + missing;
    if (wanted > std::numeric_limits<int32_t>::max()) {
        kv_output::kv_to_out('t', 0, "\\\\n It seems that there has been integer overflow when \\\\n  calculating minimum "
                                     "size of MMNZ for LU decomposition.");
        kv_output::kv_to_out('t', 0, " Sorry, that means that you cannot access enough memory\\\\n  to complete the LU "
                                     "decomposition.");
        kvmanref::manreftt("kvd9.4.1.1", "[See section 4.1.1 of KVD-9.]", *errmes_);
        kv_output::kv_to_out('t', 0, " [Current value of LFACT is ", m_str::str_from_int(LFACT), ". Now need to add ",
                             m_str::str_from_int(static_cast<int32_t>(missing)), " to it.]");
        stop("E-MinMMNZ too large", termination::ordinary_error);
    }
    for (int32_t jj = 1; jj < j; ++jj) IW(M + N + jj) = list_end(jj);
    HOLD(1) = 1;
    HOLD(2) = j;
    HOLD(3) = is_short ? 1 : 0;
    HOLD(4) = E;
    HOLD(5) = MF;
    HOLD(6) = NF;
    HOLD(7) = npiv;
    HOLD(8) = static_cast<int32_t>(TOP);
    HOLD(9) = static_cast<int32_t>(dense_next);
    HOLD(10) = BEGCOL;
    HOLD(32) = 0;
    HOLD(33) = static_cast<int32_t>(wanted);
    HOLD(34) = LFACT;
    g->HOLDREAL50B[0] = U;
    INFO(1) = 11;
}

// The caller grows the store to at least the length that the interruption asks for; a resumed
// column short of room all the same got less because that length passed the largest store,
// of 2147483647 entries: the model's left-hand side is too large for it.
void factorisation::beyond_the_largest_store(int64_t s) {
    const int64_t wanted = int64_t{LFACT} + E + 1 + M - s;
    kv_output::kv_to_out('t', 0, "\\\\n %% The LU decomposition of a block needs LFACT=", m_str::str_from_int8(wanted),
                         " but has LFACT=", m_str::str_from_int(LFACT), " within the largest store, of ",
                         m_str::str_from_int(std::numeric_limits<int32_t>::max()),
                         " entries (MMNZ and MMNZ1): the left-hand side is too large for this program; condense the "
                         "model further or make it smaller.");
    stop("E-Reallocation does not solve problem", termination::reached_by_input);
}

// The saved state back; the reserved high end (the dense columns gathered so far and the
// dense row list) moves up by the growth.
void factorisation::restore() {
    if (HOLD(3) != 0 && HOLD(3) != 1) stop("E-Unexpected HoldInt50B(3) value");
    const int32_t j = HOLD(2), previous = HOLD(34);
    is_short = HOLD(3) == 1;
    E = HOLD(4);
    MF = HOLD(5);
    NF = HOLD(6);
    npiv = HOLD(7);
    TOP = HOLD(8);
    dense_next = HOLD(9);
    BEGCOL = HOLD(10);
    U = g->HOLDREAL50B[0];
    HOLD(1) = 0;
    const int32_t extra = LFACT - previous;
    if (extra <= 0) {
        kv_output::kv_to_out('t', 0, "\\\\n [LU50BG. LFACT=", m_str::str_from_int(LFACT), ", PreviousLFACT=",
                             m_str::str_from_int(previous), ".]");
        stop("E-Expect LFACTExtra > 0");
    }
    if (j > NP) {
        for (int64_t p = dense_next - 1; p >= TOP; --p) FACT(p + extra) = FACT(p);
        for (int32_t i = MF; i >= 1; --i) IRNF(LFACT - MF + i) = IRNF(previous - MF + i);
    }
    TOP += extra;
    dense_next += extra;
}

}  // namespace

void lu50b(lu50b_arguments& args) { factorisation(args).run(); }

void lu50bg(lu50bg_arguments& args, std::string& errmes) { factorisation(args.b, &args, &errmes).run(); }
