// The record search for header names and the skipping of arrays by their counters, on
// sequential and stream units.
#include "har/sequential_search.h"

#include <gtest/gtest.h>

#include "base/kvbas1_variables.h"
#include "har/har_test_files.h"
#include "har/put_routines.h"
#include "har/sequential_blocks.h"
#include "har/sequential_fixture.h"
#include "har/write_style.h"
#include "support/child.h"

namespace {

using namespace sequential_fixture;

std::string tag(int i) {
    std::string t = "H000";
    t[1] = static_cast<char>('0' + i / 100);
    t[2] = static_cast<char>('0' + i / 10 % 10);
    t[3] = static_cast<char>('0' + i % 10);
    return t;
}

class RecordSearch : public test {
protected:
    std::string tempch = fixed::blanks(4);
    // Sixty tagged arrays; array i holds i + 1 values (so 1 to 3 records of 20 values).
    void many_headers() {
        create();
        for (int i = 0; i < 60; ++i) {
            record(tag(i));
            std::vector<int32_t> values(static_cast<std::size_t>(i + 1), i);
            wr1i1b(unit, values, 1, i + 1, 24, blanks4, errmes);
        }
        reopen();
    }
    bool find(const std::string& name) {
        bool found = false;
        psfils(unit, name, tempch, found, errmes);
        return found;
    }
    // The first value of the array that follows.
    int32_t first_value() {
        const std::string body = next_record();
        return body.size() >= 20 ? int4_at(body, 16) : -999;
    }
};

TEST_F(RecordSearch, FindsHeadersAheadAndBehindTheCurrentPosition) {
    many_headers();
    ASSERT_TRUE(find("H042"));
    EXPECT_EQ(first_value(), 42) << "the unit stands just after the tag record";
    ASSERT_TRUE(find("H007")) << "found after one rewind";
    EXPECT_EQ(first_value(), 7);
    ASSERT_TRUE(find("H059"));
    EXPECT_EQ(first_value(), 59);
    EXPECT_FALSE(find("h007")) << "letter case counts";
    EXPECT_EQ(next_record(), "H000") << "not found leaves the unit rewound";
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(RecordSearch, WalksStreamUnitsRecordByRecord) {
    many_headers();
    reopen(true);
    ASSERT_TRUE(find("H031"));
    const int64_t after_tag = stream_pos();
    ASSERT_TRUE(find("H003"));
    EXPECT_LT(stream_pos(), after_tag) << "found after one rewind";
    std::vector<int32_t> values(4);
    int32_t total = 0;
    r1i1bd(unit, "MMV", values, 1, total, blanks4, tfilpb, errmes);
    EXPECT_EQ(values, std::vector<int32_t>(4, 3)) << "the unit stands at the array's first record";
    EXPECT_FALSE(find("ZZZZ"));
    EXPECT_EQ(stream_pos(), 1);
}

TEST_F(RecordSearch, ARecordShorterThanTheNameIsAReadError) {
    file_of({"AAAA", block(1, 0, 0), "ab", "BBBB"});
    const auto o = run_state::fresh_run([&] { find("BBBB"); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "Header is: BBBB")) << o.out;
    EXPECT_TRUE(contains(o.out, "error during read from unit number 60")) << o.out;
}

TEST_F(RecordSearch, BuffersOfAnotherLengthAreRefused) {
    file_of({"AAAA"});
    std::string five = fixed::blanks(5);
    bool found = false;
    const auto o = run_state::fresh_run([&] { psfils(unit, "AAAA", five, found, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(errmes, "CHAR and TMPCH not the same length"));
}

TEST(RecordSearchRun, AMissingHeaderEndsTheRunNamingIt) {
    const auto r = test_support::run_test_program("seq_posfil_missing", {});
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "%% While searching unit number 60,\n   unable to find header 'ZZZZ'.")) << r.out;
    EXPECT_TRUE(contains(r.out, "File is: tags.bin")) << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Header \"ZZZZ\" not found)")) << r.out;
}

TEST_F(RecordSearch, SizesOfHeadersInEitherStyle) {
    file_of({"AAAA", block(1, 2, 2), "INTS", block(2, 9, 5), block(1, 9, 4)});
    int32_t ndata = 0;
    rhmd1h(unit, "INTS", ndata, errmes);
    EXPECT_EQ(ndata, 9);

    units::close(unit, units::close_mode::keep);
    har_test::open_har(unit, "x.har", true);
    std::string style = "ha";
    kvflwt("wr", unit, style, errmes);
    const std::vector<int32_t> values(5, 1);
    putiv(unit, "PLEV", values, 5, 1, 5, 1, "five", errmes);
    har_test::close_har(unit);
    har_test::open_har(unit, "x.har", false);
    rhmd1h(unit, "PLEV", ndata, errmes);
    EXPECT_EQ(ndata, 5);
    const auto o = run_state::fresh_run([&] { rhmd1h(unit, "ZZZZ", ndata, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "Header \"ZZZZ\" not found.")) << o.out;
    EXPECT_TRUE(contains(errmes, "E-Header not found"));
}

TEST_F(RecordSearch, HeaderLookupInAGivenStyle) {
    file_of({"AAAA", block(1, 2, 2), "INTS", block(2, 9, 5), block(1, 9, 4)});
    bool found = false;
    int32_t ndata = 0;
    rhmdv2(unit, "4b", "INTS", true, found, ndata, errmes);
    EXPECT_TRUE(found);
    EXPECT_EQ(ndata, 9);
    // Left after the tag record: the array's first record comes next.
    EXPECT_EQ(next_record(), block(2, 9, 5));
    const auto absent = run_state::run([&] { rhmdv2(unit, "4b", "ZZZZ", false, found, ndata, errmes); });
    EXPECT_FALSE(found);
    EXPECT_EQ(ndata, -1);
    EXPECT_EQ(absent.out, "");
    const auto refused = run_state::fresh_run([&] { rhmdv2(unit, "zz", "INTS", true, found, ndata, errmes); });
    EXPECT_EQ(refused.status, 4);
    EXPECT_TRUE(contains(errmes, "E-Unexpected ReadStyle:zz")) << errmes;
}

// Skipping arrays and measuring them, on both kinds of unit.
class ArraySkip : public test, public testing::WithParamInterface<bool> {
protected:
    bool stream() const { return GetParam(); }
    // The tag that follows where the unit stands.
    std::string next_tag() {
        if (!stream()) return next_record();
        std::string bytes(8, ' ');
        std::size_t got = 0;
        units::read_stream(unit, std::as_writable_bytes(std::span(bytes)), got);
        return bytes.substr(4);
    }
    const std::vector<std::string> three_records{block(3, 7, 3), block(2, 7, 3), block(1, 7, 1), "NEXT"};
};

TEST_P(ArraySkip, SkipsArraysByTheirCounters) {
    file_of({block(1, 2, 2), block(3, 7, 3), block(2, 7, 3), block(1, 7, 1), "NEXT"}, stream());
    skarb(unit, 2, blanks4, tfilpb, errmes);
    EXPECT_EQ(next_tag(), "NEXT");
    file_of({block(1, 2, 2), "NEXT"}, stream());
    skarb(unit, 1, blanks4, tfilpb, errmes);
    EXPECT_EQ(next_tag(), "NEXT");
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_P(ArraySkip, MeasuresAnArrayAndPassesOverIt) {
    file_of(three_records, stream());
    int32_t ndata = 0;
    rhmd1(unit, true, ndata, errmes);
    EXPECT_EQ(ndata, 7);
    EXPECT_EQ(next_tag(), "NEXT");
}

TEST_P(ArraySkip, MeasuresWithoutMovingWhenAsked) {
    file_of({"HEAD", block(2, 5, 4, "", "    "), block(1, 5, 1)}, stream());
    if (stream()) {
        stream_to(13);
    } else {
        next_record();
    }
    int32_t ndata = 0;
    rhmd1v2(unit, true, true, ndata, errmes);
    EXPECT_EQ(ndata, 5);
    if (stream()) {
        EXPECT_EQ(stream_pos(), 13);
    } else {
        EXPECT_EQ(int4_at(next_record(), 4), 2) << "the record read comes again";
    }
    EXPECT_EQ(kvbas1_variables::vars().tfilpb, blanks4);
}

TEST_P(ArraySkip, DamagedArraysStop) {
    struct damaged {
        const char* what;
        std::vector<std::string> bodies;
        const char* expected;
        int status;
    };
    const std::vector<damaged> cases{
        {"fill of the first record", {block(1, 1, 1, "", "X   ")}, "Header Corrupted: Non blank at start:X", 1},
        {"fill of a later record", {block(2, 1, 1), block(1, 1, 1, "", "Y   ")}, "Header Corrupted: Non blank at start", 1},
        {"counter that breaks the run", {block(3, 1, 1), block(1, 1, 1)}, "ROUTINE:SKARB", 1},
        {"counter of 0", {block(0, 1, 1), block(1, 1, 1)}, "ROUTINE:SKARB", 1},
        {"negative counter", {block(-2, 1, 1)}, "E-Unexpected negative NREC", 1},
        {"end of file", {block(2, 1, 1)}, "END OF FILE", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        file_of(c.bodies, stream());
        const auto o = run_state::fresh_run([&] { skarb(unit, 1, blanks4, tfilpb, errmes); });
        EXPECT_EQ(o.status, c.status);
        EXPECT_TRUE(contains(o.out, c.expected)) << o.out;
        if (std::string(c.expected).starts_with("E-")) {
            EXPECT_TRUE(contains(o.out, "File is: f.bin")) << o.out;
        }
    }
}

TEST_P(ArraySkip, ArraysWithoutFillCanBeMeasuredButNotSkipped) {
    const std::string no_fill_first = int4(2) + int4(9) + int4(5);
    file_of({no_fill_first, int4(1) + int4(9) + int4(4)}, stream());
    int32_t ndata = 0;
    rhmd1v2(unit, false, true, ndata, errmes);
    EXPECT_EQ(ndata, 9);
    const auto o = run_state::fresh_run([&] { rhmd1(unit, false, ndata, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "Deprecated feature HAR without blank)")) << o.out;
}

TEST_P(ArraySkip, EightByteCountersOnlyOnStreamUnits) {
    const std::string fill8 = std::string(blanks4);
    file_of({block(-1, 0, 0), fill8 + int8(3), fill8 + int8(2), fill8 + int8(1), "NEXT"}, stream());
    if (stream()) {
        skarb(unit, 1, blanks4, tfilpb, errmes);
        EXPECT_EQ(next_tag(), "NEXT");
        file_of({block(-1, 0, 0), fill8 + int8(3), fill8 + int8(1)}, true);
        const auto o = run_state::fresh_run([&] { skarb(unit, 1, blanks4, tfilpb, errmes); });
        EXPECT_EQ(o.status, 1) << "a damaged file is the user's";
        EXPECT_TRUE(contains(o.out, "E-Expect KRECI8 to decrease by 1 [1]")) << o.out;
    } else {
        const auto o = run_state::fresh_run([&] { skarb(unit, 1, blanks4, tfilpb, errmes); });
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(contains(o.out, "File is: f.bin")) << o.out;
        EXPECT_TRUE(contains(o.out, "E-V3-Header not allowed on 4B file")) << o.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Units, ArraySkip, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "stream" : "sequential"; });

}  // namespace
