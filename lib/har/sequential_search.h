// Navigating files read without a header index, record by record: "4b" result files (tag
// records followed by block-record runs) and header-array files opened for sequential
// reading. A tag record is a record whose body is the four-character header name; a data
// record begins with the four-blank fill and the records-to-come counter.
//
// Every failure ends the run; the one result that is not a failure is "not found" from
// psfils.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Searches from the current position to the end, then once more from the start, for the
// first record whose leading len(tempch) characters equal `char_` exactly. Found: `succes`
// true and the unit just after that record. Not found: `succes` false and the unit rewound.
// `tempch` is the read buffer, of the same length as `char_`. Units opened for stream access
// (header-array files) are walked record by record through the length words.
void psfils(int32_t unit, std::string_view char_, std::string& tempch, bool& succes, std::string& errmes);

// psfils, but a missing header ends the run with "E-Header "<name>" not found".
void posfil(int32_t unit, std::string_view char_, std::string& tempch, std::string& errmes);

// Passes over the `nskip` arrays (block-record runs) that begin at the current position,
// by their records-to-come counters. Stream units are moved by positions without reading
// the values, and there arrays with 8-byte counters (first counter -1) are accepted.
void skarb(int32_t unit, int32_t nskip, std::string_view filpb, std::string& tfilpb, std::string& errmes);

// `ndata` = the total of the array whose first data record is at the current position
// (`isblnk`: records begin with the four-blank fill, read into kvbas1_variables::tfilpb).
// The unit is left after the array, or with `noskip` back at the start of the record read.
void rhmd1v2(int32_t unit, bool isblnk, bool noskip, int32_t& ndata, std::string& errmes);
void rhmd1(int32_t unit, bool isblnk, int32_t& ndata, std::string& errmes);

// The number of data values of `header` on a file of either style (the style as recorded
// in the file's XXWT header); a missing header ends the run.
void rhmd1h(int32_t unit, std::string_view header, int32_t& ndata, std::string& errmes);

// Whether `header` is on the file of style `readstyle` ("ha" or "4b"), and its number of
// values, -1 when it is absent (then, when it must exist, the run ends). A "4b" file is
// left just after the header's tag record.
void rhmdv2(int32_t thisunit, std::string_view readstyle, std::string_view header, bool headermustexist,
            bool& found, int32_t& ndata, std::string& errmes);
