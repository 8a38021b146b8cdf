// The typed data blocks: the writers, readers, nonzero counters and block copies that
// move the values of one subheader between memory of one element type and records of
// another. Each module is named by its two type letters (r 4-byte real, d 8-byte real,
// i 4-byte integer, q 8-byte integer, l logical, c characters, s strings): a writer and a
// copy convert the first type into the second, a reader converts file type (first) into
// memory type (second). Every walk goes through the indexer, which is left at its first
// position afterwards.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/indexing_types.h"
#include "base/m_str.h"
#include "har/data_container_types.h"

namespace typed_blocks {

using indexing_types::indexer;
using data_container_types::logical4;

// The block of an array in memory that a copy takes, and where it goes (per dimension:
// nssmap 0 plain, > 0 a chain of subset maps, < 0 a shift by intertemporal offsets).
struct copy_block {
    int32_t acdim = 0;
    std::string_view copystyle;  // "gaps" or "nogaps", trailing blanks ignored
    std::span<const int32_t> nssmap;
    std::span<const int32_t> ssdecn;
    std::span<const int64_t> ssmp;
    std::span<const int64_t> ssmpst;
    std::span<const int64_t> ssios;
    std::span<const int64_t> numtousearray;
    std::span<const int64_t> dimarray;
    std::span<const int64_t> stposarray;
    std::span<const int64_t> dimoutarray;
    int64_t sizeoutarray = 0;
    int64_t stposoutarray = 1;
};

}  // namespace typed_blocks

// New-style numeric blocks (writer: memory first; reader: file first), counters, the
// old-style RE/RL records and the block copies, by module.
namespace har_data_write_r_r {
using typed_blocks::indexer;
void write_header_r_r(int32_t unitnr, std::span<const float> array, indexer* index, int64_t nnon_zero, bool issparse);
void read_header_r_r(int32_t unitnr, std::span<float> array, indexer* index, bool issparse);
void compute_sparsity_r(std::span<const float> array, indexer* index, int64_t& nnon_zero);
void write_header_r_r_v1(int32_t unitnr, std::span<const float> array, indexer* index, int64_t nnon_zero,
                         bool issparse);
void read_header_r_r_v1(int32_t unitnr, std::span<float> array, indexer* index, bool issparse);
void copy_header_r_r(const typed_blocks::copy_block& block, std::span<const float> array, std::span<float> outarray);
}  // namespace har_data_write_r_r

namespace har_data_write_r_d {
using typed_blocks::indexer;
void write_header_r_d(int32_t unitnr, std::span<const float> array, indexer* index, int64_t nnon_zero, bool issparse);
void read_header_r_d(int32_t unitnr, std::span<double> array, indexer* index, bool issparse);
void read_header_r_d_v1(int32_t unitnr, std::span<double> array, indexer* index, bool issparse);
void copy_header_r_d(const typed_blocks::copy_block& block, std::span<const float> array, std::span<double> outarray);
}  // namespace har_data_write_r_d

namespace har_data_write_r_i {
using typed_blocks::indexer;
void read_header_r_i(int32_t unitnr, std::span<int32_t> array, indexer* index, bool issparse);
void read_header_r_i_v1(int32_t unitnr, std::span<int32_t> array, indexer* index, bool issparse);
}  // namespace har_data_write_r_i

namespace har_data_write_d_d {
using typed_blocks::indexer;
void write_header_d_d(int32_t unitnr, std::span<const double> array, indexer* index, int64_t nnon_zero, bool issparse);
void read_header_d_d(int32_t unitnr, std::span<double> array, indexer* index, bool issparse);
void compute_sparsity_d(std::span<const double> array, indexer* index, int64_t& nnon_zero);
void copy_header_d_d(const typed_blocks::copy_block& block, std::span<const double> array, std::span<double> outarray);
}  // namespace har_data_write_d_d

namespace har_data_write_d_r {
using typed_blocks::indexer;
void write_header_d_r(int32_t unitnr, std::span<const double> array, indexer* index, int64_t nnon_zero, bool issparse);
void read_header_d_r(int32_t unitnr, std::span<float> array, indexer* index, bool issparse);
void write_header_d_r_v1(int32_t unitnr, std::span<const double> array, indexer* index, int64_t nnon_zero,
                         bool issparse);
void copy_header_d_r(const typed_blocks::copy_block& block, std::span<const double> array, std::span<float> outarray);
}  // namespace har_data_write_d_r

namespace har_data_write_d_i {
using typed_blocks::indexer;
void read_header_d_i(int32_t unitnr, std::span<int32_t> array, indexer* index, bool issparse);
}  // namespace har_data_write_d_i

namespace har_data_write_i_i {
using typed_blocks::indexer;
void write_header_i_i(int32_t unitnr, std::span<const int32_t> array, indexer* index, int64_t nnon_zero, bool issparse);
void read_header_i_i(int32_t unitnr, std::span<int32_t> array, indexer* index, bool issparse);
void compute_sparsity_i(std::span<const int32_t> array, indexer* index, int64_t& nnon_zero);
void copy_header_i_i(const typed_blocks::copy_block& block, std::span<const int32_t> array,
                     std::span<int32_t> outarray);
}  // namespace har_data_write_i_i

namespace har_data_write_i_r {
using typed_blocks::indexer;
void write_header_i_r(int32_t unitnr, std::span<const int32_t> array, indexer* index, int64_t nnon_zero, bool issparse);
void read_header_i_r(int32_t unitnr, std::span<float> array, indexer* index, bool issparse);
void write_header_i_r_v1(int32_t unitnr, std::span<const int32_t> array, indexer* index, int64_t nnon_zero,
                         bool issparse);
void copy_header_i_r(const typed_blocks::copy_block& block, std::span<const int32_t> array, std::span<float> outarray);
}  // namespace har_data_write_i_r

namespace har_data_write_i_d {
using typed_blocks::indexer;
void write_header_i_d(int32_t unitnr, std::span<const int32_t> array, indexer* index, int64_t nnon_zero, bool issparse);
void read_header_i_d(int32_t unitnr, std::span<double> array, indexer* index, bool issparse);
void copy_header_i_d(const typed_blocks::copy_block& block, std::span<const int32_t> array,
                     std::span<double> outarray);
}  // namespace har_data_write_i_d

namespace har_data_write_l_l {
using typed_blocks::indexer;
using typed_blocks::logical4;
void write_header_l_l(int32_t unitnr, std::span<const logical4> array, indexer* index, int64_t nnon_zero, bool issparse);
void read_header_l_l(int32_t unitnr, std::span<logical4> array, indexer* index, bool issparse);
void compute_sparsity_l(std::span<const logical4> array, indexer* index, int64_t& nnon_zero);
}  // namespace har_data_write_l_l

namespace har_data_write_q_q {
using typed_blocks::indexer;
void write_header_q_q(int32_t unitnr, std::span<const int64_t> array, indexer* index, int64_t nnon_zero, bool issparse);
void read_header_q_q(int32_t unitnr, std::span<int64_t> array, indexer* index, bool issparse);
void compute_sparsity_q(std::span<const int64_t> array, indexer* index, int64_t& nnon_zero);
}  // namespace har_data_write_q_q

// Text blocks: character memory (strings of one length, one after another, the indexer's
// first dimension the character position) and string memory.
namespace har_data_write_c_c {
using typed_blocks::indexer;
void write_header_c_c(int32_t unitnr, std::span<const char> array, indexer* index, int64_t nnon_zero, bool issparse);
void read_header_c_c(int32_t unitnr, std::span<char> array, indexer* index, bool issparse, int32_t max_len);
void compute_sparsity_c(std::span<const char> array, indexer* index, int64_t& nnon_zero);
}  // namespace har_data_write_c_c

namespace har_data_write_s_c {
using typed_blocks::indexer;
void write_header_s_c(int32_t unitnr, std::span<const m_str::str> array, indexer* index, int64_t nnon_zero,
                      bool issparse, int32_t max_len);
void read_header_c_s(int32_t unitnr, std::span<m_str::str> array, indexer* index, bool issparse, int32_t max_len);
void compute_sparsity_s(std::span<const m_str::str> array, indexer* index, int64_t& nnon_zero, int32_t& max_len);
}  // namespace har_data_write_s_c
