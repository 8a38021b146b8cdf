// SUBSET statements over intertemporal sets: an offset instead of a map, checked by element
// names or by time indices.
#include <gtest/gtest.h>

#include "sets/intertemporal_subsets.h"
#include "statements/membership_functions.h"
#include "subsets_fixture.h"

namespace {

using run_state::must_stop;
using run_state::run;
using subsets_test::contains;

// Runs mgiss on subset 1 of a two-set table and checks the printed lines, the exit status and the
// offset left in ssios(1). A fixture method first fills sets 1 and 2, either with element names or
// with a start index and a size, and declares set 2 a subset of set 1. mgiss works from those
// tables, so they have to be filled before it is called.
const std::vector<std::string> periods{"p0", "p1", "p2", "p3", "p4", "p5"};

class intertemporal_subsets_test : public subsets_test::fixture {
protected:
    void by_names(const std::vector<std::string>& small) {
        sets({{"ALLT", periods, "i"}, {"SOMET", small, "i"}});
        subsets({{2, 1}});
    }
    void by_time(int32_t big_start, int32_t big_size, int32_t small_start, int32_t small_size) {
        sets({{"ALLT", {}, "i", "i", big_start, big_size}, {"SOMET", {}, "i", "i", small_start, small_size}});
        subsets({{2, 1}});
    }
};

TEST_F(intertemporal_subsets_test, ConsecutiveRunGivesItsOffsetOnce) {
    // P2 matches p2, so case is ignored. The run begins at the third element of ALLT, which makes
    // the offset 2.
    by_names({"P2", "p3", "p4"});
    auto o = run([&] { mgiss(1, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(contains(o.out, "'SOMET' as a subset of 'ALLT'"));
    EXPECT_EQ(mrmgcom1::vars().ssios(1), 2);
    o = run([&] { mgiss(1, errmes); });
    EXPECT_EQ(o.out, "");
}

TEST_F(intertemporal_subsets_test, GapsAndWrongOrderAreRefused) {
    for (const auto& small : {std::vector<std::string>{"p3", "p2"}, std::vector<std::string>{"p1", "p3"}}) {
        // A repeated call for a finished subset prints nothing, as the test above shows, so the
        // mapping state is cleared before each case.
        mapping_methods::vars().reset();
        by_names(small);
        const auto o = must_stop([&] { mgiss(1, errmes); });
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(contains(o.out, "Intertemporal set SOMET is not a subset of intertemporal set ALLT."));
        EXPECT_TRUE(contains(o.out, " The elements of SOMET have gaps or do not respect the order of ALLT."));
        EXPECT_TRUE(contains(o.out, "Intertemporal subsets"));  // the manual reference
        EXPECT_TRUE(contains(o.out, "E-Not an intertemporal subset"));
    }
}

TEST_F(intertemporal_subsets_test, ByTimeIndices) {
    struct case_ {
        int32_t small_start, small_size;
        std::string line;  // blank: accepted
    };
    // ALLT covers times 0 to 5. Start 4 with size 2 ends at 4 + 2 - 1 = 5 and fits; size 3 ends at
    // 6, and start -1 lies before 0.
    const std::vector<case_> cases{
        {0, 6, ""},
        {4, 2, ""},
        {4, 3, "The last element of 'SOMET' is not in 'ALLT'."},
        {-1, 2, "The first element of 'SOMET' is not in 'ALLT'."},
    };
    for (const auto& c : cases) {
        mapping_methods::vars().reset();
        by_time(0, 6, c.small_start, c.small_size);
        const auto o = run([&] { mgiss(1, errmes); });
        // The offset is the small start minus the big start of 0, and it is stored even in the
        // cases that are refused.
        EXPECT_EQ(mrmgcom1::vars().ssios(1), c.small_start);
        if (c.line.empty()) {
            EXPECT_EQ(o.status, -1) << o.out;
        } else {
            EXPECT_EQ(o.status, 1);
            EXPECT_TRUE(contains(o.out, c.line)) << o.out;
            EXPECT_TRUE(contains(o.out, "E-Not a subset"));
        }
    }
}

}  // namespace
