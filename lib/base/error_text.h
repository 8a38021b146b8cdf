// Error trail lines, letter-case swapping and the consistency checks that end the run
// with an error text naming the place of the check (a site code such as "E 1 110").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// "  (ERROR RETURN FROM ROUTINE: <subnam>)": the line an error leaves on its way out
// through each routine.
void peret(std::string_view subnam);
// An empty line, the trail line and "  (<errmes>)".
void peretm(std::string_view subnam, std::string_view errmes);

// Swaps the letter case of each position of orig into the same position of final
// (up to the shorter length; the rest of final is left).
void chcs(std::string_view orig, std::string& final, std::string& errmes);
void chcs1(char orig, char& final, std::string& errmes);

// Checks n1 = n2, n1 <= n2 and ch1 = ch2 (blank-padded, case significant). A failed check
// explains itself and ends the run with the converted site code errval.
void tsteqi(int32_t n1, int32_t n2, std::string_view errval, std::string& errmes);
void tstlei(int32_t n1, int32_t n2, std::string_view errval, std::string& errmes);
void tsteqc(std::string_view ch1, std::string_view ch2, std::string_view errval, std::string& errmes);

namespace error_text {

// An error text is one that begins with "E" (a warning begins with "W", no error is blank).
inline bool is_error(std::string_view errmes) { return !errmes.empty() && errmes.front() == 'E'; }

// Puts text into errmes (cut or blank-filled to its size) and ends the run through the
// fatal-error exit.
[[noreturn]] void stop_with_errmes(std::string_view caller, std::string_view text, int32_t error_type,
                                   std::string& errmes);

}  // namespace error_text
