/*
 * Opens the check's scratch work files and turns each action into a fixed ten-byte record and
 * back. The unit must be opened first; write_action then encodes an action and appends it, and
 * decode reverses the layout for a reader. A failed open or write fills errmes and goes to the
 * error stop.
 */
#include "extra/exs_file.h"

#include "base/fixed_text.h"
#include "base/io_error_reports.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "base/units.h"

namespace exs_file {

std::array<std::byte, record_length> encode(std::string_view actp, int32_t igno) {
    std::array<std::byte, record_length> b{};
    for (std::size_t i = 0; i < 4; ++i) b[i] = std::byte{' '};
    // A shorter code is filled with blanks and a longer one cut to two characters, so the record
    // length never varies.
    for (std::size_t i = 0; i < 2; ++i) b[4 + i] = std::byte(static_cast<unsigned char>(i < actp.size() ? actp[i] : ' '));
    const auto u = static_cast<uint32_t>(igno);
    // Shifting puts the low byte first whatever the machine's byte order: 258 is stored as 2, 1,
    // 0, 0.
    for (std::size_t i = 0; i < 4; ++i) b[6 + i] = std::byte((u >> (8 * i)) & 0xffu);
    return b;
}

record decode(std::span<const std::byte, record_length> bytes) {
    record r;
    // The code comes back with its padding, and the four leading blanks are not checked.
    r.actp = {static_cast<char>(bytes[4]), static_cast<char>(bytes[5])};
    uint32_t u = 0;
    for (std::size_t i = 0; i < 4; ++i) u |= std::to_integer<uint32_t>(bytes[6 + i]) << (8 * i);
    r.igno = static_cast<int32_t>(u);
    return r;
}

void open_work_file(int32_t unit, units::file_form form, std::string_view failure, bool& opened,
                    std::string& errmes) {
    units::open_options o;
    o.status = units::file_status::scratch;
    o.form = form;
    opened = units::open(unit, "", o) == 0;
    if (!opened) {
        // The folder tried is the one TEMP names, else the current one.
        kv_output::kv_to_out('t', 0, " %% ", units::message(), "\\\\n   (the work files of the extra statements' check go to the folder",
                             "\\\\n   that TEMP names, else to the current folder).");
        fixed::assign(errmes, failure);
        termination::error_stop("MGPEBG", std::string(failure), termination::ordinary_error);
    }
}

void open_exs(int32_t exsun, bool& exsop, std::string& errmes) {
    open_work_file(exsun, units::file_form::unformatted, "E-Unable to open EXS file", exsop, errmes);
}

void write_action(int32_t exsun, std::string_view actp, int32_t igno, std::string_view caller,
                  std::string& errmes) {
    const auto bytes = encode(actp, igno);
    const int32_t ios = units::write_record(exsun, bytes);
    // On success errmes keeps whatever it held before.
    if (ios == 0) return;
    kvwerr(exsun, ios, errmes);
    termination::error_stop(caller, fixed::trim(errmes), termination::write_error, ios, exsun);
}

}  // namespace exs_file
