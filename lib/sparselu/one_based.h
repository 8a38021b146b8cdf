// Arrays indexed from 1, as the LU, pattern, sort and scaling routines' offsets are written:
// v(1) is the first element. Their pointer arithmetic (positions in the factor arrays, list
// starts) is 1-based, so keeping it lets each line be read against the layout it builds.
#pragma once

#include <cstdint>
#include <span>
#include <type_traits>

namespace sparselu {

template <class T>
class one_based {
public:
    one_based() = default;
    // `first` is element 1.
    explicit one_based(T* first) : first_(first) {}
    explicit one_based(std::span<T> values) : first_(values.data()) {}
    // A read-only view of a writable array.
    template <class U>
        requires std::is_same_v<const U, T>
    one_based(one_based<U> other) : first_(other.at(1)) {}
    T& operator()(int64_t i) const { return first_[i - 1]; }
    // The address of element i, for the BLAS and for passing a part of the array on.
    T* at(int64_t i) const { return first_ + (i - 1); }

private:
    T* first_ = nullptr;
};

template <class T>
one_based(std::span<T>) -> one_based<T>;

// A column-major matrix with leading dimension lda: a(i, j) is element i + (j-1)*lda.
template <class T>
class one_based_matrix {
public:
    one_based_matrix(T* first, int32_t lda) : first_(first), lda_(lda) {}
    T& operator()(int64_t i, int64_t j) const { return first_[(i - 1) + (j - 1) * int64_t{lda_}]; }
    T* at(int64_t i, int64_t j) const { return &(*this)(i, j); }
    int32_t lda() const { return lda_; }

private:
    T* first_;
    int32_t lda_;
};

}  // namespace sparselu
