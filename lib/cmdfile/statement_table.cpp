/*
 * Turns a fixed list of prototype statements into the grammar that cmrdf reads a Command file
 * against, and drives one reading pass over it. Each pass gets its own blank-filled copy of the
 * list, in which the method statement may be swapped for a wider one. A counting pass ends as soon
 * as cmrdf returns, while a storing pass also sets the shared statements_read flag. It then either
 * points the user to the log and ends the run, or lets the raw lines go.
 */
#include "cmdfile/statement_table.h"

#include <array>
#include <string_view>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/mgdebg.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "cmdfile/kvcm.h"
#include "cmdfile/reader.h"
#include "files/sequential_files.h"
#include "terminal/temporary_log.h"

namespace {

// Counts from 1 in table order: "equations file" is 1 and "method" is 15, which prototypes() turns
// into index 14. Adding or removing a row above "method" must change this number too, or the
// "path" form would overwrite a different statement.
constexpr int32_t method_entry = 15;
constexpr int32_t path_method_switch = 130;

// Keep the first items prefix-free: every keyword must stay reachable by some abbreviation.
constexpr std::array<std::string_view, statement_table::nscmd> table = {
    "equations file = * ;",
    "solution file = * ;",
    "exogenous ... ;",
    "endogenous ... ;",
    "rest exogenous|endogenous ;",
    "use environment|lu|equations|slc|bcv file * ;",
    "take closure from environment|lu|solution file * ;",
    "modify closure from environment|lu|solution file * ;",
    "swap ... ;",
    "cumulatively-retained endogenous ... ;",
    "shock ... ;",
    "Pivot parameter = * ;",
    "save environment|LU file * ;",
    "verbal description = ... ;",
    "method = johansen|euler|midpoint|GRAGG|newton|RungeKutta ;",
    "RK Flavor = RK2|RK4|RK6|BoSha32|TsiPa54|DoPri54|TsiPa87|Gragg246 ;",
    // Both spellings: the Runge-Kutta settings read "accuracy_only".
    "adaptive step size = yes|accuracy-only|accuracy_only|NO ;",
    "epsTolerance = * ;",
    "epsSpecialTolerance = * ;",
    "SpecialVars = ... ;",
    "Tolerance nIgnore = * ;",
    "maxConsecutiveRetries = * ;",
    "RetryAdjustmentFactor = * ;",
    "steps = ... ;",
    "SSL = NONE|all|last ;",
    "SUP = NONE|all|last ;",
    "display file|width|length|decimals = * ;",
    "extrapolation accuracy file = yes|NO ;",
    "file * = * ;",
    "updated file|terminal|formula ... ;",
    "intermediate file|extra * = * ;",
    "model = * ;",
    "version = * ;",
    "identifier = ... ;",
    "XAC-retained ... ;",
    "log file|only = * ;",
    "simulation = YES|no|analyse-closure|policy-closure-analyse ;",
    "CPU = yes|each-action|NO ;",
    "EAA = yes|NO ;",
    "NRP = yes|NO ;",
    "NEQ = yes|NO ;",
    "NDS = yes|NO ;",
    "NWR = yes|NO ;",
    "NUD = yes|NO ;",
    "NIR = yes|NO ;",
    "IZ1 = yes|NO ;",
    "KZ2 = yes|NO ;",
    "DWS = yes|NO ;",
    "RQF = * ;",
    "TWC = yes|NO ;",
    "NWE = yes|NO ;",
    "subintervals = * ;",
    "Auxiliary files = * ;",
    "BCV file = * ;",
    "NSC = yes|NO ;",
    "DPN = yes|NO ;",
    "D1C = yes|NO ;",
    "DOI = yes|NO ;",
    "NEL = yes|NO ;",
    "NSE = yes|NO ;",
    "M28 = yes|NO ;",
    "xwrite ... ;",
    "xdisplay ... ;",
    "xfile ... ;",
    "xset ... ;",
    "xsubset ... ;",
    "NAS = yes|NO ;",
    "NWT = yes|NO ;",
    "SUI = yes|NO ;",
    "automatic accuracy = yes|NO ;",
    "accuracy figures|percent|criterion = * ;",
    "minimum subinterval length|fails = * ;",
    "range test updated|initial values = updated|extrapolated|BOTH|no|YES|warn ;",
    "scale equations = yes|NO ;",
    "statements to shock variable with none exogenous are ok = yes|NO ;",
    "debug options = ... ;",
    "levels results = YES|no ;",
    "closure information file = * ;",
    "SVI file = * ;",
    "start with * = * ;",
    "check-on-read coefficients|sets|elements|all|exact = yes|warn|no ;",
    "ashock ... ;",
    "assertions = YES|no|warn ;",
    "subtotal ... ;",
    "slc file|system_coefficients = YES|no ;",
    "xtransfer ... ;",
    "tshock ... ;",
    "duplicate headers = DELETE|keep|warn|ignore ;",
    "randomize = * ;",
    "set elements read style = MIRTA|flexible ;",
    "complementarity steps_approx_run|do_approx_run|report_state_changes|redo_steps|redo_step_min_fraction|"
    "state/bound_error|do_acc_run|approx_as_subtot|subtotals|tolerance|expression_tolerance|variable_tolerance "
    "= ... ;",
    "auto_shocks = YES|no ;",
    "CVL file|system_coefficients = * ;",
    "UDC file = * ;",
    "AVC file = * ;",
    "final_level|change|percent_change|tfinal_level|achange|tchange|apercent_change|tpercent_change ... ;",
    "structurally singular solve modified equations = yes|NO ;",
    "initialise|initialize coefficients = * ;",
    "share_memory ... ;",
    "KorvineLU = YES|no ;",
    "KVLUSearchDepth = * ;",
    "KVLUEpsColFilter = * ;",
    "KVLUTreatAsZero = * ;",
    "KVLUPivotReuseU = * ;",
    "KVLUOptimize = * ;",
    "KVLUMaxColDense = * ;",
    " = YES|no ;",
    "Markowitz pivots in LU48 = yes|NO ;",
    "lu48 use_original|compress|increase_mmnz = yes|no|few|slow|medium|fast|veryfast ;",
    "Newton shock|steps-per-euler|extra-steps-at-end = * ;",
    "report Newton errors|min_error = * ;",
    "xpostsim ... ;",
    "arithmetic problems = fatal|warn ;",
    "LU decompose transpose = yes|NO ;",
    "postsim = YES|no ;",
    "WHS = YES|no ;",
    "ESH = yes|NO ;",
    "servants = no|1|2 ;",
    "condensation information file = * ;",
    "submatrix nonzeros information file = * ;",
    "pivots ... ;",
    "base analyse-closure file = * ;",
    "WriteHAV2 = Never|Always|IfNeeded ;",
    "homogeneity check|simulation = real|nominal ;",
    "WriteHAV3 = Never|Always|IfNeeded ;",
    "data job min|low memory = YES|no ;",
    "threads = * ;",
    "tear-case = * ;",
    "ms66-blocks = * ;",
};

// Replaces the whole method row, so it must repeat that row's choices and differ only by "path". A
// method added to the table alone would vanish from the grammar whenever switch 130 is on.
constexpr std::string_view method_with_path = "method = johansen|euler|midpoint|GRAGG|newton|path|RungeKutta ;";

}  // namespace

namespace statement_table {

// Builds a new vector at each call and reads the debug switch then, so a switch changed between
// two passes would give them different grammars.
std::vector<std::string> prototypes() {
    std::vector<std::string> scmd;
    scmd.reserve(table.size());
    // Row order is kept, so a prototype's position in the result equals its position in the table.
    // A row has to fit in prototype_length characters; the longest, for complementarity, takes 215
    // of the 256.
    for (std::string_view p : table) scmd.push_back(fixed::make(p, prototype_length));
    if (mgdebg::is_on(path_method_switch)) fixed::assign(scmd[method_entry - 1], method_with_path);
    return scmd;
}

}  // namespace statement_table

// The outcome in doneok counts only for a storing pass; a counting pass returns before looking at
// it, so faulty statements are not acted on here until the storing pass meets them.
void mgrcmf(bool prelim, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGRCMF"};
    kv_callinfo::call_frame frame(name);
    bool doneok = false;
    cmrdf(statement_table::prototypes(), prelim, doneok, errmes);
    if (prelim) return;
    // Set before doneok is tested, so the flag is already true while the error ending below runs.
    kvcm::vars().statements_read = true;
    if (!doneok) {
        kv_output::kv_to_out_1('t', 0, "\\\\n There is at least one error in your Command file.");
        // Starts as 'n', the value tested below as "no log"; the advice to look in a log is given
        // only when kvlog has set another letter.
        char logch = 'n';
        int32_t logun = 0;
        kvlog(logch, logun, errmes);
        if (logch != 'n') {
            // The log named here must be there to read when the run has ended.
            temporary_log::keep_as_the_log(logun);
            kviefn(0, logun, "To see the error(s), look at the LOG file", errmes);
            kv_output::kv_to_out_1('t', 0, "(Search for %% in this LOG file.)");
        }
        // Stands outside the log test: a faulty Command file ends the run whether or not there is
        // a log to point to.
        error_text::stop_with_errmes("MGRCMF", "E-Error in command file input", termination::ordinary_error,
                                     errmes);
    }
    // Reached only by a storing pass without faults. The early return for prelim matters here, as
    // the raw lines must outlast the counting pass.
    kvcm::kvdacmfl(errmes);
}
