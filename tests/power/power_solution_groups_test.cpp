// The power program's subtotal results in the Solution file as header groups: debug option 172
// puts two solutions in a group, and "SSL = last ;" adds the unextrapolated solution of the
// last calculation as one more subtotal.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "power/power_fixture.h"

namespace {

using namespace power_test;

class power_solution_groups : public power_fixture {};

// The shipped subtotals Command file (Gragg 2 4 6, a subtotal per shock) with the 6-step
// solution kept: three solutions, grouped two and one.
TEST_F(power_solution_groups, debug_172_groups_the_subtotals_two_by_two) {
    std::string cmf = test_support::read_file(std::string(POWER_EXAMPLE_DIR) + "/subtotals.cmf");
    cmf += "SSL = last ;\ndebug options = 172 ;\n";
    const auto r = run("subtotals", cmf);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    for (int s = 1; s <= 3; ++s) {
        EXPECT_TRUE(contains(r.out, "  Subtotal " + std::to_string(s) + " written to Solution file.")) << r.out;
    }
    const auto h = headers("subtotals.sl4");
    ASSERT_TRUE(h.contains("NS1A") && h.contains("STLS") && h.contains("STDS") && h.contains("STNL"));
    EXPECT_EQ(h.at("NS1A").values, (std::vector<std::string>{"2"}));
    EXPECT_EQ(h.at("STLS").values, (std::vector<std::string>{"3", "2"}));
    // The descriptions hold blanks: taken from the reader's values line whole.
    const std::vector<std::string> dump = har_test::oracle_dump_lines(dir.str(), "subtotals.sl4");
    const auto stds = std::find_if(dump.begin(), dump.end(), [](const std::string& l) { return l.starts_with("header STDS "); });
    ASSERT_NE(stds, dump.end());
    const auto line = std::find_if(stds, dump.end(), [](const std::string& l) { return l.starts_with("values"); });
    ASSERT_NE(line, dump.end());
    EXPECT_EQ(*line, "values \"shock to U\" \"shock to X\" \"Results from the 6-step solution\"");
    for (const char* header : {"001C", "001L", "001S", "002C", "002L", "002S", "CUMS"}) EXPECT_TRUE(h.contains(header)) << header;
    EXPECT_FALSE(h.contains("003S"));
    EXPECT_TRUE(contains(h.at("001S").head, "dims=2,2")) << h.at("001S").head;
    EXPECT_TRUE(contains(h.at("002S").head, "dims=2,1")) << h.at("002S").head;
    // The 6-step Gragg solution of c_v: 7.0138889 (by hand), unextrapolated.
    const std::vector<float> last = h.at("002S").reals();
    ASSERT_EQ(last.size(), 2u);
    EXPECT_NEAR(last[0], 7.0138889, 1e-5);
}

}  // namespace
