// Preparing the transfer of one array of a text data file ("how much data" line read and
// checked, or written with its comment lines), and the opening comment block of a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "har/metadata_queries.h"

// The arguments of txphmd2: "in" set by the caller, "out" by the call.
struct hmd_transfer {
    char acttp = 'r';               // in: "r" read, "w" write
    int32_t actun = 0;              // in: unit, 0 the terminal
    char rqdtp = 'r';               // in: "r" real, "i" integer, "c" strings
    bool knowsz = true;             // in: orsz is known (needed to write and at the terminal)
    bool fixdim = false;            // in: keep dimensions of size 1 on the file
    std::string dftopt = "row";     // in/out: "row", "col", "sso", "sse"
    std::string datsep = " ";       // in: separator of the spreadsheet layouts
    bool solnfl = false;            // in: solutions, one component per row or column
    bool wras = false;              // in: a dimension of size 1 is left out on the file
    size_array4 orsz{};             // in: the caller's sizes
    bool isrd = false;              // out
    bool iswr = false;              // out
    bool isterm = false;            // out
    size_array4 rqsz{};             // out: sizes as laid out on the file
    int32_t rqdim = 0;              // out
    size_array4 rqmap{};            // out: dimension of orsz each stands for (0 none)
    int32_t lengthstringsonfile = 0;  // in (write) / out (read)
    bool usesei = false;            // in: element labels are written with the values
    bool perfm = false;             // out: file sizes equal orsz position by position
    bool doneok = true;             // out
    bool wrhdln = false;            // in: header and long name on the line
    std::string wrhead = "    ";    // in
    std::string wrlnm = std::string(70, ' ');  // in
};

// Reading from a file: reads and checks the line (sizes against orsz with knowsz). From
// the terminal: announces the size expected. Writing: the comment lines and the line.
void txphmd2(hmd_transfer& t, std::string& errmes);

// txphmd2 for real and integer data: the string length is neither used nor returned.
void txphmd(hmd_transfer& t, std::string& errmes);

// The "how much data" line of rqdim sizes rqsz for writing: the optional header and long
// name, the new-line escapes of the writer; written to actun with mode "u".
void write_hmd_line(int32_t actun, int32_t rqdim, const size_array4& rqsz, char rqdtp, std::string_view dftopt,
                    std::string_view datsep, int32_t lengthstrings, bool wrhdln, std::string_view wrhead,
                    std::string_view wrlnm, std::string& errmes);

// action "top": the opening comment block of a new text file, written to outun.
void txtbgf(std::string_view action, int32_t outun, std::string& errmes);
