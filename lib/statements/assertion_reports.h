// Failed assertions (one line per failing element, a summary per statement, the values of
// what the assertion uses written to the Assert Fail file), the range check of initial
// coefficient values, the end-of-run summary of warnings, and the reset before the
// preliminary pass.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mgbas1 {

// Counts of failed assertions and the Assert Fail file (whose headers the arithmetic-error
// report numbers with the same counter).
struct assertion_state {
    int32_t numassfailpos = 0;   // failing elements of the assertion being evaluated
    int32_t mxassfailpos = 20;   // failing elements reported in detail per assertion
    int32_t naswn = 0;           // assertions that failed with only a warning
    int32_t mxaswn = 5;          // in warn mode, no element lines after this many
    std::string assertfailfilename = std::string(512, ' ');
    int32_t assertfailunit = 0;
    int32_t numheadassertfailwritten = 0;
    void reset() { *this = assertion_state(); }
};

assertion_state& assertions();

// The next header of the Assert Fail file ("0001" to "9999"), counted; false once all
// 9999 are used.
bool next_assert_fail_header(std::string& header);

}  // namespace mgbas1

// Limits and counts of range-check warnings about initial, updated and extrapolated values.
namespace mgrcw1 {

struct block {
    bool autacc = false;
    int32_t mxinrw = 5;
    int32_t ninrw = 0;
    int32_t mxudrw = 5;
    int32_t nudrw = 0;
    int32_t mxexrw = 5;
    int32_t nexrw = 0;
    void reset() { *this = block(); }
};

block& vars();

}  // namespace mgrcw1

// Start-of-run values of the warning counts and limits.
void mgirwa(std::string& errmes);

// One failing element of the assertion being evaluated: argarray holds the element
// positions and argsetnoarray the sets of its asnarg quantifiers. Sets assok false.
void mgasf1(bool& assok, int32_t asnarg, std::string_view aslab, const std::array<int32_t, 7>& argarray,
            const std::array<int32_t, 7>& argsetnoarray, std::string& errmes);

// The end of a failed assertion: summary, values, then a fatal stop, or in warn mode a
// counted warning with assok set true.
void mgasf2(std::string_view caller, std::string_view aslab, bool& assok, std::string& errmes);

// Writes the values of every coefficient and variable that assertion statement thisigno
// uses to the Assert Fail file.
void mgasfcv(std::string_view caller, int32_t thisigno, std::string_view assertlabel, std::string& errmes);

// Range check of the initial values of every coefficient with a range restriction.
void mgcaiv(int32_t kstepa, int32_t kmstsl, int32_t ksinta, bool autacc, bool postsimpass3, double silen,
            float minsil, std::string_view minsfl, std::string_view udrtst, std::string_view inrtst, bool& ovok,
            bool& contsi, std::string& errmes);

// End-of-run summary of range-check warnings and failed assertions.
void mgerwa(std::string& errmes);

// Resets what the preliminary pass rebuilds: coefficient totals and sizes, subset maps.
void mgbpre(std::string& errmes);
