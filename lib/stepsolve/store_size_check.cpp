/*
 * Lets the run go on when MMNZ1 is at least MMNZ; otherwise it prints both sizes and then ends the
 * run as an internal error.
 */
#include "stepsolve/store_size_check.h"

#include "base/error_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"

void mgtzz1(std::string_view /*caller*/, int32_t mmnz1, int32_t mmnz, bool /*ecshm*/, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGTZZ1"};
    kv_callinfo::call_frame frame(name);
    // Equal sizes pass: 500 and 500 return here, 499 against 500 stops.
    if (mmnz1 >= mmnz) return;
    kv_output::kv_to_out('t', 0, " MMNZ1 should be at least as large as MMNZ. But MMNZ=", m_str::str_from_int(mmnz),
                         " and MMNZ1=", m_str::str_from_int(mmnz1), ".");
    error_text::stop_with_errmes("MGTZZ1", "E-MMNZ1 less than MMNZ", termination::internal_error, errmes);
}
