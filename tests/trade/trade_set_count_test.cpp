// Many extra sets and subsets. The block-record style of the Solution and Equations files names
// the element record of each set by its number, E001 to E999: the model's three sets and 996
// extra sets fill them and the run completes; one extra set more is the user's error that names
// the limit and the way out, and leaves no such file. A chain of subsets implies a subset for
// every pair of its sets, more than the room set aside at the start: the room grows. A set
// declared after a post-simulation set has its own names in its element record.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/framed_records.h"
#include "trade/trade_fixture.h"

namespace {

using namespace trade_test;

std::string extra_sets(int count) {
    std::string out = "debug options = 184 ;\n";
    for (int k = 1; k <= count; ++k) out += "xset GROVE" + std::to_string(k) + " (stump" + std::to_string(k) + ") ;\n";
    return out;
}

TEST_F(trade_run, a_block_record_file_holds_the_elements_of_at_most_999_sets) {
    const std::string shock = "shock supf(\"toil\",\"dale\") = 20 ;\n";
    const struct {
        const char* name;
        const char* statements;  // besides the extra sets
        const char* file;        // the block-record file the run writes
    } cases[] = {
        {"sol", "", ".sl4"},
        {"eqs", "simulation = no ;\nequations file = <cmf> ;\n", ".eq4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string full = std::string(c.name) + "full", past = std::string(c.name) + "past";
        const auto at_limit = run(full, command_file(full, "euler", "1", shock, c.statements + extra_sets(996)));
        ASSERT_EQ(at_limit.exit_status, 0) << at_limit.out << at_limit.err;
        const std::vector<std::string> records = test_support::framed_records(dir.file(full + c.file));
        EXPECT_NE(std::find(records.begin(), records.end(), "E999"), records.end());

        const auto r = run(past, command_file(past, "euler", "1", shock, c.statements + extra_sets(997)));
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "Unable to write header Eddd for set 1000")) << r.out;
        EXPECT_TRUE(contains(r.out, "%% The block-record file style (debug option 184) holds the elements of at most "
                                    "999 sets (records E001 to E999), but this run has 1000 sets.\n"
                                    "    Leave out debug option 184, or some of the Command file's xset statements."))
            << r.out;
        EXPECT_TRUE(contains(r.out, "(E - too many sets)")) << r.out;
        EXPECT_FALSE(contains(r.out, "INTERNAL")) << r.out;
        EXPECT_FALSE(std::filesystem::exists(dir.file(past + c.file)));
    }
}

// A chain of 100 SUBSET statements from WARE down implies 4950 subsets (each set of the chain
// in every set above it), past the 3000 and the statements' own that the start sets aside.
TEST_F(trade_run, a_long_chain_of_subsets_grows_the_room_for_the_subsets_it_implies) {
    std::string chain = "xset LINK1 (grain, cloth) ;\nxsubset LINK1 is subset of WARE ;\n";
    for (int k = 2; k <= 100; ++k) {
        chain += "xset LINK" + std::to_string(k) + " (grain, cloth) ;\nxsubset LINK" + std::to_string(k) +
                 " is subset of LINK" + std::to_string(k - 1) + " ;\n";
    }
    chain += "xfile (new) LINKOUT ;\nfile LINKOUT = links.har ;\n"
             "xwrite (all,i,LINK100) VOUT(i,\"dale\") to file LINKOUT header \"LVOU\" ;\n";
    const auto r = run("chain", command_file("chain", "euler", "1", "shock supf(\"toil\",\"dale\") = 20 ;\n", chain));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    std::size_t implied = 0;
    for (std::size_t at = r.out.find("added by MIRTA.]"); at != std::string::npos; at = r.out.find("added by MIRTA.]", at + 1))
        ++implied;
    EXPECT_EQ(implied, 4950u);
    EXPECT_TRUE(contains(r.out, "[Statement \"LINK100 is subset of WARE ;\" added by MIRTA.]")) << r.out;
    EXPECT_FALSE(contains(r.out, "MMNSS")) << r.out;
    EXPECT_EQ(headers("links.har").at("LVOU").reals(), (std::vector<float>{50.0f, 24.0f}));
}

// The element record of each set holds that set's names, also for a set declared after a
// post-simulation set (whose size is known only after the simulation, so it has no record):
// in the Equations file and in a Solution file written without the post-simulation part.
TEST_F(trade_run, each_sets_element_record_holds_its_own_names) {
    const std::string shock = "shock supf(\"toil\",\"dale\") = 20 ;\n";
    const std::string sets = "debug options = 184 ;\nxpostsim (begin) ;\nxset LATE (late1, late2) ;\n"
                             "xpostsim (end) ;\nxset EXTRA (ex1, ex2, ex3) ;\n";
    const struct {
        const char* name;
        const char* statements;  // besides the sets
        const char* file;        // the block-record file the run writes
    } cases[] = {
        {"late", "equations file = late ;\n", "late.eq4"},
        {"nopost", "postsim = no ;\n", "nopost.sl4"},
    };
    // A name as the record holds it, 12 characters.
    const auto names = [](std::initializer_list<std::string> list) {
        std::string out;
        for (const std::string& n : list) out += n + std::string(12 - n.size(), ' ');
        return out;
    };
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"E001", names({"dale", "fen"})},
        {"E002", names({"grain", "cloth", "tools"})},
        {"E003", names({"toil", "plant"})},
        {"E005", names({"ex1", "ex2", "ex3"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.name, command_file(c.name, "johansen", "1", shock, c.statements + sets));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const std::vector<std::string> records = test_support::framed_records(dir.file(c.file));
        EXPECT_EQ(std::find(records.begin(), records.end(), "E004"), records.end());
        for (const auto& [tag, held] : expected) {
            SCOPED_TRACE(tag);
            const auto at = std::find(records.begin(), records.end(), tag);
            ASSERT_NE(at, records.end());
            ASSERT_LT(at + 1, records.end());
            // After the fill and the three counters, the names.
            EXPECT_EQ(at[1].substr(16), held);
        }
    }
}

}  // namespace
