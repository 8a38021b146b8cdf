#include "har/data_type_check.h"

#include <string_view>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"

namespace {

// The name of a type letter; empty for a letter outside the four.
std::string_view type_name(char tp) {
    switch (tp) {
        case 'r': return "real";
        case 'd': return "double precision";
        case 'i': return "integer";
        case 'c': return "character";
        default: return "";
    }
}

bool is_real(char tp) { return tp == 'r' || tp == 'd'; }

[[noreturn]] void stop(std::string_view text, int32_t type, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop("KVCDT2", text, type);
}

}  // namespace

bool data_type_known(char tp) { return !type_name(tp).empty(); }

void kvcdt2(bool needexact, char extp, char newtp, bool& dtok, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVCDT2"};
    kv_callinfo::call_frame frame(name);
    if (type_name(extp).empty()) {
        return stop("E-Unexpected EXTP: " + std::string(1, extp), termination::internal_error, errmes);
    }
    dtok = false;
    if (extp == newtp || (!needexact && is_real(extp) && is_real(newtp))) {
        dtok = true;
        return;
    }
    // The type found is the file's: a header of another type (logical, 8-byte integer) or a
    // damaged one is the user's file.
    if (type_name(newtp).empty()) {
        return stop("E-Unexpected NEWTP: " + std::string(1, newtp), termination::reached_by_input, errmes);
    }
    kv_output::kv_to_out('t', 0, " \\\\nExpected ", std::string(type_name(extp)), " data but found ",
                         std::string(type_name(newtp)), " data on the file.");
}
