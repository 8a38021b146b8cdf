// The store's entries renumbered into the bordered block layout, and the test that every
// entry outside the border lies in the diagonal block of its row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stepsolve/tear_layout.h"

namespace tear_case {

// Entry k of the store (index k-1) with its new row and column numbers.
struct permuted_entries {
    std::vector<int32_t> eqrowcopy, eqcolcopy;
    std::vector<float> eqcoefcopy;
};

// Renumbers the mgmnz store's entries; lists every entry that breaks the form (naming its
// row and column) and then ends the run with "E-Not SBBD form".
permuted_entries permute_entries(const layout& l, std::string& errmes);

}  // namespace tear_case
