// The dialogue that modifies a closure at the terminal: its validity summary (ensum) and the
// swap of two whole variables (enswp). The closure is the state string env ("x" exogenous,
// "n" endogenous, one character per column) beside the counts per variable.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Valid when the exogenous components number ncol - nequat; says which and how many more.
void ensum(int32_t ncol, int32_t nequat, int32_t nvar, std::span<const int32_t> exog, bool& enok, std::string& errmes);

// Swaps the two variables named in line from startp: one wholly exogenous, the other wholly
// endogenous, of the same size. Anything else is said and changes nothing.
void enswp(std::string_view line, int32_t startp, int32_t nvar, std::span<const int32_t> ncomp,
           std::span<const int32_t> colbf, std::span<const std::string> vname, int32_t mmncol, std::string& env,
           std::span<int32_t> exog, std::span<int32_t> endog, std::string& errmes);

// Which components of the variables named in line from startp (all variables when none is
// named) are of type comp ("x" or "n"). A name that is not a variable is an input error
// outside recovery mode.
void enwxn(char comp, std::string_view line, int32_t startp, int32_t nvar, std::span<const std::string> vname,
           int32_t mmncol, const std::string& env, std::span<const int32_t> exog, std::span<const int32_t> endog,
           std::span<const int32_t> ncomp, std::span<const int32_t> colbf, std::span<int32_t> cmplst, int32_t mmcomp,
           std::string& errmes);
