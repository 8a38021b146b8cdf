// Growth of the nonzero store in the middle of a factorisation. The arrays change length
// in place (nz_array keeps the contents and does not hold old and new at once), so no
// work file is needed; the tries, counters, messages and outcomes are those of a growth
// through a file.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/termination.h"
#include "manual/kvmanref.h"
#include "sparselu/mgmnz.h"

namespace mgmnz {

namespace {

constexpr std::string_view label = "MGSVRAMNZ";

[[noreturn]] void internal(std::string_view caller, const std::string& text, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop(caller, text, termination::internal_error);
}

// An array of the store and whether it grows, with its length on entry.
struct member {
    bool grows = false;
    int32_t original = 0;
};
struct growth {
    member coef, row, col;
};

// f(array, member) for every growing array in the order eqcoef, eqrow, eqcol, while f
// returns true.
template <class F>
bool for_each_growing(module& s, const growth& g, F&& f) {
    return (!g.coef.grows || f(s.eqcoef, g.coef)) && (!g.row.grows || f(s.eqrow, g.row)) &&
           (!g.col.grows || f(s.eqcol, g.col));
}

void restore(module& s, const growth& g) {
    for_each_growing(s, g, [](auto& a, const member& m) {
        a.resize_keeping(m.original);
        return true;
    });
}

// Every growing array at the larger of `length` and its length on entry; false, with
// every array back at its length on entry, when the memory is not there.
bool grow_to(module& s, const growth& g, int32_t length) {
    int64_t added = 0;
    for_each_growing(s, g, [&](auto& a, const member& m) {
        added += 4 * std::max<int64_t>(0, std::max(length, m.original) - int64_t{a.size()});
        return true;
    });
    const bool done = trial_fits(added) && for_each_growing(s, g, [&](auto& a, const member& m) {
                          return a.resize_keeping(std::max(length, m.original));
                      });
    if (!done) restore(s, g);
    return done;
}

// The growing arrays at `length` (the others as they are) could not be had.
[[noreturn]] void store_allocation_failed(const module& s, const growth& g, int32_t length, std::string_view errmes) {
    const auto at = [&](const member& m, int32_t now) { return m.grows ? std::max(length, m.original) : now; };
    allocation_failed(label, errmes, at(g.row, s.eqrow.size()), at(g.coef, s.eqcoef.size()), at(g.col, s.eqcol.size()));
}

// Near the largest integer a fast rate would overshoot it: the rate is lowered for the
// rest of the run.
void temper_rate(int32_t n, int32_t largest, std::string& errmes) {
    std::string& setting = kvbas1_variables::vars().increasemmnzratelu48;
    const std::string_view rate = fixed::trim(setting);
    const float request = static_cast<float>(n);
    const float limit = 0.98f * static_cast<float>(largest);
    std::string_view lowered;
    if (1.2f * request > limit && rate != "slow")
        lowered = "slow";
    else if (1.3f * request > limit && (rate == "fast" || rate == "veryfast"))
        lowered = "medium";
    if (lowered.empty()) return;
    fixed::assign(setting, lowered);
    kv_output::kv_to_out('t', 0, "\\\\n Are setting INCREASE_MMNZ \\\\n  to ", "\"", lowered, "\"",
                         " since new minimum value ", m_str::str_from_int(n),
                         " for MMNZ\\\\n   is close to the largest value ", m_str::str_from_int(largest),
                         " allowed.");
    kvmanref::manreftt("kvd5.5.2.2", "[See section 5.2.2 of KVD-5.]", errmes);
}

// The multipliers of the tries before the last, which is always the request itself, and
// the multiplier of the length kept after a successful try with multiplier m.
struct plan {
    std::string_view rate;
    std::array<float, 3> multipliers{};
    int32_t tries = 1;  // M

    float kept(float m) const {
        if (rate == "medium") return (m + 1.0f) / 2.0f;
        if (rate == "fast") return (5.0f * m + 1.0f) / 6.0f;
        return m;
    }
};

plan plan_tries(bool trymore, std::string& errmes) {
    const std::string& setting = kvbas1_variables::vars().increasemmnzratelu48;
    plan p{fixed::trim(setting)};
    if (!trymore || p.rate == "slow") return p;
    if (p.rate == "medium")
        p.multipliers = {1.2f, 1.1f, 1.05f};
    else if (p.rate == "fast")
        p.multipliers = {1.3f, 1.2f, 1.1f};
    else if (p.rate == "veryfast")
        p.multipliers = {1.5f, 1.35f, 1.15f};
    else
        internal(label, "E-Unexpected value of IncreaseMMNZRateLU48: " + setting, errmes);
    p.tries = 4;
    return p;
}

// The largest length tried: which arrays must grow depends on it.
int32_t largest_try(const plan& p, int32_t n) {
    float m = 1.0f;
    for (int32_t t = 0; t + 1 < p.tries; ++t) m = std::max(m, p.multipliers[static_cast<std::size_t>(t)]);
    const float x = static_cast<float>(n) * m;
    if (static_cast<double>(x) > 2147483646.0) return 2147483647;
    return std::max(static_cast<int32_t>(x), n);
}

// The tries, from the largest length down to the request; true when the store has grown.
bool try_lengths(module& s, const growth& g, plan p, int32_t n, std::string& errmes) {
    int64_t smallest_failed = int64_t{1} << 31;  // F
    bool restarted = false;
    for (int32_t t = 1; t <= p.tries;) {
        const bool last = t == p.tries;
        const float m = last ? 1.0f : p.multipliers[static_cast<std::size_t>(t - 1)];
        int64_t length = n;  // T
        if (!last) {
            const float product = static_cast<float>(n) * m;
            if (static_cast<double>(product) > 2147483647.0) {
                ++t;
                continue;
            }
            length = static_cast<int64_t>(product);
        }
        if (length < 1 || length < n) {
            kv_output::kv_to_out('t', 0, "NewMinValue=", m_str::str_from_int(n), " but TryValue=",
                                 m_str::str_from_int8(length), ".");
            internal(label, "E-Bad TryValue", errmes);
        }
        if (t == 1 && !restarted) smallest_failed = length + 1;
        if (length >= smallest_failed) {
            if (last) return false;
            ++t;
            continue;
        }
        if (grow_to(s, g, static_cast<int32_t>(length))) {
            if (!last) {
                // Keep less than was tried, so that about the difference stays free.
                const int32_t kept = static_cast<int32_t>(p.kept(m) * static_cast<float>(n));
                if (!for_each_growing(s, g, [&](auto& a, const member& mm) {
                        return a.resize_keeping(std::max(kept, mm.original));
                    })) {
                    kv_output::kv_to_out_1('t', 0, "\\\\n ** Reallocation failed.");
                    store_allocation_failed(s, g, kept, errmes);
                }
            }
            return true;
        }
        if (last) return false;
        smallest_failed = length;
        if (t == p.tries - 1 && length > n) {
            kv_output::kv_to_out('t', 0, " [Trying ", m_str::str_from_int8(length),
                                 " failed. Trying smaller values.]");
            p.multipliers = {(2.0f * m + 1.0f) / 3.0f, (m + 2.0f) / 3.0f, 1.0f};
            p.tries = 3;
            t = 1;
            restarted = true;
            continue;
        }
        kv_output::kv_to_out('t', 0, "(MGSVRAMNZ - TRY ", m_str::str_from_int(t), " did not work)");
        int32_t* fails[] = {&s.numtry1fails, &s.numtry2fails, &s.numtry3fails};
        ++*fails[t - 1];
        ++t;
    }
    return false;
}

bool compression_set() { return fixed::trim(kvbas1_variables::vars().compresslu48a) == "yes"; }
void set_compression() { fixed::assign(kvbas1_variables::vars().compresslu48a, "yes"); }

}  // namespace

void mgsvramnz(std::string_view caller, std::string_view dowhich, bool trymore, int32_t newminvalue,
               bool& reallocnotdone, std::string& errmes) {
    reallocnotdone = false;
    module& s = vars();
    const int32_t n = newminvalue;
    const std::string_view which = fixed::trim(dowhich);
    const bool all_three = which == "3";
    if (!all_three && which != "fr") internal(label, "E-Unexpected DOWHICH: " + std::string(dowhich), errmes);
    if (n < 1) {
        kv_output::kv_to_out('t', 0, " NewMinValue=", m_str::str_from_int(n));
        internal(label, "E-Negative NewMinValue", errmes);
    }
    const int32_t testval = all_three ? std::min({s.mmnz, s.mmnz1, s.mmnz2}) : std::min(s.mmnz, s.mmnz1);
    if (n <= testval) {
        kv_output::kv_to_out('t', 0, " NewMinValue=", m_str::str_from_int(n), ", TestVal=",
                             m_str::str_from_int(testval));
        internal(label, "E-NewMinValue not bigger than TESTVAL", errmes);
    }

    const bool for_analysis = fixed::equal_padded(caller, "lu48ag");
    if (for_analysis && !mgdebg::is_on(138) && !compression_set()) {
        std::string_view reason;
        if (s.numtry1fails + s.numtry2fails > 2)
            reason = "Looks like cannot increase MMNZ etc much more";
        else if (s.numnwalnz > 3)
            reason = "Have increased MMNZ etc a few times before";
        if (!reason.empty()) {
            set_compression();
            kv_output::kv_to_out('t', 0, "\\\\n %%INFORMATION. ", reason, ". So, \\\\n     instead of increasing MMNZ etc,\\\\n ",
                                 "   are turning on compression within LU48AG and",
                                 "\\\\n     continuing with the same MMNZ etc values.");
            reallocnotdone = true;
            return;
        }
    }

    temper_rate(n, max_int_constant(label, errmes), errmes);
    const plan p = plan_tries(trymore, errmes);
    const int32_t x = largest_try(p, n);
    growth g;
    g.coef = {x > s.eqcoef.size(), s.eqcoef.size()};
    g.row = {x > s.eqrow.size(), s.eqrow.size()};
    g.col = {all_three && x > s.eqcol.size(), s.eqcol.size()};
    if (!for_each_growing(s, g, [](auto& a, const member&) { return a.allocated(); }))
        termination::error_stop(label, errmes, termination::deallocation_error, 1);

    if (try_lengths(s, g, p, n, errmes)) {
        ++s.numnwalnz;
    } else if (!mgdebg::is_on(134) && for_analysis && !compression_set()) {
        set_compression();
        kv_output::kv_to_out_1('t', 0, "\\\\n %%INFORMATION. Could not increase MMNZ etc because");
        kv_output::kv_to_out_1('t', 0, "     of insufficient memory.\\\\n ");
        kv_output::kv_to_out_1('t', 0, "  Instead turning on compression within LU48AG and\\\\n ");
        kv_output::kv_to_out_1('t', 0, "     continuing with the same MMNZ etc values.");
        reallocnotdone = true;
    } else {
        store_allocation_failed(s, g, n, errmes);
    }
    if (g.coef.grows) std::fill(s.eqcoef.data() + g.coef.original, s.eqcoef.data() + s.eqcoef.size(), -123.123f);
    s.set_lengths();
}

void mgsvraeqcol(int32_t newvalue, std::string& errmes) {
    constexpr std::string_view caller = "MGSVRAEQCOL";
    module& s = vars();
    const int32_t old = s.eqcol.size();
    if (newvalue > old) internal(caller, "E-NewValue,DimOrig problem", errmes);
    if (!s.eqcol.allocated()) termination::error_stop(caller, errmes, termination::deallocation_error, 1);
    kv_output::kv_to_out('t', 0, "  [MGSVRAEQCOL. Reallocating MMNZ2 from ", m_str::str_from_int(old), " down to ",
                         m_str::str_from_int(newvalue), ".]");
    if (!s.eqcol.resize_keeping(newvalue))
        termination::error_stop(caller, errmes, termination::allocation_error, 5014);
    s.set_lengths();
}

}  // namespace mgmnz
