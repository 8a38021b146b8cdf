#include "closure/subtotal_count.h"

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/termination.h"

void mgcsbt(bool, bool pgdsim, int32_t& nsubto, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCSBT"};
    kv_callinfo::call_frame frame(name);
    nsubto = 0;
    if (!pgdsim) return;
    fixed::assign(errmes, "E-Subtotals are not available in this program yet");
    termination::error_stop("MGCSBT", errmes, 15500);
}
