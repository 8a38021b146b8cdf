/*
 * Runs the pvinc1 allocators on fresh state and checks the recorded dimensions, the column sizes
 * and the blank starting names. Some of the tables land in mrmgcom1::vars() and others in
 * pvinc1::vars(), so both are read. Repeating an allocation stops the run.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/fixed_text.h"
#include "support/run_state.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;
using run_state::must_stop;

class CondensationTables : public run_state::test {
protected:
    std::string errmes = std::string(60, ' ');
    mrmgcom1::variables& m = mrmgcom1::vars();
};

TEST_F(CondensationTables, StartUpAllocations) {
    // Requests for 0 entries are raised to 1, so the tables exist even when there is nothing to
    // record.
    pvinc1::alloccinfo(0, 0, errmes);
    EXPECT_EQ(m.dimeqoccinfo, 1);
    EXPECT_EQ(m.dimvcoccinfo, 1);
    EXPECT_EQ(m.eqoccinfo.size(), 1);
    EXPECT_EQ(m.vcoccsinfo.size(), 1);

    pvinc1::alcsvr(12, errmes);
    pvinc1::allcss(3, errmes);
    pvinc1::allvcs(2, errmes);
    pvinc1::allcmv(4, errmes);
    EXPECT_EQ(m.csvrst.size(), 12);
    EXPECT_EQ(m.dcsstn, 3);
    EXPECT_EQ(m.dvcstn, 2);
    EXPECT_EQ(m.dcsmvc, 4);

    auto& p = pvinc1::vars();
    pvinc1::allcvc(2, errmes);
    pvinc1::allbvc(3, errmes);
    pvinc1::allcvs(1, errmes);
    pvinc1::allbvs(1, errmes);
    EXPECT_EQ(p.mmncvc, 2);
    EXPECT_EQ(p.cvcnam(2), std::string(15, ' '));
    EXPECT_EQ(p.ovname.size(), 2);
    EXPECT_EQ(p.mmnbvc, 3);
    EXPECT_EQ(p.bvclvn(3), std::string(12, ' '));
    EXPECT_EQ(p.dbvcsn, 1);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(CondensationTables, EachAllocatorRunsOnce) {
    pvinc1::alloccinfo(2, 3, errmes);
    // The sizes are the same as in the first call, so it is the existing allocation that stops the
    // run, not a mismatch.
    const auto o = must_stop([&] { pvinc1::alloccinfo(2, 3, errmes); });
    EXPECT_TRUE(contains(o.out, "(IOSTAT value is 5014.)")) << o.out;
    EXPECT_TRUE(contains(o.out, "(ERROR RETURN FROM ROUTINE:AllOccInfo)")) << o.out;
}

}  // namespace
