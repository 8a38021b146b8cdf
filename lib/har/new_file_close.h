// Closing a new header-array file: its header names are checked for duplicates (names
// equal apart from letter case), which are reported in a warning table, and the run's
// duplicate-header policy (kvdphs) decides whether the file is kept.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Checks and closes the new header-array file on `unit` with status "keep" or "delete".
void clnwhf(int32_t unit, std::string_view status, std::string& errmes);

// The duplicate check and the close; `ishafile` says the unit holds a header-array file.
void clnw4bh4(int32_t unit, std::string_view status, bool ishafile, std::string& errmes);

// `disthd` true when the first nhead names of `head` are distinct (letter case ignored);
// otherwise prints the warning table and sets errmes to "W-Duplicate headers".
void duphd(int32_t mmhead, int32_t nhead, std::span<const std::string> head, bool& disthd, std::string& errmes);
