// The step tests' model, written as a generated simulation program runs one Euler step: start-up
// through the driver (options, Command file, its description files beside the binary,
// models/test_step), the preliminary pass's sets, the storage set-up, the seven formulas, the
// condensed-variable lists (mgcvc), the closure (mgen), the shock statements (cmchsh) and the
// subtotals file (nvuist); then one step as the driver's simulation phases run it: the
// layout of the condensed system (mgpreq), the nonzero store and the solve's arrays, the shocks
// of the step (mgprs), the equation sequencer (compiled submatrix routines appending through
// mganz2w, the library's through mgcsm2w, in ascending variable order within an equation), and
// the equations organised and solved (mgeqb). It writes "<Command file stem>.lhs" (the step's
// store as assembled, before mgeqb: "columns whole|lhs <count> rows <count>", one line
// "entry <row> <column> <value>" per store entry, "shock <column> <value>" per shocked column
// and, when the submatrix routines formed the right-hand sides, "rhs <slot> <row> <value>"; it
// stays when the solve then fails, to show what was assembled) and
// "<Command file stem>.sol" (the cumulative solution and each subtotal: "rows <totrow> slots
// <nsubto+1>", then one line per row, slot 1 the cumulative solution).
// The steps it shares with the closure tests' model are in support/test_model_program.
//
// Sets GEAR (gimlet, rasp, trowel), SHED (east, west). Condensed variables, in their order:
// fshift(GEAR) %, xout(GEAR) %, pware(GEAR) %, lhire(SHED) %, wpay %, dstk(GEAR) change.
// Condensed equations (rows in this order), their submatrices in variable order:
//   E_pware(g):  pware(g) - LABSH(g) wpay = 0                                  library, library
//   E_lhire(s):  -sum(k, HSHR(k,s) xout(k)) + lhire(s) = 0                     library, compiled
//   E_xout(g):   -SALEV(g) fshift(g) + SALEV(g) xout(g) + SALEV(g) ELAST(g) pware(g)
//                - STOCKW(g) dstk(g) = 0                            compiled, library, compiled, library
//   E_wpay:      sum(s, HOURS(s) lhire(s)) - HSUP wpay = 0                     compiled, library
// STOCKW("trowel") is 0, so the column of dstk("trowel") has no entries.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/process_exit.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "closure/subtotal_count.h"
#include "cmdfile/kvcm.h"
#include "cmdfile/statement_lookup.h"
#include "driver/closure_setup.h"
#include "driver/coefficient_storage.h"
#include "driver/run_startup_program.h"
#include "driver/simulation_frame.h"
#include "driver/statement_dispatch.h"
#include "driver/statement_frame.h"
#include "equations/lhs_appends.h"
#include "equations/lhs_spill.h"
#include "equations/library_submatrices.h"
#include "equations/shock_preparation.h"
#include "equations/single_records.h"
#include "equations/system_layout.h"
#include "files/open_file.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "har/sequential_blocks.h"
#include "har/sequential_search.h"
#include "model/model_report.h"
#include "model/solution_storage.h"
#include "runfiles/run_files.h"
#include "shocks/shock_statements.h"
#include "sparselu/mgmnz.h"
#include "stepsolve/mgpf1.h"
#include "stepsolve/step_equations.h"
#include "support/test_model_program.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"
#include "tables/object_sizes.h"

namespace {

using coefficient_storage::element;
using test_model_program::stem_of_command_file;

enum set_number : int32_t { GEAR = 1, SHED };
enum coefficient_number : int32_t { SALEV = 1, LABSH, ELAST, HSHR, STOCKW, HOURS, HSUP };
enum variable_number : int32_t { fshift = 1, xout, pware, lhire, wpay, dstk };
enum equation_number : int32_t { E_pware = 1, E_lhire, E_xout, E_wpay };

constexpr std::string_view program_name = "STEP_TEST_MODEL";

coefficient_storage::store& storage() {
    static coefficient_storage::store s({
        {"SALEV", element::real, {{GEAR}}},
        {"LABSH", element::real, {{GEAR}}},
        {"ELAST", element::real, {{GEAR}}},
        {"HSHR", element::real, {{GEAR}, {SHED}}},
        {"STOCKW", element::real, {{GEAR}}},
        {"HOURS", element::real, {{SHED}}},
        {"HSUP", element::real, {}},
    });
    return s;
}

int32_t extent(int32_t setno) { return statement_frame::extent(setno); }

// Element (i) and (i, j) of a coefficient, indices from 1.
float& at(int32_t csno, int32_t i) { return storage().reals(csno)[static_cast<std::size_t>(i - 1)]; }
float& at(int32_t csno, int32_t i, int32_t j) {
    const auto first = static_cast<std::size_t>(storage().extents(csno)[0]);
    return storage().reals(csno)[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * first];
}

// ---- The preliminary pass and the formulas ---------------------------------------------

// Statements 1 and 2: the sets.
void m00001(generated_program::sequencer_args& a) {
    statement_frame::set_step(1, a);
    statement_frame::set_step(2, a);
}

// The seven formulas (statements 3 to 9), all in exact binary fractions:
//   SALEV(g) = 40 + 20 ORD(g)      LABSH(g) = ORD(g)/4       ELAST(g) = 1/2 + ORD(g)/4
//   HSHR(g,"east") = ORD(g)/8, HSHR(g,"west") = (4 - ORD(g))/8    STOCKW(g) = 3 - ORD(g)
//   HOURS(s) = 10 + 20 ORD(s)      HSUP = 2 sum(s, HOURS(s))
void f_salev() {
    for (int32_t g = 1; g <= extent(GEAR); ++g) at(SALEV, g) = 40.0f + 20.0f * static_cast<float>(g);
}
void f_labsh() {
    for (int32_t g = 1; g <= extent(GEAR); ++g) at(LABSH, g) = static_cast<float>(g) / 4.0f;
}
void f_elast() {
    for (int32_t g = 1; g <= extent(GEAR); ++g) at(ELAST, g) = 0.5f + static_cast<float>(g) / 4.0f;
}
void f_hshr() {
    for (int32_t s = 1; s <= extent(SHED); ++s) {
        for (int32_t g = 1; g <= extent(GEAR); ++g) {
            at(HSHR, g, s) = static_cast<float>(s == 1 ? g : 4 - g) / 8.0f;
        }
    }
}
void f_stockw() {
    for (int32_t g = 1; g <= extent(GEAR); ++g) at(STOCKW, g) = 3.0f - static_cast<float>(g);
}
void f_hours() {
    for (int32_t s = 1; s <= extent(SHED); ++s) at(HOURS, s) = 10.0f + 20.0f * static_cast<float>(s);
}
void f_hsup() {
    float total = 0.0f;
    for (int32_t s = 1; s <= extent(SHED); ++s) total += at(HOURS, s);
    storage().reals(HSUP)[0] = 2.0f * total;
}

struct formula_row {
    int32_t csno;
    int32_t igno;    // statement number
    int32_t number;  // number among the formulas
    void (*body)();
};

constexpr formula_row formulas[] = {
    {SALEV, 3, 1, f_salev},  {LABSH, 4, 2, f_labsh}, {ELAST, 5, 3, f_elast}, {HSHR, 6, 4, f_hshr},
    {STOCKW, 7, 5, f_stockw}, {HOURS, 8, 6, f_hours}, {HSUP, 9, 7, f_hsup},
};

// The formulas, run once the storage exists (the simulation's first pass will run them
// through its sequencers).
void m00002(generated_program::sequencer_args& a) {
    for (const formula_row& f : formulas) {
        const std::string_view name = storage().entry(f.csno).name;
        statement_frame::formula_step(f.igno, name, a.errmes, [&] {
            statement_frame::run_formula({name, f.igno, f.number, f.igno}, a.axtun, a.errmes,
                                         [&](statement_frame::formula&) { f.body(); });
        });
        fixed::assign(mrmgcom1::vars().cscalc(f.csno), "y");
    }
}

// ---- The simulation storage, the closure, the shocks and the subtotals -------------------

// The condensed system's sizes, the two lists of condensed variables and the simulation's
// arrays, as the driver's storage set-up at the end of the preliminary pass makes them
// (mgapr2, mgcvc, the pvinc5 allocators at their full sizes; one multi-step calculation, no
// Newton errors). The subtotal capacity is the number of subtotal statements.
int32_t simulation_storage(run_startup::program_run& r) {
    std::string& errmes = r.errmes;
    const mgapr2_sizes sizes = test_model_program::condensed_lists(errmes);
    auto& m = mrmgcom1::vars();
    for (int32_t v = 1; v <= m.numvc; ++v) fixed::assign(m.smnd(v), "y");

    auto& p = pvinc5::sol();
    int32_t subtotals = 0;
    mgcsbt(true, true, subtotals, errmes, kvcm::vars().store);
    p.mmsbt = subtotals;
    p.nmstsl = 1;
    p.dmstsl = 1;
    p.mstsl = {1, 0, 0};
    p.mmcomp = std::max(1, sizes.xmncol);  // every component of the condensed system
    // The run's own storage set-up (a run without simulation) gave these one element each.
    p.shock.clear();
    pvinc5::dallbnc(errmes);
    pvinc5::dall_mstsol();
    pvinc5::allmnr(sizes.xmnrow, errmes);
    pvinc5::all_newterr(1, errmes);
    pvinc5::allmnc(sizes.xmncol, errmes);
    pvinc5::allmli(sizes.xmncol, errmes);
    pvinc5::allsh(sizes.xmncol, errmes);
    pvinc5::allbnc(sizes.xmncol, errmes);
    pvinc5::all_mstsol(sizes.xmncol, errmes);
    return sizes.xmnrow;
}

// What the closure and the shocks leave for the step.
struct shock_setup {
    shock_list list;
    int32_t sbtun = 0;  // the subtotals file, open when there are subtotals
};

void closure_and_shocks(run_startup::program_run& r, int32_t nequat, shock_setup& out) {
    std::string& errmes = r.errmes;
    closure_setup::setting s;
    s.model = "TESTSTEP";
    s.modid = "step test model";
    s.nequat = nequat;
    s.ludecomposetranspose = r.model.options.ludecomposetranspose;
    const closure_setup::outcome o = test_model_program::closure(r, s);
    // A new LU file takes the first factorisation; an old one is read by the step's solve.
    auto& f = run_files::vars();
    f.mglg1.savelu = o.savelu;
    f.mgun1.saveun = o.saveun;
    f.mglg1.luop = o.luop;
    f.mgun1.envun = s.envun;
    mgpf1::vars().ulu28 = o.ulu28;

    out.list = test_model_program::shocks(r);
    const shock_list& list = out.list;
    // The shocks as the step reads them: per condensed variable, the shocked components and
    // their list, and the values in that order.
    auto& c = pvinc1::vars();
    auto& p = pvinc5::sol();
    for (int32_t v = 1; v <= c.numcvc; ++v) c.shcomp(v) = list.shkcmp[static_cast<std::size_t>(v - 1)];
    for (int32_t k = 1; k <= list.tshlis; ++k) p.shlst(k) = list.shockl[static_cast<std::size_t>(k - 1)];
    p.tshlst = list.tshlis;
    p.tshock = list.tshock;
    for (int32_t k = 1; k <= list.tshock; ++k) p.shock(k) = list.shock[static_cast<std::size_t>(k - 1)];

    int32_t nsubto = 0;
    if (!test_model_program::subtotals_file(list, out.sbtun, nsubto, errmes)) out.sbtun = 0;
    p.nsubto = nsubto;
}

// ---- The submatrices ---------------------------------------------------------------------

using simulation_frame::compiled_submatrix;
using simulation_frame::library_submatrix;

// E_lhire, lhire(s): the row of shed s holds 1 in column s.
void s_lhire_lhire(generated_program::sequencer_args& p) {
    compiled_submatrix m(p, E_lhire, lhire, "E_lhire lhire");
    if (!m.computes()) return;
    for (int32_t s = 1; s <= extent(SHED); ++s) {
        m.add(s, 1.0f);
        m.end_row();
    }
    m.finish();
}

// E_xout, pware(g): SALEV(g) ELAST(g).
void s_xout_pware(generated_program::sequencer_args& p) {
    compiled_submatrix m(p, E_xout, pware, "E_xout pware");
    if (!m.computes()) return;
    for (int32_t g = 1; g <= extent(GEAR); ++g) {
        m.add(g, at(SALEV, g) * at(ELAST, g));
        m.end_row();
    }
    m.finish();
}

// E_xout, fshift(g): -SALEV(g).
void s_xout_fshift(generated_program::sequencer_args& p) {
    compiled_submatrix m(p, E_xout, fshift, "E_xout fshift");
    if (!m.computes()) return;
    for (int32_t g = 1; g <= extent(GEAR); ++g) {
        m.add(g, -at(SALEV, g));
        m.end_row();
    }
    m.finish();
}

// E_wpay, lhire(s): one row, HOURS(s) in column s.
void s_wpay_lhire(generated_program::sequencer_args& p) {
    compiled_submatrix m(p, E_wpay, lhire, "E_wpay lhire");
    if (!m.computes()) return;
    for (int32_t s = 1; s <= extent(SHED); ++s) m.add(s, at(HOURS, s));
    m.end_row();
    m.finish();
}

// The equation sequencer: every equation's submatrices in ascending variable number.
void m00003(generated_program::sequencer_args& p) {
    // E_pware: pware, wpay.
    library_submatrix(p);
    library_submatrix(p);
    // E_lhire: xout, lhire.
    library_submatrix(p);
    s_lhire_lhire(p);
    // E_xout: fshift, xout, pware, dstk.
    s_xout_fshift(p);
    library_submatrix(p);
    s_xout_pware(p);
    library_submatrix(p);
    // E_wpay: lhire, wpay.
    s_wpay_lhire(p);
    library_submatrix(p);
}

// ---- The step, as the driver's simulation phases run it ----------------------------------

void write_lines(const std::string& name, const std::vector<std::string>& lines, std::string& errmes) {
    test_model_program::write_lines(name, lines, program_name, "Result file", errmes);
}

std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

// The counters, flags and switches of the first (and only) pass: one Euler step of one
// multi-step calculation in one subinterval. The right-hand sides are formed in the
// submatrices unless debug switch 12 is on; zero entries are kept as the first step's option
// (IZ1) says.
void pass_settings(const run_startup::program_run& run, bool& scaleq, std::string& errmes) {
    auto& c = mgrun1::counters();
    c.ksint = c.ksinta = c.kmstsl = c.kstep = c.kstepa = 1;
    c.nstep = c.npass = c.npassa = c.nsint = 1;
    c.fstpas = true;
    auto& r = pvinc1::run();
    r.pgdsim = true;
    r.docbc = true;
    r.kzc = run.model.options.kzc1;
    r.fmrhsc = !mgdebg::is_on(12);
    fixed::assign(r.method, "euler");
    mgrun1::dispatch().echo1 = true;
    run_files::vars().use2un = true;
    bool found = false;
    std::string value(512, ' ');
    int32_t ival = 0;
    float rval = 0.0f;
    cmpsc("scale equations =", 'c', 4, found, value, ival, rval, kvcm::vars().store, errmes);
    const std::string_view answer = fixed::trim(value);
    scaleq = found && (answer == "yes" || answer == "YES" || answer == "Yes");
}

// The run's files that a step writes: the simulation work file holding the total shocks after
// the record "SHOC", as the step's shock preparation and right-hand sides read them (removed at
// the end and when the run fails), and the Solution file, which takes the levels information
// header of the first step (nothing else is written to it here; removed when the run fails).
void simulation_files(std::string& errmes) {
    auto& u = run_files::vars().mgun1;
    const std::string solution = stem_of_command_file() + ".sl4";
    kvunit("new", u.slnun, errmes);
    bool openok = false;
    opflpn(u.slnun, solution, "new", "header", openok, errmes);
    if (!openok) termination::error_stop(program_name, "E-Solution file not opened", termination::ordinary_error);
    termination_types::remove_if_run_fails(solution);
    run_files::vars().mglg1.slnop = true;
    const std::string work = stem_of_command_file() + ".swk";
    kvunit("new", u.swkun, errmes);
    opflpn(u.swkun, work, "new", "unformatted", openok, errmes);
    if (!openok) {
        termination::error_stop(program_name, "E-Simulation work file not opened", termination::ordinary_error);
    }
    termination_types::remove_if_run_fails(work);
    run_files::vars().mglg1.swkop = true;
    const auto& p = pvinc5::sol();
    single_records::write_tag(u.swkun, program_name, "SHOC", errmes);
    wr1r1b(u.swkun, p.shock.store(), 1, p.tshock, 8000, "    ", errmes);
}

// The layout of the condensed system and the arrays of the step's store and solve.
void layout_and_step_storage(bool scaleq, std::string& errmes) {
    auto& p = pvinc5::sol();
    auto& r = pvinc1::run();
    mgpreq(p.mmncol, p.mmnrow, r.totcol, r.totrow, errmes);
    const int32_t size = mgdebg::is_on(71) ? 10 : 50000;
    mgmnz::allmnz2('p', size, size, size, errmes);
    pvinc5::all_sim1(r.totrow, errmes);
    pvinc5::allsrw(5 * r.totrow, errmes);
    if (scaleq) pvinc5::all_scal(r.totrow, errmes);
}

void prepare_shocks(const shock_setup& sh, std::string& errmes) {
    equations::mgprs_args a;
    const auto& r = pvinc1::run();
    a.totrow = r.totrow;
    a.totcol = r.totcol;
    a.units.swkun = run_files::vars().mgun1.swkun;
    a.units.axtun = run_files::vars().mgun1.axtun;
    a.units.sbtun = sh.sbtun;
    a.newtan = 'u';
    a.fmrhsc = r.fmrhsc;
    a.strhs = false;
    std::string sbtdes = fixed::blanks(77);
    mgprs(a, pvinc1::vars(), pvinc5::sol(), mrmgcom1::vars(), sbtdes, errmes);
}

void assemble_equations(std::string& errmes) {
    auto& st = mgmnz::vars();
    st.eqnz = 0;
    const int32_t axsun = run_files::vars().mgun1.axsun;
    std::string tempch(4, ' ');
    posfil(axsun, "BEQS", tempch, errmes);
    kv_output::say("\\\\n [Starting MGCSM2W submatrices]");
    const auto& m = mrmgcom1::vars();
    int32_t widest = 1;
    for (int32_t v = 1; v <= m.numvc; ++v) widest = std::max(widest, m.ncp(v));
    pvinc5b::allmco1(widest, errmes);
    generated_program::sequencer_args p;
    p.kstepa = 1;
    m00003(p);
    errmes = p.errmes;
    pvinc5b::allmco1(1, errmes);
}

// The store as the submatrices left it, the shocks per column and, when the submatrices
// formed them, the right-hand sides.
void write_assembled_lhs(const shock_list& list, std::string& errmes) {
    const auto& st = mgmnz::vars();
    const auto& r = pvinc1::run();
    const auto& p = pvinc5::sol();
    std::vector<std::string> lines;
    lines.push_back(std::string("columns ") + (r.fmrhsc ? "lhs " + std::to_string(r.totrow)
                                                        : "whole " + std::to_string(r.totcol)) +
                    " rows " + std::to_string(r.totrow));
    // Entries beyond the store's room wait in the spill until the gathering.
    for (int32_t k = 1; k <= st.eqnz; ++k) {
        const bool held = k <= st.minmmnz;
        const lhs_spill::entry e = held ? lhs_spill::entry{st.eqcoef(k), st.eqrow(k), st.eqcol(k)}
                                        : lhs_spill::at(k - st.minmmnz);
        lines.push_back("entry " + std::to_string(e.row) + " " + std::to_string(e.col) + " " + number(e.value));
    }
    int32_t at_shock = 0;
    for (std::size_t j = 0; j < list.sset.size() && static_cast<int32_t>(j) < r.totcol; ++j) {
        if (list.sset[j] != 'y') continue;
        const float value = list.shock[static_cast<std::size_t>(at_shock++)];
        lines.push_back("shock " + std::to_string(j + 1) + " " + number(value));
    }
    if (r.fmrhsc) {
        for (int32_t slot = 1; slot <= p.nsubto + 1; ++slot) {
            for (int32_t i = 1; i <= r.totrow; ++i) {
                lines.push_back("rhs " + std::to_string(slot) + " " + std::to_string(i) + " " +
                                number(p.cumcol(i + (int64_t{slot} - 1) * p.mmnrow)));
            }
        }
    }
    write_lines(stem_of_command_file() + ".lhs", lines, errmes);
}

// The equations organised and solved under the hook that lets a singular LHS come back; an
// error that comes back ends the run.
void organise_and_solve(const run_startup::program_run& r, bool scaleq) {
    stepsolve::mgeqb_arguments a;
    a.caller = "mg";
    a.newtan = "u";
    a.kstepa = a.npassa = a.ksinta = 1;
    a.scaleq = scaleq;
    a.ludecomposetranspose = r.model.options.ludecomposetranspose;
    a.prognv = r.id.prognv;
    a.model = "TESTSTEP";
    a.modid = "step test model";
    a.vers = 1;
    a.errmes = fixed::blanks(70);
    termination_types::activate_error_handling("mggseqb1_sing");
    mgeqb(a);
    termination_types::deactivate_error_handling("mggseqb1_sing");
    if (fixed::begins_with(a.errmes, 'E')) termination::error_stop(program_name, a.errmes, termination::ordinary_error);
}

void write_solution(std::string& errmes) {
    const auto& p = pvinc5::sol();
    const int32_t totrow = pvinc1::run().totrow;
    std::vector<std::string> lines{"rows " + std::to_string(totrow) + " slots " + std::to_string(p.nsubto + 1)};
    for (int32_t i = 1; i <= totrow; ++i) {
        std::string line;
        for (int32_t slot = 1; slot <= p.nsubto + 1; ++slot) {
            line += (slot > 1 ? " " : "") + number(p.cumcol(i + (int64_t{slot} - 1) * p.mmnrow));
        }
        lines.push_back(line);
    }
    write_lines(stem_of_command_file() + ".sol", lines, errmes);
}

void simulation(run_startup::program_run& r) {
    std::string& errmes = r.errmes;
    const int32_t nequat = simulation_storage(r);
    shock_setup sh;
    closure_and_shocks(r, nequat, sh);
    bool scaleq = false;
    pass_settings(r, scaleq, errmes);
    simulation_files(errmes);
    layout_and_step_storage(scaleq, errmes);
    prepare_shocks(sh, errmes);
    assemble_equations(errmes);
    write_assembled_lhs(sh.list, errmes);
    organise_and_solve(r, scaleq);
    write_solution(errmes);
    if (sh.sbtun != 0) clseq(sh.sbtun, "keep", errmes);
    auto& f = run_files::vars();
    clseq(f.mgun1.swkun, "delete", errmes);
    f.mglg1.swkop = false;
    clseq(f.mgun1.slnun, "keep", errmes);
    f.mglg1.slnop = false;
}

}  // namespace

int main() {
    const run_startup::identity id = test_model_program::identity("step_test_model", "19-DEC-2026", "09:20:00");
    test_model_program::run(id, storage().hooks(), program_name, [](run_startup::program_run& r) {
        test_model_program::sets_and_storage(r, m00001, m00002);
        simulation(r);
    });
}
