// One column of a model table: a growable array numbered from 1, allocated or not.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace mrmgcom1 {

// Largest number of bytes one column may take; a size from a file above it is refused
// as if memory had run out, before anything is allocated.
constexpr int64_t max_column_bytes = int64_t{1} << 31;

// Entries are numbered from 1, as the model numbers its sets, coefficients and so on; the
// store inside is 0-based and operator() is the one place that converts. An entry outside
// 1..size() throws std::out_of_range. A column remembers whether it is allocated, so the
// allocators can tell a double allocation and a free of nothing. New entries get the
// column's fill value (for texts, blanks of the column's width).
template <class T>
class column {
public:
    column() = default;
    column(std::initializer_list<T> values) : values_(values), allocated_(true) {}
    column& operator=(std::initializer_list<T> values) {
        values_ = values;
        allocated_ = true;
        return *this;
    }
    // An unallocated column whose new entries are `fill`.
    static column filled_with(T fill) {
        column c;
        c.fill_ = std::move(fill);
        return c;
    }

    T& operator()(int64_t i) { return values_.at(static_cast<std::size_t>(i - 1)); }
    const T& operator()(int64_t i) const { return values_.at(static_cast<std::size_t>(i - 1)); }

    int64_t size() const { return static_cast<int64_t>(values_.size()); }
    bool empty() const { return values_.empty(); }
    bool allocated() const { return allocated_; }
    const T& fill() const { return fill_; }

    // n entries, every one `value` (the column is allocated afresh).
    void assign(int64_t n, const T& value) {
        values_.assign(static_cast<std::size_t>(n), value);
        allocated_ = true;
    }
    // Grows or shrinks to n entries, keeping entries 1..min(n, size()).
    void resize(int64_t n, const T& value) {
        values_.resize(static_cast<std::size_t>(n), value);
        allocated_ = true;
    }
    // Frees the column.
    void clear() {
        values_ = std::vector<T>();
        allocated_ = false;
    }

    // Allocates n fill entries; throws std::bad_alloc when n is negative, above the byte
    // limit or not to be had. The column must not be allocated.
    void allocate(int64_t n) {
        if (n < 0 || n > max_column_bytes / bytes_per_entry()) throw std::bad_alloc();
        values_.assign(static_cast<std::size_t>(n), fill_);
        allocated_ = true;
    }
    // Frees the column and hands its entries over.
    std::vector<T> take() {
        std::vector<T> kept = std::move(values_);
        clear();
        return kept;
    }
    // Puts back entries 1..min(kept, size()) of an earlier take().
    void put_back(const std::vector<T>& kept) {
        const std::size_t n = std::min(kept.size(), values_.size());
        std::copy(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(n), values_.begin());
    }

    // The 0-based store, for bulk copies.
    std::vector<T>& store() { return values_; }
    const std::vector<T>& store() const { return values_; }

private:
    int64_t bytes_per_entry() const {
        int64_t bytes = static_cast<int64_t>(sizeof(T));
        if constexpr (std::is_same_v<T, std::string>) bytes += static_cast<int64_t>(fill_.size());
        return bytes;
    }

    std::vector<T> values_;
    T fill_{};
    bool allocated_ = false;
};

// A logical entry; a plain bool column would hand out proxies instead of references.
struct logical {
    bool value = false;
    logical() = default;
    logical(bool b) : value(b) {}
    operator bool() const { return value; }
};

// A text column of `width` characters.
inline column<std::string> text_column(int32_t width) {
    return column<std::string>::filled_with(std::string(static_cast<std::size_t>(width), ' '));
}

// A one-letter code column whose new entries are `initial`.
inline column<std::string> code_column(const char* initial = " ") {
    return column<std::string>::filled_with(initial);
}

// n blank texts of `width` characters, for columns of several texts per entry.
template <std::size_t n>
std::array<std::string, n> blank_array(int32_t width) {
    std::array<std::string, n> a;
    a.fill(std::string(static_cast<std::size_t>(width), ' '));
    return a;
}

}  // namespace mrmgcom1
