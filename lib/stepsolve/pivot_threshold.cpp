// The pivot threshold: its source, its range and its report.
#include "stepsolve/pivot_threshold.h"

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "cmdfile/statement_lookup.h"
#include "equations/lu_file.h"
#include "terminal/numeric_input.h"

namespace {

// Applies only when a Command file lacks the statement; the old LU file and the terminal supply
// their own value.
constexpr float default_u = 0.1f;
constexpr float lowest_u = 0.01f;
constexpr float highest_u = 1.0f;

// Moves u into [0.01, 1] and says so.
void clamp_to_range(float& u, std::string& errmes) {
    // Both bounds are allowed: 0.01 passes unchanged, 0.005 becomes 0.01 and 2 becomes 1.
    if (u >= lowest_u && u <= highest_u) return;
    u = u < lowest_u ? lowest_u : highest_u;
    kv_output::kv_to_out_1('t', 0, " %%WARNING:  value of U must be between 0.01 and one.");
    termination::kvwrn("in", 1);
    fixed::assign(errmes, "W-U must be between 0.01 and one");
}

}  // namespace

// Tries the sources in a fixed order: the old LU file, then the Command file, then the terminal.
// With an old LU file the Command file is not consulted for U at all.
void nvusp(bool useolu, int32_t luunit, float& u, kvcm::statement_store& store, std::string& errmes) {
    static const kv_callinfo::routine_name name{"NVUSP"};
    kv_callinfo::call_frame frame(name);
    bool iscmdf = false;
    if (!useolu) kvcmdf(iscmdf, errmes);
    if (useolu) {
        u = lu_file_pivot_threshold(luunit, errmes);
        kv_output::kv_to_out('t', 0, "\\\\n Value of U from old LU file is ", m_str::str_from_re(u));
        // Comes after the value is printed, so the output shows what the file held, and the
        // closing line shows what will be used.
        clamp_to_range(u, errmes);
    } else if (iscmdf) {
        bool found = false;
        std::string cval = fixed::blanks(20);
        int32_t ival = 0;
        cmpsc("Pivot parameter =", 'r', 4, found, cval, ival, u, store, errmes);
        if (!found) u = default_u;
        // The default lies inside the range, so only a value from the statement needs the test.
        if (found) clamp_to_range(u, errmes);
    } else {
        kv_output::kv_to_out_1('t', 0,
                               "\\\\n  Type in the value of the Pivot parameter for the sparse matrix routines.");
        kv_output::kv_to_out_1('t', 0, "  (It must be between zero and one.)");
        kvinrl(u, errmes);
        clamp_to_range(u, errmes);
    }
    kv_output::kv_to_out('t', 0, "\\\\n (Value of Pivot parameter U to be used is  ", m_str::str_from_re(u), ".)");
}
