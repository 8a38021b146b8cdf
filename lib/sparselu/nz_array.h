// One array of the left-hand-side nonzero store: a heap block of 4-byte elements whose
// length changes in place. Lengthening keeps the contents and, for large blocks, moves
// pages rather than copying them, so the old and the new array never take memory at the
// same time. Element k (1-based) is data()[k - 1].
#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>
#include <type_traits>
#include <utility>

namespace mgmnz {

template <class T>
class nz_array {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    nz_array() = default;
    nz_array(const nz_array&) = delete;
    nz_array& operator=(const nz_array&) = delete;
    nz_array(nz_array&& other) noexcept { swap(other); }
    nz_array& operator=(nz_array&& other) noexcept {
        nz_array(std::move(other)).swap(*this);
        return *this;
    }
    ~nz_array() { std::free(first_); }

    bool allocated() const { return first_ != nullptr; }
    int32_t size() const { return size_; }
    T* data() { return first_; }
    const T* data() const { return first_; }
    std::span<T> view() { return {first_, static_cast<std::size_t>(size_)}; }
    std::span<const T> view() const { return {first_, static_cast<std::size_t>(size_)}; }
    T& operator()(int64_t k) { return first_[k - 1]; }
    const T& operator()(int64_t k) const { return first_[k - 1]; }

    // Allocates n elements (a negative n as 0), contents undefined; false when the array is
    // allocated already or the heap refuses.
    bool allocate(int32_t n) {
        if (allocated()) return false;
        const int32_t length = n < 0 ? 0 : n;
        first_ = static_cast<T*>(std::malloc(bytes(length)));
        if (first_ == nullptr) return false;
        size_ = length;
        return true;
    }

    void release() {
        std::free(first_);
        first_ = nullptr;
        size_ = 0;
    }

    // Makes the allocated array n long, keeping its first min(n, size()) elements; false,
    // with the array as it was, when the heap refuses.
    bool resize_keeping(int32_t n) {
        const int32_t length = n < 0 ? 0 : n;
        void* moved = std::realloc(first_, bytes(length));
        if (moved == nullptr) return false;
        first_ = static_cast<T*>(moved);
        size_ = length;
        return true;
    }

private:
    static std::size_t bytes(int32_t n) { return static_cast<std::size_t>(n > 0 ? n : 1) * sizeof(T); }
    void swap(nz_array& other) noexcept {
        std::swap(first_, other.first_);
        std::swap(size_, other.size_);
    }

    T* first_ = nullptr;
    int32_t size_ = 0;
};

}  // namespace mgmnz
