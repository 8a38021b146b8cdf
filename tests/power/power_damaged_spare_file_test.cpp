// TRANSFER statements from an extra old file whose headers are damaged: every header of the
// file is indexed however its neighbour is damaged, a header whose data records stop short is
// refused as it is transferred (exit status 1, the file and the header named, no new file
// left), and so is a set/element record with an argument status of no meaning. The file is
// made here record by record.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "power/power_fixture.h"

namespace {

using namespace power_test;

std::string word(int32_t w) {
    std::string s(4, '\0');
    std::memcpy(s.data(), &w, 4);
    return s;
}
std::string record(const std::string& body) {
    const std::string length = word(static_cast<int32_t>(body.size()));
    return length + body + length;
}
std::string padded(const std::string& text, std::size_t width) {
    return (text + std::string(width, ' ')).substr(0, width);
}

// A header's name record and its type record.
std::string header(const std::string& name, const std::string& code, const std::string& storage,
                   const std::vector<int32_t>& dims) {
    std::string type = "    " + code + storage + padded("crafted " + name, 70);
    type += word(static_cast<int32_t>(dims.size()));
    for (const int32_t d : dims) type += word(d);
    return record(padded(name, 4)) + record(type);
}

// One slice record of a 2R header of d1 rows and one column: rows s1 to e1 with the values
// s1 to e1, `to_come` records to come.
std::string slice(int32_t to_come, int32_t d1, int32_t s1, int32_t e1) {
    std::string body = "    " + word(to_come) + word(d1) + word(1) + word(s1) + word(e1) + word(1) + word(1);
    for (int32_t k = s1; k <= e1; ++k) {
        const auto v = static_cast<float>(k);
        body.append(reinterpret_cast<const char*>(&v), 4);
    }
    return record(body);
}

// GATE promises five slices of 18 values and has two. The first record of the sound header
// KEPT after it (36 values in two slices of the same length) stands where GATE's fifth would,
// and its second counts 1 record to come, as GATE's last would.
std::string gate_and_kept() {
    return header("GATE", "2R", "FULL", {90, 1}) + slice(5, 90, 1, 18) + slice(4, 90, 19, 36) +
           header("KEPT", "2R", "FULL", {36, 1}) + slice(2, 36, 1, 18) + slice(1, 36, 19, 36);
}

std::string tail_header() { return header("TAIL", "2R", "FULL", {2, 1}) + slice(1, 2, 1, 2); }

// An RE header over one set whose argument status is "x".
std::string strange_status() {
    std::string set_record = "    " + word(0) + word(1) + word(1) + padded("coef", 12) + word(1);
    set_record += padded("PLACE", 12) + "x" + word(0) + word(0);
    return header("ODDS", "RE", "FULL", {2, 1, 1, 1, 1, 1, 1}) + record(set_record);
}

class power_damaged_spare_file : public power_fixture {
protected:
    test_support::child_result run_with(const std::string& bytes, const std::string& transfer) {
        std::ofstream(dir.file("spare.har"), std::ios::binary) << bytes;
        return run("run", command_file("run", "euler", "1",
                                       "file SPARE = spare.har ;\nxfile (old) SPARE ;\n" + transfer));
    }
};

TEST_F(power_damaged_spare_file, a_header_after_one_cut_short_is_indexed) {
    const auto r = run_with(gate_and_kept() + tail_header(), "xtransfer \"KEPT\" from file SPARE to file POWGAP ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    std::vector<float> values;
    for (int k = 1; k <= 36; ++k) values.push_back(static_cast<float>(k));
    EXPECT_EQ(headers("run-gap.har").at("KEPT").reals(), values);
}

TEST_F(power_damaged_spare_file, a_damaged_header_is_refused_naming_file_and_header) {
    struct damaged_case {
        std::string what;
        std::string bytes;
        std::string header;
        std::string text;
    };
    const std::string cut = "the header's data records end before its last one";
    const std::vector<damaged_case> cases = {
        {"slices missing before a sound header", gate_and_kept() + tail_header(), "GATE", cut},
        {"no data records at the end of the file", tail_header() + header("BARE", "2R", "FULL", {2, 2}), "BARE", cut},
        {"a sparse header without its records",
         tail_header() + header("THIN", "RL", "SPSE", {2, 3, 1, 1, 1, 1, 1}), "THIN", cut},
        {"the file cut among the slices", tail_header() + header("HALF", "2R", "FULL", {36, 1}) + slice(2, 36, 1, 18),
         "HALF", cut},
        {"an argument status of no meaning", tail_header() + strange_status(), "ODDS", "Bad ArgStatus"},
    };
    for (const damaged_case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = run_with(c.bytes, "xtransfer unread from file SPARE to file POWGAP ;\n");
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "file \"spare.har\"")) << r.out;
        EXPECT_TRUE(contains(r.out, "at header \"" + c.header + "\"")) << r.out;
        EXPECT_TRUE(contains(r.out, c.text)) << r.out;
        EXPECT_FALSE(fs::exists(dir.file("run-gap.har")));
        EXPECT_FALSE(fs::exists(dir.file("run-upd.har")));
    }
}

}  // namespace
