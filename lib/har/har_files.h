// The index of the open header-array files: for each unit (by number) its headers in file
// order, each with its subheaders. Built when a file is opened, grown as headers are
// registered for writing, dropped when the file is closed. Also the per-unit flag that
// marks a header-array file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/m_str.h"
#include "har/header_index_types.h"

namespace har_files {

struct module {
    m_dict_str_dict_str_header_index::dict_ref index;  // absent until a file is indexed
    void reset() { *this = module(); }
};
module& vars();

// Gives the unit a fresh, empty dictionary of headers (creating the index when needed).
void ensure_har_file_index(int32_t unitnr);

// Stores the header under its name; a name already present keeps its place and gets the
// new record.
void add_header_to_har_file(int32_t unitnr, const header_index_types::header_index_ref& hindex);

// The header's record (trailing blanks of the name ignored, letter case too). An absent
// header is created when `should_generate`, else the run ends.
void get_header_index(int32_t unitnr, std::string_view header, header_index_types::header_index_ref& hindex,
                      bool should_generate);

// The record of the header's subheader ("DATA" when absent); a missing one ends the run.
void get_subheader_info(int32_t unitnr, std::string_view header, std::optional<std::string_view> subheader,
                        header_info_types::header_info_ref& hinfo);

// True when the file holds the header (and the subheader when given); `headerpos` gets
// the header's (or subheader's) position, 0 when absent. Never reads the file.
bool file_has_header(int32_t unitnr, std::string_view header,
                     std::optional<std::string_view> subheader = std::nullopt, int64_t* headerpos = nullptr);

// Whether the unit's file has been indexed as a header-array file.
bool has_index(int32_t unitnr);

// The names of the file's headers in file order (then those registered later).
void get_headers_on_file(int32_t unitnr, std::vector<m_str::str>& headers);

// Drops the unit's dictionary, if any; the index goes with its last unit.
void remove_har_file_index(int32_t unitnr);

// The 4-byte name on file of a header registered when the file held `n` headers and
// whose name is longer than 4 characters: "X" and three bytes 128 + base-100 digits of n.
std::string generated_name(int32_t n);

}  // namespace har_files
