#include "driver/run_end.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/run_control.h"
#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/memory_checks.h"
#include "base/mgdebg.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "complementarity/cp_blocks.h"
#include "driver/run_setup.h"
#include "driver/run_sim_accuracy_files.h"
#include "driver/run_sim_complementarity.h"
#include "driver/run_sim_master.h"
#include "driver/run_sim_homogeneity.h"
#include "driver/run_sim_phases.h"
#include "driver/run_sim_servant.h"
#include "driver/run_sim_singular.h"
#include "driver/statement_dispatch.h"
#include "equations/nvwens.h"
#include "equations/store_sizes.h"
#include "files/open_file.h"
#include "files/result_files.h"
#include "files/sequential_files.h"
#include "manual/kvmanref.h"
#include "model/solution_storage.h"
#include "model/solution_swap.h"
#include "multistep/face_numbers.h"
#include "multistep/mslave.h"
#include "multistep/newton_reports.h"
#include "multistep/shock_check.h"
#include "multistep/unsatisfied_equations.h"
#include "multistep/variable_movements.h"
#include "runfiles/data_files_close.h"
#include "runfiles/end_of_run_report.h"
#include "runfiles/run_files.h"
#include "sparselu/mgmnz.h"
#include "stepsolve/memory_report.h"
#include "statements/assertion_reports.h"
#include "statements/component_values.h"
#include "stepsolve/mgpf1.h"
#include "tables/run_options.h"
#include "tables/mrmgcom1.h"

namespace run_end {

namespace {

void say(const m_str::str& text) { kv_output::kv_to_out_1('t', 0, text); }

void free_lhs_store() {
    std::string errmes(70, ' ');
    mgmnz::give_back(errmes);
}

// The results of the whole simulation: the accuracy summaries over the subintervals, the
// timing table of a traced run, the levels results, and with three calculations the accumulated
// solution of every shocked component against its shock.
void simulation_results(const run_startup::program_run& r, const run_order::state& s) {
    run_sim::overall_accuracy_summaries(s);
    kv_callinfo::print_time_summary();
    run_sim::levels_results(r, s);
    if (pvinc5::sol().nmstsl == 3 && !mslave::vars().isslave) run_sim::shock_check("end", s);
    // With a third post-simulation pass the check ran there.
    if (!(s.config.dopostsimpass3 && s.postsim_done)) run_sim::homogeneity_simulation_check();
}

// The convergence warning of the backsolved variables, for a run of several subintervals.
void movement_warning(std::string& errmes) {
    if (!run_setup::vars().files.autacc && mgrun1::counters().nsint <= 1) return;
    const bool swapped = mgmemwf::vars().usemvwk;
    if (swapped) pvinc5::mgarmv(true, errmes);
    mgwmve(errmes);
    if (swapped) pvinc5::mgwdmv(errmes);
    run_sim::stop_on_error(errmes);
}

// A too-low accuracy found at the end of the last subinterval ends the run now.
void deferred_accuracy_verdict(std::string& errmes) {
    if (!mglowacc::vars().programaccuracytoolow) return;
    const auto& k = mgrun1::counters();
    mgface("veryend", 'b', pvinc5::sol().nmstsl, run_setup::vars().files.autacc, k.ksint, k.nsint, 20, {}, {}, errmes);
}

// What makes a failed shock/solution check the user's verdict on the run rather than a fault,
// or nothing. Debug option 198 tightens the tolerances to about single precision, which
// accumulated results need not reach. Debug option 43 compounds the shares of percentage-change
// shocks over all the subintervals, while the checks within the run compare each subinterval
// with shares of a path linear in the levels.
std::vector<std::string> option_behind_failure() {
    if (mgdebg::is_on(198)) {
        return {" [Debug option 198 tightened this check to about single precision, which these",
                "  results do not reach. Leave out debug option 198 for the usual check.]"};
    }
    if (mgdebg::is_on(43) && mgrun1::counters().nsint > 1 && !run_setup::vars().files.autacc) {
        return {" [Debug option 43 compounds the shares of percentage-change shocks over the whole",
                "  run, and the check of each subinterval expects shares linear in the levels.",
                "  Leave out debug option 43 or the subintervals for a check that holds.]"};
    }
    return {};
}

// A failure of the shock/solution check, reported once the run's files are closed. Unless a
// debug option the user chose explains it, it points to a fault of the program.
void shock_check_verdict() {
    const auto& c = shsolcheck1::vars();
    if (!c.shsolcheckfatalerror) return;
    say(" ");
    for (const std::string& line : shsolcheck2::vars().shsolcheckmess) {
        if (!fixed::is_blank(line)) say(std::string(fixed::trim(line)));
    }
    say(m_str::str(" [Size of error is ") + m_str::str_from_re(c.shsolcheckerrorreal) + ".]");
    if (c.numshsolfatalerrors > 1) {
        say(m_str::str("There were a total of ") + m_str::str_from_int(c.numshsolfatalerrors) +
            " such errors during the run.The information above relates to the first of these.");
    }
    const std::vector<std::string> asked = option_behind_failure();
    if (asked.empty()) say("Sorry, the above probably indicates a bug in this program.");
    for (const std::string& line : asked) say(line);
    if (mgdebg::is_on(30)) {
        say(" [Suppress the associated fatal error.]");
        return;
    }
    termination::error_stop("REVERI", "E-Shock/Solution check problem",
                            asked.empty() ? 15300 : termination::reached_by_input);
}

// The sizes of the left-hand-side store a simulation found it needed and the advice when the
// store had to grow.
void store_size_advice(const run_startup::program_run& r, std::string& errmes) {
    auto& least = nvnz2::vars();
    if (!r.model.options.use48) least.minnz2 = least.minnz1;
    say(m_str::str("\\\\n (Minimum values for successful completion seem to be:\\\\n   MMNZ=") +
        std::to_string(least.minnz) + ", MMNZ1=" + std::to_string(least.minnz1) + ", MMNZ2=" +
        std::to_string(least.minnz2) + ".)");
    const auto& kv = kvbas1_variables::vars();
    if (fixed::trim(kv.compresslu48a) != "no") {
        say("  (But if you reset these parameters,\\\\n    ideally set them a few percent higher.)");
    }
    const int32_t grown = mgmnz::vars().numnwalnz;
    if (mgmnz::growth_worth_advice(errmes)) {
        say(m_str::str("\\\\n %% ADVICE. During this run MMNZ,MMNZ1 were\\\\n      reallocated ") + std::to_string(grown) +
            " times. This may have\\\\n    slowed down this run considerably.");
        const float seconds = kv.totalcpuforreallocateslu48;
        if (kv.pgknowscputimes && (seconds > 200.0f || (mgdebg::is_on(178) && seconds > 0.0f))) {
            say(m_str::str("  These reallocations added about ") + fortran_format::format_real("F12.2", seconds) +
                " seconds to\\\\n   the total CPU time for this run.");
        }
        say(m_str::str("  We strongly suggest that you include an appropriate\\\\n    statement of the form ") +
            "\"start with mmnz = <value> ;\"" + "\\\\n      in your Command file.");
        kvmanref::manreftt("kvd3.13.3", "[See section 13.3 of REZ-3.]", errmes);
        say("  [Be guided by the minimum values shown just above.]");
    }
}

// The store sizes on the report file and the memory report, for a simulation and for a run
// that saves its equations.
void store_report(const run_startup::program_run& r, std::string& errmes) {
    const auto& least = nvnz2::vars();
    const auto& kv = kvbas1_variables::vars();
    bool isrpt = false;
    int32_t rptun = 0;
    kvrpt(isrpt, rptun, errmes);
    if (isrpt) {
        const auto& big = mgnzbg::vars();
        const auto line = [&](std::string_view name, int64_t value) {
            kv_output::kv_to_out_1('f', rptun, std::string(name) + std::to_string(value));
        };
        line("MINNZ = ", least.minnz);
        line("MINNZ1 = ", least.minnz1);
        line("MINNZ2 = ", least.minnz2);
        line("NUMNWALNZ = ", mgmnz::vars().numnwalnz);
        line("MMNZUSE = ", big.mmnzbig);
        line("MMNZ1USE = ", big.mmnz1big);
        line("MMNZ2USE = ", big.mmnz2big);
        if (kv.pgknowscputimes) line("TotalCPUForReallocatesLU48 = ", static_cast<int64_t>(kv.totalcpuforreallocateslu48));
    }
    const run_setup::values& setup = run_setup::vars();
    mgtmem_of_store(false, mgrun1::counters().nsint, setup.pgdsim, setup.svef, r.model.options.use48, errmes);
    say(" [The likely maximum memory used in this run has \\\\n   been reported earlier - search for \"most memory\".]\\\\n");
}

void residual_ratio() {
    auto& b = mgbas1::vars();
    float largest = 0.0f;
    for (const float ratio : {b.maxresidrat1wholesim, b.maxresidrat2wholesim, b.maxresidrat3wholesim}) {
        if (std::isnan(largest)) largest = ratio;
        if (!std::isnan(ratio)) largest = std::max(largest, ratio);
    }
    b.maxresidratwholesim = largest;
    say(m_str::str(run_sim_servant::residual_ratio_title()) + m_str::str_from_re(largest) + "\\\\n");
}

// The temporary file of updated values for the post-simulation job goes, unless the user
// asked for it or debug switch 167 keeps it.
void delete_suifil(std::string& errmes) {
    const data_files::run_settings& v = run_setup::vars().data;
    if (!v.suvfi || v.suvfiaskedbyuser || mgdebg::is_on(167)) return;
    int32_t unit = 0;
    kvunit("new", unit, errmes);
    bool openok = false;
    opflpn(unit, fixed::trim(v.suifil), "old", "header", openok, errmes);
    if (openok) {
        clseq(unit, "delete", errmes);
        say(m_str::str(" [Deleted temporary SUIFIL \"") + std::string(fixed::trim(v.suifil)) + "\".]");
    }
    kvunit("end", unit, errmes);
}

// The processor time since the start-up read the options and the Command file, just before
// the description files are read.
void total_cpu(const run_startup::program_run& r, std::string& errmes) {
    float cpu = 0.0f;
    kvcpu(cpu, errmes);
    if (!r.model.options.rcpu) return;
    say(m_str::str(" [Total CPU is ") + fortran_format::format_real("F12.2", cpu - r.model.startup_cpu) +
        " seconds.]");
}

void compression_advice(std::string& errmes) {
    const auto& kv = kvbas1_variables::vars();
    if (!kv.pgknowscputimes || kv.totalcpuforcompressionslu48a <= 150.0f) return;
    say(m_str::str("\\\\n Total CPU time for compressions in LU48A was about ") +
        fortran_format::format_real("F12.2", kv.totalcpuforcompressionslu48a) +
        " seconds.\\\\n  You might like to consider not allowing compressions\\\\n   (though larger values of MMNZ "
        "may then be needed).");
    kvmanref::manreftt("kvd5.5.2.1", "[See section 5.2.1 of KVD-5.]", errmes);
}

// Debug option 95: the memory still free, just before the file report.
void memory_at_end(std::string& errmes) {
    if (!mgdebg::is_on(95)) return;
    float rmbyte = 0.0f;
    kvhmem("at the end", rmbyte, errmes);
}

// The file report: the run's files kept or deleted.
void file_report(const run_startup::program_run& r, std::string& errmes) {
    const run_setup::values& setup = run_setup::vars();
    end_of_run::run_summary s;
    s.usoebc = setup.files.usoebc;
    s.pgdsim = setup.pgdsim;
    s.pgdoud = setup.doud;
    s.iscmdf = r.model.options.iscmdf;
    s.rdtun = setup.files.rdtun;
    s.rdtop = setup.files.rdtop;
    s.dolev = setup.dolev;
    s.nsubto = setup.nsubto;
    s.numcp = r.model.head.numcp;
    s.abtsim = mgpf1::vars().abtsim;
    s.method = pvinc1::run().method;
    s.nsint = mgrun1::counters().nsint;
    const auto& p = pvinc5::sol();
    s.nmstsl = p.nmstsl;
    s.mstsl = p.mstsl;
    s.autacc = setup.files.autacc;
    end_of_run::other_files o;
    o.iscndwkfil = mgmemwf::vars().iscndwkfil;
    o.cstsop = setup.files.cstsop;
    o.cstsun = setup.files.cstsun;
    const auto& a = mgbas1::assertions();
    o.assertfailopen = setup.files.assertfailopen;
    o.assertfailunit = a.assertfailunit;
    o.numheadassertfailwritten = a.numheadassertfailwritten;
    const auto& dump = mgrun1::dump();
    o.dumpcuvallsteps = dump.dumpcuvallsteps;
    o.dumpcuvallstepsunit = dump.dumpcuvallstepsunit;
    o.dspun = setup.files.dspop ? setup.files.dspun : 0;
    s.master = mslave::vars().ismaster && !cplog1::vars().cpdoap;
    mgcmf(s, o, errmes);
}

// An error that closing the run's files handed back ends the run as failed, shown in the
// usual form.
bool files_failed(const std::string& errmes) {
    if (!fixed::begins_with(errmes, 'E')) return false;
    termination::print_original_err_format("REVERI", errmes);
    return true;
}

// The summary of the equations not satisfied accurately; too many end the run with its
// error (false then).
bool unsatisfied_equations_summary(std::string& errmes) {
    if (!mgpf1::vars().wrnens) return true;
    std::string summary(70, ' ');
    nvrens(nvwens::vars().nwens, run_setup::vars().files.autacc, run_sim::vars().nwensalloksubint, summary);
    if (!fixed::begins_with(summary, 'E')) return true;
    errmes = summary;
    return false;
}

// A servant's shorter road after its calculation: its largest residual ratio, its Solution
// and SLX files kept, the free memory under debug option 95, the file report, the summary of
// the equations its own steps did not satisfy accurately and the verdict of its own
// shock/solution checks (no master counts either), and the elapsed time of its calculation. Too many such equations, or a failed
// check, end the servant once its files are complete and kept, and through the fatal exit,
// which tells the master.
void servant_reports(run_startup::program_run& r) {
    residual_ratio();
    auto& kept = run_files::vars().mglg1;
    kept.kpsln = kept.kpslx = true;
    memory_at_end(r.errmes);
    file_report(r, r.errmes);
    if (!files_failed(r.errmes)) {
        publish_results(r.errmes);
        if (!files_failed(r.errmes)) {
            if (!unsatisfied_equations_summary(r.errmes)) {
                termination::error_stop("REVERI", fixed::trim(r.errmes), termination::ordinary_error);
            }
            shock_check_verdict();
        }
    }
    run_sim_servant::elapsed_time_report();
}

}  // namespace

void postsim_job_start(run_startup::program_run&, run_order::state&) {
    say("\\\\n ---> Starting the Post-sim Job");
    free_lhs_store();
    say("[Deallocated MMNZ memory.]");
    auto& n = newtrptlog::vars();
    if (n.rnwterrend) n.rnwtpasend = true;
}

void postsim_job_end(run_startup::program_run& r, run_order::state&) {
    say("\\\\n [Finished the Post-sim Job.]\\\\n");
    run_sim_complementarity::postsim_job_end();
    delete_suifil(r.errmes);
}

void end_of_run(run_startup::program_run& r, run_order::state& s) {
    std::string& errmes = r.errmes;
    if (!run_sim_servant::active()) {
        // The timing table of a traced run comes after a simulation's accuracy summaries.
        if (run_setup::vars().pgdsim) {
            simulation_results(r, s);
        } else {
            kv_callinfo::print_time_summary();
        }
    }
    total_cpu(r, errmes);
    if (run_sim_servant::active()) return servant_reports(r);
    data_files::closing_settings c;
    c.extif = r.model.head.extif;
    c.ucshm = r.model.head.ucshm;
    mgcdfe(mrmgcom1::vars(), data_files::run_units(), c, errmes);
    compression_advice(errmes);
    if (run_setup::vars().pgdsim) store_size_advice(r, errmes);
    if (run_setup::vars().pgdsim || run_setup::vars().svef) store_report(r, errmes);
    if (run_setup::vars().pgdsim) movement_warning(errmes);
    mgerwa(errmes);
    if (run_setup::vars().pgdsim) residual_ratio();
    memory_at_end(errmes);
    file_report(r, errmes);
    if (files_failed(errmes) || !run_setup::vars().pgdsim) return;
    // The verdicts below come after the files are complete and reported, and keep them: the
    // results take their names now. (A run without simulation publishes at its end.)
    publish_results(errmes);
    if (files_failed(errmes)) return;
    deferred_accuracy_verdict(errmes);
    run_sim::structural_singularity_verdict(errmes);
    if (!unsatisfied_equations_summary(errmes)) return;
    shock_check_verdict();
}

}  // namespace run_end
