// The block-record style of the Solution file names the element record of each set by its
// number, E001 to E999: the model's three sets and 996 extra sets fill them and the run
// completes; one extra set more is the user's error that names the limit and the way out,
// and leaves no Solution file.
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

TEST_F(trade_run, a_block_record_solution_file_holds_the_elements_of_at_most_999_sets) {
    const std::string shock = "shock supf(\"toil\",\"dale\") = 20 ;\n";
    const auto full = run("full", command_file("full", "euler", "1", shock, extra_sets(996)));
    ASSERT_EQ(full.exit_status, 0) << full.out << full.err;
    const std::vector<std::string> records = test_support::framed_records(dir.file("full.sl4"));
    EXPECT_NE(std::find(records.begin(), records.end(), "E999"), records.end());

    const auto past = run("past", command_file("past", "euler", "1", shock, extra_sets(997)));
    EXPECT_EQ(past.exit_status, 1) << past.out << past.err;
    EXPECT_TRUE(contains(past.out, "Unable to write header Eddd for set 1000")) << past.out;
    EXPECT_TRUE(contains(past.out, "%% The block-record file style (debug option 184) holds the elements of at most "
                                   "999 sets (records E001 to E999), but this run has 1000 sets.\n"
                                   "    Leave out debug option 184, or some of the Command file's xset statements."))
        << past.out;
    EXPECT_TRUE(contains(past.out, "(E - too many sets)")) << past.out;
    EXPECT_FALSE(contains(past.out, "INTERNAL")) << past.out;
    EXPECT_FALSE(std::filesystem::exists(dir.file("past.sl4")));
}

}  // namespace
