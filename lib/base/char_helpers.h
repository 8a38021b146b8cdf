// Small routines on fixed-length texts: case conversion, character tests, replacing and
// blanking characters, last occurrence, case-blind comparison, site codes to error texts.
// Letters are the 26 ASCII letters; codes above 127 are never letters or digits.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Converts every letter of string: type "UPPER"/"upper" to capitals, "LOWER"/"lower" to
// small letters; any other type ends the run.
void mrtrcs(std::string& string, std::string_view type, std::string& errmes);

void kvisdg(char ch, bool& answer, std::string& errmes);  // a digit 0-9
void kvislt(char ch, bool& answer, std::string& errmes);  // a letter a-z, A-Z
// True when every significant character is a digit; false for a blank text.
void kvalldg(std::string_view thisstring, bool& arealldigits, std::string& errmes);

// Replaces every inchar within the significant length of chstring by outchar (both must
// be one character).
void kvrcst(std::string& chstring, std::string_view inchar, std::string_view outchar, std::string& errmes);
// Sets every position of chr to ch (one character).
void initch(std::string& chr, std::string_view ch, std::string& errmes);

// Control characters (code below 32, or 127): characters listed in spstr become blanks,
// control characters not listed in igstr become repchar and are counted (fstpos is the
// first one, 1-based). With makeoutputstring the result goes to outstr.
void kvrmcc2(std::string_view instr, std::string_view spstr, std::string_view igstr, char repchar,
             bool makeoutputstring, std::string& outstr, bool& anycc, int32_t& fstpos, int32_t& numcc,
             std::string& errmes);
// kvrmcc2 with a blank replacement and an output string.
void kvrmcc(std::string_view instr, std::string_view spstr, std::string_view igstr, std::string& outstr,
            bool& anycc, int32_t& fstpos, std::string& errmes);

// Start (1-based) of the last occurrence of desch in chstr, overlapping hits counted,
// trailing blanks of both taking part; pos 0 when not found.
void kvfplc(std::string_view chstr, std::string_view desch, bool& found, int32_t& pos, std::string& errmes);

// Equal without regard to case; texts of different declared lengths are unequal.
void iccheq(std::string_view name1, std::string_view name2, bool& answer, std::string& errmes);
// As iccheq on the significant parts (trailing blanks do not count).
void icceq2(std::string_view name1, std::string_view name2, bool& answer, std::string& errmes);

// The error text of a site code: "E 1 110" gives "E--TYPE: 1  POSITION: 110".
void dcdev(std::string_view errval, std::string& errmes);
