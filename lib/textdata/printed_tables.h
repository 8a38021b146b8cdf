// Printed tables of the Display file: parameter lines with page numbers and nested layouts
// filled in, and the printer of an array of up to 12 dimensions as a series of labelled,
// paged two-dimensional tables (printed_tables_matrix.h prints one table, its lines come
// from printed_tables_lines.h and its pages from printed_tables_pages.h).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tables/mrmgcom1.h"

// Lines stlin..numlin (from 1) of parlin on luout (mode "u"), each with %n replaced by the
// first lenpar[n-1] characters of pars[n-1] and the groups %L( .. %L), %C( .. %C) and
// %R( .. %R) laid out left after the text before them, centred in the line or right-aligned
// at its end (nested at most three deep); trailing blanks dropped, cut to linlen - 1.
void wrparl(int32_t luout, const std::vector<std::string>& parlin, int32_t stlin, int32_t numlin,
            const std::vector<std::string>& pars, const std::vector<int32_t>& lenpar, int32_t linlen,
            std::string& errmes);

// The set tables that row and column labels come from: set names, element-name status
// ("k" known), the store position of each set's first element and the element store.
struct printed_sets {
    const mrmgcom1::variables* model = &mrmgcom1::vars();
    const pvinc3::variables* store = &pvinc3::vars();
    int32_t lenstringsinstel = 12;
};

// What the printers of one display share: formats, heading lists, the unit and paging.
struct printed_layout {
    std::array<int32_t, 1> outfmt{1};
    // Page length, page width, page number, new-page code (1 new page before, 2 page closed
    // after, 3 both), line reached on the page, fewest rows kept together.
    std::array<int32_t, 6> pgefmt{58, 132, 0, 0, 0, 9};
    // Content code (1 rows and columns totalled, 2 none, 3 row totals only, 4 column
    // totals, 5 row totals), printed number of the first row and of the first column, -.
    std::array<int32_t, 4> cntfmt{1, 1, 1, 1};
    // Value width, decimals, -, identical-row threshold (0: off), -.
    std::array<int32_t, 5> valfmt{9, 6, 1, 1, 1};
    // Page heading, page footer and matrix heading lines (parameter lines of wrparl): the
    // size of each list is its capacity, its first nphead / npfoot / nmhead lines are in use.
    std::vector<std::string> phead, pfoot, mhead;
    int32_t nphead = 0;
    int32_t npfoot = 0;
    int32_t nmhead = 0;
    int32_t lout = 0;             // Display file unit; 0 the terminal
    bool intflg = false;          // pause at the terminal between pages
    std::string intres = "c";     // answer of the last pause: "c" go on, "f" finish, "n" no more pauses
    bool fpfm = true;             // first table of the display: all matrix heading lines are due
    int32_t nemhst = 0;           // leading matrix heading lines printed with the first table only
    bool usesei = false;          // labels use set and element names
    printed_sets sets;
};

// One array to print: per dimension the declared size, the first position and how many
// positions to print, its set and the element fixed in it (0 none, < 0 a placeholder).
// Exactly one of the three arrays is in use; each is stored with the first index fastest.
struct wrrimt_args : printed_layout {
    int32_t adim = 0;  // dimensions in use; < 1: the highest dimension printed
    std::array<int64_t, 15> dimarray{};
    std::array<int64_t, 15> stposarray{};
    std::array<int64_t, 15> hmtowritearray{};
    bool usesinglearray = false;
    std::span<const float> singlearray;
    bool usedoublearray = false;
    std::span<const double> doublearray;
    bool useintarray = false;
    std::span<const int32_t> intarray;
    std::string cname;
    std::array<int32_t, 15> setnoarray{};
    std::array<int64_t, 15> eltnoarray{};
    bool d1drow = false;  // a single printed dimension as one row
};

// Prints the array as two-dimensional submatrices (rows the first dimension printed, columns
// the second, the further ones stepped through with the third fastest), each with two
// matrix heading lines naming its part (broken at blanks over more lines where they do not
// fit the page width). The page number and line reached come back in
// pgefmt[2] and pgefmt[4], the line counts are restored. A problem leaves result non-blank.
void wrrimt(wrrimt_args& a, std::string& result, std::string& errmes);
