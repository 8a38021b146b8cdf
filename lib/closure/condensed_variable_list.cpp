#include "closure/condensed_variable_list.h"

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/termination.h"

void mgcvc(std::string_view action, int32_t numvc, const mrmgcom1::column<std::string>& vcnam,
           const mrmgcom1::column<int32_t>& ncp, const mrmgcom1::column<std::string>& vcstat, int32_t numcvc,
           mrmgcom1::column<std::string>& cvcnam, mrmgcom1::column<int32_t>& cvcncp, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCVC"};
    kv_callinfo::call_frame frame(name);
    if (action != "c" && action != "b") {
        error_text::stop_with_errmes("MGCVC", "E-Unexpected ACTION", termination::internal_error, errmes);
    }
    const bool with_backsolved = action == "b";
    int32_t listed = 0;
    for (int32_t v = 1; v <= numvc; ++v) {
        const char status = vcstat(v)[0];
        if (status != 'c' && !(with_backsolved && status == 'b')) continue;
        ++listed;
        // The count check below reports a table that the list overruns.
        if (listed > numcvc) break;
        fixed::assign(cvcnam(listed), vcnam(v));
        cvcncp(listed) = ncp(v);
    }
    tsteqi(listed, numcvc, "E 1 100", errmes);
}
