// The parser of the "how much data" line of a text data file: sizes, type, order, header,
// long name and coefficient clause, ended by ";", possibly over several lines.
#pragma once

#include <cstdint>
#include <string>

#include "har/metadata_queries.h"

// What the line says. header, lname and csname keep the sizes the caller gives them
// (their sizes bound the header and long name accepted).
struct hmd_found {
    size_array4 dimsz{};        // the sizes in order; entries beyond numdim are 1
    int32_t numdim = 0;
    bool imeof = true;          // the file ended before any word of the line
    bool isok = true;           // false: an error was reported (recovery mode)
    int32_t lengthstrings = 0;  // the integer after "length"
    bool hdfnd = false;
    std::string header;
    bool lnfnd = false;
    std::string lname;
    bool cffnd = false;
    std::string csname;
    bool argfound = false;      // an argument list followed the coefficient name
    std::string argstring = std::string(256, ' ');  // the list with both parentheses

    hmd_found(std::size_t header_length, std::size_t lname_length, std::size_t csname_length)
        : header(header_length, ' '), lname(lname_length, ' '), csname(csname_length, ' ') {}
};

// Reads one "how much data" line from actun. With knowtp the line's type must be exactly
// dattp ("r", "i" or "c"); without, dattp receives it ("x" after a failure). dftopt (size 3,
// or 0 to leave it alone) receives "row", "col", "sso", or "xxx" after a failure. A failure
// is reported and, outside recovery mode, stops the run. errmes is "W-Is this really a
// text file?" after control characters. The check of the coefficient clause against a
// table of sets (cfchk) has no caller in this program and stops as an internal error.
void txhmdf2(int32_t actun, bool knowtp, char& dattp, std::string& dftopt, hmd_found& found, bool cfchk,
             std::string& errmes);

// txhmdf2 without the coefficient check (cfchk must be false).
void txhmdf(int32_t actun, bool knowtp, char& dattp, std::string& dftopt, hmd_found& found, bool cfchk,
            std::string& errmes);

// Type, number of sizes and sizes of the next array on flun; stops the run when there is
// no line or it cannot be read.
void txhmd2(int32_t flun, bool knowtp, char& dattp, int32_t& numdim, size_array4& dimsz, std::string& errmes);
