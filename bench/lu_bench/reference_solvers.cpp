/*
 * Solves one square problem with KLU, UMFPACK and SuperLU through their C interfaces and returns
 * the solution, the size of the factors and the time of analysis, factorisation and solve
 * together. Each function sets its controls and copies its vectors before the clock starts, and
 * frees the library's objects after it stops. KLU and UMFPACK then time the later matrix on what
 * the first run left; this does not touch the solution already in run.x. A failed solve gives
 * nullopt.
 */
#include "reference_solvers.h"

#include <chrono>

extern "C" {
#include <suitesparse/klu.h>
#include <suitesparse/umfpack.h>
#include <superlu/slu_sdefs.h>
}

namespace lu_bench {

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// The solvers take their arrays without const.
int* ints(const std::vector<int32_t>& v) { return const_cast<int*>(v.data()); }
double* reals(const std::vector<double>& v) { return const_cast<double*>(v.data()); }

}  // namespace

std::optional<solve_run> klu(const problem& p) {
    const int32_t n = p.a.rows;
    klu_common common;
    klu_defaults(&common);
    common.btf = 1;
    common.tol = 0.1;
    solve_run run;
    // klu_solve overwrites the right-hand side with the solution, so x starts as a copy of b.
    run.x = p.b;
    const auto start = clock_type::now();
    klu_symbolic* symbolic = klu_analyze(n, ints(p.columns.start), ints(p.columns.index), &common);
    klu_numeric* numeric = symbolic == nullptr ? nullptr
                                               : klu_factor(ints(p.columns.start), ints(p.columns.index),
                                                            reals(p.columns.value), symbolic, &common);
    const bool solved = numeric != nullptr && klu_solve(symbolic, numeric, n, 1, run.x.data(), &common) == 1;
    run.seconds = seconds_since(start);
    // lnz and unz both count the diagonal, hence the - n; nzoff adds the entries outside the
    // diagonal blocks. With n = 3, lnz = 5, unz = 6 and nzoff = 2 this gives 10. The int64_t comes
    // first so that the sum cannot overflow an int.
    if (numeric != nullptr) run.factor_entries = int64_t{numeric->lnz} + numeric->unz - n + numeric->nzoff;
    if (solved) {
        // The later step's matrix with the pivots of this one.
        const auto again = clock_type::now();
        if (klu_refactor(ints(p.next_columns.start), ints(p.next_columns.index), reals(p.next_columns.value),
                         symbolic, numeric, &common) == 1)
            run.refactor_seconds = seconds_since(again);
    }
    // Both calls accept a null object, so they also serve a failed analysis or factorisation.
    klu_free_numeric(&numeric, &common);
    klu_free_symbolic(&symbolic, &common);
    if (!solved || common.status != KLU_OK) return std::nullopt;
    return run;
}

std::optional<solve_run> umfpack(const problem& p) {
    const int32_t n = p.a.rows;
    double control[UMFPACK_CONTROL], info[UMFPACK_INFO];
    umfpack_di_defaults(control);
    solve_run run;
    run.x.assign(n, 0.0);
    void* symbolic = nullptr;
    void* numeric = nullptr;
    const int* ap = p.columns.start.data();
    const int* ai = p.columns.index.data();
    const double* ax = p.columns.value.data();
    const auto start = clock_type::now();
    int status = umfpack_di_symbolic(n, n, ap, ai, ax, &symbolic, control, info);
    // Each phase runs only after UMFPACK_OK. A singular matrix gives a warning status, which is
    // not UMFPACK_OK, and so ends the run too.
    if (status == UMFPACK_OK) status = umfpack_di_numeric(ap, ai, ax, symbolic, &numeric, control, info);
    if (status == UMFPACK_OK)
        status = umfpack_di_solve(UMFPACK_A, ap, ai, ax, run.x.data(), p.b.data(), numeric, control, info);
    run.seconds = seconds_since(start);
    // UMFPACK reports its counts as doubles; L and U both count the diagonal, so n comes off once.
    run.factor_entries = static_cast<int64_t>(info[UMFPACK_LNZ] + info[UMFPACK_UNZ]) - n;
    if (status == UMFPACK_OK) {
        // The later step's matrix on the symbolic analysis of this one.
        umfpack_di_free_numeric(&numeric);
        // umfpack_di_numeric makes a new object and overwrites the pointer, so the old one had to
        // be freed first; that is done before this clock starts.
        const auto again = clock_type::now();
        if (umfpack_di_numeric(p.next_columns.start.data(), p.next_columns.index.data(),
                               p.next_columns.value.data(), symbolic, &numeric, control, nullptr) == UMFPACK_OK)
            run.refactor_seconds = seconds_since(again);
    }
    umfpack_di_free_numeric(&numeric);
    umfpack_di_free_symbolic(&symbolic);
    if (status != UMFPACK_OK) return std::nullopt;
    return run;
}

std::optional<solve_run> superlu_single(const problem& p) {
    const int32_t n = p.a.rows;
    const auto nnz = static_cast<int32_t>(p.columns.value.size());
    std::vector<float> values(p.columns.value.begin(), p.columns.value.end());
    // sgssv leaves the solution in this array, from which run.x is filled.
    std::vector<float> rhs(p.b.begin(), p.b.end());
    std::vector<int> perm_c(n), perm_r(n);
    superlu_options_t options;
    set_default_options(&options);
    options.ColPerm = COLAMD;
    SuperMatrix a, b, l, u;
    // The matrix objects only wrap the vectors' arrays, so the vectors must outlive them.
    sCreate_CompCol_Matrix(&a, n, n, nnz, values.data(), ints(p.columns.index), ints(p.columns.start), SLU_NC, SLU_S,
                           SLU_GE);
    sCreate_Dense_Matrix(&b, n, 1, rhs.data(), n, SLU_DN, SLU_S, SLU_GE);
    SuperLUStat_t stat;
    StatInit(&stat);
    int info = 0;
    solve_run run;
    const auto start = clock_type::now();
    sgssv(&options, &a, perm_c.data(), perm_r.data(), &l, &u, &b, &stat, &info);
    run.seconds = seconds_since(start);
    // Above n the factors could not be allocated; from 1 to n they exist, U being singular.
    if (info <= n) {
        run.factor_entries = int64_t{static_cast<SCformat*>(l.Store)->nnz} + static_cast<NCformat*>(u.Store)->nnz - n;
        run.x.assign(rhs.begin(), rhs.end());
        Destroy_SuperNode_Matrix(&l);
        Destroy_CompCol_Matrix(&u);
    }
    StatFree(&stat);
    // Frees the wrappers alone; the arrays belong to the vectors.
    Destroy_SuperMatrix_Store(&a);
    Destroy_SuperMatrix_Store(&b);
    if (info != 0) return std::nullopt;
    return run;
}

}  // namespace lu_bench
