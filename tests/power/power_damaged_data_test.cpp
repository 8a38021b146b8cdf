// The power program run on a data file whose sparse header is damaged: the run ends as the
// user's error (exit status 1) naming the file and the header, never with the header's
// values read as zeros and the run completed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "power/power_fixture.h"

namespace {

using namespace power_test;

class power_damaged_data : public power_fixture {};

// UVAL stored sparse, its one entry at position 0: the first position of a record, where
// a reader that takes 0 for "no more entries" would leave U at zero.
TEST_F(power_damaged_data, a_sparse_record_that_starts_at_position_0_is_refused) {
    struct layout_case {
        std::string layout;
        std::string caller;
    };
    for (const layout_case& c : {layout_case{"RE", "read_header_r_r_sparse_v1"},
                                 layout_case{"V3", "read_header_r_r_sparse"}}) {
        SCOPED_TRACE(c.layout);
        std::vector<std::string> items = scalar_items({{"VVAL", 1.0f}, {"XVAL", 1.0f}, {"YVAL", 1.0f}});
        items.push_back(R"({"name":"UVAL","layout":")" + c.layout +
                        R"(","type":"r","dims":[1],"storage":"SPSE","positions":[0],"values":)" +
                        har_test::json_reals({1.0f}) + "}");
        database = har_test::json_list(items);
        const auto r = run("zero", command_file("zero", "euler", "2"));
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "file \"power.har\"")) << r.out;
        EXPECT_TRUE(contains(r.out, "at header \"UVAL\"")) << r.out;
        EXPECT_TRUE(contains(r.out, "sparse position 0 out of order or beyond the array")) << r.out;
        EXPECT_TRUE(contains(r.out, c.caller)) << r.out;
        EXPECT_FALSE(contains(r.out, "completed without")) << r.out;
        EXPECT_FALSE(fs::exists(dir.file("zero.sl4")));
        EXPECT_FALSE(fs::exists(dir.file("zero-upd.har")));
    }
}

}  // namespace
