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

// The values of the first block-record run after the tag record `tag`: records of four
// blanks, the records-to-come counter, the vector's length, this record's count and the
// values; runs of other shapes (a dimension record, say) are passed over.
std::vector<float> reals_after(const std::vector<std::string>& records, const std::string& tag,
                               int32_t expected_length) {
    std::vector<float> values;
    std::size_t at = 0;
    while (at < records.size() && records[at] != tag) ++at;
    for (++at; at < records.size(); ++at) {
        const std::string& r = records[at];
        if (r.substr(0, 4) != "    ") break;  // the next tag
        if (r.size() < 16) continue;
        const int32_t length = test_support::int_at(r, 8);
        const int32_t count = test_support::int_at(r, 12);
        if (length != expected_length || r.size() != 16 + 4 * static_cast<std::size_t>(count)) continue;
        for (int32_t i = 0; i < count; ++i) {
            float v = 0.0f;
            std::memcpy(&v, r.data() + 16 + 4 * i, 4);
            values.push_back(v);
        }
        if (test_support::int_at(r, 4) == 1) return values;
    }
    return values;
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
    EXPECT_EQ(reals_after(records, "CUMS", 2), cumulative) << "the cumulative results bit for bit";

    // The updated data do not depend on the style.
    auto uha = har_test::headers_of(dir.str(), "styleha-upd.har");
    auto u4b = har_test::headers_of(dir.str(), "style4b-upd.har");
    for (const char* header : {"UVAL", "VVAL", "XVAL", "YVAL"}) {
        EXPECT_EQ(uha[header].reals(), u4b[header].reals()) << header;
    }
}

}  // namespace
