// Pieces shared by the writers of the levels results.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "har/levels_results.h"

namespace levels_results {

constexpr std::string_view fill = "    ";

// The stop of a failed check (internal error, caller WRLSL4).
[[noreturn]] void internal_stop(std::string_view text, std::string& errmes);

// One plain record of the Solution file; false after the write-error stop.
bool write_plain(int32_t unit, const std::string& body, std::string& errmes);

// The caller's arrays are at least as long as the counts say, and no variable has a
// negative number of components.
bool tables_fit(const wrlsl4_args& a);

// STLV for the cumulatively-retained list on the CND Work file.
void write_stlv(const wrlsl4_args& a, std::string& errmes);

}  // namespace levels_results
