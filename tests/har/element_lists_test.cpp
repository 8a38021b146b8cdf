// Whether a file holds element names and how many: from STEL, else from the ELST
// statuses and the set sizes, in header-array files and in sequential "4b" files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "har/element_lists.h"
#include "har/sequential_blocks.h"
#include "har_test_files.h"
#include "oracle_files.h"

namespace {

using namespace har_test;
using run_state::contains;

constexpr int32_t unit = 51;

// The defaults are values that no correct answer has, so a test can tell an output that was
// written from one left alone: -1 is no count of elements and '#' is no status.
struct answer {
    bool stelav = false;
    int64_t sizestel = -1;
    std::string stelst = std::string(4, '#');
};

// The 4 is the room for set statuses, matching the four characters of stelst, while the number of
// sets actually in use is the length of ssz. With three sets the fourth character therefore stays
// '#'.
answer ask(std::string_view style, std::vector<int32_t> ssz) {
    answer a;
    std::string errmes(80, ' ');
    kvhmel(unit, style, 4, static_cast<int32_t>(ssz.size()), ssz, a.stelav, a.stelst, a.sizestel, errmes);
    return a;
}

std::string stel_json() {
    return R"({"name":"STEL","layout":"1C","dims":[5],"strlen":4,"values":["c1","c2","r1","r2","r3"]})";
}
std::string elst_json(const std::vector<std::string>& statuses) {
    return R"({"name":"ELST","layout":"1C","dims":[)" + std::to_string(statuses.size()) +
           R"(],"strlen":1,"values":)" + json_texts(statuses) + "}";
}

class ElementLists : public har_test::har_test {
protected:
    void open_oracle_file(const std::string& json) {
        oracle_write(scratch.str(), "f.har", json);
        open_har(unit, "f.har", false);
    }
    // A test that expects a stop leaves its file open, whereas others close theirs themselves.
    // Closing only when the unit is still open serves both.
    void TearDown() override {
        if (units::is_open(unit)) close_har(unit);
        har_test::har_test::TearDown();
    }

    // A "4b" file: tag records, each followed by the block-record run of its strings
    // (ELST of one character each, the others of four).
    void open_sequential_file(const std::vector<std::pair<std::string, std::vector<std::string>>>& headers) {
        units::open_options o;
        o.status = units::file_status::replace;
        o.form = units::file_form::unformatted;
        o.access = units::file_access::sequential;
        ASSERT_EQ(units::open(unit, "f.4b", o), 0) << units::message();
        std::string errmes(80, ' ');
        for (const auto& [tag, strings] : headers) {
            units::write_record(unit, std::as_bytes(std::span<const char>(tag.data(), tag.size())));
            // The string length must agree with the tag, since a status takes one character and an
            // element name four.
            wr1c1b(unit, strings, tag == "ELST" ? 1 : 4, 1, static_cast<int32_t>(strings.size()), 1000, "    ", errmes);
        }
        // Writing leaves the unit at its end; the reader has to start from the first tag record.
        units::rewind(unit);
    }
};

TEST_F(ElementLists, HeaderArrayFiles) {
    open_oracle_file(json_list({elst_json({"k", "u", "k"}), stel_json()}));
    answer a = ask("ha", {3, 5, 2});
    EXPECT_TRUE(a.stelav);
    EXPECT_EQ(a.sizestel, 5);
    EXPECT_EQ(a.stelst, "####");  // ELST is not read when STEL is there
    close_har(unit);

    open_oracle_file(json_list({elst_json({"k", "u", "k"})}));
    a = ask("ha", {3, 5, 2});
    EXPECT_TRUE(a.stelav);
    // Only sets with status k count: 3 + 2 = 5, and the u set of size 5 is passed over.
    EXPECT_EQ(a.sizestel, 5);
    EXPECT_EQ(a.stelst, "kuk#");
    // The first k set now has size -3 and counts as 0, which leaves the 2 of the third set. Plain
    // addition would give -1.
    EXPECT_EQ(ask("ha", {-3, 5, 2}).sizestel, 2);  // a negative size adds nothing
    close_har(unit);

    open_oracle_file(R"([{"name":"NONE","layout":"2I","dims":[1,1],"type":"i","values":[1]}])");
    a = ask("ha", {3, 5, 2});
    EXPECT_FALSE(a.stelav);
    EXPECT_EQ(a.sizestel, 0);
}

TEST_F(ElementLists, StatusesOfAnotherNumberOfSetsStop) {
    open_oracle_file(json_list({elst_json({"k", "u"})}));
    // Two statuses cannot be matched to three set sizes, so the call stops instead of adding up a
    // part of them.
    const auto o = run_state::must_stop([&] { ask("ha", {3, 5, 2}); });
    EXPECT_EQ(o.status, 1) << "the statuses and the count of sets are the file's";
    EXPECT_TRUE(contains(o.out, "E-NUMST problem")) << o.out;
    EXPECT_TRUE(contains(o.out, "holds 2 set statuses for the file's 3 sets.")) << o.out;
}

TEST_F(ElementLists, SequentialFiles) {
    open_sequential_file({{"ELST", {"k", "k", "u"}}, {"STEL", {"c1", "c2", "r1", "r2", "r3", "r4"}}});
    answer a = ask("4b", {2, 4, 9});
    EXPECT_TRUE(a.stelav);
    EXPECT_EQ(a.sizestel, 6);
    // This file was opened directly through units and never entered in the header index, so it is
    // closed the same way and not with close_har.
    units::close(unit, units::close_mode::keep);

    // A header that is neither ELST nor STEL comes first and has to be skipped together with its
    // string records. The k sets then give 2 + 4 = 6.
    open_sequential_file({{"XXCD", {"x"}}, {"ELST", {"k", "k", "u"}}});
    a = ask("4b", {2, 4, 9});
    EXPECT_TRUE(a.stelav);
    EXPECT_EQ(a.sizestel, 6);
    EXPECT_EQ(a.stelst, "kku#");
    units::close(unit, units::close_mode::keep);

    open_sequential_file({{"XXCD", {"x"}}});
    a = ask("4b", {2, 4, 9});
    EXPECT_FALSE(a.stelav);
    EXPECT_EQ(a.sizestel, 0);
    // After a search that found nothing, the next read must deliver the first tag record again,
    // the four bytes of XXCD.
    std::vector<std::byte> first;
    ASSERT_EQ(units::read_record(unit, first), 0);  // left rewound
    EXPECT_EQ(first.size(), 4u);
    units::close(unit, units::close_mode::keep);
}

}  // namespace
