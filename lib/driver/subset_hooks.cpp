/*
 * Forwards mrsssp to the function held in one static table, built on first use and shared by all
 * callers. The answer is compared exactly after the call, so "Y" stops the run.
 */
#include "driver/subset_hooks.h"

#include "base/kv_callinfo.h"
#include "base/termination.h"

namespace subset_hooks {

table& vars() {
    static table state;
    return state;
}

}  // namespace subset_hooks

void mrsssp(int32_t ssno, std::string& ch, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRSSSP"};
    kv_callinfo::call_frame frame(name);
    const auto& slot = subset_hooks::vars().mrsssp;
    if (!slot) termination::stop_with_text("MRSSSP", "Hook of the generated program not installed");
    slot(ssno, ch, errmes);
    if (ch != "y" && ch != "n")
        termination::error_stop("MRSSSP", "E-Unexpected SSPOSTSIM: " + ch, termination::internal_error);
}
