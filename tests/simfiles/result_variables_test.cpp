// The result variables and their counts, the start positions of their entries, the
// XAC-retained list taken from the endogenous one, and the CND Work file read back record
// by record.
#include "simfiles/result_variables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "files/unit_pool.h"
#include "har/sequential_fixture.h"
#include "support/framed_records.h"
#include "support/run_state.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;
using sequential_fixture::block;
using sequential_fixture::ints;
using numbers = std::vector<int32_t>;

// Tests of the table functions call model() first, because mgbvc1 and result_variable_counts take
// only errmes and read the rest from the shared tables.
class ResultVariables : public run_state::dir_test {
protected:
    // Five variables: "c" (2 arguments), "b" (1), "o" (1), "B" (2), "c" (no arguments).
    // Result variables: 1, 2 and 5 of them.
    static void model() {
        auto& m = mrmgcom1::vars();
        m.numvc = 5;
        m.vcstat = {"c", "b", "o", "B", "c"};
        m.vcnind = {2, 1, 1, 2, 0};
        m.nvcstn = 6;
        m.vcstn = {3, 4, 5, 6, 7, 8};
        auto& r = pvinc1::vars();
        r.numbvc = 3;
        r.numcvc = 2;
        r.bvcncp = {6, 4, 1};
        r.excmp = {2, 0};
        r.endcmp = {4, 1};
        r.shcomp = {1, 0};
        // No argument count is negative, so an entry that mgbvc1 failed to fill would still show
        // as -1.
        r.bvcnin = {-1, -1, -1};
        // Exactly the room needed: 2 + 1 + 0 arguments for variables 1, 2 and 5.
        r.dbvcsn = 3;
        r.bvcstn = {0, 0, 0};
    }
    std::string errmes = fixed::blanks(70);
};

TEST_F(ResultVariables, ArgumentTablesOfTheResultVariables) {
    model();
    mgbvc1(errmes);
    const auto& r = pvinc1::vars();
    EXPECT_EQ(r.bvcnin.store(), (numbers{2, 1, 0}));
    // Variable 2's argument set is the third entry of VCSTN, after variable 1's two.
    EXPECT_EQ(r.bvcstn.store(), (numbers{3, 4, 5}));

    // One entry short of the three needed, so the call has to stop instead of writing past BVCSTN.
    pvinc1::vars().dbvcsn = 2;
    const auto o = run_state::must_stop([&] { mgbvc1(errmes); });
    EXPECT_TRUE(contains(o.out, "E-DBVCSN error")) << o.out;
}

TEST_F(ResultVariables, CountsByStatus) {
    model();
    const result_counts c = result_variable_counts(errmes);
    EXPECT_EQ(c.bexcmp, (numbers{2, 0, 0}));
    // Variables 1 and 5 are condensed and take their counts from ENDCMP, 4 and 1. Variable 2 is
    // backsolved, so all 4 of its components from BVCNCP count as endogenous.
    EXPECT_EQ(c.bndcmp, (numbers{4, 4, 1}));
    EXPECT_EQ(c.bshcmp, (numbers{1, 0, 0}));
    // Every result variable backsolved: no exogenous or shocked components, all endogenous.
    auto& m = mrmgcom1::vars();
    m.vcstat = {"b", "b", "o", "B", "b"};
    pvinc1::vars().numcvc = 0;
    const result_counts b = result_variable_counts(errmes);
    EXPECT_EQ(b.bexcmp, (numbers{0, 0, 0}));
    EXPECT_EQ(b.bshcmp, (numbers{0, 0, 0}));
    EXPECT_EQ(b.bndcmp, (numbers{6, 4, 1}));
    // Tables that disagree with the statuses stop before a count is read past them.
    m.vcstat = {"c", "c", "c", "B", "c"};
    // Four variables now have status "c", while NUMCVC and the condensed tables allow for two.
    pvinc1::vars().numcvc = 2;
    const auto o = run_state::must_stop([&] { result_variable_counts(errmes); });
    EXPECT_TRUE(contains(o.out, "(E--TYPE: 3  POSITION: 924)")) << o.out;
}

TEST_F(ResultVariables, StartPositions) {
    struct row {
        numbers counts, starts;
    };
    // Starts count from 1, and an entry with no components gets 0 without moving the next one. For
    // {2, 0, 3, 1} the third starts at 1 + 2 = 3 and the fourth at 3 + 3 = 6.
    for (const row& r : {row{{2, 0, 3, 1}, {1, 0, 3, 6}}, row{{0, 0}, {0, 0}}, row{{}, {}}, row{{5}, {1}}}) {
        EXPECT_EQ(start_positions(r.counts), r.starts);
    }
}

TEST_F(ResultVariables, XacRetainedChoice) {
    struct row {
        int32_t nmsts0;
        bool debug1, wanted;
    };
    // The value 1 needs debug1 before the choice is wanted, while 2 is enough without it.
    for (const row& r : {row{1, false, false}, row{1, true, true}, row{2, false, true}, row{3, true, true},
                         row{0, false, false}}) {
        EXPECT_EQ(xac_choice_wanted(r.nmsts0, r.debug1), r.wanted) << r.nmsts0 << r.debug1;
    }
    // The two 9s lie beyond the stated length of 2 and must not reach the copy. The reported total
    // of 6 is the sum of the counts, 4 + 2 + 0, not the length of the list.
    const pointer_list endo{{4, 2, 0}, {1, 3, 9, 9}, 2};
    pointer_list x;
    const auto o = run_state::run([&] { x = xac_retained_as_endogenous(endo, errmes); });
    EXPECT_EQ(x.counts, endo.counts);
    EXPECT_EQ(x.list, (numbers{1, 3}));
    EXPECT_EQ(x.length, 2);
    EXPECT_TRUE(contains(o.out, "\n   Total number (of components) chosen to\n    be XAC-retained is 6.\n")) << o.out;
}

TEST_F(ResultVariables, CndWorkFile) {
    int32_t unit = 0;
    std::string desc = "begin";
    kvuni2("begin", unit, desc, errmes);
    const pointer_list cnd{{6, 2, 0}, {2, 4}, 2};
    // With a null second list the file ends after the CMND records, and slxoncndwk stays false.
    cnd_work_state s = write_cnd_work_file("one.cnd", 3, cnd, nullptr, errmes);
    EXPECT_TRUE(s.iscndwkfil);
    EXPECT_FALSE(s.slxoncndwk);
    const std::vector<std::string> cmnd{"CMND", block(1, 3, 3, ints({6, 2, 0})), block(1, 2, 2, ints({2, 4}))};
    EXPECT_EQ(test_support::framed_records("one.cnd"), cmnd);

    const pointer_list slx{{0, 1, 1}, {3, 1}, 2};
    s = write_cnd_work_file("two.cnd", 3, cnd, &slx, errmes);
    EXPECT_TRUE(s.iscndwkfil && s.slxoncndwk);
    // The second list only adds records: the CMND part has to stay the same, byte for byte, with
    // SLXR and its counts and entries behind it.
    std::vector<std::string> both = cmnd;
    for (const std::string& r : {std::string("SLXR"), block(1, 3, 3, ints({0, 1, 1})), block(1, 2, 2, ints({3, 1}))}) {
        both.push_back(r);
    }
    EXPECT_EQ(test_support::framed_records("two.cnd"), both);

    // The directory does not exist, so the open itself fails and the run must stop.
    const auto o = run_state::must_stop([&] { write_cnd_work_file("no/such/dir/x.cnd", 3, cnd, nullptr, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Unable to open CND Work file")) << o.out;
}

}  // namespace
