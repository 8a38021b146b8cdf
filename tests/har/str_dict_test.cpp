// The shared dictionaries of the index: case-blind keys, growth points, insertion order,
// holdings of the values, against a plain reference model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "har/header_index_types.h"
#include "support/run_state.h"

namespace {

using header_info_types::header_info_ref;
using m_dict_str_header_info::dict_ref;

std::vector<std::string> keys_of(har::str_dict<header_info_ref>& d) {
    std::vector<m_str::str> keys;
    d.keys(keys);
    std::vector<std::string> out;
    for (const auto& k : keys) out.push_back(k.chars());
    return out;
}

header_info_ref record() {
    header_info_ref h;
    header_info_types::header_info_init(h);
    return h;
}

class StrDict : public run_state::test {};

TEST_F(StrDict, GrowsWhenANewKeyFindsTheTableTwoThirdsFull) {
    struct growth {
        int32_t buckets;
        int32_t grows_at;  // the distinct key whose insertion doubles the table
    };
    for (const growth g : {growth{25, 18}, growth{14, 11}, growth{20, 15}}) {
        dict_ref d;
        m_dict_str_header_info::dict_str_header_info_init(d, g.buckets, "T");
        const header_info_ref v = record();
        for (int32_t k = 1; k < g.grows_at; ++k) d->set(m_str::str(std::string("k").append(std::to_string(k))), v);
        d->set(m_str::str("k1"), record());  // a present key never grows the table
        EXPECT_EQ(d->hash_entries->size(), static_cast<std::size_t>(g.buckets));
        d->set(m_str::str("new"), v);
        EXPECT_EQ(d->hash_entries->size(), static_cast<std::size_t>(2 * g.buckets));
        for (int32_t k = 1; k < g.grows_at; ++k) EXPECT_TRUE(d->haskey(m_str::str(std::string("K").append(std::to_string(k)))));
    }
}

TEST_F(StrDict, KeysAreCaseBlindAndKeepTheirFirstSpelling) {
    dict_ref d;
    m_dict_str_header_info::dict_str_header_info_init(d, 14, "T", true);
    header_info_ref first = record();
    header_info_ref second = record();
    d->set(m_str::str("abc"), first);
    EXPECT_EQ(first->ref_count, 2);
    d->set(m_str::str("ABC"), second);
    EXPECT_EQ(d->size(), 1);
    EXPECT_EQ(keys_of(*d), std::vector<std::string>{"abc"});
    EXPECT_EQ(first->ref_count, 1);  // the dictionary gave its holding back
    header_info_ref got;
    d->get(m_str::str("aBc"), got);
    EXPECT_EQ(got, second);
    d->get(m_str::str("abcd"), got);
    EXPECT_FALSE(got);
    EXPECT_FALSE(d->haskey(m_str::str("ab")));
    d->del(m_str::str("missing"));
    EXPECT_EQ(d->size(), 1);
}

TEST_F(StrDict, OrderedDictionaryKeepsInsertionOrderThroughGrowthAndDeletes) {
    dict_ref d;
    m_dict_str_header_info::dict_str_header_info_init(d, 2, "T", true);
    std::vector<std::string> expect;
    for (int32_t k = 0; k < 40; ++k) {
        expect.push_back(std::string("h").append(std::to_string(k)));
        d->set(m_str::str(expect.back()), record());
    }
    d->set(m_str::str("H3"), record());  // replaced in place
    EXPECT_EQ(keys_of(*d), expect);
    d->del(m_str::str("h1"));
    expect.erase(expect.begin() + 1);
    d->set(m_str::str("h1"), record());
    expect.push_back("h1");
    EXPECT_EQ(keys_of(*d), expect);
    for (const std::string& k : expect) d->del(m_str::str(k));
    EXPECT_EQ(d->size(), 0);
    EXPECT_TRUE(keys_of(*d).empty());
    d->set(m_str::str("again"), record());
    EXPECT_EQ(keys_of(*d), std::vector<std::string>{"again"});
}

TEST_F(StrDict, UnorderedKeysComeBucketByBucketNewestFirst) {
    dict_ref d;
    m_dict_str_header_info::dict_str_header_info_init(d, 1, "T");
    d->set(m_str::str("one"), record());
    d->set(m_str::str("two"), record());
    EXPECT_EQ(keys_of(*d), (std::vector<std::string>{"two", "one"}));
}

TEST_F(StrDict, AgreesWithAReferenceModelUnderRandomOperations) {
    std::mt19937 random(7);
    dict_ref d;
    m_dict_str_header_info::dict_str_header_info_init(d, 3, "T", true);
    std::map<std::string, header_info_ref> model;  // lower-case key -> value
    std::vector<std::string> order;
    for (int32_t step = 0; step < 4000; ++step) {
        std::string key = std::string("k").append(std::to_string(random() % 300));
        if (random() % 2) std::transform(key.begin(), key.end(), key.begin(), ::toupper);
        std::string lower = key;
        std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
        if (random() % 3 == 0) {
            d->del(m_str::str(key));
            if (model.erase(lower)) order.erase(std::find(order.begin(), order.end(), lower));
        } else {
            const header_info_ref v = record();
            d->set(m_str::str(key), v);
            if (!model.count(lower)) order.push_back(lower);
            model[lower] = v;
        }
    }
    ASSERT_EQ(d->size(), static_cast<int32_t>(model.size()));
    std::vector<std::string> got = keys_of(*d);
    for (std::string& k : got) std::transform(k.begin(), k.end(), k.begin(), ::tolower);
    EXPECT_EQ(got, order);
    for (const auto& [k, v] : model) {
        header_info_ref found;
        d->get(m_str::str(k), found);
        EXPECT_EQ(found, v);
        EXPECT_EQ(v->ref_count, 3);  // the model, the dictionary and `found`
    }
}

TEST_F(StrDict, ItemsExtendAndClearShareAndReleaseTheValues) {
    dict_ref a;
    dict_ref b;
    m_dict_str_header_info::dict_str_header_info_init(a, 50, "A", true);
    m_dict_str_header_info::dict_str_header_info_init(b, 1, "B");
    header_info_ref v = record();
    a->set(m_str::str("x"), v);
    b->set(m_str::str("y"), v);
    b->set(m_str::str("z"), v);
    {
        std::vector<m_dict_str_header_info::str_header_info_key_val> pairs;
        b->items(pairs);
        EXPECT_EQ(v->ref_count, 6);
        pairs.clear();
    }
    EXPECT_EQ(v->ref_count, 4);
    a->extend(*b);
    EXPECT_EQ(keys_of(*a), (std::vector<std::string>{"x", "z", "y"}));  // b's bucket order: newest first
    a->clear();
    EXPECT_EQ(a->size(), 0);
    EXPECT_EQ(a->hash_entries->size(), 50u);
    EXPECT_EQ(v->ref_count, 3);
    b.reset();
    EXPECT_EQ(v->ref_count, 1);
}

TEST_F(StrDict, UseOfADictionaryThatWasNeverMadeEndsTheRunWithAnError) {
    har::str_dict<header_info_ref> never;
    std::vector<m_str::str> keys;
    const auto o = run_state::run([&] { never.keys(keys); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(run_state::contains(o.out, "ERROR: dict is not initialized"));
    const auto c = run_state::run([&] { never.clear(); });
    EXPECT_EQ(c.status, -1);
    EXPECT_TRUE(run_state::contains(c.out, "Check the code. Tried to destroy"));
}

}  // namespace
