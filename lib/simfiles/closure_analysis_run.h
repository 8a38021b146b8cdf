// Runs that write a Solution file for studying a closure instead of solving the model
// ("simulation = analyse-closure ;" and "simulation = policy-closure-analyse ;"): the marker
// shocks that compare the current closure with a base run's, and the deliberate end after
// the top of the Solution file.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace closure_analysis_run {

// One closure over the condensed variables (ncomp components each): exogenous and shocked
// pointer lists (a count per variable, the partly chosen variables' component numbers).
struct closure_lists {
    std::span<const int32_t> excmp, exlst, shcomp, shlst;
};

// One character per column: "s" shocked, "y" exogenous and not shocked, "n" endogenous.
std::string column_states(std::span<const int32_t> ncomp, const closure_lists& c, std::string& errmes);

// The shocks of a "policy-closure-analyse" run: the new shocked list (counts per variable,
// the entries of the partly shocked ones) and the values in column order.
struct marker_shocks {
    std::vector<int32_t> shcomp;
    std::vector<int32_t> shlst;
    std::vector<float> shock;
};

// Marker values of a column shocked or exogenous in either run.
constexpr float both_shocked = 333.0f;
constexpr float endogenous_then_shocked = 222.0f;
constexpr float endogenous_then_exogenous = 111.0f;

// base and current are column-state strings; base_shocks and current_shocks the shock
// values of each run in the order of its shocked columns. A state string shorter than the
// columns, or fewer shock values than shocked columns, stops the run (internal error).
marker_shocks mark_shocks(std::span<const int32_t> ncomp, std::string_view base, std::span<const float> base_shocks,
                          std::string_view current, std::span<const float> current_shocks, std::string& errmes);

// What the end needs of the run above this library.
struct end_links {
    int32_t slnun = 0;
    std::string_view style;  // the Solution file's "ha" or "4b"
    bool& slnop;             // the Solution file is open
    bool& kpsln;             // keep it
    bool policy = false;     // "policy-closure-analyse" (else "analyse-closure")
    std::function<void()> keep_other_files;  // files the user loads beside the Solution file
};

// After the top of the Solution file: header "ANCL", the file closed and kept, the message,
// and the run stopped with "E-Solution contains closure and zero endogenous values".
[[noreturn]] void end_closure_analysis(end_links& e, std::string& errmes);

}  // namespace closure_analysis_run
