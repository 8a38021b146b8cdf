/*
 * Reads the total shocks from the work file and rescales them in place to one subinterval's share.
 * A cursor runs through the shock array in step with the counts per variable, and the type picks
 * the formula. Each call starts again from the stored totals, so no call depends on an earlier
 * one.
 */
#include "shocks/subinterval_shocks.h"

#include "base/error_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "base/units.h"
#include "har/sequential_blocks.h"
#include "har/sequential_search.h"

namespace {

[[noreturn]] void stop(std::string_view text, int32_t type, std::string& errmes) {
    error_text::stop_with_errmes("MGCPSI", text, type, errmes);
}

}  // namespace

void mgcpsi(int32_t swkun, std::span<const int32_t> shcomp, std::string_view cvctp, std::span<float> shock,
            int32_t tshock, double sidone, double silen, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCPSI"};
    kv_callinfo::call_frame frame(name);
    // The search for "SHOC" must start at the beginning, wherever earlier use left the file.
    units::rewind(swkun);
    std::string tempch(4, ' ');
    posfil(swkun, "SHOC", tempch, errmes);
    int32_t total = 0;
    std::string tfilpb(4, ' ');
    r1r1bd(swkun, "MMSHK", shock, 1, total, "    ", tfilpb, errmes);
    if (total != tshock) stop("E-Unexpected number of shocks on the work file", termination::internal_error, errmes);

    int32_t cursor = 0;
    for (std::size_t v = 0; v < shcomp.size(); ++v) {
        // A variable without a type gets a blank and is refused below.
        const char type = v < cvctp.size() ? cvctp[v] : ' ';
        if (type != 'p' && type != 'c' && type != 'n') {
            stop("E-Cannot shock this type of variable", termination::ordinary_error, errmes);
        }
        // Stops before an element past tshock is touched; the sum is 64-bit so that it cannot
        // overflow.
        if (shcomp[v] < 0 || int64_t{cursor} + shcomp[v] > tshock) break;
        for (int32_t k = 0; k < shcomp[v]; ++k) {
            float& value = shock[static_cast<std::size_t>(cursor + k)];
            const double x = value;
            if (type == 'p') {
                const double levels = x * sidone + 100.0;
                // Zero or below: the share of a path linear in the levels has no meaning there.
                if (levels <= 0.0) {
                    kv_output::kv_to_out_1(
                        't', 0, m_str::str("\\\\n Error partitioning shock.\\\\n Levels value is zero before this subinterval."));
                    stop("E-Partition shock error", termination::ordinary_error, errmes);
                }
                // A shock of 50 with sidone 0.5 and silen 0.5 has levels 125 and gives 2500 / 125
                // = 20. The first half gives 25, and 1.25 x 1.20 is the full 1.5.
                value = static_cast<float>(((x * silen) * 100.0) / levels);
            } else if (type == 'c') {
                value = static_cast<float>(x * silen);
            }
        }
        cursor += shcomp[v];
    }
    // Counts that add up to less than tshock show here.
    tsteqi(cursor, tshock, "E 1 150", errmes);
}
