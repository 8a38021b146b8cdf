// What the index knows about a header, handed to callers as flat records: the metadata
// record har_meta_type (names, types, dimensions, set and element labelling), the basic
// and labelling records of the routine layer, and single items. Nothing here reads the
// file: everything comes from the index.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/kv_list_str.h"
#include "base/m_str.h"

namespace kvbas1_procedures {
struct tphabasicinfo;
struct tphasetandeltinfo;
}  // namespace kvbas1_procedures

namespace kv_header_interface {

struct har_meta_type {
    int32_t headerversion = 0;  // 1 old-style, 3 new-style
    m_str::str headername;      // as the caller gave it
    m_str::str longname;        // empty when the header has none
    m_str::str symname;         // coefficient name; empty when none
    char data_type = ' ';       // file type c, i, r, d, l, q, v
    std::string dtype = "  ";   // old-style type code; "03" for a new-style subheader
    std::string storage = "    ";  // FULL or SPSE for old-style headers, blank otherwise
    std::vector<int64_t> dims;     // on-file dimensions (character data: without the string length)
    int32_t max_str_len_data = 0;  // string length of character data
    // The labelling, present only when the header has set information; one entry per argument.
    std::optional<std::vector<m_str::str>> setnames;
    kv_list_str::list_str stel;  // element names of the arguments, in argument order
    std::vector<char> argstatus;      // k set with names, u set without names, e one element
    std::vector<int32_t> argpos;      // e: the element's number within its set, else 0
    std::vector<int32_t> startinstel; // k, e: position in stel of the first name; u: 0
    int32_t maxsetlen = 0;
    int32_t maxellen = 0;
};

// Fills `meta` (fresh, or emptied by destroy_meta) for that subheader of the header.
// A missing header or subheader ends the run.
void compile_har_meta_data(int32_t unitnr, std::string_view header, std::string_view subheader,
                           har_meta_type& meta);

// Every field of the basic record from the metadata of a header of the file on `unitnr`,
// which a refusal names.
void meta_to_basic(int32_t unitnr, const har_meta_type& meta, kvbas1_procedures::tphabasicinfo& basicinfo);

// Empties the arrays and the element list of the record.
void destroy_meta(har_meta_type& meta);

// The basic and/or labelling record of the subheader ("DATA" when absent); a null
// pointer is an output not asked for.
void translate_header_info(int32_t unitnr, std::string_view header,
                           std::optional<std::string_view> subheader = std::nullopt,
                           kvbas1_procedures::tphabasicinfo* basicinfo = nullptr,
                           kvbas1_procedures::tphasetandeltinfo* setelinfo = nullptr);

// Single items of the subheader ("DATA" when absent); only the outputs given are set.
// `lname` keeps its size (blank-filled, then the long name cut to fit); `dims` gets the
// on-file dimensions; `dtype` is two characters.
struct header_info_request {
    std::string* lname = nullptr;
    std::vector<int32_t>* dims = nullptr;
    int32_t* c_len = nullptr;
    char* data_type = nullptr;
    std::string* dtype = nullptr;
    int32_t* version = nullptr;
};
void get_header_info(int32_t unitnr, std::string_view header, std::optional<std::string_view> subheader,
                     const header_info_request& out);

}  // namespace kv_header_interface
