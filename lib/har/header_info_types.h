// One subheader of a header-array header: its place in the file, its type, storage and
// dimensions on file, its role and friends, and the link to the memory of its values.
// Records are shared through counted holders.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/indexing_types.h"
#include "base/kv_list_str.h"
#include "base/m_str.h"
#include "har/counted_ref.h"
#include "har/data_container_types.h"
#include "har/str_dict.h"

namespace header_info_types {

struct header_info {
    int32_t ref_count = 1;
    int64_t pos = -1;       // key record (new style); -1 until set
    int64_t data_pos = -1;  // first data record; -1 until set
    char data_type = ' ';   // file type: c, i, r, d, l, q, v
    char transfer_type = 't';
    bool issparse = false;
    int32_t onfile_clen = 0;
    std::optional<std::vector<int32_t>> onfile_dim;  // for c without the string length
    std::string onfile_storage = "    ";             // old-style headers: FULL or SPSE
    std::string onfile_dtype = "  ";                 // old-style type code; "03" new style
    kv_list_str::list_str friends_list = kv_list_str::create_list_str(4, "FriendsList");
    m_str::str role;  // without trailing blanks
    data_container_types::data_container in_data;
};

using header_info_ref = har::counted_ref<header_info>;

// A fresh record in `hinfo` (what it held is given up first).
void header_info_init(header_info_ref& hinfo);

// Sets the items given (a new record first when the holder is empty). Dimensions given
// again replace the earlier ones.
void set_header_info(header_info_ref& hinfo, std::optional<std::string_view> data_type,
                     std::optional<std::string_view> role, std::optional<std::string_view> transfer,
                     std::optional<std::span<const int32_t>> onfile_dim, std::optional<int32_t> onfile_clen);

// Links memory to the subheader; it must agree with the dimensions on file (sizes of 1
// left out on both sides), or it gives them. With `has_data` the nonzeros are counted
// and the sparse flag set by the run's storage options.
void set_header_data(header_info& hinfo, bool has_data, const data_container_types::data_arrays& arrays,
                     std::optional<bool> should_release, std::optional<std::span<const int32_t>> data_dim,
                     indexing_types::indexer* index, std::optional<int32_t> c_len);

// True when the dimensions agree once sizes of 1 are left out and the products are equal.
bool dimensions_match(std::span<const int32_t> on_file, std::span<const int32_t> data);

}  // namespace header_info_types

namespace m_dict_str_header_info {

using header_info_types::header_info_ref;
using dict_str_header_info = har::str_dict<header_info_ref>;
using dict_ref = har::dict_ref<header_info_ref>;
using str_header_info_key_val = har::key_val<header_info_ref>;

inline void dict_str_header_info_init(dict_ref& dict, std::optional<int32_t> volume = std::nullopt,
                                      std::optional<std::string_view> dname = std::nullopt, bool ordered = false) {
    har::dict_init(dict, volume, dname, ordered);
}

}  // namespace m_dict_str_header_info
