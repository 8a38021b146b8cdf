/*
 * Checks that groups of reals, integers and texts written to an unformatted sequential file come
 * back exactly, and that their records have the expected bytes on disk. The fixture opens work.smk
 * on a pool unit; a test writes its groups, rewinds, and reads them back in the order written. It
 * then closes the unit and parses the file through a plain stream, so the layout is judged apart
 * from the readers. The last test expects a stop instead, and rebuilds the state, unit and file
 * for each case.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/units.h"
#include "files/sequential_files.h"
#include "har/sequential_blocks.h"
#include "model/work_file_records.h"
#include "support/run_state.h"

namespace {

using run_state::contains;
using run_state::must_stop;

int32_t unit = 0;  // from the unit pool, as the run's files take theirs

// The records of a file as framed on disk: each 4-byte length, the bytes, the length again.
std::vector<std::vector<char>> records_on_disk(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::vector<char>> records;
    std::size_t p = 0;
    // A record with a 12-byte body moves p by 20: two lengths of 4 bytes and the body. One to
    // three stray bytes at the end leave the loop early and are caught by the comparison of p with
    // the file size.
    while (p + 4 <= bytes.size()) {
        int32_t n = 0;
        std::memcpy(&n, bytes.data() + p, 4);
        records.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(p + 4),
                             bytes.begin() + static_cast<std::ptrdiff_t>(p + 4 + static_cast<std::size_t>(n)));
        int32_t trailer = 0;
        std::memcpy(&trailer, bytes.data() + p + 4 + static_cast<std::size_t>(n), 4);
        EXPECT_EQ(trailer, n);
        p += 8 + static_cast<std::size_t>(n);
    }
    EXPECT_EQ(p, bytes.size());
    return records;
}

// The three leading integers are the records still to come counting this one, the elements in the
// whole group, and the elements in this record.
std::array<int32_t, 3> head(const std::vector<char>& record) {
    std::array<int32_t, 3> h{};
    std::memcpy(h.data(), record.data(), 12);
    return h;
}

class WorkFileRecords : public run_state::dir_test {
protected:
    void open_work_file() {
        // A unit is drawn only while the number is 0, so a caller that wants a fresh one sets it
        // to 0 first.
        if (unit == 0) kvunit("new", unit, errmes);
        units::open_options o;
        o.status = units::file_status::new_file;
        o.form = units::file_form::unformatted;
        ASSERT_EQ(units::open(unit, "work.smk", o), 0) << units::message();
    }
    void SetUp() override {
        run_state::dir_test::SetUp();
        unit = 0;
        open_work_file();
    }
    void reread() { ASSERT_EQ(units::rewind(unit), 0); }
    // The unit is closed before the bytes are examined, so nothing can be read through it
    // afterwards.
    void flush_to_disk() {
        units::close(unit, units::close_mode::keep);
    }
    std::string errmes = std::string(60, ' ');
};

TEST_F(WorkFileRecords, RealsSplitIntoRecordsAndComeBackExactly) {
    std::vector<float> values(20000);
    for (std::size_t k = 0; k < values.size(); ++k) values[k] = static_cast<float>(k) * 0.37f - 1.0e-30f;
    // Negative zero equals positive zero under ==, so only the memcmp below can tell that its sign
    // survived.
    values[5] = -0.0f;
    wr1r1(unit, values, 1, 20000, 8000, errmes);
    reread();
    // One element more than the group: reading starts at element 2, and the 9.0 in front must stay
    // untouched.
    std::vector<float> back(20001, 9.0f);
    int32_t total = -1;
    rd1r1(unit, back, 2, total, errmes);
    EXPECT_EQ(total, 20000);
    EXPECT_EQ(back[0], 9.0f);
    EXPECT_EQ(std::memcmp(back.data() + 1, values.data(), values.size() * sizeof(float)), 0);
    flush_to_disk();
    const auto records = records_on_disk("work.smk");
    ASSERT_EQ(records.size(), 3u);
    // A record length of 8000 words leaves 7997 for values after the three-word head, so 20000
    // splits into 7997 + 7997 + 4006, and the first integer counts down 3, 2, 1.
    const std::array<int32_t, 3> expected[] = {{3, 20000, 7997}, {2, 20000, 7997}, {1, 20000, 4006}};
    for (std::size_t r = 0; r < 3; ++r) {
        EXPECT_EQ(head(records[r]), expected[r]);
        EXPECT_EQ(records[r].size(), 12u + 4u * static_cast<std::size_t>(expected[r][2]));
    }
}

TEST_F(WorkFileRecords, CharactersIntegersAndEmptyGroupsInOrder) {
    std::vector<std::string> texts;
    for (char k = 'a'; k < 'a' + 12; ++k) texts.push_back(std::string{'t', k});  // blank-filled to 6
    const std::vector<int32_t> numbers = {7, -3, 2147483647};
    const std::vector<float> none;
    wr1c1(unit, texts, 6, 1, 12, 30000, errmes);
    // Starts at element 2 and takes two, so the 7 is not written.
    wr1i1(unit, numbers, 2, 2, 8000, errmes);
    // An empty group still writes a record of its head alone, which keeps the groups in step for
    // the reader.
    wr1r1(unit, none, 1, 0, 8000, errmes);
    reread();
    std::vector<std::string> texts_back(12, "??????");
    std::vector<int32_t> numbers_back(2, 0);
    std::vector<float> one = {4.5f};
    int32_t total = -1;
    rd1c1(unit, texts_back, 6, 1, total, errmes);
    EXPECT_EQ(total, 12);
    EXPECT_EQ(texts_back[11], "tl    ");
    rd1i1(unit, numbers_back, 1, total, errmes);
    EXPECT_EQ(total, 2);
    EXPECT_EQ(numbers_back, (std::vector<int32_t>{-3, 2147483647}));
    rd1r1(unit, one, 1, total, errmes);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(one[0], 4.5f);
    flush_to_disk();
    const auto records = records_on_disk("work.smk");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(head(records[0]), (std::array<int32_t, 3>{1, 12, 12}));
    EXPECT_EQ(records[0].size(), 12u + 72u);
    EXPECT_EQ(head(records[2]), (std::array<int32_t, 3>{1, 0, 0}));
    EXPECT_EQ(records[2].size(), 12u);
}

TEST_F(WorkFileRecords, BadReadsStop) {
    const std::vector<float> five = {1, 2, 3, 4, 5};
    struct stop_case {
        const char* what;
        int32_t dimarr;
        int32_t reads;  // groups read; the last one fails
        const char* message;
    };
    const std::vector<stop_case> cases = {
        {"no room at all", 0, 1, "TYPE: 1  POSITION: 120"},
        {"group larger than the room", 4, 1, "TYPE: 3  POSITION: 240"},
        {"past the last group", 5, 2, "end of file reached"},
    };
    for (const auto& c : cases) {
        // The file of SetUp or of the previous case is removed first, because open_work_file
        // creates work.smk as a new file.
        units::close(unit, units::close_mode::remove);
        run_state::reset_all();
        unit = 0;
        errmes = std::string(60, ' ');
        open_work_file();
        wr1r1(unit, five, 1, 5, 8000, errmes);
        reread();
        std::vector<float> back(static_cast<std::size_t>(c.dimarr));
        int32_t total = 0;
        const auto o = must_stop([&] {
            // With room for five and two reads, the first read succeeds and the second finds no
            // group left.
            for (int32_t k = 0; k < c.reads; ++k) rd1r1(unit, back, 1, total, errmes);
        });
        EXPECT_NE(o.status, 0) << c.what;
        EXPECT_TRUE(contains(o.out, c.message)) << c.what << "\n" << o.out;
    }
}

}  // namespace
