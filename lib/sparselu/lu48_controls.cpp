#include "sparselu/lu48_controls.h"

#include "base/mgdebg.h"

namespace lu48 {

namespace {

// What the analysis and the factorisation hand on alike; ICNTL5(3) = 0 keeps the LU50
// routines silent and ICNTL5(7) = 0 lets them choose pivots freely.
lu50_controls common_controls(const cntl_array& cntl, const icntl_array& icntl, const keep_layout& layout,
                              std::span<const int32_t> keep, int32_t nb, int32_t jb) {
    lu50_controls c;
    for (std::size_t k = 0; k < c.cntl.size(); ++k) c.cntl[k] = cntl[k];
    c.icntl[0] = icntl[0];
    c.icntl[1] = icntl[1];
    c.icntl[2] = 0;
    c.icntl[3] = icntl[3];
    c.icntl[4] = icntl[4];
    c.icntl[5] = icntl[7] != 0 ? keep[static_cast<std::size_t>(layout.block_changed_columns(nb, jb) - 1)] : 0;
    c.icntl[6] = 0;
    return c;
}

}  // namespace

lu50_controls lu50_controls_for_analysis(const cntl_array& cntl, const icntl_array& icntl, int32_t job,
                                         const keep_layout& layout, std::span<const int32_t> keep, int32_t nb,
                                         int32_t jb) {
    lu50_controls c = common_controls(cntl, icntl, layout, keep, nb, jb);
    if (job == 2) {
        c.icntl[3] = 1;  // the given order: one column is enough
        c.icntl[6] = 2;
    } else if (job == 3) {
        c.icntl[6] = 1;  // diagonal pivots only
    }
    return c;
}

lu50_controls lu50_controls_for_factorisation(const cntl_array& cntl, const icntl_array& icntl,
                                              const keep_layout& layout, std::span<const int32_t> keep,
                                              int32_t nb, int32_t jb) {
    return common_controls(cntl, icntl, layout, keep, nb, jb);
}

}  // namespace lu48

void lu48i(lu48::cntl_array& cntl, lu48::icntl_array& icntl) {
    cntl = {mgdebg::is_on(207) ? 0.5f : 0.4f, 0.1f, 0.0f, 0.0f, 0.05f};
    icntl = {0, 0, 0, 3, 256, 1, 1, 0, 10};
}
