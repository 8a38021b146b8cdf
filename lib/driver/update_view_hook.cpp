/*
 * Forwards mgutp to the function installed in one shared static table; the slot is tested first,
 * so an empty one is not called.
 */
#include "driver/update_view_hook.h"

#include "base/termination.h"

namespace update_view_hook {

table& vars() {
    static table state;
    return state;
}

}  // namespace update_view_hook

void mgutp(int32_t csno, mgbas1::tpcsvcrpointers& rptr, mgbas1::tpcsvcdpointers& dptr, std::string& errmes) {
    const auto& slot = update_view_hook::vars().mgutp;
    if (!slot) termination::stop_with_text("MGUTP", "Hook of the generated program not installed");
    slot(csno, rptr, dptr, errmes);
}
