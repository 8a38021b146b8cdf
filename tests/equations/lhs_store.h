// The store of a step's nonzeros as the submatrix routines fill it, for the tests of the
// appends: a system of every column endogenous with its store, and the entries it holds.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "model/solution_storage.h"
#include "sparselu/mgmnz.h"

namespace lhs_store {

// One stored entry; values compare bit for bit (NaN and -0 too).
struct entry {
    float value;
    int32_t row, col;
    bool operator==(const entry& o) const {
        return row == o.row && col == o.col && std::memcmp(&value, &o.value, sizeof value) == 0;
    }
};

inline std::ostream& operator<<(std::ostream& os, const entry& e) {
    return os << "(" << e.value << ", " << e.row << ", " << e.col << ")";
}

// Entries from..eqnz (from 1) that the store holds itself.
inline std::vector<entry> store_entries(int32_t from = 1) {
    auto& s = mgmnz::vars();
    std::vector<entry> e;
    for (int32_t k = from; k <= std::min(s.eqnz, s.minmmnz); ++k) e.push_back({s.eqcoef(k), s.eqrow(k), s.eqcol(k)});
    return e;
}

// A system of `columns` columns and `rows` rows with `subtotals` subtotal slots: every column
// endogenous, no shocks, LHSMAP the identity; the store holds `room` entries and is empty.
inline void system_of(int32_t rows, int32_t columns, int32_t subtotals, int32_t room) {
    auto& s = pvinc5::sol();
    s.mmnrow = rows;
    s.mmncol = columns;
    s.mmsbt = subtotals;
    s.nsubto = subtotals;
    s.nmstsl = 1;
    s.dmstsl = 3;
    s.dim1_mstsol = rows;
    s.shenv.assign(int64_t{columns} * (subtotals + 1), "n");
    s.cumcol.assign(int64_t{rows} * (subtotals + 1), 0.0f);
    s.mstsol.assign(int64_t{rows} * (subtotals + 1) * 3, 0.0f);
    s.newterr.assign(rows, -1.0f);
    s.xshock.assign(columns, 0.0f);
    s.xshoc2.assign(columns, 0.0f);
    s.xshoc3.assign(columns, 0.0f);
    s.lhsmap.assign(columns, 0);
    for (int32_t j = 1; j <= columns; ++j) s.lhsmap(j) = j;
    std::string errmes = fixed::blanks(60);
    mgmnz::allmnz('p', room, room, errmes);
    mgmnz::vars().eqnz = 0;
}

}  // namespace lhs_store
