#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/run_state.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;
using run_state::must_stop;

class FileTables : public run_state::test {
protected:
    std::string errmes = std::string(60, ' ');
    mrmgcom1::variables& m = mrmgcom1::vars();
};

TEST_F(FileTables, DriverAllocationsAndInitialValues) {
    mrmgcom1::mgalwr(1, errmes);
    mrmgcom1::alltr(2, errmes);
    mrmgcom1::mgalrd(1, errmes);
    mrmgcom1::mgalds(1, errmes);
    mrmgcom1::allfl(3, errmes);
    EXPECT_EQ(m.mmnfl, 3);
    EXPECT_EQ(m.flrls.store(), std::vector<int32_t>(3, 0));
    EXPECT_EQ(m.fltempcopy.store(), std::vector<std::string>(3, "n"));
    EXPECT_EQ(m.afn(3)[8], std::string(512, ' '));
    EXPECT_EQ(m.afs(1)[0], " ");
    EXPECT_EQ(m.mmnrd, 1);
    EXPECT_EQ(m.rdlnm(1), std::string(70, ' '));
    EXPECT_EQ(m.rddrls(1), 0);
    EXPECT_EQ(m.rdarg(1).size(), 7u);
    EXPECT_EQ(m.mmntr, 2);
    EXPECT_EQ(m.mmnds, 1);
    EXPECT_EQ(m.cvwritetable.size(), 10000u);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(FileTables, ReplacingKeepsNothingAndRefusesASecondAllocation) {
    mrmgcom1::mgalwr(2, errmes);
    m.wrhd(1) = "ABCD";
    m.wrvar(2) = true;
    mrmgcom1::mrmgalwr("d", 4, errmes);
    EXPECT_EQ(m.mmnwr, 4);
    EXPECT_EQ(m.wrhd(1), "    ");
    EXPECT_FALSE(m.wrvar(2));

    mrmgcom1::mralrd("p", 2, errmes);
    mrmgcom1::mralds("p", 2, errmes);
    m.dscsn(1) = 4;
    mrmgcom1::mralds("d", 3, errmes);
    EXPECT_EQ(m.rdsm.size(), 2);
    EXPECT_EQ(m.mmnds, 3);
    EXPECT_EQ(m.dscsn(1), 0);
    EXPECT_EQ(m.dssm.size(), 3);

    const auto o = must_stop([&] { mrmgcom1::mralwr("p", 4, errmes); });
    EXPECT_TRUE(contains(o.out, "(IOSTAT value is 5014.)")) << o.out;
    EXPECT_TRUE(contains(o.out, "(ERROR RETURN FROM ROUTINE:MRMGALWR)")) << o.out;  // found by the shared part
}

}  // namespace
