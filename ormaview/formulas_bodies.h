// The bodies of the view program's formulas, one per kind of computation; the rows of the
// formula table (formulas.cpp) name them with their operands. Unless a body says otherwise,
// `x` are the operands in the order the formula names them and the result is the row's
// coefficient. Element operations are single precision; sums accumulate in double from 0 in
// increasing index order and are narrowed once, at the store.
#pragma once

#include <string>

#include "ormaview/formulas.h"

namespace ormaview::bodies {

using statement_frame::formula;

// Same shape throughout: x0 + x1, x0 - x1; every element 0.
void sum(const formula_row& f, formula&, std::string& errmes);
void difference(const formula_row& f, formula&, std::string& errmes);
void zero(const formula_row& f, formula&, std::string& errmes);
// The total over the first index of x0, for each element of the result.
void total_over_first(const formula_row& f, formula&, std::string& errmes);
// R(e,r) = total over j of x0(e,j,r).
void total_over_second(const formula_row& f, formula&, std::string& errmes);
// R(map(k), ...) = x0(k, ...) (+ x1(k, ...) when x1 is given), through subset `subset`.
void mapped_first(const formula_row& f, formula&, std::string& errmes);
// The last index of the result at position `at`: x0, -x0, x0 - x1, total over x0's first index.
void slab(const formula_row& f, formula&, std::string& errmes);
void negated_slab(const formula_row& f, formula&, std::string& errmes);
void slab_difference(const formula_row& f, formula&, std::string& errmes);
void slab_total_over_first(const formula_row& f, formula&, std::string& errmes);
// The middle index of a result over (S3, position, S1) at `at`: x0(i,r); total over s of
// x0(i,r,s); total over j of x0(i,j,r); x0(m,r) at the rows map(m) of subset `subset`.
void middle(const formula_row& f, formula&, std::string& errmes);
void middle_total_over_last(const formula_row& f, formula&, std::string& errmes);
void middle_total_over_second(const formula_row& f, formula&, std::string& errmes);
void middle_mapped(const formula_row& f, formula&, std::string& errmes);
// Block (at, at2) of NVFP at the rows of subset `subset` (x0, or 0 without x0), and of the
// (S3, S1) blocks of NVPP, NVGP and NVIP.
void nvfp_block(const formula_row& f, formula&, std::string& errmes);
void block(const formula_row& f, formula&, std::string& errmes);
// 100 (x0/x1 - 1), guarded: 0/0 gives the zero-by-zero value, x/0 is an error. With a
// subset, x0's first index is reached through it.
void rate(const formula_row& f, formula&, std::string& errmes);

// The formulas of their own.
void vexports(const formula_row& f, formula&, std::string& errmes);
void vimports(const formula_row& f, formula&, std::string& errmes);
void etax(const formula_row& f, formula&, std::string& errmes);
void vdb(const formula_row& f, formula&, std::string& errmes);
void vcb(const formula_row& f, formula&, std::string& errmes);
void netfactinc(const formula_row& f, formula&, std::string& errmes);
void netaxes(const formula_row& f, formula&, std::string& errmes);
void current_account_exports(const formula_row& f, formula&, std::string& errmes);
void current_account_imports(const formula_row& f, formula&, std::string& errmes);
void sufficiency(const formula_row& f, formula&, std::string& errmes);
void summary_values(const formula_row& f, formula&, std::string& errmes);
void summary_production_tax(const formula_row& f, formula&, std::string& errmes);
void summary_column(const formula_row& f, formula&, std::string& errmes);
void summary_exports(const formula_row& f, formula&, std::string& errmes);
void summary_domestic_taxes(const formula_row& f, formula&, std::string& errmes);
void summary_import_taxes(const formula_row& f, formula&, std::string& errmes);
void summary_tariffs(const formula_row& f, formula&, std::string& errmes);
void summary_imports(const formula_row& f, formula&, std::string& errmes);
void commodity_balance(const formula_row& f, formula&, std::string& errmes);
void activity_balance(const formula_row& f, formula&, std::string& errmes);
void activity_balance_percent(const formula_row& f, formula&, std::string& errmes);
void commodity_balance_percent(const formula_row& f, formula&, std::string& errmes);

}  // namespace ormaview::bodies
