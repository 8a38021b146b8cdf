// The refinement measures each iterate by the residual ratios of the accuracy check (with
// debug switch 231 by the plain residual sizes instead). An iterate improves on the last
// accepted one when one measure falls and the other does not rise; otherwise NBAD counts
// each measure that did not fall, and a second count rejects the iterate and ends the
// refinement.
#include "equations/refinement.h"

#include <algorithm>
#include <cmath>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/termination.h"
#include "equations/lu_flags.h"
#include "equations/refinement_warnings.h"
#include "equations/residual_check.h"
#include "model/solution_storage.h"
#include "sparselu/lu28.h"

namespace {

using kv_output::say;
using m_str::str_from_int;
using m_str::str_from_re;

constexpr std::string_view routine = "M4828I";

using measures = equations::residual_measures;

float largest_magnitude(std::span<const float> v, int32_t n) {
    float m = 0.0f;
    for (int32_t i = 0; i < n; ++i) m = std::max(m, std::abs(v[static_cast<std::size_t>(i)]));
    return m;
}

// One solve for one right-hand side. It borrows the caller's spans and references, so it must not
// outlive the m4828i call that makes it. During refinement x_ holds the last accepted iterate and
// work_.y the one being tried, so a rejected iterate is dropped without undoing anything.
class solve {
public:
    solve(std::string_view caller, int32_t n, const equations::step_factors& f, equations::lu48_solve_arrays& lu,
          std::span<const float> rhs, std::span<float> x, const equations::refinement_work& work,
          std::string_view cldesc, bool itref, std::string& errmes)
        : n_(n), f_(f), lu_(lu), rhs_(rhs), x_(x), work_(work), cldesc_(cldesc), itref_(itref), errmes_(errmes),
          record_(fixed::trim(caller) != "nv") {}

    void run();
    void compare_variants();

private:
    int32_t n_;
    const equations::step_factors& f_;
    equations::lu48_solve_arrays& lu_;
    std::span<const float> rhs_;
    std::span<float> x_;
    const equations::refinement_work& work_;
    std::string_view cldesc_;
    bool itref_;
    std::string& errmes_;
    bool record_;  // keep each component's largest value and warn about it
    // Failures counted since run() began. A good iterate does not lower the count, so two single
    // failures far apart end the refinement just as two in a row do.
    int32_t nbad_ = 0;

    std::size_t at(int32_t i) const { return static_cast<std::size_t>(i - 1); }
    // Only the second pass of the comparison mode (switch 77 within 228) lets LU48C refine
    // on its own instead of this refinement.
    bool lu48_refines_itself() const { return f_.use48 && mgdebg::is_on(77) && mgdebg::is_on(228); }
    void initial_solve();
    void refine();
    measures residual_of(std::span<const float> iterate);
    void report_iteration(int32_t iterat, const measures& now, const measures& before) const;
    void condition_estimate(int32_t iterat, double maxres, float normx, float normrh) const;
    void correction();
    void lu48_solve(int32_t job, std::span<float> result);
    void lu28_solve(std::span<float> result);
};

// The counters live in the shared LU28 block, so they are cleared at the start of each solve.
// maxit may be tested only after initial_solve(), which sets it from icntl[8] when the factors are
// LU48's.
void solve::run() {
    nbad_ = 0;
    auto& counters = sparselu::lu28_blocks().lu28h;
    counters.noiter = 0;
    counters.errmax = 0.0f;
    initial_solve();
    if (counters.maxit == 0 || !itref_ || lu48_refines_itself()) return;
    refine();
    if (record_) equations::refinement_accuracy_warnings(n_, x_, cldesc_, errmes_);
}

// A limit of no refinement makes LU48C's own refinement return a zero solution, so the
// plain solve is asked for instead.
void solve::initial_solve() {
    if (f_.use48) {
        sparselu::lu28_blocks().lu28h.maxit = f_.icntl[8];
        // LU48C takes its right-hand side from abrd, which residual_of() overwrites later, so each
        // LU48 solve has to fill it anew.
        std::copy_n(rhs_.begin(), n_, work_.abrd.begin());
        // With icntl[8] at 0 the job is 1; at 10 it is 2, or 4 in the pass where LU48C does the
        // refining.
        const int32_t job = f_.icntl[8] < 1 ? 1 : lu48_refines_itself() ? 4 : 2;
        lu48_solve(job, x_);
    } else if (sparselu::lu28_blocks().lu28h.istart != 1) {
        // LU28 solves in place, so x goes in as a copy of rhs and comes out as the solution. With
        // istart equal to 1, x stays as the caller passed it and is the first iterate of a
        // refinement that follows.
        std::copy_n(rhs_.begin(), n_, x_.begin());
        lu28_solve(x_);
    }
}

void solve::lu48_solve(int32_t job, std::span<float> result) {
    lu48c(n_, n_, f_.ludecomposetranspose, job, f_.mmnz48, f_.a.data(), f_.irn.data(), f_.keep.data(), f_.cntl,
          f_.icntl, work_.abrd.data(), result.data(), lu_.error, work_.w.data(), lu_.iww.data(), lu_.info);
    if (lu_.info[0] != 0) nviflg(" ", "lu48c", 0, lu_.info, " ", 0, " ", 0, " ", 0, 0, errmes_);
}

void solve::lu28_solve(std::span<float> result) {
    using sparselu::one_based;
    // One length is passed for both icn and a, so the shorter one counts: sizes 500 and 400 give
    // 400.
    const auto licn = static_cast<int32_t>(std::min(f_.icn.size(), f_.a.size()));
    sparselu::lu28c(n_, one_based<const float>(f_.a.data()), licn, one_based<const int32_t>(f_.icn.data()),
                    one_based<const int32_t>(f_.keep.data()), one_based<float>(result.data()),
                    one_based<float>(work_.w.data()), 1);
}

// The check is run without warnings or statistics here. It leaves the residual in work_.r, which
// refine() and correction() depend on, and uses rd, abrd and w as its other outputs.
measures solve::residual_of(std::span<const float> iterate) {
    measures ratios;
    nvrsid(n_, f_, false, cldesc_, rhs_, iterate, {work_.r, work_.rd, work_.abrd, work_.w}, 0, ratios.sum, ratios.max,
           errmes_);
    return ratios;
}

void solve::refine() {
    auto& counters = sparselu::lu28_blocks().lu28h;
    auto& warnvalues = pvinc5::sol().itrefaccwarnvalues;
    std::copy_n(x_.begin(), n_, work_.y.begin());
    const float normx = largest_magnitude(x_, n_);
    if (record_) {
        for (int32_t i = 1; i <= n_; ++i) warnvalues(i) = std::abs(x_[at(i)]);
    }
    const float normrh = largest_magnitude(rhs_, n_);
    measures accepted, accepted_sizes;  // the ratios and the residual sizes of the last accepted iterate
    // Pass 0 measures the first solution, with nothing to compare it to. Each later pass judges
    // the iterate that the previous correction() made, then accepts it into x or returns.
    for (int32_t iterat = 0; iterat <= counters.maxit; ++iterat) {
        const measures ratios = residual_of(work_.y);
        measures sizes;
        for (int32_t i = 1; i <= n_; ++i) {
            const double r = std::abs(work_.r[at(i)]);
            sizes.sum += r;
            sizes.max = std::max(sizes.max, r);
        }
        if (iterat == 0) {
            if (sizes.max == 0.0) return;
            accepted = ratios;
        } else {
            const bool by_size = mgdebg::is_on(231);
            const measures& now = by_size ? sizes : ratios;
            const measures& before = by_size ? accepted_sizes : accepted;
            // The result is not used, as the decision rests on nbad_. If the sum falls from 3 to 2
            // but the largest rises from 0.5 to 0.6, nbad_ goes from 0 to 1 and the iterate is
            // still accepted; if both fail, it goes to 2 at once and the iterate is rejected.
            equations::improves(now, before, nbad_);
            if (mgdebg::is_on(10)) report_iteration(iterat, now, before);
            condition_estimate(iterat, sizes.max, normx, normrh);
            // Returning before the copy below keeps x at the previous iterate. Switch 229 takes
            // this exit away, so the limit or a zero residual has to end the loop.
            if (!mgdebg::is_on(229) && nbad_ > 1) return;
            accepted = ratios;
            ++counters.noiter;
            std::copy_n(work_.y.begin(), n_, x_.begin());
            if (counters.noiter == counters.maxit || sizes.max == 0.0) return;
        }
        correction();
        accepted_sizes = sizes;
    }
    error_text::stop_with_errmes(routine, "E-Should not reach here", termination::internal_error, errmes_);
}

// y += the correction solved from the residual r.
void solve::correction() {
    if (f_.use48) {
        std::copy_n(work_.r.begin(), n_, work_.abrd.begin());
        lu48_solve(2, work_.r);
    } else {
        lu28_solve(work_.r);
    }
    auto& warnvalues = pvinc5::sol().itrefaccwarnvalues;
    float errmax = 0.0f;
    for (int32_t i = 1; i <= n_; ++i) {
        // The largest change made by this correction, which condition_estimate() reads in the next
        // pass.
        errmax = std::max(errmax, std::abs(work_.r[at(i)]));
        work_.y[at(i)] += work_.r[at(i)];
        // The value is recorded before the iterate is judged, so one from an iterate that is later
        // rejected also counts for the accuracy warnings.
        if (record_) warnvalues(i) = std::max(warnvalues(i), std::abs(work_.y[at(i)]));
    }
    sparselu::lu28_blocks().lu28h.errmax = errmax;
}

void solve::report_iteration(int32_t iterat, const measures& now, const measures& before) const {
    const bool by_size = mgdebg::is_on(231);
    auto re = [](double v) { return str_from_re(static_cast<float>(v)); };
    say("ITERATION number ", str_from_int(iterat), ". NBAD = ", str_from_int(nbad_),
        by_size ? ". SUMRES=" : ". SumResidRat=", re(now.sum), by_size ? ", SUMRS0=" : ", SumResidRat0=",
        re(before.sum), ".");
    say(by_size ? "MAXRES=" : "MaxResidRat=", re(now.max), by_size ? ", MAXRS0=" : ", MaxResidRat0=",
        re(before.max), " [0 ones from previous iteration]");
}

// The relative size of the last correction against the relative size of the residual it left.
void solve::condition_estimate(int32_t iterat, double maxres, float normx, float normrh) const {
    if (!mgdebg::is_on(7) || maxres == 0.0 || normx == 0.0f || normrh == 0.0f) return;
    // A correction of 0.002 on a solution of 2, with a residual of 1.0E-6 on a right-hand side of
    // 10, gives 0.001 / 1.0E-7 = 10000. The return above keeps zeros out of the divisors.
    const float relative_correction = sparselu::lu28_blocks().lu28h.errmax / normx;
    const auto rpcond = static_cast<float>(relative_correction / (maxres / normrh));
    say("(\"Condition\" estimate=", str_from_re(rpcond), ", Iteration number=", str_from_int(iterat), ")");
}

// Debug switch 228: the measures on the sizes, LU48C's own refinement, no NBAD stop, and
// last the ordinary method, whose x is the result.
void solve::compare_variants() {
    // The passes write the shared debug switches that refine() and lu48_refines_itself() read.
    // Switches 77, 229 and 231 are off when the last pass is done, whatever they were before.
    auto set = [](int32_t k, bool on) { mgdebg::debg(k) = on ? 1 : 0; };
    for (int32_t kpass = 1; kpass <= 4; ++kpass) {
        switch (kpass) {
            case 1: set(231, true); set(77, false); break;
            // With LU28 factors this pass refines like the first, because LU48C's own refinement
            // needs use48.
            case 2: set(77, true); set(231, true); break;
            case 3: set(77, false); set(231, false); set(229, true); break;
            default: set(229, false); set(231, false);
        }
        run();
        const measures final_ratios = residual_of(x_);
        say(" KPASS=", str_from_int(kpass), ". SumResidRat=", str_from_re(static_cast<float>(final_ratios.sum)),
            ", MaxResidRat=", str_from_re(static_cast<float>(final_ratios.max)));
    }
}

}  // namespace

// A sum of 2 and a largest of 0.5 improve on 3 and 0.5. Equal values are failures too: the same
// pair measured twice raises nbad by 2.
bool equations::improves(const residual_measures& now, const residual_measures& before, int32_t& nbad) {
    if ((now.sum < before.sum && now.max <= before.max) || (now.sum <= before.sum && now.max < before.max)) {
        return true;
    }
    if (now.sum >= before.sum) ++nbad;
    if (now.max >= before.max) ++nbad;
    return false;
}

void m4828i(std::string_view caller, int32_t n, const equations::step_factors& f, equations::lu48_solve_arrays& lu,
            std::span<const float> rhs, std::span<float> x, const equations::refinement_work& work,
            std::string_view cldesc, bool itref, std::string& errmes) {
    static const kv_callinfo::routine_name name{"M4828I"};
    kv_callinfo::call_frame frame(name);
    solve s(caller, n, f, lu, rhs, x, work, cldesc, itref, errmes);
    if (mgdebg::is_on(228)) {
        s.compare_variants();
    } else {
        s.run();
    }
}
