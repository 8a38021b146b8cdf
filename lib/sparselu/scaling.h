// Row and column scaling of a sparse matrix given as entries (value a(k), row irn(k),
// column icn(k)): the natural logarithms r and c of the factors that minimise the sum of
// squares of the logarithms of the scaled nonzero entries, a(k) * exp(r(irn(k)) + c(icn(k))).
// Arrays are 1-based in meaning, element 0 of each span being entry 1. Single precision.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>

#include "base/run_state.h"

// m x n matrix, ne entries. Entries that are zero or out of range are left out silently.
// w is work space of 2m + 3n. ifail: 0 success, -1 when m < 1 or n < 1, -2 when ne < 1; r
// and c are then not set, and the error is reported on lp unless lp is null.
void ms29a(int32_t m, int32_t n, int32_t ne, std::span<const float> a, std::span<const int32_t> irn,
           std::span<const int32_t> icn, std::span<float> r, std::span<float> c, std::span<float> w,
           std::ostream* lp, int32_t& ifail);

// Shared block of ms19ax: the message unit (set by bdms19, not read) and the result code of
// the last call.
namespace ms19b {
struct block {
    int32_t lp = 0;
    int32_t ifail = 0;
    void reset() { *this = block(); }
};
inline block& vars() {
    static run_state::registered<block> b;
    return b;
}
}  // namespace ms19b

// Sets the defaults of ms19b (lp = 6).
void bdms19();

// The same scaling of a square matrix of order n with na entries, w(n,5) work. The result
// code goes to ms19b::vars().ifail: 0 success, 1 when n < 1, 3 when a nonzero entry lies
// outside 1..n (each such entry reported, and the error, on the terminal; r and c are then
// not scaling factors). errmes is accepted and left unchanged.
void ms19ax(int32_t n, int32_t na, std::span<const float> a, std::span<const int32_t> irn,
            std::span<const int32_t> icn, std::span<float> r, std::span<float> c, std::span<float> w,
            std::string& errmes);
