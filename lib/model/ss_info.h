// Subset relations between any two sets: the record of one pair (is-subset flag and map),
// the string-keyed dictionary that caches the records by pair, and the questions the
// implied-SUBSET adder and the mapping code ask of them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "har/counted_ref.h"
#include "har/str_dict.h"
#include "tables/column.h"

namespace ss_info_types {

struct ss_info_type {
    bool is_ss = false;                // the domain set is a subset of the codomain set
    mrmgcom1::column<int32_t> map;     // position in the codomain of each domain element; none
                                       // while not allocated
    int32_t ref_count = 1;
};

using ss_info_ref = har::counted_ref<ss_info_type>;

// info refers to a new record (is_ss false, no map) after giving up what it held.
void ss_info_init(ss_info_ref& info);
// info_source gives up what it held and shares info_target's record.
void ss_info_type_retain(ss_info_ref& info_source, const ss_info_ref& info_target);
// Gives up the holding; the last holder frees the record and its map.
void ss_info_type_release(ss_info_ref& info);

}  // namespace ss_info_types

namespace m_dict_str_ss_info_type {

using dict_str_ss_info_type = har::str_dict<ss_info_types::ss_info_ref>;
using dict_ref = har::dict_ref<ss_info_types::ss_info_ref>;
using str_ss_info_type_key_val = har::key_val<ss_info_types::ss_info_ref>;

void dict_str_ss_info_type_init(dict_ref& dict, std::optional<int32_t> volume = std::nullopt,
                                std::optional<std::string_view> dname = std::nullopt);
void dict_str_ss_info_type_retain(dict_ref& dict_source, const dict_ref& dict_target);
void dict_str_ss_info_type_release(dict_ref& dict);
// Removes every item and the buckets; dict refers to nothing afterwards.
void dict_str_ss_info_type_destroy(dict_ref& dict);

}  // namespace m_dict_str_ss_info_type

namespace ss_info {

struct variables {
    m_dict_str_ss_info_type::dict_ref subset_dict;  // made on first use, 200 buckets, "ss_info"
    int32_t nssbefchecked = 0;                      // SUBSET statements 1..n entered in subset_dict
    void reset();
};

variables& vars();

// The cache key of the pair: "12TO7" for (12, 7).
std::string pair_key(int32_t asetnum, int32_t bsetnum);

// Whether one of SUBSET statements 1..nssbefig (or any entered before) declares set asetnum
// a subset of set bsetnum; chains do not count. postsimch is not used.
void a_subset_b(int32_t asetnum, int32_t bsetnum, std::string_view postsimch, int32_t nssbefig, bool& is_subset);

// A new record for (domain, codomain): the same set (identity map) or a subset declared by
// one of statements 1..nssbefig (its stored map), post-simulation subsets left out when
// postsimch is "n". Anything else stops when notfoundfatal, else comes back not a subset.
void compute_subset_map(int32_t domain, int32_t codomain, std::string_view postsimch, int32_t nssbefig,
                        ss_info_types::ss_info_ref& info, bool notfoundfatal = true);

// For each element of domain, its position in codomain reached by going up into the domain of
// the first mapping coefficient of stmap, through each mapping in turn (offset_map(i) added
// after mapping i) and up into the next one's domain or, after the last, into codomain;
// domain_offset is added on the first step. index_struct must not be allocated on entry.
void get_map_from_to(int32_t domain, int32_t codomain, int32_t domain_offset, std::span<const int32_t> stmap,
                     std::span<const int32_t> offset_map, std::string_view postsimch, int32_t nssbefig,
                     mrmgcom1::column<int32_t>& index_struct);

}  // namespace ss_info
