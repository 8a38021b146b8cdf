// Reading character strings, one input line each, into a store of fixed-length strings.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Fills strings st, st + jump, ..., st + (number - 1) * jump of stringarray (strings of
// lenstringsinmemory characters held one after another, at most maxnumstrings of them) with
// the next lines of readun (0: the terminal or the Stored-input file), as the input line
// reader delivers them: each line goes to characters charstpos ..
// charstpos + lenstringstoread - 1 of its string, cut or blank-padded. style must be "kv".
// doneok false when a line could not be read (the strings read before stay).
void kvinca(int32_t readun, std::string_view style, int64_t maxnumstrings, int64_t st, int64_t number, int64_t jump,
            int32_t lenstringsinmemory, int32_t charstpos, int32_t lenstringstoread, bool& doneok,
            std::string& errmes, std::span<char> stringarray);
