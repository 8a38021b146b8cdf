// Renumbering the entries and the test of the bordered block form.
#include "stepsolve/tear_entries.h"

#include <algorithm>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "equations/lu_input.h"
#include "sparselu/mgmnz.h"
#include "tables/program_hooks.h"

namespace tear_case {

namespace {

// Applies the layout's row and column permutations to a copy of the sparse store and tests the
// block form in the same pass. An entry's block is found by searching the layout's pointers with
// its new row and column number. Entries that break the form are reported under their old numbers,
// since the descriptions of equations and columns go by those. The store itself is left as it was.
m_str::str num(int32_t v) { return m_str::str_from_int(v); }

// The first block t (1..S) with position < pointer(t+1); S+1 when there is none.
int32_t block_of(int32_t position, const std::vector<int32_t>& pointer) {
    // The search skips pointer(1), so the index of the first larger pointer is the block number.
    // With pointers 1, 4, 6, position 3 gives block 1, position 4 gives block 2, and position 6
    // gives 3, which is S+1 and so the border. An empty block has two equal pointers and is passed
    // over.
    const auto it = std::upper_bound(pointer.begin() + 1, pointer.end(), position);
    return static_cast<int32_t>(it - pointer.begin());
}

std::string text_of(int32_t used, const std::string& text) {
    return text.substr(0, static_cast<std::size_t>(std::clamp(used, 0, static_cast<int32_t>(text.size()))));
}

void report_entry(int32_t row, int32_t col, int32_t eqblock, int32_t colblock, int32_t newrow, int32_t newcol,
                  std::string& errmes) {
    std::string rowtext = fixed::blanks(64), coltext = fixed::blanks(64);
    int32_t lrow = 0, lcol = 0;
    kveqn1(row, rowtext, lrow, errmes);
    mglhscoldesc(col, coltext, lcol, errmes);
    kv_output::kv_to_out('t', 0, "Entry ", text_of(lrow, rowtext), " ", text_of(lcol, coltext), " has EqBlock ",
                         num(eqblock), ", ColBlock ", num(colblock));
    kv_output::kv_to_out('t', 0, "EqRowCopy=", num(newrow), ", EqColCopy=", num(newcol));
}

}  // namespace

permuted_entries permute_entries(const layout& l, std::string& errmes) {
    const auto& store = mgmnz::vars();
    const int32_t totrow = static_cast<int32_t>(l.ceqperm.size());
    const auto n = static_cast<std::size_t>(store.eqnz);
    permuted_entries e;
    e.eqrowcopy.resize(n), e.eqcolcopy.resize(n), e.eqcoefcopy.resize(n);
    bool broken = false;
    for (int32_t k = 1; k <= store.eqnz; ++k) {
        const int32_t row = store.eqrow(k), col = store.eqcol(k);
        // Must come before the permutations are read, as both are indexed directly with these
        // numbers.
        if (row < 1 || row > totrow || col < 1 || col > totrow) {
            error_text::stop_with_errmes("MGTearCVE", "E-Store entry outside the LHS", termination::internal_error,
                                         errmes);
        }
        const auto i = static_cast<std::size_t>(k - 1);
        e.eqcoefcopy[i] = store.eqcoef(k);
        e.eqrowcopy[i] = l.ceqperm[static_cast<std::size_t>(row - 1)];
        e.eqcolcopy[i] = l.cvcperm[static_cast<std::size_t>(col - 1)];
        const int32_t eqblock = block_of(e.eqrowcopy[i], l.eqpointer);
        const int32_t colblock = block_of(e.eqcolcopy[i], l.colpointer);
        // A column block above l.blocks is the border, where an entry may stand in any row.
        if (colblock <= l.blocks && colblock != eqblock) {
            report_entry(row, col, eqblock, colblock, e.eqrowcopy[i], e.eqcolcopy[i], errmes);
            // The loop goes on after a bad entry, so the user sees the whole list before the run
            // ends.
            broken = true;
        }
    }
    // Whether the case's blocks hold depends on the closure the user chose: an ordinary error.
    if (broken) error_text::stop_with_errmes("MGTearCVE", "E-Not SBBD form", termination::ordinary_error, errmes);
    return e;
}

}  // namespace tear_case
