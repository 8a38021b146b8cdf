#include "ormapar/formulas.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "driver/statement_frame.h"
#include "ormapar/storage.h"

namespace ormapar {

namespace {

using enum fill;

const std::array<formula_row, 29> formulas{{
    {1, 21, 141, 1, constant, 1.0f},    {2, 22, 144, 2, constant, 1.0f},    {3, 23, 147, 3, constant, 1.0f},
    {4, 24, 150, 4, constant, -1.0f},   {5, 25, 153, 5, constant, 10.0f},   {6, 26, 156, 6, constant, 1.0f},
    {7, 27, 159, 7, constant, 1.0f},    {8, 28, 162, 8, constant, 1.0f},    {9, 29, 165, 9, constant, 1.0f},
    {10, 30, 168, 10, constant, 1.0f},  {11, 31, 171, 11, constant, 1.0f},  {12, 32, 174, 12, constant, -1.0f},
    {13, 33, 177, 13, constant, 1.0f},  {14, 55, 222, 14, constant, 0.0f},  {15, 56, 224, 15, constant, 1.0f},
    {16, 57, 225, 16, constant, 1.0f},  {17, 58, 226, 17, constant, 1.0f},  {18, 59, 227, 18, constant, 1.0f},
    {19, 60, 228, 19, constant, 1.0f},  {20, 61, 229, 20, constant, 1.0f},  {21, 62, 230, 21, constant, 1.0f},
    {22, 63, 231, 22, constant, 1.0f},  {23, 64, 232, 23, constant, 1.0f},  {24, 65, 233, 24, constant, 1.0f},
    {25, 66, 234, 25, constant, 1.0f},  {26, 67, 235, 26, constant, 1.0f},  {27, 85, 261, 27, constant, 0.0f},
    {28, 86, 262, 27, first_column, 1.0f}, {29, 92, 270, 28, position, 0.0f},
}};

// The loop extents of the coefficient's indices from the current set sizes; they must be
// the extents its array was allocated with, so the loops stay inside the array.
std::vector<int64_t> loop_extents(int32_t csno, std::string& errmes) {
    const coefficient_storage::store& s = coefficients();
    std::vector<int64_t> loops;
    for (const coefficient_storage::index& i : s.entry(csno).indices) {
        loops.push_back(i.setno > 0 ? statement_frame::extent(i.setno) : i.fixed);
    }
    const auto stored = s.extents(csno);
    // The description files plan the storage and the sets' sizes: other files than the
    // program's (or damaged ones) give the formula's coefficient none of these sizes.
    if (!s.allocated(csno) || !std::equal(loops.begin(), loops.end(), stored.begin(), stored.end())) {
        kv_output::kv_to_out('t', 0, " %% The program computes coefficient '", s.entry(csno).name,
                             "' where the description files beside it give it no storage over its sets' sizes: they "
                             "are not the files the program was made with, or are damaged.");
        fixed::assign(errmes, "E-Coefficient storage does not match the set sizes");
        termination::error_stop("FMLOOPS", errmes, termination::reached_by_input);
    }
    return loops;
}

template <class T>
void set(std::span<T> a, const formula_row& f, const std::vector<int64_t>& loops) {
    switch (f.how) {
        case constant:
            std::fill(a.begin(), a.end(), static_cast<T>(f.value));
            break;
        case first_column:
            // The first element of the second index exists only when that index is not empty.
            if (loops.size() == 2 && loops[1] >= 1) std::fill_n(a.begin(), loops[0], static_cast<T>(f.value));
            break;
        case position:
            for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<T>(i + 1);
            break;
    }
}

}  // namespace

const formula_row& formula(int32_t number) { return formulas.at(static_cast<std::size_t>(number - 1)); }

void compute(const formula_row& f, int32_t axtun, std::string& errmes) {
    coefficient_storage::store& s = coefficients();
    const statement_frame::formula_statement st{s.entry(f.csno).name, f.igno, f.number, f.mir_line};
    statement_frame::run_formula(st, axtun, errmes, [&](statement_frame::formula&) {
        const std::vector<int64_t> loops = loop_extents(f.csno, errmes);
        if (s.entry(f.csno).type == coefficient_storage::element::real) {
            set(s.reals(f.csno), f, loops);
        } else {
            set(s.integers(f.csno), f, loops);
        }
    });
}

}  // namespace ormapar
