// Text files (the Command file, the model-compiler input, the stored input) kept inside an
// unformatted file as a text header of either style, and copied back out again; and the
// count of blanks before each non-header record (header XXNB).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int32_t mmline = 512;  // longest line copied

// action "wr" writes XXNB holding numberofblanks at the current position of the
// header-array file on thisunit; "rd" returns the value of XXNB, 4 when the file has none.
void kvflnb(std::string_view action, int32_t thisunit, int32_t& numberofblanks, std::string& errmes);

// Copies lines between the text or direct-access text file on drtun (records of lldaf
// characters) and the text header `header` of the unformatted file on unfun:
//   "dto4b", "tto4b", "dtoha", "ttoha"   text into a header of that style ("d" sources
//                                        read records 1..totlin, "t" sources are read
//                                        from their start and give totlin);
//   "4btod", "4btot", "hatod", "hatot"   a header back into text (totlin from the file);
//   "4bto4b"                             a "4b" header of drtun appended on unfun.
// The reading actions set headfd; without the header nothing is written. unfun is never
// rewound: headers are written at its position and "4b" ones searched from it.
void kvdt4b(std::string_view action, int32_t drtun, int32_t unfun, int32_t lldaf, std::string_view header,
            bool& headfd, int32_t& totlin, std::string& errmes);
