// An equation's residual is judged against its size, the absolute right-hand side plus the
// sum of the absolute values of its terms: the smaller the equation, the larger the share of
// it that rounding may leave.
#include "equations/residual_check.h"

#include <array>
#include <cctype>
#include <cmath>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/termination.h"
#include "equations/equation_sums.h"
#include "equations/nvwens.h"
#include "manual/kvmanref.h"
#include "tables/program_hooks.h"
#include "tables/run_options.h"

namespace {

using kv_output::say;
using m_str::str_from_int;
using m_str::str_from_re;

constexpr int32_t printed_warnings = 10;
// Serves twice: as the component size up to which an equation with zero right-hand side is
// skipped, and as the equation size below which the ratio is taken as 0.
constexpr float skip_limit = 1.0E-5f;

// Size classes 1 to 3 by |rhs| + sum of |terms|, and the share of it that a residual may
// reach before it is warned about.
struct size_class {
    float lowest;
    // The size is divided by this to get the warning threshold: 50 puts it at 2 percent of the
    // size, 10 at 10 percent and 5 at 20 percent.
    float divisor;
};
// Must stay in falling order of size, because class_of() takes the first bound that is reached.
constexpr std::array<size_class, 3> classes{{{1.0f, 50.0f}, {0.01f, 10.0f}, {1.0E-5f, 5.0f}}};

// A size of 3.0 is class 1, 0.5 is class 2 and 0.001 is class 3. Below 1.0E-5 the result is 0, and
// judge() then leaves the equation alone.
int32_t class_of(float abssum) {
    for (int32_t k = 1; k <= 3; ++k) {
        if (abssum >= classes[static_cast<std::size_t>(k - 1)].lowest) return k;
    }
    return 0;
}

// Hands out a reference into the shared run variables, so that judge() can raise the maximum in
// place and it lasts beyond one check.
float& whole_simulation_maximum(int32_t k) {
    auto& v = mgbas1::vars();
    return k == 1 ? v.maxresidrat1wholesim : k == 2 ? v.maxresidrat2wholesim : v.maxresidrat3wholesim;
}

std::string equation_name(int32_t row, std::string& errmes) {
    std::string text = fixed::blanks(128);
    int32_t ltext = 0;
    kveqn1(row, text, ltext, errmes);
    // The clamp keeps the length that kveqn1 reports within the 128 characters of the buffer.
    return text.substr(0, static_cast<std::size_t>(std::clamp(ltext, 0, 128)));
}

bool named_by_number(std::string_view name) {
    // The name must go on after the 7 characters of the prefix, so "Number 12" matches and "number
    // " alone does not. This also keeps name[i] in range below.
    if (name.size() <= 7) return false;
    const std::string_view prefix = "number ";
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(name[i])) != prefix[i]) return false;
    }
    return true;
}

// Judges one solution from equation sums that are already in out: lhsval, lhsabv and mxsleq must
// be filled before run(). One object serves one run, since the warning count and the class maxima
// are not cleared in between.
class accuracy_check {
public:
    accuracy_check(int32_t neq, bool warn, std::string_view cldesc, std::span<const float> rhs,
                   const equations::residual_arrays& out, int32_t debg10, std::string& errmes)
        : neq_(neq), warn_(warn), cldesc_(fixed::trim(cldesc)), rhs_(rhs), out_(out), debg10_(debg10),
          errmes_(errmes) {}

    void run(double& sumresidrat, double& maxresidrat);

private:
    int32_t neq_;
    bool warn_;
    std::string_view cldesc_;
    std::span<const float> rhs_;
    const equations::residual_arrays& out_;
    int32_t debg10_;
    std::string& errmes_;
    int32_t nwarn_ = 0;
    std::array<float, 3> class_max_{};
    // Row numbers start at 1; 0 means that the class has had no ratio above 0.
    std::array<int32_t, 3> class_max_row_{};

    float rhs(int32_t i) const { return rhs_[static_cast<std::size_t>(i - 1)]; }
    float resid(int32_t i) const { return out_.resid[static_cast<std::size_t>(i - 1)]; }
    float abssum(int32_t i) const { return std::abs(rhs(i)) + out_.lhsabv[static_cast<std::size_t>(i - 1)]; }
    bool skipped(int32_t i) const {
        return rhs(i) == 0.0f && out_.mxsleq[static_cast<std::size_t>(i - 1)] <= skip_limit;
    }
    void judge(int32_t i, double ratio);
    void warn(int32_t i);
    void class_maxima();
    void statistics();
};

void accuracy_check::run(double& sumresidrat, double& maxresidrat) {
    for (int32_t i = 1; i <= neq_; ++i) {
        const auto p = static_cast<std::size_t>(i - 1);
        // Residuals of skipped equations are stored too, because the refinement solves its
        // correction from the whole vector.
        out_.resid[p] = static_cast<float>(rhs(i) - out_.lhsval[p]);
    }
    sumresidrat = 0.0;
    maxresidrat = 0.0;
    for (int32_t i = 1; i <= neq_; ++i) {
        if (skipped(i)) continue;
        const float sum = abssum(i);
        // A right-hand side of 3 with terms of total magnitude 5 has size 8, and a residual of
        // 0.004 then gives a ratio of 0.0005.
        const double ratio = sum >= skip_limit ? std::abs(resid(i)) / static_cast<double>(sum) : 0.0;
        sumresidrat += ratio;
        maxresidrat = std::max(maxresidrat, ratio);
        if (warn_) judge(i, ratio);
    }
    // Without warnings the check ends here, so measuring an iterate during refinement leaves nwens
    // and the whole-simulation maxima as they were.
    if (!warn_) return;
    if (mgdebg::is_on(226)) class_maxima();
    if (nwarn_ > printed_warnings) {
        say(" (%% Another ", str_from_int(nwarn_ - printed_warnings),
            " such warnings for this RHS have been suppressed.)");
    }
    // Suppressed warnings are counted as well.
    nvwens::vars().nwens += nwarn_;
    if (debg10_ != 0) statistics();
}

void accuracy_check::judge(int32_t i, double ratio) {
    const float sum = abssum(i);
    const int32_t k = class_of(sum);
    if (k == 0) return;
    const auto c = static_cast<std::size_t>(k - 1);
    // A ratio of 0 does not pass this test, so a class whose equations are met exactly keeps row 0
    // and class_maxima() leaves it out.
    if (ratio > class_max_[c]) {
        class_max_[c] = static_cast<float>(ratio);
        class_max_row_[c] = i;
        float& whole = whole_simulation_maximum(k);
        if (whole < class_max_[c]) whole = class_max_[c];
    }
    // At size 8 a residual of 0.16 or more is warned about, at size 0.5 one of 0.05 or more.
    if (std::abs(resid(i)) >= sum / classes[c].divisor) warn(i);
}

void accuracy_check::warn(int32_t i) {
    // Counting comes before the limit test, so that run() can tell how many warnings were
    // suppressed.
    ++nwarn_;
    if (nwarn_ == 1) say("\\\\n ", cldesc_);
    if (nwarn_ > printed_warnings) return;
    const std::string name = equation_name(i, errmes_);
    say(" %%WARNING. Equation ", name, " is not satisfied very accurately.\\\\n (Sum of its terms is ",
        str_from_re(resid(i)), " while\\\\b sum of their absolute values is ", str_from_re(abssum(i)), ".)");
    say(" This is serious since it means that the LHS matrix may\\\\n  not be really invertible.");
    kvmanref::manreftt("kvd3.12.6.1", "[See Section 12.6.1 of REZ-3.]", errmes_);
    if (named_by_number(name)) {
        say(" (Look at Map produced by program Zorbel to see which \\\\n  equation this is.)");
    }
    termination::kvwrn("in", 1, "accuracy");
    fixed::assign(errmes_, "W-One equation is not satisfied very accurately");
}

void accuracy_check::class_maxima() {
    for (int32_t k = 1; k <= 3; ++k) {
        const auto c = static_cast<std::size_t>(k - 1);
        if (class_max_row_[c] <= 0) continue;
        const std::string name = equation_name(class_max_row_[c], errmes_);
        say("MaxResidRat", str_from_int(k), "=", str_from_re(class_max_[c]), ", Eqno=",
            str_from_int(class_max_row_[c]), ". ", name);
    }
    say(" MaxResidRat1WholeSim=", str_from_re(whole_simulation_maximum(1)), ", MaxResidRat2WholeSim=",
        str_from_re(whole_simulation_maximum(2)));
    say(" MaxResidRat3WholeSim=", str_from_re(whole_simulation_maximum(3)));
}

void accuracy_check::statistics() {
    float mxres = 0.0f, sumabsres = 0.0f, maxratio = 0.0f, sumratio = 0.0f;
    int32_t nresr = 0;
    for (int32_t i = 1; i <= neq_; ++i) {
        const float absres = std::abs(resid(i));
        mxres = std::max(mxres, absres);
        sumabsres += absres;
        const float sum = abssum(i);
        // Equations smaller than skip_limit stay in here, while run() gives them a ratio of 0, so
        // the sum and maximum printed can be higher than those run() returns.
        if (skipped(i) || sum == 0.0f) continue;
        const auto ratio = static_cast<float>(absres / static_cast<double>(sum));
        ++nresr;
        sumratio += ratio;
        maxratio = std::max(maxratio, ratio);
    }
    say("\\\\n Max (absolute) residual is ", str_from_re(mxres), ".\\\\n Sum of (absolute) residuals is ",
        str_from_re(sumabsres), ".");
    say(" Average (absolute) residual is ", str_from_re(sumabsres / static_cast<float>(neq_)), ".");
    say("\\\\n Number of residual ratios is ", str_from_int(nresr), ".\\\\n Max residual ratio is ",
        str_from_re(maxratio), ".\\\\n Sum of residual ratios is ", str_from_re(sumratio), ".");
    // If no equation had a ratio there is no average to form.
    if (nresr > 0) say(" Average residual ratio is ", str_from_re(sumratio / static_cast<float>(nresr)), ".");
}

}  // namespace

void nvrsid(int32_t neq, const equations::step_factors& f, bool warn, std::string_view cldesc,
            std::span<const float> rhs, std::span<const float> soln, const equations::residual_arrays& out,
            int32_t debg10, double& sumresidrat, double& maxresidrat, std::string& errmes) {
    static const kv_callinfo::routine_name name{"NVRSID"};
    kv_callinfo::call_frame frame(name);
    // Fills the sums in out that accuracy_check reads, so it has to come first.
    equations::equation_sums(neq, f, soln, out);
    accuracy_check(neq, warn, cldesc, rhs, out, debg10, errmes).run(sumresidrat, maxresidrat);
}

void nvrsos(int32_t neq, const equations::step_factors& f, std::string_view cldesc, std::span<float> rhs,
            std::span<const float> soln, const equations::residual_arrays& out, int32_t debg10,
            std::span<const float> rscal, std::span<const float> cscal, std::string& errmes) {
    static const kv_callinfo::routine_name name{"NVRSOS"};
    kv_callinfo::call_frame frame(name);
    // The caller's rhs itself changes: 6 with a row scale of 2 becomes 3, and a second call would
    // divide it again.
    for (int32_t i = 0; i < neq; ++i) rhs[static_cast<std::size_t>(i)] /= rscal[static_cast<std::size_t>(i)];
    say("\\\\n [Above relates to scaled problem, below to original.]");
    const equations::unscaling unscale{rscal, cscal};
    equations::equation_sums(neq, f, soln, out, &unscale);
    double sumresidrat = 0.0, maxresidrat = 0.0;
    // The two measures are dropped here; the caller gets the warnings, the counts and the
    // residuals in out.
    accuracy_check(neq, true, cldesc, rhs, out, debg10, errmes).run(sumresidrat, maxresidrat);
}
