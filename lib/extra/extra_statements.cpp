#include "extra/extra_statements.h"

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"

void mgpeac(int32_t, bool& exsop, bool& exsuse, const startup_checks::extra_statement_counts& counts,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGPEAC"};
    kv_callinfo::call_frame frame(name);
    exsop = false;
    exsuse = false;
    if (counts.nexig == 0) return;
    kv_output::kv_to_out_1('t', 0, "\\\\n %% This program cannot carry out statements of the model's own language"
                                   "\\\\n   given on the Command file yet (xfile, xset, xsubset, xwrite, xdisplay,"
                                   "\\\\n   xtransfer ...). Remove them from the Command file.");
    fixed::assign(errmes, "E-Extra statements on the Command file are not available yet");
    termination::error_stop("MGPEAC", errmes, 15500);
}
