// The end of a step, of a multi-step calculation and of a subinterval: the updated values
// kept for the extrapolation of the data, the updated data of the subinterval and, after the
// last one, the final updated data files and the variable types on the Solution file.
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "complementarity/cp_blocks.h"
#include "driver/final_updated_data.h"
#include "driver/run_setup.h"
#include "driver/run_sim_master.h"
#include "driver/run_sim_accuracy_files.h"
#include "driver/run_sim_complementarity.h"
#include "driver/statement_dispatch.h"
#include "driver/run_sim_phases.h"
#include "equations/nvwens.h"
#include "multistep/face_numbers.h"
#include "multistep/mslave.h"
#include "model/solution_storage.h"
#include "multistep/shock_check.h"
#include "multistep/updated_coefficients.h"
#include "multistep/updated_data.h"
#include "runfiles/data_files.h"
#include "runfiles/data_files_close.h"
#include "runfiles/run_files.h"
#include "shocks/subinterval_shocks.h"
#include "simfiles/model_info_headers.h"
#include "stepsolve/mgpf1.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"

namespace run_sim {

namespace {

constexpr std::string_view caller = "REVERI";

std::string n(int64_t value) { return std::to_string(value); }

data_files::closing_settings closing(const run_startup::program_run& r, const run_order::state& s) {
    const auto& k = mgrun1::counters();
    data_files::closing_settings c;
    c.extif = r.model.head.extif;
    c.ucshm = r.model.head.ucshm;
    c.autacc = s.config.autacc;
    c.accok = s.accepted;
    c.ksint = k.ksint;
    c.nsint = k.nsint;
    c.isextp = s.isextp;
    return c;
}

// The updated data of the subinterval, from its calculations; after the last subinterval the
// updated data files are completed.
void updated_data(run_startup::program_run& r, run_order::state& s, std::vector<int32_t>& dnpfig,
                  std::string& errmes) {
    const run_setup::values& setup = run_setup::vars();
    const auto& k = mgrun1::counters();
    const bool last = k.ksint == k.nsint;
    const bool wanted = s.config.extrap ? setup.doud || !last : setup.doud && pvinc5::sol().nmstsl == 1;
    state& v = vars();
    // The calculations' updated values that no extrapolation reads go at once.
    if (!wanted) mgdropuc(k.ksint, pvinc5::sol().nmstsl, errmes);
    // A subinterval cut short has no complete calculations to take its data from: it is redone.
    if (!wanted || !v.contsi) return;
    std::vector<int32_t> dsum(18, 0);
    multistep::updated_data_setting setting;
    setting.reqf = v.reqf;
    setting.summary = updated_data_accuracy_summary;
    const run_new_files::settings& set = setup.files;
    bool contsi = true;
    mgextdat(k.ksint, 18, dsum, 20, dnpfig, s.config.autacc, mgrcw2::vars().udrtst, s.silen, set.minsil,
             set.minsfl, v.rtsiok, contsi, setting, errmes);
    stop_on_error(errmes);
    v.contsi = v.contsi && contsi;
    // Without automatic accuracy nothing redoes the subinterval: extrapolated data out of range
    // that the settings do not make a warning end the run before the data are written.
    if (!s.config.autacc && !v.rtsiok) run_passes::coefficients_out_of_range();
    mgwuval(r.model.options.wtalls, data_files::run_units().wrun, errmes);
    if (!last) return;
    const auto& p = pvinc5::sol();
    final_updated_data::run_values run;
    run.method = fixed::trim(pvinc1::run().method);
    run.nmstsl = p.nmstsl;
    run.mstsl = std::span<const int32_t>(p.mstsl.data(), p.mstsl.size());
    const data_files::run_settings& d = setup.data;
    mgwfudf(r.id.prognv, r.model.head.extuf, d.suvfi, d.suvfiaskedbyuser, d.suifil, run, errmes);
    stop_on_error(errmes);
}

}  // namespace

void shock_check(std::string_view when, const run_order::state& s) {
    const auto& k = mgrun1::counters();
    std::string errmes(70, ' ');
    mgcshs(when, run_files::vars().mgun1.swkun, k.kmstsl, k.ksint, cplog1::vars().cpdoac, s.sidone, s.silen, &mgcpsi,
           errmes);
    stop_on_error(errmes);
}

void end_of_step(const generated_program::description& d, run_startup::program_run& r, run_order::state& s) {
    if (s.combination) return;
    state& v = vars();
    // A pass that ended at its backsolve did no update to keep, close or time.
    if (v.no_update) {
        v.no_update = false;
        return;
    }
    std::string& errmes = r.errmes;
    const auto& k = mgrun1::counters();
    auto& f = run_files::vars();
    // An approximate run that an accurate run follows leaves the data and the writes to it.
    if (v.contsi && k.kstepa == k.npassa && !run_sim_complementarity::accurate_run_follows()) {
        // The values this calculation ends with, for the extrapolation of the data.
        mgrwcv("w", "U", 0, "", k.ksint, k.kmstsl, f.mglg1.uwkop, false, f.slcun, errmes);
        stop_on_error(errmes);
        mgwuval(r.model.options.wtalls, data_files::run_units().wrun, errmes);
    }
    variables_out(d);
    stop_servants_for_redo(s);
    value_dump(s, "uc");
    mgcdf('u', mrmgcom1::vars(), data_files::run_units(), closing(r, s), errmes);
    stop_on_error(errmes);
    longest_actions("ud", errmes);
    if (mgpf1::vars().rcpu) {
        kv_output::kv_to_out('t', 0, " [CPU for update is ", fortran_format::format_real("F12.2", v.update.seconds()),
                             " seconds.]\\\\n [CPU for step ", n(k.kstepa), " is ", fortran_format::format_real("F12.2", v.step.seconds()),
                             " seconds.]");
        std::string e(70, ' ');
        kvrelaps(" Elapsed time for update is:", "", "", "", v.update.year, v.update.day, v.update.second, e);
        const std::string title = (" Elapsed time for step " + n(k.kstepa) + " is:").substr(0, 80);
        kvrelaps(title, "", "", "", v.step.year, v.step.day, v.step.second, e);
    }
    if (v.contsi && !v.rtsiok) {
        kv_output::say(
            "\\\\n Updated values of at least one coefficient are \\\\n  not in the required range.\\\\n (See the earlier "
            "message(s) referring to \"test that updated value\".)");
        termination::error_stop(caller, "E-Updated value out of range", termination::ordinary_error);
    }
    // A subinterval that cannot go on ends here and is redone.
    if (!v.contsi) s.cut_short = true;
}

void calculation_end(run_startup::program_run&, const run_passes::pass_state& ps, run_order::state& s) {
    if (s.combination) return;
    const state& v = vars();
    const auto& k = mgrun1::counters();
    const auto cpu_report = [&v, &ps](int32_t count) {
        if (!ps.settings.rcpu) return;
        const std::string steps = n(count);
        v.calculation.report("[CPU for all of this " + steps + "-step calculation is ",
                             "Elapsed time for all this " + steps + "-step calculation is:");
    };
    const auto kmstsl = static_cast<std::size_t>(k.kmstsl - 1);
    // A data program ends its one calculation, of one step (no step counts are read without
    // a simulation), with the CPU report; a simulation program that does not simulate goes
    // from its reads and formulas (and the Equations file it saves) straight to the end of the run.
    if (!s.config.pgdsim) {
        if (ps.settings.data_program) cpu_report(s.config.mstsl.at(kmstsl));
        return;
    }
    shock_check("endmstsl", s);
    std::string e(70, ' ');
    // A servant reports its whole calculation at the end of its run instead.
    if (!mslave::vars().isslave) {
        kvrelaps(mslave::vars().ismaster ? "Elapsed time for master to do after-first-LU-decomp part"
                                         : "Elapsed time to do after-first-LU-decomp part",
                 " of this " + n(k.npass) + "-pass calculation is:", "", "", v.first_solve.year, v.first_solve.day,
                 v.first_solve.second, e);
    }
    cpu_report(pvinc5::sol().mstsl.at(kmstsl));
}

void attempt_end(run_startup::program_run& r, run_order::state& s) {
    std::string& errmes = r.errmes;
    state& v = vars();
    const auto& k = mgrun1::counters();
    const run_setup::values& setup = run_setup::vars();
    std::vector<int32_t> dnpfig(21, 0);
    updated_data(r, s, dnpfig, errmes);
    const int32_t nmstsl = pvinc5::sol().nmstsl;
    // A test of the redo: the subinterval deemed cut short once its data are updated.
    if (r.words.csifludexsi > 0 && v.contsi && setup.files.autacc && k.ksint == r.words.csifludexsi &&
        !v.csifludexsi_done) {
        kv_output::say("[CONTSI,RTSIOK set false after MGUDEX (command line).]");
        v.contsi = false;
        v.rtsiok = false;
        v.csifludexsi_done = true;
    } else if (v.contsi) {
        v.cpsiok = run_sim_complementarity::subinterval_states(s);
        mgface("endint", 'b', nmstsl, s.config.autacc, k.ksint, k.nsint, 20, dnpfig, v.accuracy_counts.vnpfig, errmes);
        if (nmstsl == 3 && !mslave::vars().isslave) shock_check("endint", s);
    }
    const multistep::subinterval_fractions before{s.sidone, s.silen, s.sitot};
    if (s.config.autacc) {
        judge_subinterval(r, s, dnpfig);
    } else {
        s.accepted = true;
    }
    movement_check(s, before, errmes);
    if (s.config.extrap && (s.config.autacc || k.ksint > 1)) {
        mgcdf('e', mrmgcom1::vars(), data_files::run_units(), closing(r, s), errmes);
        stop_on_error(errmes);
    }
    if (mgpf1::vars().rcpu && (k.nsint > 1 || setup.files.autacc)) {
        v.subinterval.report("[CPU for subinterval number " + n(k.ksint) + " is ",
                             "Elapsed time for subinterval number " + n(k.ksint) + " is:");
    }
    if (s.config.autacc && s.accepted) v.nwensalloksubint += nvwens::vars().nwens - v.nwens_at_attempt;
}

void after_last_subinterval(run_startup::program_run& r, run_order::state& s) {
    std::string& errmes = r.errmes;
    const auto& c = pvinc1::vars();
    // With automatic accuracy the subinterval lengths were known only now.
    if (run_setup::vars().files.autacc || fixed::trim(pvinc1::run().method) == "path") {
        solution_results(r, s, "MGGSEND1", errmes);
    }
    wrvctp(run_files::vars().mgun1.slnun, kvbas1_variables::vars().programslfilewritetype, "b", c.numbvc,
           std::span(c.bvctp.store()).first(static_cast<std::size_t>(c.numbvc)), errmes);
    stop_on_error(errmes);
}

}  // namespace run_sim
