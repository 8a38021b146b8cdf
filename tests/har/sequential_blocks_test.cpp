// Block-record runs: the records the writers make, the readers' checks of damaged runs,
// the stream reader of character runs, and the framing against files written by a small
// Fortran program.
#include "har/sequential_blocks.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <numeric>

#include "har/sequential_fixture.h"

namespace {

using namespace sequential_fixture;

// The three counters of a block record in file order. to_come includes the record itself, so it
// falls to 1 in the last one; total is for the whole run and count for this record. The defaulted
// comparison lets whole vectors of them be compared.
struct counts {
    int32_t to_come, total, count;
    bool operator==(const counts&) const = default;
};

// The counters of every remaining record (bodies beginning after `fill` bytes).
std::vector<counts> counters_of(const std::vector<std::string>& bodies, std::size_t fill) {
    std::vector<counts> out;
    // The counters are adjacent 4-byte integers, so with a fill of 4 they sit at bytes 4, 8 and
    // 12.
    for (const auto& b : bodies) out.push_back({int4_at(b, fill), int4_at(b, fill + 4), int4_at(b, fill + 8)});
    return out;
}

std::vector<int32_t> iota_ints(int32_t n, int32_t from = 1) {
    std::vector<int32_t> v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), from);
    return v;
}

std::vector<std::string> names(int32_t n, std::size_t length) {
    std::vector<std::string> v;
    for (int32_t i = 1; i <= n; ++i) v.push_back(fixed::make("n" + std::to_string(i), length));
    return v;
}

class BlockRuns : public test {};

// One writer call and the records it must produce, with one entry of expected per record.
struct layout_case {
    const char* what;
    std::function<void(std::string&)> write;
    std::size_t fill;                // bytes before the counters
    std::size_t element;             // bytes per value
    std::vector<counts> expected;
};

TEST_F(BlockRuns, WritersSplitVectorsByTheRecordLimit) {
    const auto ints = iota_ints(9);
    const std::vector<float> reals{1.5f, -2.0f, 3.25f, 4.0f, 5.0f};
    const auto twelve = names(2500, 12);
    // For numbers the record limit counts values, and the fill and the three counters use up one
    // place each. A limit of 8 with fill leaves 4 values and 6 leaves 2; without fill, 7 leaves 4
    // and 8 leaves 5. For strings it counts characters: 2499 * 12 = 29988 fits in 30000, but 2500
    // * 12 leaves no room for the counters. An empty vector still writes one record, {1, 0, 0}.
    const std::vector<layout_case> cases{
        {"limit values: one record", [&](std::string& e) { wr1i1b(unit, ints, 1, 4, 8, blanks4, e); }, 4, 4,
         {{1, 4, 4}}},
        {"limit + 1: two records", [&](std::string& e) { wr1i1b(unit, ints, 1, 5, 8, blanks4, e); }, 4, 4,
         {{2, 5, 4}, {1, 5, 1}}},
        {"from element 3", [&](std::string& e) { wr1i1b(unit, ints, 3, 7, 8, blanks4, e); }, 4, 4,
         {{2, 7, 4}, {1, 7, 3}}},
        {"empty vector, start ignored", [&](std::string& e) { wr1i1b(unit, ints, 99, 0, 8, blanks4, e); }, 4, 4,
         {{1, 0, 0}}},
        {"reals with fill", [&](std::string& e) { wr1r1b(unit, reals, 1, 5, 6, blanks4, e); }, 4, 4,
         {{3, 5, 2}, {2, 5, 2}, {1, 5, 1}}},
        {"no fill: limit mrecl - 3", [&](std::string& e) { wr1i1(unit, ints, 1, 5, 7, e); }, 0, 4,
         {{2, 5, 4}, {1, 5, 1}}},
        {"reals without fill", [&](std::string& e) { wr1r1(unit, reals, 1, 5, 8, e); }, 0, 4, {{1, 5, 5}}},
        {"2499 strings of 12", [&](std::string& e) { wr1c1b(unit, twelve, 12, 1, 2499, 30000, blanks4, e); }, 4,
         12, {{1, 2499, 2499}}},
        {"2500 strings of 12", [&](std::string& e) { wr1c1b(unit, twelve, 12, 1, 2500, 30000, blanks4, e); }, 4,
         12, {{2, 2500, 2499}, {1, 2500, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        create();
        c.write(errmes);
        EXPECT_TRUE(fixed::is_blank(errmes));
        reopen();
        const auto bodies = remaining_records();
        // This must stop the test on a mismatch, because the loop below indexes expected by the
        // number of records found.
        ASSERT_EQ(counters_of(bodies, c.fill), c.expected);
        for (std::size_t k = 0; k < bodies.size(); ++k) {
            // For {2, 5, 4} with fill this is 4 + 12 + 4 * 4 = 32 bytes.
            EXPECT_EQ(bodies[k].size(), c.fill + 12 + static_cast<std::size_t>(c.expected[k].count) * c.element);
            if (c.fill > 0) {
                EXPECT_EQ(bodies[k].substr(0, 4), blanks4);
            }
        }
    }
}

TEST_F(BlockRuns, ReadersGetBackWhatWritersWrote) {
    // Element i, counted from 1, holds i - 8, so the values run from -7 to 12.
    const auto ints = iota_ints(20, -7);
    std::vector<float> reals(13);
    for (std::size_t i = 0; i < reals.size(); ++i) reals[i] = static_cast<float>(i) * 0.5f - 3.0f;
    const auto strings = names(11, 6);
    create();
    // Four runs follow one another with nothing between them, so the reads below must come in the
    // same order. This one takes 15 values from element 4, -4 to 10, in three records of 5.
    wr1i1b(unit, ints, 4, 15, 9, blanks4, errmes);
    wr1r1b(unit, reals, 1, 13, 8, blanks4, errmes);
    wr1c1b(unit, strings, 6, 2, 10, 16, blanks4, errmes);
    wr1i1b(unit, ints, 1, 0, 9, blanks4, errmes);
    reopen();

    // 999 marks elements the reader must leave alone. The run is stored from element 3, so indexes
    // 2 to 16 change and 1 and 17 keep the mark.
    std::vector<int32_t> got_ints(20, 999);
    int32_t total = -1;
    r1i1bd(unit, "MMI", got_ints, 3, total, blanks4, tfilpb, errmes);
    EXPECT_EQ(total, 15);
    EXPECT_EQ(got_ints[1], 999);
    EXPECT_EQ(got_ints[2], -4);
    EXPECT_EQ(got_ints[16], 10);
    EXPECT_EQ(got_ints[17], 999);

    std::vector<float> got_reals(13);
    r1r1bd(unit, "MMR", got_reals, 1, total, blanks4, tfilpb, errmes);
    EXPECT_EQ(total, 13);
    EXPECT_EQ(got_reals, reals);

    std::vector<std::string> got_strings(10);
    r1c1bd(unit, "MMC", got_strings, 6, 1, total, blanks4, tfilpb, errmes);
    EXPECT_EQ(total, 10);
    // The writer started at the second string, so n2 to n11 come back.
    EXPECT_EQ(got_strings, std::vector<std::string>(strings.begin() + 1, strings.end()));

    // The empty run still has a record to consume. It yields a total of 0 and leaves the array as
    // it was.
    std::vector<int32_t> one(1, 5);
    rd1i1b(unit, one, 1, total, blanks4, tfilpb, errmes);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(one[0], 5);
    // Reaching the end here proves that the four reads consumed exactly the records of their runs.
    EXPECT_EQ(next_record(), "<end>");
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(BlockRuns, WriterArgumentsAreChecked) {
    const auto ints = iota_ints(5);
    const auto long_strings = names(2, 30);
    struct bad {
        const char* site;
        std::function<void(std::string&)> write;
    };
    // In order: a start below 1; a start of 6 in 5 elements; a negative count; elements 2 to 4 of
    // an array of 3; and a limit of 33 that cannot hold one string of 30 beside the fill and
    // counters.
    const std::vector<bad> cases{
        {"TYPE: 1  POSITION: 110", [&](std::string& e) { wr1i1b(unit, ints, 0, 2, 8, blanks4, e); }},
        {"TYPE: 1  POSITION: 120", [&](std::string& e) { wr1i1b(unit, ints, 6, 1, 8, blanks4, e); }},
        {"TYPE: 1  POSITION: 130", [&](std::string& e) { wr1i1(unit, ints, 1, -1, 8, e); }},
        {"TYPE: 1  POSITION: 140", [&](std::string& e) { wr1r1(unit, std::vector<float>(3), 2, 3, 8, e); }},
        {"TYPE: 1  POSITION: 150", [&](std::string& e) { wr1c1b(unit, long_strings, 30, 1, 2, 33, blanks4, e); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        create();
        const auto o = run_state::fresh_run([&] { c.write(errmes); });
        EXPECT_EQ(o.status, 4);
        EXPECT_TRUE(contains(errmes, c.site)) << errmes;
        reopen();
        // The arguments are checked before the first record goes out, so a refused call leaves the
        // file empty.
        EXPECT_TRUE(remaining_records().empty()) << "nothing written";
    }
}

TEST_F(BlockRuns, AFailedWriteStopsWithAWriteError) {
    const auto ints = iota_ints(9);
    create();
    units::inject_failures(units::fault_point::write, 1);
    const auto o = run_state::fresh_run([&] { wr1i1b(unit, ints, 1, 9, 8, blanks4, errmes); });
    // A failed write ends with status 1, whereas the refused arguments above end with 4.
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "ROUTINE:WR1I1B")) << o.out;
    EXPECT_TRUE(contains(o.out, "6099")) << o.out;
}

// A run given as raw record bodies and the failure it must cause. Both the sequential and the
// stream tests use it.
struct damaged_case {
    const char* what;
    std::vector<std::string> bodies;
    const char* expected;  // in the output or the error text
    int status;
};

TEST_F(BlockRuns, DamagedRunsStopTheReaders) {
    const std::string three = int4(1) + int4(2) + int4(3);
    // The checks traced: to_come goes from 3 to 1 with 2 skipped; totals of 6 and 7 differ; counts
    // 3 + 2 reach 5 of 6; a count of 3 exceeds a total of 2; a first record with to_come 2 has no
    // successor; a count of 3 has just 8 bytes, two values, behind it; a total of 9 exceeds the 8
    // elements offered.
    const std::vector<damaged_case> cases{
        {"wrong fill", {block(1, 3, 3, three, "XX  ")}, "POSITION: 225", 4},
        {"counter jumps", {block(3, 6, 3, three), block(1, 6, 3, three)}, "POSITION: 230", 4},
        {"totals disagree", {block(2, 6, 3, three), block(1, 7, 3, three)}, "POSITION: 250", 4},
        {"counts fall short", {block(2, 6, 3, three), block(1, 6, 2, three.substr(0, 8))}, "POSITION: 260", 4},
        {"count above total", {block(1, 2, 3, three)}, "POSITION: 220", 4},
        {"ends before the last record", {block(2, 6, 3, three)}, "END OF FILE", 1},
        {"record shorter than its count", {block(1, 3, 3, three.substr(0, 8))}, "error during read from unit number 60",
         1},
        {"too large for the array", {block(1, 9, 3, three)}, "Parameter problem with 'MMTEST'", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        file_of(c.bodies);
        // The reader is given the first 8 of 9 elements, and the ninth shows any store past the
        // end.
        std::vector<int32_t> arr(9, -1);
        int32_t total = 0;
        const auto o = run_state::fresh_run(
            [&] { r1i1bd(unit, "MMTEST", std::span(arr).first(8), 1, total, blanks4, tfilpb, errmes); });
        EXPECT_EQ(o.status, c.status);
        // Some failures are described in the printed output and others in errmes, so the two are
        // searched together.
        EXPECT_TRUE(contains(o.out + errmes, c.expected)) << o.out << errmes;
        EXPECT_EQ(arr[8], -1) << "nothing stored past the array";
    }
}

TEST_F(BlockRuns, ReaderStoresNothingPastTheArray) {
    // The capacity check comes after the first record; the values beyond the array are passed over.
    file_of({block(1, 3, 3, int4(7) + int4(8) + int4(9))});
    std::vector<int32_t> arr{0, 0, -1};
    int32_t total = 0;
    const auto o = run_state::fresh_run([&] { rd1i1b(unit, std::span(arr).first(2), 1, total, blanks4, tfilpb, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(errmes, "POSITION: 240")) << errmes;
    // 7 and 8 fill the two elements offered, 9 is dropped, and the -1 behind them is untouched.
    EXPECT_EQ(arr, (std::vector<int32_t>{7, 8, -1}));
}

// Character runs on a stream unit.
class StreamCharacterRuns : public test {
protected:
    std::vector<std::string> arr = std::vector<std::string>(4, "##########");
    int32_t total = 0;
    // lenarr is the element length told to the reader and lentor the length of a string in the
    // file. Results land in arr, total and errmes, which carry over between calls within one test.
    run_state::outcome read(int32_t lenarr = 10, int32_t lentor = 3) {
        return run_state::fresh_run(
            [&] { xmrcbd(unit, "MMNAMES", arr, lenarr, 1, lentor, total, blanks4, tfilpb, errmes); });
    }
};

TEST_F(StreamCharacterRuns, ReadsEachStringIntoTheStartOfItsElement) {
    file_of({"NAME", block(2, 3, 2, "abcdef"), block(1, 3, 1, "ghi"), "NEXT"}, true);
    // The tag record takes 4 + 4 + 4 = 12 bytes with its two length words, and stream positions
    // count from 1, so the run begins at 13.
    stream_to(13);  // after the tag record
    // Status -1 means that the call returned without ending the run.
    EXPECT_EQ(read().status, -1);
    EXPECT_EQ(total, 3);
    // Three characters are replaced in each element read and the rest is not blanked. The fourth
    // element is beyond the total of 3 and stays whole.
    EXPECT_EQ(arr, (std::vector<std::string>{"abc#######", "def#######", "ghi#######", "##########"}));
    std::array<std::byte, 8> next{};
    std::size_t got = 0;
    // Eight bytes cover the next record's opening length word and its text, so finding NEXT at
    // offset 4 shows that the reader stopped right after its run.
    ASSERT_EQ(units::read_stream(unit, next, got), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(next.data()) + 4, 4), "NEXT") << "left after the run";
}

TEST_F(StreamCharacterRuns, DamagedRunsAreReportedAsCorrupted) {
    // Examples of the arithmetic: counts 1 + 1 fall short of a total of 3; two strings of 3 need 6
    // bytes where the record has 3; a total of 5 exceeds the 4 elements of arr. A damaged run ends
    // with status 1 here, while many of the sequential cases above end with 4.
    const std::vector<damaged_case> cases{
        {"fill", {block(1, 1, 1, "abc", "  x ")}, "Header Corrupted: Non blanks at start", 1},
        {"records missing", {block(3, 2, 1, "abc"), block(1, 2, 1, "def")}, "Header Corrupted: Records missing", 1},
        {"negative count", {block(1, 1, -1, "")}, "Header Corrupted: NHERE too small", 1},
        {"count above total", {block(1, 1, 2, "abcdef")}, "Header Corrupted: NHERE too large", 1},
        {"totals disagree", {block(2, 2, 1, "abc"), block(1, 3, 1, "def")},
         "Header Corrupted: Different number of entries", 1},
        {"counts fall short", {block(2, 3, 1, "abc"), block(1, 3, 1, "def")},
         "Header Corrupted: Not enough data in Header", 1},
        {"strings beyond the record", {block(1, 2, 2, "abc")}, "Header Corrupted: record length do not match [1]", 1},
        {"end of file", {block(2, 2, 1, "abc")}, "E--END OF FILE DURING READ", 1},
        // The file's count beyond the caller's array is the file's fault: the user's error.
        {"too large for the array", {block(1, 5, 1, "abc")}, "Parameter problem with 'MMNAMES'", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        file_of(c.bodies, true);
        const auto o = read();
        EXPECT_EQ(o.status, c.status);
        EXPECT_TRUE(contains(o.out + errmes, c.expected)) << o.out << errmes;
    }
}

TEST_F(StreamCharacterRuns, LengthWordsThatDisagreeAreCorruption) {
    const std::string body = block(1, 1, 1, "abc");
    // Written by hand because record() makes no mismatched lengths: the body is 4 + 12 + 3 = 19
    // bytes, opened with 19 and closed with 20. The temporary stream closes at the end of the
    // statement, so the bytes are on disk before reopen.
    std::ofstream("f.bin", std::ios::binary) << int4(static_cast<int32_t>(body.size())) << body
                                              << int4(static_cast<int32_t>(body.size()) + 1);
    reopen(true);
    const auto o = read();
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(errmes, "Header Corrupted: record length do not match [1]")) << errmes;
}

TEST_F(StreamCharacterRuns, StringsLongerThanTheElementsStopBeforeReading) {
    file_of({block(1, 1, 1, "abcdef")}, true);
    // Strings of 6 are asked for with an element length of 4. The message reports the 4 passed in,
    // though the strings in arr are 10 long, and arr keeps its marks because the check comes
    // before any reading.
    const auto o = read(4, 6);
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "**STOP because of attempt to read  more characters from unit 60")) << o.out;
    EXPECT_TRUE(contains(o.out, "    LENTOREAD = 6")) << o.out;
    EXPECT_TRUE(contains(o.out, "    LEN(ARR(1)) = 4")) << o.out;
    EXPECT_TRUE(contains(errmes, "E-ATTEMPT TO READ TOO MANY CHARACTERS"));
    EXPECT_EQ(arr[0], "##########");
}

}  // namespace
