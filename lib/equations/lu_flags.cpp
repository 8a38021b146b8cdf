// The flags are matched in a fixed order: the singular cases first, then the lack of memory,
// then any other nonzero flag. LU48 warnings add up (1 + 2 = 3), and only the exact values
// below are understood; every other nonzero value is a problem that ends the run.
#include "equations/lu_flags.h"

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "equations/mgsin1.h"

namespace {

using kv_output::say;
using m_str::str_from_int;

constexpr std::string_view routine = "NVIFLG";
constexpr std::size_t xerrm_length = 70;

// One object serves one call. It keeps views and references to the caller's arguments, not copies,
// so it must not outlive them. The texts are trimmed on the way in, so that names padded with
// blanks still match the short literals they are compared with.
class diagnosis {
public:
    diagnosis(std::string_view caller, std::string_view whichr, int32_t iflag, const lu48::info_array& info,
              std::string_view calctp, int32_t licn, std::string_view namec, int32_t lirn, std::string_view namer,
              int32_t minicn, int32_t minirn, std::string& errmes)
        : caller_(fixed::trim(caller)), whichr_(fixed::trim(whichr)), iflag_(iflag), info_(info),
          calctp_(fixed::trim(calctp)), licn_(licn), namec_(fixed::trim(namec)), lirn_(lirn),
          namer_(fixed::trim(namer)), minicn_(minicn), minirn_(minirn), errmes_(errmes) {}

    void run();

private:
    std::string_view caller_, whichr_;
    int32_t iflag_;
    const lu48::info_array& info_;
    std::string_view calctp_;
    int32_t licn_;
    std::string_view namec_;
    int32_t lirn_;
    std::string_view namer_;
    int32_t minicn_, minirn_;
    std::string& errmes_;

    bool lu28a() const { return whichr_ == "lu28a"; }
    bool lu48a() const { return whichr_ == "lu48a"; }
    bool lu48b() const { return whichr_ == "lu48b"; }
    bool lu48c() const { return whichr_ == "lu48c"; }
    // INFO is numbered from 1, as in the messages, so info(1) reads element 0.
    int32_t info(int32_t k) const { return info_[static_cast<std::size_t>(k - 1)]; }

    // Because this cannot return, code after a call to it may assume that the tested condition did
    // not hold.
    [[noreturn]] void stop(std::string_view text, int32_t type) {
        error_text::stop_with_errmes(routine, text, type, errmes_);
    }
    void check_arguments();
    void singular(std::string_view text);
    void duplicate_entries(const m_str::str& count);
    void structurally_singular();
    void numerically_singular();
    [[noreturn]] void memory_report_a();
    [[noreturn]] void memory_report_b();
    [[noreturn]] void memory_end(const std::string& xerrm);
    void too_little_memory(std::string_view returned, int32_t flag);
    void lu28a_parameter(std::string_view name, int32_t present, int32_t newval);
    void lu48_parameters(int32_t newval);
    void larger_value_advice(int32_t newval);
};

// whichr is checked first because the later tests depend on it. LU48C leaves early, since its
// branch in run uses neither calctp nor caller.
void diagnosis::check_arguments() {
    if (!lu28a() && !lu48a() && !lu48b() && !lu48c()) stop("E-Unexpected WHICHR", termination::internal_error);
    if (lu48c()) return;
    if (calctp_ != "1" && calctp_ != "m") stop("E-Unexpected CALCTP", termination::internal_error);
    if (caller_ != "mg" && caller_ != "pv" && caller_ != "nv") {
        stop("E-Unexpected CALLER", termination::internal_error);
    }
}

// The same number means different things for different routines, so each test pairs a flag with
// its routine. For example, -3 goes to memory_report_b for LU28A and LU48A but to memory_report_a
// for LU48B, and -4 is structural singularity for LU48A but short memory for LU28A.
void diagnosis::run() {
    check_arguments();
    const int32_t flag = lu28a() ? iflag_ : info(1);
    if (flag == 0) return;
    if (lu48c()) {
        // For LU48C only -8 lets the run go on: it is counted as an accuracy warning and errmes
        // gets a text starting with W-. Any other nonzero flag stops the run.
        if (flag != -8) {
            say("\\\\n  After call to LU48C, INFO(1) = ", str_from_int(flag), ".");
            stop("E--Problem detected in LU48C", termination::ordinary_error);
        }
        say("\\\\n %%WARNING. Iterative refinement in LU48C has not converged.\\\\n   The LHS matrix may be very "
            "ill-conditioned.");
        fixed::assign(errmes_, "W-Iterative refinement in LU48C did not converge");
        termination::kvwrn("in", 1, "accuracy");
        return;
    }
    // The singular cases are left with a return because their stop may give the run back. Without
    // it, control would fall through to the general stops below.
    if ((lu28a() && flag == -1) || (lu48a() && flag == -4)) return structurally_singular();
    if ((lu28a() && flag == -2) || ((lu48a() || lu48b()) && flag == 2)) return numerically_singular();
    // The two memory reports never come back, so no return is needed after them.
    if ((lu28a() && flag == -5) || (lu48b() && flag == -3)) memory_report_a();
    if ((lu28a() && (flag == -3 || flag == -4 || flag == -6)) || (lu48a() && flag == -3)) memory_report_b();
    // Every LU28A flag not matched above ends here, so the code below deals with LU48A and LU48B
    // only.
    if (lu28a()) {
        say("\\\\n  After call to LU28A, IFLAG = ", str_from_int(flag), ".");
        if (flag == -14) duplicate_entries(m_str::str("Some"));
        stop("E--Problem detected in LU28A", termination::ordinary_error);
    }
    // Only the exact value 4 from LU48A is reported and then accepted. A sum such as 4 + 2 = 6
    // matches neither this test nor the one for 2, and ends in the stop below, as does a 4 from
    // LU48B.
    if (lu48a() && flag == 4) {
        say("  [After call to ", whichr_, ", INFO(1) = ", str_from_int(flag), ".]");
        return;
    }
    say("\\\\n  After call to ", whichr_, ", INFO(1) = ", str_from_int(flag), ".");
    // INFO(11) is consulted only after LU48A, and the explanation is printed just when it counts
    // at least one entry.
    if (lu48a() && info(11) > 0) duplicate_entries(str_from_int(info(11)));
    stop("E--Problem detected in LU48A/LU48B", termination::ordinary_error);
}

// The entries found in a row and column already taken (LU48's INFO(11) counts them, LU28's
// flag -14 says only that there are some). They are the model's: two submatrices of one
// variable in one equation, as a description may give them, or an Equations file in use that
// holds an entry twice.
void diagnosis::duplicate_entries(const m_str::str& count) {
    // This only prints the explanation. Both callers end the run straight afterwards, so the text
    // adds to the stop message and does not replace it.
    say(" %% ", count, " entries of the LHS stand in the same row and column as another: the "
        "model's description files give a variable more than one submatrix in an equation, or the Equations file "
        "in use holds an entry twice. Mend the description or the Equations file.");
}

// The singular-matrix hook may give the run back: the caller then returns at once.
void diagnosis::singular(std::string_view text) {
    // The lhsing mark and errmes are set before the stop, because the stop may return and the
    // caller then has only these two to learn of the singularity from.
    mgsin1::vars().lhsing = true;
    fixed::assign(errmes_, text);
    termination::error_stop_may_return(routine, errmes_, termination::ordinary_error);
}

void diagnosis::structurally_singular() {
    say("\\\\n  %% Left-hand-side matrix is STRUCTURALLY singular.");
    say("   This indicates that either the exogenous/endogenous split is not");
    say("    appropriate or else there is an error in the model implementation.");
    // The rank is printed for LU48A alone. LU28A also comes this way, but its flag arrives in
    // iflag and not in INFO.
    if (lu48a()) say("   (Structural rank is ", str_from_int(info(10)), ".)");
    singular("E-LHS structurally singular");
}

void diagnosis::numerically_singular() {
    say("\\\\n  %% Left-hand-side matrix is NUMERICALLY singular.");
    if (!lu28a()) say("  (Numerical rank seems to be ", str_from_int(info(5)), ".)");
    singular("E-LHS numerically singular");
}

// The text in returned must open a bracket and end just before the number, as the flag and the
// closing bracket are added here.
void diagnosis::too_little_memory(std::string_view returned, int32_t flag) {
    say("\\\\n  %% Not enough memory has been allocated to carry out\\\\n    the LU decomposition of the "
        "left-hand-side matrix.");
    say(returned, str_from_int(flag), ".)");
}

void diagnosis::lu28a_parameter(std::string_view name, int32_t present, int32_t newval) {
    say("\\\\n  The parameter ", name, " must be increased\\\\n   from its present value of ", str_from_int(present),
        " to ", str_from_int(newval), ".");
}

// LU48 reports a single figure, which is asked for both parameters, whereas lu28a_parameter names
// one parameter with its present and needed values.
void diagnosis::lu48_parameters(int32_t newval) {
    say("\\\\n  The parameters ", namer_, " and ", namec_, "\\\\n   must be increased from their present value to ",
        str_from_int(newval), ".");
}

void diagnosis::larger_value_advice(int32_t newval) {
    say("  However the value ", str_from_int(newval), " may not be large enough to ensure completion of");
    say("   the LU decomposition, so we suggest using a larger value if possible.");
}

// LU28A -5 and LU48B -3: the factorisation ran short.
void diagnosis::memory_report_a() {
    say("\\\\n  %% Not enough memory has been allocated to carry out");
    say("    the LU decomposition of the left-hand-side matrix.");
    // LU28A needs more room only in the parameter namec names, with minicn as the target. LU48B
    // takes its target for both parameters from INFO(4).
    if (lu28a()) {
        say("    (IFLAG returned from LU28A has the value ", str_from_int(iflag_), ".)");
        lu28a_parameter(namec_, licn_, minicn_);
    } else {
        say("    (INFO(1) returned from LU48B has the value ", str_from_int(info(1)), ".)");
        lu48_parameters(info(4));
    }
    // In a multi-step calculation the figure is vouched for only as far as the current step, so
    // the user is told that later steps may need more.
    if (calctp_ == "m") {
        say("  (Increasing to this value will ensure completion of the LU decomposition");
        say("   for the current step of your multi-step calculation, but it may need to \\\\n   be more for "
            "subsequent steps.)");
    }
    memory_end("E-Must increase " + std::string(namec_));
}

// LU28A -3, -4, -6 and LU48A -3: the analysis ran short.
void diagnosis::memory_report_b() {
    // For LU28A the two lengths are tested separately, so either or both may be reported. With
    // licn 1000 against minicn 1500, and lirn 800 against minirn 600, only the namec parameter is
    // named. LU48A takes one figure for both from INFO(3).
    if (lu48a()) {
        too_little_memory("   (INFO(1) returned from LU48A has the value ", info(1));
        lu48_parameters(info(3));
        larger_value_advice(info(3));
    } else if (licn_ < minicn_) {
        too_little_memory("   (IFLAG returned from LU28A has the value ", iflag_);
        lu28a_parameter(namec_, licn_, minicn_);
        larger_value_advice(minicn_);
    }
    if (lu28a() && lirn_ < minirn_) {
        say("\\\\n  %% Not enough memory has been allocated to carry out\\\\n    the LU decomposition of the "
            "left-hand-side matrix.\\\\n   (IFLAG returned from LU28A has the value ",
            str_from_int(iflag_), ".)");
        lu28a_parameter(namer_, lirn_, minirn_);
        larger_value_advice(minirn_);
    }
    memory_end("E-Must increase " + std::string(namec_) + " and/or " + std::string(namer_));
}

// Both memory reports finish here. Only the caller "mg" gets the advice on editing, recompiling
// and relinking, and it must be printed before the stop. The stop is an ordinary error, not an
// internal one, since the user can put it right.
void diagnosis::memory_end(const std::string& xerrm) {
    if (caller_ == "mg") {
        say("\\\\n  You should edit this MIRTA-generated program to make this change or\\\\n   rerun MIRTA and choose "
            "Code option CDM to set the desired values.");
        say("  In either case you must then recompile and relink\\\\n   the program before running it again.");
    }
    stop(fixed::make(xerrm, xerrm_length), termination::ordinary_error);
}

}  // namespace

void nviflg(std::string_view caller, std::string_view whichr, int32_t iflag, const lu48::info_array& info,
            std::string_view calctp, int32_t licn, std::string_view namec, int32_t lirn, std::string_view namer,
            int32_t minicn, int32_t minirn, std::string& errmes) {
    static const kv_callinfo::routine_name name{"NVIFLG"};
    kv_callinfo::call_frame frame(name);
    // The temporary lives until run has finished, so the views and references it holds stay valid
    // throughout.
    diagnosis(caller, whichr, iflag, info, calctp, licn, namec, lirn, namer, minicn, minirn, errmes).run();
}
