/*
 * Extrapolates the solutions of two or three multi-step calculations to an infinite number of
 * steps and judges how far the result can be believed. Control enters at mgrex1, which forms the
 * extrapolation in double precision and, for three solutions, asks mgtds for a code that may
 * replace it. mgtds works in single precision: it compares the pairwise extrapolations through
 * mgnfa, then the pattern of the differences between the solutions. errmes passes through all
 * three, and mgnfa looks at the text already in it before it warns.
 */
#include "multistep/richardson.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/termination.h"
#include "statements/arithmetic_checks.h"
#include "statements/component_values.h"

namespace {

// Entry i belongs to code i + 1, so the order matters. Codes 9 to 13 and 14 to 18 are parallel
// groups of five: mgtds turns a monotonic code into its oscillating partner by adding 5, as 11
// into 16.
constexpr std::array<std::string_view, 18> code_texts{
    "Last two results equal to machine accuracy",
    "Last two results equal to required accuracy",
    "Three extrapolations equal to machine accuracy",
    "Three extrapolations equal to required accuracy",
    "Confidence that the result is zero",
    "Fair confidence that the result is zero",
    "Confidence in the extrapolated result",
    "Fair confidence in the extrapolated result",
    "Monotonic, results very close together",
    "Monotonic, results near zero",
    "Monotonic, appears to be converging",
    "Monotonic, but may be diverging",
    "Monotonic, but appears to be diverging",
    "Oscillating, but results very close together",
    "Oscillating, but results near zero",
    "Oscillating, but appears to be converging",
    "Oscillating and may be diverging",
    "Oscillating and appears to be diverging",
};

// 10^k in single precision, as repeated products (exact up to 10^10).
float pow10f(int32_t k) {
    float p = 1.0f;
    for (int32_t i = 0; i < std::abs(k); ++i) p *= 10.0f;
    // A negative k takes one reciprocal of the finished product, so -2 gives 1/100. Beyond 10^38
    // the product overflows to infinity, which callers with a large k have to avoid.
    return k >= 0 ? p : 1.0f / p;
}

bool is_euler(std::string_view method) { return fixed::trim(method) == "euler"; }

// The effective step counts: the steps themselves for Euler, their squares otherwise.
std::array<double, 3> effective_counts(std::span<const int32_t> mstsl, int32_t n, std::string_view method) {
    // Step counts 2, 4, 6 give 2, 4, 6 for Euler and 4, 16, 36 otherwise. Places without a step
    // count stay 0, as the third does for two solutions.
    std::array<double, 3> counts{};
    for (int32_t i = 0; i < n && i < 3 && i < static_cast<int32_t>(mstsl.size()); ++i) {
        const double s = mstsl[static_cast<std::size_t>(i)];
        counts[static_cast<std::size_t>(i)] = is_euler(method) ? s : s * s;
    }
    return counts;
}

// The two-point extrapolation through (1/na, xa) and (1/nb, xb).
float two_point(double na, double nb, float xa, float xb) {
    // Takes the error as proportional to 1/n, so the weights sum to 1: counts 2 and 4 give 2 * xb
    // - xa. Equal counts would divide by zero.
    return static_cast<float>(nb / (nb - na) * xb - na / (nb - na) * xa);
}

// The worst of the three pairs decides. The cyclic order makes each extrapolation once the second
// argument of mgnfa, which is its reference value.
int32_t least_agreement(const std::array<float, 3>& ex, int32_t machf, std::string& errmes) {
    int32_t f12 = 0, f23 = 0, f31 = 0;
    mgnfa(ex[0], ex[1], machf, f12, errmes);
    mgnfa(ex[1], ex[2], machf, f23, errmes);
    mgnfa(ex[2], ex[0], machf, f31, errmes);
    return std::min({f12, f23, f31});
}

// d2 within [lo, hi] * d1, the bounds swapped for a negative d1.
bool ratio_within(float d1, float d2, double lo, double hi) {
    // Multiplying the bounds by d1 avoids dividing by it. With d1 = -3 and bounds 2/9 and 4/9 the
    // products are -0.67 and -1.33, so they must change places before d2 = -1 can lie between
    // them.
    double a = lo * d1;
    double b = hi * d1;
    if (d1 < 0.0f) std::swap(a, b);
    return d2 >= a && d2 <= b;
}

// The user's line of three solutions whose figures of agreement cannot be found.
void say_not_comparable(const multistep::compared_values& of, float sol1, float sol2, float sol3,
                        std::string& errmes) {
    std::string subject = "the three results";
    if (!of.kind.empty()) {
        std::string component(256, ' ');
        int32_t length = 0;
        mgcvac(of.kind, of.number, true, of.component, {}, ",", true, component, length, errmes);
        subject += std::string(of.kind == "cs" ? " of the updated values of coefficient " : " of variable ") +
                   std::string(fixed::trim(component));
    }
    const auto shown = [](float x) { return std::string(fixed::trim(m_str::str_from_re(x).chars())); };
    kv_output::kv_to_out_1('t', 0,
                           m_str::str(" %% The figures of agreement of " + subject + "\\\\n  (" + shown(sol1) +
                                      ", " + shown(sol2) + " and " + shown(sol3) +
                                      ") cannot be found: a value is not a number, or their extrapolations\\\\n  "
                                      "pass the range of single precision. Change the data or the shocks that give "
                                      "them."));
}

}  // namespace

namespace multistep {

std::string_view accuracy_code_text(int32_t code) {
    // Built once on the first call and kept for the life of the program, because the returned view
    // points into these strings.
    static const std::array<std::string, 18> padded = [] {
        std::array<std::string, 18> p;
        for (std::size_t i = 0; i < p.size(); ++i) p[i] = fixed::make(code_texts[i], 47);
        return p;
    }();
    if (code < 1 || code > 18) return {};
    return padded[static_cast<std::size_t>(code - 1)];
}

}  // namespace multistep

void mgrex1(int32_t nmstsl, std::span<const int32_t> mstsl, double sol1, double sol2, double sol3,
            const multistep::extrapolation_setting& setting, double& extrapresult, std::string& errmes,
            const multistep::compared_values& of) {
    static const kv_callinfo::routine_name name{"MGREX1"};
    kv_callinfo::call_frame frame(name);
    if (nmstsl != 2 && nmstsl != 3) return;
    const auto [n1, n2, n3] = effective_counts(mstsl, nmstsl, setting.method);
    if (nmstsl == 2) {
        extrapresult = n2 / (n2 - n1) * sol2 - n1 / (n2 - n1) * sol1;
        return;
    }
    // Three solutions allow a quadratic in 1/n, again with weights that sum to 1. Counts 2, 4, 6
    // give l = 16 and weights 0.5, -4 and 4.5 for sol1, sol2 and sol3.
    const double l = (n3 - n1) * (n2 - n1) * (n3 - n2);
    extrapresult = n3 * n3 * (n2 - n1) / l * sol3 + n1 * n1 * (n3 - n2) / l * sol1 - n2 * n2 * (n3 - n1) / l * sol2;
    int32_t code = 0, nfig = 0, lnfig = 0;
    mgtds(3, mstsl, static_cast<float>(sol1), static_cast<float>(sol2), static_cast<float>(sol3), setting, code, nfig,
          ' ', lnfig, errmes, of);
    // Tested after mgtds, so its checks, which can end the run, apply even when the option keeps
    // the extrapolation.
    if (mgdebg::is_on(194)) return;
    switch (code) {
        case 9: case 10: case 14: case 15:
            extrapresult = (sol1 + sol2 + sol3) / 3.0;
            break;
        case 11: case 16:
            if (!mgdebg::is_on(196)) extrapresult = sol3;
            break;
        case 12: case 13: case 17: case 18:
            if (!mgdebg::is_on(195)) extrapresult = sol3;
            break;
        // Codes 3 to 8 keep the extrapolated value.
        default:
            break;
    }
}

void mgtds(int32_t nsol, std::span<const int32_t> mstsl, float sol1, float sol2, float sol3,
           const multistep::extrapolation_setting& setting, int32_t& result, int32_t& nfig, char vtp,
           int32_t& lnfig, std::string& errmes, const multistep::compared_values& of) {
    static const kv_callinfo::routine_name name{"MGTDS"};
    kv_callinfo::call_frame frame(name);
    result = -1;
    if (nsol != 3) error_text::stop_with_errmes("MGTDS", "E-Not implemented", termination::internal_error, errmes);
    const int32_t machf = setting.machf;
    const auto [n1, n2, n3] = effective_counts(mstsl, 3, setting.method);
    std::array<float, 3> ex{two_point(n1, n2, sol1, sol2), two_point(n2, n3, sol2, sol3), two_point(n1, n3, sol1, sol3)};
    bool before = false;
    std::string description = fixed::blanks(63);
    // The arithmetic state is read before and after the comparisons, so that only a problem first
    // reported in between ends the run.
    kvaprb(false, before, description, errmes);
    nfig = least_agreement(ex, machf, errmes);
    if (vtp != 'p') {
        lnfig = nfig;
    } else {
        // Turns a percentage change into half its level on a base of 100, so agreement is judged
        // on levels. Changes 1.0 and 1.2 agree to 1 figure, but their levels 50.5 and 50.6 to 2.
        for (float& e : ex) e = 0.5f * e + 50.0f;
        lnfig = least_agreement(ex, machf, errmes);
    }
    bool after = false;
    kvaprb(false, after, description, errmes);
    if (after && !before) {
        kv_output::kv_to_out_1('t', 0,
                               m_str::str("%% Has been arithmetic problems in MGNFA. PRBDSC=\"" +
                                          std::string(fixed::trim(description)) + "\""));
        say_not_comparable(of, sol1, sol2, sol3, errmes);
        error_text::stop_with_errmes("MGTDS", "E-Arithmetic problems in MGNFA", termination::reached_by_input, errmes);
    }
    if (nfig >= machf) {
        result = 3;
        return;
    }
    if (setting.reqf > 0 && nfig >= setting.reqf) {
        result = 4;
        return;
    }
    // With machf = 6 the limits are 1e-8 for code 5 and 1e-5 for code 6. All three solutions must
    // be within the limit.
    const float e1 = pow10f(-machf - 2);
    const float e2 = pow10f(1 - machf);
    const float a1 = std::abs(sol1), a2 = std::abs(sol2), a3 = std::abs(sol3);
    if ((a1 <= e1 && a2 <= e1 && a3 <= e1) || (a1 <= e2 && a2 <= e2 && a3 <= e2)) {
        result = a1 <= e1 && a2 <= e1 && a3 <= e1 ? 5 : 6;
        nfig = -1;
        lnfig = machf;
        return;
    }
    const float d1 = sol2 - sol1;
    const float d2 = sol3 - sol2;
    // The ratio d2 / d1 to be expected if the error falls as 1/n. Counts 2, 4, 6 give 1/3, so code
    // 7 takes ratios from 2/9 to 4/9 and code 8 from 2/15 to 8/15. Solutions 10, 13 and 14.2 have
    // ratio 0.4 and get code 7.
    const double expected = n1 * (n3 - n2) / (n3 * (n2 - n1));
    if (d1 != 0.0f) {
        int32_t code = 0;
        if (ratio_within(d1, d2, 2.0 * expected / 3.0, 4.0 * expected / 3.0)) {
            code = 7;
        } else if (ratio_within(d1, d2, 2.0 * expected / 5.0, 8.0 * expected / 5.0)) {
            code = 8;
        }
        if (code != 0) {
            // The differences shrink as expected, yet the extrapolations share no figure, so the
            // weaker code 11 makes mgrex1 fall back on sol3.
            result = nfig == 0 ? 11 : code;
            return;
        }
    }
    const bool monotonic = (d1 >= 0.0f && d2 >= 0.0f) || (d1 <= 0.0f && d2 <= 0.0f);
    int32_t f12 = 0;
    // From here nfig is the agreement of sol2 with sol3 and no longer that of the extrapolations,
    // while lnfig still comes from the extrapolations.
    mgnfa(sol2, sol3, machf, nfig, errmes);
    mgnfa(sol1, sol2, machf, f12, errmes);
    constexpr float near_zero = 0.0001f;
    if (nfig >= machf - 1 && f12 >= machf - 1) {
        result = 9;
    } else if (a1 <= near_zero && a2 <= near_zero && a3 <= near_zero) {
        result = 10;
        lnfig = std::max(lnfig, 5);
    } else if (std::abs(d1) > std::abs(d2)) {
        result = 11;
    } else if (std::abs(d2) <= 2.0f * std::abs(d1)) {
        result = 12;
    } else {
        result = 13;
    }
    // The chain above ignores the direction of the differences; opposite signs move 9..13 to
    // 14..18.
    if (!monotonic) result += 5;
}

void mgnfa(float val1, float val2, int32_t machf, int32_t& nfig, std::string& errmes) {
    // Also catches two zeros, so the reference chosen next is not zero.
    if (val1 == val2) {
        nfig = machf;
        return;
    }
    // The difference is measured against val2, so swapping the arguments can change the answer.
    // For val2 = 0 the reference is val1, and the two agree to 0 figures.
    float ref = val2 != 0.0f ? std::abs(val2) : std::abs(val1);
    float diff = std::abs(val2 - val1);
    if (diff > ref) {
        nfig = 0;
        return;
    }
    if (diff <= 0.5f * ref * pow10f(-machf)) {
        nfig = machf;
        return;
    }
    constexpr int32_t most_steps = 1000;
    // The reference is brought into 1 to 10 and the difference scaled by the same power of ten, so
    // that one set of limits serves every magnitude.
    int32_t k = 0;
    if (ref >= 10.0f) {
        while (ref >= 10.0f && k < most_steps) {
            ref /= 10.0f;
            ++k;
        }
        if (ref >= 10.0f) {
            nfig = 0;
            // A caller that passes the same errmes again gets the warning counted and printed
            // once.
            if (!std::string_view(errmes).starts_with("W-Implied floating point")) {
                termination::kvwrn("in", 1);
                kv_output::kv_to_out_1(
                    't', 0, m_str::str("\\\\n %%Warning. Implied floating point overflow detected while extrapolating."));
            }
            fixed::assign(errmes, "W-Implied floating point overflow detected in routineMGNFA");
            return;
        }
        if (k <= 20) {
            diff *= pow10f(-k);
        } else {
            for (int32_t i = 0; i < k; ++i) diff /= 10.0f;
        }
    } else if (ref < 1.0f) {
        // A reference below 1 is finite and above 0 (0 only when both values are, and they
        // are equal), so it reaches 1 within 46 steps. A reference that is not a number fails
        // both tests and, its difference failing every test below, agrees to 0 figures.
        while (ref < 1.0f && k < most_steps) {
            ref *= 10.0f;
            ++k;
        }
        // A reference of 1e-40 needs k = 40, and 10^40 is infinite in single precision, so large
        // powers are applied one factor at a time.
        if (k <= 20) {
            diff *= pow10f(k);
        } else {
            for (int32_t i = 0; i < k; ++i) diff *= 10.0f;
        }
    }
    nfig = 0;
    if (machf < 0) return;
    // Looks for the largest f that fits. For 12.30 and 12.34 the reference becomes 1.234 and the
    // difference 0.004, which is below 0.005 but not below 0.0005, so nfig is 3.
    for (int32_t f = machf; f >= 0; --f) {
        if (diff < 5.0f * pow10f(-f)) {
            nfig = f;
            return;
        }
    }
}
