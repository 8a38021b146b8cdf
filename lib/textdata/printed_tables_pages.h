// Page control of the printed tables: page breaks, page headings and footers, and the
// heading block of each column block of a table.
#pragma once

#include <cstdint>
#include <string>

#include "textdata/printed_tables.h"

// The state of one table that the page control reads and changes.
struct page_control {
    int32_t row = 1;     // row about to be printed
    int32_t s1 = 1;      // first and last row of the table
    int32_t e1 = 1;
    int32_t chkpft = 0;  // 1: a page is open whose footer is still due
    int32_t pgelen = 0;  // body lines of a page
    int32_t pgewid = 132;
    int32_t minlin = 2;  // fewest rows kept together at a page break
    int32_t pgenum = 0;
    char ffch = '\f';
    int32_t conten = 1;  // content code of the table
    int32_t lastcl = 0;  // the block is the last one and carries the row totals
    int32_t rowoff = 0;  // added to a row or column index to give its printed number
    int32_t coloff = 0;
    int32_t firstc = 1;  // first and last column of the block
    int32_t lastc = 1;
    int32_t ncleft = 0;  // columns of the last partial block
    int32_t valwid = 9;  // width of one value, which sets the column heading layouts
    int32_t sloop = 0;   // 1: the block shows totals only
    int32_t newpge = 0;  // 0 decide, 1 start a new page now, 2 close the page
    int32_t curlin = 0;  // lines used on the page
    int32_t blktop = 0;  // lines used on the page before its first row of the block
    bool lfpfm = true;   // all matrix heading lines are still due
    std::string chhead;  // element-name line of the block; blank: none
};

// Before row pc.row: a new page when needed (footer of the old page, form feed or pause,
// page heading), then before the first row of a block its heading block.
void chknpg(page_control& pc, printed_layout& layout, std::string& errmes);
