/*
 * Integrates the model in steps with a Runge-Kutta method read from a Butcher table, each step
 * taking neval passes. In a pass, computeshocks scales the shocks to the stage's position,
 * modifygradients stores the solved changes and combines them, and store_update does the same for
 * the updated data; incrementstep then moves to the next stage or step. After the last stage
 * testsolution compares two solutions of different order, and in adaptive mode accepts the step or
 * has it redone with a smaller size. Table column 1 holds the stage positions and column j+1 the
 * weight of stage j; row neval+1 gives the step's result and row neval+2 the comparison solution.
 */
#include "rungekutta/rungekutta.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/process_exit.h"
#include "base/run_state.h"
#include "base/sorting.h"
#include "base/termination.h"

namespace rungekutta {

namespace {

// Not owned: the namer has to outlive its use here. It starts as a constant null pointer, so
// another file's static constructor can set it without its value being overwritten later.
const component_namer* installed_namer = nullptr;

// The thresholds the step control holds in single precision.
const double sp_0_95 = static_cast<double>(0.95f);
// The float rounding is kept on purpose of equality with single-precision values: 0.85f is about
// 0.850000024 as a double, so writing 0.85 instead would change step sizes slightly.
const double sp_0_85 = static_cast<double>(0.85f);
// This and the next are the step factors at the accuracy ratios 0.5 and 2. Halving and doubling a
// float is exact, so the factor has no jump where testsolution changes from the middle range to
// either limit.
const double sp_0_425 = static_cast<double>(0.5f * 0.85f);
const double sp_1_7 = static_cast<double>(2.0f * 0.85f);
const double sp_1em5 = static_cast<double>(1e-5f);

void say(const m_str::str& s) { kv_output::kv_to_out_1('t', 0, s); }

std::string f10_8(double v) { return fortran_format::format_real("F10.8", static_cast<float>(v)); }
std::string f7_3(double v) { return fortran_format::format_real("F7.3", static_cast<float>(v)); }
std::string trimmed_left(std::string s) {
    const std::size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first);
}

// Ends the run as an ordinary error, so code after a call can rely on not being reached.
[[noreturn]] void stop(std::string_view caller, std::string_view text) {
    std::string errmes(80, ' ');
    error_text::stop_with_errmes(caller, text, termination::ordinary_error, errmes);
}

// Falls back to plain numbers while no namer is installed, so messages can be written without the
// run's tables.
std::string component_text(int32_t bvcvarnum, int64_t cmpno) {
    if (installed_namer != nullptr) return installed_namer->component(bvcvarnum, cmpno);
    return "variable " + std::to_string(bvcvarnum) + " component " + std::to_string(cmpno);
}

// Compares without regard to case or to the padding that trim removes. The casts to unsigned char
// are needed because tolower is undefined for negative values.
bool same_name(std::string_view a, std::string_view b) {
    a = fixed::trim(a);
    b = fixed::trim(b);
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

void set_component_namer(const component_namer* namer) { installed_namer = namer; }

// One environment serves the whole run. It is built on the first call, so its construction does
// not depend on the order in which static objects of other files start.
rk& rkenv() {
    static run_state::registered<rk> env;
    return env;
}

void rk::reset() {
    // The list of changes owns its nodes; moving a fresh object in frees them.
    *this = rk();
}

// Guards the methods that use neval, the table or the arrays, which have no meaning until init has
// succeeded.
void rk::require_setup(std::string_view caller) const {
    if (initialised) return;
    std::string errmes(80, ' ');
    error_text::stop_with_errmes(caller, "E-Runge-Kutta integrator not set up", termination::internal_error, errmes);
}

// Has to follow init, which sets haserrorestimate from the method's table. Without an estimate
// there is nothing to judge a step by, so the request is reported and the fixed step size stays.
void rk::activateadaptivestepsize(bool allow) {
    if (haserrorestimate) {
        adaptive = true;
        allowearlyabort = allow;
    } else {
        say(m_str::str("RK | ") + methodname + m_str::str(" can not be used with adaptive step sizes, ignoring cmf option."));
    }
}

void rk::init(const m_str::str& method) {
    static const kv_callinfo::routine_name name{"RKINIT"};
    kv_callinfo::call_frame frame(name);
    adaptivestepsummary = kv_list_str::create_list_str(20, "Adaptive Summary");
    specialvars = kv_list_str::create_list_str(20, "Special Vairables");
    // The four heading lines go in first; writestepsummary takes a list of no more than four lines
    // as holding no steps.
    addstepsummary(true);
    methodname = method;
    currentll = &llstart;
    const std::string keyword(fixed::trim(m_str::s2c(method)));
    if (!make_butcher_table(keyword, butchertable)) {
        say(m_str::str("RK | User requested method ") + method);
        // A method this integrator does not know ends the run as an error, not a success.
        std::string errmes(80, ' ');
        error_text::stop_with_errmes("RKINIT", "E-Not yet implemented in Runge Kutta", termination::ordinary_error,
                                     errmes);
    }
    neval = butchertable.neval;
    order = butchertable.order;
    haserrorestimate = butchertable.haserrorestimate;
    firstsamelast = butchertable.firstsamelast;
    // Set last, so that a method without a table never leaves the integrator marked as ready.
    initialised = true;
}

// Called when a pass meets a problem; ireason picks the texts in exitdesc and exitreason. In a
// mode that allows it, the step is marked as failed and the pass counter jumps to the last stage,
// so that the next incrementstep ends the step and retries it with a smaller size. Otherwise only
// the reason is recorded.
void rk::setearlyabort(int32_t ireason) {
    aborttrigger = ireason;
    // In stage 1 store_update saves the step's starting data only while stepok holds, and that is
    // about to turn false. Without this flag the restore would bring back the data saved for an
    // earlier step.
    if (ireason == 4 && igrad == 1) overwriteinitialcoeff = true;
    // A sign change gives the step up in both adaptive modes: without early abort
    // (accuracy_only) its later stages and the accuracy test would build on the variable
    // beyond its domain. Only range checks and assertions need the early abort allowed.
    if (!(adaptive && (allowearlyabort || ireason == 4))) return;
    // Several problems can turn up in one step. This flag, cleared by incrementstep, makes them
    // count as one retry and one summary line. stepok has to be false before the line is added, or
    // it would read PASS.
    if (!earlyabort) {
        stepok = false;
        ++nearlyabort;
        addstepsummary(false);
        earlyabort = true;
    }
    // The count goes back to zero as soon as a step ends without an early abort, so only failures
    // in a row reach the limit.
    if (nearlyabort == maxconsecutiveretries) {
        say("");
        say("RK | There was a problem in the previous step. But reached the maximum number of retries.");
        say("RK | Simulation will terminate.");
        say("RK | In order to avoid this problem you can:");
        say("RK |    Rerun with a larger number of initial steps.");
        say("RK |    Use a tighter epsTolerance to obtain more accuracte intermediate solutions.");
        say("RK |    Switch integrator.");
        say("");
        stop("RK max fails", "Too many consecutive range check or assertion fails");
    }
    // A problem before any solution of step 1 has come in lies in the starting data, which no step
    // size changes. In a later step the same situation comes from the step before, and
    // incrementstep can go back.
    if (firstpass && istep == 1) {
        say("");
        say("RK | There was an Assertion or Range Check problem in the very first step. ");
        say("RK | As this cannot be fixed with step size adjustements, the simulation will terminate.");
        say("RK | Please check the initial database and correct the problem.");
        say("");
        stop("RK first fail", "Range check or Assertion failure in the first pass");
    }
    earlyabortinternal = true;
    // Makes the current pass count as the last stage. store_update then puts the saved starting
    // data back instead of combining stages, and incrementstep sees the step as ended.
    igrad = neval;
}

// The first call sizes the arrays from neval and haserrorestimate, so init must come before it.
// Later calls check the sizes, and in stage 1 they clear the work of the previous step.
void rk::preparearrays(int64_t arrdim_in, int32_t nsubtotals_in) {
    require_setup("RKprepareArrays");
    if (gradients.empty() && arrdim == 0) {
        arrdim = arrdim_in;
        nsubtotals = nsubtotals_in;
        const auto a = static_cast<std::size_t>(arrdim);
        gradients.assign(a * static_cast<std::size_t>(neval) * static_cast<std::size_t>(nsubtotals), 0.0);
        thissolution.assign(a * static_cast<std::size_t>(nsubtotals), 0.0);
        lastsolution.assign(a, 0.0);
        if (haserrorestimate) {
            extrasolution.assign(a, 0.0);
            errorestimate.assign(a, 0.0);
        }
    } else if (arrdim_in != arrdim || nsubtotals_in != nsubtotals) {
        // The arrays keep their size for the whole run; a caller that changes it would
        // read and write beyond them.
        std::string errmes(80, ' ');
        error_text::stop_with_errmes("RKprepareArrays", "E-Unexpected change of array sizes",
                                     termination::internal_error, errmes);
    }
    // The clearing matters: modifygradients adds to extrasolution and scales with lastsolution, so
    // leftovers of the last step would enter the new one. errorestimate is not cleared, as it
    // belongs to the whole run.
    if (igrad == 1) {
        std::fill(gradients.begin(), gradients.end(), 0.0);
        std::fill(lastsolution.begin(), lastsolution.end(), 0.0);
        std::fill(thissolution.begin(), thissolution.end(), 0.0);
        std::fill(extrasolution.begin(), extrasolution.end(), 0.0);
    }
}

// Takes the solved changes of one variable, components istart to iend, for one subtotal column;
// column 1 is the total. It stores them as this stage's gradient, combines the stages so far, and
// checks that no percentage change in the total falls below -100. Positions are 1-based, and an
// empty range with iend below istart passes the check.
void rk::modifygradients(std::span<const float> currentsol, char mtype, int64_t istart, int64_t iend,
                         int32_t ksubtotal, int32_t bvcvarnum) {
    require_setup("RKmodifyGradients");
    if (istart < 1 || iend > arrdim || ksubtotal < 1 || ksubtotal > nsubtotals ||
        (iend >= istart && static_cast<int64_t>(currentsol.size()) < iend - istart + 1)) {
        std::string errmes(80, ' ');
        error_text::stop_with_errmes("RKmodifyGradients", "E-Component positions out of range",
                                     termination::internal_error, errmes);
    }
    // From here on the pass has a solution, so a later problem belongs to this step and not to the
    // data the previous one left.
    firstpass = false;
    int64_t k = 0;
    for (int64_t i = istart; i <= iend; ++i, ++k) {
        const double v = static_cast<double>(currentsol[static_cast<std::size_t>(k)]);
        if (mtype == 'c') {
            gradient(i, igrad, ksubtotal) = v;
        } else if (mtype == 'p') {
            // The solver's percentage refers to the level at this stage, while the stages can be
            // added only as percentages of the level at the start of the step. With 10 per cent
            // reached so far, a change of 2 becomes 2 * 1.1 = 2.2. In stage 1 lastsolution is zero
            // and the value stays as it is.
            gradient(i, igrad, ksubtotal) = v * (1.0 + lastsolution[static_cast<std::size_t>(i - 1)] / 100.0);
        }
    }
    const bool laststage = igrad == neval;
    for (int64_t i = istart; i <= iend; ++i) {
        double s = 0.0;
        // Row igrad+1 holds the weights that lead to the next stage, and after the last stage
        // those of the step's result. After stage 2, for example, row 3 combines the gradients of
        // stages 1 and 2.
        for (int32_t j = 1; j <= igrad; ++j) s += gradient(i, j, ksubtotal) * bt(igrad + 1, j + 1);
        solution(i, ksubtotal) = s;
        // The comparison solution uses the same gradients with the weights of row neval+2. It is
        // added to what is there, so each component must come by once per step in the last stage,
        // or it would count twice.
        if (laststage && ksubtotal == 1 && haserrorestimate) {
            double x = extrasolution[static_cast<std::size_t>(i - 1)];
            for (int32_t j = 1; j <= neval; ++j) x += gradient(i, j, 1) * bt(neval + 2, j + 1);
            extrasolution[static_cast<std::size_t>(i - 1)] = x;
        }
    }
    if (ksubtotal != 1) return;
    if (!laststage) {
        // Gives the next stage its base for the scaling above. Only the total sets it, and it
        // takes effect at once, so a subtotal of the same components handed in after the total
        // would be scaled with the new value.
        for (int64_t i = istart; i <= iend; ++i) lastsolution[static_cast<std::size_t>(i - 1)] = solution(i, 1);
    }
    if (mtype != 'p') return;
    bool fell = false;
    for (int64_t i = istart; i <= iend; ++i) {
        const double v = solution(i, 1);
        if (v < -100.0 || std::isnan(v)) fell = true;
    }
    if (!fell) return;
    say("");
    say("RK | The percent change variable ");
    int32_t listed = 0;
    for (int64_t i = istart; i <= iend; ++i) {
        const double v = solution(i, 1);
        if (!(v <= -100.0 || std::isnan(v))) continue;
        if (listed == 10) {
            say("RK |     and others not reported.");
            break;
        }
        // i - istart + 1 is the number within the variable, so the range has to start at its first
        // component for the name to be right.
        say(m_str::str("RK |     ") + m_str::str(component_text(bvcvarnum, i - istart + 1)));
        ++listed;
    }
    say("RK | went below -100%. For Runge Kutta methods,");
    say("RK | this means that the solution will not be reliable.");
    if (adaptive) {
        // Said once the redo is certain: the retry limit ends the run instead.
        setearlyabort(4);
        say("RK | Redoing step with reduced step size");
    } else {
        say("RK | For this reason, the simulation will terminate.");
        say("RK | Please try rerunning with increased number of steps ");
        say("RK | or using adaptive step size to obtain a more accurate simulation.");
        stop("RKmodifyGradients", "A percent change variable changed sign");
    }
}

template <class T>
void rk::store_update(std::span<T> updated, std::span<const T> cx, int64_t n) {
    require_setup("RKstoreModUpdater");
    // The cursor goes one node further with each updated array and returns to the head in
    // incrementstep. The arrays have no names here: the third call of a pass always uses the third
    // node, so the order of calls must be the same in every pass.
    if (currentll == nullptr) currentll = &llstart;
    udll& node = *currentll;
    if (!node.allocated) {
        node.n = n;
        // Column 1 keeps the data at the start of the step, and column j+1 the change found in
        // stage j, which makes neval + 1 columns of n rows.
        node.change.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(neval + 1), 0.0);
        node.allocated = true;
        // The next node is created along with this one, so the cursor moved at the end never
        // becomes null.
        node.next = std::make_unique<udll>();
    } else if (node.n != n) {
        // The list is walked by position: a different size means the update routines ran
        // in another order than in the first pass.
        std::string errmes(80, ' ');
        error_text::stop_with_errmes("RKstoreModUpdater", "E-Update order differs from the first pass",
                                     termination::internal_error, errmes);
    }
    if (static_cast<int64_t>(updated.size()) < n || static_cast<int64_t>(cx.size()) < n) {
        std::string errmes(80, ' ');
        error_text::stop_with_errmes("RKstoreModUpdater", "E-Update arrays shorter than their count",
                                     termination::internal_error, errmes);
    }
    const auto rows = static_cast<std::size_t>(n);
    auto col = [&](int32_t j) { return node.change.begin() + static_cast<std::ptrdiff_t>((j - 1) * rows); };
    // Saves the starting data once per step, in stage 1. If the step has already failed by then,
    // column 1 keeps the data of the step before, which is what going back one step needs; the
    // overwrite flag is the exception, for a failure that belongs to this step.
    if ((igrad == 1 && stepok) || overwriteinitialcoeff) {
        for (std::size_t r = 0; r < rows; ++r) col(1)[static_cast<std::ptrdiff_t>(r)] = static_cast<double>(cx[r]);
    }
    for (std::size_t r = 0; r < rows; ++r) col(igrad + 1)[static_cast<std::ptrdiff_t>(r)] = static_cast<double>(updated[r]);
    // After a failed step the last pass hands back the saved starting data unchanged. stepok must
    // therefore be decided before the updates of that pass run.
    const bool restore = igrad == neval && !stepok;
    for (std::size_t r = 0; r < rows; ++r) {
        // On entry updated holds this stage's change; on return it holds the data for the next
        // stage, or for the next step. With start 100, a change of 4 in stage 1 and weight 0.5,
        // the next stage sees 102.
        double v = col(1)[static_cast<std::ptrdiff_t>(r)];
        if (!restore) {
            for (int32_t j = 1; j <= igrad; ++j) v += bt(igrad + 1, j + 1) * col(j + 1)[static_cast<std::ptrdiff_t>(r)];
        }
        updated[r] = static_cast<T>(v);
    }
    currentll = node.next.get();
}

void rk::storemodupdater4(std::span<float> updated, std::span<const float> cx, int64_t n) {
    store_update<float>(updated, cx, n);
}

void rk::storemodupdater8(std::span<double> updated, std::span<const double> cx, int64_t n) {
    store_update<double>(updated, cx, n);
}

void rk::computeshocks(char mtype, double totshock, float& shock) const {
    require_setup("RKcomputeShocks");
    const double h = stepsize;
    // The position of this stage in the whole simulation, from 0 to 1: the start of the step plus
    // the stage's share of it.
    const double t = currentpos + h * bt(igrad, 1);
    if (mtype == 'c') {
        shock = static_cast<float>(h * totshock);
    } else if (mtype == 'p') {
        // The variable's level moves in a straight line from 100 to 100 + totshock, so the same
        // absolute change is a different percentage at each stage. For a total of 10, a step of
        // 0.1 and t = 0.5, this is 100 / 105, about 0.952. An mtype other than 'c' or 'p' leaves
        // shock untouched.
        shock = static_cast<float>(100.0 * h * totshock / (100.0 + totshock * t));
    }
}

// Called once after each pass. Within a step it just advances the stage. After the last stage it
// starts the next step, or repeats the failed one, and estimates anew how many passes the run
// needs. npass and npassa are set to kstepa when the simulation is complete.
void rk::incrementstep(int32_t& npass, int32_t& npassa, int32_t kstepa) {
    require_setup("RKincrementStep");
    currentll = &llstart;
    const int32_t before = igrad;
    ++igrad;
    if (before < neval) return;
    igrad = 1;
    bool complete = false;
    if (stepok) {
        nearlyabort = 0;
        ++istep;
        // Steps add up with rounding, ten times 0.1 gives slightly less than 1, so the end is
        // recognised within 0.00001.
        if (std::fabs(1.0 - currentpos) < sp_1em5) {
            npass = npassa = kstepa;
            complete = true;
        }
    } else if (earlyabortinternal) {
        earlyabortinternal = false;
        const double old = stepsize;
        // firstpass still being true means the problem came up before this step had a solution, so
        // the data left by the previous step caused it. Only one step back is possible, because
        // the saved data and estimates reach no further; canstepback stays false until another
        // step is accepted.
        if (firstpass && canstepback) {
            // Back to the start of the step that led here (its length, not the next one's):
            // the coefficients go back there, so the results and the estimate do too.
            currentpos -= previousstepsize;
            --istep;
            stepsize = previousstepsize * retryadjustmentfactor;
            steppedback = true;
            canstepback = false;
            if (!previouserrorestimate.empty()) errorestimate = previouserrorestimate;
        } else {
            // The trouble arose inside this step, whose start is sound to return to, so just its
            // length shrinks.
            stepsize = stepsize * retryadjustmentfactor;
        }
        if (stepsize < 1e-4) stop("RK Test", "RK | Stepsize TOO small");
        say("");
        say(m_str::str("RK | Changing stepsize from ") + m_str::str(f10_8(old)) + m_str::str(" -> ") +
            m_str::str(f10_8(stepsize)) + m_str::str(" due to "));
        const std::size_t k = static_cast<std::size_t>(std::clamp(aborttrigger, 1, 4) - 1);
        say(m_str::str("RK | ") + m_str::str(fixed::trim(exitdesc[k])) + m_str::str("."));
        say("");
    } else {
        // The step failed on accuracy. testsolution has already set the smaller size, and the row
        // of early aborts is broken.
        nearlyabort = 0;
    }
    if (!complete) {
        // Not reached once complete, when the step size may have been cut to zero. The number of
        // steps left is rounded up: at 0.5 with a size of 0.2 the quotient 2.5 gives 3 steps, and
        // with neval 4 that makes 12 passes on top of kstepa.
        const double q = (1.0 - currentpos) / stepsize;
        auto n = static_cast<int64_t>(q);
        if (static_cast<double>(n) < q) ++n;
        npass = npassa = static_cast<int32_t>(static_cast<int64_t>(neval) * n + kstepa);
    }
    firstpass = true;
    stepok = true;
    overwriteinitialcoeff = false;
    earlyabort = false;
}

// Runs after the last stage has been combined. It rates each component's error, turns the ratings
// into step size ratios and sorts them; in adaptive mode the ratio after the nignore smallest
// decides whether the step stands. Without an error estimate, or without adaptive mode, the
// position simply moves on by one step.
void rk::testsolution(std::span<const float> sol, int32_t solsize, int32_t numbvc, std::span<const int32_t> bvcncp,
                      std::span<const std::string> bvctp, std::span<const std::string> bvcnam) {
    require_setup("RKtestSolution");
    if (!haserrorestimate) {
        currentpos += stepsize;
        return;
    }
    // Three stages are the minimum because the work slices below take the place of gradients 1 to
    // 3. Those gradients are no longer needed once the step's solution exists, and the next step
    // clears them.
    if (solsize > arrdim || static_cast<int32_t>(sol.size()) < solsize || neval < 3 ||
        static_cast<int32_t>(bvcncp.size()) < numbvc || static_cast<int32_t>(bvctp.size()) < numbvc) {
        std::string errmes(80, ' ');
        error_text::stop_with_errmes("RKtestSolution", "E-Component counts out of range", termination::internal_error,
                                     errmes);
    }
    // Work slices: e in stage 2, m in stage 3, q in stage 1 of the total column.
    auto e = [&](int64_t i) -> double& { return gradient(i, 2, 1); };
    auto m = [&](int64_t i) -> double& { return gradient(i, 3, 1); };
    auto q = [&](int64_t i) -> double& { return gradient(i, 1, 1); };
    // Multiplying a special variable's rating by this has the same effect as testing it against
    // its own tolerance. With 0.01 in general and 0.001 for special variables the factor is 10. It
    // is applied once for each time the name is listed.
    const double special = tolerance / tolerancespecial;
    int64_t i = 1;
    for (int32_t v = 1; v <= numbvc; ++v) {
        const bool pct = !bvctp[static_cast<std::size_t>(v - 1)].empty() && bvctp[static_cast<std::size_t>(v - 1)][0] == 'p';
        int32_t times = 0;
        if (static_cast<int32_t>(bvcnam.size()) >= v) {
            for (int32_t s = 1; s <= kv_list_str::list_str_size(specialvars); ++s) {
                if (same_name(m_str::s2c(kv_list_str::list_str_get(specialvars, s)), bvcnam[static_cast<std::size_t>(v - 1)])) ++times;
            }
        }
        for (int32_t c = 1; c <= bvcncp[static_cast<std::size_t>(v - 1)] && i <= solsize; ++c, ++i) {
            const double y = solution(i, 1);
            e(i) = std::fabs(y - extrasolution[static_cast<std::size_t>(i - 1)]);
            double metric;
            if (pct) {
                const double w = std::fabs(static_cast<double>(sol[static_cast<std::size_t>(i - 1)])) + 1.0;
                const double d = std::fabs(y * w);
                // The error is taken relative to the result, but never divided by less than 1, so
                // that results near zero do not inflate it. If the result is not a number the
                // error is not one either, and the rating stays that way for the check below.
                metric = 2.0 * w * e(i) / (std::isnan(d) ? 1.0 : std::max(1.0, d));
            } else {
                const double d = std::fabs(y);
                metric = 2.0 * e(i) / (std::isnan(d) ? 1.0 : std::max(1.0, d));
            }
            for (int32_t t = 0; t < times; ++t) metric *= special;
            m(i) = metric;
        }
    }
    for (int64_t k = 1; k <= solsize; ++k) {
        if (std::isnan(m(k))) {
            // A metric that is not a number says nothing about accuracy: the step is redone.
            q(k) = 0.0;
        } else if (m(k) > 1e-10) {
            // The ratio by which the step could change and just meet the tolerance; below 1 the
            // error is too large. With tolerance 0.001, rating 0.004, step 0.5 and order 3 it is
            // 0.25 to the power 1/4, about 0.707.
            q(k) = std::pow(tolerance / (m(k) * 2.0 * stepsize), 1.0 / static_cast<double>(order + 1));
        } else {
            // A rating of practically zero would make the division meaningless, so a large ratio
            // stands in.
            q(k) = 20.0 / stepsize;
        }
    }
    std::vector<int32_t> orderidx(static_cast<std::size_t>(std::max(solsize, 1)));
    // The stage 1 slice is sorted in place, after which q(k) no longer belongs to component k.
    // What follows reads it as running from the smallest ratio upwards.
    std::span<double> qs(&gradients[0], static_cast<std::size_t>(solsize));
    if (solsize > 1) kvqsortr8(solsize, false, qs, orderidx);
    if (!adaptive) {
        currentpos += stepsize;
        return;
    }
    // Leaves at least one component to judge the step by, however many are to be ignored.
    nignore = std::min(nignore, std::max(solsize - 1, 0));
    int32_t nbelow = 0;
    for (int64_t k = 1; k <= solsize; ++k) {
        if (q(k) < 1.0) ++nbelow;
    }
    const double qmin = solsize > 0 ? q(nignore + 1) : 20.0 / stepsize;
    const double old = stepsize;
    if (qmin < sp_0_95 || std::isnan(qmin)) {
        stepok = false;
        aborttrigger = 3;
        // The cut is limited to half, and the factor 0.85 adds a margin. For a ratio of 0.707 and
        // a step of 0.5 the new size is about 0.30; for a ratio of 0.1 it is 0.2125.
        const double fct = (qmin < 0.5 || std::isnan(qmin)) ? 0.5 : qmin;
        // Added before stepsize changes, so that the line shows the size that failed.
        addstepsummary(false);
        stepsize = fct * sp_0_85 * stepsize;
        say("");
        say(m_str::str("RK | ACCURACY TOO LOW. Redoing step, and changing stepsize ") + m_str::str(f10_8(old)) +
            m_str::str(" -> ") + m_str::str(f10_8(stepsize)));
        say(m_str::str("RK |                   Found ") + m_str::str_from_int(nbelow) +
            m_str::str(" variables below the threshold"));
        if (nignore > 0) {
            say(m_str::str(" RK |                  Ignoring first ") + m_str::str_from_int(nignore) +
                m_str::str(" low accuracy variables"));
        }
        say(m_str::str("RK |               ") + m_str::str(f7_3(100.0 * currentpos)) +
            m_str::str("% of the simulation have been completed."));
        say("");
        if (stepsize < 1e-4) stop("RK Test", "RK | Stepsize TOO small");
        return;
    }
    stepok = true;
    aborttrigger = 0;
    // Written before the position moves, so the summary gives the share completed at the start of
    // the step, along with the size used.
    addstepsummary(false);
    previousincrement = thissolution;
    // incrementstep goes back to these values if the next step's first pass shows that this step
    // led to bad data.
    previouserrorestimate = errorestimate;
    canstepback = true;
    previousstepsize = stepsize;
    currentpos += stepsize;
    const double qg = solsize > 0 ? q(std::max(1, nignore)) : 20.0 / stepsize;
    double g;
    if (qg < 0.5 || std::isnan(qg)) {
        g = sp_0_425;
    } else if (qg < 2.0) {
        g = qg * sp_0_85;
    } else {
        g = sp_1_7;
    }
    // Never steps past the end of the simulation: with 0.05 left, a proposed 0.17 becomes 0.05.
    // After the final step this leaves about zero, which the message below takes as completion.
    stepsize = std::min(old * g, 1.0 - currentpos);
    say("");
    if (stepsize > 1e-6) {
        say(m_str::str("RK | ACCURACY OK. Changing stepsize ") + m_str::str(f10_8(old)) + m_str::str(" -> ") +
            m_str::str(f10_8(stepsize)));
        if (nbelow > 0) {
            say(m_str::str("RK |               ") + m_str::str_from_int(nbelow) +
                m_str::str(" variables below but close to the threshold were ignored."));
        }
        say(m_str::str("RK |               ") + m_str::str(f7_3(100.0 * currentpos)) +
            m_str::str("% of the simulation have been completed."));
        say("");
    } else {
        say("RK | ACCURACY OK. Successfully completed Simulation");
    }
}

// Adds the four heading lines, or one line for the current step. The step line reads currentpos,
// stepsize, stepok and aborttrigger as they stand, so callers set the outcome first and change the
// size or position afterwards.
void rk::addstepsummary(bool addheading) {
    if (addheading) {
        kv_list_str::list_str_append(adaptivestepsummary,
                                     "RK |               SUMMARY OF THE STEPS TAKEN IN ADAPTIVE STEP SIZE MODE");
        kv_list_str::list_str_append(adaptivestepsummary, "RK |");
        kv_list_str::list_str_append(adaptivestepsummary,
                                     "RK |        % of Sim complete |  StepSize (in %)  |  Status  |  Reason ");
        kv_list_str::list_str_append(adaptivestepsummary, "RK |" + std::string(8, ' ') + std::string(66, '-'));
        return;
    }
    const std::string p = trimmed_left(fortran_format::format_real("F10.4", 100.0 * currentpos));
    const std::string s = trimmed_left(fortran_format::format_real("F10.4", 100.0 * stepsize));
    const std::string status = stepok ? "PASS" : "FAIL";
    const std::string reason =
        stepok ? std::string() : fixed::make(exitreason[static_cast<std::size_t>(std::clamp(aborttrigger, 1, 4) - 1)], 11);
    // Pads both numbers on the left so that the columns line up: 12.5000 has 7 characters and gets
    // 16 blanks. The lower limit of 0 keeps a longer number from turning into a huge unsigned
    // count.
    const std::string line = "RK |" + std::string(static_cast<std::size_t>(std::max<int>(0, 23 - static_cast<int>(p.size()))), ' ') +
                             p + "   |" +
                             std::string(static_cast<std::size_t>(std::max<int>(0, 16 - static_cast<int>(s.size()))), ' ') +
                             s + "   |   " + status + "   | " + reason;
    kv_list_str::list_str_append(adaptivestepsummary, line);
}

// Describes the settings as they are at the time of the call, so it has to come after init and
// after adaptive mode, the tolerances and the special variables have been set.
void rk::summarize() const {
    say("");
    say(m_str::str("RK | Performing a simulation using the Runge Kutta method ") + methodname + m_str::str("."));
    say(m_str::str("RK | This method is a ") + m_str::str_from_int(order) + m_str::str("'th order method."));
    say(m_str::str("RK | Each step will require ") + m_str::str_from_int(neval) + m_str::str(" passes. "));
    if (haserrorestimate) {
        say(m_str::str("RK | In addition it provides an error estimate of order ") + m_str::str_from_int(order - 1) +
            m_str::str("."));
        if (adaptive) {
            say("RK | Will be running with adaptive step sizes.");
            say(m_str::str("RK | The tolerance in the error estimate is set to: ") + m_str::str_from_re8(tolerance));
            auto list = specialvars;
            if (kv_list_str::list_str_size(list) > 0) {
                say("RK | The following variables are set as special:");
                for (int32_t k = 1; k <= kv_list_str::list_str_size(list); ++k) {
                    say(m_str::str("RK |    ") + kv_list_str::list_str_get(list, k));
                }
                say(m_str::str("RK | The tolerance for the special variables has been set to: ") +
                    m_str::str_from_re8(tolerancespecial));
            }
            if (allowearlyabort) {
                say("RK | Allowing early stage exit if Assertions or range checks fail.");
                say("RK | This option automatically activates assertions and range checks at warning level.");
            }
        }
    }
    say("");
}

}  // namespace rungekutta
