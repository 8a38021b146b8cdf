// An LU file whose arrays were cut short (one header holding fewer values than the others
// say it must) is the user's damaged file: a run that uses it stops with exit status 1, names
// the file and says which count failed, and writes no Solution file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/framed_records.h"
#include "support/text_search.h"
#include "trade_fixture.h"

namespace {

using namespace trade_test;

const std::string shocks = "shock supf(\"toil\",\"dale\") = 20 ;\n";

int32_t word_at(const std::string& bytes, std::size_t at) {
    int32_t w = 0;
    std::memcpy(&w, bytes.data() + at, 4);
    return w;
}

// The header-array file with the last `drop` values of the one-column header `name` cut off:
// its dimension in the header's type record and in its one data record lowered, the values
// gone (a header of fewer than 3996 values is held in one data record).
std::string cut_header(const std::string& bytes, const std::string& name, int32_t drop) {
    const std::size_t type = test_support::body_after_record(bytes, name);
    const std::size_t data = test_support::body_after_record(bytes, name, 2);
    std::string out = bytes;
    const int32_t values = word_at(bytes, type + 84) - drop;
    test_support::set_word(out, type + 84, values);
    test_support::set_word(out, data + 8, values);
    test_support::set_word(out, data + 20, values);
    const int32_t length = word_at(bytes, data - 4) - 4 * drop;
    const std::size_t end = data + static_cast<std::size_t>(length);
    out.replace(end, static_cast<std::size_t>(4 * drop) + 4, std::string(4, '\0'));
    test_support::set_word(out, data - 4, length);
    test_support::set_word(out, end, length);
    return out;
}

// The tagged-record file with the last `drop` values of the one-record run `records_on`
// records after `marker` cut off: its total and its record's count lowered with them.
std::string cut_run(const std::string& bytes, const std::string& marker, std::size_t records_on, int32_t drop) {
    const std::size_t body = test_support::body_after_record(bytes, marker, records_on);
    std::string out = bytes;
    test_support::set_word(out, body + 8, word_at(bytes, body + 8) - drop);
    test_support::set_word(out, body + 12, word_at(bytes, body + 12) - drop);
    const int32_t length = word_at(bytes, body - 4) - 4 * drop;
    const std::size_t end = body + static_cast<std::size_t>(length);
    out.replace(end, static_cast<std::size_t>(4 * drop) + 4, std::string(4, '\0'));
    test_support::set_word(out, body - 4, length);
    test_support::set_word(out, end, length);
    return out;
}

class trade_lu_file_counts : public trade_run {};

struct cut_case {
    const char* family;  // the options that choose the factorisation
    const char* header;
    int32_t drop;
    const char* stop;    // the count that fails
};

TEST_F(trade_lu_file_counts, an_lu_file_cut_short_is_refused_as_damaged) {
    const std::string lu28 = "KorvineLU = no ;\nM28 = yes ;\nscale equations = yes ;\n";
    const std::vector<cut_case> cases = {
        {"", "LU48", 1, "N2 /= lunz"},
        {"", "IR48", 1, "N2 /= lunz"},
        {"", "IK48", 1, "NIKeep1Read /=  6*NENDOG+2+3*nblock"},
        {"", "IK48", 100, "E-NIKeep1Read error"},
        {"lu28", "LU28", 1, "E-Expect 2 values in LU28"},
        {"lu28", "IC28", 1, "N2 /= idisp(2)"},
        {"lu28", "IK28", 1, "NIKeep1Read /= 5*NENDOG"},
        {"lu28", "RSCL", 1, "nendog /= N3"},
        {"lu28", "CSCL", 1, "nendog /= N3"},
    };
    for (const std::string family : {"", "lu28"}) {
        const std::string saved = "good" + family, options = family.empty() ? "" : lu28;
        const auto base = run(saved, command_file(saved, "euler", "1", shocks,
                                                  options + "equations file = " + saved + " ;\nsave LU file " + saved +
                                                      " ;\n"));
        ASSERT_EQ(base.exit_status, 0) << base.out;
    }
    for (const cut_case& c : cases) {
        SCOPED_TRACE(std::string(c.header) + " " + c.stop);
        const std::string family = c.family, saved = "good" + family;
        const std::string bytes = test_support::read_file(dir.file(saved + ".lu4"));
        std::ofstream(dir.file("cut.lu4"), std::ios::binary | std::ios::trunc) << cut_header(bytes, c.header, c.drop);
        fs::remove(dir.file("again.sl4"));
        const auto r = run("again", command_file("again", "euler", "1", shocks,
                                                 (family.empty() ? "" : lu28) + "use equations file " + saved +
                                                     " ;\nuse slc file " + saved + " ;\nuse LU file cut ;\n",
                                                 ""));
        EXPECT_EQ(r.exit_status, 1) << r.out;
        for (const std::string& line : {std::string("%% Cannot use the LU decomposition on the LU file"),
                                        std::string("cut.lu4"),
                                        std::string(" (Its counts do not agree: use an LU file that a run of this "
                                                    "model saved.)"),
                                        std::string(c.stop)}) {
            EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
        }
        EXPECT_FALSE(contains(r.out, "internal program error")) << r.out;
        EXPECT_FALSE(fs::exists(dir.file("again.sl4")));
    }
}

// In the file style of tagged records the count after the marker says how many factor values
// follow; one that is off by one from the values there is refused in the same way.
TEST_F(trade_lu_file_counts, a_tagged_lu_file_whose_count_is_off_is_refused_as_damaged) {
    const std::vector<std::string> words{"-deb=184"};
    const auto base = run("good", command_file("good", "euler", "1", shocks,
                                               "equations file = good ;\nsave LU file good ;\n"),
                          words);
    ASSERT_EQ(base.exit_status, 0) << base.out;
    std::string bytes = test_support::read_file(dir.file("good.lu4"));
    const std::size_t count = test_support::body_after_record(bytes, "LU48") + 4;
    for (const int32_t off : {-1, 1}) {
        SCOPED_TRACE(off);
        std::string cut = bytes;
        test_support::set_word(cut, count, word_at(bytes, count) + off);
        std::ofstream(dir.file("cut.lu4"), std::ios::binary | std::ios::trunc) << cut;
        const auto r = run("again",
                           command_file("again", "euler", "1", shocks,
                                        "use equations file good ;\nuse slc file good ;\nuse LU file cut ;\n", ""),
                           words);
        EXPECT_EQ(r.exit_status, 1) << r.out;
        for (const char* line : {"%% Cannot use the LU decomposition on the LU file", "cut.lu4", "N3 /= lunz"}) {
            EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
        }
        EXPECT_FALSE(fs::exists(dir.file("again.sl4")));
    }
}

// The keep array of the LU28 family's tagged records, one value short.
TEST_F(trade_lu_file_counts, a_tagged_lu28_file_whose_keep_array_is_short_is_refused_as_damaged) {
    const std::vector<std::string> words{"-deb=184"};
    const std::string lu28 = "KorvineLU = no ;\nM28 = yes ;\n";
    const auto base = run("good", command_file("good", "euler", "1", shocks,
                                               lu28 + "equations file = good ;\nsave LU file good ;\n"),
                          words);
    ASSERT_EQ(base.exit_status, 0) << base.out;
    // After the marker: the count, the factors' values, their column indices, the keep array.
    const std::string bytes = test_support::read_file(dir.file("good.lu4"));
    std::ofstream(dir.file("cut.lu4"), std::ios::binary | std::ios::trunc) << cut_run(bytes, "LU28", 4, 1);
    const auto r = run("again",
                       command_file("again", "euler", "1", shocks,
                                    lu28 + "use equations file good ;\nuse slc file good ;\nuse LU file cut ;\n", ""),
                       words);
    EXPECT_EQ(r.exit_status, 1) << r.out;
    for (const char* line : {"%% Cannot use the LU decomposition on the LU file", "cut.lu4", "N2 /= 5*NENDOG"}) {
        EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
    }
    EXPECT_FALSE(fs::exists(dir.file("again.sl4")));
}

// A factor header of the header-array style read as one column: a header of no rows but two
// columns (its type record changed, nothing else) is the user's damaged file, named with the
// header, not an internal error.
TEST_F(trade_lu_file_counts, an_lu_file_header_of_two_columns_is_refused_naming_it) {
    const auto base = run("good", command_file("good", "euler", "1", shocks,
                                               "equations file = good ;\nsave LU file good ;\n"));
    ASSERT_EQ(base.exit_status, 0) << base.out;
    std::string bytes = test_support::read_file(dir.file("good.lu4"));
    const std::size_t type = test_support::body_after_record(bytes, "IR48");
    test_support::set_word(bytes, type + 84, 0);
    test_support::set_word(bytes, type + 88, 2);
    std::ofstream(dir.file("cut.lu4"), std::ios::binary | std::ios::trunc) << bytes;
    const auto r = run("again", command_file("again", "euler", "1", shocks,
                                             "use equations file good ;\nuse slc file good ;\nuse LU file cut ;\n", ""));
    EXPECT_EQ(r.exit_status, 1) << r.out;
    for (const char* line : {"E-Expect one column in IR48", "cut.lu4"}) {
        EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
    }
    EXPECT_FALSE(contains(r.out, "internal program error")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("again.sl4")));
}

// A file of the same counts, unchanged, is still taken: the cut above is what it refuses.
TEST_F(trade_lu_file_counts, the_same_file_uncut_is_taken) {
    const auto base = run("good", command_file("good", "euler", "1", shocks,
                                               "equations file = good ;\nsave LU file good ;\n"));
    ASSERT_EQ(base.exit_status, 0) << base.out;
    const std::string bytes = test_support::read_file(dir.file("good.lu4"));
    std::ofstream(dir.file("copy.lu4"), std::ios::binary | std::ios::trunc) << cut_header(cut_header(bytes, "IR48", 0), "LU48", 0);
    const auto r = run("again", command_file("again", "euler", "1", shocks,
                                             "use equations file good ;\nuse slc file good ;\nuse LU file copy ;\n", ""));
    ASSERT_EQ(r.exit_status, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "   (Old LU decomposition read.)\n")) << r.out;
}

}  // namespace
