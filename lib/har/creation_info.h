// Creation information: the program text, release text and time of writing that every new
// file carries, written right after the file is opened and read back (and echoed) when an
// existing file is opened; and time-date stamps under a header name of the caller's.
// File-type words ("header", "formatted", "unformatted", "print") are compared without
// regard to case but with their lengths, so callers pass them without trailing blanks.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The headers of the creation information on a header-array file: program and release texts,
// date text, compiler code.
inline constexpr std::array<std::string_view, 3> creation_headers = {"XXCR", "XXCD", "XXCP"};

// Writes the creation information into the empty file on `unit` in the form of ftype.
void wrcref(int32_t unit, std::string_view prognv, std::string_view ftype, std::string& errmes);

// Reads the creation information of the file just opened on inun and, with `write`, echoes
// it to outun (0: terminal and log). A text or unformatted file is left after it, one
// without it is rewound. Unreadable creation information ends the run.
void rcrepw(int32_t inun, std::string_view ftype, bool write, int32_t outun, std::string& errmes);

// A 40-character stamp under `header` ("formatted": two lines, the header name and the
// stamp). filtyp is "formatted" or "unformatted" (header-array file), trailing blanks aside.
void wrtmdt(int32_t outun, std::string_view filtyp, std::string_view tmdate, std::string_view header,
            std::string_view lname, std::string& errmes);
// Marks the unit (an unformatted file just opened) as a header-array file when the write
// style recorded on the file says "ha".
void setishaifmaybe(int32_t thisunit, std::string_view thisfilename, std::string& errmes);

// Finds the stamp under `header`; tmdate ("??" when not found) must be 40 characters.
void rdtmdt(int32_t rdunit, std::string_view filtyp, std::string_view header, bool& found, std::string& tmdate,
            std::string& lname, std::string& errmes);
