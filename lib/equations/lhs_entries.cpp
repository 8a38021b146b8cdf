/*
 * Writes one matrix entry as a record on the Equations work file and counts it, or ends the run
 * when the write fails.
 */
#include "equations/lhs_entries.h"

#include <span>

#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/io_failures.h"

namespace lhs_entries {

void sink::record(float value, int32_t r, int32_t j, int32_t& strhnz) const {
    // Row and column follow the value in the record, in this order.
    const int32_t numbers[2] = {r, j};
    const int32_t ios =
        units::write_record(ewkun, {std::as_bytes(std::span(&value, 1)), std::as_bytes(std::span(numbers))});
    if (ios != 0) {
        if (totnz_reported) {
            kv_output::kv_to_out('t', 0, "At write error, TOTNZ=", m_str::str_from_int(*totnz_reported),
                                 " (may not be quite up-to-date)");
        }
        keep_io_message();
        termination::error_stop(caller, errmes, termination::write_error, ios, ewkun);
    }
    // Reached only after a good write, so failures are not counted.
    ++strhnz;
}

}  // namespace lhs_entries
