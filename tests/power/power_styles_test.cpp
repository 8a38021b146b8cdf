// The power program's Solution file in its two write styles: header-array headers (the
// default) and block records (debug switch 184). The same simulation gives the same
// results bit for bit in both; the header-array file is read by the independent reader, the
// block-record file record by record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "power/power_fixture.h"
#include "support/child.h"
#include "support/framed_records.h"
#include "support/scratch_dir.h"

namespace {

using namespace power_test;

std::string command_file(const std::string& name) {
    command_options o;
    o.closure = usual_closure + "subtotal c_u = shock to U ;\n";
    return power_test::command_file(name, "gragg", "2 4 6", "", o);
}

class power_styles : public power_fixture {
protected:
    test_support::child_result run(const std::string& name, const std::vector<std::string>& words) {
        return power_fixture::run(name, command_file(name), words);
    }
};

TEST_F(power_styles, both_styles_hold_the_same_results) {
    const auto ha = run("styleha", {});
    ASSERT_EQ(ha.exit_status, 0) << ha.out << ha.err;
    const auto blocks = run("style4b", {"-deb=184"});
    ASSERT_EQ(blocks.exit_status, 0) << blocks.out << blocks.err;

    auto h = har_test::headers_of(dir.str(), "styleha.sl4");
    ASSERT_TRUE(h.contains("CUMS"));
    ASSERT_TRUE(h.contains("XXWT"));
    EXPECT_EQ(h["XXWT"].values, (std::vector<std::string>{"\"ha\""}));
    const std::vector<float> cumulative = h["CUMS"].reals();
    ASSERT_EQ(cumulative.size(), 2u);  // c_v and p_y, the endogenous components
    EXPECT_NEAR(cumulative[0], 7.0f, 1e-3f);

    const std::vector<std::string> records = test_support::framed_records(dir.file("style4b.sl4"));
    const auto has = [&](const std::string& tag) {
        return std::find(records.begin(), records.end(), tag) != records.end();
    };
    // A block-record file has no XXWT: a reader takes its absence for this style.
    EXPECT_FALSE(has("XXWT"));
    for (const char* tag : {"VCNM", "VARS", "ORND", "CMND", "CUMS", "VCTP"}) EXPECT_TRUE(has(tag)) << tag;
    EXPECT_EQ(test_support::reals_after(records, "CUMS", 2), cumulative) << "the cumulative results bit for bit";

    // The updated data do not depend on the style.
    auto uha = har_test::headers_of(dir.str(), "styleha-upd.har");
    auto u4b = har_test::headers_of(dir.str(), "style4b-upd.har");
    for (const char* header : {"UVAL", "VVAL", "XVAL", "YVAL"}) {
        EXPECT_EQ(uha[header].reals(), u4b[header].reals()) << header;
    }
}

}  // namespace
