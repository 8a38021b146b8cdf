// The shock statements of the Command file turned into one shock list for the run: the eleven
// statement forms (shock, final_level, change, percent_change; the additional ashock, achange,
// apercent_change; the target tshock, tfinal_level, tchange, tpercent_change), taken form after
// form, each checked against the closure, its values read, converted and merged into the list
// in column order; and the shocks made without a statement (the complementarity variable, an
// automated homogeneity simulation, the single zero shock of a closure analysis).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cmdfile/kvcm.h"
#include "shocks/shock_values.h"
#include "shocks/statement_pass_over.h"

struct cmchsh_args {
    std::string_view caller = "mg";  // "mg", "pv" or "nv"
    char autohomosimtodo = ' ';      // 'r' real, 'n' nominal automated homogeneity simulation
    bool autshk = false;             // shock the complementarity variable automatically
    bool levok = false;              // levels names may name variables
    bool ssinav = true;              // set, subset and argument information is available
    int32_t numucs = 0;              // the model's own coefficients
    std::span<const int32_t> exocom;  // the closure: exogenous components per condensed variable
    std::span<const int32_t> exolis;  // and those of the partly exogenous ones
    int32_t texlis = 0;
    std::string_view name1 = "MMLIST";  // the capacity of shockl in reports
    kvcm::statement_store* store = &kvcm::vars().store;
    // Runs one statement's reading and tells whether its failure was passed over (a closure
    // analysis whose closure failed); unset, a failure ends the run.
    statement_pass_over pass_over;
};

// The shock list (the sizes of shockl and shock are their capacities) and the column strings
// of the closure ("y" exogenous) and of the shocks ("y" shocked), one mark per column.
struct shock_list {
    std::vector<int32_t> shkcmp;  // shocked components per condensed variable
    std::vector<int32_t> shockl;  // component numbers of the partly shocked variables
    int32_t tshlis = 0;
    std::vector<float> shock;     // one value per shocked column, in column order
    int32_t tshock = 0;
    std::string bset;
    std::string sset;
};

// Reads every shock statement (each is marked used) and fills the list. Every error ends the
// run (caller named CMCHSH), but that of a statement that `pass_over` passes over: the list is
// then as it was before that statement, and the statements after it are read.
void cmchsh(const cmchsh_args& a, shock_list& out, shock_file& file, std::string& errmes);
