// Writing a component pointer list in the form its file takes: two headers of a
// header-array file, or a tag record and two block-record runs of a "4b" file.
#include <algorithm>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/io_failures.h"
#include "har/component_lists.h"
#include "har/put_routines.h"
#include "har/sequential_blocks.h"
#include "har/sequential_blocks_common.h"

namespace {

constexpr std::string_view fill = "    ";
constexpr std::size_t long_name_length = 70;

[[noreturn]] void stop(std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes("WRPTR", text, termination::internal_error, errmes);
}

// A unit without recorded options counts as not opened for stream access, so it gets the "4b"
// form.
bool stream_unit(int32_t unit) {
    const auto options = units::options(unit);
    return options && options->access == units::file_access::stream;
}

void write_ha(int32_t unit, std::string_view header, std::string_view complname, int32_t nvar,
              std::span<const int32_t> numcom, int32_t totlis, std::span<const int32_t> list, std::string& errmes) {
    const auto capacity = [](std::span<const int32_t> s) { return static_cast<int32_t>(s.size()); };
    // The counts go out as nvar rows in one column; the reader refuses a counts header with any
    // other number of columns.
    putiv(unit, header, numcom, capacity(numcom), 1, nvar, 1, fixed::make(complname, long_name_length), errmes);
    std::string list_header(header);
    list_header[3] = 'L';
    // Header "EXOG" gives the list header "EXOL". A header whose fourth character is already "L"
    // would put both arrays under one name, so the run stops.
    if (list_header == header) stop("E-Headers must not agree", errmes);
    const std::string list_name = fixed::make("LIST for " + std::string(fixed::trim(complname)), long_name_length);
    putiv(unit, list_header, list, capacity(list), 1, totlis, 1, list_name, errmes);
}

void write_4b(int32_t unit, std::string_view header, int32_t nvar, std::span<const int32_t> numcom, int32_t totlis,
              std::span<const int32_t> list, std::string& errmes) {
    int32_t mmrli = 0;
    // The value set here goes to both block runs below, so a failure to get it ends the run before
    // anything is written.
    kvbnf1("mmrli", mmrli, errmes);
    if (error_text::is_error(errmes)) termination::error_stop("WRPTR", errmes, termination::ordinary_error);
    // This record is what the reader positions the file on, so it has to come before the counts
    // and the list.
    if (const int32_t ios =
            sequential_blocks::write_next_record(unit, {std::as_bytes(std::span(header.data(), header.size()))});
        ios != 0) {
        stop_on_write_failure("WRPTR", "E-Write error", ios, unit, errmes);
    }
    wr1i1b(unit, numcom, 1, nvar, mmrli, fill, errmes);
    wr1i1b(unit, list, 1, totlis, mmrli, fill, errmes);
}

}  // namespace

void wrptr(int32_t unit, std::string_view header, std::string_view writetype, std::string_view complname,
           int32_t nvar, std::span<const int32_t> numcom, int32_t totlis, std::span<const int32_t> list,
           std::string& errmes) {
    static const kv_callinfo::routine_name name{"WRPTR"};
    kv_callinfo::call_frame frame(name);
    // On a unit not opened for stream access writetype is not looked at; on a stream unit it must
    // be "4b" or "ha".
    const bool header_array = stream_unit(unit) && writetype != "4b";
    if (header_array && writetype != "ha") stop("E-Unexpected WriteType:" + std::string(writetype), errmes);
    // The sizes are settled before anything is written, so a list that fails here leaves nothing
    // half done on the file.
    if (static_cast<int64_t>(list.size()) < totlis) stop("MMLIST is less than TOTLIS", errmes);
    if (nvar < 1) stop("NVAR is less than 1", errmes);
    if (static_cast<int64_t>(numcom.size()) < nvar) stop("MMCOMP is less than NVAR", errmes);
    // write_ha replaces the character at index 3, which a shorter header would not have.
    tsteqi(static_cast<int32_t>(header.size()), 4, "E 1 110", errmes);
    if (header_array) {
        write_ha(unit, header, complname, nvar, numcom, totlis, list, errmes);
    } else {
        write_4b(unit, header, nvar, numcom, totlis, list, errmes);
    }
}
