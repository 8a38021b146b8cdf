// Manual references at the end of messages. A message names a topic of the KORVINE Manual
// by its reference id; the built-in table gives the topic's section number and title,
// compared with the reference table of a local copy of the manual when one is installed.
// The table is loaded at the first reference of a run and kept to the end of the process.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvmanref {

constexpr int32_t max_rows = 2000;
constexpr std::size_t id_length = 20;
constexpr std::size_t sectionno_length = 12;
constexpr std::size_t text_length = 70;
constexpr std::size_t date_text_length = 17;

// Where the load takes the built-in table from: the data routines of the edition the
// library was built with, unless a test installs its own.
struct edition {
    std::function<void(int32_t&)> row_count;
    std::function<void(int32_t&)> creation_date;
    std::function<void(std::span<std::string>, int32_t)> fill_id;
    std::function<void(std::span<std::string>, int32_t)> fill_sectionno;
    std::function<void(std::span<std::string>, int32_t)> fill_text;
};
edition builtin_edition();

struct state {
    // Built-in table; the columns start NUL-filled, which the load test relies on.
    int32_t nmanref = 0;
    std::vector<std::string> manref_id;
    std::vector<std::string> manref_sectionno;
    std::vector<std::string> manref_text;
    int32_t manref_creation_date = 0;
    std::string mr_cd_pstring = std::string(date_text_length, ' ');
    int32_t len_mr_cd_pstring = 0;
    bool kvrefinitialised = false;

    // Reference table of the local manual file.
    int32_t htm_nmanref = 0;
    int32_t htm_manref_creation_date = 0;
    int32_t htm_manref_id_fwidth = 0;
    int32_t htm_manref_sectionno_fwidth = 0;
    int32_t htm_manref_text_fwidth = 0;
    std::vector<std::string> htm_manref_id;
    std::vector<std::string> htm_manref_sectionno;
    std::vector<std::string> htm_manref_text;
    std::string htm_mr_cd_pstring = std::string(date_text_length, ' ');
    int32_t len_htm_mr_cd_pstring = 0;
    bool havehtmmanrefs = false;
    std::string fullnamekvhtmmanfile = std::string(512, ' ');
    int32_t lenfullnamekvhtm = 0;

    edition source;

    state();
    void reset() { *this = state(); }
};
state& vars();

// Settings of the local manual file.
constexpr std::string_view manual_file_name = "korvine-manual.htm";
constexpr std::string_view default_installation_directory = "/opt/korvine";
constexpr std::string_view manual_installer_name = "korvine-manual-setup";
constexpr std::string_view manual_archive_page = "https://korvine.example/manual/editions";

// Loads and tests the built-in table, makes its printable date and reads the local
// manual file. A failed test ends the run as an internal error.
void kvimanrefs(std::string& errmes);

// Row (1-based) of id in the built-in table, compared blank-padded with letter case
// significant; 0 when the table has no such row.
void kvfindmanrefid(std::string_view id, int32_t& row, std::string& errmes);

// "31 December 2024" for 20241231, blank-padded in text (17 characters), and its trimmed
// length. A date that is not 8 digits or has no month 01 to 12 ends the run.
void kvmrcdps(int32_t date, std::string& text, int32_t& length, std::string& errmes);

// The printable date, or an empty text when the date is not 8 digits with a month 01..12.
std::string printable_date(int32_t date);

// Looks for the local manual file (in the package directory, then the default
// installation directory) and reads its table; readok only when all of it was read. A
// damaged file gives the corrupt-file warning and readok false.
void kvreadhtmmanrefs(bool& readok, std::string& errmes);

// Row of id in the local table; foundid false and idaddress 0 when absent.
void kvfindhtmmanrefid(std::string_view id, bool& foundid, int32_t& idaddress, std::string& errmes);

// Section number (12 characters) and title (70) to print for manrefid, and the extra
// lines about the local manual (extramess: six slots are used). found is false when the
// built-in table has no row for manrefid; nothing else is then set.
void kvwhichmanref(std::string_view manrefid, std::string& secno, std::string& longtext, bool& haveextramess,
                   std::vector<std::string>& extramess, bool& found, std::string& errmes);

// Lays the reference out in one or two lines of at most reqmaxll columns (0: 79;
// otherwise 48 to 79) into manrefmess1 and manrefmess2 (each must hold that many
// characters), after lhmargin1 and lhmargin2 blanks, always with the topic id.
void kvfmtmrtts(std::string_view manrefid, std::string_view secno, std::string_view longtext, int32_t reqmaxll,
                int32_t lhmargin1, std::string& manrefmess1, int32_t& lenmanrefmess1, int32_t lhmargin2,
                std::string& manrefmess2, int32_t& lenmanrefmess2, bool& writetwolines, std::string& errmes);

// Prints the reference of manrefid, then the lines about the local manual. oldmess is
// the caller's older text of the same pointer, printed only for an id the table lacks.
void manreftt(std::string_view manrefid, std::string_view oldmess, std::string& errmes);

// The reference of manrefid as two lines (a blank second line for a one-line reference)
// and their trimmed lengths (at least 1), for the caller to place in its own text.
void manrefr2l(std::string_view manrefid, std::string_view oldmess, int32_t reqmaxll, int32_t lhmargin1,
               std::string& manrefmess1, int32_t& lenmanrefmess1, int32_t lhmargin2,
               std::string& manrefmess2, int32_t& lenmanrefmess2, std::string& errmes);

}  // namespace kvmanref
