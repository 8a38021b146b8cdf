/*
 * Turns the status number of a failed memory or input-output operation into a printed explanation
 * and an error text for the caller. The memory reports first look up the compiler family, because
 * the same number means different things from one family to another. Reports that receive a status
 * pass it on to kvtios, which prefers the text held in the shared iomsgstring to its own short
 * table. keep_io_message fills that shared text, so it has to run before the kvtios call that
 * should print it. What happens after a report is left to the caller, except that kvderr itself
 * stops the run for one kind of failure.
 */
#include "base/io_error_reports.h"

#include <array>
#include <optional>
#include <string_view>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/release_info.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/termination_callbacks.h"
#include "base/units.h"

namespace {

// What each compiler family's run time reports for an allocation of something already
// allocated and a deallocation of something not allocated.
struct family_statuses {
    // Six characters, trailing blanks included. family_of compares the whole text, so a code
    // without its blanks would match no row.
    std::string_view code;
    int32_t already_allocated;
    int32_t not_allocated;
};
// The numbers have a meaning only within their row: 151 is "already allocated" for "IF32  ", while
// for "GF32  " it is just another failure and 5014 takes that place.
constexpr std::array<family_statuses, 6> families{{
    {"IF32  ", 151, 153},
    {"IF64  ", 151, 153},
    {"LF95  ", 1001, 1003},
    {"LF90  ", 165, 166},
    {"GF32  ", 5014, 1},
    {"GF64  ", 5014, 1},
}};

// kvccmp receives two strings already sized to 6 and 70 blanks. Only the first is used here.
std::string family_code() {
    std::string code(6, ' ');
    std::string e(70, ' ');
    kvccmp(code, e);
    return code;
}

// An unlisted code gives no value, and the callers then choose their general message whatever the
// status is.
std::optional<family_statuses> family_of(std::string_view code) {
    for (const auto& f : families) {
        if (f.code == code) return f;
    }
    return std::nullopt;
}

m_str::str num(int32_t value) { return m_str::str_from_int(value); }

void name_unit(int32_t unit) {
    // The callback is optional. With none registered, the report simply goes on without the unit's
    // name.
    if (const auto& name = termination::registered().name_unit) name(unit);
}

}  // namespace

void kvaerr(int32_t astat, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVAERR"};
    kv_callinfo::call_frame frame(name);
    const std::string code = family_code();
    const auto family = family_of(code);
    // The test of family comes first because it may hold no value. With an unlisted code even
    // status 151 is reported as a lack of memory.
    const bool already = family && astat == family->already_allocated;
    kv_output::kv_to_out_1('t', 0, already ? R"(\\n %% Trying to allocate something already allocated.)"
                                           : R"(\\n %% Unable to allocate sufficient memory.)");
    kv_output::kv_to_out('t', 0, " (IOSTAT value is ", num(astat), ".)");
    kvtios(astat);
    if (!already) {
        fixed::assign(errmes, "E-Insufficient memory");
    } else if (code == "GF32  " || code == "GF64  ") {
        // This family's status also stands for lack of memory.
        fixed::assign(errmes, "E-Insufficient memory, or, trying to allocate something already allocated");
    } else {
        fixed::assign(errmes, "E-Trying to allocate something already allocated");
    }
}

void kvderr(int32_t astat, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVDERR"};
    kv_callinfo::call_frame frame(name);
    const auto family = family_of(family_code());
    // Status 1 with "GF64  " means not allocated. The same 1 with "IF64  " is the general error,
    // since that row expects 153.
    const bool not_allocated = family && astat == family->not_allocated;
    kv_output::kv_to_out_1('t', 0, not_allocated ? R"(\\n %% Trying to deallocate something not allocated.)"
                                                 : R"(\\n %% Error deallocating memory.)");
    kv_output::kv_to_out('t', 0, " (IOSTAT value is ", num(astat), ".)");
    kvtios(astat);
    if (not_allocated) {
        fixed::assign(errmes, "E-Trying to deallocate something not allocated");
        // Releasing something that is not allocated is treated as an internal error and ends the
        // run here. errmes is set first because it is also the text given to the stop.
        termination::error_stop("KVDERR", errmes, termination::internal_error);
    }
    fixed::assign(errmes, "E-Deallocation error");
}

void kvrerr(int32_t unit, int32_t ios, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVRERR"};
    kv_callinfo::call_frame frame(name);
    kv_output::kv_to_out('t', 0, R"(\\n  **STOP since error during read from unit number )", num(unit),
                         R"(.\\n     (IOSTAT value is )", num(ios), ".)");
    name_unit(unit);
    kvtios(ios);
    fixed::assign(errmes, "E-Read error");
}

void kvwerr(int32_t unit, int32_t ios, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVWERR"};
    kv_callinfo::call_frame frame(name);
    std::string e(70, ' ');
    kvswer(true, e);
    // Output that could not reach its file: the unit layer names the file and the system's
    // reason (no room, a file-size limit), whichever routine met the failure.
    if (units::write_failed(ios)) keep_io_message();
    kv_output::kv_to_out('t', 0, R"(\\n  ** ERROR during write to unit number )", num(unit),
                         R"(.\\n     (IOSTAT value is )", num(ios), R"(.) \\n Is the disk full?\\n)");
    name_unit(unit);
    // Must follow the copy made by keep_io_message above, so that the unit layer's own reason is
    // printed instead of a text chosen by number.
    kvtios(ios);
    fixed::assign(errmes, "E-WRITE ERROR");
}

void kveofe(int32_t unit, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVEOFE"};
    kv_callinfo::call_frame frame(name);
    kv_output::kv_to_out('t', 0, R"(\\n  **STOP since end of file reached during\\n    a read statement from unit number )",
                         num(unit), ".");
    name_unit(unit);
    fixed::assign(errmes, "E--END OF FILE DURING READ");
}

void kviwer(int32_t ios, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVIWER"};
    kv_callinfo::call_frame frame(name);
    kv_output::kv_to_out('t', 0, R"(\\n  ** ERROR during internal write.\\n     (IOSTAT value is )", num(ios), ".)");
    kvtios(ios);
    fixed::assign(errmes, "E-Internal write error");
}

void kvtios(int32_t iostat) {
    static const kv_callinfo::routine_name name{"KVTIOS"};
    kv_callinfo::call_frame frame(name);
    // A stored message that is not blank wins over the number, even over one listed below.
    std::string_view text = fixed::trim(kvbas1_variables::vars().iomsgstring);
    if (text.empty()) {
        switch (iostat) {
            case 5001: text = "Tried formatted or unf read from opposite file type"; break;
            case 5008: text = "Tried to read past end-of-file record"; break;
            case 5016: text = "Attempted to read more data than exists in a record"; break;
            case -2: text = "end-of-record condition occurred (?nonadvancing read?)"; break;
            case -1: text = "end-of-file condition occurred"; break;
            // With no stored message and an unlisted number, nothing is printed, not even the
            // heading lines.
            default: return;
        }
    }
    kv_output::kv_to_out_1('t', 0, " ");
    kv_output::kv_to_out_1('t', 0, " %% The input-output library's own message about this error follows:");
    kv_output::kv_to_out_1('t', 0, std::string(text));
    kv_output::kv_to_out_1('t', 0, " ");
}

// The text is fitted to the length iomsgstring already has, so a longer message loses its end.
void keep_io_message() { fixed::assign(kvbas1_variables::vars().iomsgstring, units::message()); }
