// What the two description files of a model hold: the head block and the statement
// markers of the statement file (.axs), and the headers of the table file (.axt) in the
// order they are written.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "table_columns.h"

namespace describe {

// A description source that cannot be written: the message names the entry.
struct source_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Names of the head block's flags and counts, in record order.
inline constexpr std::array<const char*, 17> flag_names = {
    "PGDODS", "PGDOEQ", "PGDOUD", "SKPSMD", "PGDSIM", "PGDOST", "LOWMEM", "PGDOWR", "NDEWK",
    "EXTUF",  "EXTIF",  "ANYINU", "UCSHM",  "PCSHM",  "OLDTX",  "PGDOAS", "ALLEXS"};
inline constexpr std::array<const char*, 15> count_names = {
    "NUMCS", "NUMVC",  "NUMEQ",  "NUMFL",  "NUMST", "NUMSS", "NUMRD", "NUMWR",
    "NUMDS", "NVCSTN", "NEQSTN", "NCSSTN", "NUMAS", "NUMTR", "NUMCP"};
inline constexpr std::array<const char*, 9> stack_names = {
    "MXPVRS", "MXPVIS", "MXPVLG", "MXPVOP", "MXPVIN", "MXPVRC", "MXPVIC", "MXPVNS", "MXPVSTR"};
inline constexpr std::array<const char*, 5> program_count_names = {"NEQPG", "NDSPG", "NWRPG", "TNUMCE",
                                                                   "NEQSTP"};

// The block of counts and switches at the head of the statement file.
struct statement_file_head {
    int32_t vnofl = 62;
    int32_t numcvc = 0, xcvcsn = 0, numbvc = 0, xbvcsn = 0;
    int32_t numig = 0, tcsrig = 0, tcsmvc = 0;
    int32_t numin = 0;
    int32_t numfm = 0;
    int32_t topeqoccinfo = 0, topvcoccinfo = 0;
    std::array<int32_t, 9> stacks{};
    std::array<bool, 17> flags{};
    std::array<int32_t, 15> counts{};
    std::array<int32_t, 5> program_counts{};
    std::string inffil;  // 512 characters
    std::string datexs;  // 40 characters
};

// The marker record of one statement: kind, statement number and, for a LOOP, "b" or "e".
struct statement_marker {
    std::string kind;  // 2 characters
    int32_t number = 0;
    char letter = ' ';
};

struct description {
    statement_file_head head;
    std::vector<statement_marker> statements;
    // Bodies of the records after the tag "BEQS": the library-written submatrices.
    std::vector<std::string> submatrix_records;
    std::vector<column> headers;  // of the table file, in writing order
};

}  // namespace describe
