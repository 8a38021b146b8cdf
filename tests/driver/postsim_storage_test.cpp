// The set-up of the second post-simulation pass: the post-simulation coefficients are laid
// out with the sets that pass has computed, and their string store is sized afresh, which
// marks their string coefficients allocated; the main part is left as it was.
#include <gtest/gtest.h>

#include <string>

#include "driver/run_sim_phases.h"
#include "model/string_store.h"
#include "support/run_state.h"
#include "tables/mrmgcom1.h"

namespace {

class postsim_storage : public run_state::test {
protected:
    std::string errmes = std::string(70, ' ');
    void SetUp() override {
        run_state::test::SetUp();
        auto& m = mrmgcom1::vars();
        m.ssz = {3, 4};
        // 1 main-part string of 2, 2 post-simulation string of 3 over set 2, 3 post-simulation
        // real over set 1, 4 post-simulation string of 1 without arguments.
        m.numcs = 4;
        m.cstp = {"s", "s", "r", "s"};
        m.cspostsim = {"n", "y", "y", "y"};
        m.cschlen = {2, 3, 0, 1};
        m.csnind = {0, 1, 1, 0};
        m.csstnp = {1, 1, 2, 3};
        m.csstn = {2, 1};
        m.csisallocated.assign(4, false);
        m.csdim.assign(4, {});
        m.cschwkst.assign(4, 0);
        m.numss = 0;
        m.ssmpst.assign(1, 0);
        m.mfvaluesarray.assign(1, -1);
        m.mfskippos.assign(1, -1);
        pvinc4::allchcsmem("p", 1, errmes);
        psimmod2::allchcsmemps("p", 1, errmes);
    }
};

TEST_F(postsim_storage, lays_out_the_post_simulation_part_and_sizes_its_string_store) {
    auto& m = mrmgcom1::vars();
    run_sim::postsim_storage_setup(errmes);
    EXPECT_EQ(m.cschwkst(2), 1);
    EXPECT_EQ(m.cschwkst(4), 13);
    EXPECT_EQ(m.csdim(3)[0], 3);
    EXPECT_EQ(psimmod2::vars().tpchcsmemps, 13);
    EXPECT_EQ(psimmod2::vars().tprcmps, 3);
    EXPECT_EQ(psimmod2::vars().dimchcsmemps, 13);
    EXPECT_EQ(psimmod2::vars().chcsmemps.size(), 13);
    EXPECT_TRUE(m.csisallocated(2));
    EXPECT_TRUE(m.csisallocated(4));
    EXPECT_FALSE(m.csisallocated(1));
    EXPECT_FALSE(m.csisallocated(3));
    EXPECT_EQ(pvinc4::vars().chcsmem.size(), 1);
}

// A post-simulation part whose strings need at most one character still marks them: the
// store is sized afresh, not only made sure of.
TEST_F(postsim_storage, one_character_is_enough_to_mark_the_strings) {
    auto& m = mrmgcom1::vars();
    m.cstp(2) = "r";
    run_sim::postsim_storage_setup(errmes);
    EXPECT_EQ(psimmod2::vars().tpchcsmemps, 1);
    EXPECT_TRUE(m.csisallocated(4));
}

}  // namespace
