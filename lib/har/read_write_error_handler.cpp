#include "har/read_write_error_handler.h"

#include <string>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/io_failures.h"

namespace read_write_error_handler {

module& vars() {
    static run_state::registered<module> m;
    return m;
}

namespace {

constexpr std::size_t name_field = 300;

m_str::str quoted(std::string_view text) {
    std::string q(1, '"');
    q.append(fixed::trim(text)).push_back('"');
    return m_str::str(q);
}

m_str::str quoted_file_name(int32_t unit) {
    std::string name = units::file_name(unit);
    if (name.size() > name_field) name.resize(name_field);
    return quoted(name);
}

void say_file_and_header(std::string_view lead) {
    const module& m = vars();
    kv_output::kv_to_out('t', 0, lead, m.filename, "\\\\b at header ", m.headname);
}

void report(std::string_view caller, int32_t line, bool reading) {
    say_file_and_header(reading ? " %%Error-Encountered error while reading file \\\\b"
                                : " %%Error-Encountered error while writing file \\\\b");
    kv_output::kv_to_out('t', 0, "         This happened in routine ", std::string(fixed::trim(caller)), " at line ",
                         m_str::str_from_int(line));
}

[[noreturn]] void stop(std::string_view caller, int32_t line, bool reading, std::string_view text, int32_t type) {
    report(caller, line, reading);
    termination::error_stop(caller, text, type);
}

// Output that could not reach the file (a full disk): the write error of the file's unit,
// with the system's reason, whether a write or the read, seek or inquiry that first
// flushed the pending output met it; it ends as a header-array write error, not with the
// general text of the write-error report.
[[noreturn]] void stop_writing(std::string_view caller, int32_t line, int32_t ios) {
    keep_io_message();  // before the report's own output meets the unit layer
    report(caller, line, false);
    std::string errmes = "E-Error in write";
    kvrpwe(errmes);
    termination::write_error_stop(caller, errmes, ios, vars().unit);
}

}  // namespace

void set_error_info(int32_t unitnr, std::string_view header) {
    vars().unit = unitnr;
    vars().filename = quoted_file_name(unitnr);
    vars().headname = quoted(header);
}

void report_read(std::string_view caller, int32_t line) { report(caller, line, true); }

void say_header_read(int32_t unit) {
    const module& m = vars();
    if (m.unit != unit || m.filename != quoted_file_name(unit) || m.headname == quoted("")) return;
    say_file_and_header(" %%Error-Encountered error while reading file \\\\b");
}

void check_read(std::string_view caller, int32_t line, int32_t ios, int32_t rec_len, int32_t rec_len1,
                std::string_view blanks) {
    // A file that cannot be read as its records say is the user's damaged file, not a
    // fault of the program: an ordinary error that names the file and the header.
    if (units::write_failed(ios)) stop_writing(caller, line, ios);
    if (ios > 0) stop(caller, line, true, "E-Error in read", termination::ordinary_error);
    if (ios < 0) stop(caller, line, true, "E-End of file during read", termination::ordinary_error);
    if (rec_len1 != rec_len) stop(caller, line, true, "E-Record length mismatch ", termination::ordinary_error);
    if (!fixed::is_blank(blanks)) {
        stop(caller, line, true, "E-Nonblank at start of record ", termination::ordinary_error);
    }
}

void check_write(std::string_view caller, int32_t line, int32_t ios) {
    if (units::write_failed(ios)) stop_writing(caller, line, ios);
    if (ios > 0) stop(caller, line, false, "E-Error in write", termination::internal_error);
}

[[noreturn]] void refuse_damaged(std::string_view caller, int32_t line, std::string_view what) {
    stop(caller, line, true, "E-Damaged header-array file: " + std::string(what), termination::ordinary_error);
}

[[noreturn]] void refuse_header(std::string_view caller, int32_t line, std::string_view text) {
    stop(caller, line, true, text, termination::ordinary_error);
}

void refuse_file_header(std::string_view caller, int32_t unit, std::string_view header, std::string_view text,
                        std::string& errmes) {
    set_error_info(unit, header);
    say_file_and_header(" %%Error-Encountered error while reading file \\\\b");
    error_text::stop_with_errmes(caller, text, termination::reached_by_input, errmes);
}

void say_header_fault(int32_t unit, std::string_view header, const std::string& fault) {
    kv_output::kv_to_out('t', 0, "\\\\n Header '", std::string(fixed::trim(header)), "' of file '",
                         std::string(fixed::trim(units::file_name(unit))), "' ", fault, ".");
}

void refuse_header_fault(std::string_view caller, int32_t unit, std::string_view header, const std::string& fault,
                         std::string_view text, std::string& errmes) {
    say_header_fault(unit, header, fault);
    error_text::stop_with_errmes(caller, text, termination::reached_by_input, errmes);
}

}  // namespace read_write_error_handler
