// The run's own files: their open and keep flags and units, shared by the routine that
// creates each file, the routines that use it and the end-of-run closing; the run's
// scratch directory; and the check of an actual name before it is opened.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/m_str.h"
#include "tables/file_tables.h"

namespace run_files {

// Open and keep flags of the run's files.
struct open_flags {
    bool axsop = false, axtop = false, bcvop = false, cwkop = false, dspop = false, dwkop = false;
    bool eqsop = false, ewkop = false, iwkop = false, slnop = false, slxop = false, smdop = false;
    bool stpop = false, swkop = false, uwkop = false, luop = false, savelu = false, kpbcv = false;
    bool kpdsp = false, kpeqs = false, kpsln = false, kpslx = false, kpsmd = false, kpstp = false;
    bool pwkop = false, exsop = false, sbtop = false, pnsop = false, ensop = false;
};

// Units of the run's files.
struct units {
    int32_t eqsun = 0, smdun = 0, stpun = 0, bcvun = 0, axsun = 0, axtun = 0, cwkun = 0, swkun = 0;
    int32_t slnun = 0, ewkun = 0, envun = 0, shun = 0, uwun = 0, dwkun = 0, slxun = 0;
    int32_t uxun1 = 0, uxun2 = 0, uxun3 = 0, uxun4 = 0;  // slots 5, 6, 7 and 8/9 in the extra pass
    int32_t iwkun = 0, saveun = 0, pwkun = 0, exsun = 0, sbtun = 0, pnsun = 0, ensun = 0;
};

struct blocks {
    open_flags mglg1;
    units mgun1;
    // Second Equations work file (".e2k"). use2un: the nonzero store spills and grows by
    // itself, as it does when that file is in use; the spill is kept in memory
    // (equations/lhs_spill.h), so the file itself is never opened and e2kop stays false.
    int32_t e2kun = 0;
    bool use2un = true;
    bool e2kop = false;
    // SLC file.
    int32_t slcun = 0;
    bool slcop = false;
    bool kpslc = false;
    bool delnewslc = false;  // delete a new SLC file at the end even when kpslc
    // AAL file of automatic accuracy.
    std::string aalfil = std::string(512, ' ');
    bool doaal = false;
    // The run's scratch directory (coefficient values parked between uses).
    std::string progscratchdir = std::string(512, ' ');
    void reset() { *this = blocks(); }
};

blocks& vars();

// The file-creating routines' messages: a line to the terminal/log, and an error stop
// under MGONDF with the text put into errmes.
void say(const m_str::str& text);
[[noreturn]] void stop(std::string_view text, std::string& errmes, int32_t type = 15500);

// A free unit for a new file, registered under the description.
int32_t new_unit(std::string_view description, std::string& errmes);

}  // namespace run_files

// Clears every open and keep flag; once, at start-up.
void mgipfl();

// With a Command file, the scratch directory becomes the Command file's name less its
// suffix, followed by "-xxkvxxx".
void mgfindscrdir(std::string& errmes);

// Actual name (row, slot) of the data-file table must exist and not be blank.
void mgcfn(int32_t mmnfl, const mrmgcom1::column<mrmgcom1::actual_names>& afn, int32_t row, int32_t slot,
           std::string& errmes);
