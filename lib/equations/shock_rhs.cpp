/*
 * Builds the right-hand side by adding shock times column for one shocked component after another,
 * so the work follows the nonzeros of the shocked columns. Two offsets move through the variables
 * together: base counts all components and finds the matrix column, nshuse counts only the shocked
 * ones and finds the shock value.
 */
#include "equations/shock_rhs.h"

#include <algorithm>

#include "base/kv_callinfo.h"
#include "har/component_lists.h"

void nvcirh(int32_t nvar, std::span<const int32_t> vectle, int32_t nequat, std::span<const int32_t> shockc,
            int32_t tshlis, std::span<const int32_t> shockl, std::span<const float> shock, std::span<const float> a,
            std::span<const int32_t> irn, std::span<const int32_t> colptr, std::span<float> sbtcol, int32_t& nshuse,
            std::span<int32_t> nshcol, std::string& errmes) {
    static const kv_callinfo::routine_name name{"NVCIRH"};
    kv_callinfo::call_frame frame(name);
    nshuse = 0;
    std::fill_n(sbtcol.begin(), nequat, 0.0f);
    int32_t base = 0;
    int32_t nlistu = 0;
    for (int32_t v = 0; v < nvar; ++v) {
        const int32_t size = vectle[static_cast<std::size_t>(v)];
        const int32_t count = shockc[static_cast<std::size_t>(v)];
        if (count != 0) {
            cntpos(size, count, tshlis, shockl, nlistu, nshcol, errmes);
            for (int32_t j = 1; j <= size; ++j) {
                const int32_t position = nshcol[static_cast<std::size_t>(j - 1)];
                if (position == 0) continue;
                // nshcol holds the component's 1-based place among the variable's own shocks, and
                // 0 means not shocked. With nshuse = 5 and place 2 this reads shock[6], the
                // seventh value of the list.
                const float s = shock[static_cast<std::size_t>(nshuse + position - 1)];
                const auto column = static_cast<std::size_t>(base + j - 1);
                // colptr and irn are 1-based. The last column also reads colptr[column + 1], so
                // colptr needs one element more than there are columns.
                for (int32_t k = colptr[column]; k < colptr[column + 1]; ++k) {
                    float& row = sbtcol[static_cast<std::size_t>(irn[static_cast<std::size_t>(k - 1)] - 1)];
                    row = row + a[static_cast<std::size_t>(k - 1)] * s;
                }
            }
        }
        base += size;
        nshuse += count;
    }
}
