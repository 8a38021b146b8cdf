// The threshold Markowitz analysis works on two files that share the length LA: the
// reduced matrix by columns (values in A, rows in IRN) and its pattern by rows (columns in
// JCN). A free position holds index 0. Rows and columns are kept in doubly linked lists by
// their count, so the cheapest candidates are found without sorting.
#include "sparselu/lu50_analyse.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <string>

#include "base/clock.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "sparselu/blas.h"
#include "sparselu/lu50_listing.h"
#include "sparselu/lu_messages.h"
#include "sparselu/one_based.h"
#include "terminal/prompted_input.h"

namespace {

using sparselu::one_based;

constexpr int64_t int32_max = std::numeric_limits<int32_t>::max();
// The largest full block lu50ag makes by the density switch: past it the sparse search goes on.
constexpr int32_t full_block_size_limit = 45000;

// Chosen pivot of a step: its row (0: the column has no pivot), column and position in the
// column file; cost and ratio of the best so far.
struct choice {
    int32_t row = 0;
    int32_t col = 0;
    int32_t pos = 0;
    float cost = 0.0f;
    float ratio = 0.0f;
};

// Why the step loop ended early.
enum class outcome { go_on, full_block, failed };

// What an interrupted analysis waits for.
enum suspended_for : int32_t { nothing = 0, column_room = 1, row_room = 2 };

class analysis {
public:
    explicit analysis(lu50a_arguments& args, lu50ag_arguments* store = nullptr)
        : store(store), x(args), M(args.M), N(args.N), LA(args.LA), A(args.A), IRN(args.IRN), JCN(args.JCN),
          IQ(args.IQ),
          CNTL(args.CNTL), ICNTL(args.ICNTL), IP(args.IP), JFIRST(args.JFIRST), LENR(args.LENR), LASTR(args.LASTR),
          NEXTR(args.NEXTR), IW(args.IW), IFIRST(args.IFIRST), LENC(args.LENC), LASTC(args.LASTC), NEXTC(args.NEXTC),
          INFO(args.INFO) {}

    void run();
    void resume();

private:
    lu50ag_arguments* store;  // null for lu50a
    lu50a_arguments& x;
    const int32_t M, N, LA;
    one_based<float> A;
    one_based<int32_t> IRN, JCN, IQ;
    one_based<const float> CNTL;
    one_based<const int32_t> ICNTL;
    one_based<int32_t> IP, JFIRST, LENR, LASTR, NEXTR, IW, IFIRST, LENC, LASTC, NEXTC, INFO;

    int32_t LP = 0, MP = 0;  // units for errors and diagnostics
    float U = 0.0f;
    int32_t MSRCH = 0, JLAST = 0;
    bool row_lists = false;
    bool given_order = false;
    bool diagonal = false;
    int32_t NERED = 0, MORD = 0, NORD = 0, NULLI = 0, NULLJ = 0, MINC = 1, NDROP = 0;
    int64_t NEFACT = 0;
    int32_t DISPC = 0, DISPR = 0;

    // The step in progress: its pivot, the column j of the pivot row being updated (the k-th
    // of the row) with its multiplier and fill-ins, and the fill-in being placed.
    int32_t pivot = 0, position = 0, lenpiv = 0;
    choice c;
    int32_t k = 0, j = 0, ifill = 0, first_fill = 0, added = 0, fill_p = 0;
    float amult = 0.0f;
    int32_t pivbeg() const { return IQ(c.col); }
    int32_t pivend() const { return IQ(c.col) + LENC(c.col) - 1; }

    float abs_max(int32_t j) const { return std::abs(A(IQ(j) + blas::isamax(LENC(j), A.at(IQ(j)), 1) - 1)); }
    float threshold(float amax) const {
        const float t = U * amax;
        return std::isnan(t) ? CNTL(4) : std::max(CNTL(4), t);
    }
    // Position of row i's entry in column j: among the first LENC(j)-1 entries, else the last.
    int32_t entry_of_row(int32_t j, int32_t i) const {
        const int32_t first = IQ(j);
        const int32_t last = first + LENC(j) - 1;
        const int32_t* rows = IRN.at(first);
        const int32_t* found = std::find(rows, rows + (last - first), i);
        return first + static_cast<int32_t>(found - rows);
    }
    // Column j's entries in rows of the pivot column (IW > 0) get the multiple of the pivot
    // column, and their rows are marked (IW negated); returns how many. Hot: the bounds are
    // held in locals (IW's stores could otherwise alias them) and the selects avoid a branch
    // that the pattern makes unpredictable.
    int32_t update_column(int32_t j) {
        const int32_t first = IQ(j);
        const int32_t len = LENC(j);
        const float* pivot_column = A.at(pivbeg());
        const float multiplier = amult;
        float* values = A.at(first);
        const int32_t* rows = IRN.at(first);
        int32_t* marks = IW.at(1) - 1;
        int32_t updated = 0;
        for (int32_t t = 0; t < len; ++t) {
            const int32_t w = marks[rows[t]];
            const bool in_pivot_column = w > 0;
            const float updated_value = values[t] + multiplier * pivot_column[in_pivot_column ? w : 0];
            values[t] = in_pivot_column ? updated_value : values[t];
            marks[rows[t]] = in_pivot_column ? -w : w;
            updated += in_pivot_column ? 1 : 0;
        }
        return updated;
    }

    bool set_up();
    void set_modes() {
        row_lists = ICNTL(4) <= 0;
        given_order = ICNTL(7) == 2;
        diagonal = ICNTL(7) == 1;
    }
    void steps(int32_t first);
    outcome given_pivot(int32_t pivot, choice& c);
    bool search(choice& c);
    void begin_step();
    bool update_columns(int32_t from);
    bool fill_column(int32_t from);
    void end_step();
    bool room_in_column(int32_t j, int32_t ifill);
    bool room_in_row(int32_t i, int32_t j);
    bool shortage(suspended_for file, int64_t needed);
    void compact(suspended_for file);
    void compact_columns();
    void compact_rows();
    void finish();

    // lu50ag
    bool debug(int32_t k) const { return store != nullptr && k <= store->MMDEBG && store->DEBG[k - 1] != 0; }
    void suspend(suspended_for file, int64_t needed);
    void resumed_room_test(suspended_for file);
    [[noreturn]] void fatal(const std::string& text, int32_t type = termination::internal_error);
    void state(bool save);

    void link_column(int32_t j) {
        const int32_t l = LENC(j);
        LASTC(j) = 0;
        NEXTC(j) = JFIRST(l);
        if (JFIRST(l) > 0) LASTC(JFIRST(l)) = j;
        JFIRST(l) = j;
    }
    void unlink_column(int32_t j) {
        if (LENC(j) <= 0) return;
        if (LASTC(j) > 0)
            NEXTC(LASTC(j)) = NEXTC(j);
        else
            JFIRST(LENC(j)) = NEXTC(j);
        if (NEXTC(j) > 0) LASTC(NEXTC(j)) = LASTC(j);
    }
    void link_row(int32_t i) {
        const int32_t l = LENR(i);
        LASTR(i) = 0;
        NEXTR(i) = IFIRST(l);
        if (IFIRST(l) > 0) LASTR(IFIRST(l)) = i;
        IFIRST(l) = i;
    }
    void unlink_row(int32_t i) {
        if (LENR(i) <= 0) return;
        if (LASTR(i) > 0)
            NEXTR(LASTR(i)) = NEXTR(i);
        else
            IFIRST(LENR(i)) = NEXTR(i);
        if (NEXTR(i) > 0) LASTR(NEXTR(i)) = LASTR(i);
    }
    // The next free column position; past JLAST the reserved positions of empty columns are
    // passed and every column becomes a candidate.
    int32_t next_column_position() {
        const int32_t position = ++NORD;
        if (NORD == JLAST) {
            NORD = JLAST + NULLJ;
            NULLJ = 0;
            JLAST = N;
        }
        return position;
    }
    void place_empty_column(int32_t j) {
        if (j > JLAST)
            IQ(j) = -(JLAST + ++NULLJ);
        else
            IQ(j) = -next_column_position();
    }
    void place_empty_row(int32_t i) { IP(i) = NULLI++ - M; }
    // An error return: INFO(1) and, on LP, a blank line, the header and the detail.
    void too_short() { fail(-3, "(/A/A,I9,A,I9)", {" LA  must be increased from", LA, " to at least", INFO(3)}); }
    void fail(int32_t code, std::string_view format = {}, std::vector<fortran_format::item> detail = {}) {
        INFO(1) = code;
        if (format.empty()) return;
        detail.insert(detail.begin(), " **** Error return from LU50A ****");
        lu_messages::write(LP, format, detail);
    }
};

void analysis::run() {
    LP = ICNTL(3) > 0 ? ICNTL(1) : 0;
    MP = ICNTL(3) > 1 ? ICNTL(2) : 0;
    INFO(1) = INFO(2) = INFO(5) = INFO(6) = INFO(7) = 0;
    INFO(3) = INFO(4) = x.NE;
    x.RINFO = 0.0f;
    if (M < 1 || N < 1) return fail(-1, "(/A/(2(A,I8)))", {" M =", M, " N =", N});
    if (x.NE < 1) return fail(-2, "(/A/(A,I10))", {" NE =", x.NE});
    if (LA < x.NE) return too_short();
    lu50a_entry_listing(x);
    if (!set_up()) return;
    steps(1);
}

// The pivot steps from step `first` on, then the full block.
void analysis::steps(int32_t first) {
    for (pivot = first; pivot <= N; ++pivot) {
        if (debug(122))
            std::printf("%s [LU50AG. Finding pivot number %9d in block of size %9d.]\n", pivot == 1 ? " " : "+", pivot,
                        N);
        const float density = std::isnan(CNTL(1)) ? 1.0f : std::min(CNTL(1), 1.0f);
        const bool dense =
            static_cast<float>(NERED) >= density * static_cast<float>(N - NORD) * static_cast<float>(M - MORD);
        // lu50ag keeps the full block within reach of the dense kernels.
        if (dense && (store == nullptr || M - MORD <= full_block_size_limit)) break;
        c = choice{};
        if (given_order) {
            if (given_pivot(pivot, c) == outcome::failed) return;
        } else if (!search(c)) {
            INFO(1) += 2;
            lu_messages::write(MP, "(A/A)",
                               {" Warning message from LU50A: no suitable diagonal pivot",
                                " found, so switched to full matrix processing."});
            if (store != nullptr) {
                kv_output::kv_to_out('t', 0,
                                     " [Information from LU50AG: no suitable diagonal pivot found,\\\\n   so switched "
                                     "to full matrix processing. INFO(1)=",
                                     m_str::str_from_int(INFO(1)), ".");
                kv_output::kv_to_out('t', 0, "  Full submatrix has ", m_str::str_from_int(M - MORD),
                                     " rows in a diagonal block with ", m_str::str_from_int(M), " rows.]");
            }
            break;
        }
        begin_step();
        if (!update_columns(0)) return;
        end_step();
    }
    finish();
}

bool analysis::set_up() {
    U = CNTL(2);
    if (!(U <= 1.0f)) U = 1.0f;
    if (U < 0.0f) U = 0.0f;
    MSRCH = ICNTL(4) == 0 ? N : ICNTL(4);
    JLAST = N - ICNTL(6);
    if (JLAST < 1 || JLAST > N) JLAST = N;
    set_modes();
    for (int32_t j = 1; j < N; ++j) LENC(j) = IQ(j + 1) - IQ(j);
    LENC(N) = x.NE + 1 - IQ(N);
    NERED = x.NE;
    if (CNTL(3) > 0.0f) {
        int32_t kept = 0;
        for (int32_t j = 1; j <= N; ++j) {
            const int32_t start = IQ(j);
            const int32_t len = LENC(j);
            IQ(j) = kept + 1;
            for (int32_t p = start; p < start + len; ++p) {
                if (std::abs(A(p)) >= CNTL(3)) {
                    ++kept;
                    A(kept) = A(p);
                    IRN(kept) = IRN(p);
                } else {
                    ++INFO(6);
                }
            }
            LENC(j) = kept + 1 - IQ(j);
        }
        NERED = kept;
    }
    if (given_order) {
        for (int32_t i = 1; i <= M; ++i) NEXTR(i) = IP(i);
        if (ICNTL(4) != 1) {
            fail(-6, "(/A/(3(A,I9)))", {" ICNTL(4) = ", ICNTL(4)});
            return false;
        }
    }

    // The row file; a repeated (row, column) is found on the way.
    for (int32_t i = 1; i <= M; ++i) IW(i) = LENR(i) = JFIRST(i) = 0;
    for (int32_t j = 1; j <= N; ++j)
        for (int32_t p = IQ(j); p < IQ(j) + LENC(j); ++p) ++LENR(IRN(p));
    IP(1) = LENR(1) + 1;
    for (int32_t i = 2; i <= M; ++i) IP(i) = IP(i - 1) + LENR(i);
    for (int32_t j = 1; j <= N; ++j)
        for (int32_t p = IQ(j); p < IQ(j) + LENC(j); ++p) {
            const int32_t i = IRN(p);
            if (IW(i) == j) {
                fail(-4, "(/A/(3(A,I9)))", {" Entry in row", i, " and column", j, " duplicated"});
                return false;
            }
            IW(i) = j;
            JCN(--IP(i)) = j;
        }
    for (int32_t i = 1; i <= M; ++i) IW(i) = 0;

    if (row_lists)
        for (int32_t l = 1; l <= N; ++l) IFIRST(l) = 0;
    for (int32_t i = M; i >= 1; --i) {
        if (LENR(i) == 0)
            place_empty_row(i);
        else if (row_lists)
            link_row(i);
    }
    for (int32_t j = N; j >= 1; --j) {
        if (LENC(j) > 0)
            link_column(j);
        else if (!given_order)
            place_empty_column(j);
    }
    DISPC = DISPR = NERED + 1;
    MINC = 1;
    MORD = NDROP = 0;
    NEFACT = 0;
    return true;
}

outcome analysis::given_pivot(int32_t pivot, choice& c) {
    const int32_t j = IFIRST(pivot);
    if (j < 1 || j > N || IQ(j) < 0) {
        fail(-5, "(/A/(3(A,I9)))", {" Fault in component ", pivot, " of column permutation given in IFIRST"});
        return outcome::failed;
    }
    c.col = j;
    if (LENC(j) == 0) return outcome::go_on;
    const float amax = abs_max(j);
    if (amax <= CNTL(4)) return outcome::go_on;
    const float au = threshold(amax);
    int32_t first = std::numeric_limits<int32_t>::max();
    for (int32_t p = IQ(j); p < IQ(j) + LENC(j); ++p) {
        const int32_t i = IRN(p);
        if (std::abs(A(p)) >= au && NEXTR(i) < first) {
            first = NEXTR(i);
            c.row = i;
            c.pos = p;
        }
    }
    if (c.row > 0) c.cost = static_cast<float>(LENC(j) - 1) * static_cast<float>(LENR(c.row) - 1);
    return outcome::go_on;
}

// The cheapest acceptable entry, searched by increasing count; false when none is found.
// A column whose entries are all negligible is taken at once, without a pivot.
bool analysis::search(choice& c) {
    const int32_t nr = M - MORD;
    const int32_t nc = N - NORD;
    auto nonempty = [&](int32_t l) { return JFIRST(l) > 0 || (row_lists && l <= N && IFIRST(l) > 0); };
    while (MINC <= nr && !nonempty(MINC)) ++MINC;
    if (MINC > nr) return false;
    c.cost = static_cast<float>(M) * static_cast<float>(N);
    c.ratio = 0.0f;
    int32_t isrch = 0;
    auto take_without_pivot = [&](int32_t j) {
        c = choice{};
        c.col = j;
        return true;
    };
    for (int32_t len = MINC; len <= nr; ++len) {
        const float lm1 = static_cast<float>(len - 1);
        if (row_lists && lm1 * lm1 >= c.cost) break;
        int32_t j = JFIRST(len);
        for (int32_t k = 1; k <= N && j > 0; ++k, j = NEXTC(j)) {
            if (j > JLAST) continue;
            if (store != nullptr && IQ(j) < 0) fatal("E-Expect IQ(J) positive here");
            const float amax = abs_max(j);
            if (amax <= CNTL(4)) return take_without_pivot(j);
            const float au = threshold(amax);
            bool considered = false;
            for (int32_t p = IQ(j); p < IQ(j) + len; ++p) {
                const int32_t i = IRN(p);
                if (diagonal && i != j) continue;
                considered = true;
                const float a = std::abs(A(p));
                if (!(a >= au)) continue;
                const float cost = static_cast<float>(LENR(i) - 1) * lm1;
                const float ratio = a / amax;
                if (cost < c.cost || (cost == c.cost && ratio > c.ratio)) {
                    c = choice{i, j, p, cost, ratio};
                    if (row_lists && cost <= lm1 * lm1) return true;
                }
            }
            if (diagonal && !considered) continue;
            if (++isrch >= MSRCH && c.ratio > 0.0f) return true;
        }
        if (!row_lists) continue;
        const float lf = static_cast<float>(len);
        if (lf * lm1 >= c.cost) break;
        if (nc < len) continue;
        int32_t i = IFIRST(len);
        for (int32_t k = 1; k <= M && i > 0; ++k, i = NEXTR(i)) {
            for (int32_t q = IP(i); q < IP(i) + len; ++q) {
                const int32_t jj = JCN(q);
                if (diagonal && jj != i) continue;
                if (jj > JLAST) continue;
                const float cost = static_cast<float>(LENC(jj) - 1) * lm1;
                if (!(cost < c.cost)) continue;
                const float amax = abs_max(jj);
                if (amax <= CNTL(4)) return take_without_pivot(jj);
                const int32_t p = entry_of_row(jj, i);
                const float a = std::abs(A(p));
                if (U * amax <= a) {
                    c = choice{i, jj, p, cost, a / amax};
                    if (cost <= lf * lm1) return true;
                }
            }
        }
    }
    return c.ratio > 0.0f;
}

// The pivot (c) leaves the count lists and the pivot column leaves every row it touches.
void analysis::begin_step() {
    const int32_t ipiv = c.row;
    const int32_t jpiv = c.col;
    NEFACT += LENC(jpiv);
    position = next_column_position();
    if (row_lists)
        for (int32_t p = pivbeg(); p <= pivend(); ++p) unlink_row(IRN(p));
    lenpiv = ipiv > 0 ? LENR(ipiv) - 1 : 0;
    if (ipiv == 0) {
        unlink_column(jpiv);
        if (CNTL(3) > 0.0f) NDROP += LENC(jpiv);
    } else {
        NEFACT += LENR(ipiv) - 1;
        x.RINFO = (x.RINFO + 2.0f * c.cost) + static_cast<float>(LENR(ipiv));
        for (int32_t q = IP(ipiv); q < IP(ipiv) + LENR(ipiv); ++q) unlink_column(JCN(q));
        std::swap(A(c.pos), A(pivbeg()));
        std::swap(IRN(c.pos), IRN(pivbeg()));
        for (int32_t p = pivbeg() + 1; p <= pivend(); ++p) IW(IRN(p)) = p - pivbeg();
    }
    for (int32_t p = pivbeg(); p <= pivend(); ++p) {
        const int32_t i = IRN(p);
        const int32_t last = IP(i) + --LENR(i);
        for (int32_t q = IP(i); q <= last; ++q)
            if (JCN(q) == c.col) {
                JCN(q) = JCN(last);
                break;
            }
        JCN(last) = 0;
    }
}

// The columns of the pivot row from its `from`-th on (by offset: a compaction of the row file
// may move the row); false when the analysis fails or is suspended.
bool analysis::update_columns(int32_t from) {
    const int32_t ipiv = c.row;
    if (ipiv == 0) return true;
    for (k = from; k < LENR(ipiv); ++k) {
        j = JCN(IP(ipiv) + k);
        int32_t p = entry_of_row(j, ipiv);
        amult = -A(p) / A(pivbeg());
        const int32_t last = IQ(j) + --LENC(j);
        A(p) = A(last);
        IRN(p) = IRN(last);
        IRN(last) = 0;
        if (pivend() == pivbeg()) continue;
        const int32_t updated = update_column(j);
        if (CNTL(3) > 0.0f) {
            int32_t kept = IQ(j);
            for (p = IQ(j); p < IQ(j) + LENC(j); ++p) {
                const int32_t i = IRN(p);
                if (std::abs(A(p)) < CNTL(3)) {
                    const int32_t rlast = IP(i) + --LENR(i);
                    for (int32_t r = IP(i); r <= rlast; ++r)
                        if (JCN(r) == j) {
                            JCN(r) = JCN(rlast);
                            break;
                        }
                    JCN(rlast) = 0;
                    ++INFO(6);
                    --NERED;
                    continue;
                }
                A(kept) = A(p);
                IRN(kept++) = i;
            }
            for (p = kept; p < IQ(j) + LENC(j); ++p) IRN(p) = 0;
            LENC(j) = kept - IQ(j);
        }
        ifill = (pivend() - pivbeg()) - updated;
        NERED += ifill;
        INFO(3) = std::max(INFO(3), NERED + LENC(j));
        if (ifill == 0) {
            for (p = pivbeg() + 1; p <= pivend(); ++p) IW(IRN(p)) = std::abs(IW(IRN(p)));
            continue;
        }
        if (!room_in_column(j, ifill)) return false;
        first_fill = IQ(j) + LENC(j);
        added = 0;
        if (!fill_column(pivbeg() + 1)) return false;
    }
    return true;
}

// The fill-ins of column j from the pivot column's position `from` on.
bool analysis::fill_column(int32_t from) {
    for (fill_p = from; fill_p <= pivend(); ++fill_p) {
        const int32_t i = IRN(fill_p);
        INFO(3) = std::max(INFO(3), NERED + 1 + LENR(i));
        if (IW(i) < 0) {
            IW(i) = -IW(i);
            continue;
        }
        const float value = amult * A(fill_p);
        if (CNTL(3) > 0.0f && std::abs(value) < CNTL(3)) {
            ++INFO(6);
            --NERED;
            continue;
        }
        A(first_fill + added) = value;
        IRN(first_fill + added) = i;
        ++added;
        if (!room_in_row(i, j)) return false;
        ++LENR(i);
    }
    for (int32_t p = first_fill + added; p < first_fill + ifill; ++p) IRN(p) = 0;
    LENC(j) += added;
    return true;
}

// End of the step: the pivot row's columns go back to their lists or are placed, the pivot
// column's rows go back to theirs or to the end.
void analysis::end_step() {
    const int32_t ipiv = c.row;
    if (ipiv > 0) {
        for (int32_t q = IP(ipiv); q < IP(ipiv) + LENR(ipiv); ++q) {
            const int32_t jj = JCN(q);
            JCN(q) = 0;
            if (LENC(jj) > 0) {
                link_column(jj);
                MINC = std::min(MINC, LENC(jj));
            } else if (!given_order) {
                place_empty_column(jj);
            } else {
                LASTC(jj) = 0;
            }
        }
        LENR(ipiv) = 0;
        IRN(pivbeg()) = 0;
        IW(ipiv) = 0;
        IP(ipiv) = -++MORD;
    }
    NERED -= lenpiv + (pivend() - pivbeg()) + 1;
    for (int32_t p = ipiv > 0 ? pivbeg() + 1 : pivbeg(); p <= pivend(); ++p) {
        const int32_t i = IRN(p);
        IRN(p) = 0;
        IW(i) = 0;
        if (LENR(i) == 0) {
            place_empty_row(i);
        } else if (row_lists) {
            link_row(i);
            MINC = std::min(MINC, LENR(i));
        }
    }
    IQ(c.col) = -position;
}

// Room for ifill more entries after column j, found next to it, before it, or at the end of
// the file after a compaction if need be; false (error -3) when the file is too short.
bool analysis::room_in_column(int32_t j, int32_t ifill) {
    const int64_t iend = int64_t{IQ(j)} + LENC(j) - 1;
    const int64_t top = std::min<int64_t>(iend + ifill, DISPC - 1);
    int64_t occupied = 0;
    for (int64_t p = iend + 1; p <= top && occupied == 0; ++p)
        if (IRN(p) != 0) occupied = p;
    if (occupied == 0) {
        if (iend + ifill < DISPC) return true;
        if (iend + ifill <= LA) {
            DISPC = static_cast<int32_t>(iend + ifill + 1);
            return true;
        }
        // The rest of the file joins the used part: positions past DISPC were never written
        // by the analysis and may hold anything.
        for (int64_t p = DISPC; p <= LA; ++p) IRN(p) = 0;
        occupied = LA;
        DISPC = LA + 1;
    }
    const int64_t s = iend + ifill - occupied + 1;
    if (IQ(j) - s >= 1) {
        bool free_before = true;
        for (int64_t p = IQ(j) - s; p < IQ(j) && free_before; ++p) free_before = IRN(p) == 0;
        if (free_before) {
            const int32_t from = IQ(j);
            const int32_t to = static_cast<int32_t>(from - s);
            for (int32_t k = 0; k < LENC(j); ++k) {
                A(to + k) = A(from + k);
                IRN(to + k) = IRN(from + k);
            }
            for (int32_t p = std::max(from, to + LENC(j)); p < from + LENC(j); ++p) IRN(p) = 0;
            IQ(j) = to;
            return true;
        }
    }
    if (int64_t{DISPC} + LENC(j) + ifill > int64_t{LA} + 1 &&
        !shortage(column_room, int64_t{DISPC} + LENC(j) + ifill))
        return false;
    const int32_t from = IQ(j);
    for (int32_t k = 0; k < LENC(j); ++k) {
        A(DISPC + k) = A(from + k);
        IRN(DISPC + k) = IRN(from + k);
        IRN(from + k) = 0;
    }
    IQ(j) = DISPC;
    DISPC += LENC(j) + ifill;
    return true;
}

// Room for column j at the end of row i's segment: after it, before it, or at the end of the
// row file after a compaction if need be; false (error -3) when the file is too short.
bool analysis::room_in_row(int32_t i, int32_t j) {
    const int32_t next = IP(i) + LENR(i);
    if (next < DISPR && JCN(next) == 0) {
        JCN(next) = j;
        return true;
    }
    if (next == DISPR && DISPR <= LA) {
        JCN(next) = j;
        ++DISPR;
        return true;
    }
    if (IP(i) > 1 && JCN(IP(i) - 1) == 0) {
        JCN(--IP(i)) = j;
        return true;
    }
    const int64_t needed = int64_t{LENR(i)} + DISPR;
    if (store != nullptr && fixed::trim(store->COMPRESSLU48A) == "no")
        INFO(3) = static_cast<int32_t>(std::max<int64_t>(INFO(3), std::min<int64_t>(needed, int32_max)));
    if (needed > LA && !shortage(row_room, needed)) return false;
    const int32_t from = IP(i);
    for (int32_t k = 0; k < LENR(i); ++k) {
        JCN(DISPR + k) = JCN(from + k);
        JCN(from + k) = 0;
    }
    IP(i) = DISPR;
    DISPR += LENR(i);
    JCN(DISPR++) = j;
    return true;
}

// A file without room for a move to its end, `needed` being the length the move needs: lu50a
// compacts it and fails when that is not enough; lu50ag compacts as its policy says and
// otherwise suspends for a longer store. True when there is room now.
bool analysis::shortage(suspended_for file, int64_t needed) {
    const int64_t room = file == column_room ? int64_t{LA} + 1 : LA;
    auto needed_now = [&] {
        return file == column_room ? int64_t{DISPC} + LENC(j) + ifill : int64_t{LENR(IRN(fill_p))} + DISPR;
    };
    if (store == nullptr) {
        compact(file);
        ++INFO(2);
        needed = needed_now();
    } else {
        ++INFO(2);
        const std::string_view policy = fixed::trim(store->COMPRESSLU48A);
        bool compacts = policy == "yes" || (policy == "few" && INFO(2) <= 5);
        if (debug(121) && store->REALLOCREQUESTEDBUTNOTDONE) {
            compacts = false;
            kv_output::kv_to_out_1('t', 0, "  [Suppressing next compression - DEBG(121) is set.]");
        }
        if (compacts) {
            std::string errmes;
            float before = 0.0f, after = 0.0f;
            kvcpu(before, errmes);
            compact(file);
            kvcpu(after, errmes);
            store->CPUFORCOMPRESSIONS += after - before;
            ++store->COMPACTIONS;
            needed = needed_now();
        }
    }
    if (needed <= room) return true;
    INFO(3) = static_cast<int32_t>(std::max<int64_t>(INFO(3), std::min<int64_t>(needed, int32_max)));
    if (store == nullptr || debug(109)) {
        too_short();
        return false;
    }
    suspend(file, needed);
    return false;
}

void analysis::compact(suspended_for file) {
    if (file == column_room)
        compact_columns();
    else
        compact_rows();
}

// The compaction keeps the lists that start with an index; an emptied list of the current
// step (still in the reduced matrix, not yet placed) has no first index and is restarted at
// the end of the compacted file.
void analysis::compact_columns() {
    for (int32_t j = 1; j <= N; ++j)
        if (IQ(j) > 0 && LENC(j) == 0) IQ(j) = 0;
    lu50d(LA, A.at(1), IRN.at(1), IQ.at(1), N, DISPC, true);
    for (int32_t j = 1; j <= N; ++j)
        if (IQ(j) == 0) IQ(j) = DISPC;
}

void analysis::compact_rows() {
    for (int32_t i = 1; i <= M; ++i)
        if (IP(i) > 0 && LENR(i) == 0) IP(i) = 0;
    lu50d(LA, A.at(1), JCN.at(1), IP.at(1), M, DISPR, false);
    for (int32_t i = 1; i <= M; ++i)
        if (IP(i) == 0) IP(i) = DISPR;
}

// The working variables to (save) or from the caller's HOLDINT50A(2..) and HOLDREAL50A.
void analysis::state(bool save) {
    int32_t nefact_low = static_cast<int32_t>(NEFACT & 0x7fffffff);
    int32_t nefact_high = static_cast<int32_t>(NEFACT >> 31);
    int32_t* const ints[] = {&LP,    &MP,          &MSRCH,        &JLAST, &NERED, &MORD,  &NORD,       &NULLI,
                             &NULLJ, &MINC,        &NDROP,        &DISPC, &DISPR, &pivot, &position,   &lenpiv,
                             &c.row, &c.col,       &c.pos,        &k,     &j,     &ifill, &first_fill, &added,
                             &fill_p, &nefact_low, &nefact_high};
    float* const reals[] = {&U, &c.cost, &c.ratio, &amult};
    one_based<int32_t> held(store->HOLDINT50A);
    one_based<float> held_reals(store->HOLDREAL50A);
    for (std::size_t t = 0; t < std::size(ints); ++t) {
        if (save)
            held(2 + static_cast<int32_t>(t)) = *ints[t];
        else
            *ints[t] = held(2 + static_cast<int32_t>(t));
    }
    for (std::size_t t = 0; t < std::size(reals); ++t) {
        if (save)
            held_reals(1 + static_cast<int32_t>(t)) = *reals[t];
        else
            *reals[t] = held_reals(1 + static_cast<int32_t>(t));
    }
    if (!save) NEFACT = (int64_t{nefact_high} << 31) | nefact_low;
}

void analysis::suspend(suspended_for file, int64_t needed) {
    if (needed > int32_max || needed <= 0) {
        lu_messages::store_length_overflow(*store->ERRMES);
        if (file == column_room)
            kv_output::kv_to_out('t', 0, " [The three integers summed were DISPC=", m_str::str_from_int(DISPC),
                                 ", LENC(J)=", m_str::str_from_int(LENC(j)), " and IFILL=", m_str::str_from_int(ifill),
                                 ".]");
        else
            kv_output::kv_to_out('t', 0, " [The two integers added were DISPR=", m_str::str_from_int(DISPR),
                                 " and LENR(I)=", m_str::str_from_int(LENR(IRN(fill_p))), ".]");
        fatal("E-MinMMNZ too large", termination::ordinary_error);
    }
    one_based<int32_t> held(store->HOLDINT50A);
    held(1) = file;
    held(57) = static_cast<int32_t>(needed);
    state(true);
    INFO(1) = 11;
}

// The test that suspended the analysis, made again with the longer store.
void analysis::resumed_room_test(suspended_for file) {
    const bool room = file == column_room ? int64_t{DISPC} + LENC(j) + ifill <= int64_t{LA} + 1
                                          : int64_t{LENR(IRN(fill_p))} + DISPR <= LA;
    if (room || store->REALLOCREQUESTEDBUTNOTDONE) return;
    // The caller grows the store to what was asked, cut to the 32-bit range: a pattern that
    // needs more (the model's size) leaves it short.
    fatal(file == column_room ? "E-Reallocation does not solve col problem" : "E-Reallocation does not solve row problem",
          termination::reached_by_input);
}

void analysis::resume() {
    one_based<int32_t> held(store->HOLDINT50A);
    const auto file = static_cast<suspended_for>(held(1));
    state(false);
    set_modes();
    held(1) = nothing;
    INFO(1) = 0;
    resumed_room_test(file);
    if (file == column_room) {
        if (!room_in_column(j, ifill)) return;
        first_fill = IQ(j) + LENC(j);
        added = 0;
        if (!fill_column(pivbeg() + 1)) return;
    } else {
        if (!room_in_row(IRN(fill_p), j)) return;
        ++LENR(IRN(fill_p));
        if (!fill_column(fill_p + 1)) return;
    }
    if (!update_columns(k + 1)) return;
    end_step();
    steps(pivot + 1);
}

void analysis::fatal(const std::string& text, int32_t type) {
    fixed::assign(*store->ERRMES, text);
    termination::error_stop("LU50AG", *store->ERRMES, type);
}

void analysis::finish() {
    const int32_t nr = M - MORD;
    const int32_t nc = N - NORD;
    INFO(5) = MORD + std::min(nr - NULLI, nc - NULLJ);
    for (int32_t k = 1; k <= std::min(nr, nc); ++k)
        x.RINFO = (x.RINFO + static_cast<float>(M - MORD - k + 1)) +
                  2.0f * static_cast<float>(nc - k) * static_cast<float>(nr - k);
    x.NP = NORD;
    INFO(7) = nr;
    const int64_t length = NEFACT + 2 + 2 * int64_t{M} + std::max(int64_t{nr} + nc, int64_t{nr} * nc);
    INFO(4) = static_cast<int32_t>(std::min<int64_t>(length, std::numeric_limits<int32_t>::max()));
    INFO(6) += NDROP;
    int32_t row_position = MORD;
    for (int32_t i = 1; i <= M; ++i) IP(i) = IP(i) < 0 ? -IP(i) : ++row_position;
    int32_t column_position = NORD;
    for (int32_t j = 1; j <= N; ++j) {
        if (IQ(j) < 0) {
            LASTC(j) = -IQ(j);
            continue;
        }
        ++column_position;
        if (column_position > JLAST && column_position <= JLAST + NULLJ) column_position = JLAST + NULLJ + 1;
        LASTC(j) = column_position;
    }
    for (int32_t j = 1; j <= N; ++j) IQ(LASTC(j)) = j;
    if (INFO(5) < std::min(M, N)) INFO(1) += 1;
    if (store != nullptr && M - MORD > 46339) {
        kv_output::kv_to_out('t', 0,
                             "\\\\n %%WARNING. May have integer overflow calculating INFO(4)\\\\n     since M-MORD=",
                             m_str::str_from_int(M - MORD), " in routine LU50AG.");
        termination::kvwrn("in", 1);
        fixed::assign(*store->ERRMES, "W-May have integer overflow calculating INFO(4) in LU50AG");
    }
    lu50a_exit_listing(x);
}

}  // namespace

void lu50a(lu50a_arguments& args) { analysis(args).run(); }

void lu50ag(lu50a_arguments& args, lu50ag_arguments& store) {
    if (store.DEBG != nullptr && store.MMDEBG >= 136 && store.DEBG[135] != 0) {
        debug_pause("Called LU50AG. C/R to continue", 8, *store.ERRMES);
    }
    one_based<int32_t> held(store.HOLDINT50A);
    if (held(1) == 0) return analysis(args, &store).run();
    if (held(1) == column_room || held(1) == row_room) return analysis(args, &store).resume();
    fixed::assign(*store.ERRMES, "E-Unexpected value of HoldInt50A(1)");
    termination::error_stop("LU50AG", *store.ERRMES, termination::internal_error);
}

void lu50d(int32_t /*la*/, float* a_first, int32_t* ind_first, int32_t* iptr_first, int32_t n, int32_t& disp,
           bool reals) {
    one_based<float> a(a_first);
    one_based<int32_t> ind(ind_first);
    one_based<int32_t> iptr(iptr_first);
    for (int32_t j = 1; j <= n; ++j) {
        if (iptr(j) <= 0) continue;
        const int32_t k = iptr(j);
        iptr(j) = ind(k);
        ind(k) = -j;
    }
    // Every position is copied to the next free one, which moves on only past an occupied
    // position: no branch on the pattern of free positions (the file is compacted often
    // when the store is tight, and this pass then dominates).
    int32_t kn = 1;
    for (int32_t k = 1; k <= disp - 1; ++k) {
        int32_t index = ind(k);
        if (index < 0) {
            const int32_t j = -index;
            index = iptr(j);
            iptr(j) = kn;
        }
        if (reals) a(kn) = a(k);
        ind(kn) = index;
        kn += index != 0 ? 1 : 0;
    }
    disp = kn;
}
