#include "runfiles/rk_settings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string_view>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "cmdfile/kvcm.h"
#include "cmdfile/statement_lookup.h"
#include "rungekutta/rungekutta.h"
#include "tables/run_options.h"

namespace rk_settings {

namespace {

kvcm::statement_store& store() { return kvcm::vars().store; }

struct found_value {
    bool found = false;
    std::string word;
    int32_t ival = -1;
    float rval = -1.0f;
};

found_value lookup(std::string_view keywd, char kind, int32_t wrdno, std::string& errmes) {
    found_value v;
    std::string cval(128, ' ');
    cmpsc(keywd, kind, wrdno, v.found, cval, v.ival, v.rval, store(), errmes);
    v.word = std::string(fixed::trim(cval));
    return v;
}

std::string lower(std::string w) {
    for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return w;
}

// A tolerance limited to 1.0E-7 .. 1 (not a number: the lower limit).
double limited(float v) {
    const float low = 1.0e-7f;
    if (std::isnan(v) || v < low) return static_cast<double>(low);
    if (v >= 1.0f) return 1.0;
    return static_cast<double>(v);
}

[[noreturn]] void stop(std::string_view text, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop("MGONDF", errmes, termination::ordinary_error);
}

void special_variables(std::string& errmes) {
    auto& rk = rungekutta::rkenv();
    int32_t number = 0;
    cmgnck("SpecialVars =", number, store(), errmes);
    if (number == 0) return;
    std::string word(128, ' ');
    int32_t next = 0;
    cmgnwc(word, number, 1, next, 2, store(), errmes);
    // One name per word up to the closing semicolon; a statement has fewer words than characters.
    for (int32_t guard = 0; guard < 10000 && fixed::trim(word) != ";"; ++guard) {
        kv_list_str::list_str_append(rk.specialvars, m_str::str(std::string(fixed::trim(word))));
        const int32_t at = next;
        word.assign(128, ' ');
        cmgnwc(word, number, at, next, 0, store(), errmes);
    }
}

}  // namespace

bool early_abort_on() {
    const auto& rk = rungekutta::rkenv();
    return rk.initialised && rk.adaptive && rk.allowearlyabort;
}

void configure(run_new_files::settings& s, std::string& errmes) {
    auto& rk = rungekutta::rkenv();
    const found_value flavor = s.iscmdf ? lookup("RK flavor =", 'c', 4, errmes) : found_value{};
    rk.init(m_str::str(flavor.found && !flavor.word.empty() ? flavor.word : std::string("RK4")));
    const found_value adaptive = s.iscmdf ? lookup("adaptive step size =", 'c', 5, errmes) : found_value{};
    const std::string mode = adaptive.found ? lower(adaptive.word) : std::string();
    // The statement's prototype spells the second word with a hyphen; both spellings are taken.
    const bool yes = mode == "yes";
    const bool accuracy_only = mode == "accuracy_only" || mode == "accuracy-only";
    if (yes) {
        // Also for a method without an error estimate, which stays in fixed steps.
        rk.activateadaptivestepsize(true);
        mgbas1::vars().doasch = "w";
        s.udrtst = "w";
    } else if (accuracy_only) {
        rk.activateadaptivestepsize(false);
    }
    if (yes || accuracy_only) {
        // Both modes redo a step in which a percentage change went below -100 per cent.
        const found_value retries = lookup("maxConsecutiveRetries =", 'i', 3, errmes);
        if (retries.found) rk.maxconsecutiveretries = std::max(retries.ival, 0);
        const found_value factor = lookup("RetryAdjustmentFactor =", 'r', 3, errmes);
        if (factor.found) rk.retryadjustmentfactor = static_cast<double>(factor.rval);
        if (rk.retryadjustmentfactor < static_cast<double>(0.01f) || rk.retryadjustmentfactor > static_cast<double>(0.99f)) {
            stop("E-RKRetryAdjustmentFactor must be between 0.01 and 0.99", errmes);
        }
        const found_value eps = lookup("epsTolerance =", 'r', 3, errmes);
        if (eps.found) {
            rk.tolerance = limited(eps.rval);
            rk.tolerancespecial = rk.tolerance;
        }
        const found_value special = lookup("epsSpecialTolerance =", 'r', 3, errmes);
        if (special.found) rk.tolerancespecial = limited(special.rval);
        special_variables(errmes);
        const found_value nignore = lookup("Tolerance nIgnore =", 'i', 4, errmes);
        if (nignore.found) rk.nignore = std::max(nignore.ival, 0);
    }
    rk.stepsize = 1.0 / static_cast<double>(s.steps(1));
    kv_output::kv_to_out_1('t', 0, m_str::str("\\\\n Runge Kutta starting step size = ") + m_str::str_from_re8(rk.stepsize));
    // Each step is neval passes, counted in 32 bits.
    if (s.steps(1) > std::numeric_limits<int32_t>::max() / std::max(rk.neval, 1)) {
        kv_output::kv_to_out_1('t', 0, m_str::str("\\\\n %% Number of steps too large: ") + m_str::str_from_int(s.steps(1)) +
                                           m_str::str(" steps of ") + m_str::str_from_int(rk.neval) +
                                           m_str::str(" passes each cannot be counted."));
        stop("E-Too many steps", errmes);
    }
    for (int32_t k = 1; k <= s.dmstsl; ++k) s.steps(k) *= rk.neval;
    rk.summarize();
}

}  // namespace rk_settings
