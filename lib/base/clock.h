// Clock services: CPU time, date and time texts, the time-date stamp, a wall-clock value
// for timing actions, month names and the elapsed-time report that ends a run.
// All times are local times. Tests fix the clocks through kv_clock::settings().
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv_clock {

struct local_time {
    int32_t year = 2000;
    int32_t month = 1;  // 1..12
    int32_t day = 1;    // 1..31
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t millisecond = 0;
};

struct state {
    std::optional<local_time> fixed_now;      // when set, the local time of every query
    std::optional<double> fixed_cpu_seconds;  // when set, the CPU time of every query
    void reset();
};
state& settings();

local_time now();
double cpu_seconds();
// CPU time in milliseconds, to the nearest integer (halves away from zero).
int32_t cpu_milliseconds();

}  // namespace kv_clock

// CPU time of the process in seconds; tells the timing reports that CPU times are known.
void kvcpu(float& x, std::string& errmes);
// kvcpu's single-precision value widened to double precision.
void kvcpud(double& x, std::string& errmes);

// "DD-MON-YYYY" into curdat (cut or blank-filled to its length).
void kvdate(std::string& curdat, std::string& errmes);
// "HH:MM:SS" into curtim (cut or blank-filled).
void kvtime(std::string& curtim, std::string& errmes);
// "at HH:MM:SS on DD-MON-YYYY" into tmdate, which must hold at least 40 characters.
void kvtdc(std::string& tmdate, std::string& errmes);

// Month name ("JAN".."DEC") of the two digits "01".."12".
void kvmnth(std::string_view mm, std::string& mmm, std::string& errmes);
// Month number of an upper-case month name; isok false (month unchanged) otherwise.
void kvcmn(std::string_view mmm, int32_t& month, bool& isok, std::string& errmes);
// Day number within the year; every year divisible by 4 counts as a leap year.
int32_t kvdno(int32_t mm, int32_t dd, int32_t yy);

// Seconds since 1 January 2000 00:00:00 local time, to the millisecond (negative before).
double kvwalltime();

// The current stamp: year, day number within the year, seconds within the day.
void kvielaps(int32_t& thisyearno, int32_t& thisdayno, int32_t& thissecondsno,
              std::string& errmes);

// Prints up to four lines and the time elapsed since the start stamp.
void kvrelaps(std::string_view line1, std::string_view line2, std::string_view line3,
              std::string_view line4, int32_t startyearno, int32_t startdayno,
              int32_t startsecondsno, std::string& errmes);
// kvrelaps that also returns the elapsed-time text (cut or blank-filled to its length)
// and the length of that text.
void kvrelaps2(std::string_view line1, std::string_view line2, std::string_view line3,
               std::string_view line4, int32_t startyearno, int32_t startdayno,
               int32_t startsecondsno, std::string& elapsedmessage, int32_t& lenelapsedmessage,
               std::string& errmes);
