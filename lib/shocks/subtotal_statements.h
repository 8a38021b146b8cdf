// The Command-file statements that choose components out of an old choice: one "subtotal"
// statement (the components summed over, ended by "=" and a description), or every
// "cumulatively-retained endogenous" or "XAC-retained" statement, whose choices accumulate.
// Items are variables with or without component numbers, variables with arguments, argument
// set patterns such as (REG,COM), and the groups %all, %none, %macro and %scalar.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "closure/variable_table.h"
#include "cmdfile/kvcm.h"
#include "shocks/subtotals_file.h"

struct cmchss_args {
    std::string_view olddes;  // the old choice in messages: "exogenous", "endogenous", "all"
    std::string_view newdes;  // the statements' keywords: "subtotal", "cumulatively-retained endogenous", ...
    char deflt = '?';         // no statement: 'a' the old choice, 'n' none, 'd' the default, '?' an error
    const closure_tables::variable_table& table;  // knowseteltinfo: set and argument information
    const component_choice& old;
    const component_choice& def;
    bool ssinav = true;                    // subset information is available
    std::size_t description_length = 77;  // longest subtotal description
    int32_t mmcomp = 0;                    // capacity of one item's component numbers
    std::string_view dname = "MMCOMP";
    kvcm::statement_store* store = &kvcm::vars().store;
};

struct cmchss_result {
    component_choice chosen;
    int32_t totalc = 0;       // components chosen
    std::string sbtdes;       // the subtotal's description
    std::string sset;         // "y" for each chosen column (when statements were read)
};

// Reads the statements (marking them used) and returns the new choice, within the old one.
// Every error ends the run (caller named CMCHSS).
void cmchss(const cmchss_args& a, cmchss_result& r, std::string& errmes);

// The subtotal reader of the subtotals work file: each call reads the next "subtotal"
// statement, choosing among the exogenous components (described as olddes), which the
// subtotals file then restricts to the shocked ones. table and exogenous are kept by
// reference: they must outlive the reader.
subtotal_reader subtotal_statement_reader(const closure_tables::variable_table& table,
                                          const component_choice& exogenous, std::string_view olddes, bool ssinav,
                                          kvcm::statement_store* store);
