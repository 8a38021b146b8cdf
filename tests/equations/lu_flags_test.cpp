#include "equations/lu_flags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_dict_str_int.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "equations/mgsin1.h"
#include "support/run_state.h"

namespace {

using run_state::fresh_run;

int32_t accuracy_warnings() {
    termination::kvwrn("in", 0, "accuracy");
    return kv_dict_str_int::dict_str_int_get(termination::module_state().warning_count, m_str::str("accuracy"), 0);
}

// One call of the diagnosis and what it must print (from the start of the output), leave
// in errmes and end with (-1: it returns).
struct flag_case {
    std::string label;
    std::string caller, whichr;
    int32_t iflag;
    lu48::info_array info;
    std::string calctp;
    int32_t licn, lirn, minicn, minirn;
    std::string printed;
    std::string errmes;
    int status;
    bool singular;
};

const std::string namec_mg = "MMNZ1 declared in the main program";
const std::string namer_mg = "MMNZ";
const std::string not_enough =
    "\n  %% Not enough memory has been allocated to carry out\n    the LU decomposition of the left-hand-side "
    "matrix.\n";
const std::string mg_advice =
    "\n  You should edit this MIRTA-generated program to make this change or\n   rerun MIRTA and choose Code option "
    "CDM to set the desired values.\n  In either case you must then recompile and relink\n   the program before "
    "running it again.\n";
const std::string larger_value =
    " may not be large enough to ensure completion of\n   the LU decomposition, so we suggest using a larger value "
    "if possible.\n";

// Terminal lines begin with one blank.
std::string as_printed(const std::string& lines) {
    std::string out;
    std::size_t start = 0;
    while (start < lines.size()) {
        const std::size_t end = lines.find('\n', start);
        out += " " + lines.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return out;
}

// "E-Must increase <NAMEC> and/or <NAMER>" keeps its first 70 characters.
const std::string cut_at_70 = "E-Must increase MMNZ1 declared in PRAVOL Include file PVINC and/or MMN";

lu48::info_array info_with(std::initializer_list<std::pair<int, int32_t>> values) {
    lu48::info_array info{};
    for (const auto& [k, v] : values) info[static_cast<std::size_t>(k - 1)] = v;
    return info;
}

const std::vector<flag_case> cases = {
    {"structural lu48a", "mg", "lu48a", 0, info_with({{1, -4}, {10, 7}}), "1", 0, 0, 0, 0,
     "\n  %% Left-hand-side matrix is STRUCTURALLY singular.\n   This indicates that either the exogenous/endogenous "
     "split is not\n    appropriate or else there is an error in the model implementation.\n   (Structural rank is "
     "7.)\n",
     "E-LHS structurally singular", 1, true},
    {"structural lu28a, no rank", "mg", "lu28a", -1, info_with({{10, 7}}), "1", 0, 0, 0, 0,
     "\n  %% Left-hand-side matrix is STRUCTURALLY singular.\n   This indicates that either the exogenous/endogenous "
     "split is not\n    appropriate or else there is an error in the model implementation.\n\n",
     "E-LHS structurally singular", 1, true},
    {"numerical lu48b", "pv", "lu48b", 0, info_with({{1, 2}, {5, 5}}), "m", 0, 0, 0, 0,
     "\n  %% Left-hand-side matrix is NUMERICALLY singular.\n  (Numerical rank seems to be 5.)\n",
     "E-LHS numerically singular", 1, true},
    {"numerical lu48a", "nv", "lu48a", 0, info_with({{1, 2}, {5, 9}}), "1", 0, 0, 0, 0,
     "\n  %% Left-hand-side matrix is NUMERICALLY singular.\n  (Numerical rank seems to be 9.)\n",
     "E-LHS numerically singular", 1, true},
    {"numerical lu28a, no rank", "mg", "lu28a", -2, info_with({{5, 9}}), "1", 0, 0, 0, 0,
     "\n  %% Left-hand-side matrix is NUMERICALLY singular.\n\n", "E-LHS numerically singular", 1, true},
    {"factorisation short, multi-step", "mg", "lu48b", 0, info_with({{1, -3}, {4, 12345}}), "m", 0, 0, 0, 0,
     not_enough + "    (INFO(1) returned from LU48B has the value -3.)\n\n  The parameters MMNZ and " + namec_mg +
         "\n   must be increased from their present value to 12345.\n  (Increasing to this value will ensure "
         "completion of the LU decomposition\n   for the current step of your multi-step calculation, but it may "
         "need to \n   be more for subsequent steps.)\n" +
         mg_advice,
     "E-Must increase " + namec_mg, 1, false},
    {"lu28a factorisation short", "pv", "lu28a", -5, {}, "1", 100, 50, 300, 40,
     not_enough + "    (IFLAG returned from LU28A has the value -5.)\n\n  The parameter MMNZ1 declared in PRAVOL "
                  "Include file PVINC must be increased\n   from its present value of 100 to 300.\n\n",
     "E-Must increase MMNZ1 declared in PRAVOL Include file PVINC", 1, false},
    {"analysis short", "mg", "lu48a", 0, info_with({{1, -3}, {3, 999}}), "1", 0, 0, 0, 0,
     not_enough.substr(0, not_enough.size() - 1) + "\n   (INFO(1) returned from LU48A has the value -3.)\n\n  The "
         "parameters MMNZ and " + namec_mg + "\n   must be increased from their present value to 999.\n  However "
         "the value 999" + larger_value + mg_advice,
     "E-Must increase " + namec_mg + " and/or MMNZ", 1, false},
    {"lu28a -4 with room", "nv", "lu28a", -4, {}, "1", 300, 60, 300, 40, "\n", cut_at_70, 1, false},
    {"lu28a -3 both short", "nv", "lu28a", -3, {}, "1", 100, 20, 300, 40,
     not_enough + "   (IFLAG returned from LU28A has the value -3.)\n\n  The parameter MMNZ1 declared in PRAVOL "
                  "Include file PVINC must be increased\n   from its present value of 100 to 300.\n  However the "
                  "value 300" +
         larger_value + not_enough + "   (IFLAG returned from LU28A has the value -3.)\n\n  The parameter MMNZ "
         "declared in PRAVOL Include file PVINC must be increased\n   from its present value of 20 to 40.\n  However "
         "the value 40" + larger_value + "\n",
     cut_at_70, 1, false},
    {"lu28a other flag", "mg", "lu28a", -7, {}, "1", 0, 0, 0, 0, "\n  After call to LU28A, IFLAG = -7.\n\n",
     "E--Problem detected in LU28A", 1, false},
    {"lu48a warning 4 returns", "mg", "lu48a", 0, info_with({{1, 4}}), "1", 0, 0, 0, 0,
     "  [After call to lu48a, INFO(1) = 4.]\n", "", -1, false},
    {"lu48b 4 ends the run", "mg", "lu48b", 0, info_with({{1, 4}}), "1", 0, 0, 0, 0,
     "\n  After call to lu48b, INFO(1) = 4.\n\n", "E--Problem detected in LU48A/LU48B", 1, false},
    {"additive warnings 1 + 2", "mg", "lu48a", 0, info_with({{1, 3}}), "1", 0, 0, 0, 0,
     "\n  After call to lu48a, INFO(1) = 3.\n\n", "E--Problem detected in LU48A/LU48B", 1, false},
    {"dropped entries", "mg", "lu48a", 0, info_with({{1, 1}}), "1", 0, 0, 0, 0,
     "\n  After call to lu48a, INFO(1) = 1.\n\n", "E--Problem detected in LU48A/LU48B", 1, false},
    {"lu48c not converged", " ", "lu48c", 0, info_with({{1, -8}}), " ", 0, 0, 0, 0,
     "\n %%WARNING. Iterative refinement in LU48C has not converged.\n   The LHS matrix may be very ill-conditioned.\n",
     "W-Iterative refinement in LU48C did not converge", -1, false},
    {"lu48c failed", " ", "lu48c", 0, info_with({{1, -1}}), " ", 0, 0, 0, 0,
     "\n  After call to LU48C, INFO(1) = -1.\n\n", "E--Problem detected in LU48C", 1, false},
    {"zero flag", "mg", "lu48b", 0, {}, "m", 0, 0, 0, 0, "", "", -1, false},
    {"lu48c checks neither caller nor calctp", "xx", "lu48c", 0, {}, "q", 0, 0, 0, 0, "", "", -1, false},
    {"unknown routine", "mg", "lu38a", 0, info_with({{1, 2}}), "1", 0, 0, 0, 0, "", "E-Unexpected WHICHR", 4,
     false},
    {"unknown calculation", "mg", "lu48a", 0, info_with({{1, 2}}), "x", 0, 0, 0, 0, "", "E-Unexpected CALCTP", 4,
     false},
    {"unknown caller", "zz", "lu48b", 0, {}, "1", 0, 0, 0, 0, "", "E-Unexpected CALLER", 4, false},
};

std::string namec_of(const flag_case& c) {
    if (c.caller == "mg") return namec_mg;
    return "MMNZ1 declared in PRAVOL Include file PVINC";
}
std::string namer_of(const flag_case& c) {
    if (c.caller == "mg") return namer_mg;
    return "MMNZ declared in PRAVOL Include file PVINC";
}

class LuFlags : public run_state::test {};

TEST_F(LuFlags, EveryFlagGivesItsReportAndEnd) {
    for (const flag_case& c : cases) {
        SCOPED_TRACE(c.label);
        run_state::reset_all();
        std::string errmes = fixed::blanks(120);
        const auto o = fresh_run([&] {
            nviflg(c.caller, c.whichr, c.iflag, c.info, c.calctp, c.licn, namec_of(c), c.lirn, namer_of(c), c.minicn,
                   c.minirn, errmes);
        });
        EXPECT_EQ(o.status, c.status);
        const std::string printed = as_printed(c.printed);
        EXPECT_EQ(o.out.substr(0, printed.size()), printed);
        EXPECT_EQ(fixed::trim(errmes), c.errmes);
        EXPECT_EQ(mgsin1::vars().lhsing, c.singular);
        EXPECT_EQ(accuracy_warnings(), c.errmes.starts_with("W-") ? 1 : 0);
    }
}

// The memory texts end the run with their first 70 characters; the lines show the whole name.
TEST_F(LuFlags, LongParameterNameIsCutInTheErrorText) {
    const std::string namec = "MMNZ1 as set for this run by the statement that gives the start values of the store";
    std::string errmes = fixed::blanks(120);
    const auto o = fresh_run([&] {
        nviflg("pv", "lu48b", 0, info_with({{1, -3}, {4, 77}}), "1", 0, namec, 0, "MMNZ", 0, 0, errmes);
    });
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(errmes.substr(0, 70), ("E-Must increase " + namec).substr(0, 70));
    EXPECT_TRUE(fixed::is_blank(errmes.substr(70)));
    EXPECT_NE(o.out.find("MMNZ and " + namec + "\n"), std::string::npos);
}

// Under the singular-matrix hook the exit gives the run back and the diagnosis returns with
// the text set, so that the driver may redo the step.
TEST_F(LuFlags, SingularMatrixHookGivesTheRunBack) {
    for (const auto& [whichr, info, text] :
         std::vector<std::tuple<std::string, lu48::info_array, std::string>>{
             {"lu48a", info_with({{1, -4}}), "E-LHS structurally singular"},
             {"lu48b", info_with({{1, 2}}), "E-LHS numerically singular"}}) {
        run_state::reset_all();
        termination_types::activate_error_handling("mggseqb1_sing");
        std::string errmes = fixed::blanks(60);
        const auto o = run_state::run([&] { nviflg("mg", whichr, 0, info, "1", 0, "C", 0, "R", 0, 0, errmes); });
        EXPECT_EQ(o.status, -1) << whichr;
        EXPECT_EQ(fixed::trim(errmes), text);
        EXPECT_TRUE(mgsin1::vars().lhsing);
    }
    // A memory error is not a singularity: the hook does not give the run back.
    termination_types::activate_error_handling("mggseqb1_sing");
    std::string errmes = fixed::blanks(60);
    const auto o = run_state::run([&] {
        nviflg("mg", "lu48a", 0, info_with({{1, -3}, {3, 10}}), "1", 0, "C", 0, "R", 0, 0, errmes);
    });
    EXPECT_EQ(o.status, 1);
}

}  // namespace
