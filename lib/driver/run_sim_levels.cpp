// The levels values of a simulation: the pre-simulation levels of the levels variables,
// kept from the current coefficient values of the first pass, and at the end of the run the
// post-simulation levels from the cumulative solution, written to the Solution file.
#include <algorithm>
#include <span>
#include <string>

#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "base/mgdebg.h"
#include "base/run_control.h"
#include "base/run_passes.h"
#include "driver/run_setup.h"
#include "driver/run_sim_phases.h"
#include "har/levels_results.h"
#include "har/put_routines.h"
#include "model/solution_storage.h"
#include "multistep/levels_values.h"
#include "multistep/mslave.h"
#include "runfiles/run_files.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"

namespace run_sim {

namespace {

template <class T>
std::span<const T> first(const mrmgcom1::column<T>& c, int32_t n) {
    const auto& v = c.store();
    return std::span<const T>(v.data(), std::min(v.size(), static_cast<std::size_t>(std::max(n, 0))));
}

// Header echo off while the levels headers are written, then back as it was.
class quiet_headers {
public:
    quiet_headers() {
        kveha(saved_, errmes_);
        kvseha("off", errmes_);
    }
    ~quiet_headers() { kvseha(fixed::trim(saved_), errmes_); }
    quiet_headers(const quiet_headers&) = delete;
    quiet_headers& operator=(const quiet_headers&) = delete;

private:
    std::string saved_ = fixed::blanks(5);
    std::string errmes_ = fixed::blanks(70);
};

// Debug switch 116: the accumulated linear solution of every result column.
void accumulated_linear_solution() {
    const auto& f = run_files::vars();
    const auto& p = pvinc5::sol();
    if (!f.mglg1.slnop || !mgdebg::is_on(116)) return;
    std::string errmes(70, ' ');
    {
        quiet_headers quiet;
        putrv(f.mgun1.slnun, "LINA", p.endsol.store(), static_cast<int32_t>(p.endsol.size()), 1, p.tbcol, 1,
              "Linear solution accumulated (including shocked components)", errmes);
    }
    stop_on_error(errmes);
}

void post_simulation_levels(std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    const auto& c = pvinc1::vars();
    auto& p = pvinc5::sol();
    mgfnlv(true, "post", m.mmnvc, m.numvc, first(m.ncp, m.numvc), first(m.vcstat, m.numvc), first(m.vclev, m.numvc),
           c.mmnbvc, first(c.bvctp, c.numbvc), p.mbncol, p.endsol.store(), p.dlevres, p.levres.store(), p.mmlval,
           p.prelev.store(), p.pstlev.store(), errmes);
}

void write_levels_results(std::string& errmes) {
    const auto& c = pvinc1::vars();
    const auto& p = pvinc5::sol();
    const std::string style(fixed::trim(kvbas1_variables::vars().programslfilewritetype));
    levels_results::wrlsl4_args a;
    a.slnun = run_files::vars().mgun1.slnun;
    a.writetype = style;
    a.whichtowrite = "A";
    a.numbvc = c.numbvc;
    a.vclvc1 = first(c.vclvc1, c.numbvc);
    a.tbcol = p.tbcol;
    a.endsol = p.endsol.store();
    a.tlval = p.tlval;
    a.prelev = p.prelev.store();
    a.pstlev = p.pstlev.store();
    a.bvcncp = first(c.bvcncp, c.numbvc);
    a.tcnlst = p.tcnlst;
    a.mmcomp = p.mmcomp;
    quiet_headers quiet;
    wrlsl4(a, errmes);
}

}  // namespace

void pre_simulation_levels(const run_order::state& s) {
    const auto& k = mgrun1::counters();
    if (!run_setup::vars().pgdsim || !run_setup::vars().dolev || pvinc1::run().prelim || s.postsimjob) return;
    if (k.kstepa != 1 || k.kmstsl != 1 || k.ksinta != 1 || s.combination) return;
    std::string errmes(70, ' ');
    auto& p = pvinc5::sol();
    pvinc5::alllva(std::max(1, p.tlval), true, errmes);
    stop_on_error(errmes);
    mgorlv(false, p.mbncol, p.dlevres, p.levres.store(), p.mmlval, p.prelev.store(), errmes);
    stop_on_error(errmes);
}

void levels_results(const run_startup::program_run& r, const run_order::state&) {
    if (pvinc5::sol().nmstsl == 3 && run_setup::vars().dolev) accumulated_linear_solution();
    if (!run_setup::vars().dolev || mslave::vars().isslave) return;
    std::string errmes(70, ' ');
    post_simulation_levels(errmes);
    stop_on_error(errmes);
    // Only a Solution file that is open takes them.
    if (!r.model.options.dolev || !run_files::vars().mglg1.slnop) return;
    write_levels_results(errmes);
    stop_on_error(errmes);
}

}  // namespace run_sim
