// The binding of the BLAS routines to the CBLAS interface of the installed library.
#include "sparselu/blas.h"

#include <cblas.h>

#include <cctype>

#include "base/memory_checks.h"
#include "base/thread_settings.h"

namespace blas {
namespace {

char letter(std::string_view option) {
    return option.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(option.front())));
}
CBLAS_TRANSPOSE transpose(std::string_view option) { return letter(option) == 'N' ? CblasNoTrans : CblasTrans; }
CBLAS_UPLO uplo_of(std::string_view option) { return letter(option) == 'L' ? CblasLower : CblasUpper; }
CBLAS_DIAG diag_of(std::string_view option) { return letter(option) == 'U' ? CblasUnit : CblasNonUnit; }
CBLAS_SIDE side_of(std::string_view option) { return letter(option) == 'L' ? CblasLeft : CblasRight; }

// The product m*n*k from which sgemm runs on the team: from there the team is faster than one
// thread even beside as many busy processes as CPUs. Below it, and in every other routine at
// the sizes of a factorisation, waking threads that then wait for a CPU costs more than they
// save (bench/README.md, "Threads").
constexpr int64_t team_product = int64_t{1} << 30;

// Whether the program chooses the count, and the count it last gave the library: a
// process-wide setting, as the environment it stands for, so not reset with a run's state.
struct thread_choice {
    bool program_chooses = !thread_settings::blas_count_given();
    int32_t team = thread_settings::team_size();
    int32_t given = 0;
};
thread_choice& choice() {
    static thread_choice c;
    return c;
}

// The library's count for the next call, where the program chooses it; the library is told
// only when the count changes (the routines are called millions of times in a run).
void run_on(int32_t threads) {
    thread_choice& c = choice();
    if (!c.program_chooses || c.given == threads) return;
    openblas_set_num_threads(threads);
    c.given = threads;
}

}  // namespace

int32_t isamax(int32_t n, const float* x, int32_t incx) {
    run_on(1);
    if (n < 1 || incx < 1) return 0;
    return static_cast<int32_t>(cblas_isamax(n, x, incx)) + 1;
}

void saxpy(int32_t n, float alpha, const float* x, int32_t incx, float* y, int32_t incy) {
    run_on(1);
    if (n > 0) cblas_saxpy(n, alpha, x, incx, y, incy);
}

void sswap(int32_t n, float* x, int32_t incx, float* y, int32_t incy) {
    run_on(1);
    if (n > 0) cblas_sswap(n, x, incx, y, incy);
}

void sscal(int32_t n, float alpha, float* x, int32_t incx) {
    run_on(1);
    if (n > 0) cblas_sscal(n, alpha, x, incx);
}

float sdot(int32_t n, const float* x, int32_t incx, const float* y, int32_t incy) {
    run_on(1);
    return n > 0 ? cblas_sdot(n, x, incx, y, incy) : 0.0f;
}

void sgemv(std::string_view trans, int32_t m, int32_t n, float alpha, const float* a, int32_t lda, const float* x,
           int32_t incx, float beta, float* y, int32_t incy) {
    run_on(1);
    memory_checks::check_blas_workspace("SGEMV");
    if (m > 0 && n > 0) cblas_sgemv(CblasColMajor, transpose(trans), m, n, alpha, a, lda, x, incx, beta, y, incy);
}

void strsv(std::string_view uplo, std::string_view trans, std::string_view diag, int32_t n, const float* a, int32_t lda,
           float* x, int32_t incx) {
    run_on(1);
    memory_checks::check_blas_workspace("STRSV");
    if (n > 0) cblas_strsv(CblasColMajor, uplo_of(uplo), transpose(trans), diag_of(diag), n, a, lda, x, incx);
}

void strsm(std::string_view side, std::string_view uplo, std::string_view transa, std::string_view diag, int32_t m,
           int32_t n, float alpha, const float* a, int32_t lda, float* b, int32_t ldb) {
    run_on(1);
    memory_checks::check_blas_workspace("STRSM");
    if (m > 0 && n > 0)
        cblas_strsm(CblasColMajor, side_of(side), uplo_of(uplo), transpose(transa), diag_of(diag), m, n, alpha, a, lda,
                    b, ldb);
}

void sgemm(std::string_view transa, std::string_view transb, int32_t m, int32_t n, int32_t k, float alpha,
           const float* a, int32_t lda, const float* b, int32_t ldb, float beta, float* c, int32_t ldc) {
    run_on(int64_t{m} * n * k >= team_product ? choice().team : 1);
    memory_checks::check_blas_workspace("SGEMM");
    if (m > 0 && n > 0 && k > 0)
        cblas_sgemm(CblasColMajor, transpose(transa), transpose(transb), m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}

void fix_threads(int32_t count) {
    thread_choice& c = choice();
    c.program_chooses = count < 1;
    c.given = 0;
    if (count >= 1) openblas_set_num_threads(count);
}

}  // namespace blas
