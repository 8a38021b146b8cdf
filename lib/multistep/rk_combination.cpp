/*
 * Feeds pass solutions to the shared Runge-Kutta integrator as stage gradients and adds the result
 * of an accepted step to the running solutions. rk_combine is called once per slot, subtotals from
 * slot 2 upwards first and the cumulative slot 1 last. It does the adding only at slot 1 of the
 * last stage, when the integrator has the gradients of every slot. If the integrator steps back,
 * the increments it saved are used to undo the previous addition before anything else happens.
 */
#include "multistep/rk_combination.h"

#include <cmath>
#include <string>
#include <vector>

#include "base/error_text.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "model/solution_storage.h"
#include "multistep/result_components.h"
#include "rungekutta/rungekutta.h"
#include "tables/condensation_tables.h"

namespace {

// Keeps the single-precision rounding of 0.9999, which differs slightly from the double constant.
const double single_0_9999 = static_cast<double>(0.9999f);

// Puts the running solutions back to where they were before the last accepted step, which
// the integrator is about to redo from its start.
void take_back_previous_step(int32_t kmstsl, int32_t nsubto) {
    auto& rk = rungekutta::rkenv();
    auto& s = pvinc5::sol();
    const auto& c = pvinc1::vars();
    // Cleared first, so that one step back is undone once, even when there is no increment to take
    // back.
    rk.steppedback = false;
    if (rk.previousincrement.empty()) return;
    auto t = [&](int32_t k, int32_t slot) {
        // Columns of length arrdim, one per slot, with k and slot counted from 1: arrdim 10, k =
        // 3, slot 2 is index 12.
        return rk.previousincrement[static_cast<std::size_t>(static_cast<int64_t>(slot - 1) * rk.arrdim + (k - 1))];
    };
    int32_t first = 1;
    for (int32_t v = 1; v <= c.numbvc; ++v) {
        const char type = multistep::result_type(v);
        for (int32_t k = first; k < first + c.bvcncp(v); ++k) {
            if (type == 'p') {
                const double t1 = t(k, 1);
                // Inverts the compounding in rk_combine. A value of 10 with a step of 5 became 10
                // + 1.1 * 5 = 15.5, and (15.5 - 5) / 1.05 gives 10 again. The subtotals need this
                // earlier cumulative value for their own factor, so it is found first.
                const double before = (static_cast<double>(s.mstsol_at(k, 1, kmstsl)) - t1) / (1.0 + t1 / 100.0);
                for (int32_t slot = 2; slot <= nsubto + 1; ++slot) {
                    s.mstsol_at(k, slot, kmstsl) =
                        static_cast<float>(s.mstsol_at(k, slot, kmstsl) - (1.0 + before / 100.0) * t(k, slot));
                }
                s.mstsol_at(k, 1, kmstsl) = static_cast<float>(before);
            } else if (type == 'c') {
                for (int32_t slot = 1; slot <= nsubto + 1; ++slot) {
                    s.mstsol_at(k, slot, kmstsl) = static_cast<float>(s.mstsol_at(k, slot, kmstsl) - t(k, slot));
                }
            }
        }
        first += c.bvcncp(v);
    }
}

}  // namespace

namespace multistep {

void rk_stage_shock(char type, float& shock) {
    // Every type other than 'p' is treated as an ordinary change. The total goes in as a separate
    // double, since shock itself receives the result.
    rungekutta::rkenv().computeshocks(type == 'p' ? 'p' : 'c', static_cast<double>(shock), shock);
}

void rk_combine(const combination_pass& pass, int32_t ksubto, std::span<const float> fulsol, std::string& errmes) {
    auto& rk = rungekutta::rkenv();
    auto& s = pvinc5::sol();
    const auto& c = pvinc1::vars();
    const int32_t total = s.tbcol;
    const int32_t m = pass.kmstsl;
    if (total > static_cast<int32_t>(fulsol.size())) {
        error_text::stop_with_errmes("MGCBSL", "E-FULSOL shorter than TBCOL", termination::internal_error, errmes);
    }
    // Must precede the early return and the new gradients, so the running solutions match the
    // point from which the integrator resumes.
    if (rk.steppedback) take_back_previous_step(m, pass.nsubto);
    // A step given up during this pass's formulas: its solution is no stage of anything.
    if (rk.earlyabort) return;
    // True for the first slot of a pass: slot 2 with subtotals, slot 1 without.
    if (ksubto == (pass.nsubto > 0 ? 2 : 1)) rk.preparearrays(total, pass.nsubto + 1);
    if (pass.kstepa == 1) {
        for (int32_t k = 1; k <= total; ++k) s.mstsol_at(k, ksubto, m) = 0.0f;
    }
    int32_t first = 1;
    for (int32_t v = 1; v <= c.numbvc; ++v) {
        const int32_t ncp = c.bvcncp(v);
        const char type = result_type(v);
        if (ncp > 0) {
            rk.modifygradients(fulsol.subspan(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(ncp)),
                               type == 'p' ? 'p' : 'c', first, first + ncp - 1, ksubto, v);
        }
        first += ncp;
    }
    // Until the last stage has its cumulative slot, the pass has only supplied gradients and the
    // running solutions stay without its step.
    if (rk.earlyabort || rk.igrad != rk.neval || ksubto != 1) return;
    std::vector<float> start(static_cast<std::size_t>(total));
    for (int32_t k = 1; k <= total; ++k) start[static_cast<std::size_t>(k - 1)] = s.mstsol_at(k, 1, m);
    std::vector<int32_t> ncps;
    std::vector<std::string> types, names;
    for (int32_t v = 1; v <= c.numbvc; ++v) {
        ncps.push_back(c.bvcncp(v));
        types.push_back(std::string(1, result_type(v)));
        names.push_back(c.bvcnam(v));
    }
    rk.testsolution(start, total, c.numbvc, ncps, types, names);
    // A rejected step leaves the running solutions unchanged.
    if (!rk.stepok) return;
    first = 1;
    for (int32_t v = 1; v <= c.numbvc; ++v) {
        const char type = result_type(v);
        if (type != 'p' && type != 'c' && type != 'n') {
            kv_output::kv_to_out_1('t', 0,
                                   m_str::str("\\\\n Combining solutions for variables of\\\\n  unspecified type is not yet "
                                              "implemented."));
            error_text::stop_with_errmes("MGCBSL", "E-Not implemented", termination::ordinary_error, errmes);
        }
        for (int32_t k = first; k < first + c.bvcncp(v); ++k) {
            // Saved before the loops below, which overwrite slot 1.
            const double before = s.mstsol_at(k, 1, m);
            const double t1 = rk.solution(k, 1);
            if (type == 'p') {
                // Percentage changes compound, and subtotals use the cumulative factor so that
                // they still add up to the total. With a total of 10 made of 4 and 6, steps of 2
                // and 3 give 6.2 and 9.3, together 15.5.
                for (int32_t slot = pass.nsubto + 1; slot >= 1; --slot) {
                    s.mstsol_at(k, slot, m) =
                        static_cast<float>(s.mstsol_at(k, slot, m) + (1.0 + before / 100.0) * rk.solution(k, slot));
                }
            } else if (type == 'c') {
                for (int32_t slot = pass.nsubto + 1; slot >= 1; --slot) {
                    s.mstsol_at(k, slot, m) = static_cast<float>(s.mstsol_at(k, slot, m) + rk.solution(k, slot));
                }
            } else {
                // Type 'n' is not accumulated: the latest pass solution replaces the cumulative
                // value, and the subtotals are not touched.
                s.mstsol_at(k, 1, m) = fulsol[static_cast<std::size_t>(k - 1)];
            }
            if (rk.haserrorestimate) {
                double& e = rk.errorestimate[static_cast<std::size_t>(k - 1)];
                const double g = rk.gradient(k, 2, 1);
                if (type == 'p') {
                    // Carries both errors through the compounding formula as a root of squares: g,
                    // taken for this step, scales with the value before it, and the error so far
                    // scales with the step. before = 10, t1 = 5, g = 0.1, e = 0.2 give the root of
                    // 0.11^2 + 0.21^2, about 0.237.
                    e = std::sqrt(std::pow(g * (1.0 + before / 100.0), 2) + std::pow(e * (1.0 + t1 / 100.0), 2));
                } else if (type == 'c') {
                    e = std::sqrt(g * g + e * e);
                }
            }
        }
        first += c.bvcncp(v);
    }
    // Near the end of the run the estimates become relative to the solution. Values of size 1 or
    // less keep the absolute error, which also avoids dividing by zero.
    if (rk.currentpos > single_0_9999 && rk.haserrorestimate) {
        for (int32_t k = 1; k <= total; ++k) {
            const float x = s.mstsol_at(k, 1, m);
            if (std::fabs(x) > 1.0f) rk.errorestimate[static_cast<std::size_t>(k - 1)] /= std::fabs(static_cast<double>(x));
        }
    }
}

}  // namespace multistep

void rk_update(std::span<float> ux, std::span<const float> cx, int64_t n) {
    rungekutta::rkenv().storemodupdater4(ux, cx, n);
}

void rk_update(std::span<double> ux, std::span<const double> cx, int64_t n) {
    rungekutta::rkenv().storemodupdater8(ux, cx, n);
}
