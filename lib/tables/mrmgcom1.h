// The run-time model tables: the compiled description of the model that a program runs,
// as numbered groups of parallel columns, each group with a count and a capacity.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tables/coefficient_tables.h"
#include "tables/column.h"
#include "tables/condensation_tables.h"
#include "tables/element_store.h"
#include "tables/equation_tables.h"
#include "tables/file_tables.h"
#include "tables/lengths.h"
#include "tables/run_options.h"
#include "tables/set_tables.h"
#include "tables/statement_tables.h"

namespace mrmgcom1 {

// Fields are reached by name (vars().stnam, vars().csnam ...); each group lives in its own
// file and is one base of the module state.
struct variables : set_columns,
                   set_run_columns,
                   subset_columns,
                   subset_run_columns,
                   coefficient_columns,
                   coefficient_run_columns,
                   coefficient_compiler_columns,
                   variable_columns,
                   variable_run_columns,
                   variable_compiler_columns,
                   statement_columns,
                   statement_compiler_columns,
                   statement_coefficients,
                   loop_records,
                   formula_columns,
                   formula_compiler_columns,
                   update_columns,
                   update_quantities,
                   string_work_area,
                   equation_columns,
                   equation_compiler_columns,
                   equation_argument_sets,
                   condensed_equations,
                   mapping_function_columns,
                   mapping_function_values,
                   file_columns,
                   file_run_columns,
                   read_columns,
                   read_run_columns,
                   write_columns,
                   write_tables,
                   statement_io_compiler_columns,
                   display_columns,
                   transfer_columns,
                   range_restrictions,
                   submatrix_coefficients,
                   occurrence_tables {
    // Submatrices 1..numsm.
    int32_t numsm = 0;
    std::vector<tpsubmatinfo> sminfo;

    // Seed of the generator that formulas use, as kvsrnd last left it; empty until
    // kvsrnd first runs.
    std::vector<int32_t> origseedvalues;

    void reset();
};

variables& vars();

// Whether the model compiler turned indexed membership tests into sums; then no
// membership function is computed or checked, and one mapping value is stored.
struct membership_settings {
    bool haveconvertediinstosums = false;
    void reset() { *this = membership_settings(); }
};

membership_settings& membership();

}  // namespace mrmgcom1
