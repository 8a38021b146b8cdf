/*
 * Checks the statement tables of mrmgcom1: how they are allocated and regrown, how the loop around
 * a statement is found, and how an index name is matched to an open loop. The tests share one
 * variables record, reached through m, and fill its tables by hand before calling the routine. A
 * call that has to end the run goes through must_stop, whose captured output is then searched for
 * the message.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/run_state.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;
using run_state::must_stop;

class StatementTables : public run_state::test {
protected:
    std::string errmes = std::string(60, ' ');
    mrmgcom1::variables& m = mrmgcom1::vars();

    void add_loop(int32_t igno, const char* type, int32_t matching, int32_t index = 0, int32_t set = 0) {
        // The count before the increment is the zero-based slot: with numloopig at 0 the row goes
        // into slot 0 and the count becomes 1.
        mrmgcom1::tploopig& r = m.loopigarray.at(static_cast<std::size_t>(m.numloopig++));
        r.igno = igno;
        r.beginendtype = type;
        r.matchingigno = matching;
        r.indexnumber = index;
        r.setnumber = set;
    }
};

TEST_F(StatementTables, DriverAllocations) {
    mrmgcom1::allig(4, errmes);
    mrmgcom1::allrig(1, errmes);
    mrmgcom1::allfm(2, errmes);
    mrmgcom1::allud(1, errmes);
    mrmgcom1::alludcvi(1, errmes);
    EXPECT_EQ(m.mmnig, 4);
    EXPECT_EQ(m.igtbn.size(), 4);
    EXPECT_EQ(m.igtp(4), "  ");
    for (int32_t ig = 1; ig <= 4; ++ig) EXPECT_FALSE(m.igdone(ig));
    EXPECT_EQ(m.dcsrig, 1);
    EXPECT_EQ(m.mmnfm, 2);
    EXPECT_EQ(m.fmloopcontrolchecktype.size(), 2);
    EXPECT_EQ(m.mmnud, 1);
    EXPECT_EQ(m.dimudcvi, 1);
    EXPECT_TRUE(fixed::is_blank(errmes));

    const auto o = must_stop([&] { mrmgcom1::allfm(2, errmes); });  // once only
    EXPECT_TRUE(contains(o.out, "(ERROR RETURN FROM ROUTINE:ALLFM )")) << o.out;
}

TEST_F(StatementTables, ListGrowthAndUpdateReallocation) {
    mrmgcom1::mracrg("p", 2, 2, errmes);
    m.csrig = {7, 8};
    mrmgcom1::mracrg("d", 5, 3, errmes);
    // The "d" action on this list keeps what was there: 7 and 8 survive the growth from 2 to 5
    // entries.
    EXPECT_EQ(m.dcsrig, 5);
    EXPECT_EQ(m.csrig(1), 7);
    EXPECT_EQ(m.csrig(2), 8);

    mrmgcom1::mralud("p", 2, errmes);
    m.udlscn(1) = 3;
    mrmgcom1::mralud("d", 3, errmes);
    EXPECT_EQ(m.mmnud, 3);
    // Unlike mracrg, mralud with "d" starts over, so the 3 stored in entry 1 comes back as 0.
    EXPECT_EQ(m.udlscn(1), 0);
    EXPECT_EQ(m.udlscs.size(), 3);

    const auto o = must_stop([&] { mrmgcom1::mracvu("x", 3, 3, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Unexpected ACTION")) << o.out;
}

TEST_F(StatementTables, CompilerGrowers) {
    mrmgcom1::mralig("p", 2, 2, errmes);
    m.igtp(1) = "fm";
    m.igendlno(2) = 9;
    mrmgcom1::mralig("d", 5, 3, errmes);
    EXPECT_EQ(m.mmnig, 5);
    EXPECT_EQ(m.igtp(1), "fm");
    EXPECT_EQ(m.igendlno(2), 9);
    EXPECT_FALSE(m.doig.allocated());  // the run's own columns are not the compiler's

    mrmgcom1::mralfm("p", 1, 1, errmes);
    m.fmlb(1) = fixed::make("first", 80);
    mrmgcom1::mralfm("d", 3, 2, errmes);
    EXPECT_EQ(m.fmlb(1), fixed::make("first", 80));
    EXPECT_EQ(m.fmhasras.size(), 3);
    EXPECT_EQ(m.fminitwrudvlongname.size(), 3);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(StatementTables, EnclosingLoops) {
    // Loop A from statement 3 to 12 holds loop B from 5 to 8; loop C from 20 to 25.
    add_loop(3, "b", 12);
    add_loop(5, "b", 8);
    add_loop(8, "e", 5);
    add_loop(12, "e", 3);
    add_loop(20, "b", 25);
    add_loop(25, "e", 20);
    // Each pair is a statement and the expected start. Statement 6 lies in both B and A and gives
    // 3, the outermost start, not 5. Statement 12, the end of A, gives itself, as do statements
    // outside any loop, such as 15.
    const std::vector<std::pair<int32_t, int32_t>> rows = {{1, 1}, {3, 3},   {4, 3},   {6, 3},  {5, 3},
                                                           {12, 12}, {15, 15}, {21, 20}, {30, 30}};
    for (const auto& [igno, start] : rows) EXPECT_EQ(mrmgcom1::enclosing_loop_start_igno(igno), start) << igno;
    // The rows stay in the array, so this shows that the count alone decides which are read: 6 now
    // gives itself instead of 3.
    m.numloopig = 0;
    EXPECT_EQ(mrmgcom1::enclosing_loop_start_igno(6), 6);
}

TEST_F(StatementTables, LoopIndices) {
    const std::vector<std::string> innam = {"i", "Reg", "t"};
    bool is = true;
    int32_t index = 0;
    int32_t set = 0;
    int32_t loop = 0;
    // With no loop open, the call must overwrite the true and the zeros set above with false and
    // -1.
    mrmgcom1::indexisloopindex2("reg", 3, innam, is, index, set, loop, errmes);
    EXPECT_FALSE(is);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(set, -1);
    EXPECT_EQ(loop, -1);

    // The open loop is at statement 5 and has index 2, which is "Reg" in innam, so "REG" matches
    // whatever its case. The expected loop value 2 is what igtbn holds for statement 5.
    m.igtbn = {0, 0, 0, 0, 2};
    m.loopigstack.at(0) = {.igno = 5, .beginendtype = "b", .indexnumber = 2, .setnumber = 4};
    m.toploopigstack = 1;
    mrmgcom1::indexisloopindex2("REG", 3, innam, is, index, set, loop, errmes);
    EXPECT_TRUE(is);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(set, 4);
    EXPECT_EQ(loop, 2);
    // Being listed in innam is not enough: "t" is index 3, and the only open loop runs over index
    // 2.
    mrmgcom1::indexisloopindex("t", 3, innam, is, index, set, errmes);
    EXPECT_FALSE(is);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

}  // namespace
