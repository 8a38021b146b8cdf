/*
 * Checks how the equation and mapping function tables are allocated, grown and searched, all
 * through the shared mrmgcom1::vars(). The values of the mapping functions share one array,
 * mfvaluesarray, and topmfvaluesarray tells how much of it is in use, which decides what a growth
 * keeps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/run_state.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;
using run_state::must_stop;

class EquationTables : public run_state::test {
protected:
    std::string errmes = std::string(60, ' ');
    mrmgcom1::variables& m = mrmgcom1::vars();
};

TEST_F(EquationTables, ModelWithoutMappingFunctions) {
    mrmgcom1::alleq(1, errmes);
    mrmgcom1::alleqs(1, errmes);
    EXPECT_EQ(m.mmneq, 1);
    EXPECT_EQ(m.eqnam(1), std::string(20, ' '));
    EXPECT_EQ(m.deqstn, 1);

    // A request for 0 functions still makes one slot. Its -1 marks a place not yet set, which 0
    // could not do because 0 is a valid place.
    mrmgcom1::mgallmf("p", 0, errmes);
    mrmgcom1::mgallmfval("p", 1, errmes);
    EXPECT_EQ(m.mmnmf, 1);
    EXPECT_EQ(m.mfskippos.store(), std::vector<int32_t>{-1});
    EXPECT_EQ(m.mfvaluesarray.store(), std::vector<int32_t>{-1});
    EXPECT_EQ(m.topmfvaluesarray, 0);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(EquationTables, MappingFunctionGrowthAndValueStore) {
    mrmgcom1::mgallmf("p", 2, errmes);
    m.nummf = 2;
    m.mfdomain = {1, 1};
    m.mfcodomain = {2, 2};
    m.mfskippos(2) = 0;
    mrmgcom1::mralmf("d", 2, 2, errmes);  // within the capacity: nothing changes
    EXPECT_EQ(m.mmnmf, 2);
    mrmgcom1::mralmf("d", 5, 3, errmes);
    EXPECT_EQ(m.mmnmf, 5);
    EXPECT_EQ(m.mfcodomain(2), 2);
    EXPECT_EQ(m.mfskippos(2), 0);   // places stay with a growth at run time
    EXPECT_EQ(m.mfskippos(5), -1);

    mrmgcom1::mgallmfval("p", 3, errmes);
    m.mfvaluesarray = {4, 0, 2};
    // Only the first two entries count as used, so the third, 2, is not carried over: after the
    // growth to 6 it reads -1 like the new ones.
    m.topmfvaluesarray = 2;
    mrmgcom1::mgallmfval("d", 6, errmes);
    EXPECT_EQ(m.dimmfvaluesarray, 6);
    EXPECT_EQ(m.mfvaluesarray.store(), (std::vector<int32_t>{4, 0, -1, -1, -1, -1}));
    EXPECT_EQ(m.topmfvaluesarray, 2);
    // Growing to fewer entries than are used keeps the used ones.
    mrmgcom1::mgallmfval("d", 1, errmes);
    EXPECT_EQ(m.dimmfvaluesarray, 2);
    EXPECT_EQ(m.mfvaluesarray.store(), (std::vector<int32_t>{4, 0}));

    const auto o = must_stop([&] { mrmgcom1::mgallmfval("p", 3, errmes); });
    EXPECT_TRUE(contains(o.out, "(ERROR RETURN FROM ROUTINE:MGALLMFVAL)")) << o.out;
}

TEST_F(EquationTables, CompilerAllocatorKeepsNothing) {
    mrmgcom1::mraleq("p", 2, errmes);
    m.eqorig(1) = "abcdef";
    m.eqnam(2) = fixed::make("market", 20);
    mrmgcom1::mraleq("d", 3, errmes);
    EXPECT_EQ(m.mmneq, 3);
    EXPECT_EQ(m.eqorig(1), std::string(6, ' '));
    EXPECT_EQ(m.eqnam(2), std::string(20, ' '));
    // mraleq leaves this column unallocated, so code that follows it cannot read neq without
    // allocating it first.
    EXPECT_FALSE(m.neq.allocated());
}

TEST_F(EquationTables, FindingMappingFunctions) {
    // Function 5 serves both kinds ("b").
    m.nummf = 5;
    m.mfdomain = {1, 1, 3, 3, 5};
    m.mfcodomain = {2, 2, 4, 4, 6};
    m.mfneededformgorpv = {"g", "t", "t", "t", "b"};
    struct row {
        int32_t domain;
        int32_t codomain;
        const char* purpose;
        bool found;
        int32_t mfno;
    };
    // Functions 1 and 2 map between the same sets, so the purpose decides between them. A trailing
    // blank in "t " does not matter, and the direction does: 2 to 1 is not found although 1 to 2
    // is.
    const std::vector<row> rows = {
        {1, 2, "t", true, 2}, {1, 2, "g", true, 1}, {3, 4, "t ", true, 3}, {3, 4, "g", false, 0}, {2, 1, "t", false, 0},
        {5, 6, "t", true, 5}, {5, 6, "g", true, 5},
    };
    for (const row& r : rows) {
        // Both results start with values no row expects, so a call that leaves them untouched
        // fails. A miss has to set mfno to 0.
        bool found = !r.found;
        int32_t mfno = -5;
        mrmgcom1::findmfnumber(r.domain, r.codomain, r.purpose, found, mfno, errmes);
        EXPECT_EQ(found, r.found) << r.domain << r.codomain << r.purpose;
        EXPECT_EQ(mfno, r.mfno) << r.domain << r.codomain << r.purpose;
    }
}

}  // namespace
