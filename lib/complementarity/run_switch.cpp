// Switching between the approximate and the accurate run.
#include "complementarity/run_switch.h"

#include <algorithm>
#include <numeric>

#include "base/cpch1.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/run_state.h"
#include "base/state_strings.h"
#include "base/termination.h"
#include "complementarity/cp_blocks.h"

namespace complementarity {

// One object serves every call, so what "approx" stores in the first subinterval is still there
// when "accurate" asks for it.
kept_settings& kept() {
    static run_state::registered<kept_settings> k;
    return k;
}

// Must run before mgcppr("accurate"), which takes the method, the counts and autacc from the
// blocks filled here. nmstsl is stored as given, even above 3, so the reader has to limit it
// again.
void save_user_settings(std::string_view method, int32_t nmstsl, std::span<const int32_t> mstsl, bool simulates,
                        bool autacc) {
    cpch1::vars().meth0 = fixed::make(method, 6);
    auto& in = cpin1::vars();
    in.nmsts0 = nmstsl;
    if (simulates) {
        // Bounded by the three slots of mstsl0 and by the length of mstsl; slots beyond that keep
        // their earlier contents.
        for (int32_t k = 0; k < std::min<int32_t>(nmstsl, 3) && k < static_cast<int32_t>(mstsl.size()); ++k) {
            in.mstsl0[static_cast<std::size_t>(k)] = mstsl[static_cast<std::size_t>(k)];
        }
    }
    cplog4::vars().autac0 = autacc;
}

// Rewrites r in place, so the two modes depend on each other: "approx" with ksinta 1 has to come
// first, since it fills the kept values that "accurate" puts back.
void mgcppr(std::string_view which, int32_t cpstar, bool cpskac, run_settings& r, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCPPR"};
    kv_callinfo::call_frame frame(name);
    using m_str::str;
    auto& k = kept();
    const std::string_view w = fixed::trim(which);
    // Keeps the sum below inside the three-element array: a count of 5 adds three entries, a
    // negative one adds none.
    const int32_t calcs = std::clamp(r.nmstsl, 0, 3);
    if (w == "approx") {
        if (r.ksinta == 1) {
            if (r.usoebc) {
                kv_output::say(str("\\\\n %% Cannot use existing Equations and BCV file\\\\n   when model contains complementarities."));
                error_text::stop_with_errmes("MGCPPR", "E-Using old Eq/BCV not allowed with complementarities",
                                             termination::ordinary_error, errmes);
            }
            if (!r.dolev) {
                kv_output::say(str("\\\\n %% You must calculate levels results \\\\n   when model contains complementarities.\\\\n  "
                                   "Remove \"levels results = no ;\" statement from CMF file."));
                error_text::stop_with_errmes("MGCPPR", "E-Ignoring levels results not allowed with complementarities",
                                             termination::ordinary_error, errmes);
            }
            // Kept in the first subinterval only. The lines below overwrite these same fields, so
            // keeping them again later could record the Euler settings, such as extrap false, in
            // place of the user's.
            k.total_steps = std::accumulate(r.mstsl.begin(), r.mstsl.begin() + calcs, 0);
            k.nmstps = r.nmstps;
            k.extrap = r.extrap;
            k.dowr = r.dowr;
            k.dods = r.dods;
        }
        r.method = fixed::make("euler", 6);
        r.nmstsl = 1;
        // With user counts 2, 4 and 6 and cpstar -1 the run takes 12 Euler steps; cpstar 20 gives
        // 20 whatever the user's counts are. Zero also falls back to the total.
        r.mstsl[0] = cpstar >= 1 ? cpstar : k.total_steps;
        r.autacc = false;
        r.extrap = false;
        // When an accurate run follows, one solution slot is enough and dowr and dods survive only
        // if wtalls or dsalls asks for them. When it is skipped, the user's values stay in force.
        if (!cpskac) {
            r.nmstps = 1;
            r.dowr = r.dowr && r.wtalls;
            r.dods = r.dods && r.dsalls;
        }
        kv_output::say(str("\\\\n ===> Beginning approximate complementarity run ("), m_str::str_from_int(r.mstsl[0]),
                       str("-step Euler)."));
        return;
    }
    // The settings come back from two places: the method, counts and autacc from the blocks filled
    // by save_user_settings, the rest from kept().
    if (w == "accurate") {
        const auto& in = cpin1::vars();
        r.method = cpch1::vars().meth0;
        r.nmstsl = in.nmsts0;
        // Needed because "approx" has put its own step count in mstsl[0]. The clamp guards both
        // three-element arrays, as nmsts0 is stored unlimited.
        for (int32_t i = 0; i < std::clamp(in.nmsts0, 0, 3); ++i) r.mstsl[static_cast<std::size_t>(i)] = in.mstsl0[static_cast<std::size_t>(i)];
        r.nmstps = k.nmstps;
        r.extrap = k.extrap;
        r.dowr = k.dowr;
        r.dods = k.dods;
        r.autacc = cplog4::vars().autac0;
        // svef is switched off rather than restored; no copy of it is kept.
        r.svef = false;
        kv_output::say(str("\\\\n ===> Beginning accurate complementarity calculation.\\\\n"));
        return;
    }
    error_text::stop_with_errmes("MGCPPR", "E-Unexpected WHICH", termination::internal_error, errmes);
}

// Works in two passes: the letters are first counted per variable and checked, then ssctl is given
// the letters and the counts once for each of the three lists.
void mgcpep(const std::string& cpxnap, const std::string& cpshap, std::span<const int32_t> cvcncp, closure_lists& l,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCPEP"};
    kv_callinfo::call_frame frame(name);
    const int32_t nvar = static_cast<int32_t>(cvcncp.size());
    const int64_t ncol = std::accumulate(cvcncp.begin(), cvcncp.end(), int64_t{0});
    // The loop below indexes the letter strings and count spans without checks of its own, so
    // their sizes are settled here. ncol is a 64-bit sum so that many components cannot overflow
    // it.
    if (static_cast<int64_t>(cpxnap.size()) < ncol || static_cast<int64_t>(cpshap.size()) < ncol ||
        static_cast<int32_t>(l.excmp.size()) < nvar || static_cast<int32_t>(l.endcmp.size()) < nvar ||
        static_cast<int32_t>(l.shcomp.size()) < nvar) {
        error_text::stop_with_errmes("MGCPEP", "E-CPXNAP shorter than the condensed system", termination::internal_error, errmes);
    }
    std::size_t col = 0;
    for (int32_t v = 0; v < nvar; ++v) {
        int32_t x = 0, en = 0, sh = 0;
        // col is not reset between variables: with cvcncp {2, 3} the first variable reads columns
        // 0 and 1, the second columns 2 to 4.
        for (int32_t i = 0; i < cvcncp[static_cast<std::size_t>(v)]; ++i, ++col) {
            const char c = cpxnap[col];
            // Any other letter stops the run, so x and en together equal the variable's component
            // count.
            if (c == 'x') ++x;
            else if (c == 'n') ++en;
            else error_text::stop_with_errmes("MGCPEP", std::string("E-Unexpected CPXNAP character ") + c, termination::internal_error, errmes);
            const char s = cpshap[col];
            if (s == 'y') ++sh;
            else if (s != 'n') error_text::stop_with_errmes("MGCPEP", std::string("E-Unexpected CPSHAP character ") + s, termination::internal_error, errmes);
        }
        l.excmp[static_cast<std::size_t>(v)] = x;
        l.endcmp[static_cast<std::size_t>(v)] = en;
        l.shcomp[static_cast<std::size_t>(v)] = sh;
    }
    // The counts must be stored before these calls, which take them as input. The same cpxnap is
    // read twice, for 'x' and for 'n'; shocks come from cpshap.
    ssctl('x', cpxnap, 1, nvar, cvcncp, l.excmp, 0, l.exlst, "MMLIST", 0, l.texlst, errmes);
    ssctl('n', cpxnap, 1, nvar, cvcncp, l.endcmp, 0, l.endlst, "MMLIST", 0, l.tndlst, errmes);
    ssctl('y', cpshap, 1, nvar, cvcncp, l.shcomp, 0, l.shlst, "MMLIST", 0, l.tshlst, errmes);
}

}  // namespace complementarity
