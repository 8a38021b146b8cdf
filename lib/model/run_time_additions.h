// Entries added to the model tables after the auxiliary files have filled them: system
// intersection sets with their two subsets, mapping-function entries, default values of a
// new statement or set entry, the generated-code name of a coefficient or variable, and
// the allocators of a few further tables (module `table`).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tables/column.h"

namespace table {

// Index names 1..numin and the model compiler's own tables, kept as plain storage.
struct variables {
    int32_t numin = 0;
    int32_t mmnin = 0;
    mrmgcom1::column<std::string> innam = mrmgcom1::text_column(12);
    mrmgcom1::column<int32_t> inlsbn;
    mrmgcom1::column<int32_t> inblsbn;
    mrmgcom1::column<int32_t> extin;
    mrmgcom1::column<int32_t> inmap;
    mrmgcom1::column<std::string> inocsm = mrmgcom1::text_column(1);
    mrmgcom1::column<std::string> indexinloop = mrmgcom1::text_column(1);
    int32_t numomt = 0;
    int32_t mmnomt = 0;
    mrmgcom1::column<int32_t> omtvrn;
    int32_t numbst = 0;
    int32_t mmnbst = 0;
    mrmgcom1::column<int32_t> bstvrn;
    mrmgcom1::column<int32_t> bsteqn;
    mrmgcom1::column<std::string> bsttp = mrmgcom1::text_column(1);
    int32_t numzd = 0;
    int32_t mmnzd = 0;
    mrmgcom1::column<std::string> zdtype = mrmgcom1::text_column(2);
    mrmgcom1::column<int32_t> zdcsn;
    mrmgcom1::column<std::string> zdrc = mrmgcom1::text_column(20);
    bool doubleprechere = false;  // generated-code names of double-precision copies
    void reset();
};

variables& vars();

// The first of SYS1, SYS2, ... that none of stnam(1..numst) holds (case and trailing
// blanks ignored), into newsetname (cut or blank-filled to its size).
void mrfindsyssetname(int32_t mmnst, int32_t numst, const std::vector<std::string>& stnam,
                      std::string& newsetname, std::string& errmes);

// The first set stored as the intersection of setno1 and setno2, in that order.
void mrfindsetint(int32_t setno1, int32_t setno2, bool& found, int32_t& setnofound, std::string& errmes);

// Adds the intersection set of setno1 and setno2 (numst afterwards) and its subsets in
// setno1 (numss - 1) and setno2 (numss), growing the set and subset tables as needed.
void mraddsetint(int32_t setno1, int32_t setno2, std::string& errmes);

// Adds a mapping-function entry (purpose "t" or "g") unless an equal one exists.
void mraddmf(std::string_view neededfor, int32_t domsetno, int32_t codomsetno, std::string& errmes);

// Defaults of a new statement, set, update, variable, coefficient, equation, formula and
// read entry.
void mrnewig(int32_t igno);
void mrnewst(int32_t stno);
void mrnewud(int32_t udno);
void mrnewvc(int32_t vcno);
void mrnewcs(int32_t csno);
void mrneweq(int32_t eqno);
void mrnewfm(int32_t fmno);
void mrnewrd(int32_t rdno);

// "C00012" (coefficient), "U00012" (update), "V00007" (variable), "DBL" added when
// doubleprechere; lenoutputstring is 6 or 9.
void mrcdcuvn(std::string_view csvctp, int32_t csvcno, std::string& outputstring, int32_t& lenoutputstring,
              std::string& errmes);

// Allocators: "p" allocate, "d" grow keeping, "dnc" reallocate (mravst and mralzd: "d"
// frees first and nothing is kept; the occurrence tables: "p" and "d" only, and a grow to
// no more than the capacity changes nothing).
void mranin(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void mraomt(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void mrabst(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void mracsf(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void mrasmv(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void mravrs(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void mracst(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void mralvcoccinfo(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void mraleqoccinfo(std::string_view action, int32_t desval, int32_t minval, std::string& errmes);
void mravst(std::string_view action, int32_t desval, std::string& errmes);
void mralzd(std::string_view action, int32_t desval, std::string& errmes);

}  // namespace table
