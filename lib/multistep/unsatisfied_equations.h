// The end-of-run summary of the warnings that equations were not satisfied very accurately:
// how far they matter (with automatic accuracy, warnings of subintervals that were redone do
// not), the manual's pointer, and an error when more than 100 of those that matter were
// counted.
#pragma once

#include <cstdint>
#include <string>

// nwens: the warnings of the whole run; nwensalloksubint: those of accepted subintervals
// (automatic accuracy only, else it must be 0). An error is left in errmes, after its
// error-return lines; the caller ends the run with it.
void nvrens(int32_t nwens, bool autacc, int32_t nwensalloksubint, std::string& errmes);
