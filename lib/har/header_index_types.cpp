/*
 * Creates header records and finds their subheaders by key. The subheaders live in the header's
 * own dictionary, while friends lists hold just keys, so following a friend means a lookup through
 * subheader().
 */
#include "har/header_index_types.h"

namespace header_index_types {

void header_index_init(header_index_ref& hindex) {
    hindex = header_index_ref::adopt(new header_index);
    m_dict_str_header_info::dict_str_header_info_init(hindex->hinfo_dict, 14, "HinfoDict");
}

void add_generic_subheader(header_index& hindex, header_info_types::header_info_ref& hinfo, m_str::str& subhead) {
    header_info_types::header_info_init(hinfo);
    // Counted up before the key is made, so numbering starts at 1 and nsubhead names the newest
    // key: 11 becomes 12 and gives "0012".
    ++hindex.nsubhead;
    subhead = m_str::str_from_int(hindex.nsubhead, "I4.4");
    hindex.hinfo_dict->set(subhead, hinfo);
}

void get_header_friend_by_role(header_index& hindex, kv_list_str::list_str& friends_list, std::string_view role,
                               header_info_types::header_info_ref& friend_info, m_str::str& shead_name) {
    friend_info.reset();
    shead_name = m_str::str("");
    const m_str::str wanted(role);
    for (int32_t k = 1; k <= kv_list_str::list_str_size(friends_list); ++k) {
        const m_str::str key = kv_list_str::list_str_get(friends_list, k);
        header_info_types::header_info_ref candidate = subheader(hindex, key);
        // A key with no subheader in this header gives an empty holder and is passed over.
        if (candidate && candidate->role == wanted) {
            friend_info = candidate;
            shead_name = key;
            return;
        }
    }
}

header_info_types::header_info_ref subheader(header_index& hindex, const m_str::str& key) {
    header_info_types::header_info_ref h;
    hindex.hinfo_dict->get(key, h);
    return h;
}

}  // namespace header_index_types
