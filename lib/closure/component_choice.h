// Choosing all or some components of one variable and marking them in a state string the
// caller owns: the one operation behind every choice of closure, shocked, summed and
// retained components. The request is checked against the variable's size and, where
// asked, against a second state string of eligible components (the big set); a refused
// request is explained and changes nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "closure/variable_table.h"

// Component k of variable v stands at position skip + colbf(v) + k of a state string
// (positions from 1). bigset and subset may be the same string.
struct cai1v2_args {
    const closure_tables::variable_table& table;
    std::string_view bsdesc;  // the big set in messages ("exogenous")
    std::string_view ssdesc;  // the subset in messages ("shocked"), at most 80 characters
    const std::string& bigset;
    int32_t skbset = 0;
    std::string& subset;  // written
    int32_t sksset = 0;
    std::string_view vname;  // the variable as the caller wrote it (a levels name with levok)
    char which = 'a';        // 'a' all components, 's' those listed
    char newval = 'y';       // mark of a chosen component
    char tmpval = 't';       // mark during the call
    int32_t skcomp = 0;      // comps(skcomp+1..skcomp+number) are the listed components
    int32_t number = 0;
    std::span<const int32_t> comps;
    bool chkbig = false;  // chosen components must carry bigval in bigset
    char bigval = 'y';
    std::span<const int32_t> bgcomp;  // components of each variable in the big set
    std::span<int32_t> sscomp;        // components of each variable in the subset; updated
    int32_t llinew = 80;              // width of listing lines, at most 80
    bool knowcmdpos = false;          // a Command-file statement and position to show on refusal
    int32_t cmdnum = 0;
    int32_t cmdpos = 0;
};

struct cai1v2_result {
    int32_t vnum = 0;    // the variable's number
    int32_t nadd = 0;    // components newly put into the subset
    int32_t notnew = 0;  // chosen components already in it
    bool doneok = false;
};

// Shock mode (ssdesc "shocked", tmpval '?', newval 'a' or 't'): chosen components end as
// 'N' (were 'n') or 'A'/'T' (were 'a', 't' or 'y'), for the caller to settle. A refused
// request ends the run outside recovery mode; in it, doneok is false.
void cai1v2(const cai1v2_args& a, cai1v2_result& r, std::string& errmes);

// cai1v2 without levels names, component texts or a Command-file position.
void chai1v(const cai1v2_args& a, cai1v2_result& r, std::string& errmes);
