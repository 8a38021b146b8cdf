/*
 * Splits stored restriction text into operator and bound pairs, then checks that each pair can be
 * used.
 */
#include "model/range_restrictions.h"

#include <algorithm>

#include "base/numbers_text.h"
#include "tables/mrmgcom1.h"

namespace range_restrictions {

std::vector<restriction> of(int32_t p) {
    const auto& store = mrmgcom1::vars();
    const int32_t count = p > 0 ? 1 : 2;
    // Widened before negating, so the lowest int32_t does not overflow. With p = -1 and text
    // GE0LE1, the first bound stops at the L in position 4 and the second restriction starts
    // there.
    int64_t pos = p > 0 ? p : -static_cast<int64_t>(p);
    const int64_t end = std::min<int64_t>(store.tpcsvr, store.csvrst.size());
    std::vector<restriction> out;
    for (int32_t k = 0; k < count && pos + 1 <= end; ++k) {
        restriction r;
        r.op = {store.csvrst(pos), store.csvrst(pos + 1)};
        pos += 2;
        while (pos <= end && r.bound.size() < 20 && store.csvrst(pos) != 'L' && store.csvrst(pos) != 'G') {
            r.bound.push_back(store.csvrst(pos++));
        }
        out.push_back(r);
    }
    return out;
}

bool well_formed(int32_t p) {
    const std::vector<restriction> all = of(p);
    // of() returns fewer entries when the text ends early, so the count is checked first.
    if (all.size() != (p > 0 ? 1u : 2u)) return false;
    for (const restriction& r : all) {
        if (r.op != "LE" && r.op != "LT" && r.op != "GE" && r.op != "GT") return false;
        bool isok = false;
        float c = 0.0f;
        std::string errmes(70, ' ');
        kvchtr(r.bound, isok, c, errmes);
        if (!isok) return false;
    }
    return true;
}

}  // namespace range_restrictions
