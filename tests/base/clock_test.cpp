#include "base/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "base/units.h"
#include "support/child.h"
#include "support/run_state.h"
#include "support/scratch_dir.h"

namespace {

using kv_clock::local_time;

class Clock : public run_state::test {
protected:
    static void set_now(int32_t y, int32_t mo, int32_t d, int32_t h = 0, int32_t mi = 0, int32_t s = 0,
                        int32_t ms = 0) {
        kv_clock::settings().fixed_now = local_time{y, mo, d, h, mi, s, ms};
    }
    // The start stamp of a local time, as kvielaps takes it.
    static std::array<int32_t, 3> stamp(int32_t y, int32_t mo, int32_t d, int32_t h, int32_t mi, int32_t s) {
        set_now(y, mo, d, h, mi, s);
        std::array<int32_t, 3> st{};
        std::string errmes(80, ' ');
        kvielaps(st[0], st[1], st[2], errmes);
        return st;
    }
    std::string errmes = std::string(80, ' ');
};

TEST_F(Clock, DayNumberCountsEveryFourthYearAsLeap) {
    struct Case {
        int32_t mm, dd, yy, expected;
    };
    const Case cases[] = {
        {1, 1, 2023, 1},    {3, 1, 2024, 61},   {3, 1, 2023, 60}, {3, 1, 2100, 61},
        {2, 29, 2024, 60},  {12, 31, 2024, 366}, {12, 31, 2023, 365},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kvdno(c.mm, c.dd, c.yy), c.expected) << c.mm << "/" << c.dd << "/" << c.yy;
    }
    run_state::must_stop([] { kvdno(13, 1, 2024); });
}

// Oracle: the calendar arithmetic of <chrono> (Gregorian).
TEST_F(Clock, WallTimeIsSecondsSinceTheYear2000) {
    using namespace std::chrono;
    const local_time cases[] = {
        {2000, 1, 1, 0, 0, 0, 0},     {2001, 1, 1, 0, 0, 0, 0},      {2000, 2, 29, 12, 30, 15, 250},
        {2024, 12, 31, 23, 59, 59, 999}, {2100, 2, 28, 0, 0, 0, 0},   {2100, 3, 1, 0, 0, 0, 0},
        {2101, 1, 1, 0, 0, 0, 0},     {1999, 12, 31, 23, 0, 0, 0},
    };
    const sys_days epoch = year{2000} / January / 1;
    for (const local_time& t : cases) {
        kv_clock::settings().fixed_now = t;
        const sys_days day = year{t.year} / month{static_cast<unsigned>(t.month)} / t.day;
        const double expected = static_cast<double>((day - epoch).count()) * 86400.0 + t.hour * 3600.0 +
                                t.minute * 60.0 + t.second + t.millisecond / 1000.0;
        EXPECT_DOUBLE_EQ(kvwalltime(), expected) << t.year << "-" << t.month << "-" << t.day;
    }
    kv_clock::settings().fixed_now = local_time{2001, 1, 1};
    EXPECT_EQ(kvwalltime(), 31622400.0);
}

TEST_F(Clock, RealClockGivesTheLocalTime) {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    set_now(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    const double expected = kvwalltime();
    kv_clock::settings().fixed_now.reset();
    EXPECT_NEAR(kvwalltime(), expected, 2.0);
    EXPECT_GT(kv_clock::cpu_seconds(), 0.0);
}

TEST_F(Clock, DateTimeAndStampTexts) {
    set_now(2026, 12, 6, 9, 5, 3, 700);
    std::string date(11, ' '), time(8, ' '), stamp_text(40, ' ');
    kvdate(date, errmes);
    kvtime(time, errmes);
    kvtdc(stamp_text, errmes);
    EXPECT_EQ(date, "06-DEC-2026");
    EXPECT_EQ(time, "09:05:03");
    EXPECT_EQ(stamp_text, "at 09:05:03 on 06-DEC-2026" + std::string(14, ' '));
    std::string short_date(5, ' '), short_time(4, ' '), long_date(14, ' ');
    kvdate(short_date, errmes);
    kvtime(short_time, errmes);
    kvdate(long_date, errmes);
    EXPECT_EQ(short_date, "06-DE");
    EXPECT_EQ(short_time, "09:0");
    EXPECT_EQ(long_date, "06-DEC-2026   ");
    EXPECT_EQ(errmes, std::string(80, ' '));
}

TEST_F(Clock, StampTextTooShortIsAnInternalError) {
    const std::pair<std::size_t, std::string> cases[] = {{25, "E-TMDATE too short"}, {39, "E-LEN(TMDATE) problem"}};
    for (const auto& [length, text] : cases) {
        SCOPED_TRACE(length);
        std::string tmdate(length, ' ');
        errmes = std::string(80, ' ');
        EXPECT_EQ(run_state::must_stop([&] { kvtdc(tmdate, errmes); }).status, 4);
        EXPECT_EQ(errmes, text + std::string(80 - text.size(), ' '));
        run_state::reset_all();
    }
}

TEST_F(Clock, MonthNamesAndNumbers) {
    std::string name(3, ' ');
    kvmnth("01", name, errmes);
    EXPECT_EQ(name, "JAN");
    kvmnth("12", name, errmes);
    EXPECT_EQ(name, "DEC");

    // An error already pending: "???" and no stop.
    errmes = "E-earlier" + std::string(71, ' ');
    kvmnth("13", name, errmes);
    EXPECT_EQ(name, "???");
    EXPECT_EQ(errmes.substr(0, 9), "E-earlier");

    errmes = std::string(80, ' ');
    run_state::must_stop([&] { kvmnth(" 1", name, errmes); });
    EXPECT_EQ(errmes.substr(0, 15), "E-Unexpected MM");

    int32_t month = 7;
    bool isok = false;
    kvcmn("SEP", month, isok, errmes);
    EXPECT_TRUE(isok);
    EXPECT_EQ(month, 9);
    kvcmn("Jan", month, isok, errmes);
    EXPECT_FALSE(isok);
    EXPECT_EQ(month, 9);
}

TEST_F(Clock, StampAndCpuTimes) {
    const auto st = stamp(2024, 3, 1, 13, 2, 9);
    EXPECT_EQ(st, (std::array<int32_t, 3>{2024, 61, 13 * 3600 + 2 * 60 + 9}));

    kv_clock::settings().fixed_cpu_seconds = 1.1;
    float single = 0.0f;
    double widened = 0.0;
    kvcpu(single, errmes);
    kvcpud(widened, errmes);
    EXPECT_EQ(single, 1.1f);
    EXPECT_EQ(widened, static_cast<double>(1.1f));
    EXPECT_TRUE(kvbas1_variables::vars().pgknowscputimes);
    kv_clock::settings().fixed_cpu_seconds = 2.0005;
    EXPECT_EQ(kv_clock::cpu_milliseconds(), 2001);  // halves away from zero
}

struct ElapsedCase {
    std::array<int32_t, 6> start;  // y, mo, d, h, mi, s
    std::array<int32_t, 6> end;
    std::string message;
};

TEST_F(Clock, ElapsedTimeMessage) {
    const ElapsedCase cases[] = {
        {{2025, 5, 1, 10, 0, 0}, {2025, 5, 1, 12, 0, 0}, " 2 hours, "},
        {{2025, 5, 1, 10, 0, 0}, {2025, 5, 2, 12, 3, 4}, "   1 days,  2 hours,  3 minutes,  4 seconds."},
        {{2025, 5, 1, 10, 0, 0}, {2025, 5, 1, 10, 0, 0}, "less than one second."},
        {{2025, 5, 1, 10, 0, 5}, {2025, 5, 1, 10, 0, 0}, "less than one second."},
        {{2025, 5, 1, 10, 0, 0}, {2025, 5, 1, 10, 1, 0}, " 1 minutes, "},
        {{2025, 5, 1, 10, 0, 0}, {2025, 5, 11, 10, 0, 59}, "  10 days, 59 seconds."},
        // Across a year end: the days of the year just ended are counted in full.
        {{2024, 12, 31, 23, 0, 0}, {2025, 1, 1, 1, 0, 0}, " 2 hours, "},
        {{2023, 12, 31, 23, 0, 0}, {2024, 1, 1, 1, 0, 0}, " 2 hours, "},
        {{2023, 2, 28, 12, 0, 0}, {2024, 2, 28, 12, 0, 0}, " 365 days, "},
        {{2024, 2, 28, 12, 0, 0}, {2025, 2, 28, 12, 0, 0}, " 366 days, "},
    };
    for (const ElapsedCase& c : cases) {
        const auto st = stamp(c.start[0], c.start[1], c.start[2], c.start[3], c.start[4], c.start[5]);
        set_now(c.end[0], c.end[1], c.end[2], c.end[3], c.end[4], c.end[5]);
        std::string message(80, ' ');
        int32_t length = 0;
        ::testing::internal::CaptureStdout();
        kvrelaps2("Done:", "", "", "", st[0], st[1], st[2], message, length, errmes);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(message.substr(0, static_cast<std::size_t>(length)), c.message);
        EXPECT_EQ(length, static_cast<int32_t>(c.message.size()));
        EXPECT_EQ(out, " Done: " + std::string(fixed::trim(c.message)) + "\n");
    }
}

// The closing line and the message share a line when both fit in 78 characters.
TEST_F(Clock, ElapsedTimeLinesAndWrapping) {
    const auto st = stamp(2025, 5, 1, 10, 0, 0);
    set_now(2025, 5, 1, 10, 0, 7);  // " 7 seconds." (11 characters)
    struct Case {
        std::array<std::string, 4> lines;
        std::string out;
    };
    const std::string fits(67, 'x');
    const std::string too_long(68, 'x');
    const Case cases[] = {
        {{fits, "", "", ""}, " " + fits + "  7 seconds.\n"},
        {{too_long, "", "", ""}, " " + too_long + "\n    7 seconds.\n"},
        {{"First   ", "", "Total:", ""}, " First\n \n Total:  7 seconds.\n"},
        {{"", "", "", ""}, "    7 seconds.\n"},
    };
    for (const Case& c : cases) {
        std::string message(80, ' ');
        int32_t length = 0;
        ::testing::internal::CaptureStdout();
        kvrelaps2(c.lines[0], c.lines[1], c.lines[2], c.lines[3], st[0], st[1], st[2], message, length, errmes);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.out);
    }
}

TEST_F(Clock, EndOfRunElapsedTimeGoesToTheReportFile) {
    test_support::scratch_dir dir;
    const std::string report = dir.file("run.rpt");
    ASSERT_EQ(units::open(77, report, {units::file_status::replace, units::file_action::write}), 0);
    kvsrpt(true, 77, errmes);
    const auto st = stamp(2025, 5, 1, 10, 0, 0);
    set_now(2025, 5, 1, 12, 0, 1);
    ::testing::internal::CaptureStdout();
    kvrelaps(" Total elapsed time is:", "", "", "", st[0], st[1], st[2], errmes);
    kvrelaps(" Partial time is:", "", "", "", st[0], st[1], st[2], errmes);
    const std::string out = ::testing::internal::GetCapturedStdout();
    units::close(77, units::close_mode::keep);
    EXPECT_EQ(test_support::read_file(report), "TotalElapsedSeconds = 7201\n");
    EXPECT_EQ(out, "  Total elapsed time is:  2 hours,  1 seconds.\n  Partial time is:  2 hours,  1 seconds.\n");
}

}  // namespace
