#include "multistep/mslave.h"

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/sequential_files.h"

namespace mslave {

module& vars() {
    static run_state::registered<module> m;
    return m;
}

}  // namespace mslave

void mgcmsf(std::string_view reason, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCMSF"};
    kv_callinfo::call_frame frame(name);
    const std::string_view why = fixed::trim(reason);
    std::string line;
    if (why == "fatal") {
        line = errmes;
    } else if (why == "outrange") {
        line = "outrange";
    } else {
        fixed::assign(errmes, "E-Unexpected StopReason: " + std::string(reason));
        termination::error_stop("MGCMSF", errmes, termination::internal_error);
    }

    std::string own_error(70, ' ');
    int32_t unit = 0;
    kvunit("new", unit, own_error);
    if (fixed::begins_with(own_error, 'E')) return;
    int32_t acrecl = 0;
    bool openok = false;
    opseq(unit, mslave::vars().thisslave_masterstopfile, "new", "formatted", 0, acrecl, openok, own_error);
    if (openok) {
        if (const int32_t ios = units::write_line(unit, line); ios != 0) {
            termination::error_stop("MGCMSF", errmes, termination::write_error, ios, unit);
        }
        clseq(unit, "keep", own_error);
    }
    kvunit("end", unit, own_error);
}
