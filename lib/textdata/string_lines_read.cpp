/*
 * Reads input lines one at a time into chosen slots of a character store that holds equal-length
 * strings back to back. kvinca checks lengths and room first, then passes each line through a
 * scratch string and copies it to its slot. doneok is cleared before the checks, so the return
 * after a failed read leaves it false.
 */
#include "textdata/string_lines_read.h"

#include <algorithm>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/termination.h"
#include "terminal/prompted_input.h"

namespace {

// Whether strings st, st + jump, ... (number of them) lie within the first `room` strings.
// A negative jump must not run below the first string either.
bool strings_fit(int64_t room, int64_t st, int64_t number, int64_t jump) {
    int64_t offset = 0;
    int64_t last = 0;
    // The last string is st + (number - 1) * jump: st 3, number 4 and jump 2 give 9. An overflow
    // in either step counts as no fit.
    if (__builtin_mul_overflow(number - 1, jump, &offset) || __builtin_add_overflow(st, offset, &last)) return false;
    if (st < 1 || last > room) return false;
    return number <= 0 || last >= 1;
}

}  // namespace

void kvinca(int32_t readun, std::string_view style, int64_t maxnumstrings, int64_t st, int64_t number, int64_t jump,
            int32_t lenstringsinmemory, int32_t charstpos, int32_t lenstringstoread, bool& doneok,
            std::string& errmes, std::span<char> stringarray) {
    static const kv_callinfo::routine_name name{"KVINCA"};
    kv_callinfo::call_frame frame(name);
    if (fixed::trim(style) != "kv") {
        error_text::stop_with_errmes("KVINCA", "E-Unexpected STYLE: " + std::string(fixed::trim(style)),
                                     termination::internal_error, errmes);
    }
    doneok = false;
    // The sum is taken in 64 bits so that it cannot overflow. With strings of 12 characters and
    // charstpos 5, at most 8 can be read.
    if (lenstringsinmemory < int64_t{lenstringstoread} + charstpos - 1 || charstpos < 1 || lenstringstoread < 0) {
        error_text::stop_with_errmes("KVINCA", "E-Bad string length integers", termination::internal_error, errmes);
    }
    // The store cannot hold more strings than its characters allow, whatever the caller says.
    const int64_t held = lenstringsinmemory > 0 ? static_cast<int64_t>(stringarray.size()) / lenstringsinmemory : 0;
    if (!strings_fit(std::min(maxnumstrings, held), st, number, jump)) {
        error_text::stop_with_errmes("KVINCA", "E-Not room to read strings", termination::internal_error, errmes);
    }
    if (number <= 0) {
        doneok = true;
        return;
    }
    std::string text(static_cast<std::size_t>(lenstringstoread), ' ');
    for (int64_t i = 1; i <= number; ++i) {
        bool ok = false;
        kvinc2(readun, text, ok, errmes);
        // The copy below has not run yet, so the slot of the failed line keeps its old characters.
        if (!ok) return;
        const int64_t string_number = st + (i - 1) * jump;
        // With strings of 12 characters, charstpos 3, st 2 and jump 2, the second line goes to
        // string 4 and starts at offset 3 * 12 + 2 = 38.
        const int64_t first = (string_number - 1) * lenstringsinmemory + charstpos - 1;  // from 0
        std::copy(text.begin(), text.end(), stringarray.begin() + first);
    }
    doneok = true;
}
