/*
 * Reports how far the equations are from holding, from a vector with one Newton error term per
 * equation row. The second mgrele collects the run's tables and the caller's arguments into one
 * structure and passes it to the first, which does the reporting. That one looks up the Newton
 * variable, prints a heading for the stage of the run, lists the terms above a threshold, and ends
 * with the sum, the norm and the largest term.
 */
#include "multistep/newton_error_report.h"

#include <algorithm>
#include <cmath>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/memory_checks.h"
#include "base/run_passes.h"
#include "multistep/newton_reports.h"
#include "tables/condensation_tables.h"
#include "tables/program_hooks.h"

namespace {

using m_str::str_from_re;

void say(const m_str::str& text) { kv_output::kv_to_out_1('t', 0, text); }

// The name of equation row `row` (equation and elements), trimmed.
std::string equation_text(int32_t row, std::string& errmes) {
    std::string text = fixed::blanks(256);
    int32_t ltext = 0;
    kveqn1(row, text, ltext, errmes);
    // The clamp keeps the reported length within the 256-character buffer.
    return std::string(fixed::trim(std::string_view(text).substr(0, static_cast<std::size_t>(std::clamp(ltext, 0, 256)))));
}

// The first match wins, so the final report and a Newton correction take precedence over the step
// counters. Step 1 of subinterval 2 gets the subinterval heading, step 2 the simulation step one.
const char* heading(const multistep::newton_error_terms& t) {
    if (t.postsimjob) return "\\\\n Final Newton error terms (based on updated data).";
    if (t.newtan == 'n') return "\\\\n Newton error terms (as at the start of this Newton correction step).";
    if (t.kstep == 1 && t.ksint == 1) return "\\\\n Newton error terms (based on initial data).";
    if (t.kstep == 1) return "\\\\n Newton error terms (at the start of this subinterval).";
    return "\\\\n Newton error terms (as at the start of this simulation step).";
}

}  // namespace

void mgrele(const multistep::newton_error_terms& t, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGRELE"};
    kv_callinfo::call_frame frame(name);
    static const std::vector<std::string> none;
    bool found = false;
    int32_t pos = 0;
    gicfd("$del_Newton", t.cvcnam != nullptr ? *t.cvcnam : none, 1, t.numcvc, found, pos, errmes);
    // The driver asks for the report only when the model has the Newton variable.
    if (!found) {
        say(" Variable $del_newton not found.");
        return;
    }
    // Ends quietly if the variable has more than one component or its position lies beyond the
    // table. Positions count from 1.
    if (static_cast<std::size_t>(pos) > t.cvcncp.size() || t.cvcncp[static_cast<std::size_t>(pos - 1)] > 1) return;
    say(heading(t));
    const float nwtres = newtr::vars().nwtres;
    // Starting at zero with a strict comparison means that an empty or all-zero vector leaves
    // largest_row at 0, and the closing line is then left out.
    float largest = 0.0f;
    int32_t largest_row = 0;
    float sumabs = 0.0f;  // both in single precision, as the report always gave them
    float sumsq = 0.0f;
    for (std::size_t i = 0; i < t.newterr.size(); ++i) {
        const float term = t.newterr[i];
        const float a = std::fabs(term);
        const int32_t row = static_cast<int32_t>(i + 1);
        if (a > nwtres) {
            kv_output::kv_to_out('t', 0, " Newton error = ", str_from_re(term), " in equation\\\\b ",
                                 equation_text(row, errmes), ".");
        }
        if (a > largest) {  // a tie keeps the earlier row
            largest = a;
            largest_row = row;
        }
        sumabs += a;
        sumsq += term * term;
    }
    // Terms 0.5, -2 and 2 give a sum of 4.5 and a norm of sqrt(8.25), about 2.87. The largest is
    // row 2, printed below with its sign as -2.
    kv_output::kv_to_out('t', 0, " Sum of absolute values of the del_Newton terms is ", str_from_re(sumabs),
                         ".\\\\n  The norm of this del_Newton terms vector is ", str_from_re(std::sqrt(sumsq)), ".");
    if (largest_row > 0) {
        kv_output::kv_to_out('t', 0, " Largest $del_Newton term is in equation\\\\b ",
                             equation_text(largest_row, errmes), ".\\\\n The $del_newton term in this is ",
                             str_from_re(t.newterr[static_cast<std::size_t>(largest_row - 1)]), ".");
    }
}

// The second argument is ignored.
void mgrele(int32_t kstep, int32_t, int32_t ksint, std::string_view newtan, std::span<const float> newterr,
            std::string& errmes) {
    const auto& c = pvinc1::vars();
    multistep::newton_error_terms t;
    t.kstep = kstep;
    t.ksint = ksint;
    // Empty text becomes a blank, which heading treats as no Newton correction.
    t.newtan = newtan.empty() ? ' ' : newtan.front();
    t.postsimjob = psimmod1::vars().postsimpass1;
    t.numcvc = c.numcvc;
    // Only the address is kept, so the table must stay in place until the report is done.
    t.cvcnam = &c.cvcnam.store();
    t.cvcncp = c.cvcncp.store();
    t.newterr = newterr;
    mgrele(t, errmes);
}
