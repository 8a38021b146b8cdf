// Checks made before a generated program does any work: that the program, the auxiliary
// files written beside it and the library belong together, how many extra statements the
// Command file holds, that automatic accuracy is not combined with options it cannot work
// with, and what the program can do; and the program's informative name for headers.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cmdfile/kvcm.h"

namespace startup_checks {

// The headers of the auxiliary table file that these checks read, as read from the file.
struct table_file_headers {
    std::array<int32_t, 2> xxpr{};                  // "XXPR": the second is the model compiler's release
    std::string xxcp = std::string(6, ' ');         // "XXCP": compiler code of the model compiler
    std::string dtxt = std::string(40, ' ');        // "DTXT": creation stamp of the auxiliary files
    char ch90cd = ' ';                              // "90CD": "y" built for this library generation
    std::string file;                               // the file's name, for messages
    bool has_tsfn = false;                          // "TSFN" is on the file
    std::array<std::string, 2> tsfn = {std::string(256, ' '), std::string(256, ' ')};  // MIR file, STI file
};

// Reads those headers from the open table file on axtun. XXPR, XXCP, DTXT and 90CD must be
// on it (a missing one ends the run); TSFN may be absent (has_tsfn false). 90CD and TSFN are
// read with the echo of header-array reads off.
void read_table_file_headers(int32_t axtun, table_file_headers& axt, std::string& errmes);

// Counts of the extra statements of the Command file (upper bounds for sizing): files,
// sets, subsets (with those the sets imply), writes, displays, all statements, transfers and
// POSTSIM statements; and the names after the first of the WRITEs, each ":" of one counted, as
// a WRITE(TABLE) separates its names by ":" (a ":" within a quoted text only over-counts).
struct extra_statement_counts {
    int32_t nexfl = 0, nexst = 0, nexss = 0, nexwr = 0, nexds = 0, nexig = 0, nextr = 0, nexps = 0;
    int32_t nexwrnames = 0;
};

}  // namespace startup_checks

// The model compiler that wrote the auxiliary files has the library's release and compiler.
void mgcgrn(int32_t axtun, const startup_checks::table_file_headers& axt, std::string& errmes);

// The program and both auxiliary files were created by one model-compiler run (datexs: the
// statement file's stamp, datepg: the program's own); datext receives the table file's.
void mgcaxd(std::string_view caller, std::string_view datexs, std::string& datext,
            const startup_checks::table_file_headers& axt, std::string_view datepg, std::string& errmes);

// Counts the unused extra statements (xfile, xset, xsubset, xwrite, xdisplay, xtransfer,
// xpostsim), the subsets the SET statements imply and the later names of the WRITEs.
void mgcexs(bool iscmdf, const kvcm::statement_store& store, startup_checks::extra_statement_counts& counts,
            std::span<const int32_t> debg, std::string& errmes);

// Automatic accuracy cannot be combined with Newton's method, low memory, no final
// updates, SUP or SSL.
void mgcaa(bool usenwt, bool lowmem, bool scshm, bool ndewk, bool ucshm, bool doud, char sup, char ssl,
           std::string& errmes);

// Lists what the program can do; stops when it can do nothing and nacfat is on.
void mrcdpd(int32_t unit, int32_t neqpg, int32_t tnumce, int32_t numeq, int32_t ndspg, int32_t nwrpg, int32_t naspg,
            int32_t ntrpg, bool skpsmd, bool pgdsim, bool nacfat, std::string& errmes);

// The version text without "(a MIRTA-generated program)"; abbreviatedprognv keeps its size.
void abtpnv(std::string_view caller, std::string_view prognv, std::string& abbreviatedprognv, std::string& errmes);

// "Jan" ... "Dec" for a month name (any case, at least its first three letters).
void ssmnth(std::string_view longmonth, bool& foundmonth, std::string& shortmonth, std::string& errmes);

// The informative name: the abbreviated version text with the MIR file (and STI file)
// that the model compiler read, fitted into informativeprognv's size.
void mgipnv(std::string_view caller, std::string_view prognv, const startup_checks::table_file_headers& axt,
            std::string& informativeprognv, std::string& errmes);
