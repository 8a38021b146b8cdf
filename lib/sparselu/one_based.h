// A 1-based view of an array held from element 0: the pattern, sort and scaling routines
// keep the 1-based positions of their arguments, so they read line by line against the
// positions they document.
#pragma once

#include <cstdint>
#include <span>

namespace sparselu {

template <class T>
class one_based {
public:
    explicit one_based(std::span<T> values) : values_(values) {}
    T& operator()(int32_t i) const { return values_[static_cast<std::size_t>(i - 1)]; }

private:
    std::span<T> values_;
};

template <class T>
one_based(std::span<T>) -> one_based<T>;

}  // namespace sparselu
