/*
 * Prints a run of consecutive array elements, one line each, after checking the requested range
 * against the array.
 */
#include "startup/array_output.h"

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"

void kvtoac(char act, int32_t unit, std::span<const std::string> array, int32_t start, int32_t number,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVTOAC"};
    kv_callinfo::call_frame frame(name);
    const int32_t dim = static_cast<int32_t>(array.size());
    tstlei(0, number, "E 1 110", errmes);
    tstlei(1, start, "E 1 120", errmes);
    // Start 3 with number 4 ends at position 6, so the array needs at least six elements.
    tstlei(start + number - 1, dim, "E 1 130", errmes);
    if (fixed::begins_with(errmes, 'E')) {
        termination::error_stop("KVTOAC", errmes, termination::ordinary_error);
        return;
    }
    for (int32_t k = start; k < start + number; ++k) {
        // Positions count from 1, hence the shift.
        kv_output::kv_to_out_1(act, unit, array[static_cast<std::size_t>(k - 1)]);
    }
}
