// Arithmetic-problem checks: the floating-point exception flags (overflow, division by
// zero, invalid operation), integer operations guarded against overflow, and the reports
// made before and after every generated computation. A problem found ends the run or is
// a counted warning, as kvbas1_variables::arithmeticproblemfatal says.
//
// The flags belong to the calling thread. The checks are opaque calls, so a computation
// whose results reach memory before a check has raised its flags by then; code that
// keeps its results in registers only must not expect them to be seen.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "tables/mrmgcom1.h"

namespace m_ieee {

// Copies of the processor's flags as last read: overflow, division by zero, invalid.
struct variables {
    std::array<bool, 3> flags{};
    void reset();  // the copies and the processor's flags cleared
};

variables& vars();

// Reads the three processor flags into the copies.
void testflag();
// Clears the three processor flags; the copies stay as they are.
void reset_ieee();

}  // namespace m_ieee

// Tests the flags. With a problem: isprob true and prbdsc (its size is its length) the
// problems found joined by ", "; the processor flags are cleared when `reset`. Without
// one: isprob false, prbdsc untouched.
void kvaprb(bool reset, bool& isprob, std::string& prbdsc, std::string& errmes);

// int1 op int2 for op '+', '-', '*' or '^' in 32 bits, or 1 with
// kvbas1_variables::intarithproblem set when the result overflows (and whenever that flag
// is already set). Leaves the floating-point flags as they were.
int32_t kvintop(char optype, int32_t int1, int32_t int2);

// real1 op int2 in single precision for op '+', '-', '*' or '^', truncated toward zero,
// or 1 with kvbas1_variables::intarithproblem set when the result lies outside the
// installation's integer range (-2147483647..2147483647).
int32_t kvrintop(char optype, float real1, int32_t int2, std::string& errmes);

// The check made before a generated computation: problems left from earlier code are
// reported and cleared, so that the check after the computation sees only its own.
void kvaprw(std::string_view prbln1, std::string_view prbln2, std::string& errmes);

// The check made after a generated computation; with `callmgier` the detailed report
// of the statement (mgier) precedes a fatal stop.
void kvaprw2(bool callmgier, int32_t axtun, bool whilecompletingupdate, int32_t updatecsno,
             std::string_view prbln1, std::string_view prbln2, std::string& errmes);

// As kvaprw, but a fatal problem stops the run only when `stopiffindandfatal`;
// otherwise it is reported and returned in `foundonehereandfatal`.
void kvapw2(std::string_view prbln1, std::string_view prbln2, bool stopiffindandfatal,
            bool& foundonehereandfatal, std::string& errmes);

// The worker behind the three above. Reports floating-point problems and integer
// overflow, counts them, and clears both the processor flags and
// kvbas1_variables::intarithproblem once they have been reported, so that one overflow
// is not reported again by every later check.
void kvapw3(bool callmgier, int32_t axtun, bool whilecompletingupdate, int32_t updatecsno,
            std::string_view prbln1, std::string_view prbln2, bool stopiffindandfatal,
            bool& foundonehereandfatal, std::string& errmes);

// The check for one component of a variable (while combining multi-step solutions):
// floating-point problems only; the report names component cmpno of variable vcno after
// mesln2, and goes through kvapw2.
void kvapsc(bool stopiffindandfatal, int32_t vcno, int32_t cmpno, std::string_view mesln1,
            std::string_view mesln2, const mrmgcom1::variables& model, const pvinc3::variables& store,
            bool& foundonehereandfatal, std::string& errmes);
// The same check with the component's text from `component` (text, its length), asked for
// only when there is a problem to report.
void kvapsc_named(bool stopiffindandfatal, std::string_view mesln1, std::string_view mesln2,
                  const std::function<void(std::string&, int32_t&)>& component, bool& foundonehereandfatal,
                  std::string& errmes);

// Copies every line of the existing text file `appendfilename` to the open formatted unit
// `appendtounit`: lines cut at 256 characters, trailing blanks removed, an empty line
// written as one blank.
void kvaptf(int32_t appendtounit, std::string_view appendfilename, std::string& errmes);
