// Data records of the old-style 1C (strings of one length), 2R (real4) and 2I (int4)
// headers: writers from a registered subheader, readers into the caller's memory.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "base/indexing_types.h"
#include "base/m_str.h"
#include "har/header_info_types.h"

namespace putheaders_v1 {

using indexing_types::indexer;

// 1C records from character memory (the indexer's dimensions: character position, string).
void write_header_1c(int32_t unitnr, header_info_types::header_info& hinfo);
// 1C records from string memory, each string cut or blank-filled to `len_out` characters.
void write_header_1c_s(int32_t unitnr, header_info_types::header_info& hinfo, int32_t len_out);
// 2R and 2I records of the (d1, d2) matrix on file; `max_rec_len` rises to each record's length.
void write_header_2r(int32_t unitnr, header_info_types::header_info& hinfo, int64_t& max_rec_len);
void write_header_2i(int32_t unitnr, header_info_types::header_info& hinfo, int64_t& max_rec_len);

// Strings of the file's length `file_len` (the target's when absent) are cut or padded to
// the target's; cutting a character that is not blank ends the run.
void read_header_1c(int32_t unitnr, std::span<char> cvec, indexer* index, int64_t& max_rec_len,
                    std::optional<int32_t> file_len = std::nullopt);
void read_header_1c_s(int32_t unitnr, std::span<m_str::str> svec, indexer* index, int32_t ch_len,
                      int64_t& max_rec_len);
void read_header_2r(int32_t unitnr, std::span<float> array, indexer* index, int64_t max_rec_len);
void read_header_2r_d(int32_t unitnr, std::span<double> array, indexer* index, int64_t max_rec_len);
void read_header_2i(int32_t unitnr, std::span<int32_t> array, indexer* index, int64_t max_rec_len);

}  // namespace putheaders_v1
