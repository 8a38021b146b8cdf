// Word scanning of free-form input lines, double quotes around names, and the linear
// position of an array element. Positions count from 1.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The next word of line at or after startp. Blanks and tabs separate words; with isspch each
// character of spch is a word of its own; with quotsp a double-quoted text (quotes included)
// is one word. A missing closing quote is reported on the terminal and gives found false.
void kvgnw3(std::string_view line, int32_t startp, bool isspch, std::string_view spch, bool quotsp,
            bool& found, int32_t& tstart, int32_t& tend, std::string& errmes);

// kvgnw3 without quoted words.
void kvgnw2(std::string_view line, int32_t startp, bool isspch, std::string_view spch, bool& found,
            int32_t& tstart, int32_t& tend, std::string& errmes);

// Words separated by blanks and tabs only.
void kvgnwl(std::string_view line, int32_t startp, bool& found, int32_t& tstart, int32_t& tend,
            std::string& errmes);

// Removes the double quotes around a name in place (a name followed by blanks only).
void kvomq(std::string& string, std::string& errmes);

// The trimmed name in double quotes (unchanged when already quoted), blank-padded.
void kvadqn(std::string_view inputstring, std::string& outputstring, std::string& errmes);

// Linear position (from 1) of the element args(1..narg) in an array of extents argsz:
// fastin 'f' first index fastest (narg up to 10), 'l' last index fastest (up to 7).
int32_t kvparg(char fastin, int32_t mmarg, int32_t narg, std::span<const int32_t> argsz,
               std::span<const int32_t> args, std::string& errmes);
