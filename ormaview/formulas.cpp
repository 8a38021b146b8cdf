/*
 * Lists the program's formula statements as rows and runs one row at a time. compute() opens a
 * statement frame for the row's coefficient, checks the subsets whose first element is read, then
 * calls the row's body with the row itself, so one body can serve many rows. view() and
 * positions() compare a coefficient's array or a subset's map with the current set sizes before
 * giving it out. Whatever fails these checks goes through refuse(), which ends in
 * termination::error_stop.
 */
#include "ormaview/formulas.h"

#include <algorithm>
#include <span>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "driver/statement_frame.h"
#include "ormaview/formulas_access.h"
#include "ormaview/formulas_bodies.h"
#include "ormaview/storage.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"

namespace ormaview {

namespace {

using namespace bodies;

// number, statement, source line, result, body, operands, position(s), subset, first
// elements read, index names.
const std::array<formula_row, formula_count> formulas{{
    {1, 93, 315, 30, sum, {6, 7}},
    {2, 95, 319, 31, total_over_first, {30}},
    {3, 97, 325, 32, sum, {8, 9}},
    {4, 99, 329, 33, total_over_first, {32}},
    {5, 101, 335, 34, sum, {10, 11}},
    {6, 103, 340, 35, total_over_first, {34}},
    {7, 105, 346, 36, mapped_first, {2}, 0, 0, 4},
    {8, 106, 348, 36, mapped_first, {4, 5}, 0, 0, 5},
    {9, 108, 354, 37, total_over_first, {36}},
    {10, 110, 360, 38, total_over_second, {1}},
    {11, 112, 366, 39, vexports, {26, 15}},
    {12, 114, 374, 40, vimports, {27}},
    {13, 116, 385, 41, difference, {28, 29}},
    {14, 118, 391, 42, difference, {16, 1}},
    {15, 120, 397, 43, etax, {36, 16}, 0, 0, 4},
    {16, 122, 403, 44, difference, {5, 18}},
    {17, 124, 407, 45, difference, {4, 17}},
    {18, 126, 413, 46, difference, {9, 22}},
    {19, 128, 417, 47, difference, {8, 21}},
    {20, 130, 423, 48, difference, {7, 20}},
    {21, 132, 427, 49, difference, {6, 19}},
    {22, 134, 433, 50, difference, {11, 23}},
    {23, 136, 437, 51, difference, {10, 24}},
    {24, 138, 443, 52, difference, {26, 14}},
    {25, 140, 449, 53, difference, {25, 27}},
    {26, 142, 454, 54, vdb, {20, 22, 23, 18}},
    {27, 146, 460, 55, vcb, {14, 54, 15}, 0, 0, 1},
    {28, 148, 466, 56, slab, {31}, 1},
    {29, 149, 468, 56, slab, {35}, 2},
    {30, 150, 470, 56, slab, {33}, 3},
    {31, 151, 472, 56, slab, {39}, 4},
    {32, 152, 474, 56, negated_slab, {40}, 5},
    {33, 154, 479, 57, netfactinc, {38, 13}},
    {34, 156, 484, 58, netaxes, {}},
    {35, 158, 498, 59, slab, {57}, 1},
    {36, 159, 500, 59, slab, {58}, 2},
    {37, 160, 502, 59, slab, {13}, 3},
    {38, 162, 507, 60, difference, {35, 13}},
    {39, 164, 512, 61, slab, {3}, 1},
    {40, 165, 514, 61, negated_slab, {60}, 2},
    {41, 167, 519, 62, current_account_exports, {26, 15}, 1, 0, 1},
    {42, 168, 521, 62, current_account_exports, {26}, 1, 0, 2},
    {43, 169, 523, 62, current_account_imports, {27}, 2},
    {44, 171, 537, 63, slab, {14}, 1},
    {45, 172, 539, 63, slab, {52}, 2},
    {46, 174, 544, 64, slab, {27}, 1},
    {47, 175, 546, 64, slab, {53}, 2},
    {48, 177, 551, 65, slab, {26}, 1},
    {49, 178, 553, 65, slab_difference, {27, 26}, 2},
    {50, 180, 570, 66, zero, {}},
    {51, 181, 572, 66, middle, {54}, 1},
    {52, 182, 574, 66, middle_mapped, {15}, 2, 0, 1},
    {53, 183, 576, 66, middle_total_over_last, {14}, 3},
    {54, 185, 585, 67, middle_total_over_second, {18}, 1},
    {55, 186, 587, 67, middle, {20}, 2},
    {56, 187, 589, 67, middle, {22}, 3},
    {57, 189, 598, 68, middle_total_over_second, {17}, 1},
    {58, 190, 600, 68, middle, {19}, 2},
    {59, 191, 602, 68, middle, {21}, 3},
    {60, 193, 612, 69, slab, {37}, 1},
    {61, 194, 614, 69, slab_total_over_first, {41}, 2},
    {62, 198, 622, 70, sufficiency, {55, 25, 54}},
    {63, 202, 639, 71, nvfp_block, {16}, 1, 1, 4},
    {64, 203, 641, 71, nvfp_block, {}, 2, 1, 4},
    {65, 204, 643, 71, nvfp_block, {18}, 1, 1, 5},
    {66, 205, 645, 71, nvfp_block, {17}, 2, 1, 5},
    {67, 206, 648, 71, nvfp_block, {43}, 1, 2, 4},
    {68, 207, 650, 71, nvfp_block, {}, 2, 2, 4},
    {69, 208, 652, 71, nvfp_block, {44}, 1, 2, 5},
    {70, 209, 654, 71, nvfp_block, {45}, 2, 2, 5},
    {71, 211, 659, 72, block, {20}, 1, 1},
    {72, 212, 661, 72, block, {19}, 2, 1},
    {73, 213, 663, 72, block, {48}, 1, 2},
    {74, 214, 665, 72, block, {49}, 2, 2},
    {75, 216, 671, 73, block, {22}, 1, 1},
    {76, 217, 673, 73, block, {21}, 2, 1},
    {77, 218, 675, 73, block, {46}, 1, 2},
    {78, 219, 677, 73, block, {47}, 2, 2},
    {79, 221, 682, 74, block, {23}, 1, 1},
    {80, 222, 684, 74, block, {24}, 2, 1},
    {81, 223, 686, 74, block, {50}, 1, 2},
    {82, 224, 688, 74, block, {51}, 2, 2},
    {83, 245, 763, 75, rate, {28, 29}, 0, 0, 0, {}, {"c", "a", "r"}},
    {84, 247, 768, 76, rate, {16, 1}, 0, 0, 0, {}, {"e", "a", "r"}},
    {85, 249, 773, 77, rate, {36, 16}, 0, 0, 4, {}, {"e", "a", "r"}},
    {86, 251, 778, 78, rate, {7, 20}, 0, 0, 0, {}, {"c", "r"}},
    {87, 253, 782, 79, rate, {6, 19}, 0, 0, 0, {}, {"c", "r"}},
    {88, 255, 787, 80, rate, {9, 22}, 0, 0, 0, {}, {"c", "r"}},
    {89, 257, 791, 81, rate, {8, 21}, 0, 0, 0, {}, {"c", "r"}},
    {90, 259, 796, 82, rate, {11, 23}, 0, 0, 0, {}, {"c", "r"}},
    {91, 261, 800, 83, rate, {10, 24}, 0, 0, 0, {}, {"c", "r"}},
    {92, 263, 805, 84, rate, {5, 18}, 0, 0, 0, {}, {"c", "a", "r"}},
    {93, 265, 810, 85, rate, {4, 17}, 0, 0, 0, {}, {"c", "a", "r"}},
    {94, 267, 815, 86, rate, {26, 14}, 0, 0, 0, {}, {"c", "s", "d"}},
    {95, 269, 820, 87, rate, {25, 27}, 0, 0, 0, {}, {"c", "s", "d"}},
    {96, 298, 847, 88, zero, {}},
    {97, 299, 848, 88, mapped_first, {15}, 0, 0, 1},
    {98, 301, 853, 89, zero, {}},
    {99, 302, 855, 89, summary_values, {36}},
    {100, 303, 856, 89, summary_production_tax, {41}, 0, 0, 0, {12}},
    {101, 306, 857, 89, summary_column, {32}, 0, 0, 0, {18}},
    {102, 309, 858, 89, summary_column, {30}, 0, 0, 0, {19}},
    {103, 312, 859, 89, summary_column, {34}, 0, 0, 0, {20}},
    {104, 315, 860, 89, summary_exports, {26, 88}, 0, 0, 0, {21}},
    {105, 318, 863, 89, summary_domestic_taxes, {48, 46, 50, 52, 44}, 0, 0, 0, {22}},
    {106, 321, 870, 89, summary_import_taxes, {49, 47, 51, 45}, 0, 0, 0, {23}},
    {107, 324, 876, 89, summary_tariffs, {53}, 0, 0, 0, {24}},
    {108, 327, 879, 89, summary_imports, {19, 21, 24, 17}, 0, 0, 0, {25, 24}},
    {109, 332, 892, 90, commodity_balance, {28}},
    {110, 334, 896, 91, activity_balance, {28}},
    {111, 337, 902, 91, activity_balance_percent, {28}},
    {112, 338, 904, 90, commodity_balance_percent, {28}},
}};

// Prints the detailed report if there is one, then puts the short text in errmes, which error_stop
// receives. It does not return, and callers depend on that: the code after each call assumes that
// the test before it passed.
[[noreturn]] void refuse(std::string_view caller, const std::string& report, std::string_view text, int32_t type,
                         std::string& errmes) {
    if (!report.empty()) kv_output::kv_to_out_1('t', 0, m_str::str(report));
    fixed::assign(errmes, text);
    termination::error_stop(caller, errmes, type);
}

std::string quoted(std::string_view s) { return "\"" + std::string(fixed::trim(s)) + "\""; }

// A number outside 1..numst has no name to look up, so it is written as "number N". A message
// about a bad set number can therefore be built without reading the tables out of range.
std::string set_name(int32_t s) {
    const auto& m = mrmgcom1::vars();
    return s >= 1 && s <= m.numst ? quoted(m.stnam(s)) : "number " + std::to_string(s);
}

}  // namespace

// The lookup is by position, so rows must stay in number order without gaps: formula(27) is the
// 27th row. at() throws for 0 and for numbers past the end.
const formula_row& formula(int32_t number) { return formulas.at(static_cast<std::size_t>(number - 1)); }

int64_t size_of(int32_t s) { return statement_frame::extent(s); }

// Gives the data of coefficient csno with one extent per index, after checking that the array was
// allocated with the sizes the loops will use. Callers can index with these extents and need no
// size check of their own.
array_view view(int32_t csno, std::string& errmes) {
    coefficient_storage::store& s = coefficients();
    const auto& indices = s.entry(csno).indices;
    const std::span<const int64_t> stored = s.extents(csno);
    array_view v;
    // The number of extents must agree before the loop starts, because stored[k] is read for each
    // k of indices and a span does not check its subscript.
    bool fits = s.allocated(csno) && stored.size() == indices.size();
    for (std::size_t k = 0; fits && k < indices.size(); ++k) {
        // The loops step through an index over a set with the set's current size.
        const int64_t loop = indices[k].setno > 0 ? size_of(indices[k].setno) : indices[k].fixed;
        // If a set now has 10 elements but the array was allocated for 8, then 10 differs from 8
        // and the view is refused, since stepping with 10 would reach wrong elements. The loop
        // ends at the first mismatch.
        fits = loop == stored[k];
        v.extent[k] = loop;
    }
    if (!fits) {
        const std::string name(s.entry(csno).name);
        refuse("FMVIEW",
               "%% Coefficient number " + std::to_string(csno) + (name.empty() ? "" : " " + quoted(name)) +
                   " is not held with the sizes of its sets: the description files beside the program are not the "
                   "files it was made with, or are damaged.",
               "E-Coefficient storage does not match the set sizes", termination::reached_by_input, errmes);
    }
    // Taken only after the shape has been accepted, because a bare pointer carries no size to
    // check later.
    v.data = s.reals(csno).data();
    return v;
}

// Gives, for each element of the subset's small set, its position in the big set, counted from 1.
// Passing 0 for small accepts whichever small set the subset has, while big must always match.
std::vector<int64_t> positions(int32_t ssno, int32_t small, int32_t big, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    const auto& store = pvinc6::vars().ssmp;
    const std::string who = "Subset number " + std::to_string(ssno);
    // The range test on ssno comes first because the later tests use it as an index.
    if (ssno < 1 || ssno > m.numss || (small != 0 && m.ssltsn(ssno) != small) || m.ssbgsn(ssno) != big) {
        refuse("FMMAPS",
               "%% " + who + " is not the subset of set " + set_name(big) + " that the formulas of this program read.",
               "E-Model description does not fit the program's formulas", termination::ordinary_error, errmes);
    }
    const int64_t n = size_of(m.ssltsn(ssno));
    // ssmpst can be shorter than the number of subsets. A subset beyond its end gets 0, which the
    // next test treats as having no map.
    const int64_t first = ssno <= m.ssmpst.size() ? m.ssmpst(ssno) : 0;
    // The map is n consecutive entries of the store: with first 5 and n 3 it occupies 5 to 7, so
    // the store needs at least 7. An empty subset needs no map and yields an empty result.
    if (n > 0 && (first < 1 || first + n - 1 > store.size())) {
        refuse("FMMAPS", "%% " + who + " has no map of its elements.", "E-Subset map not set",
               termination::internal_error, errmes);
    }
    std::vector<int64_t> p(static_cast<std::size_t>(n));
    const int64_t limit = size_of(big);
    for (int64_t k = 0; k < n; ++k) {
        p[static_cast<std::size_t>(k)] = store(first + k);
        // With a big set of 10 elements, positions 1 to 10 pass and 0 or 11 are refused, so a
        // caller can use each returned value as an index into the big set. The message counts
        // elements from 1, hence k + 1.
        if (p[static_cast<std::size_t>(k)] < 1 || p[static_cast<std::size_t>(k)] > limit) {
            refuse("FMMAPS",
                   "%% " + who + " maps its element " + std::to_string(k + 1) + " to position " +
                       std::to_string(p[static_cast<std::size_t>(k)]) + " of set " + set_name(big) + ".",
                   "E-Subset map outside its set", termination::internal_error, errmes);
        }
    }
    return p;
}

// Refuses to run a formula that reads the first element of an empty subset. The row lists the
// subset numbers concerned: row 108 has 25 and 24, and row 1 has none.
void check_first_elements(const formula_row& f, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    for (const int32_t ssno : f.first_of) {
        // Zero marks an unused slot. The loop goes on to the next slot instead of ending, so a
        // zero need not be the last.
        if (ssno == 0) continue;
        // Has to precede ssltsn, which is indexed by the subset number.
        if (ssno > m.numss) {
            refuse("FMMAPS", "%% Subset number " + std::to_string(ssno) + " is not in the model description.",
                   "E-Model description does not fit the program's formulas", termination::ordinary_error, errmes);
        }
        const int32_t small = m.ssltsn(ssno);
        if (size_of(small) >= 1) continue;
        refuse("CKSSNE",
               "%% Set " + set_name(small) + " (subset number " + std::to_string(ssno) + " of set " +
                   set_name(m.ssbgsn(ssno)) + ") is empty, but the formula for coefficient " +
                   quoted(coefficients().entry(f.csno).name) + " reads its first element.",
               "E-Empty subset read by a formula", termination::ordinary_error, errmes);
    }
}

// Runs one formula row. The lambda refers to f and errmes of this call, so run_formula must use it
// before compute() returns.
void compute(const formula_row& f, int32_t axtun, std::string& errmes) {
    const statement_frame::formula_statement st{coefficients().entry(f.csno).name, f.igno, f.number, f.mir_line};
    statement_frame::run_formula(st, axtun, errmes, [&](statement_frame::formula& frame) {
        // Runs inside the frame and ahead of the body, so a body that reads a subset's first
        // element can count on there being one.
        check_first_elements(f, errmes);
        // The row is passed along because the body finds its operands in it: rows 13 and 14 share
        // the body difference, but row 13 reads coefficients 28 and 29 and row 14 reads 16 and 1.
        f.body(f, frame, errmes);
    });
}

}  // namespace ormaview
