#include "equations/condensed_layout.h"

#include "base/kv_output.h"
#include "base/termination.h"

namespace {

// Prefix sums of sizes over the objects of status "c"; the number of those objects.
int32_t running_totals(int32_t n, std::span<const int32_t> sizes, std::span<const std::string> status,
                       std::span<int32_t> before, int64_t& total) {
    total = 0;
    int32_t condensed = 0;
    for (int32_t i = 0; i < n; ++i) {
        before[static_cast<std::size_t>(i)] = static_cast<int32_t>(total);
        if (status[static_cast<std::size_t>(i)] == "c") {
            total += sizes[static_cast<std::size_t>(i)];
            ++condensed;
        }
    }
    return condensed;
}

}  // namespace

void mgrcbf(int32_t numvc, std::span<const int32_t> ncp, std::span<const std::string> vcstat, int32_t numeq,
            std::span<const int32_t> neq, std::span<const std::string> eqstat, std::span<int32_t> colbf,
            std::span<int32_t> rowbf, int64_t& totcol, int64_t& totrow, std::string& /*errmes*/) {
    if (running_totals(numvc, ncp, vcstat, colbf, totcol) == 0) {
        // The statuses come from the table file, which a description writer may make so.
        kv_output::kv_to_out('t', 0, " %% Header 'VCST' of the auxiliary table file gives no variable the status 'c' "
                                     "of the condensed system, which a model with equations needs: the "
                                     "description files cannot be used.");
        termination::error_stop("MGRCBF", "E-No vectors in condensed system", termination::reached_by_input);
    }
    if (running_totals(numeq, neq, eqstat, rowbf, totrow) == 0) {
        // The statuses come from the table file: one without a condensed equation is damaged.
        kv_output::kv_to_out('t', 0, " %% Header 'EQST' of the auxiliary table file gives no equation the status 'c' "
                                     "of the condensed system: the description files are damaged.");
        termination::error_stop("MGRCBF", "E-No equations in condensed system", termination::reached_by_input);
    }
}
