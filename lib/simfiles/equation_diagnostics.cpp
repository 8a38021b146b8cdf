#include "simfiles/equation_diagnostics.h"

#include <algorithm>
#include <vector>

#include "base/error_text.h"
#include "base/kv_callinfo.h"
#include "base/termination.h"

row_column_flags eqrcz2(int32_t totrow, int32_t totcol, std::string_view type, int32_t eqnz,
                        std::span<const float> eqcoef, std::span<const int32_t> eqrow, std::span<const int32_t> eqcol,
                        std::string& errmes) {
    static const kv_callinfo::routine_name name{"EQRCZ2"};
    kv_callinfo::call_frame frame(name);
    if (type != "eqs" && type != "lhs") {
        error_text::stop_with_errmes("EQRCZ2", "E-Unexpected type", termination::internal_error, errmes);
    }
    struct counts {
        int32_t entries = 0;
        int32_t nonzero = 0;
    };
    std::vector<counts> rows(static_cast<std::size_t>(std::max(totrow, 0)));
    std::vector<counts> cols(static_cast<std::size_t>(std::max(totcol, 0)));
    const auto count = [](std::vector<counts>& c, int32_t k, bool nonzero) {
        if (k < 1 || k > static_cast<int32_t>(c.size())) return;
        ++c[static_cast<std::size_t>(k - 1)].entries;
        if (nonzero) ++c[static_cast<std::size_t>(k - 1)].nonzero;
    };
    for (std::size_t p = 0; p < static_cast<std::size_t>(std::max(eqnz, 0)); ++p) {
        const bool nonzero = !(eqcoef[p] == 0.0f);
        count(rows, eqrow[p], nonzero);
        count(cols, eqcol[p], nonzero);
    }
    const auto none = [](const counts& c) { return c.entries == 0; };
    const auto all_zero = [](const counts& c) { return c.nonzero == 0; };
    return {std::ranges::any_of(rows, none), std::ranges::any_of(rows, all_zero), std::ranges::any_of(cols, none),
            std::ranges::any_of(cols, all_zero)};
}
