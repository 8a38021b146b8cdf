/*
 * Reads the wall clock and the CPU clock, formats dates and times, and reports how long a run
 * took. Wall-clock readings go through kv_clock::now() and CPU readings through
 * kv_clock::cpu_seconds(), and both return a fixed value when the shared settings hold one. For
 * elapsed time, the year, day and seconds that kvielaps gave at the start are passed later to
 * kvrelaps or kvrelaps2, which takes a second stamp and subtracts. Routines that pass errors on
 * note whether errmes already held one before they call others.
 */
#include "base/clock.h"

#include <time.h>

#include <array>
#include <cctype>
#include <cmath>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/run_control.h"
#include "base/run_state.h"
#include "base/termination.h"

namespace kv_clock {

// Clearing both values sends now() and cpu_seconds() back to the system clocks.
void state::reset() {
    fixed_now.reset();
    fixed_cpu_seconds.reset();
}

state& settings() {
    // One instance, built on first use, is shared by every caller, so a value fixed here affects
    // all later readings.
    static run_state::registered<state> s;
    return s;
}

local_time now() {
    if (settings().fixed_now) return *settings().fixed_now;
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    tm parts{};
    ::localtime_r(&ts.tv_sec, &parts);
    // tm counts years from 1900 and months from 0. The integer division drops the rest of a
    // millisecond, so the field stays within 0..999.
    return local_time{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                      parts.tm_min,         parts.tm_sec,     static_cast<int32_t>(ts.tv_nsec / 1000000)};
}

double cpu_seconds() {
    if (settings().fixed_cpu_seconds) return *settings().fixed_cpu_seconds;
    timespec ts{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1.0e-9;
}

// Rounds to the nearest millisecond: 1.2346 seconds give 1235.
int32_t cpu_milliseconds() { return static_cast<int32_t>(std::lround(cpu_seconds() * 1000.0)); }

}  // namespace kv_clock

namespace {

constexpr std::array<const char*, 12> month_names = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
// Days before each month of a common year.
constexpr std::array<int32_t, 12> days_before_month = {0,   31,  59,  90,  120, 151,
                                                       181, 212, 243, 273, 304, 334};
constexpr int64_t seconds_per_day = 86400;

// Rounds down also for negative values, where C++ division rounds toward zero: -1 by 4 gives -1,
// not 0. This keeps the day counts right for years before 0.
int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days from the start of year 0 to the start of `year`. The day numbers of the stamps use
// the divisible-by-4 rule; the wall clock uses the Gregorian calendar.
int64_t days_before_year_div4(int64_t year) { return 365 * year + floor_div(year + 3, 4); }
int64_t days_before_year_gregorian(int64_t year) {
    // Takes out the century years and puts back every fourth one. Between the starts of 1900 and
    // 1901 this gives 365 days where the divisible-by-4 rule gives 366; between 2000 and 2001 both
    // give 366.
    return days_before_year_div4(year) - floor_div(year + 99, 100) + floor_div(year + 399, 400);
}
bool gregorian_leap(int32_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Pads with a zero, so 7 becomes "07"; kvmnth depends on this, as it wants two digits.
std::string two_digits(int32_t value) { return fortran_format::format_int("I2.2", value); }

// The library's error-return rule for the clock routines: pass an error from a called
// routine on with the trail line, unless one was pending already or the run is stopping
// (then the routine finishes its work, so that the exit paths can still print times).
bool passes_error_on(bool pending_on_entry, const std::string& errmes, std::string_view name) {
    // pending_on_entry has to be read before the first call that may set errmes, otherwise a new
    // error cannot be told from an old one. On true the caller should return at once.
    if (pending_on_entry || !fixed::begins_with(errmes, 'E')) return false;
    bool stopping = false;
    kvistp(stopping);
    if (stopping) return false;
    peret(name);
    return true;
}

// The elapsed time as "   1 days,  2 hours,  3 minutes,  4 seconds.", leaving out parts
// that are 0.
std::string elapsed_text(int64_t total_seconds) {
    // Also covers a negative total, as when the clock was set back during the run.
    if (total_seconds < 1) return "less than one second.";
    const int64_t days = total_seconds / seconds_per_day;
    const int64_t rest = total_seconds % seconds_per_day;
    // 93784 seconds are 1 day and a rest of 7384, which splits into 2 hours, 3 minutes and 4
    // seconds.
    const std::array<int64_t, 4> values = {days, rest / 3600, rest % 3600 / 60, rest % 60};
    const std::array<const char*, 4> widths = {"I4", "I2", "I2", "I2"};
    const std::array<const char*, 4> units = {" days, ", " hours, ", " minutes, ", " seconds."};
    std::string text;
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (values[k] >= 1) text += fortran_format::format_int(widths[k], values[k]) + units[k];
    }
    return text;
}

}  // namespace

void kvcpu(float& x, std::string& /*errmes*/) {
    x = static_cast<float>(kv_clock::cpu_seconds());
    // Records in the shared variables that a CPU time has been read.
    kvbas1_variables::vars().pgknowscputimes = true;
}

void kvcpud(double& x, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVCPUD"};
    kv_callinfo::call_frame frame(name);
    float single = 0.0f;
    kvcpu(single, errmes);
    // The value comes through kvcpu, so x has only single precision, and the flag set there is set
    // here too.
    x = single;
}

void kvmnth(std::string_view mm, std::string& mmm, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVMNTH"};
    kv_callinfo::call_frame frame(name);
    // Brings the text to exactly two characters, so both can be read below whatever the length of
    // mm.
    const std::string digits = fixed::make(mm, 2);
    // The cast is needed because isdigit is undefined for negative char values. "07" gives month 7
    // and "JUL"; "7 " fails on its blank.
    if (std::isdigit(static_cast<unsigned char>(digits[0])) &&
        std::isdigit(static_cast<unsigned char>(digits[1]))) {
        const int32_t month = (digits[0] - '0') * 10 + (digits[1] - '0');
        if (month >= 1 && month <= 12) {
            fixed::assign(mmm, month_names[static_cast<std::size_t>(month - 1)]);
            return;
        }
    }
    fixed::assign(mmm, "???");
    if (fixed::begins_with(errmes, 'E')) return;
    fixed::assign(errmes, "E-Unexpected MM");
    termination::error_stop("KVMNTH", errmes, termination::internal_error);
}

void kvcmn(std::string_view mmm, int32_t& month, bool& isok, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVCMN"};
    kv_callinfo::call_frame frame(name);
    const std::string three = fixed::make(mmm, 3);
    for (std::size_t k = 0; k < month_names.size(); ++k) {
        // The comparison is exact, so only capitals match: "Jan" is not found. month is then left
        // unchanged and only isok tells the outcome.
        if (three == month_names[k]) {
            month = static_cast<int32_t>(k + 1);
            isok = true;
            return;
        }
    }
    isok = false;
}

int32_t kvdno(int32_t mm, int32_t dd, int32_t yy) {
    // Has to precede the table lookup, which uses mm - 1 as its index. kvielaps passes the month
    // from kv_clock::now().
    if (mm < 1 || mm > 12) {
        // Only the start-up routine calls this, with the month of the clock.
        termination::error_stop("KVDNO", "E-Unexpected month number", termination::internal_error);
    }
    // 1 March is day 1 + 59 + 1 = 61 in 2024 and day 60 in 2023. The leap rule must stay the same
    // as in days_before_year_div4, because kvrelaps2 combines the two.
    return dd + days_before_month[static_cast<std::size_t>(mm - 1)] + (mm > 2 && yy % 4 == 0 ? 1 : 0);
}

void kvdate(std::string& curdat, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVDATE"};
    kv_callinfo::call_frame frame(name);
    const bool pending = fixed::begins_with(errmes, 'E');
    fixed::assign(curdat, "?\?-?\?\?-?\?\?\?");
    const kv_clock::local_time t = kv_clock::now();
    std::string month(3, ' ');
    kvmnth(two_digits(t.month), month, errmes);
    if (passes_error_on(pending, errmes, "KVDATE")) return;
    // Gives 11 characters, such as 05-MAR-2024, which is the size of the buffer in kvtdc.
    fixed::assign(curdat, two_digits(t.day) + "-" + month + "-" + fortran_format::format_int("I4.4", t.year));
}

void kvtime(std::string& curtim, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVTIME"};
    kv_callinfo::call_frame frame(name);
    const kv_clock::local_time t = kv_clock::now();
    fixed::assign(curtim, two_digits(t.hour) + ":" + two_digits(t.minute) + ":" + two_digits(t.second));
}

void kvtdc(std::string& tmdate, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVTDC"};
    kv_callinfo::call_frame frame(name);
    if (tmdate.size() < 40) {
        bool stopping = false;
        kvistp(stopping);
        // The finished text has 26 characters (3 + 8 + 4 + 11), so 25 is the longest length that
        // cannot hold it. Lengths 26 to 39 are refused too, under the second message, which is
        // also used for any short length while the run is stopping.
        fixed::assign(errmes, tmdate.size() <= 25 && !stopping ? "E-TMDATE too short" : "E-LEN(TMDATE) problem");
        termination::error_stop("KVTDC", errmes, termination::internal_error);
    }
    const bool pending = fixed::begins_with(errmes, 'E');
    std::string date(11, ' ');
    std::string time(8, ' ');
    kvdate(date, errmes);
    if (passes_error_on(pending, errmes, "KVTDC")) return;
    kvtime(time, errmes);
    fixed::assign(tmdate, "at " + time + " on " + date);
}

double kvwalltime() {
    const kv_clock::local_time t = kv_clock::now();
    // Counts seconds from the start of 1 January 2000 in local time, so earlier times are
    // negative. At 00:00:01.5 on 2 January 2000, days is 1 and the result is 86401.5.
    const int64_t days = days_before_year_gregorian(t.year) - days_before_year_gregorian(2000) +
                         days_before_month[static_cast<std::size_t>(t.month - 1)] +
                         (t.month > 2 && gregorian_leap(t.year) ? 1 : 0) + t.day - 1;
    return static_cast<double>(days * seconds_per_day) + t.hour * 3600.0 + t.minute * 60.0 +
           t.second + t.millisecond / 1000.0;
}

void kvielaps(int32_t& thisyearno, int32_t& thisdayno, int32_t& thissecondsno,
              std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"KVIELAPS"};
    kv_callinfo::call_frame frame(name);
    // One reading of the clock, so that date and time cannot straddle midnight.
    const kv_clock::local_time t = kv_clock::now();
    thisyearno = t.year;
    thisdayno = kvdno(t.month, t.day, t.year);
    // Seconds since midnight: 01:02:03 gives 3723.
    thissecondsno = t.minute * 60 + t.hour * 3600 + t.second;
}

void kvrelaps2(std::string_view line1, std::string_view line2, std::string_view line3,
               std::string_view line4, int32_t startyearno, int32_t startdayno,
               int32_t startsecondsno, std::string& elapsedmessage, int32_t& lenelapsedmessage,
               std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVRELAPS2"};
    kv_callinfo::call_frame frame(name);
    const bool pending = fixed::begins_with(errmes, 'E');
    // Set before anything can fail, so an early return leaves a cleared message and a length of 1.
    fixed::assign(elapsedmessage, "");
    lenelapsedmessage = 1;
    int32_t end_year = -1, end_day = -1, end_seconds = -1;
    kvielaps(end_year, end_day, end_seconds, errmes);

    // Calendar days between the stamps: a year divisible by 4 has 366 days, as the day
    // numbers of the stamps count them. Counting every year as 365 days would report a run
    // that crosses the end of a leap year one day short, in the log and in the report file.
    const int64_t days = days_before_year_div4(end_year) - days_before_year_div4(startyearno) +
                         end_day - startdayno;
    // From 23:59:50 on 31 December 2024 (day 366) to 00:00:05 on 1 January 2025, days is 366 + 1 -
    // 366 = 1 and the total is 86400 + 5 - 86390 = 15.
    const int64_t total = days * seconds_per_day + end_seconds - startsecondsno;

    // Only this exact heading with the other three lines blank marks the time of the whole run;
    // other timings do not write to the report.
    if (fixed::equal_padded(line1, " Total elapsed time is:") && fixed::is_blank(line2) &&
        fixed::is_blank(line3) && fixed::is_blank(line4)) {
        bool isrpt = false;
        int32_t rptun = 0;
        kvrpt(isrpt, rptun, errmes);
        if (passes_error_on(pending, errmes, "KVRELAPS2")) return;
        if (isrpt) kv_output::kv_to_out('f', rptun, "TotalElapsedSeconds = ", m_str::str_from_int8(total));
    }

    const std::string message = elapsed_text(total);
    fixed::assign(elapsedmessage, message);
    // Counts the full message, whatever the length of elapsedmessage.
    lenelapsedmessage = static_cast<int32_t>(message.size());

    const std::array<std::string_view, 4> lines = {line1, line2, line3, line4};
    std::size_t closing = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (!fixed::is_blank(lines[k])) closing = k;
    }
    for (std::size_t k = 0; k < closing; ++k) {
        kv_output::kv_to_out_1('t', 0, fixed::is_blank(lines[k]) ? std::string_view(" ") : fixed::trim(lines[k]));
    }
    // Cuts to 80 characters first and then drops trailing blanks, so padding does not push the
    // time onto a line of its own.
    const std::string_view last = lines[closing].substr(0, 80);
    const std::string shown = fixed::make(last, fixed::significant_length(last));
    // With the blank between them the joined line has at most 79 characters. A message with all
    // four parts has 44, so a heading of up to 34 shares its line.
    if (shown.size() + message.size() <= 78) {
        kv_output::kv_to_out('t', 0, shown, " ", message);
    } else {
        kv_output::kv_to_out_1('t', 0, shown);
        kv_output::kv_to_out('t', 0, "  ", message);
    }
}

void kvrelaps(std::string_view line1, std::string_view line2, std::string_view line3,
              std::string_view line4, int32_t startyearno, int32_t startdayno,
              int32_t startsecondsno, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVRELAPS"};
    kv_callinfo::call_frame frame(name);
    const bool pending = fixed::begins_with(errmes, 'E');
    // Receives a copy that kvrelaps does not use; the printing is done inside kvrelaps2.
    std::string message(80, ' ');
    int32_t length = 0;
    kvrelaps2(line1, line2, line3, line4, startyearno, startdayno, startsecondsno, message, length,
              errmes);
    // The result can be ignored because nothing follows; the call matters for the trail line it
    // adds to a new error.
    passes_error_on(pending, errmes, "KVRELAPS");
}
