// Commands of the terminal dialogue that edits a closure (exogenous "x" / endogenous "n" per
// column of the condensed system): setting a whole variable to one type (enchv), telling
// which components have a type (endec) and the dialogue's help (enhlp).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Sets all ncomp components of a variable (columns colbf+1..colbf+ncomp of env) to comp and
// its counts exog/endog to match; says so when report is on, and always says when nothing
// had to change.
void enchv(char comp, bool report, std::string_view vname, int32_t ncomp, int32_t colbf, int32_t mmncol,
           std::string& env, int32_t& exog, int32_t& endog, std::string& errmes);

// Tells which components of one variable are of type comp ("x" or "n"; type is the word to
// print): none, all, or the list of them (read from env; cmplst is work space).
void endec(char comp, std::string_view type, std::string_view vname, int32_t mmncol, const std::string& env,
           int32_t exog, int32_t endog, int32_t ncomp, int32_t colbf, std::span<int32_t> cmplst, std::string& errmes);

// "?" alone: the table of the dialogue's commands; "?" followed by command words: the
// detailed help of each (words compared without regard to case).
void enhlp(std::string_view line, int32_t startp, int32_t mmcomm, const std::vector<std::string>& legcom,
           std::string& errmes);
