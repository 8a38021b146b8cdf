/*
 * Works out levels values before and after a simulation for the variables whose status marks them
 * as results. mgorlv fills the pre-simulation levels from constants or levels coefficients, and
 * mgfnlv combines such levels with the cumulative solution. Both walk the variables in the same
 * order with two running positions: one moves for each result variable, the other only for those
 * with a levels reference. That shared packing lets mgfnlv find the right entry of prelev, so a
 * change to the skipping rules must be made in both.
 */
#include "multistep/levels_values.h"

#include <algorithm>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/numbers_text.h"
#include "base/termination.h"
#include "tables/levels_links.h"
#include "statements/arithmetic_checks.h"
#include "statements/component_values.h"
#include "tables/mrmgcom1.h"
#include "tables/object_sizes.h"

namespace {

[[noreturn]] void stop(std::string_view caller, std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, termination::internal_error, errmes);
}

// Empty text reads as a blank, which is neither a result status nor an accepted change type.
char first_of(const std::string& s) { return s.empty() ? ' ' : s[0]; }

// Both routines select variables through this test, which keeps their positions in step.
bool is_result(char status) { return status == 'b' || status == 'c'; }

// Entry p (from 1) of v; a position past the end stops rather than writing over memory.
template <class T>
T& entry(std::span<T> v, int64_t p, std::string_view caller, std::string& errmes) {
    if (p < 1 || p > static_cast<int64_t>(v.size())) stop(caller, "E-Levels array too small", errmes);
    return v[static_cast<std::size_t>(p - 1)];
}

}  // namespace

void mgorlv(bool jstpre, int32_t mbncol, int32_t dlevres, std::span<float> levres, int32_t mmlval,
            std::span<float> prelev, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGORLV"};
    kv_callinfo::call_frame frame(name);
    if (!jstpre && dlevres < mbncol - 1) stop("MGORLV", "E-DLEVRES problem", errmes);
    const auto& m = mrmgcom1::vars();
    // Cuts the view to the declared length, so entry stops at mmlval even if the caller's storage
    // is longer.
    prelev = prelev.first(std::min<std::size_t>(prelev.size(), static_cast<std::size_t>(std::max(mmlval, 0))));
    if (!jstpre) levres = levres.first(std::min<std::size_t>(levres.size(), static_cast<std::size_t>(std::max(dlevres, 0))));
    // p is the last filled place in prelev, r in levres. Take result variables of 2, 3 and 1
    // components, the middle one without levels: prelev holds them at 1-2 and 3, while levres
    // holds 1-2, the filler at 3-5, and 6.
    int64_t p = 0;
    int64_t r = 0;
    for (int32_t v = 1; v <= m.numvc; ++v) {
        if (!is_result(first_of(m.vcstat(v)))) continue;
        int32_t n = 0;
        mgcvsiz("vc", v, n, errmes);
        const int32_t lev = m.vclev(v);
        auto fill = [&](std::span<float> target, int64_t from, float value) {
            for (int32_t j = 1; j <= n; ++j) entry(target, from + j, "MGORLV", errmes) = value;
        };
        // A negative reference means a constant kept as text; its one value is repeated for all n
        // components.
        if (lev < 0) {
            bool isok = false;
            float value = 0.0f;
            kvchtr(fixed::trim(m.vclevc(v)), isok, value, errmes);
            if (!isok) stop("MGORLV", "E-VCLEVC conversion error", errmes);
            fill(prelev, p, value);
            if (!jstpre) fill(levres, r, value);
            p += n;
        } else if (lev > 0) {
            // The current values, as the coefficient stores them; one per component.
            int32_t csize = 0;
            mgcvsiz("cs", lev, csize, errmes);
            // The coefficient's values are stored as one block of n, so a different size would
            // shift every later variable in prelev.
            if (csize != n) {
                levels_links::refuse_size("MGORLV", "E-Levels coefficient size problem", v, n, lev, csize, errmes);
            }
            // Room for the n values after position p (a variable without components needs none).
            if (n > 0) entry(prelev, p + n, "MGORLV", errmes);
            value_targets into;
            into.outrealarray = prelev;
            // Start positions count from 1: with p = 2 the block begins at 3.
            into.outrealarraystartpos = static_cast<int32_t>(p + 1);
            mgcuvtvsd("mg", "cs", lev, false, into, errmes);
            if (!jstpre) {
                if (n > 0) entry(levres, r + n, "MGORLV", errmes);
                value_targets again;
                again.outrealarray = levres;
                again.outrealarraystartpos = static_cast<int32_t>(r + 1);
                mgcuvtvsd("mg", "cs", lev, false, again, errmes);
            }
            // Advances only for variables with levels; r below advances for all result variables,
            // because levres has a place per column.
            p += n;
        } else if (!jstpre) {
            fill(levres, r, 1.0E10f);
        }
        if (!jstpre) r += n;
    }
}

void mgfnlv(bool jstpst, std::string_view which, int32_t mmnvc, int32_t numvc, std::span<const int32_t> ncp,
            std::span<const std::string> vcstat, std::span<const int32_t> vclev, int32_t mmnbvc,
            std::span<const std::string> bvctp, int32_t mbncol, std::span<const float> endsol, int32_t dlevres,
            std::span<const float> levres, int32_t mmlval, std::span<const float> prelev, std::span<float> pstlev,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGFNLV"};
    kv_callinfo::call_frame frame(name);
    (void)mmnvc, (void)mmnbvc, (void)mbncol, (void)dlevres, (void)levres, (void)mmlval;
    kvaprw(fixed::make("before working out final levels values in routine MGFNLV", 56), " ", errmes);
    if (which == "change" || (which == "post" && !jstpst)) stop("MGFNLV", "E-Unexpected call to MGFNLV", errmes);
    if (which != "post") stop("MGFNLV", "E-Unexpected WHICH", errmes);
    // Takes the shortest of the lists, so the loop cannot index past any of them.
    const std::size_t nv = std::min({static_cast<std::size_t>(std::max(numvc, 0)), ncp.size(), vcstat.size(), vclev.size()});
    int64_t c = 0;
    int64_t q = 0;
    std::size_t k = 0;
    for (std::size_t v = 0; v < nv; ++v) {
        if (!is_result(first_of(vcstat[v]))) continue;
        const int32_t n = ncp[v];
        // bvctp has one entry per result variable, hence the separate counter k; a list that is
        // too short gives a blank.
        const char t = k < bvctp.size() ? first_of(bvctp[k]) : ' ';
        ++k;
        const int32_t lev = vclev[v];
        // Without a levels reference any type is accepted, since no formula is applied.
        if (lev != 0 && t != 'p' && t != 'c') stop("MGFNLV", "E-Unexpected TYPE,VCLEV", errmes);
        if (lev != 0) {
            for (int32_t j = 1; j <= n; ++j) {
                const float result = entry(endsol, c + j, "MGFNLV", errmes);
                const float level = entry(prelev, q + j, "MGFNLV", errmes);
                float& post = entry(pstlev, q + j, "MGFNLV", errmes);
                if (t == 'p') {
                    // A result of 10 on a level of 200 gives g = 1.1 and a post level of 220; as
                    // an ordinary change it would give 210. Working in double means rounding to
                    // float happens once, at the end.
                    const double g = static_cast<double>(result) / 100.0 + 1.0;
                    post = static_cast<float>(g * static_cast<double>(level));
                } else {
                    post = result + level;
                }
            }
            // q skips variables without levels, while c must pass over their columns in endsol
            // too.
            q += n;
        }
        c += n;
    }
    kvaprw(fixed::make("while working out final levels values in routine MGFNLV", 55), " ", errmes);
}
