#include "multistep/shock_shares.h"

#include <algorithm>
#include <cmath>

#include "base/char_helpers.h"
#include "base/error_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/termination.h"

namespace {

[[noreturn]] void stop(std::string_view caller, std::string_view text, int32_t type, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, type, errmes);
}

// The share of a percentage-change total x.
double percentage_share(const multistep::pass_position& p, double x, std::string& errmes) {
    const double n = p.nstep;
    const double k = p.kstep;
    if (p.autacc) {
        const double d = p.cpdoac ? 100.0 + (k - 1.0) * x / n : 100.0 + x * p.sidone + (k - 1.0) * (x * p.silen) / n;
        if (d == 0.0) {
            kv_output::kv_to_out_1('t', 0,
                                   m_str::str("\\\\n Error partitioning shock in automatic accuracy case.\\\\n Levels "
                                              "value is zero before this substep."));
            stop("MGPSHK", "E-Partition shock error", termination::ordinary_error, errmes);
        }
        return p.cpdoac ? 100.0 * (x / n) / d : 100.0 * (x * p.silen / n) / d;
    }
    if (x > -100.0 && mgdebg::is_on(43)) {
        const float e = 1.0f / static_cast<float>(p.nstep * p.nsint);
        return 100.0 * (std::pow(1.0 + x / 100.0, static_cast<double>(e)) - 1.0);
    }
    if (p.cpdoac) return 100.0 * x / (100.0 * n + (k - 1.0) * x);
    const double ns = n * p.nsint;
    return 100.0 * x / (100.0 * ns + ((p.ksint - 1.0) * n + k - 1.0) * x);
}

double change_share(const multistep::pass_position& p, double x) {
    const double n = p.nstep;
    if (p.autacc) return p.cpdoac ? x / n : x * p.silen / n;
    if (p.cpdoac) return x / n;
    return x / static_cast<double>(p.nstep * p.nsint);
}

}  // namespace

void mgpshk(int32_t, const multistep::pass_position& pass, int32_t numcvc, std::span<const int32_t> shcmp,
            std::span<const std::string> cvctp, std::span<float> shock, int32_t tshock,
            std::span<const std::string> cvcnam, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGPSHK"};
    kv_callinfo::call_frame frame(name);
    (void)cvcnam;
    if (pass.method == "RK") stop("MGPSHK", "E-Runge-Kutta shocks are not available", termination::ordinary_error, errmes);
    int32_t ndone = 0;
    for (int32_t v = 0; v < numcvc; ++v) {
        const char type = cvctp[static_cast<std::size_t>(v)].empty() ? ' ' : cvctp[static_cast<std::size_t>(v)][0];
        if (type != 'p' && type != 'c' && type != 'n') {
            stop("MGPSHK", "E-Cannot shock this type of variable", termination::ordinary_error, errmes);
        }
        const int32_t count = shcmp[static_cast<std::size_t>(v)];
        if (type != 'n') {
            if (count < 0 || int64_t{ndone} + count > static_cast<int64_t>(shock.size())) break;
            for (int32_t j = 0; j < count; ++j) {
                float& s = shock[static_cast<std::size_t>(ndone + j)];
                const double x = s;
                s = static_cast<float>(type == 'p' ? percentage_share(pass, x, errmes) : change_share(pass, x));
            }
        }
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
        if (!found) nbef += shcmp[static_cast<std::size_t>(v)];
    }
    if (!found) stop("MGNWSH", "E-Newton variable not found", termination::internal_error, errmes);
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
