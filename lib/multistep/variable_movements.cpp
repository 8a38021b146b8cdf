/*
 * Measures how fast each result component moves and reports those that suddenly move far more than
 * before. mgsmv runs after a pass and keeps the largest and the mean movement within the
 * subinterval; mgcrmv compares that largest with the mean of earlier subintervals, then folds the
 * new mean in; mgwmve lists what mgcrmv recorded in mvsint. They pass data on through pvinc5's MV
 * arrays, so the calls must come in that order. The marks in mvxtpc have to be set between mgsmv
 * and mgcrmv, since the first blanks them and the second reports only marked components.
 */
#include "multistep/variable_movements.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "model/solution_storage.h"
#include "statements/component_values.h"
#include "tables/condensation_tables.h"

namespace {

[[noreturn]] void stop(std::string_view caller, std::string_view text, int32_t type, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, type, errmes);
}

// The arrays read must hold every result component: after a swap to the work file they
// come back at the count the swap recorded, which need not be tbcol.
void check_sizes(std::string_view caller, bool all_arrays, std::string& errmes) {
    const auto& s = pvinc5::sol();
    const int64_t tbcol = s.tbcol;
    // mgwmve reads only mvsint and so asks for this check alone.
    bool short_array = s.mvsint.size() < tbcol;
    if (all_arrays) {
        for (const auto* a : {&s.mvmaxc, &s.mvmeac, &s.mvmeap}) short_array = short_array || a->size() < tbcol;
        short_array = short_array || s.mvxtpc.size() < tbcol;
    }
    if (short_array) stop(caller, "E-MV arrays shorter than TBCOL", termination::internal_error, errmes);
}

// The result variable that holds result component i, and i's component number within it.
void locate(std::string_view caller, int32_t i, int32_t& vcno, int32_t& cmpno, std::string& errmes) {
    const auto& c = pvinc1::vars();
    int32_t before = 0;
    // With variables of 3 and 4 components, i = 5 passes the first and gives component 2 of the
    // second. A variable without components is stepped over, and an i beyond the total stops the
    // run.
    for (int32_t v = 1; v <= c.numbvc; ++v) {
        const int32_t n = c.bvcncp(v);
        if (before + n >= i) {
            vcno = v;
            cmpno = i - before;
            return;
        }
        before += n;
    }
    stop(caller, "E-I,BVC problem", termination::internal_error, errmes);
}

// The name of result component i, name("e1","e2") with quotes, name(e1,e2) without.
std::string component_text(std::string_view caller, int32_t i, bool quotes, std::string& errmes) {
    int32_t vcno = 0;
    int32_t cmpno = 0;
    locate(caller, i, vcno, cmpno, errmes);
    std::string text = fixed::blanks(256);
    int32_t length = 0;
    mgcvac("vb", vcno, true, cmpno, std::array<int32_t, 7>{}, ",", quotes, text, length, errmes);
    return text.substr(0, static_cast<std::size_t>(std::clamp<int32_t>(length, 0, 256)));
}

bool marked(const std::string& mvxtpc) { return !mvxtpc.empty() && mvxtpc[0] == 'b'; }

}  // namespace

void mgsmv(const multistep::movement_pass& pass, std::span<const float> fulsol, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGSMV"};
    kv_callinfo::call_frame frame(name);
    auto& s = pvinc5::sol();
    check_sizes("MGSMV", true, errmes);
    const int32_t tbcol = s.tbcol;
    if (static_cast<int64_t>(fulsol.size()) < tbcol) {
        stop("MGSMV", "E-FULSOL shorter than TBCOL", termination::internal_error, errmes);
    }
    // Movements are per unit of simulation length; one step covers step of it.
    const float step = static_cast<float>(pass.silen / pass.nstep);
    // Later calculations of the same subinterval do not restart, so the largest and the mean run
    // over all its passes.
    const bool restart = pass.kstep == 1 && pass.kmstsl == 1;
    // The length already covered in this subinterval, each earlier calculation a whole one.
    const float covered = (static_cast<float>(pass.kstep - 1) / static_cast<float>(pass.nstep) +
                           static_cast<float>(pass.kmstsl - 1)) *
                          static_cast<float>(pass.silen);
    for (int32_t i = 1; i <= tbcol; ++i) {
        // With silen 0.5 and nstep 4 a step is 0.125, so a change of 0.25 counts as a movement of
        // 2.
        const float m = std::fabs(fulsol[static_cast<std::size_t>(i - 1)] / step);
        if (restart) {
            s.mvmaxc(i) = m;
            s.mvmeac(i) = m;
            s.mvxtpc(i) = fixed::blanks(s.mvxtpc(i).size());
            // Cleared only in subinterval 1, so that reports from earlier subintervals last until
            // the final list.
            if (pass.ksint == 1) s.mvsint(i) = 0;
            continue;
        }
        if (m > s.mvmaxc(i)) s.mvmaxc(i) = m;
        // A mean weighted by length: a mean of 2 over 0.125 and a new movement of 4 over another
        // 0.125 give 3.
        s.mvmeac(i) = (m * step + s.mvmeac(i) * covered) / (covered + step);
    }
}

void mgcrmv(const multistep::movement_subinterval& sub, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCRMV"};
    kv_callinfo::call_frame frame(name);
    auto& s = pvinc5::sol();
    check_sizes("MGCRMV", true, errmes);
    const int32_t tbcol = s.tbcol;
    if (sub.ksint == 1) {
        // There is no earlier mean to compare with yet, so nothing is reported and this one
        // becomes the reference.
        for (int32_t i = 1; i <= tbcol; ++i) s.mvmeap(i) = s.mvmeac(i);
    } else {
        // The redo measures the subinterval again from its first pass.
        if (sub.autacc && !sub.accok && !sub.accstp) return;
        // Must run before the loop that updates mvmeap, or the subinterval would be compared with
        // a mean that already contains it.
        for (int32_t i = 1; i <= tbcol; ++i) {
            // With an earlier mean of 0.5 the limit is 10: a movement of 12 is reported, one of
            // exactly 10 is not.
            if (!marked(s.mvxtpc(i)) || !(s.mvmaxc(i) > multistep::convergence_factor * s.mvmeap(i))) continue;
            kv_output::say(" %%Convergence problem with ", component_text("MGCRMV", i, true, errmes), ".");
            kv_output::say("  [This subinterval moved by ", m_str::str_from_re(s.mvmaxc(i)), ". Previous average is ",
                           m_str::str_from_re(s.mvmeap(i)), ".]");
            // A later report overwrites an earlier one, so the final list shows the last
            // subinterval concerned.
            s.mvsint(i) = sub.ksint;
        }
        for (int32_t i = 1; i <= tbcol; ++i) {
            // A mean of 2 over 0.5 of the simulation and 5 over the next 0.25 give 2.25 / 0.75 =
            // 3.
            s.mvmeap(i) = static_cast<float>((double{s.mvmeap(i)} * sub.sidone + double{s.mvmeac(i)} * sub.silen) /
                                             (sub.silen + sub.sidone));
        }
    }
    if (sub.autacc && sub.accstp) stop("MGCRMV", "E-Insufficient accuracy", termination::ordinary_error, errmes);
}

void mgwmve(std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWMVE"};
    kv_callinfo::call_frame frame(name);
    const auto& s = pvinc5::sol();
    check_sizes("MGWMVE", false, errmes);
    // Lets the heading and the counted warning appear once, before the first component; errmes is
    // left alone when nothing is listed.
    bool listed = false;
    for (int32_t i = 1; i <= s.tbcol; ++i) {
        if (s.mvsint(i) <= 0) continue;
        if (!listed) {
            kv_output::say("%%WARNING. One or more convergence problems have been reported;\\\\n search for "
                           "'%%Convergence problem' in your log file to see them.");
            termination::kvwrn("in", 1, "convergence");
            listed = true;
        }
        kv_output::say(" %% ", component_text("MGWMVE", i, false, errmes), " in subinterval number ",
                       m_str::str_from_int(s.mvsint(i)), ".");
    }
    if (listed) fixed::assign(errmes, "W-Convergence problems");
}
