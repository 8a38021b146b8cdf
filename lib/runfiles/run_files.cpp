#include "runfiles/run_files.h"

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/run_control.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "files/unit_pool.h"

namespace run_files {

blocks& vars() {
    static run_state::registered<blocks> b;
    return b;
}

void say(const m_str::str& text) { kv_output::kv_to_out_1('t', 0, text); }

void stop(std::string_view text, std::string& errmes, int32_t type) {
    fixed::assign(errmes, text);
    termination::error_stop("MGONDF", errmes, type);
}

int32_t new_unit(std::string_view description, std::string& errmes) {
    int32_t unit = 0;
    std::string desc(description);
    kvuni2("new", unit, desc, errmes);
    return unit;
}

}  // namespace run_files

void mgipfl() { run_files::vars().mglg1 = run_files::open_flags(); }

void mgfindscrdir(std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGFINDSCRDIR"};
    kv_callinfo::call_frame frame(name);
    bool iscmdf = false;
    kvcmdf(iscmdf, errmes);
    if (!iscmdf) return;
    const std::string_view cmdfil = kvbas1_variables::vars().cmdfil;
    // Only a full stop of the last path component starts the suffix: "../runs/sim" has none.
    const std::size_t slash = cmdfil.find_last_of('/');
    const std::size_t from = slash == std::string_view::npos ? 0 : slash + 1;
    std::size_t dot = cmdfil.find_last_of('.');
    if (dot == std::string_view::npos || dot < from) dot = cmdfil.size();
    const std::string_view stem = cmdfil.substr(0, fixed::significant_length(cmdfil.substr(0, dot)));
    fixed::assign(run_files::vars().progscratchdir, std::string(stem) + "-xxkvxxx");
}

void mgcfn(int32_t mmnfl, const mrmgcom1::column<mrmgcom1::actual_names>& afn, int32_t row, int32_t slot,
           std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCFN"};
    kv_callinfo::call_frame frame(name);
    const auto stop = [&](std::string_view text) {
        fixed::assign(errmes, text);
        termination::error_stop("MGCFN", errmes, termination::internal_error);
    };
    const bool rowok = row >= 1 && row <= mmnfl && row <= afn.size();
    const bool slotok = slot >= 1 && slot <= mrmgcom1::max_actual_files;
    if (!rowok || !slotok) {
        kv_output::kv_to_out('t', 0, "MGFCN. ARG1=", std::to_string(row), ", ARG2=", std::to_string(slot));
        stop(rowok ? "E-ARG2 problem" : "E-ARG1 problem");
        return;
    }
    if (fixed::is_blank(afn(row)[static_cast<std::size_t>(slot - 1)])) {
        kv_output::kv_to_out('t', 0, R"(\\n [AFN()", std::to_string(row), ",", std::to_string(slot), ") is blank.]");
        stop("E-AFN problem");
    }
}
