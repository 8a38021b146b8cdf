/*
 * Turns the change of a coefficient over one pass into its new values, in place in ux. The two
 * entry points, one per precision, share the template update, which fetches the values of the pass
 * before through rdvda when the method needs them and then applies the rule for the method and
 * pass. Runge-Kutta is handed to rk_update. The Data Work file must therefore hold the
 * coefficient's block before the second pass of a midpoint or Gragg calculation.
 */
#include "multistep/coefficient_update.h"

#include <new>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/mgdebg.h"
#include "base/termination.h"
#include "multistep/data_work_file.h"
#include "multistep/rk_combination.h"

namespace {

[[noreturn]] void stop(std::string_view caller, std::string_view text, int32_t type, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop(caller, text, type);
}

// Chooses the half of rdvda by the size of T. The half not in use gets size 1 and an empty span,
// which rdvda does not check.
template <class T>
void read_earlier(int32_t dwkun, int64_t dwkpos, int64_t n, std::vector<T>& px, std::string& errmes) {
    if constexpr (sizeof(T) == sizeof(float)) {
        rdvda(dwkun, dwkpos, n, true, n, px, false, 1, {}, errmes);
    } else {
        rdvda(dwkun, dwkpos, n, false, 1, {}, true, n, px, errmes);
    }
}

template <class T>
void update(std::string_view caller, int32_t dwkun, int64_t dwkpos, int32_t kstep, int32_t nstep,
            std::string_view method_in, int64_t n, std::span<const T> cx, std::span<T> ux, bool pcshm,
            std::string_view udtype, std::string& errmes) {
    if (!pcshm) stop(caller, "E-Expect PCSHM true", termination::internal_error, errmes);
    // The sign is tested first, because a negative n cast to unsigned would become a huge number.
    if (n < 0 || static_cast<uint64_t>(n) > cx.size() || static_cast<uint64_t>(n) > ux.size()) {
        stop(caller, "E-Coefficient arrays shorter than their size", termination::internal_error, errmes);
    }
    const std::string_view method = fixed::trim(method_in);
    const bool leapfrog = method == "gragg" || method == "midpt";
    const auto size = static_cast<std::size_t>(n);
    std::vector<T> px;
    // The first pass starts from cx alone, so the file is neither needed nor read then.
    if (kstep >= 2 && leapfrog) {
        try {
            px.resize(size);
        } catch (const std::bad_alloc&) {
            stop(caller, "E-Unable to allocate PX", termination::allocation_error, errmes);
        }
        read_earlier<T>(dwkun, dwkpos, n, px, errmes);
    }
    const T two = 2, half = static_cast<T>(0.5), hundred = 100, zero = 0;
    // The guard of a product update is one of the multi-step rules: under Runge-Kutta the
    // integrator makes every update, so that the stages it stores are the ones it applies.
    if (mgdebg::is_on(11) && udtype == "p" && method != "RK") {
        for (std::size_t i = 0; i < size; ++i) {
            T v;
            if (kstep < 2 || !leapfrog) {
                v = cx[i] + ux[i];
            } else if (kstep > nstep) {
                // Pass after the last regular one: with px 10, cx 12 and ux 4 the result is 0.5 *
                // (22 + 4) = 13.
                v = half * ((px[i] + cx[i]) + ux[i]);
            } else {
                // The change is applied twice, starting from the pass before: px 10 and ux 3 give
                // 16.
                v = px[i] + two * ux[i];
            }
            // Written as v >= zero so that a NaN fails the test too. With cx 50 and ux -60 in an
            // Euler pass, v is -10 and the result is 0.5; a v of exactly zero is kept.
            ux[i] = v >= zero ? v : cx[i] / hundred;
        }
        return;
    }
    if (method == "euler" || (leapfrog && kstep == 1)) {
        for (std::size_t i = 0; i < size; ++i) ux[i] = cx[i] + ux[i];
    } else if (leapfrog && kstep <= nstep) {
        // Same value as px + two * ux in the guarded loop, since doubling is exact in binary
        // floating point.
        for (std::size_t i = 0; i < size; ++i) ux[i] = (ux[i] + ux[i]) + px[i];
    } else if (leapfrog) {
        for (std::size_t i = 0; i < size; ++i) ux[i] = ((px[i] + cx[i]) + ux[i]) * half;
    } else if (method == "RK") {
        rk_update(ux, cx, n);
    }
}

}  // namespace

void mguda2(int32_t dwkun, int64_t dwkpos, int32_t kstep, int32_t nstep, std::string_view method,
            int64_t totalsizecoeff, std::span<const float> cx, std::span<float> ux, bool pcshm,
            std::string_view udtype, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGUDA2"};
    kv_callinfo::call_frame frame(name);
    update<float>("MGUDA2", dwkun, dwkpos, kstep, nstep, method, totalsizecoeff, cx, ux, pcshm, udtype, errmes);
}

// Reads the earlier values as doubles, so the block must have been written as doubles, which
// mgwdwk does when usedoublec is set.
void mguda2dbl(int32_t dwkun, int64_t dwkpos, int32_t kstep, int32_t nstep, std::string_view method,
               int64_t totalsizecoeff, std::span<const double> cx, std::span<double> ux, bool pcshm,
               std::string_view udtype, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGUDA2DBL"};
    kv_callinfo::call_frame frame(name);
    update<double>("MGUDA2DBL", dwkun, dwkpos, kstep, nstep, method, totalsizecoeff, cx, ux, pcshm, udtype, errmes);
}
