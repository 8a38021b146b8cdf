/*
 * Checks the indexer, which walks the elements of a box inside a column-major array, and
 * process_mapping, which derives its maps and start offsets from subset tables. A shape describes
 * one request; make builds an indexer from it, walk collects the offsets it passes through, and
 * enumerate computes the same list independently. A walk leaves the indexer at its end, so it must
 * be restarted before the next one and released when finished. Calls with bad arguments run in a
 * child program, because they end the process.
 */
#include "base/indexing_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/child.h"

namespace {

using indexing_types::indexer;
using indexing_types::mappings;

// What an indexer is asked to visit.
struct shape {
    std::vector<int32_t> dims;
    // First position visited in each array dimension, counted from 1; ignored by enumerate where a
    // map is given.
    std::vector<int32_t> offset;
    std::vector<int32_t> ntodo;
    std::vector<mappings> maps;         // empty: none
    // Array dimensions numbered from 1, the fastest-changing one first.
    std::vector<int32_t> loop_order;    // empty: natural
    std::optional<int32_t> vec_offset;
};

// The pointer starts out null because indexer_init refuses a reference that already holds an
// indexer. The caller owns the result and must pass it to indexer_release.
indexer* make(const shape& s) {
    indexer* d = nullptr;
    indexing_types::indexer_init(d, s.dims, s.offset, s.ntodo, s.maps, s.loop_order, s.vec_offset);
    return d;
}

// The offsets at which the walk stands, stepping level k + 1.
std::vector<int64_t> walk(indexer* d, int32_t k) {
    std::vector<int64_t> seen;
    // The cap turns a walk that never reaches its end into a failed comparison instead of a hang;
    // the largest random shape has only 5^4 = 625 elements.
    while (!d->at_end && seen.size() < 100000) {
        seen.push_back(d->offset);
        d->level(k + 1).do_increment();
    }
    return seen;
}

// Brute force: every element in loop order (level 1 fastest), by its column-major offset.
std::vector<int64_t> enumerate(const shape& s) {
    const std::size_t n = s.dims.size();
    std::vector<int64_t> stride(n, 1);
    // Distance in memory between neighbours in each dimension: dims {3,4} give strides {1,3}.
    for (std::size_t i = 1; i < n; ++i) stride[i] = stride[i - 1] * s.dims[i - 1];
    std::vector<int32_t> order = s.loop_order;
    if (order.empty()) {
        order.resize(n);
        std::iota(order.begin(), order.end(), 1);
    }
    // Positions visited in each array dimension.
    std::vector<std::vector<int64_t>> positions(n);
    for (std::size_t t = 0; t < n; ++t) {
        // A map replaces both offset and count: its entries are the positions themselves, in the
        // order given, and may repeat.
        if (!s.maps.empty() && s.maps[t].map) {
            positions[t] = *s.maps[t].map;
        } else {
            for (int32_t j = 0; j < s.ntodo[t]; ++j) positions[t].push_back(s.offset[t] + j);
        }
    }
    std::vector<int64_t> result;
    // The loop below reads an element before testing for the end, so an empty dimension has to be
    // caught here. With no dimensions at all any_of is false, and the loop yields exactly one
    // offset, the starting one.
    if (std::any_of(positions.begin(), positions.end(), [](const auto& p) { return p.empty(); })) return result;
    std::vector<std::size_t> counter(n, 0);  // per level
    while (true) {
        // Offsets count from 1. With dims {3,4} and first positions {2,1} the first offset is 1 +
        // (2-1)*1 + (1-1)*3 = 2.
        int64_t off = s.vec_offset.value_or(1);
        for (std::size_t level = 0; level < n; ++level) {
            const std::size_t t = static_cast<std::size_t>(order[level] - 1);
            off += (positions[t][counter[level]] - 1) * stride[t];
        }
        result.push_back(off);
        std::size_t level = 0;
        // Works like an odometer: a level that has used all its positions goes back to 0 and
        // carries into the next slower one. A carry out of the last level means every combination
        // has been produced.
        while (level < n && ++counter[level] == positions[static_cast<std::size_t>(order[level] - 1)].size()) {
            counter[level++] = 0;
        }
        if (level == n) return result;
    }
}

struct edge_case {
    std::string name;
    shape s;
    int32_t step_level;  // the level the caller steps
    std::vector<int64_t> expected;
    // Number of leading loop levels whose elements lie together in memory; nmemcontel is the
    // number of elements in such a run.
    int32_t nmemcontdim;
    int64_t nmemcontel;
};

TEST(Indexer, EdgeCases) {
    // In the second case dimension 1 is taken whole, so a run has 3 elements and stepping level 2
    // visits only run starts: 1 + (2-1)*3 = 4, then 7. Stepping the level after the last
    // dimension, as in the case at vector offset 101, finishes in a single step.
    const std::vector<edge_case> cases{
        {"partial first dimension", {{3, 4}, {2, 1}, {2, 4}, {}, {}, {}}, 1, {2, 3, 5, 6, 8, 9, 11, 12}, 0, 1},
        {"whole first dimension in runs", {{3, 4}, {1, 2}, {3, 2}, {}, {}, {}}, 2, {4, 7}, 1, 3},
        {"loop order reversed", {{3, 4}, {1, 1}, {3, 4}, {}, {2, 1}, {}}, 1,
         {1, 4, 7, 10, 2, 5, 8, 11, 3, 6, 9, 12}, 0, 1},
        {"element map in map order", {{3, 4}, {1, 1}, {2, 4}, {mappings{{{3, 1}}}, mappings{}}, {}, {}}, 1,
         {3, 1, 6, 4, 9, 7, 12, 10}, 0, 1},
        {"whole array at vector offset 101", {{3, 4}, {1, 1}, {3, 4}, {}, {}, 101}, 3, {101}, 2, 12},
        {"count 0", {{3, 4}, {1, 1}, {3, 0}, {}, {}, {}}, 1, {}, 1, 3},
        {"no dimensions", {{}, {}, {}, {}, {}, {}}, 1, {1}, 0, 1},
        {"no dimensions at vector offset 5", {{}, {}, {}, {}, {}, 5}, 1, {5}, 0, 1},
    };
    for (const edge_case& c : cases) {
        SCOPED_TRACE(c.name);
        indexer* d = make(c.s);
        EXPECT_EQ(d->nmemcontdim, c.nmemcontdim);
        EXPECT_EQ(d->nmemcontel, c.nmemcontel);
        EXPECT_EQ(walk(d, c.step_level - 1), c.expected);
        EXPECT_TRUE(d->at_end);
        // After the final carry the offset is back at the first element, and a restart
        // walks the same way again.
        if (!c.expected.empty()) {
            EXPECT_EQ(d->offset, c.expected.front());
        }
        indexing_types::indexer_restart(d);
        EXPECT_EQ(walk(d, c.step_level - 1), c.expected);
        indexing_types::indexer_release(d);
        EXPECT_EQ(d, nullptr);
    }
}

// Random shapes, boxes, maps, loop orders and vector offsets against the brute force.
TEST(Indexer, MatchesBruteForceWithContiguousRuns) {
    // The fixed seed makes a failing trial repeatable with the same standard library; SCOPED_TRACE
    // names its number.
    std::mt19937 rng(20240611);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int with_runs = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        shape s;
        const int n = pick(0, 4);
        const bool mapped = pick(0, 2) == 0;
        for (int t = 0; t < n; ++t) {
            const int32_t dim = pick(0, 5);
            const bool whole = pick(0, 1) == 0;
            // Taking the whole dimension half the time makes contiguous runs common enough to be
            // tested.
            const int32_t count = dim == 0 ? 0 : (whole ? dim : pick(0, dim));
            s.dims.push_back(dim);
            s.ntodo.push_back(count);
            // The box must end inside the dimension: for dim 5 and count 3 the start is 1 to 3,
            // and 3 + 3 - 1 = 5. With count 0 nothing is visited, so the start may even lie beyond
            // the dimension.
            s.offset.push_back(count == 0 ? pick(1, 3) : pick(1, dim - count + 1));
            mappings m;
            if (mapped && dim > 0 && pick(0, 1) == 0) {
                // An engaged but empty map, which arises when count is 0, differs from no map at
                // all.
                m.map.emplace();
                for (int32_t j = 0; j < count; ++j) m.map->push_back(pick(1, dim));
            }
            s.maps.push_back(m);
        }
        if (pick(0, 1) == 0) {
            s.loop_order.resize(static_cast<std::size_t>(n));
            std::iota(s.loop_order.begin(), s.loop_order.end(), 1);
            std::shuffle(s.loop_order.begin(), s.loop_order.end(), rng);
        }
        if (pick(0, 1) == 0) s.vec_offset = pick(1, 50);
        SCOPED_TRACE("trial " + std::to_string(trial));

        const std::vector<int64_t> expected = enumerate(s);
        indexer* d = make(s);
        ASSERT_EQ(d->nitertot, static_cast<int64_t>(expected.size()));
        ASSERT_EQ(walk(d, 0), expected);
        ASSERT_TRUE(d->at_end);
        if (!expected.empty()) {
            ASSERT_EQ(d->offset, expected.front());
        }

        // Runs: stepping level nmemcontdim + 1 gives every nmemcontel-th element, and the
        // elements of each run are consecutive in memory.
        indexing_types::indexer_restart(d);
        const std::vector<int64_t> starts = walk(d, d->nmemcontdim);
        // Also holds when nothing is visited: there are no run starts, and nitertot is 0.
        ASSERT_EQ(static_cast<int64_t>(starts.size()) * d->nmemcontel, d->nitertot);
        int64_t run_product = 1;
        for (int32_t i = 1; i <= d->nmemcontdim; ++i) run_product *= d->level(i).dim_size;
        ASSERT_EQ(d->nmemcontel, run_product);
        for (std::size_t r = 0; r < starts.size(); ++r) {
            for (int64_t e = 0; e < d->nmemcontel; ++e) {
                // Element e of run r. With runs of 3 starting at 4 and 7, r = 1 and e = 1 compare
                // expected[4] with 7 + 1 = 8.
                ASSERT_EQ(expected[r * static_cast<std::size_t>(d->nmemcontel) + static_cast<std::size_t>(e)],
                          starts[r] + e);
            }
        }
        if (d->nmemcontdim > 0 && !starts.empty()) ++with_runs;
        // The walk by runs must not disturb a later walk by single elements.
        indexing_types::indexer_restart(d);
        ASSERT_EQ(walk(d, 0), expected);
        indexing_types::indexer_release(d);
    }
    EXPECT_GT(with_runs, 300);  // the runs were exercised, not just single elements
}

TEST(Indexer, SharedByReferenceCount) {
    indexer* first = make({{3, 4}, {1, 1}, {3, 4}, {}, {}, {}});
    indexer* second = nullptr;
    indexing_types::indexer_retain(second, first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->ref_count, 2);
    // Retaining into a reference that already holds the same indexer keeps it alive.
    indexing_types::indexer_retain(second, first);
    // The old reference is given up and a new one taken, so the count does not change.
    EXPECT_EQ(first->ref_count, 2);

    indexing_types::indexer_release(first);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second->ref_count, 1);
    // k = 2 steps level 3, past both dimensions, so the walk sees the whole array as one run
    // starting at 1.
    EXPECT_EQ(walk(second, 2), std::vector<int64_t>{1});  // still working
    indexing_types::indexer_release(second);              // frees it (the leak check sees it)
    EXPECT_EQ(second, nullptr);
    indexing_types::indexer_release(second);               // an empty reference: nothing happens

    // Retaining an empty reference empties the target, releasing what it held.
    indexer* third = make({{2}, {1}, {2}, {}, {}, {}});
    indexing_types::indexer_retain(third, nullptr);
    EXPECT_EQ(third, nullptr);
}

struct mapping_case {
    std::string name;
    // One entry per dimension: a positive n composes the maps of the next n subsets in ssdecn, a
    // negative one adds up the offsets of the next |n| subsets, and 0 uses none.
    std::vector<int32_t> nssmap;
    std::vector<int32_t> ssdecn;
    // First position wanted in each dimension, counted from 1; numtousearray says how many follow
    // from there.
    std::vector<int64_t> stposarray;
    std::vector<int64_t> numtousearray;
    std::vector<std::optional<std::vector<int64_t>>> maps;
    std::vector<int64_t> offset;
};

TEST(ProcessMapping, MapsAndOffsetsFromSubsetTables) {
    // Subset 5: map at 11 (positions 2, 4, 7 of its superset); subset 2: map at 1
    // (positions 3, 5, 6, 8, 9, 10, 12, 13 of its superset); subset 3 has offset 10,
    // subset 4 offset 4.
    std::vector<int64_t> ssmp(20, 0);
    const std::vector<int64_t> map2{3, 5, 6, 8, 9, 10, 12, 13};
    std::copy(map2.begin(), map2.end(), ssmp.begin());
    ssmp[10] = 2;
    ssmp[11] = 4;
    ssmp[12] = 7;
    // For each subset, the entry of ssmp at which its map begins, counted from 1: subset 5 has 11,
    // which is ssmp[10] in C++.
    const std::vector<int64_t> ssmpst{1, 1, 0, 0, 11};
    const std::vector<int64_t> ssios{0, 0, 10, 4, 0};
    // In the first case subset 5 maps to 2, 4, 7; two positions from the second on give {4,7},
    // while the offset stays at the start, 2. In "offsets add up" subsets 3 and 4 give 10 + 4 + 1
    // = 15. The last case shows that ssdecn is read on from one dimension to the next: the first
    // uses subset 3, the second subset 5.
    const std::vector<mapping_case> cases{
        {"one map", {1, 0}, {5}, {2, 1}, {2, 3}, {std::vector<int64_t>{4, 7}, std::nullopt}, {2, 1}},
        {"intertemporal offset", {-1}, {3}, {2}, {3}, {std::nullopt}, {12}},
        {"offsets add up", {-2}, {3, 4}, {1}, {1}, {std::nullopt}, {15}},
        // Element 1..3 of subset 5 lie at 2, 4, 7 of its superset, which is subset 2 of
        // another set: positions 5, 8, 12 there.
        {"chain of two maps", {2}, {5, 2}, {1}, {3}, {std::vector<int64_t>{5, 8, 12}}, {1}},
        {"subsets consumed dimension by dimension", {-1, 1, 0}, {3, 5}, {1, 3, 2}, {1, 1, 4},
         {std::nullopt, std::vector<int64_t>{7}, std::nullopt}, {11, 3, 2}},
    };
    for (const mapping_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<mappings> mapping;
        std::vector<int64_t> offset;
        indexing_types::process_mapping(static_cast<int32_t>(c.nssmap.size()), c.nssmap, c.ssdecn, ssmp, ssmpst,
                                        ssios, c.stposarray, c.numtousearray, mapping, offset);
        ASSERT_EQ(mapping.size(), c.maps.size());
        // The comparison is between optionals, so a nullopt case requires that no map was set, not
        // merely an empty one.
        for (std::size_t j = 0; j < c.maps.size(); ++j) EXPECT_EQ(mapping[j].map, c.maps[j]) << "dimension " << j + 1;
        EXPECT_EQ(offset, c.offset);
    }
}

// Calls that do not describe a part of the array end the run as internal errors.
TEST(Indexer, BadArgumentsAreInternalErrors) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"box", "E-Indexer box outside the array in dimension 2"},
        {"map", "E-Indexer map position outside the array in dimension 1"},
        {"maplength", "E-Indexer map length differs from count in dimension 1"},
        {"order", "E-Bad indexer loop order"},
        {"lengths", "E-Indexer arguments differ in length"},
        {"vecoffset", "E-Indexer vector offset below 1"},
        {"notempty", "E-Indexer reference is not empty"},
        {"ssmp", "E-Entry 21 outside SSMP"},
    };
    for (const auto& [which, text] : cases) {
        SCOPED_TRACE(which);
        const auto r = test_support::run_test_program("iterator_bad_call", {which});
        EXPECT_EQ(r.exit_status, 4);
        // Both streams are searched together, so the test does not depend on which one carries the
        // message.
        EXPECT_NE((r.out + r.err).find(text), std::string::npos) << r.out << r.err;
    }
}

}  // namespace
