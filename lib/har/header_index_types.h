// One header of a header-array file as the index holds it: layout version, name, file
// position, largest record, and its subheaders by key. Records are shared through
// counted holders. Also the two dictionaries above it: the headers of one file (in file
// order) and the files by unit.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/kv_list_str.h"
#include "base/m_str.h"
#include "har/counted_ref.h"
#include "har/header_info_types.h"
#include "har/str_dict.h"

namespace header_index_types {

struct header_index {
    int32_t ref_count = 1;
    int32_t headerversion = 1;  // 1 old-style layout, 3 new-style layout
    m_str::str header_name;
    int32_t nsubhead = 0;  // the last generated subheader key
    kv_list_str::list_str sestructs = kv_list_str::create_list_str(1, "FriendsList");
    int64_t pos = 0;  // name record
    int64_t max_rec_len = 0;
    m_dict_str_header_info::dict_ref hinfo_dict;
};

using header_index_ref = har::counted_ref<header_index>;

// A fresh record with its empty subheader dictionary ("HinfoDict", 14 buckets).
void header_index_init(header_index_ref& hindex);

// A new empty subheader under the next generated key ("0001", "0002", ...).
void add_generic_subheader(header_index& hindex, header_info_types::header_info_ref& hinfo, m_str::str& subhead);

// The first friend in list order whose role is `role` (letter case ignored), with its key;
// none: an empty holder and an empty key.
void get_header_friend_by_role(header_index& hindex, kv_list_str::list_str& friends_list, std::string_view role,
                               header_info_types::header_info_ref& friend_info, m_str::str& shead_name);

// The subheader under `key`, or an empty holder.
header_info_types::header_info_ref subheader(header_index& hindex, const m_str::str& key);

}  // namespace header_index_types

namespace m_dict_str_header_index {

using header_index_types::header_index_ref;
using dict_str_header_index = har::str_dict<header_index_ref>;
using dict_ref = har::dict_ref<header_index_ref>;
using str_header_index_key_val = har::key_val<header_index_ref>;

inline void dict_str_header_index_init(dict_ref& dict, std::optional<int32_t> volume = std::nullopt,
                                       std::optional<std::string_view> dname = std::nullopt, bool ordered = false) {
    har::dict_init(dict, volume, dname, ordered);
}

}  // namespace m_dict_str_header_index

namespace m_dict_str_dict_str_header_index {

using value_ref = m_dict_str_header_index::dict_ref;
using dict_str_dict_str_header_index = har::str_dict<value_ref>;
using dict_ref = har::dict_ref<value_ref>;
using str_dict_str_header_index_key_val = har::key_val<value_ref>;

inline void dict_str_dict_str_header_index_init(dict_ref& dict, std::optional<int32_t> volume = std::nullopt,
                                                std::optional<std::string_view> dname = std::nullopt,
                                                bool ordered = false) {
    har::dict_init(dict, volume, dname, ordered);
}

}  // namespace m_dict_str_dict_str_header_index
