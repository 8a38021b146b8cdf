// Default suffixes of the package's file kinds, asked by codeword.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The suffix (a dot and three characters) of the file kind `code` (letter case counts,
// trailing blanks ignored), cut or blank-filled to suffix.size(); lsuf is always 4. An
// unknown codeword ends the run.
void kvsuf(std::string_view code, std::string& suffix, int32_t& lsuf, std::string& errmes);

// The suffix of the file kind `code` as a name takes it (kvsuf without the blanks).
std::string file_suffix(std::string_view code, std::string& errmes);
