/*
 * Turns a coefficient's number into the zero-filled four-character header used in value files, and
 * ends the run for numbers that need more digits.
 */
#include "model/value_headers.h"

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "tables/mrmgcom1.h"

namespace value_headers {

std::string four_digits(int32_t csno, std::string_view caller) {
    // Four digits is all the name holds: a model of more coefficients is the user's.
    constexpr int32_t max_header_number = 9999;
    if (csno > max_header_number) {
        kv_output::kv_to_out('t', 0, "\\\\n %% Coefficient \"", fixed::trim(mrmgcom1::vars().csnam(csno)),
                             "\" is number ", std::to_string(csno), " of the model: the files of\\\\n  ",
                             "coefficient values (SLC, CVL, UDC and AVC files) name at most ",
                             std::to_string(max_header_number), " coefficients:\\\\n  this model cannot be simulated.");
        termination::error_stop(caller, "E-INTERNAL WRITE ERROR", termination::reached_by_input);
    }
    const std::string d = std::to_string(csno);
    // Number 42 gives two zeros and "42", so "0042". The check above must come first: with five
    // digits the unsigned 4 - d.size() would wrap to a huge count.
    return std::string(4 - d.size(), '0') + d;
}

}  // namespace value_headers
