/*
 * Checks how the columns of the set and subset tables are allocated, grown, renewed and released.
 * The tests share one global table object: they allocate with code "p", fill rows, then grow with
 * "d" or discard with "dnc", and compare the columns with what was filled in. allst and allss work
 * through mralst and mralss and also renew columns that belong to a run. Allocation has to come
 * first, and a second "p" without a reset stops the run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "model/stop_cases.h"
#include "support/run_state.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;
using run_state::must_stop;

class SetTables : public run_state::test {
protected:
    std::string errmes = std::string(60, ' ');
    mrmgcom1::variables& m = mrmgcom1::vars();

    // Sets 1..n named S1, S2 ... with a few columns filled.
    void fill_sets(int32_t n) {
        // The columns must already have room for n sets. The values follow from the set number, so
        // a row that moved would show: set 2 has 20 in stadd, -2 in stiein and 2 in ssz.
        m.numst = n;
        for (int32_t s = 1; s <= n; ++s) {
            m.stnam(s) = fixed::make(std::string("S").append(std::to_string(s)), 12);
            m.stadd(s) = 10 * s;
            m.stnamedby(s) = "s";
            m.stlb(s) = fixed::make(std::string("label ").append(std::to_string(s)), 80);
            m.stiein(s) = -s;
            m.ssz(s) = s;
        }
    }
};

TEST_F(SetTables, AllocationGivesAtLeastOneEntryWithUnknownSizes) {
    for (const int32_t n1 : {-5, 0, 1, 4}) {
        // Without the reset the next pass would be a second "p" on allocated columns, which stops
        // the run.
        m.reset();
        mrmgcom1::allst("p", n1, errmes);
        const int32_t n = std::max(n1, 1);
        EXPECT_EQ(m.mmnst, n);
        EXPECT_EQ(m.stlb.size(), n);
        EXPECT_EQ(m.stiein.size(), n);
        EXPECT_EQ(m.stist.size(), n);
        EXPECT_EQ(m.ssz.store(), std::vector<int32_t>(n, -1));
        EXPECT_EQ(m.stnamedby.store(), std::vector<std::string>(n, "u"));
        EXPECT_EQ(m.stnam(n), std::string(12, ' '));  // texts keep their width
    }
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(SetTables, GrowthKeepsEntriesAndCoversTheRunColumns) {
    mrmgcom1::allst("p", 3, errmes);
    fill_sets(3);
    // The second argument is the capacity wished for, here 2 x 3 + 1 = 7, and the third the least
    // that will do, here 4.
    mrmgcom1::mralst("d", 2 * m.mmnst + 1, m.mmnst + 1, errmes);
    ASSERT_EQ(m.mmnst, 7);
    for (int32_t s = 1; s <= 3; ++s) {
        EXPECT_EQ(m.stnam(s), fixed::make(std::string("S").append(std::to_string(s)), 12));
        EXPECT_EQ(m.stadd(s), 10 * s);
        EXPECT_EQ(m.stnamedby(s), "s");
        EXPECT_EQ(m.stiein(s), -s);
        EXPECT_EQ(m.ssz(s), s);  // a growth at run time keeps the sizes worked out
    }
    for (int32_t s = 4; s <= 7; ++s) {
        EXPECT_EQ(m.stnamedby(s), "u");
        EXPECT_EQ(m.ssz(s), -1);
    }
    EXPECT_EQ(m.stist.size(), 7);
    EXPECT_EQ(m.stelstorig.size(), 7);
}

TEST_F(SetTables, GrowthWithinTheCapacityChangesNothingButAllstRenewsTheSizes) {
    mrmgcom1::allst("p", 3, errmes);
    fill_sets(3);
    mrmgcom1::mralst("d", 3, 3, errmes);
    mrmgcom1::mralst("x", 2, 2, errmes);  // even an unknown code returns early
    EXPECT_EQ(m.mmnst, 3);
    EXPECT_EQ(m.stadd(2), 20);
    EXPECT_EQ(m.ssz(2), 2);

    // Two sets fit in the three there are, so no column grows, yet allst sets the sizes back to
    // -1. mralst alone left them as they were.
    mrmgcom1::allst("d", 2, errmes);
    EXPECT_EQ(m.mmnst, 3);
    EXPECT_EQ(m.stadd(2), 20);
    EXPECT_EQ(m.ssz.store(), std::vector<int32_t>(3, -1));
}

// A unit test: no simulation model here reads set names from a file, so no program run from
// saved files grows the tables over such a set. The growth renews the sizes as allst does but
// keeps how the model's sets got their names ("r" read from a file).
TEST_F(SetTables, GrowthForTheSetsOfAFileKeepsTheModelsElementStatus) {
    mrmgcom1::allst("p", 3, errmes);
    fill_sets(3);
    m.stelstorig(1) = "k";
    m.stelstorig(2) = "r";
    m.stelstorig(3) = "u";
    mrmgcom1::grow_sets_for_file(6, errmes);
    EXPECT_EQ(m.mmnst, 6);
    EXPECT_EQ(m.stelstorig.store(), (std::vector<std::string>{"k", "r", "u", " ", " ", " "}));
    // The sizes 1, 2 and 3 filled in above are dropped too, unlike in a growth by mralst with "d".
    EXPECT_EQ(m.ssz.store(), std::vector<int32_t>(6, -1));
    EXPECT_EQ(m.stlb(3), fixed::make("label 3", 80));
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(SetTables, ReallocationKeepsNothing) {
    mrmgcom1::allst("p", 2, errmes);
    fill_sets(2);
    mrmgcom1::mralst("dnc ", 4, 3, errmes);  // trailing blanks of the code do not count
    EXPECT_EQ(m.mmnst, 4);
    EXPECT_EQ(m.stnam(1), std::string(12, ' '));
    EXPECT_EQ(m.stnamedby(1), "u");
    EXPECT_EQ(m.stadd(1), 0);
}

TEST_F(SetTables, GrowthFallsBackToTheLeastCapacity) {
    mrmgcom1::allst("p", 3, errmes);
    fill_sets(3);
    // The capacity wished for cannot be had, so the growth settles for 4 and still carries the
    // three rows over.
    mrmgcom1::mralst("d", 2'000'000'000, 4, errmes);
    EXPECT_EQ(m.mmnst, 4);
    EXPECT_EQ(m.stlb.size(), 4);
    EXPECT_EQ(m.stnam(3), fixed::make("S3", 12));
    EXPECT_EQ(m.ssz(3), 3);
}

TEST_F(SetTables, ProtocolFaultsStopTheRun) {
    // The fallback does not extend to a first allocation: "p" with 2000000000 stops although its
    // least size is 1.
    model_tests::expect_stops({
        {"second p", [](std::string& e) { mrmgcom1::allst("p", 2, e), mrmgcom1::mralst("p", 5, 5, e); },
         "(IOSTAT value is 5014.)", "MRALST"},
        {"unknown action", [](std::string& e) { mrmgcom1::allst("p", 2, e), mrmgcom1::mralst("x", 5, 5, e); },
         "E-Unexpected ACTION", "MRALST"},
        {"unknown action of the wrapper", [](std::string& e) { mrmgcom1::allst("q", 1, e); },
         "E-Unexpected ACTION", "MRALST"},
        {"grow before allocation", [](std::string& e) { mrmgcom1::mralst("d", 5, 5, e); }, "(IOSTAT value is 1.)",
         "MRALST"},
        {"too large a size", [](std::string& e) { mrmgcom1::mralst("p", 2'000'000'000, 1, e); }, "(IOSTAT value is 5014.)",
         "MRALST"},
        {"subsets: second p", [](std::string& e) { mrmgcom1::allss("p", 1, e), mrmgcom1::allss("p", 1, e); },
         "(IOSTAT value is 5014.)", "MRALSS"},
        {"subsets: grow with no minimum memory", [](std::string& e) {
             // Wish and least are equal here, so there is nothing smaller to fall back to.
             mrmgcom1::allss("p", 1, e), mrmgcom1::mralss("d", 2'000'000'000, 2'000'000'000, e);
         },
         "(IOSTAT value is 5014.)", "MRALSS"},
    });
}

TEST_F(SetTables, SubsetPlacesStartUnsetAndFollowTheGroup) {
    mrmgcom1::allss("p", 0, errmes);
    EXPECT_EQ(m.mmnss, 1);
    EXPECT_EQ(m.ssios.store(), std::vector<int64_t>(1, mrmgcom1::start_not_set));
    // ssmpst has one entry more than the capacity for subsets: 2 for a capacity of 1, and 4 for a
    // capacity of 3 further down.
    EXPECT_EQ(m.ssmpst.size(), 2);
    EXPECT_EQ(m.ssmpst(1), -9653);

    m.ssltsn(1) = 4;
    m.ssmpst(1) = 17;
    mrmgcom1::mralss("d", 3, 2, errmes);
    EXPECT_EQ(m.mmnss, 3);
    EXPECT_EQ(m.ssltsn(1), 4);
    EXPECT_EQ(m.ssmpst(1), 17);
    EXPECT_EQ(m.ssmpst.size(), 4);
    EXPECT_EQ(m.ssios.size(), 3);
    EXPECT_EQ(m.ssios(3), -9653);

    mrmgcom1::allss("d", 1, errmes);  // places start afresh, the model's columns stay
    EXPECT_EQ(m.ssltsn(1), 4);
    EXPECT_EQ(m.ssmpst(1), -9653);
    EXPECT_EQ(m.ssmpst.size(), 4);
}

TEST_F(SetTables, WideElementPositions) {
    mrmgcom1::allst("p", 3, errmes);
    mrmgcom1::setupeladi8(errmes);
    EXPECT_EQ(m.eladi8.store(), std::vector<int64_t>(3, 0));
    fill_sets(2);
    // This call replaces the earlier zeros. The first numst = 2 entries take the values of stadd,
    // 10 and 20, and the third, beyond the sets in use, is 0.
    mrmgcom1::setupeladi8(errmes);
    EXPECT_EQ(m.eladi8.store(), (std::vector<int64_t>{10, 20, 0}));
    mrmgcom1::dealleladi8(errmes);
    EXPECT_FALSE(m.eladi8.allocated());
    // Releasing an array that is already gone must leave the message blank.
    mrmgcom1::dealleladi8(errmes);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(SetTables, PostSimulationSets) {
    m.stpostsim = {"y", "n", " "};
    EXPECT_TRUE(mrmgcom1::stispostsim(1, errmes));
    EXPECT_FALSE(mrmgcom1::stispostsim(2, errmes));
    // A blank is neither "y" nor "n", so the run stops instead of taking it for "n".
    const auto o = must_stop([&] { mrmgcom1::stispostsim(3, errmes); });
    EXPECT_TRUE(contains(o.out, "(E-Unexpected STPOSTSIM for small set:)")) << o.out;
    EXPECT_TRUE(contains(o.out, "STIsPostsim")) << o.out;
}

}  // namespace
