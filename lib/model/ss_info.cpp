/*
 * Answers whether one set is a subset of another and builds the position maps between them.
 * Records are cached in one dictionary keyed by the ordered pair of set numbers: a_subset_b enters
 * flags from the SUBSET statements, while map_record adds maps when they are first needed.
 * compute_subset_map builds a record without touching the cache. get_map_from_to chains such maps
 * with the values of mapping coefficients to carry each element of a set into another set.
 */
#include "model/ss_info.h"

#include <algorithm>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "model/array_utils.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"

namespace ss_info_types {

// The record is created with ref_count 1, which stands for the holding that info takes over.
void ss_info_init(ss_info_ref& info) { info = ss_info_ref::adopt(new ss_info_type); }

void ss_info_type_retain(ss_info_ref& info_source, const ss_info_ref& info_target) { info_source = info_target; }

void ss_info_type_release(ss_info_ref& info) { info.reset(); }

}  // namespace ss_info_types

namespace m_dict_str_ss_info_type {

void dict_str_ss_info_type_init(dict_ref& dict, std::optional<int32_t> volume, std::optional<std::string_view> dname) {
    har::dict_init(dict, volume, dname);
}

void dict_str_ss_info_type_retain(dict_ref& dict_source, const dict_ref& dict_target) { dict_source = dict_target; }

void dict_str_ss_info_type_release(dict_ref& dict) {
    // The last holder empties the dictionary as well as letting go of it; with a ref_count of 2 or
    // more only this holding is dropped and the items stay for the others.
    if (dict && dict->ref_count == 1) return dict_str_ss_info_type_destroy(dict);
    dict.reset();
}

void dict_str_ss_info_type_destroy(dict_ref& dict) {
    // Empties the dictionary whatever its ref_count, so other holders would be left with one that
    // has no items. It must run before reset, which gives up the access to it.
    if (dict) har::dict_destroy(*dict);
    dict.reset();
}

}  // namespace m_dict_str_ss_info_type

namespace ss_info {

namespace {

constexpr int32_t cache_buckets = 200;

m_dict_str_ss_info_type::dict_str_ss_info_type& cache() {
    auto& v = vars();
    if (!v.subset_dict) m_dict_str_ss_info_type::dict_str_ss_info_type_init(v.subset_dict, cache_buckets, "ss_info");
    return *v.subset_dict;
}

// What the subset search answers when it looks no further than one statement: level 0 for
// the same set, level 1 and the statement for a declared subset, else not found (-1).
int32_t declared_level(int32_t domain, int32_t codomain, bool ignore_postsim, int32_t nssbefig, int32_t& statement) {
    // Equal sets are settled before any statement is looked at, and statement is then left unset;
    // it is meaningful only with level 1. If several statements declare the pair, the first one
    // not skipped wins.
    if (domain == codomain) return 0;
    const auto& m = mrmgcom1::vars();
    for (int32_t k = 1; k <= nssbefig; ++k) {
        if (ignore_postsim && m.sspostsim(k) == "y") continue;
        if (m.ssltsn(k) == domain && m.ssbgsn(k) == codomain) {
            statement = k;
            return 1;
        }
    }
    return -1;
}

[[noreturn]] void not_a_subset(std::string_view text) {
    termination::error_stop("compute_subset_map", text, termination::internal_error);
}

// map(i) = position in the big set of subset s of the element at map(i) of its small set.
void follow_map(int32_t s, mrmgcom1::column<int32_t>& map) {
    const auto& m = mrmgcom1::vars();
    const auto& v = pvinc6::vars();
    const int64_t start = m.ssmpst(s);
    for (int32_t i = 1; i <= map.size(); ++i) {
        // The stored map of subset s begins at ssmpst(s). With a start of 41 and map(i) = 3, the
        // position is read from ssmp(43). A start below 1, or a position beyond the part in use,
        // stops the run.
        const int64_t at = start + map(i) - 1;
        if (start < 1 || at > v.nssmp || at > v.ssmp.size()) {
            termination::error_stop("compute_subset_map", "E-Subset map not built", termination::internal_error);
        }
        map(i) = static_cast<int32_t>(v.ssmp(at));
    }
}

}  // namespace

// Drops the dictionary and sets nssbefchecked to 0 together. Clearing only the dictionary would
// make a_subset_b skip statements whose records are gone.
void variables::reset() { *this = variables{}; }

variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

std::string pair_key(int32_t asetnum, int32_t bsetnum) {
    // The separator keeps pairs apart that would otherwise run together: (1, 12) gives "1TO12" and
    // (11, 2) gives "11TO2". Order counts, so (7, 12) and (12, 7) are separate records.
    return m_str::str_from_int(asetnum).chars() + "TO" + m_str::str_from_int(bsetnum).chars();
}

void a_subset_b(int32_t asetnum, int32_t bsetnum, std::string_view /*postsimch*/, int32_t nssbefig,
                bool& is_subset) {
    static const kv_callinfo::routine_name name{"A_Subset_B"};
    kv_callinfo::call_frame frame(name);
    auto& dict = cache();
    auto& v = vars();
    const auto& m = mrmgcom1::vars();
    // Only statements not yet entered are visited: after 10 were checked, a call with nssbefig =
    // 14 enters 11 to 14. A smaller nssbefig enters nothing and leaves the earlier entries in
    // force.
    for (int32_t k = v.nssbefchecked + 1; k <= nssbefig; ++k) {
        const m_str::str key(pair_key(m.ssltsn(k), m.ssbgsn(k)));
        ss_info_types::ss_info_ref record;
        // An existing record is looked up first so that a map already cached for the pair is kept
        // and only its flag is set.
        dict.get(key, record);
        if (!record) {
            ss_info_types::ss_info_init(record);
            dict.set(key, record);
        }
        // Setting the flag after dict.set still reaches the cache, because record and the
        // dictionary share one counted record.
        record->is_ss = true;
    }
    if (nssbefig > v.nssbefchecked) v.nssbefchecked = nssbefig;
    ss_info_types::ss_info_ref record;
    dict.get(m_str::str(pair_key(asetnum, bsetnum)), record);
    is_subset = record && record->is_ss;
}

void compute_subset_map(int32_t domain, int32_t codomain, std::string_view postsimch, int32_t nssbefig,
                        ss_info_types::ss_info_ref& info, bool notfoundfatal) {
    static const kv_callinfo::routine_name name{"compute_subset_map"};
    kv_callinfo::call_frame frame(name);
    ss_info_types::ss_info_init(info);
    const auto& m = mrmgcom1::vars();
    int32_t statement = 0;
    // Post-simulation subsets are skipped only when postsimch is "n"; any other value lets them
    // count.
    int32_t level = declared_level(domain, codomain, fixed::trim(postsimch) == "n", nssbefig, statement);
    info->is_ss = level >= 0;
    bool ordinary_kind = m.sttp(domain) == "n";
    if (level < 0) {
        const bool both_intertemporal = m.sttp(domain) == "i" && m.stelst(domain) == "i" &&
                                        m.sttp(codomain) == "i" && m.stelst(codomain) == "i";
        // Two intertemporal sets with equal stistm are accepted without a SUBSET statement, as
        // level 2. Clearing ordinary_kind makes the code below allocate their map without filling
        // it.
        if (both_intertemporal && m.stistm(domain) == m.stistm(codomain)) {
            level = 2;
            ordinary_kind = false;
        } else if (both_intertemporal) {
            if (notfoundfatal) not_a_subset("E-Not a subset [1]");
            return;
        } else {
            // A caller that passes notfoundfatal as false gets the new record back with is_ss
            // false and no map.
            if (!notfoundfatal) return;
            kv_output::kv_to_out_1('t', 0,
                                   m_str::str("%% " + std::string(fixed::trim(m.stnam(domain))) + " not subset of " +
                                              std::string(fixed::trim(m.stnam(codomain)))));
            return not_a_subset("E-Not a subset [2]");
        }
    }
    // Without set sizes, or for an empty domain, the record keeps its flag but has no map, which
    // map_record treats as still to be computed.
    if (!m.ssz.allocated()) return;
    const int32_t n = m.ssz(domain);
    if (n <= 0) return;
    info->map.allocate(n);
    if (level > 0 && !ordinary_kind) return;  // intertemporal maps are not filled
    // The identity is the whole answer for level 0 and the starting point for level 1, where
    // follow_map replaces each position by its place in the big set.
    for (int32_t i = 1; i <= n; ++i) info->map(i) = i;
    if (level == 1) follow_map(statement, info->map);
}

namespace {

// The record of (from, to) with its map, computed and cached when missing or without a map.
ss_info_types::ss_info_ref map_record(int32_t from, int32_t to, std::string_view postsimch, int32_t nssbefig) {
    auto& dict = cache();
    const m_str::str key(pair_key(from, to));
    ss_info_types::ss_info_ref record;
    dict.get(key, record);
    // A record entered by a_subset_b has a flag but no map, so it is computed here and replaced in
    // the cache. The key holds only the pair, so once a map is cached, postsimch and nssbefig no
    // longer influence the result. An unrelated pair stops the run, as notfoundfatal is true.
    if (!record || !record->map.allocated()) {
        compute_subset_map(from, to, postsimch, nssbefig, record, true);
        dict.set(key, record);
    }
    return record;
}

[[noreturn]] void out_of_range() {
    termination::error_stop("get_map_from_to", "E-Argument out of range", termination::ordinary_error);
}

// The integer values of mapping coefficient csno, through the program's view.
std::span<int32_t> mapping_values(int32_t csno, std::string& errmes) {
    mgbas1::tpcsvcrpointers cvrp;
    mgbas1::tpcsvcdpointers cvdp;
    mgbas1::tpcsvcipointers cvip;
    mgbas1::tpcscpointers cscp;
    mgctp(csno, cvrp, cvdp, cvip, cscp, errmes);
    std::span<float> reals;
    std::span<double> doubles;
    std::span<int32_t> integers;
    // All three kinds of pointer are passed on, but only the integer values are of use, since a
    // mapping yields positions.
    array_utils::flatten_ptr_array(cvrp, cvdp, cvip, reals, doubles, integers, 1);
    return integers;
}

}  // namespace

void get_map_from_to(int32_t domain, int32_t codomain, int32_t domain_offset, std::span<const int32_t> stmap,
                     std::span<const int32_t> offset_map, std::string_view postsimch, int32_t nssbefig,
                     mrmgcom1::column<int32_t>& index_struct) {
    static const kv_callinfo::routine_name name{"get_map_from_to"};
    kv_callinfo::call_frame frame(name);
    const auto& m = mrmgcom1::vars();
    if (index_struct.allocated()) {
        termination::error_stop("get_map_from_to", "E-INDEX_STRUCT already allocated", termination::internal_error);
    }
    index_struct.allocate(std::max(m.ssz(domain), 0));
    std::string errmes(80, ' ');
    const auto n = static_cast<int32_t>(stmap.size());
    // n mappings need n + 1 upward steps, hence the inclusive bound. With one mapping, step 0 goes
    // from domain to the mapping's domain, and step 1 from the mapping's codomain to codomain.
    // offset_map needs at least n entries.
    for (int32_t i = 0; i <= n; ++i) {
        const int32_t from = i == 0 ? domain : m.csmpcd(stmap[static_cast<std::size_t>(i - 1)]);
        const int32_t to = i == n ? codomain : m.csmpdm(stmap[static_cast<std::size_t>(i)]);
        // record must stay alive through the step, because map refers to the column inside it.
        const ss_info_types::ss_info_ref record = map_record(from, to, postsimch, nssbefig);
        const auto& map = record->map;
        // Position p of from, as a position in to; a position the map does not cover is out of range.
        const auto up = [&map](int64_t p) { return p >= 1 && p <= map.size() ? map(p) : 0; };
        if (i == 0) {
            for (int64_t k = 1; k <= index_struct.size(); ++k) index_struct(k) = domain_offset + up(k);
        } else {
            const std::span<int32_t> v = mapping_values(stmap[static_cast<std::size_t>(i - 1)], errmes);
            const int32_t offset = offset_map[static_cast<std::size_t>(i - 1)];
            for (int64_t k = 1; k <= index_struct.size(); ++k) {
                const int64_t at = index_struct(k);
                if (at < 1 || at > static_cast<int64_t>(v.size())) return out_of_range();
                // For example, an index of 4 picks v[3]; if that is 2, up(2) is 5 and offset is 1,
                // the new index is 6. The old index is overwritten, so each step starts from the
                // result of the one before.
                index_struct(k) = offset + up(v[static_cast<std::size_t>(at - 1)]);
            }
        }
        // Checked after each step, not just at the end, so that a bad position is caught before it
        // serves as a subscript into the next mapping.
        for (int64_t k = 1; k <= index_struct.size(); ++k) {
            if (index_struct(k) <= 0 || index_struct(k) > m.ssz(to)) return out_of_range();
        }
    }
}

}  // namespace ss_info
