// Header and subheader records and the data container: generated keys, friends by role,
// the link of memory with its dimension check, nonzero counts and the sparse decision.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/kvbas1_variables.h"
#include "har/header_index_types.h"
#include "support/run_state.h"

namespace {

using data_container_types::data_arrays;
using header_index_types::header_index_ref;
using header_info_types::header_info_ref;

// Checks header records and data containers built directly in memory, with no file opened. A
// header hands out keyed subheaders that find one another by role; a subheader links the caller's
// array through its container, which works out the element type, the count of nonzero elements and
// the share of zeros. That share and a run option together decide on sparse storage. Arrays are
// linked as spans, so the vectors and strings in the tests must outlive the containers' use of
// them.
class HeaderRecords : public run_state::test {};

TEST_F(HeaderRecords, GeneratedKeysAndFriendsByRole) {
    header_index_ref h;
    header_index_types::header_index_init(h);
    header_info_ref a;
    header_info_ref b;
    m_str::str ka;
    m_str::str kb;
    header_index_types::add_generic_subheader(*h, a, ka);
    header_index_types::add_generic_subheader(*h, b, kb);
    EXPECT_EQ(ka.chars(), "0001");
    EXPECT_EQ(kb.chars(), "0002");
    EXPECT_EQ(h->nsubhead, 2);
    // One holding is the local handle a, the other is the header's dictionary.
    EXPECT_EQ(a->ref_count, 2);
    a->role = m_str::str("LongName");
    b->role = m_str::str("ElAddress");
    auto friends = kv_list_str::create_list_str(4, "F");
    kv_list_str::list_str_append(friends, ka);
    kv_list_str::list_str_append(friends, kb);
    struct lookup {
        std::string role;
        std::string key;  // "" none
    };
    // The role is matched without regard to case, but a trailing blank counts: "ElAddress " finds
    // nothing.
    for (const lookup& l : {lookup{"ElAddress", "0002"}, lookup{"eladdress", "0002"}, lookup{"ElAddress ", ""}}) {
        header_info_ref found;
        // Starting from "junk" shows that a failed search clears the key instead of leaving the
        // old one in place.
        m_str::str key("junk");
        header_index_types::get_header_friend_by_role(*h, friends, l.role, found, key);
        EXPECT_EQ(key.chars(), l.key) << l.role;
        EXPECT_EQ(static_cast<bool>(found), !l.key.empty());
    }
    h.reset();
    EXPECT_EQ(a->ref_count, 1);  // the dictionary's holding went with the header
}

TEST_F(HeaderRecords, DimensionsMatchWithSizesOfOneLeftOut) {
    struct match_case {
        std::vector<int32_t> on_file, data;
        bool match;
    };
    // Sizes of 1 are dropped from both sides before comparing, so {2,1,3} and {2,3} agree and {}
    // equals {1,1}. Order and rank still count: {2,3} does not match {6}, although both hold six
    // elements. A size of 0 is not dropped.
    const std::vector<match_case> cases = {
        {{2, 1, 3}, {2, 3}, true}, {{5}, {1, 5}, true}, {{2, 3}, {6}, false},
        {{3, 4}, {4, 3}, false},   {{0}, {0}, true},   {{}, {1, 1}, true},
    };
    for (const match_case& c : cases) EXPECT_EQ(header_info_types::dimensions_match(c.on_file, c.data), c.match);

    header_info_ref h;
    header_info_types::header_info_init(h);
    std::vector<float> v(12);
    data_arrays a;
    a.rdat = std::span<float>(v);
    // The first link finds no dimensions on the record and stores 4 x 3 as those on file. The
    // second link, with 3 x 4, is checked against them and stops the run, even though both
    // describe 12 values.
    header_info_types::set_header_data(*h, false, a, false, std::vector<int32_t>{4, 3}, nullptr, std::nullopt);
    EXPECT_EQ(h->onfile_dim, (std::vector<int32_t>{4, 3}));
    const auto o = run_state::run([&] {
        header_info_types::set_header_data(*h, false, a, false, std::vector<int32_t>{3, 4}, nullptr, std::nullopt);
    });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(run_state::contains(o.out, "   Dimensions of coefficient: 3 x 4"));
}

TEST_F(HeaderRecords, SparseStorageFollowsTheZeroShareAndTheRunOption) {
    std::vector<float> v(10, 0.0f);
    v[3] = 1.0f;
    data_arrays a;
    a.rdat = std::span<float>(v);
    for (const bool sparse_on : {true, false}) {
        // The option is set before the link, because the sparse decision is already made when
        // set_header_data returns. One nonzero value in ten gives 1 - 1/10 = 0.9 in both rounds;
        // only issparse changes.
        kvbas1_variables::vars().writesparseha = sparse_on;
        header_info_ref h;
        header_info_types::header_info_init(h);
        header_info_types::set_header_data(*h, true, a, false, std::vector<int32_t>{10}, nullptr, std::nullopt);
        EXPECT_EQ(h->in_data.nnon_zero, 1);
        EXPECT_FLOAT_EQ(h->in_data.sparsity, 0.9f);
        EXPECT_EQ(h->issparse, sparse_on);
    }
}

TEST_F(HeaderRecords, ContainerLinksTextAndCountsIt) {
    data_container_types::data_container c;
    // Three elements of 12 characters: "ab", all blanks, and "x" after a leading blank. The blank
    // one counts as zero, hence the count of 2.
    std::string chars = "ab" + std::string(10, ' ') + std::string(12, ' ') + " x" + std::string(10, ' ');
    data_arrays text;
    text.cdat = std::span<char>(chars.data(), chars.size());
    data_container_types::set_data(c, text, std::nullopt, std::vector<int32_t>{3}, nullptr, 12);
    EXPECT_EQ(c.thisdata, 'c');
    // The character length takes a dimension of its own in the index, while data_dim keeps just
    // the 3 elements.
    EXPECT_EQ(c.index->ndim, 2);
    EXPECT_EQ(c.data_dim, std::vector<int32_t>{3});
    data_container_types::compute_data_sparsity(c);
    EXPECT_EQ(c.nnon_zero, 2);
    EXPECT_EQ(c.c_len, 12);

    std::vector<m_str::str> strings{m_str::str("ab"), m_str::str(""), m_str::str("   ")};
    data_arrays s;
    s.strdat = std::span<m_str::str>(strings);
    // The same container is linked again, so type, count and length must all be replaced. The
    // length becomes 3, the longest of the lengths 2, 0 and 3.
    data_container_types::set_data(c, s, std::nullopt, std::vector<int32_t>{3}, nullptr, std::nullopt);
    data_container_types::compute_data_sparsity(c);
    EXPECT_EQ(c.thisdata, 's');
    EXPECT_EQ(c.nnon_zero, 2);  // three blanks are a string of length 3
    EXPECT_EQ(c.c_len, 3);

    struct refused {
        std::string text;
        std::function<void()> call;
    };
    // Each call breaks one rule: text without a length, dimensions together with an index, and
    // neither of the two. The second relies on the index left in c by the links above.
    const std::vector<refused> cases = {
        {"Character data needs character length as additional input",
         [&] { data_container_types::set_data(c, text, std::nullopt, std::vector<int32_t>{3}, nullptr, std::nullopt); }},
        {"index and data_dim mutally exclusive",
         [&] { data_container_types::set_data(c, s, std::nullopt, std::vector<int32_t>{3}, c.index, std::nullopt); }},
        {"Need either index or data_dim",
         [&] { data_container_types::set_data(c, s, std::nullopt, std::nullopt, nullptr, std::nullopt); }},
    };
    for (const refused& r : cases) {
        const auto o = run_state::fresh_run(r.call);
        EXPECT_EQ(o.status, 4) << r.text;
        EXPECT_TRUE(run_state::contains(o.out, r.text)) << o.out;
    }
}

// A container without an array counts nothing, and its sparsity follows the count it keeps
// over its dimensions; an array of no elements is an array all the same (a header of none).
TEST_F(HeaderRecords, SparsityOfAContainerWithoutAnArray) {
    data_container_types::data_container c;
    data_container_types::set_data(c, {}, std::nullopt, std::vector<int32_t>{4}, nullptr, std::nullopt);
    EXPECT_EQ(c.thisdata, 'v');
    // With no array to count, the value set here is kept, and the sparsity becomes 1 - 1/4 = 0.75.
    c.nnon_zero = 1;
    data_container_types::compute_data_sparsity(c);
    EXPECT_EQ(c.nnon_zero, 1);
    EXPECT_FLOAT_EQ(c.sparsity, 0.75f);

    data_container_types::data_container blank;
    data_container_types::compute_data_sparsity(blank);
    EXPECT_FLOAT_EQ(blank.sparsity, 1.0f);  // no dimensions: a product of 1, nothing counted

    std::vector<float> none;
    data_arrays empty;
    // A span of no elements still selects type 'r', so what matters is that an array was given,
    // not its size.
    empty.rdat = std::span<float>(none);
    data_container_types::set_data(c, empty, std::nullopt, std::vector<int32_t>{0}, nullptr, std::nullopt);
    EXPECT_EQ(c.thisdata, 'r');
    data_container_types::compute_data_sparsity(c);
    EXPECT_EQ(c.nnon_zero, 0);
    // The product of the dimensions is 0, so no share can be formed by division; the result is 0
    // rather than the 1 of a blank container.
    EXPECT_FLOAT_EQ(c.sparsity, 0.0f);
}

}  // namespace
