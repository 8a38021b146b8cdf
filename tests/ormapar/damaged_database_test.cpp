// The parameter program run on damaged copies of its example database: a damaged file is the
// user's input, so each run ends as an ordinary error (exit status 1) that names the file and
// the header, never as an internal error of the program.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/framed_records.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int32_t word_at(const std::string& b, std::size_t at) {
    int32_t w = 0;
    std::memcpy(&w, b.data() + at, 4);
    return w;
}

// The first header of the file that is not bookkeeping (XX...): where its type record and
// its first data record start, and its name.
struct first_header {
    std::string name;
    std::size_t type = 0;
    std::size_t data = 0;
};

first_header find_first_header(const std::string& b) {
    std::vector<std::size_t> at;
    for (std::size_t p = 0; p + 4 <= b.size(); p += static_cast<std::size_t>(word_at(b, p)) + 8) at.push_back(p);
    for (std::size_t k = 0; k + 2 < at.size(); ++k) {
        if (word_at(b, at[k]) == 4 && b.compare(at[k] + 4, 2, "XX") != 0) {
            std::string name(b, at[k] + 4, 4);
            name.erase(name.find_last_not_of(' ') + 1);
            return {name, at[k + 1], at[k + 2]};
        }
    }
    ADD_FAILURE() << "no header in the example database";
    return {};
}

TEST(damaged_database, ends_as_an_ordinary_error_naming_file_and_header) {
    const fs::path example(ORMAPAR_EXAMPLE_DIR);
    const std::string good = test_support::read_file((example / "sets.har").string());
    const first_header h = find_first_header(good);
    ASSERT_EQ(good.compare(h.type + 8, 2, "1C"), 0) << "a set header holds strings";
    // Fields of the type record of strings: 4 blanks, "1C", "FULL", 70 characters of long
    // name, the number of dimensions, then the number of strings and their length.
    const std::size_t count_at = h.type + 4 + 84;
    const std::size_t length_at = h.type + 4 + 88;
    // Fields of a record of strings: 4 blanks, records to come, total, strings here.
    const std::size_t to_come_at = h.data + 4 + 4;
    struct damage {
        std::string what;
        std::function<void(std::string&)> apply;
        std::string text;
    };
    const std::vector<damage> cases = {
        {"file cut inside a record",
         [&](std::string& b) { b.resize(h.data + 4 + static_cast<std::size_t>(word_at(b, h.data)) / 2); },
         "E-End of file during read"},
        {"length word changed", [&](std::string& b) { test_support::set_word(b, h.data, word_at(b, h.data) + 3); },
         "E-Record length mismatch"},
        {"fewer strings than the record holds", [&](std::string& b) { test_support::set_word(b, count_at, word_at(b, count_at) - 1); },
         "E-Damaged header-array file"},
        {"more strings than the record holds", [&](std::string& b) { test_support::set_word(b, count_at, word_at(b, count_at) + 1); },
         "E-Damaged header-array file"},
        {"string length changed", [&](std::string& b) { test_support::set_word(b, length_at, word_at(b, length_at) + 2); },
         "E-Record length mismatch"},
        {"more records said to come", [&](std::string& b) { test_support::set_word(b, to_come_at, 2); },
         "E-Damaged header-array file"},
        {"fill of a record not blank", [&](std::string& b) { b.replace(h.data + 4, 4, "fill"); },
         "E-Nonblank at start of record"},
        // The type record's code and storage, as a reader of another layout or a damaged file has them.
        {"unknown header type", [&](std::string& b) { b.replace(h.type + 8, 2, "ZZ"); }, "Unknown Header Type ZZ"},
        {"a later layout", [&](std::string& b) { b.replace(h.type + 8, 2, "V7"); },
         "This program is too old to deal with files header Type V7"},
        {"an earlier trial layout", [&](std::string& b) { b.replace(h.type + 8, 2, "DE"); },
         "Found previous attempted version DE"},
        {"strings stored sparse", [&](std::string& b) { b.replace(h.type + 10, 4, "SPSE"); }, "Storage Type /= FULL"},
        // A count beyond the file is refused before a set of that size is laid out.
        {"the largest count of strings", [&](std::string& b) { test_support::set_word(b, count_at, 2147483647); },
         "of 2147483647 values of 12 bytes: more than the file holds"},
    };
    for (const damage& d : cases) {
        SCOPED_TRACE(d.what);
        test_support::scratch_dir dir;
        std::string bytes = good;
        d.apply(bytes);
        std::ofstream(dir.file("sets.har"), std::ios::binary) << bytes;
        fs::copy_file(example / "example.cmf", dir.file("example.cmf"));
        const auto r = test_support::run_child(ORMAPAR_PROGRAM, {"-cmf", "example.cmf"}, dir.str());
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "file \"sets.har\"")) << r.out;
        EXPECT_TRUE(contains(r.out, "at header \"" + h.name + "\"")) << r.out;
        EXPECT_TRUE(contains(r.out, d.text)) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
        EXPECT_FALSE(fs::exists(dir.file("par.har")));
    }
}

// A file that is no header-array file, given as the sets file, is refused as it is indexed,
// naming it, as an ordinary error: a text file by its first length word, which the file cannot
// hold; a binary file whose first record is not a header's name record by that record.
TEST(damaged_database, a_file_of_another_kind_as_sets_file_is_refused) {
    std::string eight_bytes(16, ' ');
    test_support::set_word(eight_bytes, 0, 8);
    eight_bytes.replace(4, 8, "notaname");
    test_support::set_word(eight_bytes, 12, 8);
    const struct {
        std::string what, bytes, said;
    } cases[] = {
        {"text", "These are not the sets of the model.\n",
         "%%Error-Encountered error while reading file \"sets.har\" at header \"To be identified\""},
        {"binary", eight_bytes, "Not a header array file or corrupted file sets.har"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::scratch_dir dir;
        std::ofstream(dir.file("sets.har"), std::ios::binary) << c.bytes;
        fs::copy_file(fs::path(ORMAPAR_EXAMPLE_DIR) / "example.cmf", dir.file("example.cmf"));
        const auto r = test_support::run_child(ORMAPAR_PROGRAM, {"-cmf", "example.cmf"}, dir.str());
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, c.said)) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
        EXPECT_FALSE(fs::exists(dir.file("par.har")));
    }
}

// A sets file that is a named pipe would block the run: it is refused at once (the run is
// watched by a time limit far above what a refusal takes, so that a run that waits fails
// instead of hanging the test), and the run leaves no file of its own.
TEST(damaged_database, a_pipe_as_sets_file_is_refused) {
    test_support::scratch_dir dir;
    ASSERT_EQ(::mkfifo(dir.file("sets.har").c_str(), 0600), 0);
    fs::copy_file(fs::path(ORMAPAR_EXAMPLE_DIR) / "example.cmf", dir.file("example.cmf"));
    const auto r = test_support::run_child("/usr/bin/timeout", {"-s", "KILL", "120", ORMAPAR_PROGRAM, "-cmf",
                                                                "example.cmf"}, dir.str());
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "File 'sets.har' is not a regular file")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path())) left.insert(e.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"example.cmf", "ormapar.log", "sets.har"}));
}

}  // namespace
