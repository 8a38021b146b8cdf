// The default road's solve of one step: where its factors come from (computed, the pivot work
// file, an old LU file), the LHS formed for them, and the solve with its pass-variation check.
#include "stepsolve/step_solve.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "base/cplog9.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/memory_checks.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "equations/cumulative_solutions.h"
#include "equations/step_shocks.h"
#include "equations/store_sizes.h"
#include "files/positioning.h"
#include "files/sequential_files.h"
#include "manual/kvmanref.h"
#include "model/solution_storage.h"
#include "multistep/shock_shares.h"
#include "runfiles/run_files.h"
#include "sparselu/dense_kernels.h"
#include "sparselu/lu48_controls.h"
#include "sparselu/m_lu50flo.h"
#include "sparselu/mgmnz.h"
#include "stepsolve/factorisation_settings.h"
#include "stepsolve/kv_factorisation.h"
#include "stepsolve/mgpf1.h"
#include "stepsolve/pivot_work_file.h"
#include "stepsolve/run_without_results.h"
#include "stepsolve/step_factor_sources.h"
#include "stepsolve/step_lhs.h"
#include "stepsolve/step_rhs.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"

namespace mgsim_kv {

namespace {

constexpr std::string_view caller_name = "MGSIM_KVLU48";

// Where the step's factors come from.
enum class factor_source { computed, pivot_work_file, old_lu_file };

// The facts of one call that several steps read.
struct step_position {
    bool firstcalcinsint = false;  // first step of the first multi-step calculation of the subinterval
    bool veryfirststep = false;    // ... of the first subinterval
    bool uselu = false;            // the factors come from the old LU file
};

step_position position_of(const step_arguments& a) {
    const auto& c = mgrun1::counters();
    step_position p;
    p.firstcalcinsint = a.kstepa == 1 && c.kmstsl == 1;
    p.veryfirststep = p.firstcalcinsint && a.ksinta == 1;
    p.uselu = c.ksint == 1 && p.firstcalcinsint && run_files::vars().mglg1.luop;
    return p;
}

// The first step the calculation factorises itself: step 1 of calculation 1, step 2 of the
// others (their first step was solved with calculation 1's). It analyses its LHS afresh rather
// than reuse the pivots of another calculation: a servant, which does one calculation in a
// process of its own, has none to reuse, and a run with servants must do the same arithmetic
// as the run without them.
bool first_factorisation_of_calculation(const step_arguments& a) {
    return a.kstepa == (mgrun1::counters().kmstsl == 1 ? 1 : 2);
}

// Step 10: the begin messages of a step.
void output_sim_info(int32_t kstepa, int32_t eqnz, int32_t nsint, int32_t npassa, int32_t ksint) {
    using kv_output::say;
    using m_str::str_from_int;
    if (kstepa > 1) {
        say(" (There are now ", str_from_int(eqnz), " nonzeros in those parts of");
        say("     the equations calculated for this step.)");
    }
    if (nsint == 1) {
        if (kstepa == 1 && npassa == 1) {
            say("\\\\n (Beginning a simulation.)");
        } else {
            say("\\\\n (Beginning simulation for pass number ", str_from_int(kstepa), " of a ", str_from_int(npassa),
                "-pass simulation.)");
        }
    } else {
        say("\\\\n (Beginning simulation for pass number ", str_from_int(kstepa), " of a ", str_from_int(npassa),
            "-pass simulation,\\\\n   subinterval ", str_from_int(ksint), ".)");
    }
}

// Step 6: the first step of calculations 2 and 3 was solved with that of calculation 1.
void take_stored_first_step(int32_t totrow) {
    auto& s = pvinc5::sol();
    const int32_t kmstsl = mgrun1::counters().kmstsl;
    for (int32_t j = 1; j <= s.nsubto + 1; ++j) {
        for (int32_t i = 1; i <= totrow; ++i) s.cumcol(i + (int64_t{j} - 1) * s.mmnrow) = s.mstsol_at(i, j, kmstsl);
    }
}

// Where the step stands in the simulation.
multistep::pass_position pass_of(const step_arguments& a) {
    return multistep::current_pass(a.kstepa, a.autacc, a.sidone, a.silen, facts().cpdoac);
}

char newton_action(const step_arguments& a) { return a.newtan.empty() ? ' ' : a.newtan[0]; }

// Step 12: the right-hand sides of the cumulative solution and the subtotals.
void form_right_hand_sides(const step_arguments& a, std::string& errmes) {
    const auto& r = pvinc1::run();
    auto& st = mgmnz::vars();
    stepsolve::mgsim1_args g;
    g.lhrhdn = a.lhrhdn;
    g.rustp1 = a.rustp1;
    g.pass = pass_of(a);
    g.newtan = newton_action(a);
    g.swkun = run_files::vars().mgun1.swkun;
    g.axtun = run_files::vars().mgun1.axtun;
    g.totcol = r.totcol;
    g.totrow = r.totrow;
    const stepsolve::shocked_columns lhs{std::span<const float>(st.eqcoef.view()),
                                         std::span<const int32_t>(st.eqrow.view())};
    mgsim1(g, pvinc1::vars(), pvinc5::sol(), lhs, errmes);
}

// Step 15: what is said before a computed factorisation; the settings test ends the run.
void before_factorisation(const step_arguments& a, int32_t lhsnz, lu48::info_array& info, lu48::icntl_array& icntl,
                          lu48::cntl_array& cntl, std::string& errmes) {
    using kv_output::say;
    using m_str::str_from_int;
    say(" [KSTEPA=", str_from_int(a.kstepa), ", NPASSA=", str_from_int(a.npassa), "]");
    say_store_reallocations(errmes);
    if (facts().autac0) {
        const float done = static_cast<float>(100.0 * a.sidone);
        const float share = static_cast<float>(100.0 * a.silen);
        say(" [Completed ", m_str::str_from_re(done), " percent of the whole sim. Subint ",
            str_from_int(mgrun1::counters().ksint), " will do ", m_str::str_from_re(share), ".]");
    }
    if (m_lu50flo::vars().kvluoptimize) {
        optimize_factorization(lhsnz, mgpf1::vars().ulu28, info, icntl, cntl, errmes);
        stepsolve::end_run_without_results();
    }
}

// Step 20: the cumulative and subtotal solutions from the factors in the store.
void solve(const step_arguments& a, int32_t lhnzor, const lu48::cntl_array& cntl, const lu48::icntl_array& icntl,
           std::string& errmes) {
    auto& s = pvinc5::sol();
    auto& st = mgmnz::vars();
    const auto& pf = mgpf1::vars();
    equations::step_factors f;
    f.use48 = true;
    f.ludecomposetranspose = a.ludecomposetranspose;
    f.a = st.eqcoef.view();
    f.icn = st.eqcol.view();
    f.irn = st.eqrow.view();
    f.keep = s.ikeep1.store();
    f.lhsst = 1;
    f.lhsnz = lhnzor;
    f.mmnz48 = st.mmnz48;
    f.cntl = cntl;
    f.icntl = icntl;
    equations::lu48_solve_arrays lu;
    lu.iww = s.iww.store();
    const equations::solve_switches switches{pf.itref, pf.wrnens, pf.rcpu};
    mgs3c(pvinc1::run().totrow, s, f, lu, switches, a.scaleq, a.kstepa, mgrun1::counters().kmstsl, errmes);
}

// Step 21: the size of the cumulative solution against the previous pass, and the Newton
// report.
void report_pass_variation(step_arguments& a, std::string& errmes) {
    using kv_output::say;
    const auto& s = pvinc5::sol();
    const int32_t totrow = pvinc1::run().totrow;
    float curas = 0.0f;
    double squares = 0.0;
    // Column 1 holds the cumulative solution; the subtotals follow it.
    for (int32_t i = 1; i <= totrow; ++i) {
        const float x = s.cumcol(i);
        curas += std::fabs(x);
        squares += double{x} * double{x};
    }
    const float curnm = totrow < 1 ? 0.0f : static_cast<float>(std::sqrt(squares));
    if (a.kstepa > 1 && fixed::trim(pvinc1::run().method) != "RK") {
        if (a.newtan == "n") {
            say("\\\\n [After Newton correction number ", m_str::str_from_int(a.newtcn), " after ",
                m_str::str_from_int(mgrun1::counters().kstep), " Euler steps.]");
            say(" Sum of absolute values of endogenous variables for Newton correction is ", m_str::str_from_re(curas),
                ".\\\\n The norm of this Newton correction vector is ", m_str::str_from_re(curnm), ".\\\\n");
        } else if (curas < 0.5f * a.prevas || curas > 2.0f * a.prevas) {
            const auto& f = facts();
            const bool step_changed = f.cpslenpreviousstep > 1.0001 * f.cpslen || f.cpslenpreviousstep < 0.9999 * f.cpslen;
            if (!(f.cpdoap && (step_changed || cplog9::vars().cpstatechprevstep))) {
                say("\\\\n %%WARNING. Variation in endogenous values between this\\\\n",
                    "   and the previous pass may indicate nonconvergence of the solutions.");
                say(" Sum of absolute values of the endogenous variables on pass ", m_str::str_from_int(a.kstepa), " is ",
                    m_str::str_from_re(curas), "\\\\n  while this sum was ", m_str::str_from_re(a.prevas),
                    " on the previous pass.");
                kvmanref::manreftt("kvd3.12.6.2", "[See section 12.6.2 of REZ-3 for more information.]", errmes);
                fixed::assign(errmes, "W-Variation in solutions between passes");
                termination::kvwrn("in", 1, "convergence");
            }
        }
    }
    a.prevas = curas;
}

// Step 22: after step 1 the shocks of the later steps, from the totals on the simulation
// work file.
void shocks_after_first_step(const step_arguments& a, std::string& errmes) {
    const auto& units = run_files::vars().mgun1;
    kvrew(units.swkun, errmes);
    if (a.newtan != "u" && a.newtan != "c") return;
    equations::read_total_shocks(units.swkun, facts().cpdoac, pvinc5::sol(), errmes);
    equations::take_step_shares(units.axtun, pass_of(a), newton_action(a), pvinc1::vars(), pvinc5::sol(), errmes);
}

}  // namespace

void say_store_reallocations(std::string& errmes) {
    const int32_t grown = mgmnz::vars().numnwalnz;
    if (mgmnz::growth_worth_advice(errmes)) {
        kv_output::say(
            " [Have been ", m_str::str_from_int(grown), " extra reallocations of MMNZ,MMNZ1. This may be\\\\n",
            "   slowing down this sim considerably. A suitable\\\\n ",
            "  \"start with MMNZ = <value> ;\" statement\\\\n    may speed things up.]");
        kvmanref::manreftt("kvd3.13.3", "[See section 13.3 of REZ-3.]", errmes);
    }
}

void fill_condensed_arguments(std::string_view caller, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    auto& c = pvinc1::vars();
    int32_t cvc = 0, placed = 0;
    for (int32_t v = 1; v <= m.numvc; ++v) {
        if (fixed::trim(m.vcstat(v)) != "c") continue;
        ++cvc;
        c.cvcnin(cvc) = m.vcnind(v);
        for (int32_t j = 1; j <= m.vcnind(v); ++j) {
            if (++placed > c.dcvcsn) {
                error_text::stop_with_errmes(caller, "E-DCVCSN error", termination::internal_error, errmes);
            }
            c.cvcstn(placed) = m.vcstn(m.vcstnp(v) + j - 1);
        }
    }
}

run_facts& facts() {
    static run_state::registered<run_facts> f;
    return f;
}

void mgsim_opt(step_arguments& a) {
    static const kv_callinfo::routine_name name{"MGSIM_KVLU48"};
    kv_callinfo::call_frame frame(name);
    std::string& errmes = a.errmes;
    tsgemmcpu::vars().totalsgemmcpu = 0.0f;
    fixed::assign(errmes, " ");
    const step_position p = position_of(a);
    if (!mgpf1::vars().rupiv || first_factorisation_of_calculation(a)) m_lu50flo::vars().attempt_reuse = false;
    a.use48 = true;
    const auto& c = mgrun1::counters();
    auto& r = pvinc1::run();
    auto& s = pvinc5::sol();
    auto& rf = run_files::vars();

    for (;;) {
        nwnz::vars().nwalnz = false;
        if (p.firstcalcinsint && c.ksint == 1 && rf.mglg1.luop) settle_scaling_from_lu_file(a.scaleq, errmes);
        if (a.autacc && c.ksint > 1 && rf.mglg1.luop) {
            clseq(rf.mgun1.envun, "keep", errmes);
            rf.mglg1.luop = false;
        }
        lu48::cntl_array cntl{};
        lu48::icntl_array icntl{};
        lu48::info_array info{};
        lu48i(cntl, icntl);
        cntl[2] = m_lu50flo::vars().lutreataszero;
        a.newtcn += 1;
        if (a.newtan != "n") a.newtcn = 0;
        if (a.autacc && p.veryfirststep) pivot_work_file::vars().piv2lh2valid = false;

        if (a.kstepa == 1 && c.kmstsl > 1) {
            take_stored_first_step(r.totrow);
        } else {
            if (p.firstcalcinsint && c.ksint == 1) incpar(r.totrow, s.mbncol, "MBNCOL", errmes);
            fill_condensed_arguments(caller_name, errmes);
            const bool old_equations =
                c.ksint == 1 && a.kstepa == 1 && (facts().usoebc || (c.kmstsl == 1 && a.rustp1 && !a.rhonew));
            if (old_equations) read_old_equations(caller_name, errmes);
            output_sim_info(a.kstepa, mgmnz::vars().eqnz, c.nsint, a.npassa, c.ksint);
            // The Equations file gave the whole matrix of the step, its shocked columns with the
            // LHS that the old LU file's residual checks need.
            if (a.rhonew && p.firstcalcinsint && a.rustp1 && !old_equations) {
                read_stored_shocked_columns(caller_name, a.strhnz, errmes);
            }
            form_right_hand_sides(a, errmes);

            const factor_source source = p.uselu                          ? factor_source::old_lu_file
                                         : a.rustp1 && p.firstcalcinsint ? factor_source::pivot_work_file
                                                                          : factor_source::computed;
            int32_t lhsnz = 0, lhnzor = 0;
            // The run that saved the old LU file analysed this step's LHS where its pivot work
            // file did not give the factors, and its later steps reuse that analysis, which the
            // file does not hold: the LHS is analysed here as there before the file's factors
            // take its place.
            const bool analyse_old = source == factor_source::old_lu_file && mgpf1::vars().rupiv && !a.rustp1;
            const bool lhs_needed =
                source == factor_source::computed ||
                (source == factor_source::old_lu_file && (analyse_old || mgpf1::vars().itref || mgpf1::vars().wrnens));
            if (lhs_needed) {
                if (!form_lhs(a, lhsnz, errmes)) return;
                lhnzor = lhsnz;
            }
            if (source == factor_source::computed) {
                before_factorisation(a, lhsnz, info, icntl, cntl, errmes);
                bool ok = true;
                factorize_matrix(lhsnz, a.caller, a.autacc, mgpf1::vars().ulu28, info, icntl, cntl,
                                 mgpf1::vars().rcpu, ok, a.ludecomposetranspose, errmes);
                if (!ok) return;
                keep_computed_factors(a, p.firstcalcinsint, lhsnz, info, errmes);
            } else if (source == factor_source::pivot_work_file) {
                read_factors_from_pivot_work_file(a.scaleq, lhsnz, errmes);
                lhnzor = lhsnz;
            } else {
                std::function<void()> analyse;
                if (analyse_old) analyse = [&] { analyse_matrix(lhsnz, mgpf1::vars().ulu28, cntl, icntl); };
                if (!read_factors_from_lu_file(a, lhs_needed, lhsnz, errmes, analyse)) {
                    continue;  // store reallocated: redo
                }
                if (!lhs_needed) lhnzor = lhsnz;
            }
            solve(a, lhnzor, cntl, icntl, errmes);
        }
        report_pass_variation(a, errmes);
        if (a.kstepa > 1) return;
        shocks_after_first_step(a, errmes);
        return;
    }
}

}  // namespace mgsim_kv
