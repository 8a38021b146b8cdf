/*
 * Replaces the total shocks in the caller's array by the shocks of a single pass, and sets the
 * unit shock of the Newton variable. The caller hands mgpshk a pass_position, for which
 * current_pass takes the counters and step counts from the run's shared state, together with the
 * totals. On the first pass mgpshk looks ahead for percentage totals that would ruin a later pass,
 * then shares out the totals component by component. The sharing rule follows the run mode:
 * automatic accuracy is looked at first, then varying step lengths, then equal steps. Since the
 * array is overwritten, it must hold the totals again before the next pass.
 */
#include "multistep/shock_shares.h"

#include <algorithm>
#include <cmath>

#include "base/char_helpers.h"
#include "base/cpch1.h"
#include "base/cpdbl2.h"
#include "base/cplog2.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "model/solution_storage.h"
#include "multistep/rk_combination.h"
#include "manual/kvmanref.h"

namespace {

using m_str::str_from_int;
using m_str::str_from_re;

[[noreturn]] void stop(std::string_view caller, std::string_view text, int32_t type, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, type, errmes);
}

[[noreturn]] void partition_error(std::string& errmes);

// A level of exactly zero before the step: no share can take it anywhere.
void zero_test(double d, std::string& errmes) {
    // The comparison is exact on purpose: only a true zero makes the division that follows
    // impossible. A level that is merely tiny passes and gives a very large share.
    if (d != 0.0) return;
    partition_error(errmes);
}

[[noreturn]] void partition_error(std::string& errmes) {
    kv_output::kv_to_out_1('t', 0,
                           m_str::str("\\\\n Error partitioning shock in automatic accuracy case.\\\\n Levels "
                                      "value is zero before this substep."));
    stop("MGPSHK", "E-Partition shock error", termination::ordinary_error, errmes);
}

// The method the user asked for; blank until the driver records it, and then the method in use
// is the user's own.
std::string_view user_method(const multistep::pass_position& p) {
    // The result is a view into either the common text or the pass position, so it may be used
    // only while both stay unchanged.
    const std::string_view meth0 = fixed::trim(cpch1::vars().meth0);
    return meth0.empty() ? fixed::trim(p.method) : meth0;
}

// The step counts of the calculations, as many as there are places for.
std::span<const int32_t> calculations(const multistep::pass_position& p) {
    // The clamp keeps the span inside the three places of mstsl, and a count of zero or less gives
    // an empty span, so loops over it do nothing. The span points into p and must not outlive it.
    return std::span<const int32_t>(p.mstsl).first(static_cast<std::size_t>(std::clamp(p.nmstsl, 0, 3)));
}

// A shock of -100 per cent or less brings the level to zero after some pass; refused when a pass
// after the first of any calculation in any subinterval would start from that zero.
void exactly_zero_check(const multistep::pass_position& p, float x, std::string_view name, bool gragg,
                        std::string& errmes) {
    for (int32_t isint = 1; isint <= p.nsint; ++isint) {
        for (const int32_t n : calculations(p)) {
            // Gragg's method makes one extra pass, which starts from the end level. A shock of
            // exactly -100 is therefore refused for Gragg and accepted for the other methods.
            const int32_t npass = gragg ? n + 1 : n;
            // One factor is widened to 64 bits before the product, so a large step count times
            // many subintervals can't overflow.
            const double ns = static_cast<double>(int64_t{n} * p.nsint);
            for (int32_t pass = 2; pass <= npass; ++pass) {
                // This is the level before the pass, as a percentage of the start and multiplied
                // by ns to avoid a division that could round. With x = -200, n = 4 and one
                // subinterval it is 400 - 200 (pass - 1), which is zero at pass 3, so the message
                // speaks of 2 passes done.
                if (100.0 * ns + (pass + (isint - 1.0) * n - 1.0) * x != 0.0) continue;
                const m_str::str passes = str_from_int(pass - 1);
                if (p.nsint == 1) {
                    kv_output::kv_to_out('t', 0, "\\\\n The shock of ", str_from_re(x),
                                         " per cent to one of the components of '", name, "\\\\n ",
                                         " would result in that variable being exactly zero (in\\\\n  levels) after ",
                                         passes, " passes of the ", str_from_int(npass), "-pass simulation.");
                } else {
                    kv_output::kv_to_out(
                        't', 0, "\\\\n The shock of ", str_from_re(x), " per cent to one of the components of '", name,
                        "\\\\n ", " would result in that variable being exactly zero (in\\\\n  levels) during subinterval number ",
                        str_from_int(isint), ",");
                    kv_output::kv_to_out('t', 0, "  after ", passes, " passes of the ", str_from_int(npass),
                                         "-pass simulation.");
                }
                kv_output::kv_to_out('t', 0,
                                     " This would make it impossible to assign a shock to this\\\\n  percentage-change "
                                     "variable on pass number ",
                                     str_from_int(pass), ".");
                kv_output::kv_to_out_1('t', 0,
                                       m_str::str("\\\\n To rectify this, either change the number of passes\\\\n  in "
                                                  "this simulation or change the shock slightly."));
                // The hint is given only when the extra pass is the one that fails, because a
                // method without that pass would not meet the zero there.
                if (gragg && pass == npass) {
                    kv_output::kv_to_out_1('t', 0,
                                           m_str::str("\\\\n You may be able to apply this shock if you use the\\\\n  "
                                                      "midpoint method rather than Gragg's method."));
                    kvmanref::manreftt("kvd3.12.2", "[See section 12.2 of REZ-3.]", errmes);
                }
                stop("MGPSHK", "E-Will not be able to partition shock", termination::ordinary_error, errmes);
            }
        }
    }
}

// Under Gragg's method a level close to zero before the last step gives that step a huge shock.
void near_zero_check(const multistep::pass_position& p, float x, std::string_view name, std::string& errmes) {
    for (const int32_t n : calculations(p)) {
        const double ns = static_cast<double>(int64_t{n} * p.nsint);
        // The fraction reduces to 1 + x / 100, the end level relative to the start, and 100 / ns
        // is one step's change. For x = -99.99 and 4 steps this is 25 / 0.0001 = 250000, above the
        // limit; for x = -99.95 it is 50000 and the shock is accepted.
        const float h = static_cast<float>((100.0 / ns) / ((100.0 * ns + ns * x) / (100.0 * ns)));
        if (!(std::abs(h) >= 200000.0f)) continue;
        kv_output::kv_to_out('t', 0, "\\\\n %% The shock of ", str_from_re(x), " per cent to one of the components of '",
                             name, "\\\\n ", " would result in that variable being very close to zero\\\\n ",
                             " (in levels) prior to the last Gragg step in subinterval number ", str_from_int(p.nsint),
                             ".");
        kv_output::kv_to_out('t', 0, " That would result in a very large shock of ", str_from_re(h),
                             " to\\\\n  that component on this last Gragg step.\\\\n As a consequence, numerical "
                             "results after that step\\\\n  would be completely unreliable.");
        kv_output::kv_to_out('t', 0,
                             "\\\\n Hence Gragg's method is not suitable for this simulation.\\\\n We STRONGLY recommend "
                             "that you change to the \\\\n  midpoint method [",
                             "\"method = midpoint ;\"", "] or\\\\n  to Euler's method [", "\"method = Euler ;\"", "].");
        kv_output::kv_to_out('t', 0, " [If you want to insist on Gragg, you can put the statement   ",
                             "\"debug options = 223 ;\"",
                             " in your Command file\\\\n   but we STRONGLY recommend against doing that.]");
        // With option 223 on, the loop goes on to the next calculation, so one shock can be
        // counted as a warning more than once. The text left in errmes doesn't stop the run here.
        if (!mgdebg::is_on(223)) {
            stop("MGPSHK", "E-Gragg not suitable this shock", termination::ordinary_error, errmes);
        }
        termination::kvwrn("in", 1);
        fixed::assign(errmes, "W-Gragg not suitable this shock");
    }
}

// Compounded shares (debug option 43) take the level the same percentage every step. The
// midpoint and Gragg steps span two steps and Gragg's last pass smooths, which moves a level
// exactly only along a straight line, so their result would miss the shock.
bool compounded(const multistep::pass_position& p, double x) { return !p.autacc && x > -100.0 && mgdebg::is_on(43); }

// Tested against the user's method and only on the first pass, once compounded() has accepted the
// shock. Methods other than these two pass through.
void compounded_leapfrog_check(std::string_view method, std::string& errmes) {
    if (method != "gragg" && method != "midpt") return;
    kv_output::kv_to_out_1('t', 0,
                           m_str::str("\\\\n Compounded shares of percentage-change shocks (debug option 43)\\\\n "
                                      " need Euler's method: midpoint and Gragg steps would not\\\\n  bring the "
                                      "shocked variables to their shocks.\\\\n Use \"method = Euler ;\" or leave "
                                      "out debug option 43."));
    stop("MGPSHK", "E-Compounded shares need Euler's method", termination::ordinary_error, errmes);
}

// Steps of varying length belong to the approximate run only.
void varying_length_in_accurate_run(const multistep::pass_position& p, std::string& errmes) {
    // Both share functions call this before they use cpslen, so an accurate run can't be shared
    // out with step lengths that belong to the approximate one.
    if (p.cpdoac) {
        stop("MGPSHK", "E-CPVRSL and CPCASE not consistent", termination::internal_error, errmes);
    }
}

// The share of a percentage-change total x: the level change of one step as a percentage of the
// level at the start of the step.
double percentage_share(const multistep::pass_position& p, double x, std::string& errmes) {
    const double n = p.nstep;
    const double k = p.kstep;
    if (p.autacc) {
        // The level at the start of step k, with 100 as the level before the simulation. For x =
        // 50, sidone = 0.5, silen = 0.25, n = 2 and k = 2 it is 100 + 25 + 6.25 = 131.25, and the
        // share is 100 * 6.25 / 131.25, about 4.76. In the accurate run x is spread over that
        // run's own n steps, so sidone and silen play no part.
        const double d = p.cpdoac ? 100.0 + (k - 1.0) * x / n : 100.0 + x * p.sidone + (k - 1.0) * (x * p.silen) / n;
        zero_test(d, errmes);
        return p.cpdoac ? 100.0 * (x / n) / d : 100.0 * (x * p.silen / n) / d;
    }
    if (cplog2::vars().cpvrsl) {
        varying_length_in_accurate_run(p, errmes);
        const auto& c = cpdbl2::vars();
        // cpsdon and cpslen are fractions of the subinterval, so both are scaled by silen before
        // they are applied to the total. This branch comes before the compounded one, so option 43
        // has no effect on steps of varying length.
        const double d = 100.0 + x * p.sidone + c.cpsdon * (p.silen * x);
        zero_test(d, errmes);
        return 100.0 * (p.silen * x * c.cpslen) / d;
    }
    if (compounded(p, x)) {
        // The exponent is rounded to single precision before the power is taken, so computing it
        // in double would shift results slightly. A total of 21 over 2 steps gives 10 per cent
        // each time, since 1.1 * 1.1 = 1.21. The base is positive because compounded() demands x >
        // -100.
        const float e = 1.0f / static_cast<float>(p.nstep * p.nsint);
        return 100.0 * (std::pow(1.0 + x / 100.0, static_cast<double>(e)) - 1.0);
    }
    // The first pass refuses a zero on passes 2 and later of every subinterval; the first pass of
    // a later subinterval and the accurate run are not covered there. A fall of exactly 100 per
    // cent reaches zero only after the last pass (Gragg's extra pass excepted), so it is shared.
    const double d = p.cpdoac ? 100.0 * n + (k - 1.0) * x
                              : 100.0 * (n * p.nsint) + ((p.ksint - 1.0) * n + k - 1.0) * x;
    zero_test(d, errmes);
    // Level and change are both scaled by the number of steps, which cancels. For x = 50 and n = 2
    // in one subinterval, d is 200 and then 250, so the shares are 25 and 20 per cent and the
    // level goes 100, 125, 150.
    return 100.0 * x / d;
}

// Ordinary changes add up, so each equal step gets the same amount whatever the level, and no zero
// test is needed. A total of 6 over 3 steps in each of 2 subintervals gives 1 per step.
double change_share(const multistep::pass_position& p, double x, std::string& errmes) {
    const double n = p.nstep;
    if (p.autacc) return p.cpdoac ? x / n : x * p.silen / n;
    if (cplog2::vars().cpvrsl) {
        varying_length_in_accurate_run(p, errmes);
        return x * p.silen * cpdbl2::vars().cpslen;
    }
    if (p.cpdoac) return x / n;
    return x / static_cast<double>(p.nstep * p.nsint);
}

}  // namespace

void mgpshk(int32_t, const multistep::pass_position& pass, int32_t numcvc, std::span<const int32_t> shcmp,
            std::span<const std::string> cvctp, std::span<float> shock, int32_t tshock,
            std::span<const std::string> cvcnam, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGPSHK"};
    kv_callinfo::call_frame frame(name);
    // The checks cover every calculation and subinterval at once, so they run on the very first
    // pass only, while the array still holds totals and before any share is taken.
    const bool first_pass = pass.ksint == 1 && pass.kmstsl == 1 && pass.kstepa == 1;
    const bool gragg = user_method(pass) == "gragg";
    const bool rk = fixed::trim(pass.method) == "RK";
    int32_t ndone = 0;
    for (int32_t v = 0; v < numcvc; ++v) {
        const char type = cvctp[static_cast<std::size_t>(v)].empty() ? ' ' : cvctp[static_cast<std::size_t>(v)][0];
        if (type != 'p' && type != 'c' && type != 'n') {
            stop("MGPSHK", "E-Cannot shock this type of variable", termination::ordinary_error, errmes);
        }
        const int32_t count = shcmp[static_cast<std::size_t>(v)];
        if (type != 'n') {
            // A count that would run past the array ends the loop before anything is written
            // there. What was done so far is then compared with tshock at the end.
            if (count < 0 || int64_t{ndone} + count > static_cast<int64_t>(shock.size())) break;
            const std::string_view vname = fixed::trim(cvcnam[static_cast<std::size_t>(v)]);
            for (int32_t j = 0; j < count; ++j) {
                float& s = shock[static_cast<std::size_t>(ndone + j)];
                if (type == 'p' && first_pass) {
                    // A total above -100 can't reach zero, because no pass starts after more than
                    // the whole shock has been applied.
                    if (s <= -100.0f) exactly_zero_check(pass, s, vname, gragg, errmes);
                    // The window is wide enough: at -99.9 the last step's shock is at most 100000,
                    // reached with a single step, and so stays below the limit of 200000.
                    if (gragg && s >= -100.0f && s < -99.9f) near_zero_check(pass, s, vname, errmes);
                    if (compounded(pass, s)) compounded_leapfrog_check(user_method(pass), errmes);
                }
                if (rk) {
                    // Runge-Kutta stages get their shock from their own routine, and the sharing
                    // below must not be applied on top of it.
                    multistep::rk_stage_shock(type, s);
                    continue;
                }
                const double x = s;
                // The share is worked out in double precision and rounded once on storing, which
                // keeps the error of the division by the level small.
                s = static_cast<float>(type == 'p' ? percentage_share(pass, x, errmes) : change_share(pass, x, errmes));
            }
        }
        // Components of type "n" keep their shock but still take up places, so they have to be
        // counted for the next variable to start at the right offset.
        ndone += count;
    }
    tsteqi(ndone, tshock, "E 1 150", errmes);
}

void mgnwsh(std::string_view action, int32_t numcvc, std::span<const std::string> cvcnam,
            std::span<const int32_t> shcmp, std::span<float> shock, int32_t tshock, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGNWSH"};
    kv_callinfo::call_frame frame(name);
    int32_t nbef = 0;
    bool found = false;
    for (int32_t v = 0; v < numcvc && !found; ++v) {
        icceq2(cvcnam[static_cast<std::size_t>(v)], "$del_Newton", found, errmes);
        // nbef ends as the number of components in front of the Newton variable, which is also its
        // zero-based place in shock. With counts 3, 2, 1 and the Newton variable third, the 1 goes
        // into shock[5].
        if (!found) nbef += shcmp[static_cast<std::size_t>(v)];
    }
    if (!found) stop("MGNWSH", "E-Newton variable not found", termination::internal_error, errmes);
    // Tested before either action changes the array, since a Newton variable with no component at
    // the end of the list would put the 1 beyond the shocks in use.
    if (nbef >= tshock || nbef >= static_cast<int32_t>(shock.size())) {
        stop("MGNWSH", "E-NBEF problem", termination::internal_error, errmes);
    }
    if (action == "only") {
        std::fill(shock.begin(), shock.begin() + tshock, 0.0f);
    } else if (action != "add") {
        stop("MGNWSH", "E-Unexpected ACTION", termination::internal_error, errmes);
    }
    shock[static_cast<std::size_t>(nbef)] = 1.0f;
}

multistep::pass_position multistep::current_pass(int32_t kstepa, bool autacc, double sidone, double silen,
                                                 bool cpdoac) {
    const auto& c = mgrun1::counters();
    const auto& s = pvinc5::sol();
    pass_position pass;
    pass.kstep = c.kstep;
    pass.kstepa = kstepa;
    pass.nstep = c.nstep;
    pass.ksint = c.ksint;
    pass.nsint = c.nsint;
    pass.nmstsl = s.nmstsl;
    pass.mstsl = s.mstsl;
    pass.kmstsl = c.kmstsl;
    // method is a view of the run's own text, so the pass position is good only while that text
    // stays as it is. The step counts, by contrast, are copied.
    pass.method = fixed::trim(pvinc1::run().method);
    pass.autacc = autacc;
    pass.sidone = sidone;
    pass.silen = silen;
    pass.cpdoac = cpdoac;
    return pass;
}
