// The closure statements of the Command file: "exogenous ... ;", "endogenous ... ;",
// "rest exogenous|endogenous ;" and "swap ... ;", applied one at a time in Command-file
// order over the component state string ('u' not yet specified, 'x' exogenous,
// 'n' endogenous), and the guard against such statements where the closure comes from a
// file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "closure/variable_table.h"
#include "cmdfile/kvcm.h"

struct enincf_args {
    const closure_tables::variable_table& table;  // knowseteltinfo: set and element tables available
    int32_t ncol = 0;                             // columns of the condensed system
    std::string& subset;                          // state of column c at subset(sksset + c)
    int32_t sksset = 0;
    int32_t mmcomp = 0;       // capacity of one item's component list
    std::string_view dname;   // its name in capacity reports
    std::span<int32_t> exog;  // exogenous and endogenous components per variable
    std::span<int32_t> endog;
    std::string_view mmnam1;   // the lists' capacity in reports
    int32_t& texlst;           // the closure's pointer lists (the lists' size()
    std::span<int32_t> exlst;  // is their capacity); the exogenous one is read
    int32_t& tndlst;           // when modifying, both are written
    std::span<int32_t> endlst;
    int32_t llinew = 78;  // width of listing lines in reports
    bool hvclos = false;  // modify the closure in exog/exlst
};

// Applies the closure statements, marks each one it processes as used, refuses components
// left unspecified with their table, and builds both pointer lists. When modifying, the
// string starts from the closure, "rest" statements are left alone and naming a component
// twice is allowed.
void enincf(enincf_args& a, kvcm::statement_store& store, std::string& errmes);

// found: an "exogenous", "endogenous" or "swap" statement exists (the first of each kind
// is marked used); then the conflict with the statement inkey is explained.
void cmusck(bool& found, std::string_view inkey, kvcm::statement_store& store, std::string& errmes);
