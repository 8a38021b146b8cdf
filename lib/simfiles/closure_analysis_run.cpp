/*
 * Reduces a closure to one state letter per column, compares two such strings to make marker
 * shocks, and ends the run once the top of the Solution file is written. column_states builds the
 * string of one closure, and mark_shocks takes two of them with the shock values of both runs.
 * Both go through the variables in order, component by component, so a column number means the
 * same in each. end_closure_analysis stands apart: it writes a last header, closes the file and
 * does not return.
 */
#include "simfiles/closure_analysis_run.h"

#include <array>
#include <numeric>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/state_strings.h"
#include "base/termination.h"
#include "files/sequential_files.h"
#include "har/new_file_close.h"
#include "har/put_routines.h"

namespace closure_analysis_run {

namespace {

constexpr std::string_view caller = "MGSSIM";

[[noreturn]] void internal(std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, termination::internal_error, errmes);
}

int32_t columns(std::span<const int32_t> ncomp) { return std::accumulate(ncomp.begin(), ncomp.end(), 0); }

}  // namespace

std::string column_states(std::span<const int32_t> ncomp, const closure_lists& c, std::string& errmes) {
    const int32_t ncol = columns(ncomp);
    const auto nvar = static_cast<int32_t>(ncomp.size());
    if (c.excmp.size() < ncomp.size() || c.shcomp.size() < ncomp.size()) internal("E-Closure lists too short", errmes);
    std::string states(static_cast<std::size_t>(ncol), ' ');
    std::string shocked = states;
    ssltc('y', 'n', c.excmp, c.exlst, ncomp, ncol, nvar, 0, states, 1, errmes);
    ssltc('s', ' ', c.shcomp, c.shlst, ncomp, ncol, nvar, 0, shocked, 1, errmes);
    // The shocked letters go over the exogenous ones, so "s" wins where both hold. With "yyn" from
    // the first call and a shock in column 2 the result is "ysn".
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (shocked[i] == 's') states[i] = 's';
    }
    return states;
}

marker_shocks mark_shocks(std::span<const int32_t> ncomp, std::string_view base, std::span<const float> base_shocks,
                          std::string_view current, std::span<const float> current_shocks, std::string& errmes) {
    const auto ncol = static_cast<std::size_t>(columns(ncomp));
    if (base.size() < ncol || current.size() < ncol) internal("E-Column states too short", errmes);
    marker_shocks m;
    m.shcomp.assign(ncomp.size(), 0);
    std::size_t column = 0, nbase = 0, ncurrent = 0;
    for (std::size_t k = 0; k < ncomp.size(); ++k) {
        // Remembered so that this variable's entries can be taken off again if all its components
        // turn out to be marked. Its values in shock stay, since they are stored by column order
        // and not by list entry.
        const std::size_t first_entry = m.shlst.size();
        for (int32_t j = 1; j <= ncomp[k]; ++j, ++column) {
            const char b = base[column], c = current[column];
            // The counters count the shocked columns of each run up to this one.
            if (b == 's') ++nbase;
            if (c == 's') ++ncurrent;
            float value = 0.0f;
            if (b == 's' && c == 's') {
                value = both_shocked;
            } else if (b == 's' && c == 'y') {
                if (nbase > base_shocks.size()) internal("E-Too few base shocks", errmes);
                // nbase already includes this column, hence the - 1. With base "ysns" the fourth
                // column is the second shocked one and takes base_shocks[1].
                value = base_shocks[nbase - 1];
            } else if (b == 'y' && c == 's') {
                if (ncurrent > current_shocks.size()) internal("E-Too few current shocks", errmes);
                value = current_shocks[ncurrent - 1];
            } else if (b == 'n' && c == 's') {
                value = endogenous_then_shocked;
            } else if (b == 'n' && c == 'y') {
                value = endogenous_then_exogenous;
            } else {
                // The other pairs, such as "y" with "y" or "s" with "n", get no marker. The
                // counters have moved on before this point, so later columns still find their own
                // shock values.
                continue;
            }
            m.shock.push_back(value);
            m.shlst.push_back(j);
            ++m.shcomp[k];
        }
        // A variable shocked in all or none of its components has no list entries.
        if (m.shcomp[k] == 0 || m.shcomp[k] == ncomp[k]) m.shlst.resize(first_entry);
    }
    return m;
}

void end_closure_analysis(end_links& e, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGSSIM"};
    kv_callinfo::call_frame frame(name);
    const std::array<std::string, 1> ancl{"y"};
    putcv(e.slnun, "ANCL", ancl, 1, 1, 1, 1, fixed::make("This is an analyse-closure Solution file", 70), errmes);
    if (fixed::trim(e.style) == "ha") {
        clnwhf(e.slnun, "keep", errmes);
    } else {
        clseq(e.slnun, "keep", errmes);
    }
    // Both flags are references to the run's own variables and must be set before the stop below,
    // which does not return.
    e.slnop = false;
    e.kpsln = true;
    // The function may be left unbound, and then there are no other files to keep.
    if (e.keep_other_files) e.keep_other_files();
    const std::string quote = "\"";
    kv_output::say("\\\\n %% Have now completed the ", quote, "simulation = ",
                   e.policy ? "policy-closure-analyse" : "analyse-closure", " ;", quote,
                   " case.\\\\n  Are about to end with a fatal error.\\\\n ",
                   " You should be able to load the SL4 and SLC files into Exegor.\\\\n ",
                   "Good luck with sorting out your closure problem! ");
    error_text::stop_with_errmes(caller, "E-Solution contains closure and zero endogenous values",
                                 termination::ordinary_error, errmes);
}

}  // namespace closure_analysis_run
