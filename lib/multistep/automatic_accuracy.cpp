#include "multistep/automatic_accuracy.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/clock.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/open_file.h"
#include "files/positioning.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "multistep/subinterval_results.h"

namespace {

constexpr std::string_view caller = "MGACOK";

// Single-precision constants, widened where the lengths are worked in double precision.
constexpr double growth_path = static_cast<double>(1.2f);
constexpr double growth_full = static_cast<double>(1.02f);
constexpr double shrink = static_cast<double>(0.6f);
constexpr double last_subinterval = static_cast<double>(0.999995f);

[[noreturn]] void stop(std::string_view text, int32_t type, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, type, errmes);
}

void say(const m_str::str& text) { kv_output::kv_to_out_1('t', 0, text); }

m_str::str num(int32_t n) { return m_str::str_from_int(n); }
m_str::str num(float x) { return m_str::str_from_re(x); }
m_str::str text(std::string_view t) { return m_str::str(std::string(t)); }

// The percentage of the counted components that agree to accfig figures or more.
float accuracy_percent(const multistep::accuracy_judgement& j, int32_t machf) {
    const bool data = j.acctst == 'd' || j.acctst == 'b';
    const bool solution = j.acctst == 's' || j.acctst == 'b';
    if (machf < 0 || (!data && !solution)) return 100.0f;
    int32_t total = 0, numok = 0;
    const auto add = [&](std::span<const int32_t> npfig) {
        for (int32_t i = 0; i <= machf && i < static_cast<int32_t>(npfig.size()); ++i) {
            const int32_t n = npfig[static_cast<std::size_t>(i)];
            total += n;
            if (i >= j.accfig) numok += n;
        }
    };
    if (data) add(j.dnpfig);
    if (solution) add(j.vnpfig);
    if (total < 1) return 100.0f;
    return static_cast<float>(numok) * 100.0f / static_cast<float>(total);
}

m_str::str not_sufficient(int32_t ksint, float pcok) {
    return text("\\\\n Accuracy for subinterval ") + num(ksint) + text(" not sufficient - accuracy was ") + num(pcok) +
           text(" percent.");
}

m_str::str completed_about(double sidone) {
    return text(" [Have completed about ") + num(static_cast<float>(100.0 * sidone)) +
           text(" percent of the simulation.]");
}

// The XAC file cut back to the start of the rejected subinterval's report, so that the
// repeat's report replaces it and everything after it.
void cut_xac(int32_t u, std::string& errmes) {
    // A repositioned text file is not cut by the next write: cut it here.
    const int32_t ios = units::end_file(u);
    if (ios != 0) termination::error_stop(caller, fixed::trim(errmes), termination::write_error, ios, u);
}

void back_up_xac(const multistep::accuracy_judgement& j, float osilen, double silen, std::string& errmes) {
    const int32_t u = j.slxun;
    const float next = static_cast<float>(silen);
    const auto redone_line = [&] {
        if (next < osilen) {
            kv_output::kv_to_out_1('f', u, text(" [Next subinterval was redone. Subinterval length reduced to ") +
                                               num(next) + text(".]\\\\n"));
        }
    };
    if (j.xac_offset >= 0) {
        const int32_t ios = units::seek(u, j.xac_offset);
        if (ios != 0) termination::error_stop(caller, fixed::trim(errmes), termination::read_error, ios, u);
        cut_xac(u, errmes);
        redone_line();
        return;
    }
    kvrew(u, errmes);
    const std::string_view wanted = j.ksint == 1 ? std::string_view("Method.") : std::string_view(" for SUBINTERVAL number ");
    const int32_t occurrence = j.ksint == 1 ? 1 : j.ksint;
    int32_t seen = 0;
    bool found = false;
    std::string line;
    while (true) {
        const int32_t ios = units::read_line(u, line);
        if (ios == units::iostat_end_of_file) break;
        if (ios != 0) termination::error_stop(caller, fixed::trim(errmes), termination::read_error, ios, u);
        if (line.size() > 128) line.resize(128);
        if (line.find(wanted) != std::string::npos && ++seen == occurrence) {
            found = true;
            break;
        }
    }
    if (!found && j.rtsiok) stop("E-Problem backing up on XAC file", termination::internal_error, errmes);
    // Without the heading there is nothing of this subinterval to cut: the file stays whole.
    if (found) kvbsp(u, 1, errmes);
    cut_xac(u, errmes);
    redone_line();
}

// The AAL file opened at its end, with the time of day of its line.
struct aal_file {
    int32_t unit = 0;
    std::string desc = "AALUN ";
    std::string curtim = std::string(8, ' ');
};

aal_file open_aal(const multistep::accuracy_judgement& j, std::string& errmes) {
    aal_file a;
    kvuni2("new", a.unit, a.desc, errmes);
    bool openok = false;
    opflpn(a.unit, fixed::trim(j.aalfil), "wro", "formatted", openok, errmes);
    if (!openok) stop("E-Could not open AAL file", termination::ordinary_error, errmes);
    bool endok = false;
    endseq(a.unit, "formatted", endok, errmes);
    if (!endok) stop("E-Could not go to end of AAL file", termination::ordinary_error, errmes);
    kvtime(a.curtim, errmes);
    return a;
}

void append_aal_line(const multistep::accuracy_judgement& j, aal_file& a, float completed, std::string& errmes) {
    const m_str::str line = text(" Subinterval ") + num(j.ksint) + text(". Completed ") + num(completed) +
                            text(" percent. ") + text(fixed::trim(a.curtim));
    kv_output::kv_to_out_1('f', a.unit, m_str::str(std::string(fixed::trim(line.chars()))));
    clseq(a.unit, "keep", errmes);
    kvuni2("end", a.unit, a.desc, errmes);
}

// The accepted subinterval: the fractions move on, the log gets its line, the next length
// is fitted to what remains and the end solution becomes the next start.
void accepted(const multistep::accuracy_judgement& j, multistep::subinterval_fractions& f, float osilen, bool path,
              std::string& errmes) {
    f.sidone = f.sitot;
    aal_file aal;
    if (j.doaal) aal = open_aal(j, errmes);
    float completed = 100.0f;
    if (f.sidone < 1.0) {
        completed = static_cast<float>(100.0 * f.sidone);
        say(text(" (Now have completed an interval of length ") + num(static_cast<float>(f.sidone)) +
            text(",\\\\n  which means about ") + num(completed) + text(" percent of the simulation is done.)"));
    } else {
        say(text(" (Now have completed the whole simulation.)"));
    }
    if (j.doaal) append_aal_line(j, aal, completed, errmes);
    if (f.sidone >= 1.0) return;
    f.sitot = f.sidone + f.silen;
    if (f.sitot > 1.0) {
        f.sitot = 1.0;
        f.silen = 1.0 - f.sidone;
        say(text(" Subinterval length set at ") + num(static_cast<float>(f.silen)) +
            text(" (hopefully the last subinterval)."));
    } else if (f.silen > static_cast<double>(osilen)) {
        say(text(" Increasing subinterval length from ") + num(osilen) + text(" to ") +
            num(static_cast<float>(f.silen)) + text("."));
    }
    if (path) return;
    if (j.pnsop) {
        mgceps(j.ensun, j.pnsun, j.ensop, j.pnsop, j.nsubto, true, true, j.ksint, errmes);
    } else {
        std::copy_n(j.endsol.begin(), j.tbcol, j.pndsol.begin());
    }
}

}  // namespace

void mgacok(const multistep::accuracy_judgement& j, multistep::accuracy_test_switches& switches,
            multistep::subinterval_fractions& f, bool& accok, bool& accstp, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGACOK"};
    kv_callinfo::call_frame frame(name);
    accstp = false;
    const float osilen = static_cast<float>(f.silen);
    const bool path = fixed::trim(j.method) == "path";
    if (j.tbcol < 0 || static_cast<std::size_t>(j.tbcol) > j.endsol.size() ||
        static_cast<std::size_t>(j.tbcol) > j.pndsol.size()) {
        stop("E-TBCOL beyond the solution vectors", termination::internal_error, errmes);
    }

    float pcok = 100.0f;
    bool judged = false;  // an accuracy percentage was computed
    if (path) {
        if (accok) {
            f.silen *= growth_path;
            accepted(j, f, osilen, path, errmes);
            return;
        }
    } else if (!j.rtsiok) {
        accok = false;
    } else {
        int32_t machf = 0;
        kvbnf1("machf", machf, errmes);
        pcok = accuracy_percent(j, machf);
        judged = true;
        bool reject = false;
        bool decided = false;
        static constexpr std::string_view deemed = " [This subinterval deemed not sufficiently accurate (command line).]";
        if (switches.failsi_set && switches.failsi == j.ksint && !switches.failsi_done) {
            switches.failsi_done = true;
            if (pcok >= j.accpc) say(text(deemed));
            reject = decided = true;
        } else if (!switches.failsi_set && switches.failsia_set) {
            if (pcok < j.accpc) {
                reject = decided = true;
            } else if (switches.failsia == j.ksinta) {
                say(text(deemed));
                reject = decided = true;
            }
        } else if (pcok < j.accpc) {
            reject = decided = true;
        }
        if (!decided && switches.faillast_set && f.sidone + f.silen >= last_subinterval && !switches.faillast_done) {
            switches.faillast_done = true;
            say(text(" [This subinterval (would have been the last) deemed\\\\n  not sufficiently accurate (command "
                     "line).]"));
            reject = true;
        }
        if (!reject) {
            accok = true;
            say(text("\\\\n Accuracy for subinterval ") + num(j.ksint) + text(" is sufficient - accuracy was ") +
                num(pcok) + text(" percent."));
            float factor = mgdebg::is_on(55) ? 1.0f + 2.0f * (pcok - j.accpc) / j.accpc
                                             : 1.0f + (pcok - j.accpc) / 100.0f;
            if (factor > 2.0f || std::isnan(factor)) factor = 2.0f;
            f.silen = static_cast<double>(factor) * f.silen;
            if (j.accpc == 100.0f) f.silen *= growth_full;
            accepted(j, f, osilen, path, errmes);
            return;
        }
        accok = false;
    }

    // Rejected.
    if (j.minsil < osilen) {
        double next = 0.0;
        if (!judged) {
            next = f.silen * shrink;
        } else {
            const double by_half = f.silen / 2.5;
            const double by_ratio = static_cast<double>(pcok / j.accpc) * f.silen / 1.5;
            next = std::isnan(by_ratio) ? by_half : std::max(by_half, by_ratio);
        }
        if (static_cast<float>(next) <= j.minsil) next = static_cast<double>(j.minsil);
        // A repeat deemed inaccurate by a test switch with more than enough figures can come
        // out longer; it must not run past the end of the simulation.
        if (f.sidone + next > 1.0) next = 1.0 - f.sidone;
        f.silen = next;
        if (judged) say(not_sufficient(j.ksint, pcok));
        if (osilen > static_cast<float>(next)) {
            say(text(" Reducing subinterval length from ") + num(osilen) + text(" to ") + num(static_cast<float>(next)) +
                text("."));
        }
        say(completed_about(f.sidone));
        f.sitot = f.sidone + f.silen;
        if (path) return;
        std::copy_n(j.pndsol.begin(), j.tbcol, j.endsol.begin());
        if (j.slxop && !mgdebg::is_on(75)) back_up_xac(j, osilen, f.silen, errmes);
        return;
    }
    if (j.minsfl == 's') {
        if (judged) say(not_sufficient(j.ksint, pcok));
        say(completed_about(f.sidone));
        say(text("\\\\n %% Stopping since this subinterval not ok yet it has\\\\n  minimum allowed length.\\\\n  (Does "
                 "this simulation really have a solution?)"));
        accstp = true;
        return;
    }
    if (j.minsfl != 'c') stop("E-Unexpected MINSFL", termination::internal_error, errmes);
    accok = true;
    if (f.sitot + f.silen <= 1.0) {
        say(text(" Accepting these results (even though this interval not really successful)\\\\n  since this "
                 "subinterval had minumum allowed length.\\\\n [Keeping subinterval length at ") +
            num(static_cast<float>(f.silen)) + text(" (minimum allowed).]"));
    }
    accepted(j, f, osilen, path, errmes);
}
