// TRANSFER statements: headers copied unchanged from an old header-array file to a new file
// or to the updated version of the old file. Here: what a statement asks for, its checks,
// its progress line and the choice of headers for "unread" and "unwritten"; the files are
// opened and the headers copied by mgtrhd in the driver (lib/driver/transfer_statement.cpp),
// which switches the data files on the run's read and write units.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/mrmgcom1.h"

namespace transfer_headers {

// Header codes of the TRANSFER table besides a header name.
inline constexpr std::string_view all_unread = " % r";
inline constexpr std::string_view all_unwritten = " % w";

// TRANSFER statement t of the tables.
struct statement {
    int32_t number = 0;
    int32_t from = 0;         // file copied from
    int32_t to = 0;           // file copied to; minus `from` for the updated version of it
    std::string header;       // 4 characters: a header or one of the codes above
    bool if_exists = false;   // a named header is copied only when the file has it

    bool to_updated() const { return to < 1; }
    bool unread() const { return header == all_unread; }
    bool unwritten() const { return header == all_unwritten; }
    bool one_header() const { return !unread() && !unwritten(); }
};

// The TRANSFER of statement igno, which must be of kind "tr" ("E-Expect transfer here").
statement of_statement(const mrmgcom1::variables& m, int32_t igno);

// The file numbers and formats of the statement ("E-FLN1 problem", "E-FLN2 problem",
// "E-FLFM(FLN1) problem", "E-FLFM(FLN2) problem", "E-FLTYP(FLN2) problem",
// "E-FLTYP(FLN1) problem"); the file numbers are checked before anything is acted on. Files
// that no TRANSFER copies between (written so by the description files) end the run as the
// user's error, with a line that names the description files.
void check_files(const mrmgcom1::variables& m, const statement& s, std::string& errmes);
void check_numbers(const statement& s, std::string& errmes);

// The line that announces the statement; a blank header to a named file stops ("E-TRHEAD
// is blank").
std::string progress_line(const mrmgcom1::variables& m, const statement& s, std::string& errmes);

// The line of a named header that the file does not have under (IFHEADEREXISTS).
std::string missing_line(const statement& s);

// Header names equal without regard to case and trailing blanks.
bool same_header(std::string_view a, std::string_view b);

// The headers of the from-file (on_file, in file order) that an "unread" or "unwritten"
// statement copies: never "XX..." bookkeeping headers; for "unread" none that a READ, a
// written FORMULA(INITIAL), a set or a subset takes from the file; for a named destination
// none that a WRITE writes there; none that another TRANSFER to the same destination names.
std::vector<std::string> selected(const mrmgcom1::variables& m, const statement& s,
                                  std::span<const std::string> on_file);

}  // namespace transfer_headers

// Carries out TRANSFER statement igno (kind "tr"): on the first pass only, to a named new
// file when the run writes, to the updated file when doud (the run produces updated data).
// Defined with the data-file switching of the driver, in lib/driver/transfer_statement.cpp.
void mgtrhd(std::string_view caller, int32_t igno, bool doud, std::string& errmes);
