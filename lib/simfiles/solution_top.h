// The top of the Solution file: everything that describes the simulation before a result is
// known (the model's variables, the result variables, closure, shocks, retained components,
// and the sets), in either write style.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "simfiles/result_variables.h"

// What the run has settled before the top is written; the variable and set tables come from
// the model tables, the result variables from pvinc1.
struct solution_top {
    std::string model;       // 8 characters
    int32_t version = 0;
    std::string modid;       // 60 characters
    std::vector<std::string> desc;  // the verbal description, lines of 79 characters
    pointer_list exogenous, endogenous, shocked, retained;  // over the result variables
    std::optional<pointer_list> xac;  // the XAC-retained components, when chosen
    std::vector<float> shock;       // the nonzero shocks in component order
    float ulu28 = 0.1f;             // pivot threshold U
    int32_t mmr = 8000, mmc = 30000;  // longest real and character record of a "4b" file
    char ssl = 'n';                 // results of the subintervals kept: "n", "l", "a"
    int32_t nsubtoac = 0;           // subtotals computed
    bool closure_analysis = false;  // the cumulative results are zeros written now
};

// Headers VCNM .. PCUM (and CUMS in a closure-analysis run) on the Solution file.
void write_top_headers(int32_t slnun, std::string_view style, const solution_top& top, std::string& errmes);

// The set headers of the Solution file (every set and subset kept), with the header echo off.
void write_top_sets(int32_t slnun, std::string_view style, std::string& errmes);

// The shock values as the simulation work file on swkun holds them after its record "SHOC"
// (the file rewound first); at most shock.size() values (capacity MMSHK), their number
// returned.
int32_t read_swk_shocks(int32_t swkun, std::span<float> shock, std::string& errmes);

// Submatrix flags: "y" for a condensed variable with endogenous or shocked components, "n"
// for every other variable (mrmgcom1 smnd).
void set_submatrix_flags(std::string& errmes);

// What `mgssim` needs of the run beyond the tables: the settled top (its choices of retained
// components and the verbal description), the condensed-variable headers and the end of a
// closure-analysis run.
struct top_steps {
    std::function<solution_top()> prepare;
    std::function<void()> condensed_variable_headers;
    std::function<void()> end_closure_analysis;
    bool accurate_complementarity_run = false;  // the approximate run wrote the top
    bool step_redone = false;                    // the approximate run redoes a step
};

// The run's state after the top: the CND Work file, the number of endogenous result
// components, and whether the whole top has been written.
struct top_state {
    bool wrtpsl = false;
    cnd_work_state cnd;
    int32_t tcndr = 0;
};

// action "all" (the whole top), "notstss" (the top without the sets) or "juststss" (the
// sets only), writing on slnun in the Solution file's style; the CND Work file is cndwkfil.
void mgssim(std::string_view action, int32_t slnun, std::string_view style, std::string_view cndwkfil,
            const top_steps& steps, top_state& state, std::string& errmes);
