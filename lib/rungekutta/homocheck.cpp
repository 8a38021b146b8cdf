/*
 * Checks a homogeneity simulation by comparing simulated components with the results their
 * variables' classes predict. compute lays the in-system variables end to end, as endsol must hold
 * them, and returns expected results, metrics and which variables can be judged. mgthsim calls it
 * first, stops if nothing can be judged, then prints the worst component of each failing variable
 * and writes a summary table and detail tables to a header file. Positions in result.first count
 * from 1, with 0 for variables outside the system, so they are lowered by 1 before indexing.
 */
#include "rungekutta/homocheck.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/error_text.h"
#include "base/file_names.h"
#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/numbers_text.h"
#include "base/sorting.h"
#include "base/termination.h"
#include "files/file_suffixes.h"
#include "files/open_file.h"
#include "files/unit_pool.h"
#include "har/new_file_close.h"
#include "har/putheaders.h"
#include "rungekutta/homogeneity_report.h"

namespace homocheck {

namespace {

using homogeneity_report::say;

// Both statuses take up positions in endsol, so compute and mgthsim must share this test or their
// offsets drift apart.
bool in_system(const variable& v) { return v.vcstat == 'c' || v.vcstat == 'b'; }

// Class 'n' stays put in both simulations; a nominal shock also leaves 'q' alone. Any other
// homogeneity letter is taken as real, which leaves 'p' alone. Classes 'v' and 'u' give false.
bool unchanged(char homogeneity, char vpq) {
    return vpq == 'n' || (homogeneity == 'n' ? vpq == 'q' : vpq == 'p');
}

}  // namespace

// A relative error would blow up near zero, so when either size is below 1 the plain signed
// difference is returned; otherwise the gap is divided by the smaller size. Expected 1 and
// simulated 0.5 give 0.5, while expected 2 and simulated 2.5 give 0.5 / 2 = 0.25. Because the
// first case can be negative, mgthsim takes the absolute value before comparing.
float calcmetric(float expected, float simulated) {
    if (std::fabs(expected) < 1.0f || std::fabs(simulated) < 1.0f) return expected - simulated;
    return std::fabs(expected - simulated) / std::min(std::fabs(expected), std::fabs(simulated));
}

// A name over 12 characters keeps its first 6 and last 4 around two dots, which makes exactly the
// 12 that put_table gives an element name: "householdincome" becomes "househ..come". Names that
// agree in those ten characters shorten alike.
std::string shortenvarname(const std::string& name) {
    const std::string t(fixed::trim(name));
    if (t.size() <= 12) return fixed::make(t, 40);
    return fixed::make(t.substr(0, 6) + ".." + t.substr(t.size() - 4), 40);
}

result compute(char homogeneity, const std::vector<variable>& vars, std::span<const float> endsol,
               std::span<const float> prelev) {
    result r;
    std::string errmes(80, ' ');
    int32_t n = 0;
    for (const variable& v : vars) {
        // The position is taken before n grows: variables of 3 and 2 components with one outside
        // the system between them get 1, 0 and 4.
        r.first.push_back(in_system(v) ? n + 1 : 0);
        if (in_system(v)) n += v.ncp;
        // A change variable without a levels value can be tested only when its class stays put,
        // since the expected result is then 0 whatever the level.
        const bool tested = in_system(v) && v.vpq != 'u' && (v.type != 'c' || v.vclev != 0 || unchanged(homogeneity, v.vpq));
        r.tested.push_back(tested);
        if (tested) ++r.ntested;
        if (in_system(v) && v.vpq == 'u') r.unclassified.push_back(std::string(fixed::trim(v.name)));
    }
    // The metric loop at the end reads endsol up to n, so a short array must stop the run here.
    if (static_cast<int64_t>(endsol.size()) < n) {
        error_text::stop_with_errmes("MGTHSIM", "E-Simulation results shorter than the components",
                                     termination::internal_error, errmes);
    }
    r.expected.assign(static_cast<std::size_t>(n), 0.0f);
    r.metric.assign(static_cast<std::size_t>(n), 0.0f);
    std::size_t levels_at = 0;
    for (std::size_t k = 0; k < vars.size(); ++k) {
        const variable& v = vars[k];
        if (!in_system(v)) continue;
        const auto first = static_cast<std::size_t>(r.first[k] - 1);
        // Levels are packed for every in-system variable with a levels value, moving or not.
        const std::size_t mylevels = levels_at;
        // This has to come before the skips below, or the next variable would read this one's
        // levels.
        if (v.vclev != 0) levels_at += static_cast<std::size_t>(v.ncp);
        if (v.vpq == 'u' || unchanged(homogeneity, v.vpq)) continue;
        if (v.vpq != 'v' && v.vpq != 'p' && v.vpq != 'q') continue;
        for (int32_t c = 0; c < v.ncp; ++c) {
            float e = 0.0f;
            if (v.type == 'p') {
                e = simshockpercent;
            } else if (v.type == 'c' && v.vclev > 0) {
                const std::size_t at = mylevels + static_cast<std::size_t>(c);
                if (at >= prelev.size()) {
                    error_text::stop_with_errmes("MGTHSIM", "E-Pre-simulation levels shorter than the variables",
                                                 termination::internal_error, errmes);
                }
                // A change variable moves by its level times the shock: a level of 250 under 1 per
                // cent gives 2.5.
                e = prelev[at] / 100.0f * simshockpercent;
            } else if (v.type == 'c' && v.vclev < 0) {
                // A negative vclev means the level is a literal in vclevc, one value for the whole
                // variable; text that does not convert leaves the expected result at 0.
                bool ok = false;
                float value = 0.0f;
                kvchtr(fixed::trim(v.vclevc), ok, value, errmes);
                e = ok ? value / 100.0f * simshockpercent : 0.0f;
            }
            r.expected[first + static_cast<std::size_t>(c)] = e;
        }
        // Only a moving variable gets this far, so one whose expected result is 0 by its class is
        // not listed.
        if (v.type == 'c' && v.vclev == 0) r.without_levels.push_back(std::string(fixed::trim(v.name)));
    }
    // Metrics are filled for untested variables as well, against an expected 0, so tested must be
    // consulted before they are used.
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) r.metric[i] = calcmetric(r.expected[i], endsol[i]);
    return r;
}

std::string report_file_name(std::string_view solution, char homogeneity) {
    std::string root(fixed::trim(solution));
    std::string errmes(80, ' ');
    kvomsf(root, file_suffix("sln", errmes), errmes);
    return std::string(fixed::trim(root)) + (homogeneity == 'r' ? "-rhomo-sim.har" : "-nhomo-sim.har");
}

void mgthsim(char homogeneity, const std::vector<variable>& vars, std::span<const float> endsol,
             std::span<const float> prelev, const std::function<std::string(int32_t, int32_t)>& component_text,
             const std::string& report_file, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGTHSIM"};
    kv_callinfo::call_frame frame(name);
    const bool real = homogeneity == 'r';
    kv_output::kv_to_out_1('t', 0, m_str::str("\\\\n"));
    say(real ? std::string(33, '=') + " checking REAL homogeneity sim " + std::string(33, '=')
             : std::string(32, '=') + " checking NOMINAL homogeneity sim " + std::string(31, '='));
    const result r = compute(homogeneity, vars, endsol, prelev);
    homogeneity_report::unclassified(r.unclassified);
    if (r.ntested == 0) {
        say("\\\\n %% No variable has meaningful results on Solution");
        say("  file containing expected homogeneity results, so no point in continuing.");
        error_text::stop_with_errmes("MGTHSIM", "E-No meaningful \"expected\" results", termination::ordinary_error,
                                     errmes);
    }
    if (!r.without_levels.empty()) {
        homogeneity_report::heading(27, " VARIABLE(CHANGE) without ORIG_LEVEL value ", 27);
        for (const std::string& v : r.without_levels) say("    " + v);
    }
    // Stored by columns: metric, simulated and expected, each ntested long. With 4 tested
    // variables the simulated result of the second is at 4 + 1 = 5.
    std::vector<float> summary(static_cast<std::size_t>(r.ntested) * 3, 0.0f);
    std::vector<std::string> lines, names;
    std::vector<float> worst;
    int32_t row = 0;
    for (std::size_t k = 0; k < vars.size(); ++k) {
        if (!r.tested[k]) continue;
        const variable& v = vars[k];
        names.push_back(shortenvarname(v.name));
        const auto first = static_cast<std::size_t>(r.first[k] - 1);
        int32_t nbad = 0, worstc = 0;
        // Starting below 0 lets the first component set the worst even when its metric is 0, and
        // the >= below makes the last of equal ones win.
        float largest = -1.0f;
        for (int32_t c = 0; c < v.ncp; ++c) {
            const float m = std::fabs(r.metric[first + static_cast<std::size_t>(c)]);
            if (m > homotol) ++nbad;
            if (m >= largest) largest = m, worstc = c;
        }
        // A variable within homotol leaves its summary row at zeros, but row still advances below
        // so that the rows stay in step with names.
        if (nbad > 0) {
            const std::size_t at = first + static_cast<std::size_t>(worstc);
            const auto t = static_cast<std::size_t>(r.ntested);
            summary[static_cast<std::size_t>(row)] = r.metric[at];
            summary[t + static_cast<std::size_t>(row)] = endsol[at];
            summary[2 * t + static_cast<std::size_t>(row)] = r.expected[at];
            const std::string text = component_text ? component_text(static_cast<int32_t>(k + 1), worstc + 1) : v.name;
            const std::size_t open = text.find('(');
            const std::string namepart = open == std::string::npos ? text : text.substr(0, open);
            std::string elements;
            if (open != std::string::npos) {
                const std::size_t close = text.rfind(')');
                elements = text.substr(open + 1, (close == std::string::npos ? text.size() : close) - open - 1);
            }
            const std::string metric = fixed::make(m_str::s2c(m_str::str_from_re(largest)), 19) + "|";
            const std::string count = fortran_format::format_int("I10", nbad) + "/" +
                                      fixed::make(std::to_string(v.ncp), 10) + "| ";
            lines.push_back("    " + fixed::make(namepart, 15) + " | " + metric + count + std::string(fixed::trim(elements)));
            worst.push_back(largest);
        }
        ++row;
    }
    say("");
    if (!lines.empty()) {
        std::vector<int32_t> order(lines.size());
        kvqsort(static_cast<int32_t>(lines.size()), true, worst, order);
        homogeneity_report::heading(16, " Summary of tested variable components with nonzero metric (NZM) ", 16);
        say("     Variable       |    MaxErrMet       |    nNZM  / var Size | Component with MaxErrMet");
        homogeneity_report::table_rule();
        for (std::size_t k = 0; k < lines.size(); ++k) say(lines[static_cast<std::size_t>(order[k] - 1)]);
        say("");
    } else {
        say(" SUCCESS: all tested variables are homogenous");
    }
    std::string desc;
    int32_t unit = homogeneity_report::open_report(report_file, "MGTHSIM", desc, errmes);
    homogeneity_report::put_table(unit, "0000", "VarSummary", "Summary across checked condensed Variables", summary,
                                  r.ntested, names, "CondVarNames", {"MaxErrMet", "SimResult", "ExpectedRes"},
                                  "SummaryInfo", errmes);
    for (std::size_t k = 0; k < vars.size(); ++k) {
        const variable& v = vars[k];
        // A change variable without levels has no detail table, even one that is in the summary
        // because its class does not move.
        if (!in_system(v) || v.vpq == 'u' || (v.type == 'c' && v.vclev == 0)) continue;
        const auto first = static_cast<std::size_t>(r.first[k] - 1);
        const auto n = static_cast<std::size_t>(v.ncp);
        std::vector<float> detail(3 * n);
        for (std::size_t c = 0; c < n; ++c) {
            detail[c] = r.metric[first + c];
            detail[n + c] = endsol[first + c];
            detail[2 * n + c] = r.expected[first + c];
        }
        // Variable numbers above 9999 do not fit the header's four digits: no detail header.
        if (k + 1 > 9999) continue;
        // A variable without arguments gives 1. put_detail takes its dimensions from args and its
        // values from detail, so the two sizes must agree.
        int64_t product = 1;
        for (const header_sets::argument& a : v.args) product *= a.size;
        if (product != v.ncp) {
            error_text::stop_with_errmes("MGTHSIM", "E-Variable components and argument sets differ",
                                         termination::internal_error, errmes);
        }
        // k runs over the whole variable list, so header numbers may have gaps; they start at 0001
        // and cannot collide with the summary's 0000.
        homogeneity_report::put_detail(unit, fortran_format::format_int("I4.4", static_cast<int32_t>(k + 1)),
                                       std::string(fixed::trim(v.name)).substr(0, 12),
                                       "Detailed Infomation for variable " + fixed::make(v.name, 15), detail, v.args,
                                       {"Metric", "SimResult", "ExpectedRes"}, "Details", errmes);
    }
    kv_output::kv_to_out_1('t', 0, m_str::str("\\\\n"));
    say(real ? std::string(31, '=') + " END OF REAL homogeneity sim check " + std::string(32, '=')
             : std::string(31, '=') + " END OF NOMINAL homogeneity sim check " + std::string(31, '='));
    kv_output::kv_to_out_1('t', 0, m_str::str("\\\\n"));
    // The file is closed before its unit is given back; desc must be the one open_report filled
    // in.
    clnwhf(unit, "keep", errmes);
    kvuni2("end", unit, desc, errmes);
}

}  // namespace homocheck
