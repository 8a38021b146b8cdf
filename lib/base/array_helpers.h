// Copies of real arrays (a block of a 7-dimensional array, a whole one, a vector with a
// change of precision), the linear position of an element of a multi-dimensional array,
// a guarded narrowing of a 64-bit integer, and the product and sum of integer lists.
// Arrays are column-major (the first index runs fastest); indices are 1-based.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace array_helpers {
using dims7 = std::array<int32_t, 7>;
}  // namespace array_helpers

// Copies the block of arr1 that starts at s(1..7) and spans n(1..7) elements into the
// same positions of arr2; both arrays have the sizes d(1..7). Starts, counts and ends are
// checked first (site codes "E 1 110".."E 1 370"); arrays smaller than d1*...*d7 throw
// std::out_of_range.
void kveqar(const array_helpers::dims7& d, std::span<const float> arr1, std::span<float> arr2,
            const array_helpers::dims7& s, const array_helpers::dims7& n, std::string& errmes);
void kveqardbl(const array_helpers::dims7& d, std::span<const double> arr1, std::span<double> arr2,
               const array_helpers::dims7& s, const array_helpers::dims7& n, std::string& errmes);
// The whole array.
void kveqr7(const array_helpers::dims7& d, std::span<const float> arr1, std::span<float> arr2,
            std::string& errmes);

// Elements 1..totalsize: single to single, single to double, double to single (nearest),
// double to double. Nothing when totalsize <= 0.
void kvcrtr(int64_t totalsize, std::span<const float> copyfromvector, std::span<float> copytovector,
            std::string& errmes);
void kvcrtd(int64_t totalsize, std::span<const float> copyfromvector, std::span<double> copytovector,
            std::string& errmes);
void kvcdtr(int64_t totalsize, std::span<const double> copyfromvector, std::span<float> copytovector,
            std::string& errmes);
void kvcdtd(int64_t totalsize, std::span<const double> copyfromvector, std::span<double> copytovector,
            std::string& errmes);

// Linear position of the element argarray(1..acdim) in an array of sizes
// dimarray(1..acdim); 1 when acdim <= 0. Indices are not checked.
void kvarrposi4(int32_t acdim, std::span<const int32_t> argarray, std::span<const int32_t> dimarray,
                int32_t& arrposition, std::string& errmes);
void kvarrposi8(int32_t acdim, std::span<const int64_t> argarray, std::span<const int64_t> dimarray,
                int64_t& arrposition, std::string& errmes);

// inti4 = inti8 when it lies in -"max int".."max int"; otherwise the run ends: above it as the
// user's error, naming the value and the limit, below it as an internal error.
void kvi8toi4(int64_t inti8, int32_t& inti4, std::string& errmes);
inline int64_t kvinti8(int32_t value) {
    return value;
}

// Product of intarray(1..numint), 1 when numint <= 0; sum of intarr(1..n), 0 when n = 0
// (n < 0 fails the check "E 1 110"). Both in 32 bits, wrapping when a result does not fit.
void intprod(int32_t numint, std::span<const int32_t> intarray, int32_t& intproduct, std::string& errmes);
void inttot(int32_t n, std::span<const int32_t> intarr, int32_t& total, std::string& errmes);
