#include "extra/token_reading.h"

#include <cstddef>

#include "base/fixed_text.h"
#include "base/termination.h"

namespace token_reading {

[[noreturn]] void stop(std::string_view caller, std::string_view text, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop(caller, text, termination::internal_error);
}

std::string fetch(std::string_view caller, int32_t unit, int32_t dim, const token_records::records& array,
                  int32_t position, std::string& errmes) {
    std::string record(token_records::llrec, ' ');
    if (unit > 0) {
        mrgtrc(unit, position, record, errmes);
        return record;
    }
    // A position that a damaged stream sends outside the store ends the run, not the memory.
    if (position < 1 || position > dim || static_cast<std::size_t>(position) > array.size()) {
        stop(caller, "E-Token position outside the store", errmes);
    }
    return token_records::record_at(array, position);
}

}  // namespace token_reading
