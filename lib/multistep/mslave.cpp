#include "multistep/mslave.h"

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "base/kv_output.h"
#include "multistep/servant_directories.h"

namespace mslave {

module& vars() {
    static run_state::registered<module> m;
    return m;
}

int write_finished_file() {
    return mslave_methods::write_protocol_file(vars().thisslavefinishedfile, "Finished");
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

    // Written whole under a temporary name and renamed, so the master never reads half a line.
    // A failure is only reported: the fatal-error exit in progress must not be disturbed.
    if (mslave_methods::write_protocol_file(mslave::vars().thisslave_masterstopfile, line) != 0) {
        kv_output::say(" %% Could not write the Master Stop file ",
                       std::string(fixed::trim(mslave::vars().thisslave_masterstopfile)), ".");
    }
}
