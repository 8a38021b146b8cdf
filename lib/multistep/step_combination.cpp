/*
 * Folds the solution of one pass into the running solution of a multi-step calculation, one result
 * variable after another. The first pass is copied; a later one gathers the old values of a
 * variable, computes the new ones by method and type, checks them and only then stores them.
 * Runge-Kutta passes branch off to rk_combine. The running values live in pvinc5 storage between
 * calls, so passes must come in order, and arithmetic problems are collected until the whole slot
 * is done.
 */
#include "multistep/step_combination.h"

#include <array>
#include <cmath>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "model/solution_storage.h"
#include "multistep/result_components.h"
#include "multistep/rk_combination.h"
#include "statements/arithmetic_checks.h"
#include "statements/component_values.h"
#include "tables/condensation_tables.h"

namespace {

constexpr std::string_view caller = "MGCBSL";

[[noreturn]] void stop(std::string_view text, int32_t type, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, type, errmes);
}

std::string padded(std::string_view text) { return fixed::make(text, 63); }

[[noreturn]] void not_implemented(std::string& errmes) {
    kv_output::kv_to_out_1('t', 0,
                           m_str::str("\\\\n Combining solutions for variables of\\\\n  unspecified type is not yet "
                                      "implemented."));
    stop("E-Not implemented", termination::ordinary_error, errmes);
}

// One component's old values and the rule that gives its new one.
struct component_state {
    float s = 0.0f;  // pass solution
    float x = 0.0f;  // running solution before the pass
    float t = 0.0f;  // cumulative running solution before the pass
    float l = 0.0f;  // value before the previous pass (leapfrog)
    double c = 0.0;  // saved value: the cross term's level (Euler) or X (leapfrog)
};

// With type 'p' the pass solution also acts on the change already made, hence the cross term
// divided by 100. Euler with x = 10, c = 10 and s = 5 gives 10 + 5 + 0.5 = 15.5. Leapfrog starts
// from the value before the previous pass and takes a double step: l = 10, t = 20 and s = 5 give
// 10 + 10 + 2 = 22. The extra pass averages: l = 20, x = t = 22 and s = 5 give 0.5 * (20 + 22 + 5
// + 1.1) = 24.05. Other types add without a cross term.
float combined(const component_state& k, char type, bool euler, bool extra_pass) {
    if (type == 'p') {
        if (euler) return static_cast<float>(static_cast<double>(k.x + k.s) + k.c * k.s / 100.0);
        if (!extra_pass) {
            return static_cast<float>(static_cast<double>(k.l) + 2.0 * k.s + static_cast<double>(k.t) * 2.0 * k.s / 100.0);
        }
        return static_cast<float>(0.5 * (static_cast<double>(k.l) + k.x + k.s + static_cast<double>(k.s * k.t) / 100.0));
    }
    if (euler) return k.x + k.s;
    if (!extra_pass) return k.l + 2.0f * k.s;
    return 0.5f * (k.l + k.x + k.s);
}

}  // namespace

namespace multistep {

bool looks_like_change(double a, double b) {
    const double m = std::abs(a) + std::abs(b);
    // Equal values pass from 20000 each: 4000000 against 100 * 40000. The lower bound on m keeps
    // out a pair of zeros, for which the second test would read 0 >= 0.
    return m >= 100.0 && std::abs(a * b) / 100.0 >= 100.0 * m;
}

}  // namespace multistep

void mgcbsl(const multistep::combination_pass& pass, int32_t ksubto, std::span<const float> fulsol, bool& scpvoc,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCBSL"};
    kv_callinfo::call_frame frame(name);
    kvaprw(padded("before calling subroutine MGCBSL"), " ", errmes);
    const std::string_view method = fixed::trim(pass.method);
    const bool euler = method == "euler";
    const bool leapfrog = method == "midpt" || method == "gragg";
    if (pass.cprdos && !euler) stop("E-Expect CPRDOS false except for Euler", termination::internal_error, errmes);
    auto& s = pvinc5::sol();
    const auto& c = pvinc1::vars();
    // Done ahead of the Runge-Kutta branch so that both paths find tbcol set; later passes and
    // calculations rely on the stored count.
    if (pass.kstepa == 1 && pass.kmstsl == 1) s.tbcol = multistep::result_components(errmes);
    if (method == "RK") return multistep::rk_combine(pass, ksubto, fulsol, errmes);
    const int32_t tbcol = s.tbcol;
    // The loops below index fulsol up to tbcol; a longer span is accepted and its tail ignored.
    if (tbcol > static_cast<int32_t>(fulsol.size())) stop("E-FULSOL shorter than TBCOL", termination::internal_error, errmes);
    const int32_t m = pass.kmstsl;
    // Nothing has accumulated yet, so the pass solution is the running solution, and the leapfrog
    // value before it is zero. With type 'p' in slot 1, a first pass of 5 and a second of 4 then
    // give 0 + 8 + 2 * 5 * 4 / 100 = 8.4.
    if (pass.kstepa == 1) {
        for (int32_t k = 1; k <= tbcol; ++k) {
            s.mstsol_at(k, ksubto, m) = fulsol[static_cast<std::size_t>(k - 1)];
            if (leapfrog) s.lstsol_at(k, ksubto) = 0.0f;
        }
        kvaprw(padded("while combining solutions in subroutine MGCBSL"), " ", errmes);
        return;
    }
    const bool extra_pass = pass.kstep > pass.nstep;
    bool anyfatal = false;
    int32_t first = 1;  // first column of the variable
    std::string description = fixed::blanks(128);
    for (int32_t v = 1; v <= c.numbvc; ++v) {
        const int32_t ncp = c.bvcncp(v);
        const char type = multistep::result_type(v);
        if (type != 'p' && type != 'c' && type != 'n') not_implemented(errmes);
        // Type 'n' does not accumulate: the latest pass replaces the value. The column start must
        // still move on before the next variable.
        if (type == 'n') {
            for (int32_t k = first; k < first + ncp; ++k) s.mstsol_at(k, ksubto, m) = fulsol[static_cast<std::size_t>(k - 1)];
            first += ncp;
            continue;
        }
        // The old values are kept apart until the variable is finished, because the checking loop
        // may have to compute from them a second time.
        std::vector<component_state> old(static_cast<std::size_t>(ncp));
        std::vector<float> next(static_cast<std::size_t>(ncp));
        bool suspicious = false;
        for (int32_t j = 0; j < ncp; ++j) {
            const int32_t k = first + j;
            component_state& o = old[static_cast<std::size_t>(j)];
            o.s = fulsol[static_cast<std::size_t>(k - 1)];
            o.x = s.mstsol_at(k, ksubto, m);
            // For slot 1 this is the same cell as x; for a subtotal it is the cumulative value its
            // cross term needs.
            o.t = s.mstsol_at(k, 1, m);
            o.l = leapfrog ? s.lstsol_at(k, ksubto) : 0.0f;
            // In the leapfrog methods c carries x, which becomes the value before the previous
            // pass when the results are stored.
            o.c = euler ? (type == 'p' && pass.cprdos ? s.cpmsol(k) : o.t) : o.x;
            if (type == 'c' && euler) o.c = o.x;
            next[static_cast<std::size_t>(j)] = combined(o, type, euler, extra_pass);
            if (type == 'p' && ksubto == 1 && multistep::looks_like_change(o.c, o.s)) suspicious = true;
        }
        bool isprob = false;
        kvaprb(true, isprob, description, errmes);
        // The component loop runs only if the check of the whole variable or the size test found
        // something.
        if (isprob || suspicious) {
            // Computed again one by one, so that each problem is reported with its component.
            bool warnch = false;
            for (int32_t j = 0; j < ncp; ++j) {
                const component_state& o = old[static_cast<std::size_t>(j)];
                // Gives the same value as before, since old is unchanged; the check that follows
                // then concerns this component alone.
                next[static_cast<std::size_t>(j)] = combined(o, type, euler, extra_pass);
                bool fatal = false;
                multistep::check_result_component("while combining multistep solutions", "  for", v, j + 1, fatal,
                                                  errmes);
                if (fatal) anyfatal = true;
                if (type == 'p' && ksubto == 1 && !warnch) {
                    mgwnch(c.bvcnam(v), o.c, o.s, warnch, v, j + 1, errmes);
                }
                if (type == 'p' && leapfrog && o.t < -100.0f) scpvoc = true;
            }
        }
        for (int32_t j = 0; j < ncp; ++j) {
            const int32_t k = first + j;
            const float value = next[static_cast<std::size_t>(j)];
            s.mstsol_at(k, ksubto, m) = value;
            // The next pass will read this as its l. The value came from a float, so the way
            // through double loses nothing.
            if (leapfrog) s.lstsol_at(k, ksubto) = static_cast<float>(old[static_cast<std::size_t>(j)].c);
            if (type == 'p' && euler && value < -100.0f) scpvoc = true;
        }
        first += ncp;
    }
    // Stops only after every variable has been through the loop, so one run reports all the
    // components with problems.
    if (anyfatal) stop("E-Arithmetic problem encountered during routine MGCBSL", termination::ordinary_error, errmes);
    kvaprw(padded("while combining solutions in subroutine MGCBSL"), " ", errmes);
}

void mgwnch(std::string_view vcname, double sol1, double sol2, bool& warnch, int32_t vcno, int32_t cmpno,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWNCH"};
    kv_callinfo::call_frame frame(name);
    // The test is repeated here, so the caller may pass components that are not suspicious. The
    // caller resets warnch for each variable, which limits the warning to one per variable.
    if (!warnch && multistep::looks_like_change(sol1, sol2)) {
        warnch = true;
        const std::string trimmed(fixed::trim(vcname));
        kv_output::kv_to_out_1('t', 0,
                               m_str::str(" %%WARNING. Should \"" + trimmed +
                                          "\" be a \"Variable (Change)\" in the MIRTA file?"));
        std::string component = fixed::blanks(128);
        int32_t length = 0;
        mgcvac("vb", vcno, true, cmpno, std::array<int32_t, 7>{}, ",", true, component, length, errmes);
        // A negative length is taken as zero; cast directly to an unsigned size it would become a
        // huge count.
        kv_output::kv_to_out_1('t', 0,
                               m_str::str("  [Warning generated from results for " +
                                          component.substr(0, static_cast<std::size_t>(std::max(length, 0))) + ".]"));
        termination::kvwrn("in", 1);
        fixed::assign(errmes, "W-Should " + trimmed + " be a Change variable?");
    }
    kvaprw(padded("while checking solutions in subroutine MGWNCH"), " ", errmes);
}
