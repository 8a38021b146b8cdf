// Constants that describe the installation, looked up by key (exact, case-sensitive;
// trailing blanks of the key ignored).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Integer constants: "ff", "mmrli", "mmrlr", "mmrlch", "mmrdr", "tab", "page width",
// "page length", "chprl", "chpi", "machf", "mxrecl", "max read length",
// "case-sensitive file names", "ctrlz", "dirsep".
void kvbnf1(std::string_view key, int32_t& value, std::string& errmes);

// Text constants: "npch", "max real", "min real", "max int", "min int". chst receives
// the text cut or blank-filled to its size; length the constant's own length.
void kvbnfc(std::string_view key, std::string& chst, int32_t& length, std::string& errmes);

// The "max int" constant as a number. Its text not being an integer ends the run as an
// internal error of caller.
int32_t max_int_constant(std::string_view caller, std::string& errmes);
