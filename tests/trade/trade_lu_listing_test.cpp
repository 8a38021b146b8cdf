// The LU48 listings of print levels 3 and 4 on the classic road: debug switch 49 (level 3)
// or 50 (level 4) in the Command file puts the analysis's, the factorisation's and the
// solve's listings into the log, and the results are those of a run without them. Debug
// switch 24 lists the large values of each block's solve.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

#include "support/child.h"
#include "support/text_search.h"
#include "trade/trade_fixture.h"

namespace {

using namespace trade_test;

using test_support::count_of;

class trade_lu_listing : public trade_run {};

TEST_F(trade_lu_listing, debug_49_and_50_write_the_listings_into_the_log) {
    const std::string shocks = "shock supf(\"toil\",\"dale\") = 20 ;\nshock pnum = 10 ;\n";
    const std::string road = "KorvineLU = no ;\n";
    const results want = solved("plain", command_file("plain", "johansen", "1", shocks, road));
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(count_of(test_support::read_file(dir.file("plain.log")), "Entering LU48"), 0u);
    struct level_case {
        const char* name;
        const char* switch_number;
        bool cut;  // level 3: each listing of blocks says that it shows their first columns
    };
    for (const level_case& l : {level_case{"level3", "49", true}, level_case{"level4", "50", false}}) {
        SCOPED_TRACE(l.name);
        const results got = solved(
            l.name, command_file(l.name, "johansen", "1", shocks,
                                 road + "debug options = " + std::string(l.switch_number) + " ;\n"));
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got, want);
        const std::string log = test_support::read_file(dir.file(std::string(l.name) + ".log"));
        for (const char* head : {"\n Entering LU48A with\n", "\n Leaving LU48A with\n", "\n Entering LU48B with\n",
                                 "\n Leaving LU48B with\n"})
            EXPECT_EQ(count_of(log, head), 1u) << head << log;
        // The analysis on the nonzero store heads ICNTL(6:8) with its own label.
        EXPECT_EQ(count_of(log, "\n ICNTL(6:8) =        1       1       0\n"), 1u) << log;
        const std::size_t solves = count_of(log, "\n Entering LU48C with\n");
        EXPECT_GE(solves, 1u) << log;
        EXPECT_EQ(count_of(log, "\n Leaving LU48C with INFO(1) =     0\n"), solves) << log;
        EXPECT_EQ(count_of(log, " Only first column of up to 10 blocks printed\n"), l.cut ? 3 + solves : 0)
            << log;
        EXPECT_EQ(count_of(log, " Factorized matrix by blocks\n"), 1 + solves) << log;
        EXPECT_EQ(count_of(log, " Contents of KEEP array\n"), 3 + solves) << log;
    }
}

// Under "debug options = 24 ;" each solve of a factorised block names the traced column's
// place in it and lists the block's solution values above 1.0E6: a shock large enough to
// give such values lists them, a small one none, and the results are those of the run
// without the switch.
TEST_F(trade_lu_listing, debug_24_lists_the_large_values_of_a_block_solve) {
    const std::regex large(R"(\n LU50C\. Large value\. I=(\d+), X\(I\)=(\S+)\n)");
    for (const char* shock : {"5.0E7", "20"}) {
        SCOPED_TRACE(shock);
        const std::string shocks = "shock supf(\"toil\",\"dale\") = " + std::string(shock) + " ;\n";
        const results want = solved("plain", command_file("plain", "euler", "1", shocks));
        const results got = solved("traced", command_file("traced", "euler", "1", shocks, "debug options = 24 ;\n"));
        ASSERT_FALSE(want.empty());
        EXPECT_EQ(got, want);
        const std::string log = test_support::read_file(dir.file("traced.log"));
        EXPECT_GE(count_of(log, "\n LU48D. X0ImpDRelColNo="), 1u) << log;
        std::size_t lines = 0;
        for (auto it = std::sregex_iterator(log.begin(), log.end(), large); it != std::sregex_iterator(); ++it, ++lines)
            EXPECT_GT(std::fabs(std::stod((*it)[2])), 1.0e6) << (*it)[0];
        EXPECT_EQ(lines > 0, std::string(shock) != "20") << log;
    }
}

}  // namespace
