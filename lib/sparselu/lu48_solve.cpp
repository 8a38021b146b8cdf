// The solve works on the permuted system throughout: the right-hand side is permuted into W
// on entry and the solution back on exit. Refinement measures each iterate by the two
// backward errors of the equations that are (OM1) and are not (OM2) well away from zero.
#include "sparselu/lu48_solve.h"

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "sparselu/fd05a.h"
#include "sparselu/lu48_listings.h"
#include "sparselu/lu48_messages.h"
#include "sparselu/lu50_solve.h"
#include "sparselu/ms41a.h"
#include "sparselu/one_based.h"

namespace {

using sparselu::one_based;

// A candidate replaces the value held when it is larger or the value held is not a number.
template <class T>
void take_larger(T& held, T candidate) {
    if (candidate > held || std::isnan(held)) held = candidate;
}

// The working state of one call. The arrays are one-based views of the caller's storage, and the
// methods pass intermediate results to each other through agreed stretches of W, so a change of
// one stretch affects several methods.
class solver {
public:
    solver(int32_t m, int32_t n, bool trans, int32_t job, int32_t la, const float* a, const int32_t* irn,
           const int32_t* keep, const lu48::cntl_array& cntl, const lu48::icntl_array& icntl, float* rhs, float* x,
           lu48::error_array& error, float* w, int32_t* iw, lu48::info_array& info)
        : M(m), N(n), TRANS(trans), JOB(job), LA(la), A(a), IRN(irn), KEEP(keep), RHS(rhs), X(x), W(w), IW(iw),
          ERROR(error), INFO(info.data()), info_(info), cntl_(cntl), icntl_(icntl), say(icntl), list(icntl),
          layout(m, n) {}

    void run();

private:
    const int32_t M, N;
    const bool TRANS;
    const int32_t JOB, LA;
    one_based<const float> A;
    one_based<const int32_t> IRN, KEEP;
    one_based<float> RHS, X, W;
    one_based<int32_t> IW;
    lu48::error_array& ERROR;
    one_based<int32_t> INFO;
    lu48::info_array& info_;
    const lu48::cntl_array& cntl_;
    const lu48::icntl_array& icntl_;
    lu48::messages say;
    lu48::listing list;
    lu48::keep_layout layout;

    // NEQ equations and NVAR unknowns: M and N, exchanged in the transposed case. The NE matrix
    // entries come first in A and IRN; the factors begin at NE + 1.
    int32_t NEQ = 0, NVAR = 0, NE = 0, NB = 0, KITER = 0;
    std::array<int32_t, 7> ICNTL5{};
    float CTAU = 0.0f, OM1 = 0.0f, OM2 = 0.0f;
    double DXMAX = 0.0;

    int32_t ICNTL(int32_t k) const { return icntl_[static_cast<std::size_t>(k - 1)]; }
    // b -> x with work space w, A or its transpose.
    void solve(float* b, float* x, float* w, bool trans);
    bool refine();  // false: no acceptance (INFO(1) = -8 follows)
    void residual();
    void backward_errors();
    void forward_error();
    // The listings on MP at print levels 3 and 4.
    void entry_listing();
    void exit_listing();
    void nonconvergence() {
        INFO(1) = -8;
        say.error("(' Error return from LU48C/CD because of ','nonconvergenc','e of iterative refinement'/"
                  "' Error INFO(1) = ',I2,'  wit','h ICNTL','(9) = ',I10)",
                  {INFO(1), ICNTL(9)});
    }
};

void solver::run() {
    if (!lu48::orders_fine(say, "LU48C/CD", M, N, info_) || !lu48::job_fine(say, "LU48C/CD", JOB, 4, info_)) return;
    INFO(1) = 0;
    ERROR[2] = 0.0f;
    CTAU = 1000.0f * fd05a(1);
    ICNTL5 = {0, 0, 0, 0, ICNTL(5), 0, 0};
    NEQ = TRANS ? N : M;
    NVAR = TRANS ? M : N;
    NE = KEEP(layout.kblock()) - 1;
    NB = KEEP(layout.block_count());
    entry_listing();

    // KEEP(i) is the permuted position of row i, while KEEP(M + i) is the original column at
    // position i, so one case gathers and the other scatters. With KEEP(3) = 1, RHS(3) goes to
    // W(1).
    if (TRANS) {
        for (int32_t i = 1; i <= N; ++i) W(i) = RHS(KEEP(M + i));
    } else {
        for (int32_t i = 1; i <= M; ++i) W(KEEP(i)) = RHS(i);
    }
    if (JOB == 1) {
        solve(W.at(1), X.at(1), W.at(NEQ + 1), TRANS);
        KITER = 0;
    } else {
        // Starting from zero makes the first correction the whole solution. The permuted b is kept
        // in RHS because the solves overwrite W and each residual starts from b again.
        for (int32_t i = 1; i <= NVAR; ++i) X(i) = 0.0f;
        for (int32_t i = 1; i <= NEQ; ++i) RHS(i) = W(i);
        if (ICNTL(9) < 1) {
            KITER = 0;
            nonconvergence();
        } else if (!refine()) {
            nonconvergence();
        } else if (JOB == 4 && M == N) {
            forward_error();
        }
    }

    for (int32_t i = 1; i <= NVAR; ++i) W(i) = X(i);
    // The first solve does not count as an iteration: after three solves with the third rejected,
    // KITER is 2 and the message says 1.
    if (JOB > 2)
        kv_output::kv_to_out('t', 0, " [Number of iterations in LU48C was ", m_str::str_from_int(KITER - 1), ".]");
    if (TRANS) {
        for (int32_t i = 1; i <= M; ++i) X(i) = W(KEEP(i));
    } else {
        for (int32_t i = 1; i <= N; ++i) X(KEEP(M + i)) = W(i);
    }
    if (JOB > 1) {
        ERROR[0] = OM1;
        ERROR[1] = OM2;
    }
    exit_listing();
}

void solver::entry_listing() {
    if (!list.on()) return;
    list.write("(/A/3(A,I8),A,I2/A,L2,A,I7/A,1PE12.4/A,3I6,2(/A,I6))",
               {" Entering LU48C with", " M =", M, "     N =", N, "     LA =", LA, "      JOB =", JOB,
                "   TRANS =", TRANS, "      No. of blocks =", NB, "   CNTL(5)    =", cntl_[4], "   ICNTL(1:3) =",
                ICNTL(1), ICNTL(2), ICNTL(3), "   ICNTL(5)   =", ICNTL(5), "   ICNTL(9)   =", ICNTL(9)});
    list.write("(A)", {" Permuted matrix by blocks"});
    list.cut_blocks_note();
    const lu48::keep_view keep{KEEP.at(1), layout, NB};
    list.blocks(keep, A.at(1), IRN.at(1));
    list.factors(keep, A.at(NE + 1), IRN.at(NE + 1), " Row indices");
    list.keep_contents(keep, {true, true, false});
    list.list("(' RHS =  ',1P,5E12.4/ (8X,5E12.4))", {},
              std::span<const float>(RHS.at(1), static_cast<std::size_t>(TRANS ? N : M)));
}

void solver::exit_listing() {
    if (!list.on()) return;
    list.write("(/A,I6)", {" Leaving LU48C with INFO(1) =", INFO(1)});
    if (JOB > 1) {
        std::vector<fortran_format::item> errors{ERROR[0], ERROR[1]};
        if (JOB == 4 && INFO(1) != -9) errors.emplace_back(ERROR[2]);
        list.write("(' ERROR =',1P,3E12.4)", errors);
    }
    list.list("(' X =    ',1P,5E12.4:/ (8X,5E12.4))", {},
              std::span<const float>(X.at(1), static_cast<std::size_t>(NVAR)));
}

void solver::solve(float* b, float* x, float* w, bool trans) {
    // A single factorised block goes straight to lu50c with both M and N, so it may be
    // rectangular. A negative NP word marks a triangular block, which lu48d solves from its stored
    // entries; lu48d also takes matrices of several blocks.
    if (NB == 1 && KEEP(layout.block_np(1)) >= 0) {
        int32_t IQB = 0;
        std::array<int32_t, 7> info{};
        lu50c(M, N, ICNTL5.data(), &IQB, KEEP(layout.block_np(1)), trans, LA - NE, A.at(NE + 1), IRN.at(NE + 1),
              KEEP.at(layout.iptrl() + 1), KEEP.at(layout.iptru() + 1), b, x, w, info.data());
    } else {
        lu48d(N, NE, LA - NE, A.at(NE + 1), A.at(1), IRN.at(NE + 1), IRN.at(1), KEEP.at(layout.iptrd() + 1),
              KEEP.at(layout.iptro() + 1), NB, KEEP.at(layout.block_order(1)), KEEP.at(layout.iptrl() + 1),
              KEEP.at(layout.iptru() + 1), b, x, trans, ICNTL5.data(), w);
    }
}

// W(1:NEQ) the residual, W(NEQ+1:NEQ+NVAR) the correction, then (|A||x|) and the row
// 1-norms in W(NEQ+1:3NEQ); the previous iterate behind 3 max(M,N), clear of the solve's
// work space at W(M+N+1:).
bool solver::refine() {
    // With M = N = 100 the residual is in W(1:100), the correction in W(101:200), the solve's work
    // space starts at W(201) and the previous iterate is in W(301:400).
    const int32_t previous = 3 * std::max(M, N);
    float OMEGA = 0.0f, OLDOMG = 0.0f, OLDOM1 = 0.0f, OLDOM2 = 0.0f;
    KITER = 1;
    for (;;) {
        solve(W.at(1), W.at(NEQ + 1), W.at(M + N + 1), TRANS);
        // The correction must be added before the sums are cleared below, which overwrites it.
        for (int32_t i = 1; i <= NVAR; ++i) X(i) += W(NEQ + i);
        for (int32_t i = 1; i <= NEQ; ++i) W(i) = RHS(i);
        for (int32_t i = NEQ + 1; i <= 3 * NEQ; ++i) W(i) = 0.0f;
        residual();
        DXMAX = 0.0;
        for (int32_t i = 1; i <= NVAR; ++i) take_larger(DXMAX, static_cast<double>(std::abs(X(i))));
        backward_errors();
        if (JOB == 2) return true;

        OMEGA = OM1 + OM2;
        // An error that vanishes when added to 1 in single precision is at rounding level, so
        // refinement stops.
        if (OMEGA + 1.0f <= 1.0f) return true;
        // Stops when the error has not fallen by the factor CNTL(5). With a factor of 0.5 and an
        // old error of 1E-4, a new 8E-5 stops and keeps the new iterate; a new 2E-4 brings back
        // the previous iterate with its own OM1 and OM2, and KITER steps back to match.
        if (KITER > 1 && OMEGA > cntl_[4] * OLDOMG) {
            if (OMEGA > OLDOMG) {
                for (int32_t i = 1; i <= NVAR; ++i) X(i) = W(previous + i);
                OM1 = OLDOM1;
                OM2 = OLDOM2;
                --KITER;
            }
            return true;
        }
        for (int32_t i = 1; i <= NVAR; ++i) W(previous + i) = X(i);
        OLDOMG = OMEGA;
        OLDOM1 = OM1;
        OLDOM2 = OM2;
        ++KITER;
        // With ICNTL(9) = 3 the third solve raises KITER to 4, which is set back to 3. X then
        // holds the last iterate, though it was not accepted.
        if (KITER == ICNTL(9) + 1) {
            KITER = ICNTL(9);
            return false;
        }
    }
}

// r = b - op(A) x with the sums per equation, each in the order of the stored entries. The
// transposed case gathers per column: its columns are split among the threads in contiguous
// ranges, each thread writing only its own equations, so the result does not depend on
// the number of threads.
void solver::residual() {
    const int32_t iptrd = layout.iptrd(), iptro = layout.iptro();
    // Different columns can update the same row, so this case stays on one thread.
    if (!TRANS) {
        for (int32_t J = 1; J <= N; ++J) {
            const float xj = X(J);
            auto scatter = [&](int32_t from, int32_t to) {
                for (int32_t k = from; k < to; ++k) {
                    const float a = A(k);
                    const int32_t i = IRN(k);
                    W(i) -= a * xj;
                    W(NEQ + i) += std::abs(a * xj);
                    W(2 * NEQ + i) += std::abs(a);
                }
            };
            scatter(KEEP(iptrd + J), KEEP(iptrd + J + 1));
            scatter(KEEP(iptro + J), KEEP(iptro + J + 1));
        }
        return;
    }
#pragma omp parallel
    {
        const int32_t T = omp_get_num_threads(), t = omp_get_thread_num();
        // The first r threads take one column more. N = 10 on 4 threads gives 1-3, 4-6, 7-8 and
        // 9-10; with more threads than columns the surplus ones get last = first - 1 and do
        // nothing.
        const int32_t q = N / T, r = N % T;
        const int32_t first = t < r ? t * (q + 1) + 1 : t * q + r + 1;
        const int32_t last = first + (t < r ? q + 1 : q) - 1;
        for (int32_t J = first; J <= last; ++J) {
            float rj = W(J), ax = W(NEQ + J), row = W(2 * NEQ + J);
            auto gather = [&](int32_t from, int32_t to) {
                for (int32_t k = from; k < to; ++k) {
                    const float a = A(k), xi = X(IRN(k));
                    rj -= a * xi;
                    ax += std::abs(a * xi);
                    row += std::abs(a);
                }
            };
            gather(KEEP(iptrd + J), KEEP(iptrd + J + 1));
            gather(KEEP(iptro + J), KEEP(iptro + J + 1));
            W(J) = rj;
            W(NEQ + J) = ax;
            W(2 * NEQ + J) = row;
        }
    }
}

// An equation is in the first category (IW = 1) when |b| + |A||x| is clearly above the
// rounding level TAU, else in the second, measured against |A|_row |x|_max instead.
void solver::backward_errors() {
    OM1 = 0.0f;
    OM2 = 0.0f;
    for (int32_t i = 1; i <= NEQ; ++i) {
        const float b = std::abs(RHS(i));
        // With |b| = 1, a row sum of 4, a largest |x| of 2, NVAR = 100 and CTAU = 1E-4, TAU is 9 *
        // 100 * 1E-4 = 0.09. If |A||x| is 3, then 4 > 0.09 puts the equation in the first
        // category, and a residual of 2E-6 counts as 5E-7.
        const double TAU = (b + static_cast<double>(W(2 * NEQ + i)) * DXMAX) * NVAR * static_cast<double>(CTAU);
        if (b + W(NEQ + i) > TAU) {
            IW(i) = 1;
            take_larger(OM1, std::abs(W(i)) / (b + W(NEQ + i)));
        } else {
            IW(i) = 2;
            // TAU is zero only when b and the row sum times the largest |x| are both zero. The
            // divisor below would then be zero too, so the equation is passed over.
            if (TAU > 0.0) {
                double held = OM2;
                take_larger(held, std::abs(W(i)) / (static_cast<double>(W(2 * NEQ + i)) * DXMAX + W(NEQ + i)));
                OM2 = static_cast<float>(held);
            }
        }
    }
}

// ERROR(3) = OM1 COND(1) + OM2 COND(2), COND(JJ) the estimate of || |S^-1| D_JJ || / ||x||
// with the weights D_1 = W(1:N) and D_2 = W(N+1:2N). RHS is the solves' work space; the
// estimator keeps its best product in a vector of its own, which must stay as it left it
// from one call to the next.
void solver::forward_error() {
    bool LCOND[2] = {false, false};
    // Turns the sums into the two weight vectors: each equation's denominator goes to its own
    // category and zero to the other. W(NEQ + i) must be read before it is replaced. A category
    // without equations leaves its LCOND false and is skipped below.
    for (int32_t i = 1; i <= NEQ; ++i) {
        if (IW(i) == 1) {
            W(i) = std::abs(RHS(i)) + W(NEQ + i);
            W(NEQ + i) = 0.0f;
            LCOND[0] = true;
        } else {
            W(NEQ + i) = static_cast<float>(static_cast<double>(W(2 * NEQ + i)) * DXMAX + W(NEQ + i));
            W(i) = 0.0f;
            LCOND[1] = true;
        }
    }
    const auto n = static_cast<std::size_t>(N);
    const std::span<float> v(W.at(3 * NEQ + 1), n);
    std::vector<float> best(n);
    for (int32_t jj = 1; jj <= 2; ++jj) {
        if (!LCOND[jj - 1]) continue;
        const int32_t weights = (jj - 1) * NEQ;
        // Zero starts a new estimate. On return KASE says which product ms41a wants; the loop
        // forms it in v and calls again, until another value says that EST is ready.
        int32_t KASE = 0;
        float EST = 0.0f;
        bool finished = false;
        for (int32_t call = 1; call <= 40 && !finished; ++call) {
            ms41a(N, KASE, v, EST, best, std::span<int32_t>(IW.at(1), n));
            if (KASE == 1) {
                // Solves with the transposed system, then applies the weights; KASE = 2 applies
                // the weights first and then solves with the system itself. Both must leave the
                // product in W(3 NEQ + 1:), which is v.
                solve(W.at(3 * NEQ + 1), W.at(2 * NEQ + 1), RHS.at(1), !TRANS);
                for (int32_t i = 1; i <= N; ++i) W(3 * NEQ + i) = W(2 * NEQ + i) * W(weights + i);
            } else if (KASE == 2) {
                for (int32_t i = 1; i <= N; ++i) W(2 * NEQ + i) = W(weights + i) * W(3 * NEQ + i);
                solve(W.at(2 * NEQ + 1), W.at(3 * NEQ + 1), RHS.at(1), TRANS);
            } else {
                // Dividing by the largest |x| makes the estimate relative. OM1 = 1E-7 with COND =
                // 50 adds 5E-6 to ERROR(3).
                double COND = EST;
                if (DXMAX > 0.0) COND /= DXMAX;
                const float om = jj == 1 ? OM1 : OM2;
                ERROR[2] = static_cast<float>(static_cast<double>(ERROR[2]) + static_cast<double>(om) * COND);
                finished = true;
            }
        }
        if (!finished) {
            INFO(1) = -9;
            say.error("(' Error return from LU48C/CD because of ','error in MS41','A/AD'/' ERROR(3) not calculated')");
            return;
        }
    }
}

}  // namespace

void lu48c(int32_t m, int32_t n, bool trans, int32_t job, int32_t la, const float* a, const int32_t* irn,
           const int32_t* keep, const lu48::cntl_array& cntl, const lu48::icntl_array& icntl, float* rhs, float* x,
           lu48::error_array& error, float* w, int32_t* iw, lu48::info_array& info) {
    solver(m, n, trans, job, la, a, irn, keep, cntl, icntl, rhs, x, error, w, iw, info).run();
}

void lu48d(int32_t n, int32_t /*ne*/, int32_t la, const float* a, const float* aa, const int32_t* irn,
           const int32_t* irna, const int32_t* iptrd, const int32_t* iptro, int32_t nb, const int32_t* iblock,
           const int32_t* iptrl, const int32_t* iptru, float* rhs, float* x, bool trans, const int32_t* icntl5,
           float* w) {
    const one_based<const float> AA(aa);
    const one_based<const int32_t> IRNA(irna), IPTRD(iptrd), IPTRO(iptro);
    const one_based<float> RHS(rhs), X(x);
    // Each block has three words: its order, its NP (negative for a triangular block) and the
    // start of its factors. The first block starts at 1, so its third word is not read.
    auto order = [&](int32_t jb) { return iblock[3 * (jb - 1)]; };
    auto np = [&](int32_t jb) { return iblock[3 * (jb - 1) + 1]; };
    auto start = [&](int32_t jb) { return jb == 1 ? 1 : iblock[3 * (jb - 1) + 2]; };
    auto sum_known = [&](int32_t from, int32_t to) {
        float s = 0.0f;
        for (int32_t k = from; k < to; ++k) s += AA(k) * X(IRNA(k));
        return s;
    };
    auto scatter = [&](int32_t i, int32_t from, int32_t to) {
        for (int32_t k = from; k < to; ++k) RHS(IRNA(k)) -= AA(k) * X(i);
    };
    // The shifted pointers make the block's first column and first factor entry element 1 for
    // lu50c, and the length shrinks to match: la = 1000 with p = 201 leaves 800.
    auto block_solve = [&](int32_t jb, int32_t k1, int32_t nc) {
        const int32_t p = start(jb);
        int32_t IQB = 0;
        std::array<int32_t, 7> iflag{};
        lu50c(nc, nc, icntl5, &IQB, np(jb), trans, la - p + 1, a + (p - 1), irn + (p - 1), iptrl + (k1 - 1),
              iptru + (k1 - 1), RHS.at(k1), X.at(k1), w, iflag.data());
    };

    if (trans) {
        // The transposed system runs from the first block to the last: each equation subtracts the
        // terms of unknowns found in earlier blocks before its own block is solved.
        int32_t k2 = 0;
        for (int32_t jb = 1; jb <= nb; ++jb) {
            const int32_t nc = order(jb), k1 = k2 + 1;
            k2 += nc;
            if (nc < 1) continue;
            if (jb >= 2)
                for (int32_t i = k1; i <= k2; ++i) RHS(i) -= sum_known(IPTRO(i), IPTRO(i + 1));
            if (np(jb) < 0) {
                for (int32_t i = k1; i <= k2; ++i) {
                    // The diagonal entry comes first in its column, so the sum begins one past it
                    // and uses unknowns of this block that are already found.
                    RHS(i) -= sum_known(IPTRD(i) + 1, IPTRD(i + 1));
                    X(i) = RHS(i) / AA(IPTRD(i));
                }
            } else {
                block_solve(jb, k1, nc);
            }
        }
        return;
    }
    // The blocks are solved from the last to the first. For n = 10 and orders 4 and 6, the second
    // block covers 5 to 10 and then the first covers 1 to 4.
    int32_t k1 = n + 1;
    for (int32_t jb = nb; jb >= 1; --jb) {
        const int32_t nc = order(jb), k2 = k1 - 1;
        k1 -= nc;
        if (nc < 1) continue;
        if (np(jb) < 0) {
            for (int32_t i = k2; i >= k1; --i) {
                X(i) = RHS(i) / AA(IPTRD(i));
                scatter(i, IPTRD(i) + 1, IPTRD(i + 1));
            }
        } else {
            // Gives the traced column's number relative to this block: column 7 with k1 = 5
            // becomes 3.
            if (mgdebg::is_on(24)) {
                x0impdr::vars().x0impdrelcolno = x0impd::vars().x0impdwellpermcolno - k1 + 1;
                kv_output::kv_to_out('t', 0, "LU48D. X0ImpDRelColNo=",
                                     m_str::str_from_int(x0impdr::vars().x0impdrelcolno));
            }
            block_solve(jb, k1, nc);
        }
        // Once the block's X is complete, its terms are taken out of the earlier blocks'
        // right-hand sides, which must happen before those blocks are solved.
        if (jb >= 2)
            for (int32_t i = k1; i <= k2; ++i) scatter(i, IPTRO(i), IPTRO(i + 1));
    }
}
