// The single-precision BLAS routines the LU routines use, with the reference calling
// convention: column-major storage, 1-based results, character options of which only the
// first letter counts ("No transpose", "Transpose", "Lower", "Upper", "Unit", "Non-unit",
// "Left"). A length of zero or less does nothing.
//
// Threads: unless the environment gives the library its count for every call
// (thread_settings::blas_count_given), the program chooses: each routine runs on one thread,
// and sgemm on thread_settings::team_size() threads once its product m*n*k is large enough
// that they pay even beside other work (a dense block of a few thousand columns).
#pragma once

#include <cstdint>
#include <string_view>

namespace blas {

// Position (1-based) of the first entry of largest magnitude; 0 when n < 1.
int32_t isamax(int32_t n, const float* x, int32_t incx);
// y := y + alpha*x
void saxpy(int32_t n, float alpha, const float* x, int32_t incx, float* y, int32_t incy);
void sswap(int32_t n, float* x, int32_t incx, float* y, int32_t incy);
// x := alpha*x
void sscal(int32_t n, float alpha, float* x, int32_t incx);
float sdot(int32_t n, const float* x, int32_t incx, const float* y, int32_t incy);
// y := alpha*op(A)*x + beta*y, A m by n
void sgemv(std::string_view trans, int32_t m, int32_t n, float alpha, const float* a, int32_t lda, const float* x,
           int32_t incx, float beta, float* y, int32_t incy);
// x := op(A)^-1 * x, A triangular of order n
void strsv(std::string_view uplo, std::string_view trans, std::string_view diag, int32_t n, const float* a, int32_t lda,
           float* x, int32_t incx);
// B := alpha*op(A)^-1*B (side "Left") or alpha*B*op(A)^-1, B m by n
void strsm(std::string_view side, std::string_view uplo, std::string_view transa, std::string_view diag, int32_t m,
           int32_t n, float alpha, const float* a, int32_t lda, float* b, int32_t ldb);
// C := alpha*op(A)*op(B) + beta*C, C m by n, inner dimension k
void sgemm(std::string_view transa, std::string_view transb, int32_t m, int32_t n, int32_t k, float alpha,
           const float* a, int32_t lda, const float* b, int32_t ldb, float beta, float* c, int32_t ldc);

// From now on every call runs on `count` threads, as a count in the environment makes it (a
// test's or a benchmark's fixed count); 0 gives the choice back to the program.
void fix_threads(int32_t count);

}  // namespace blas
