// The link from a subheader to the memory that holds or receives its values: the memory
// type, a typed view of the caller's array (or of an array the container owns), the
// dimensions as seen from that memory, the iterator over the elements that belong to the
// header, and the count of nonzero elements with the sparsity it gives.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "base/indexing_types.h"
#include "base/m_str.h"

namespace data_container_types {

// A logical element in memory and on file: a 4-byte word, 0 false, anything else true.
using logical4 = int32_t;

// The arrays that set_data may link; the first one present in this order is used. A
// character array is the characters of all its strings, string after string.
struct data_arrays {
    std::optional<std::span<float>> rdat;
    std::optional<std::span<double>> ddat;
    std::optional<std::span<int32_t>> idat;
    std::optional<std::span<int64_t>> qdat;
    std::optional<std::span<logical4>> ldat;
    std::optional<std::span<char>> cdat;
    std::optional<std::span<m_str::str>> strdat;
    std::shared_ptr<void> owner;  // keeps an array alive that the container is to own
};

class data_container {
public:
    char thisdata = ' ';  // r, d, i, q, l, c, s; v: dimensions only; blank: no link
    bool should_release = false;
    std::span<float> r_dat;
    std::span<double> d_dat;
    std::span<int32_t> i_dat;
    std::span<int64_t> q_dat;
    std::span<logical4> l_dat;
    std::span<char> c_dat;
    std::span<m_str::str> str_dat;
    std::optional<std::vector<int32_t>> data_dim;  // for c without the string length
    int32_t c_len = 0;
    indexing_types::indexer* index = nullptr;  // shared
    int64_t nnon_zero = 0;
    float sparsity = 0.0f;
    std::shared_ptr<void> owned;  // the array owned when should_release

    data_container() = default;
    data_container(const data_container&) = delete;
    data_container& operator=(const data_container&) = delete;
    ~data_container();
};

// Links memory: exactly one of `data_dim` and `index`; for character memory with
// `data_dim` also `c_len`. A link already present is dropped first.
void set_data(data_container& in_data, const data_arrays& arrays, std::optional<bool> should_release,
              std::optional<std::span<const int32_t>> data_dim, indexing_types::indexer* index,
              std::optional<int32_t> c_len);

// Counts the nonzero elements the iterator visits and sets the sparsity (and, for text,
// the string length).
void compute_data_sparsity(data_container& in_data);

// Drops the link: an owned array is freed, the iterator given back, the dimensions freed.
void data_container_destroy(data_container& dat);

// Product of the dimensions (1 for none), in 64 bits; the largest value when it overflows.
int64_t product(std::span<const int32_t> dims);

}  // namespace data_container_types
