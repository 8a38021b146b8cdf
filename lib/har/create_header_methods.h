// Building the description of a header in the index: its data subheader linked to the
// caller's array, its full name, long name, coefficient name and set/element labelling
// as subheaders tied together by friend lists, and the subheaders taken from a file while
// it is indexed. The builders raise the header to the new-style layout where the
// old-style one cannot hold it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/indexing_types.h"
#include "base/m_str.h"
#include "har/data_container_types.h"
#include "har/header_index_types.h"

namespace create_header_methods {

using data_container_types::data_arrays;
using header_index_types::header_index;
using header_index_types::header_index_ref;

// The set and element labelling of a header's arguments (one entry per argument).
struct setel_info {
    std::vector<std::string> setnames;
    std::string argstatus;     // "k" set with element names, "u" set without, "e" one element
    std::string_view elements;  // element names, `lenelements` characters each
    int32_t lenelements = 12;
    std::vector<int64_t> elemaddr;     // 1-based index of the argument's first name in `elements`
    std::vector<int32_t> arraydims;    // elements of each argument's set
    std::vector<int32_t> elementnums;  // element number of each "e" argument
    bool from_file = false;            // read from a file: one the index cannot take is damaged
};

// Registers the header (created when absent) with its "HNAM" and data subheaders; the
// array is referenced, not copied. `data_type` is the file type c, i, r, d, l or q.
void set_header_data_obj(int32_t unitnr, std::string_view header, char data_type,
                         std::optional<std::string_view> role, const data_arrays& arrays,
                         indexing_types::indexer* index, std::optional<std::span<const int32_t>> data_dim,
                         std::optional<int32_t> c_len = std::nullopt);

// Attaches the caller's array as the target of a read of the subheader ("DATA").
void register_header_data_obj(int32_t unitnr, std::string_view header, std::optional<std::string_view> subheader,
                              const data_arrays& arrays, indexing_types::indexer* index,
                              std::optional<std::span<const int32_t>> data_dim,
                              std::optional<int32_t> c_len = std::nullopt);

void set_header_lname_via_hname(int32_t unitnr, std::string_view header, std::string_view lname, m_str::str& subhead);
void set_header_lname_via_hindex(const header_index_ref& hindex, std::string_view lname, m_str::str& subhead);
void set_header_sname_via_hname(int32_t unitnr, std::string_view header, std::string_view sname, m_str::str& subhead);
void set_header_sname_via_hindex(const header_index_ref& hindex, std::string_view sname, m_str::str& subhead);
void set_header_setel_info_via_hname(int32_t unitnr, std::string_view header, const setel_info& info,
                                     m_str::str& subhead);
void set_header_setel_info_via_hindex(const header_index_ref& hindex, const setel_info& info, m_str::str& subhead);

// The subheader describing a set, reused from an earlier argument or made ("ElementSet"
// with `names`, or "IntegerSet"); `from_file` as in setel_info.
void generate_set_match(header_index& hindex, std::string_view setname, const std::vector<std::string>* names,
                        std::string_view role, bool from_file, m_str::str& key, bool& found);

void add_header_friend(int32_t unitnr, std::string_view header, std::string_view parent, std::string_view friend_key);

// With the unit after a subheader's key record (at `ipos`): its meta and friends records
// into a new subheader stored under `subhead`; the unit is left at its data.
void replicate_header_from_file(int32_t unitnr, header_index& hindex, const m_str::str& subhead, int64_t ipos);

// Reads the subheader's data into storage it owns; "HNAM" gives the header its name.
void store_data_from_file(int32_t unitnr, header_index& hindex, const m_str::str& subhead);

// The strings held by a text subheader (character or string memory), trailing blanks removed.
std::vector<std::string> strings_of(const header_info_types::header_info& hinfo);

// A subheader holding owned strings of file type c, dimensions `dims`.
void own_strings(header_info_types::header_info& hinfo, std::vector<std::string> values,
                 std::vector<int32_t> dims);

}  // namespace create_header_methods
