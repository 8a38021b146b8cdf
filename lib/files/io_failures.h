// The end of a run after a failed transfer, shared by the file routines: the unit layer's
// text of the failure is kept for the status explanation, and the fatal-error exit
// reports the unit and its file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/io_error_reports.h"  // keep_io_message

// A failed read: an end-of-file error when the status says end of file, otherwise a read
// error with the status. errmes receives `text` first.
[[noreturn]] void stop_on_read_failure(std::string_view caller, std::string_view text, int32_t iostat, int32_t unit,
                                       std::string& errmes);
// A failed write: a write error with the status (and the notice that the disk may be full
// when the output could not reach the file).
[[noreturn]] void stop_on_write_failure(std::string_view caller, std::string_view text, int32_t iostat, int32_t unit,
                                        std::string& errmes);

// When `iostat` comes from output that could not reach its file (a rewind or close that
// flushed it first, say), reports the write error of `unit`: the notice that the disk may
// be full, the unit, its file and the system's reason; errmes becomes "E-WRITE ERROR".
// False, and nothing reported, for any other status.
bool report_write_failure(int32_t unit, int32_t iostat, std::string& errmes);
