// The top of the power program's Solution file as a run writes it: the tables of the
// variables, the closure and shocks with their start positions, the answers about subtotals,
// the retained components and the sets, in the order a reader of the file expects them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "power/power_fixture.h"
#include "support/child.h"
#include "support/framed_records.h"

namespace {

using namespace power_test;

class power_solution_top : public power_fixture {};

using texts = std::vector<std::string>;

const texts top_headers = {"VCNM", "VCNI", "VCSP", "VCSN", "VCS0", "VCT0", "VCL0", "VPQ0", "MODL",
                           "VDSC", "VARS", "VNCP", "OREX", "OREL", "ORND", "ORNL", "UVAL", "SHCK",
                           "SHCL", "PSHK", "SHOC", "CINA", "CMND", "CMNL", "PCUM", "STNM", "SSZ",
                           "STLB", "SIST", "STIM"};

// "-nps" leaves the post-simulation job out, so the sets come with the top.
TEST_F(power_solution_top, the_top_comes_first_in_its_order_with_the_sets_after_it) {
    const auto r = run("top", command_file("top", "euler", "1"), {"-nps"});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const texts names = order("top.sl4");
    const auto first = std::find(names.begin(), names.end(), "VCNM");
    ASSERT_NE(first, names.end());
    ASSERT_GE(names.end() - first, static_cast<std::ptrdiff_t>(top_headers.size()));
    EXPECT_EQ(texts(first, first + static_cast<std::ptrdiff_t>(top_headers.size())), top_headers);
    EXPECT_LT(std::find(names.begin(), names.end(), "PCUM"), std::find(names.begin(), names.end(), "CUMS"));

    auto h = headers("top.sl4");
    EXPECT_EQ(h["VARS"].texts(), (texts{"c_u", "c_v", "p_x", "p_y"}));
    EXPECT_EQ(h["SHCK"].values, (texts{"1", "0", "1", "0"}));
    EXPECT_EQ(h["PSHK"].values, (texts{"1", "0", "2", "0"}));  // U's shock first, X's second
    EXPECT_EQ(h["SHOC"].reals(), (std::vector<float>{1.0f, 100.0f}));
    EXPECT_EQ(h["CMND"].values, (texts{"0", "1", "0", "1"}));
    EXPECT_EQ(h["PCUM"].values, (texts{"0", "1", "0", "2"}));
    EXPECT_EQ(h["VCS0"].texts(), (texts{"c", "c", "c", "c"}));
    EXPECT_TRUE(h["VDSC"].has("longname Verbal description of this simulation")) << h["VDSC"].head;
}

// Without subtotals the file holds the cumulative results only ("y"); any subtotal makes it "b".
// The echo of header arrays is off from the equations on: the first step reads its data with
// the echo, but the top of the Solution file is written without a line per header.
TEST_F(power_solution_top, the_top_is_written_without_echo) {
    const auto r = run("quiet", command_file("quiet", "euler", "1"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "(Read real array, size 1, header \"UVAL\".)")) << r.out;
    for (const std::string header : {"VCNM", "MODL", "VDSC", "SHOC", "VCLB"}) {
        EXPECT_FALSE(contains(r.out, "written. Header \"" + header + "\"")) << header << "\n" << r.out;
        EXPECT_FALSE(contains(r.out, "written. Header '" + header + "'")) << header << "\n" << r.out;
    }
    EXPECT_EQ(headers("quiet.sl4").count("VCNM"), 1u);  // written all the same
}

TEST_F(power_solution_top, the_answers_say_whether_subtotals_follow) {
    const struct {
        std::string name, extra, cumans;
    } cases[] = {
        {"plain", "", "y"},
        {"subtotals", "subtotal c_u = shock to U ;\nsubtotal p_x = shock to X ;\n", "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.name, command_file(c.name, "euler", "1", c.extra));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_EQ(headers(c.name + ".sl4")["CINA"].texts(), (texts{c.cumans, "n"}));
    }
}

// A statement choosing the cumulatively-retained components: only p_y's result is kept, at
// position 1 of the cumulative results; the default keeps all endogenous components.
TEST_F(power_solution_top, the_retained_statement_chooses_the_kept_results) {
    const auto r = run("kept", command_file("kept", "euler", "1", "cumulatively-retained endogenous p_y ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "CUMULATIVELY-RETAINED ENDOGENOUS")) << r.out;
    auto h = headers("kept.sl4");
    EXPECT_EQ(h["CMND"].values, (texts{"0", "0", "0", "1"}));
    EXPECT_EQ(h["PCUM"].values, (texts{"0", "0", "0", "1"}));
    EXPECT_EQ(h["CUMS"].reals().size(), 1u);
}

// In the block-record style (debug switch 184) the start positions of the shocks are left
// out, the shocks follow SHCK's lists untagged, and the answers are one record after their tag.
TEST_F(power_solution_top, the_block_record_style_tags_what_it_writes_by_itself) {
    const auto r = run("blocks", command_file("blocks", "euler", "1"), {"-deb=184"});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const texts records = test_support::framed_records(dir.file("blocks.sl4"));
    const auto count = [&](const std::string& tag) { return std::count(records.begin(), records.end(), tag); };
    for (const char* absent : {"PSHK", "SHOC"}) EXPECT_EQ(count(absent), 0) << absent;
    for (const char* present : {"VDSC", "UVAL", "CINA", "PCUM"}) EXPECT_EQ(count(present), 1) << present;
    const auto cina = std::find(records.begin(), records.end(), "CINA");
    ASSERT_NE(cina, records.end());
    ASSERT_NE(cina + 1, records.end());
    EXPECT_EQ(*(cina + 1), "    yn");
}

}  // namespace
