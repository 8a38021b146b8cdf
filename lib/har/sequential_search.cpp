// The record search for a header name on sequential files.
#include "har/sequential_search.h"

#include <array>
#include <cstring>
#include <optional>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/io_failures.h"
#include "files/positioning.h"
#include "files/sequential_files.h"
#include "har/har_files.h"
#include "har/metadata_queries.h"
#include "har/read_write_error_handler.h"
#include "har/write_style.h"

namespace {

// Reads the first tempch.size() bytes of the next record into tempch. A stream unit (a
// header-array file opened for byte access) is walked by the records' length words and left
// at the start of the following record.
int32_t read_leading_text(int32_t unit, std::string& tempch) {
    const auto buffer = std::as_writable_bytes(std::span<char>(tempch));
    const std::optional<units::open_options> options = units::options(unit);
    std::size_t length = 0;
    if (!options || options->access != units::file_access::stream) {
        const int32_t ios = units::read_record(unit, buffer, length);
        return ios == 0 && length < tempch.size() ? units::iostat_bad_record : ios;
    }
    int64_t pos = 0;
    int64_t size = 0;
    int32_t ios = units::stream_position(unit, pos);
    if (ios == 0) ios = units::size(unit, size);
    if (ios != 0) return ios;
    if (pos > size) return units::iostat_end_of_file;
    std::array<std::byte, 4> word{};
    std::size_t got = 0;
    ios = units::read_stream(unit, pos, word, got);
    if (ios != 0) return ios;
    int32_t body = 0;
    std::memcpy(&body, word.data(), 4);
    if (body < 0 || static_cast<std::size_t>(body) < tempch.size() || pos + 7 + int64_t{body} > size) {
        return units::iostat_bad_record;
    }
    ios = units::read_stream(unit, buffer, got);
    if (ios == 0) ios = units::read_stream(unit, pos + 8 + body, {}, got);
    return ios;
}

}  // namespace

void psfils(int32_t unit, std::string_view char_, std::string& tempch, bool& succes, std::string& errmes) {
    static const kv_callinfo::routine_name name{"PSFILS"};
    kv_callinfo::call_frame frame(name);
    if (char_.size() != tempch.size()) {
        error_text::stop_with_errmes("PSFILS", "CHAR and TMPCH not the same length", termination::internal_error,
                                     errmes);
    }
    int32_t pass = 1;
    while (true) {
        const int32_t ios = read_leading_text(unit, tempch);
        if (ios == 0) {
            if (tempch == char_) {
                // A run of this header that its records do not bear out is reported with it.
                read_write_error_handler::set_error_info(unit, char_);
                succes = true;
                return;
            }
        } else if (ios == units::iostat_end_of_file) {
            kvrew(unit, errmes);
            if (pass == 2) {
                succes = false;
                return;
            }
            pass = 2;
        } else {
            // A read that first had to write the file's pending records and could not (a full
            // disk) ends as that write; the header line's output would clear the failure, so
            // it is taken first.
            const bool pending_write = units::write_failed(ios);
            keep_io_message();
            kv_output::kv_to_out_1('t', 0, fixed::trim(fixed::make("Header is: " + std::string(char_), 80)));
            termination::error_stop("PSFILS", errmes, pending_write ? termination::write_error : termination::read_error,
                                    ios, unit);
        }
    }
}

void posfil(int32_t unit, std::string_view char_, std::string& tempch, std::string& errmes) {
    static const kv_callinfo::routine_name name{"POSFIL"};
    kv_callinfo::call_frame frame(name);
    bool found = false;
    psfils(unit, char_, tempch, found, errmes);
    if (found) return;
    kv_output::kv_to_out('t', 0, " %% While searching unit number ", m_str::str_from_int(unit),
                         ",\\\\n  unable to find header '", fixed::trim(char_), "'.");
    kvtun(unit);
    error_text::stop_with_errmes("POSFIL", "E-Header \"" + std::string(fixed::trim(char_)) + "\" not found",
                                 termination::ordinary_error, errmes);
}

namespace {

// Whether `header` is on the file of the given style, and its number of values (-1 when
// absent); a missing header that must exist ends the run. A "4b" file is left after the
// tag record (`after_tag`) or after the header's values.
void header_size(std::string_view caller, int32_t unit, std::string_view style, std::string_view header,
                 bool headermustexist, bool after_tag, bool& found, int32_t& ndata, std::string& errmes) {
    found = false;
    if (style == "ha") {
        found = har_files::file_has_header(unit, header);
        if (found) hahmd0(unit, header, ndata, errmes);
    } else if (style == "4b") {
        std::string tempch(header.size(), ' ');
        psfils(unit, header, tempch, found, errmes);
        if (found) rhmd1v2(unit, true, after_tag, ndata, errmes);
    } else {
        error_text::stop_with_errmes(caller, "E-Unexpected ReadStyle:" + std::string(style),
                                     termination::internal_error, errmes);
    }
    if (found) return;
    ndata = -1;
    if (!headermustexist) return;
    kv_output::kv_to_out('t', 0, "Header \"", fixed::trim(header), "\" not found.");
    error_text::stop_with_errmes(caller, "E-Header not found", termination::ordinary_error, errmes);
}

}  // namespace

void rhmd1h(int32_t unit, std::string_view header, int32_t& ndata, std::string& errmes) {
    static const kv_callinfo::routine_name name{"RHMD1H"};
    kv_callinfo::call_frame frame(name);
    std::string style(2, ' ');
    kvflwt("rd", unit, style, errmes);
    bool found = false;
    header_size("RHMD1H", unit, style, header, true, false, found, ndata, errmes);
}

void rhmdv2(int32_t thisunit, std::string_view readstyle, std::string_view header, bool headermustexist,
            bool& found, int32_t& ndata, std::string& errmes) {
    static const kv_callinfo::routine_name name{"RHMDV2"};
    kv_callinfo::call_frame frame(name);
    header_size("RHMDV2", thisunit, fixed::make(readstyle, 2), header, headermustexist, true, found, ndata, errmes);
}
