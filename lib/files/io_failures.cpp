#include "files/io_failures.h"

#include "base/fixed_text.h"
#include "base/io_error_reports.h"
#include "base/termination.h"
#include "base/units.h"

void stop_on_read_failure(std::string_view caller, std::string_view text, int32_t iostat, int32_t unit,
                          std::string& errmes) {
    keep_io_message();
    fixed::assign(errmes, text);
    if (iostat == units::iostat_end_of_file) {
        termination::error_stop(caller, errmes, termination::end_of_file_error, std::nullopt, unit);
    } else {
        termination::error_stop(caller, errmes, termination::read_error, iostat, unit);
    }
}

void stop_on_write_failure(std::string_view caller, std::string_view text, int32_t iostat, int32_t unit,
                           std::string& errmes) {
    const bool disk = units::write_failed(iostat);
    keep_io_message();
    if (disk) kvrpwe(errmes);
    fixed::assign(errmes, text);
    termination::error_stop(caller, errmes, termination::write_error, iostat, unit);
}

bool report_write_failure(int32_t unit, int32_t iostat, std::string& errmes) {
    if (!units::write_failed(iostat)) return false;
    keep_io_message();
    kvrpwe(errmes);
    kvwerr(unit, iostat, errmes);
    return true;
}
