// Sequential files: opening a named file on a unit, closing it, and the small unit
// reports that error handling uses. Every routine takes the caller's error text last.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace oseq {

// Why the last opening failed, for the routine that explains it to the user.
struct block {
    int32_t omess = 0;           // reason code (0, 1, 2, 3, 4, 22)
    int32_t openiostat = 0;      // status number of the failed opening or inquiry
    bool openiostatset = false;  // openiostat holds a value
    bool inqerr = false;         // the failure was an inquiry by name
    void reset() { *this = block(); }
};
block& vars();

}  // namespace oseq

// Connects the file `fname` to `unit`. `status` "old", "new", "wro" or "nwk" and `form`
// "formatted", "unformatted" or "stream" are compared without regard to case but with
// their exact lengths. A successful opening is registered with the action "keep".
void opseq(int32_t unit, std::string_view fname, std::string_view status, std::string_view form,
           int32_t dsrecl, int32_t& acrecl, bool& openok, std::string& errmes);

// A new file must not replace one that this run has open: an input would be destroyed
// under its reader, and the holder's registration and pool entry would go stale. True when
// fname is connected to a unit, after ending the run through the fatal-error exit, unless
// `asks_again` and the run is in recovery mode: then the opening fails, errmes says why, and a
// name asked at the terminal is asked for again.
bool refuse_new_over_open_file(std::string_view caller, std::string_view fname, std::string& errmes,
                               bool asks_again = false);

// The close callers use: rewind, drop the header index, close, clear the header flag.
void clseq(int32_t unit, std::string_view status, std::string& errmes);

// Closes with "keep" or "delete" (lower case), with retries, and removes the registration.
void clfile(int32_t unit, std::string_view status, std::string& errmes);

// Whether a file is connected to `thisunit`; with `erroriffail` a missing file is an
// error ("fatal": ordinary error, any other word: internal error).
void kvflatun(int32_t thisunit, bool erroriffail, std::string_view typeerroriffail, bool& isfileattached,
              std::string& errmes);

// Prints the unit's pool description and file name.
void kvtun(int32_t lunit);

// The unit pool for everyday use: "begin", "new", "end", "width" and "w<digits>".
void kvunit(std::string_view action, int32_t& lunit, std::string& errmes);

// When a report file is written: a line with the description (its full length), " = " and
// the name of the file on flunit.
void kvfnrp(std::string_view fldesc, int32_t flunit, std::string& errmes);

// `mes` followed by the quoted name of the file on `filun`, to `outun` (0: terminal and log).
void kviefn(int32_t outun, int32_t filun, std::string_view mes, std::string& errmes);
