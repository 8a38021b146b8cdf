// Unformatted files written in the other compiler family's record convention (a marker
// byte 0xFD, then each record framed by variable-length length words) and in ours (each
// record framed by two 4-byte lengths): the quick test of a file's convention, the
// conversion of a file into a temporary copy in our convention, and the names of such
// copies. Type codes: "laq"/"fuq" quick tests of the marked and the 4-byte convention,
// "lah"/"fuj" whole files in them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kvcvnm {

// What the last opening by name opened.
struct block {
    std::string convch = "n";                       // "y": a converted temporary copy
    std::string convnm = std::string(512, ' ');     // the name actually opened
    std::string convor = std::string(512, ' ');     // the name asked for
    void reset() { *this = block(); }
};
block& vars();

}  // namespace kvcvnm

// Reads the file rdflnm in convention rdfltp and, unless wrfltp is blank, writes its
// records to wrflnm in convention wrfltp. result: a quick test is positive, or the whole
// file was read (and copied) without a fault. A copy that is not complete is removed.
void kvtclf(std::string_view rdfltp, std::string_view rdflnm, std::string_view wrfltp, std::string_view wrflnm,
            bool silent, bool& doneok, bool& result, std::string& errmes);

// One length word of the marked convention for rlen: action "s" leading (least significant
// byte first), "e" trailing (most significant first); nextra receives its extra bytes k.
void wr_lse(int32_t wrun, std::string_view action, int32_t rlen, int32_t& nextra, std::string& errmes);

// One leading length word of the marked convention: rlen and its extra bytes rl_size;
// eof at the end of the file (rlen and rl_size -1).
void get_rl(int32_t rdun, bool silent, int32_t& rlen, int32_t& rl_size, bool& eof, std::string& errmes);

// When the run tests old binary files, omess becomes 22 for a file in the marked convention.
void kvlahtbf(std::string_view filnam, int32_t& omess, std::string& errmes);

// The name to open for an old binary file: a converted copy when conversion is on and the
// file is in the other convention (isconv), else filnam itself.
void kvcvbf(std::string_view filnam, bool& isconv, std::string& convnm, std::string& errmes);

// The conversion switch: convert files of the other convention, and report each conversion.
void kvclf(bool& convlf, bool& echcon, std::string& errmes);

// Tests filnam and converts it into a temporary copy (suffix ".tmg") when it is in the
// other convention; up to 30 attempts.
void kvlahcvb(std::string_view filnam, bool echcon, bool& isconv, std::string& convnm, std::string& errmes);

// A new temporary file in the directory TEMP names (else the current one): "kv", 19 random
// digits and the suffix. The file is created exclusively, readable by its owner only, and
// left empty for the caller; tmpnam (512 characters) receives its name.
void kvlahtmn(std::string_view suffix, std::string& tmpnam, std::string& errmes);
