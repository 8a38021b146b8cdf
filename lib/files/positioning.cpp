/*
 * Moves an open unit to its start, back over records, or to its end, and reports what goes wrong.
 * The routines differ in how a failure finishes: kvrew hands its report to peretm, while kvbsp and
 * the reading in endseq end the run. endseq starts with kvrew; text and unformatted files are then
 * read record by record until the end-of-file status, and a header file is handled as bytes.
 */
#include "files/positioning.h"

#include <array>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/io_error_reports.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/file_words.h"
#include "files/io_failures.h"
#include "files/sequential_files.h"

namespace {

void say(const m_str::str& text) { kv_output::kv_to_out_1('t', 0, text); }

// The caller's error text goes to the exit unchanged, with the status and the unit.
[[noreturn]] void read_failure(int32_t unit, int32_t ios, std::string& errmes) {
    keep_io_message();
    // Only the header branch of endseq can bring this status here; its record loop takes end of
    // file as success.
    if (ios == units::iostat_end_of_file) {
        say(R"(\\n Premature end-of-file on second pass)");
        termination::error_stop("ENDSEQ", errmes, termination::end_of_file_error, std::nullopt, unit);
    } else {
        termination::error_stop("ENDSEQ", errmes, termination::read_error, ios, unit);
    }
}

}  // namespace

void kvrew(int32_t un, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVREW"};
    kv_callinfo::call_frame frame(name);
    const int32_t ios = units::rewind(un);
    // The rewind is tried even when errmes already holds an error; only the report is then left
    // out.
    if (ios == 0 || fixed::begins_with(errmes, 'E')) return;
    // Asked first, because a rewind that has to flush pending output can fail as a write, and the
    // positioning message below would then hide the real cause.
    if (report_write_failure(un, ios, errmes)) return peretm("KVREW", errmes);
    say(" ");
    kv_output::kv_to_out('t', 0, "   ** ERROR rewinding file attached to unit number ", m_str::str_from_int(un, "I6"), ".");
    kvtun(un);
    kv_output::kv_to_out('t', 0, "      (IOSTAT value is ", m_str::str_from_int(ios, "I6"), ".)");
    // The text must be kept before kvtios explains the status, since the explanation draws on it.
    keep_io_message();
    kvtios(ios);
    fixed::assign(errmes, "E-ERROR REWINDING FILE");
    peretm("KVREW", errmes);
}

void kvbsp(int32_t un, int32_t ntimes, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVBSP"};
    kv_callinfo::call_frame frame(name);
    // A failure at a later step ends the run with the earlier steps already taken.
    for (int32_t i = 0; i < ntimes; ++i) {
        const int32_t ios = units::backspace(un);
        if (ios == 0) continue;
        keep_io_message();
        kv_output::kv_to_out('t', 0, R"(\\n  ** ERROR backspacing file attached to unit number )", m_str::str_from_int(un),
                             R"(.\\n     (IOSTAT value is )", m_str::str_from_int(ios), ".)");
        kvtun(un);
        kvtios(ios);
        fixed::assign(errmes, "E-ERROR backspacing file");
        termination::error_stop("KVBSP", errmes, termination::ordinary_error);
    }
}

void endseq(int32_t unit, std::string_view ftype, bool& endok, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ENDSEQ"};
    kv_callinfo::call_frame frame(name);
    endok = false;
    const bool header = is_word(ftype, "header");
    const bool formatted = is_word(ftype, "formatted");
    if (!header && !formatted && !is_word(ftype, "unformatted")) {
        fixed::assign(errmes, "E-UNEXPECTED FILE TYPE");
        termination::error_stop("ENDSEQ", errmes, termination::ordinary_error);
    }
    // The pass must begin at the first record, wherever the caller left the unit.
    kvrew(unit, errmes);
    if (header) {
        int64_t size = 0;
        if (const int32_t ios = units::size(unit, size); ios != 0) return read_failure(unit, ios, errmes);
        if (size >= 2) {
            std::array<std::byte, 4> last{};
            std::size_t got = 0;
            if (const int32_t ios = units::read_stream(unit, size - 3, last, got); ios != 0) {
                return read_failure(unit, ios, errmes);
            }
        }
    } else {
        // One pass over the records (which checks their framing) leaves the unit after the
        // last of them, where a second counting pass would leave it too.
        std::string line;
        // With three records the loop sees status 0 three times and end of file on the fourth
        // call, which is the expected finish. Any other nonzero status means the file could not be
        // read through.
        int32_t ios = 0;
        while ((ios = formatted ? units::read_line(unit, line) : units::skip_record(unit)) == 0) {
        }
        if (ios != units::iostat_end_of_file) return read_failure(unit, ios, errmes);
    }
    endok = true;
}
