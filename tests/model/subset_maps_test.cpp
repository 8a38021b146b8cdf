// The subset-map store: allocation, keeping growth against a plain reference vector, the
// 32-bit snapshot and the 32-bit growth of the element store and the index-value stack.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "model/subset_maps.h"
#include "stop_cases.h"
#include "support/run_state.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;
using run_state::must_stop;

// The reference v is bound once per test and is still used after run_state::reset_all, so a reset
// has to clear the shared record in place, not replace it.
class subset_maps : public run_state::test {
protected:
    std::string e = std::string(60, ' ');
    pvinc6::variables& v = pvinc6::vars();
};

TEST_F(subset_maps, allssm_gives_zeros_and_refuses_wrong_use) {
    pvinc6::allssm("p", 4, e);
    v.ssmp(2) = 7;
    // Trailing blanks in the action do not matter. Reallocation with "d" drops the contents, so
    // the 7 stored above is gone and all ten entries are 0; growth that keeps values is the job of
    // mgincpi8.
    pvinc6::allssm("d  ", 10, e);
    EXPECT_EQ(v.dssmp, 10);
    EXPECT_EQ(v.ssmp.store(), std::vector<int64_t>(10, 0));
    pvinc6::allssm("d", 0, e);
    EXPECT_EQ(v.ssmp.size(), 0);

    // Every case starts from a reset state, so "d first" meets a store that was never allocated.
    // Its empty message matches any output, which leaves the exit status and the routine name as
    // its real checks.
    model_tests::expect_stops({
        {"p twice", [](std::string& m) { pvinc6::allssm("p", 1, m), pvinc6::allssm("p", 1, m); },
         "(IOSTAT value is 5014.)", "ALLSSM"},
        {"d first", [](std::string& m) { pvinc6::allssm("d", 1, m); }, "", "ALLSSM"},
        {"dnc", [](std::string& m) { pvinc6::allssm("dnc", 1, m); }, "E-Unexpected ACTION", "ALLSSM"},
        {"x", [](std::string& m) { pvinc6::allssm("x", 1, m); }, "E-Unexpected ACTION", "ALLSSM"},
    });
}

TEST_F(subset_maps, mgincpi8_grows_by_half_or_to_the_need) {
    struct growth_case {
        int64_t capacity, minsiz, expected;
    };
    // The new capacity is the larger of the need and one and a half times the old one, rounded
    // down. From 100 a need of 101 gives 150; from 4 a need of 10 beats 6; from 1 a need of 2
    // beats 1. A need already met, such as 7 or 100 of 100, changes nothing.
    for (const growth_case c : {growth_case{100, 7, 100}, {100, 101, 150}, {4, 10, 10}, {1, 2, 2}, {100, 100, 100}}) {
        // A second "p" on an allocated store stops the run, so each row needs a fresh state.
        run_state::reset_all();
        pvinc6::allssm("p", c.capacity, e);
        for (int64_t i = 1; i <= c.capacity; ++i) v.ssmp(i) = 1000 + i;
        mgincpi8(c.minsiz, v.dssmp, "DSSMP", e);
        ASSERT_EQ(v.dssmp, c.expected) << c.capacity << " " << c.minsiz;
        ASSERT_EQ(v.ssmp.size(), c.expected);
        for (int64_t i = 1; i <= c.capacity; ++i) ASSERT_EQ(v.ssmp(i), 1000 + i);
        for (int64_t i = c.capacity + 1; i <= c.expected; ++i) ASSERT_EQ(v.ssmp(i), 0);
    }
}

TEST_F(subset_maps, mgincpi8_checks_its_name_and_capacity) {
    model_tests::expect_stops(
        {
            {"lower case", [](std::string& m) { mgincpi8(10, 1, "dssmp", m); }, "E-Unexpected DNAME 'dssmp'",
             "MGINCPI8"},
            {"other capacity", [](std::string& m) { mgincpi8(10, 2, "DSSMP", m); }, "E-curval/DSSMP problem",
             "MGINCPI8"},
        },
        [] {
            // Runs after the reset before each case and sets the capacity to 1. The first case
            // therefore has only its name wrong, and the second only its capacity of 2.
            std::string m(60, ' ');
            pvinc6::allssm("p", 1, m);
        });
}

// Reservations as the SUBSET statements make them, against a plain vector grown the same way.
TEST_F(subset_maps, reservations_match_a_reference_vector) {
    // The fixed seed makes every run draw the same sizes.
    std::mt19937 random(7);
    pvinc6::allssm("p", 1, e);
    std::vector<int64_t> reference(1, 0);
    int64_t used = 0;
    for (int round = 0; round < 200; ++round) {
        // A size of 0 is included: such a reservation must leave both store and capacity alone.
        const int64_t k = std::uniform_int_distribution<int64_t>(0, 40)(random);
        // Room has to be made before the writes below, which go up to entry nssmp + k.
        mgincpi8(v.nssmp + k, v.dssmp, "DSSMP", e);
        if (used + k > static_cast<int64_t>(reference.size())) {
            // The same rule as in the growth test: with 40 entries and a need of 45 this gives 60.
            // Entries added by resize are 0.
            reference.resize(static_cast<std::size_t>(
                std::max(used + k, (3 * static_cast<int64_t>(reference.size())) / 2)));
        }
        for (int64_t j = 1; j <= k; ++j) {
            // As k is at most 40, no two rounds write the same value, so a misplaced or lost entry
            // shows up: round 3, entry 7 gives 307.
            v.ssmp(v.nssmp + j) = round * 100 + j;
            reference[static_cast<std::size_t>(used + j - 1)] = round * 100 + j;
        }
        v.nssmp += k;
        used += k;
        ASSERT_EQ(v.dssmp, static_cast<int64_t>(reference.size()));
    }
    // Compares the whole capacity, so the unused tail must be 0 as well.
    EXPECT_EQ(v.ssmp.store(), reference);
}

TEST_F(subset_maps, mgincp_grows_the_element_store_and_the_index_stack) {
    pvinc3::allel("p", 4, e);
    auto& el = pvinc3::vars();
    el.stel(3) = "c           ";
    el.longstel(3) = std::string("long c") + std::string(34, ' ');
    // A need of 5 against a capacity of 4 gives 6, again growth by half.
    mgincp(5, el.mmel, "MMEL", e);
    EXPECT_EQ(el.mmel, 6);
    EXPECT_EQ(el.stel(3), "c           ");
    EXPECT_EQ(el.longstel(3).substr(0, 6), "long c");
    EXPECT_EQ(el.stel(6), std::string(12, ' '));

    pvinc3::mgaiinsvsk("p", 30, 30, e);
    el.iins_values_stack(30) = 9;
    mgincp(40, 30, "Dim_IINS_Values_Stack", e);
    // The index stack follows another rule: growth by half from 30 would give 45, which covers the
    // need of 40, yet 80 is expected.
    EXPECT_EQ(el.dim_iins_values_stack, 80);
    EXPECT_EQ(el.iins_values_stack(30), 9);

    model_tests::expect_stops({
        {"wrong name", [](std::string& m) { mgincp(5, 1, "mmel", m); }, "E-Unexpected DNAME 'mmel'", "MGINCP"},
        {"wrong capacity", [](std::string& m) { mgincp(5, 1, "MMEL", m); }, "E-curval/MMEL problem", "MGINCP"},
        {"stack capacity", [](std::string& m) { mgincp(5, 1, "Dim_IINS_Values_Stack", m); },
         "E-curval/Dim_IINS_Values_Stack problem", "MGINCP"},
    });
}

TEST_F(subset_maps, snapshot_copies_and_checks_every_value) {
    mrmgcom1::allss("p", 3, e);
    auto& m = mrmgcom1::vars();
    m.numss = 2;
    // There is one start more than there are subsets: subset 1 takes entries 1 to 2, subset 2
    // takes 3 to 4, and the last start, 5, is one past the 4 used.
    m.ssmpst(1) = 1, m.ssmpst(2) = 3, m.ssmpst(3) = 5;
    m.ssios(1) = 0, m.ssios(2) = 2;
    pvinc6::allssm("p", 6, e);
    v.nssmp = 4;
    for (int64_t i = 1; i <= 4; ++i) v.ssmp(i) = 10 * i;
    pvinc6::setupssi4(e);
    // The snapshot takes the full capacity of 6, not just the 4 entries in use.
    EXPECT_EQ(v.dssmpi4, 6);
    EXPECT_EQ(v.nssmpi4, 4);
    EXPECT_EQ(v.ssmpi4.size(), 6);
    EXPECT_EQ(v.ssmpi4(4), 40);
    EXPECT_EQ(m.ssmpsti4.size(), 4);
    EXPECT_EQ(m.ssmpsti4(3), 5);
    EXPECT_EQ(m.ssiosi4(2), 2);
    // The snapshot does not follow the store.
    v.ssmp(1) = 99;
    EXPECT_EQ(v.ssmpi4(1), 10);
    pvinc6::deallssi4(e);
    EXPECT_FALSE(v.ssmpi4.allocated());
    EXPECT_FALSE(m.ssmpsti4.allocated());
    // Only the arrays are released; the count stays, so it cannot tell whether a snapshot exists.
    EXPECT_EQ(v.nssmpi4, 4);
    // Releasing again with nothing allocated must return normally.
    pvinc6::deallssi4(e);

    // Mappings past the largest 4-byte count (a store of many GB) are the model's: the user's error.
    v.nssmp = int64_t{2147483647} + 1;
    // The store still has 6 entries, so the count alone, one above the 4-byte limit, has to cause
    // the stop.
    const auto o = must_stop([&] { pvinc6::setupssi4(e); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, " %% The model's subset mappings take a store of ")) << o.out;
    EXPECT_TRUE(contains(o.out, "entries, 2147483648 of them used: fewer or smaller subsets are needed.")) << o.out;
    EXPECT_TRUE(contains(o.out, "A count or size of ")) << o.out;
    EXPECT_TRUE(contains(o.out, " is more than 2147483647, the largest this program holds here.")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-IntI8 is too large")) << o.out;
}

TEST_F(subset_maps, snapshot_with_no_subsets_takes_only_the_first_start) {
    mrmgcom1::allss("p", 1, e);
    // Even an empty store has a first start, 1, and the snapshot must carry it over.
    mrmgcom1::vars().ssmpst(1) = 1;
    pvinc6::allssm("p", 1, e);
    pvinc6::setupssi4(e);
    EXPECT_EQ(mrmgcom1::vars().ssmpsti4(1), 1);
    EXPECT_EQ(pvinc6::vars().nssmpi4, 0);
}

}  // namespace
