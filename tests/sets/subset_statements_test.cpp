// SUBSET statements: maps by element names, by numbers read from a file, by composing
// earlier maps and as a complement; once per run, in the right pass; the refusals.
#include <gtest/gtest.h>

#include "base/mgdebg.h"
#include "base/release_info.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "har/new_file_close.h"
#include "har/put_routines.h"
#include "runfiles/data_files.h"
#include "sets/subset_statements.h"
#include "base/mgdebg.h"
#include "statements/membership_functions.h"
#include "subsets_fixture.h"

namespace {

using run_state::must_stop;
using run_state::run;
using subsets_test::contains;

// The constants are positions in the list given to sets(), which numbers sets from 1, so they fit
// a test only if it lists its sets in this order.
constexpr int32_t BIG = 1, SMALL = 2, MID = 3;

class subset_statements_test : public subsets_test::fixture {
protected:
    // Makes BIG set 1 and SMALL set 2 and declares one subset of kind "e", which is both subset 1
    // and statement 1; hence the tests call mgniss(1) and read map(1).
    void big_and_small(const std::vector<std::string>& big, const std::vector<std::string>& small) {
        sets({{"BIG", big}, {"SMALL", small}});
        subsets({{SMALL, BIG}});
    }
};

TEST_F(subset_statements_test, MapByNamesIgnoresCaseAndIsBuiltOncePerRun) {
    big_and_small({"a", "b", "c", "USA"}, {"usa", "A"});
    pvinc1::run().prelim = false;  // not due outside the preliminary pass
    auto o = run([&] { mgniss(1, errmes); });
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(mrmgcom1::vars().ssmpst(1), 0);
    pvinc1::run().prelim = true;
    o = run([&] { mgniss(1, errmes); });
    // Status -1 marks a call that returned instead of stopping the program; the refusals in the
    // tests below expect 1.
    EXPECT_EQ(o.status, -1);
    EXPECT_TRUE(contains(o.out, "'SMALL' as a subset of 'BIG'"));
    // "usa" matches the fourth name of BIG and "A" its first, so the map keeps the order of the
    // small set, not that of the big one.
    EXPECT_EQ(map(1), (std::vector<int64_t>{4, 1}));
    // nssmp counts the places taken in the map store, here one for each of the two elements.
    EXPECT_EQ(pvinc6::vars().nssmp, 2);
    // Repeating the statement must neither report nor take places again: a second build would
    // raise nssmp from 2 to 4.
    o = run([&] { mgniss(1, errmes); });
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(pvinc6::vars().nssmp, 2);
}

// Covers the two cases where the preliminary pass does not build the map: a run that has no such
// pass, where fstpas makes the statement due, and a post-simulation subset, which waits for
// postsimpass2.
TEST_F(subset_statements_test, RunWithoutPreliminaryPassAndPostSimulationStatements) {
    big_and_small({"a", "b"}, {"b"});
    set_statement::vars().dopre = false;
    pvinc1::run().prelim = false;
    mgniss(1, errmes);
    EXPECT_FALSE(subset_statements::done_before(1));
    // Without a preliminary pass the map's place comes from the run's tables.
    mrmgcom1::vars().ssmpst(1) = 1;
    set_statement::vars().fstpas = true;
    auto o = run([&] { mgniss(1, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(map(1), std::vector<int64_t>{2});

    // Forgets that the statement was carried out; without this the second half would find it done
    // and build nothing. The subsets() call after it also sets the map's place back to 0.
    mapping_methods::vars().reset();
    subsets({{SMALL, BIG, "e", "y"}});
    pvinc1::run().prelim = true;
    set_statement::vars().dopre = true;
    mgniss(1, errmes);
    EXPECT_FALSE(subset_statements::done_before(1));
    psimmod1::vars().postsimpass2 = true;
    o = run([&] { mgniss(1, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(map(1), std::vector<int64_t>{2});
}

TEST_F(subset_statements_test, MissingElementIsReported) {
    big_and_small({"a", "b"}, {"a", "x"});
    // The same text is expected with debug switch 249 off and on. Each round first clears both the
    // record of statements done and the map's place, so that the check runs again.
    for (const int32_t debug249 : {0, 1}) {
        mapping_methods::vars().reset();
        mrmgcom1::vars().ssmpst(1) = 0;
        mgdebg::debg(249) = debug249;
        const auto o = must_stop([&] { mgniss(1, errmes); });
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(contains(o.out, "Must stop because set 'SMALL' is not"));
        EXPECT_TRUE(contains(o.out, "  a subset of the set 'BIG'. This is because"));
        EXPECT_TRUE(contains(o.out, "   element 'x' of set 'SMALL' is not"));
        EXPECT_TRUE(contains(o.out, "    an element of set 'BIG'."));
        EXPECT_TRUE(contains(o.out, "E-Subset declaration not satisfied"));
        // The extra hint belongs to sets with names like 'S@x', which the next test covers, and
        // must not appear for an ordinary name.
        EXPECT_FALSE(contains(o.out, "probably a set"));
    }
}

TEST_F(subset_statements_test, QuotedElementSetGetsTheFifthLine) {
    sets({{"BIG", {"a"}}, {"S@x", {"x"}}});
    subsets({{SMALL, BIG}});
    const auto o = must_stop([&] { mgniss(1, errmes); });
    EXPECT_TRUE(contains(o.out, "set 'S@x' is probably a set"));
    EXPECT_TRUE(contains(o.out, "\"x\" in a statement in your MIRTA Input file."));
    EXPECT_TRUE(contains(o.out, "Elements as arguments"));  // the manual reference
}

// The only element of SMALL, "b", occurs once in BIG, so its position is not in doubt; the stop
// comes from "a" and "A" at positions 1 and 3, which are equal when case is ignored.
TEST_F(subset_statements_test, BigSetWithRepeatedNameIsRefused) {
    big_and_small({"a", "b", "A"}, {"b"});
    const auto o = must_stop([&] { mgniss(1, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "Elements 1 and 3 of set \"BIG\" are the same \"A\" (ignoring case)."));
    EXPECT_TRUE(contains(o.out, "E-Found duplicate elements in set BIG"));
}

TEST_F(subset_statements_test, EmptySmallSetGetsAnEmptyMapAndAPlace) {
    big_and_small({"a"}, {});
    // Pretends that two places are taken. The empty map then gets the next place, 3, while nssmp
    // stays 2 because it adds no entries; dssmp must still reach 3 so that this place lies within
    // the store.
    pvinc6::vars().nssmp = 2;
    run([&] { mgniss(1, errmes); });
    EXPECT_EQ(mrmgcom1::vars().ssmpst(1), 3);
    EXPECT_EQ(pvinc6::vars().nssmp, 2);
    EXPECT_GE(pvinc6::vars().dssmp, 3);
}

// Subset 3 must come out the same whether it is found by names or composed from the maps of
// subsets 1 and 2, and with debug switch 243 off or on.
TEST_F(subset_statements_test, ChainOfEarlierMapsByNamesOrComposed) {
    for (const bool by_names : {true, false}) {
        for (const int32_t debug243 : {0, 1}) {
            mapping_methods::vars().reset();
            pvinc6::allssm("d", 2, errmes);
            pvinc6::vars().nssmp = 0;
            mgdebg::debg(243) = debug243;
            // The constants stand for positions, so here BIG is C, SMALL is A and MID is B. The
            // subsets are therefore A in B, B in C and A in C.
            sets({{"C", {"p", "q", "r", "s", "t"}}, {"A", {"t", "q"}}, {"B", {"s", "t", "q"}}});
            subsets({{SMALL, MID}, {MID, BIG}, {SMALL, BIG, "s"}});
            const auto o = run([&] {
                // The first two maps must exist before statement 3, since composing reads them.
                for (int32_t ig = 1; ig <= 2; ++ig) mgniss(ig, errmes);
                // Without the small set's names the third is composed along the first two.
                if (!by_names) mrmgcom1::vars().stelst(SMALL) = "u";
                mgniss(3, errmes);
            });
            ASSERT_EQ(o.status, -1) << o.out;
            // A's "t" and "q" are second and third in B, whose own map into C is 4, 5, 2. Taking
            // entries 2 and 3 of that map gives 5 and 2, the values expected for subset 3.
            EXPECT_EQ(map(1), (std::vector<int64_t>{2, 3}));
            EXPECT_EQ(map(3), (std::vector<int64_t>{5, 2})) << by_names << debug243;
        }
    }
}

TEST_F(subset_statements_test, SubsetByNamesOfASetWithoutNamesIsRefused) {
    big_and_small({"a", "b"}, {"b"});
    // The name "b" is still in the store, but "u" marks the set's names as unknown, so the
    // statement has to stop rather than match by what the store holds.
    mrmgcom1::vars().stelst(SMALL) = "u";
    const auto o = must_stop([&] { mgniss(1, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "is checked by the element names (kind \"e\"), but set")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-Subset by element names of a set without names")) << o.out;
}

TEST_F(subset_statements_test, ComplementListsTheBigSetLessTheRemovedSet) {
    // K has a size of 2 but no names; its stisin and stiein entries below make it B less A.
    sets({{"B", {"a", "b", "c", "d"}}, {"A", {"d", "b"}}, {"K", {}, "n", "u", 0, 2}});
    auto& m = mrmgcom1::vars();
    m.stisin(3) = BIG;
    m.stiein(3) = SMALL;
    m.stiscn(3) = m.stiecn(3) = -100;
    subsets({{SMALL, BIG}, {3, BIG, "C"}});
    auto o = run([&] {
        // The map of A in B, 4 and 2, has to be built first, because the complement is formed from
        // it: positions 1 and 3 of B are left over.
        mgniss(1, errmes);
        mgssc(2, errmes);
    });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(map(2), (std::vector<int64_t>{1, 3}));

    mapping_methods::vars().reset();
    m.ssmpst.assign(3, 0);
    // Only two elements remain after the removal, so a declared size of 3 disagrees with the
    // number found and the statement must stop.
    m.ssz(3) = 3;
    o = must_stop([&] {
        mgniss(1, errmes);
        mgssc(2, errmes);
    });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "ssz(litstn) /= nfound"));
}

TEST_F(subset_statements_test, StatementsBeforeCountsSubsetStatements) {
    big_and_small({"a"}, {"a"});
    auto& m = mrmgcom1::vars();
    m.igtp.assign(4, "ss");
    // The four statements are now ss, st, ss, ss. Before statement 4 there are two subset
    // statements, 1 and 3; before statement 1 there are none.
    m.igtp(2) = "st";
    int32_t n = -1;
    mgnssbf(4, n, errmes);
    EXPECT_EQ(n, 2);
    mgnssbf(1, n, errmes);
    EXPECT_EQ(n, 0);
}

// Subsets by element numbers read from header "SMAP" of a header-array file.
class subset_by_numbers : public subset_statements_test {
protected:
    // Writes the values as an nrow by ncol integer matrix under header "SMAP" and enters the file
    // as number 1 of the run's file table, which is the number the test puts in ssenfn.
    void numbers_file(const std::vector<int32_t>& values, int32_t nrow, int32_t ncol) {
        int32_t w = 0;
        kvunit("new", w, errmes);
        bool ok = false;
        const std::string file = "map" + std::to_string(++files_) + ".har";
        opflpn(w, file, "new", "header", ok, errmes);
        ASSERT_TRUE(ok);
        putim(w, "SMAP", values, nrow, ncol, nrow, ncol, "numbers", errmes);
        clnwhf(w, "keep", errmes);
        auto& t = mrmgcom1::vars();
        t.mmnfl = t.numfl = 1;
        if (!t.afn.allocated()) t.afn.allocate(1);
        if (!t.afs.allocated()) t.afs.allocate(1);
        fixed::assign(t.afn(1)[0], (scratch.path() / file).string());
        auto& u = data_files::run_units();
        // The read unit is requested once and kept for the later cases, whereas the unit for
        // writing is requested anew for each file.
        if (u.rdun == 0) kvunit("new", u.rdun, errmes);
        u.rdfsno = 1;
        u.lfnord = 0;
    }
    // Counts the files written, so that each case opens a new name: map1.har, map2.har and so on.
    int files_ = 0;
};

TEST_F(subset_by_numbers, NumbersAsRowOrColumnAndTheirRefusals) {
    struct case_ {
        std::vector<int32_t> values;
        int32_t nrow, ncol;
        std::string error;  // blank: accepted
        std::string line;
    };
    const std::vector<case_> cases{
        {{3, 1, 2}, 1, 3, "", ""},
        {{3, 1, 2}, 3, 1, "", ""},
        {{1, 2, 2}, 1, 3, "E-Values not distinct", "expected numbers to be distinct,but"},
        {{0, 1, 2}, 3, 1, "E-Value out of range", "but one is equal to 0."},
        {{1, 2, 5}, 3, 1, "E-Value out of range", "expected numbers between one and 4"},
        {{1, 2}, 1, 2, "E-Size mismatch", "expected 3 integers but found 2."},
        {{1, 2, 3, 4}, 2, 2, "E-Matrix found when vector expected", "found a matrix of size 2 by 2."},
    };
    int32_t unit = 0;
    kvscmp(errmes);
    kvunit("begin", unit, errmes);
    for (const auto& c : cases) {
        mapping_methods::vars().reset();
        // None of x, y, z occurs in BIG, so an accepted map can only come from the numbers in the
        // file. The sizes set the limits for the cases: three numbers, each from 1 to 4.
        sets({{"BIG", {"a", "b", "c", "d"}}, {"SMALL", {"x", "y", "z"}}});
        subsets({{SMALL, BIG, "n"}});
        // This line and the next must follow subsets(), which sets the file number to 0 and the
        // header to blanks.
        mrmgcom1::vars().ssenfn(1) = 1;
        fixed::assign(mrmgcom1::vars().ssenhd(1), "SMAP");
        numbers_file(c.values, c.nrow, c.ncol);
        const auto o = run([&] { mgniss(1, errmes); });
        if (c.error.empty()) {
            EXPECT_EQ(o.status, -1) << o.out;
            EXPECT_EQ(map(1), (std::vector<int64_t>{3, 1, 2}));
        } else {
            EXPECT_EQ(o.status, 1) << c.error;
            EXPECT_TRUE(contains(o.out, c.error)) << o.out;
            EXPECT_TRUE(contains(o.out, c.line)) << o.out;
        }
    }
}

}  // namespace
