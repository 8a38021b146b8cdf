// The checks every header-array record read or write passes, and the context (file and
// header) that their reports name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/m_str.h"

namespace read_write_error_handler {

struct module {
    int32_t unit = 0;     // the unit of the file named
    m_str::str filename;  // quoted, trailing blanks removed
    m_str::str headname;  // quoted, trailing blanks removed
    void reset() { *this = module(); }
};
module& vars();

// Names the file of `unitnr` and the header in later reports.
void set_error_info(int32_t unitnr, std::string_view header);

// The line naming the file and the header of a read that failed, when the header last named
// (set_error_info) is one of the file now on `unit`; nothing otherwise.
void say_header_read(int32_t unit);

// The report of a read that failed: the line naming the file and the header (set_error_info),
// then the line naming the routine and the site.
void report_read(std::string_view caller, int32_t line);

// After a read: `ios` > 0 error, < 0 end of file; the two length words must agree and
// `blanks` must be blank. The first failed test ends the run (an ordinary error: the file
// is damaged) after the report naming file, header, routine and site. A status that the
// unit layer got from pending output it could not write ends the run as check_write does.
void check_read(std::string_view caller, int32_t line, int32_t ios, int32_t rec_len, int32_t rec_len1,
                std::string_view blanks);

// After a write: output that could not reach the file ends the run with the write error of
// the file's unit (its name and the system's reason); any other positive status is an
// internal error.
void check_write(std::string_view caller, int32_t line, int32_t ios);

// A record whose contents cannot belong to a header-array file (a count beyond what the
// record holds, a position out of order, an impossible size): the same report, then an
// ordinary error "E-Damaged header-array file: " + what.
[[noreturn]] void refuse_damaged(std::string_view caller, int32_t line, std::string_view what);

// A header that no reader of the format can take (its type, storage or dimensions): the same
// report, then an ordinary error with `text` as it stands.
[[noreturn]] void refuse_header(std::string_view caller, int32_t line, std::string_view text);

// A header of a file a run reads back (an Equations, Environment, LU or Solution file) whose
// form or counts do not fit the reader (strings of another length, counts that disagree): the
// line naming the file and the header, then the run ends as the user's error (a damaged file)
// with `text` as it stands.
[[noreturn]] void refuse_file_header(std::string_view caller, int32_t unit, std::string_view header,
                                     std::string_view text, std::string& errmes);

// The line " Header '<header>' of file '<file>' <fault>." on its own line, saying what is wrong
// with a header of the file on `unit`.
void say_header_fault(int32_t unit, std::string_view header, const std::string& fault);

// That line, then the run ends as the user's error (a damaged or foreign file) with `text`.
[[noreturn]] void refuse_header_fault(std::string_view caller, int32_t unit, std::string_view header,
                                      const std::string& fault, std::string_view text, std::string& errmes);

}  // namespace read_write_error_handler
