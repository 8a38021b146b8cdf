#include "driver/run_order.h"

#include <algorithm>

#include "complementarity/cp_blocks.h"
#include "multistep/newton_reports.h"

namespace run_order {

namespace {

constexpr std::array<std::string_view, phase_count> names = {
    "identity",          "start_values",       "library_startup",     "command_words",
    "options",           "model_tables",       "run_setup",           "subinterval_top",
    "attempt_top",       "calculation_top",    "postsim_pass_choice", "pass_top",
    "coordination",      "preliminary_pass",   "pass_banner",         "restart_from_files",
    "newton_setup",      "reads_and_formulas", "equations_entry",     "equations",
    "solve",             "backsolve",          "update",              "end_of_step",
    "newton_corrections", "calculation_end",   "attempt_end",         "redo",
    "after_last_subinterval", "postsim_job_start", "postsim_job_end", "end_of_run"};

bool simulates(const configuration& c) { return c.pgdsim && c.pgdoeq; }

void enter(phase ph, state& s, phases& p) {
    if (p.observe) p.observe(ph, s);
    auto& body = p[ph];
    if (body) body(s);
}

// The phases of one pass. The preliminary pass ends after the storage set-up; a pass of the
// post-simulation job after its reads and formulas; the one ordinary pass of a run that does
// not simulate after its reads and formulas or, when it builds its equations, after their
// solve phase, which organises them (writing the Equations file, reporting the Newton
// errors); the combination pass goes from its set-up straight to the backsolve.
void one_pass(state& s, phases& p) {
    const mgrun1::run_counters& k = mgrun1::counters();
    // A phase may leave the pass: for the end of the run, the rest of the calculation or the
    // rest of the subinterval (master and servant roads).
    const auto go = [&s, &p](phase ph) {
        enter(ph, s, p);
        return !s.leaves();
    };
    if (s.postsimjob && !go(phase::postsim_pass_choice)) return;
    if (!go(phase::pass_top) || !go(phase::coordination)) return;
    if (k.kstep == 0) {
        // Newton's method is checked in the preliminary pass too, before its reads.
        if (!go(phase::preliminary_pass) || (s.config.newton && !go(phase::newton_setup))) return;
        if (go(phase::reads_and_formulas)) enter(phase::equations_entry, s, p);
        return;
    }
    if (!s.combination && (!go(phase::pass_banner) || !go(phase::restart_from_files))) return;
    // The combination pass too: it takes no Euler step and asks for no correction.
    if (s.config.newton && !go(phase::newton_setup)) return;
    if (!s.combination) {
        if (!go(phase::reads_and_formulas) || !go(phase::equations_entry)) return;
        // The job's passes compute values only; its first makes the equations once more when
        // their Newton errors are reported at the end, and organises them without a solve.
        if (s.postsimjob) {
            if (newtrptlog::vars().rnwtpasend && go(phase::equations)) enter(phase::solve, s, p);
            return;
        }
        if (!s.config.pgdoeq || (!s.config.pgdsim && !s.config.builds_equations)) return;
        if (!go(phase::equations) || !go(phase::solve)) return;
        if (!s.config.pgdsim) return;  // its solve phase organised them (and saved them)
    }
    if (!go(phase::backsolve)) return;
    if (!s.combination && !go(phase::update)) return;
    if (!go(phase::end_of_step)) return;
    // A step of the approximate complementarity run redone shorter takes its saved solution
    // scaled: it goes again from its backsolve, without reads, formulas or solve.
    while (s.step_again) {
        s.step_again = false;
        if (!go(phase::backsolve) || !go(phase::update) || !go(phase::end_of_step)) return;
    }
    if (!s.config.newton || s.combination) return;
    if (!go(phase::newton_corrections)) return;
    // A correction pass counts as a pass (kstepa) but not as a step (kstep): it repeats the
    // pass from its reads and formulas, without the choices made at the top of a pass.
    while (s.correction_next && !s.leaves()) {
        s.correction_next = false;
        if (!go(phase::reads_and_formulas) || !go(phase::equations_entry)) return;
        if (!go(phase::equations) || !go(phase::solve) || !go(phase::backsolve) || !go(phase::update)) return;
        if (!go(phase::end_of_step)) return;
        enter(phase::newton_corrections, s, p);
    }
}

void next_pass(mgrun1::run_counters& k) {
    ++k.kstep;
    ++k.kstepa;
    k.fstpas = k.ksint == 1 && k.kstepa == 1 && k.kmstsl == 1;
}

// The passes of one multi-step calculation (counters kmstsl and ksinta already set).
void calculation(state& s, phases& p) {
    mgrun1::run_counters& k = mgrun1::counters();
    const configuration& c = s.config;
    s.isextp = false;
    s.combination = false;
    if (s.postsimjob) {
        k.npass = c.dopostsimpass3 ? 3 : 1;
    } else if (!simulates(c)) {
        k.npass = 1;
    } else if (c.extrap && k.kmstsl == s.nmstps) {
        k.npass = 1;
        s.isextp = true;
        s.combination = true;
    } else if (c.nmstsl == 1 && k.kmstsl == 2) {
        k.npass = 1;
        s.combination = true;
    } else {
        k.nstep = c.mstsl.at(static_cast<std::size_t>(k.kmstsl - 1));
        k.npass = c.method == "gragg" ? k.nstep + 1 : k.nstep;
    }
    k.npassa = k.npass;
    enter(phase::calculation_top, s, p);

    const bool preliminary = k.ksinta == 1 && k.kmstsl == 1 && c.dopre;
    k.kstep = preliminary ? -1 : 0;
    k.kstepa = k.kstep;
    do {
        k.udcpas = 0;
        next_pass(k);
        one_pass(s, p);
        if (s.leave_to_end || s.leave_subinterval || s.cut_short) return;
        if (s.leave_calculation) {
            s.leave_calculation = false;
            return;
        }
    } while (k.kstep < k.npass);
    if (s.postsimjob) return;  // the job ends after the reads and formulas of its last pass
    // A run that does not simulate has one calculation of one pass: its end, then the end of
    // the run.
    if (!simulates(c)) {
        enter(phase::calculation_end, s, p);
        s.leave_to_end = true;
        return;
    }

    // Not in an approximate complementarity run that an accurate run follows.
    const bool approximate = cplog1::vars().cpdoap && !cplog7::vars().cpskac;
    if (c.extra_updated_pass && !s.combination && !approximate) {
        k.udcpas = 1;
        next_pass(k);
        one_pass(s, p);
        if (s.leaves()) return;
    }
    enter(phase::calculation_end, s, p);
}

// One subinterval with its attempts; after an accepted attempt the fractions move on.
void subinterval(state& s, phases& p) {
    mgrun1::run_counters& k = mgrun1::counters();
    ++k.ksint;
    if (!s.config.autacc && !s.postsimjob) {
        s.sidone = static_cast<double>(k.ksint - 1) / k.nsint;
        s.silen = 1.0 / k.nsint;
        s.sitot = k.ksint == k.nsint ? 1.0 : static_cast<double>(k.ksint) / k.nsint;
    }
    enter(phase::subinterval_top, s, p);
    while (true) {
        ++k.ksinta;
        if (s.config.autacc) {
            if (s.sitot >= static_cast<double>(0.9999995f)) {
                s.sitot = 1.0;
                k.nsint = k.ksint;
            } else {
                k.nsint = k.ksint + 1;
            }
        }
        s.cut_short = false;
        enter(phase::attempt_top, s, p);
        // A servant skips every subinterval but its own, and the fractions stay where they are.
        if (s.leave_subinterval) {
            s.leave_subinterval = false;
            return;
        }
        const int32_t nmstps = s.nmstps;  // a singular left-hand side lowers s.nmstps
        for (k.kmstsl = 1; k.kmstsl <= nmstps; ++k.kmstsl) {
            if (k.kmstsl > s.nmstps) continue;
            calculation(s, p);
            if (s.leave_to_end) return;
            if (s.leave_subinterval) {
                s.leave_subinterval = false;
                s.leave_calculation = false;
                return;
            }
            s.leave_calculation = false;
            // The rest of a subinterval cut short is not computed: it is redone.
            if (s.cut_short) break;
        }
        s.cut_short = false;
        s.accepted = true;
        s.fractions_moved = false;
        if (s.postsimjob) return;
        enter(phase::attempt_end, s, p);
        if (!s.config.autacc || s.accepted) break;
        enter(phase::redo, s, p);
    }
    if (s.postsimjob) return;
    // The acceptance test of automatic accuracy moves the fractions on and chooses the next
    // length; otherwise the next subinterval starts where this one ended and keeps its length.
    if (s.config.autacc && s.fractions_moved) return;
    s.sidone = s.sitot;
    if (s.config.autacc && s.sidone < 1.0) s.sitot = std::min(1.0, s.sidone + s.silen);
}

void postsim_job(state& s, phases& p) {
    mgrun1::run_counters& k = mgrun1::counters();
    s.postsimjob = true;
    enter(phase::postsim_job_start, s, p);
    const int32_t saved_ksint = k.ksint;
    const int32_t saved_nmstps = s.nmstps;
    const bool saved_autacc = s.config.autacc;
    s.config.autacc = false;
    s.nmstps = 1;
    subinterval(s, p);
    if (s.leave_to_end) return;
    enter(phase::postsim_job_end, s, p);
    s.postsimjob = false;
    s.postsim_done = true;
    k.ksint = saved_ksint;
    s.nmstps = saved_nmstps;
    s.config.autacc = saved_autacc;
}

}  // namespace

std::string_view phase_name(phase p) { return names.at(static_cast<std::size_t>(p)); }

void run_loops(state& s, phases& p) {
    mgrun1::run_counters& k = mgrun1::counters();
    configuration& c = s.config;
    k.nsint = std::max(1, c.nsint);
    k.ksint = 0;
    k.ksinta = 0;
    s.nmstps = simulates(c) ? c.nmstsl + 1 : 1;
    if (s.nmstps == 1) c.extrap = false;
    s.sidone = 0.0;
    s.silen = s.sitot = 1.0 / k.nsint;
    do {
        subinterval(s, p);
        if (s.leave_to_end) return;
    } while (s.sidone < 1.0);
    enter(phase::after_last_subinterval, s, p);
    if (c.dopostsimpass1 && !s.postsim_done) postsim_job(s, p);
}

void run_all(state& s, phases& p) {
    for (phase ph : {phase::identity, phase::start_values, phase::library_startup, phase::command_words,
                     phase::options, phase::model_tables, phase::run_setup}) {
        enter(ph, s, p);
    }
    if (!s.leave_to_end) run_loops(s, p);
    enter(phase::end_of_run, s, p);
}

}  // namespace run_order
