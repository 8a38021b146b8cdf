// Subset relations by set pair: declared subsets only, the maps of a pair, and the cache
// dictionary against a plain unordered map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/fixed_text.h"
#include "model/ss_info.h"
#include "model/subset_maps.h"
#include "support/run_state.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"

namespace {

using run_state::contains;
using run_state::must_stop;

// Sets 1 small (2 elements), 2 mid (3), 3 big (5), 4 other (2); SUBSET statements small in
// mid (1), mid in big (2), with maps (2, 3) and (1, 4, 5).
class ss_info_test : public run_state::test {
protected:
    // Columns are allocated before anything is written to them. One SUBSET slot more than numss
    // counts is left free, so that a test can declare a third statement.
    void SetUp() override {
        test::SetUp();
        mrmgcom1::allst("p", 4, e);
        mrmgcom1::allss("p", 3, e);
        auto& m = mrmgcom1::vars();
        m.numst = 4;
        const char* names[] = {"small", "mid", "big", "other"};
        const int32_t sizes[] = {2, 3, 5, 2};
        for (int32_t s = 1; s <= 4; ++s) {
            m.stnam(s) = fixed::make(names[s - 1], 12);
            m.ssz(s) = sizes[s - 1];
            m.sttp(s) = "n";
        }
        declare(1, 1, 2);
        declare(2, 2, 3);
        m.numss = 2;
        pvinc6::allssm("p", 1, e);
        place(1, {2, 3});
        place(2, {1, 4, 5});
    }
    void declare(int32_t ss, int32_t small_set, int32_t big_set) {
        auto& m = mrmgcom1::vars();
        m.ssltsn(ss) = small_set;
        m.ssbgsn(ss) = big_set;
        m.sspostsim(ss) = "n";
    }
    // Reserves and fills the map of subset ss as the SUBSET statement code does.
    void place(int32_t ss, std::vector<int64_t> map) {
        auto& v = pvinc6::vars();
        const auto k = static_cast<int64_t>(map.size());
        // Room comes first, since the writes below go past nssmp. The start of a map is 1-based:
        // from nssmp at 0, the map (2, 3) starts at 1 and (1, 4, 5) at 3. nssmp moves on only
        // after the fill, because the start and the write positions are both counted from its old
        // value.
        mgincpi8(v.nssmp + k, v.dssmp, "DSSMP", e);
        mrmgcom1::vars().ssmpst(ss) = v.nssmp + 1;
        for (int64_t j = 1; j <= k; ++j) v.ssmp(v.nssmp + j) = map[static_cast<std::size_t>(j - 1)];
        v.nssmp += k;
    }
    std::vector<int32_t> map_of(const ss_info_types::ss_info_ref& r) { return r->map.store(); }

    std::string e = std::string(60, ' ');
};

// Small lies in big by way of mid, but a_subset_b follows no chain, and a set does not count as a
// subset of itself here, unlike in compute_subset_map below.
TEST_F(ss_info_test, only_declared_subsets_count) {
    struct pair_case {
        int32_t a, b;
        bool expected;
    };
    for (const pair_case c : {pair_case{1, 2, true}, {2, 3, true}, {1, 3, false}, {1, 1, false}, {2, 1, false}}) {
        // Starting from the opposite of the expected answer makes a call that writes nothing fail.
        bool answer = !c.expected;
        ss_info::a_subset_b(c.a, c.b, "n", 2, answer);
        EXPECT_EQ(answer, c.expected) << c.a << " " << c.b;
    }
}

// The count passed in says how many SUBSET statements to look at. With 2, statement 3 (other in
// big) is not seen; with 3 it is entered. nssbefchecked then stays at 3 even when a later call
// asks for 1, so entries are added but not taken back.
TEST_F(ss_info_test, later_statements_are_seen_once_asked_for) {
    declare(3, 4, 3);
    bool answer = true;
    ss_info::a_subset_b(4, 3, "n", 2, answer);
    EXPECT_FALSE(answer);
    ss_info::a_subset_b(4, 3, "n", 3, answer);
    EXPECT_TRUE(answer);
    // A smaller count still sees everything entered before.
    ss_info::a_subset_b(4, 3, "n", 1, answer);
    EXPECT_TRUE(answer);
    EXPECT_EQ(ss_info::vars().nssbefchecked, 3);
    EXPECT_EQ(ss_info::vars().subset_dict->dict_name.chars(), "ss_info");
}

// A set maps onto itself by the identity, 1 to 5 for big, although no statement declares it. The
// same handle is reused for the second pair, and a ref_count of 1 shows that it is the sole holder
// of the new record.
TEST_F(ss_info_test, maps_of_the_same_set_and_of_a_declared_subset) {
    ss_info_types::ss_info_ref r;
    ss_info::compute_subset_map(3, 3, "n", 2, r);
    EXPECT_TRUE(r->is_ss);
    EXPECT_EQ(map_of(r), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    ss_info::compute_subset_map(2, 3, "n", 2, r);
    EXPECT_TRUE(r->is_ss);
    EXPECT_EQ(map_of(r), (std::vector<int32_t>{1, 4, 5}));
    EXPECT_EQ(r->ref_count, 1);
}

// The third argument decides whether a subset marked in sspostsim counts: "y" finds the map, "n"
// does not. The last argument, false, makes the refusal come back in is_ss instead of stopping the
// run, and the map is then left unallocated.
TEST_F(ss_info_test, post_simulation_subsets_are_left_out_when_asked) {
    mrmgcom1::vars().sspostsim(1) = "y";
    ss_info_types::ss_info_ref r;
    ss_info::compute_subset_map(1, 2, "y", 2, r);
    EXPECT_TRUE(r->is_ss);
    ss_info::compute_subset_map(1, 2, "n", 2, r, false);
    EXPECT_FALSE(r->is_ss);
    EXPECT_FALSE(r->map.allocated());
}

TEST_F(ss_info_test, a_pair_that_is_no_subset_stops_or_comes_back) {
    ss_info_types::ss_info_ref r;
    ss_info::compute_subset_map(1, 3, "n", 2, r, false);
    EXPECT_FALSE(r->is_ss);
    const auto o = must_stop([&] { ss_info::compute_subset_map(1, 3, "n", 2, r); });
    EXPECT_TRUE(contains(o.out, "%% small not subset of big")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-Not a subset [2]")) << o.out;
}

// Both sets get type i and differ in stem, which stops with case [1] and not with the [2] of an
// undeclared pair. With equal stems the call returns, but is_ss is false and the map merely has
// the two entries of set 4, so a caller has to look at is_ss before using the map.
TEST_F(ss_info_test, intertemporal_sets_with_other_stems_are_no_subsets) {
    auto& m = mrmgcom1::vars();
    for (int32_t s : {2, 4}) m.sttp(s) = "i", m.stelst(s) = "i";
    m.stistm(2) = "t     ";
    m.stistm(4) = "u     ";
    ss_info_types::ss_info_ref r;
    const auto o = must_stop([&] { ss_info::compute_subset_map(4, 2, "n", 2, r); });
    EXPECT_TRUE(contains(o.out, "E-Not a subset [1]")) << o.out;
    m.stistm(4) = "t     ";
    ss_info::compute_subset_map(4, 2, "n", 2, r);
    EXPECT_FALSE(r->is_ss);
    EXPECT_EQ(r->map.size(), 2);  // allocated, not filled
}

// A fresh record counts its creator as one holder. Retaining adds the second, and releasing b
// empties that handle and brings the count back to 1, leaving the record of a alive.
TEST_F(ss_info_test, records_are_shared_by_count) {
    ss_info_types::ss_info_ref a;
    ss_info_types::ss_info_init(a);
    ss_info_types::ss_info_ref b;
    ss_info_types::ss_info_type_retain(b, a);
    EXPECT_EQ(a->ref_count, 2);
    ss_info_types::ss_info_type_release(b);
    EXPECT_FALSE(b);
    EXPECT_EQ(a->ref_count, 1);
}

// Takes unsigned char because tolower has undefined behaviour for a negative char.
std::string lowered(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Random sets, gets and deletes of pair keys in either letter case, against an unordered map.
TEST_F(ss_info_test, dictionary_matches_an_unordered_map) {
    m_dict_str_ss_info_type::dict_ref dict;
    // Three buckets are far too few for up to 3600 different keys, so the table has to grow while
    // it holds entries.
    m_dict_str_ss_info_type::dict_str_ss_info_type_init(dict, 3, "test");
    std::unordered_map<std::string, int32_t> reference;
    std::mt19937 random(11);
    std::uniform_int_distribution<int32_t> number(1, 60);
    for (int step = 0; step < 3000; ++step) {
        std::string key = ss_info::pair_key(number(random), number(random));
        // Even steps use lower case, while the reference is keyed in lower case throughout, so a
        // key set in one case must be found, replaced and deleted in the other.
        if (step % 2 == 0) key = lowered(key);
        const int32_t what = number(random) % 3;
        const m_str::str k(key);
        if (what == 0) {
            ss_info_types::ss_info_ref r;
            ss_info_types::ss_info_init(r);
            r->map.assign(1, step);
            dict->set(k, r);
            reference[lowered(key)] = step;
        } else if (what == 1) {
            dict->del(k);
            reference.erase(lowered(key));
        } else {
            ss_info_types::ss_info_ref r;
            dict->get(k, r);
            const auto it = reference.find(lowered(key));
            ASSERT_EQ(static_cast<bool>(r), it != reference.end()) << key;
            if (r) {
                ASSERT_EQ(r->map(1), it->second);
            }
        }
        ASSERT_EQ(dict->size(), static_cast<int32_t>(reference.size()));
    }
    m_dict_str_ss_info_type::dict_str_ss_info_type_release(dict);
    EXPECT_FALSE(dict);
}

// 134 keys in 200 buckets is a load of 0.67 and stays; the 135th makes 0.675 and doubles the
// table. The count of 136 is one per stored key plus r itself, so moving the entries to new
// buckets neither gains nor loses a reference.
TEST_F(ss_info_test, dictionary_doubles_at_the_135th_key_of_200_buckets) {
    m_dict_str_ss_info_type::dict_ref dict;
    m_dict_str_ss_info_type::dict_str_ss_info_type_init(dict, 200);
    ss_info_types::ss_info_ref r;
    ss_info_types::ss_info_init(r);
    for (int32_t k = 1; k <= 134; ++k) dict->set(m_str::str(ss_info::pair_key(k, 1)), r);
    EXPECT_EQ(dict->hash_entries->size(), 200u);
    dict->set(m_str::str(ss_info::pair_key(135, 1)), r);
    EXPECT_EQ(dict->hash_entries->size(), 400u);
    EXPECT_EQ(r->ref_count, 136);
    // Replacing a value gives up the old one.
    ss_info_types::ss_info_ref other;
    ss_info_types::ss_info_init(other);
    dict->set(m_str::str("1TO1"), other);
    EXPECT_EQ(r->ref_count, 135);
    EXPECT_EQ(dict->size(), 135);
    dict->del(m_str::str("999TO999"));
    EXPECT_EQ(dict->size(), 135);
}

// Coefficient 1 maps mid (3 elements) into other with values (2, 1, 2), seen through the
// program's view hook.
TEST_F(ss_info_test, map_from_to_goes_up_and_through_the_mappings) {
    auto& m = mrmgcom1::vars();
    mrmgcom1::allcs(1, e);
    m.numcs = 1;
    m.csmpdm(1) = 2;
    m.csmpcd(1) = 4;
    std::vector<int32_t> values{2, 1, 2};
    // The lambda holds values by reference, so the vector has to outlive every call of the hook.
    program_hooks::vars().mgctp = [&values](int32_t, auto&, auto&, auto& cvip, auto&, std::string&) {
        auto& view = cvip.slot(1);
        view.data = values.data();
        view.rank = 1;
        view.upper[0] = static_cast<int64_t>(values.size());
    };
    const auto walk = [&](int32_t domain, int32_t codomain, int32_t domain_offset, std::vector<int32_t> stmap,
                          std::vector<int32_t> offsets) {
        mrmgcom1::column<int32_t> index;
        ss_info::get_map_from_to(domain, codomain, domain_offset, stmap, offsets, "n", 2, index);
        return index.store();
    };
    EXPECT_EQ(walk(2, 3, 0, {}, {}), (std::vector<int32_t>{1, 4, 5}));  // a declared subset
    // The elements of small are 2 and 3 of mid, and values 2 and 3 are 1 and 2. With a domain
    // offset of -1 the positions become 1 and 2, which gives 2 and 1.
    EXPECT_EQ(walk(1, 4, 0, {1}, {0}), (std::vector<int32_t>{1, 2}));    // small -> mid -> other
    EXPECT_EQ(walk(1, 4, -1, {1}, {0}), (std::vector<int32_t>{2, 1}));   // the domain offset added
    // No chains of subsets (small in big), and the codomain other is not in mid.
    EXPECT_TRUE(contains(must_stop([&] { walk(1, 3, 0, {}, {}); }).out, "E-Not a subset [2]"));
    EXPECT_TRUE(contains(must_stop([&] { walk(2, 2, 0, {1, 1}, {0, 0}); }).out, "E-Not a subset [2]"));
    // A mapping offset of 1 goes past the upper end; a domain offset of -2 turns position 2 into
    // 0.
    for (const auto& [offset, domain_offset] : std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {0, -2}}) {
        const auto o = must_stop([&] { walk(1, 4, domain_offset, {1}, {offset}); });
        EXPECT_TRUE(contains(o.out, "E-Argument out of range")) << o.out;
        EXPECT_TRUE(contains(o.out, "get_map_from_to")) << o.out;
    }
    mrmgcom1::column<int32_t> allocated;
    allocated.allocate(1);
    EXPECT_NE(must_stop([&] { ss_info::get_map_from_to(2, 3, 0, {}, {}, "n", 2, allocated); }).status, -1);
}

}  // namespace
