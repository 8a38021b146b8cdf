/*
 * Keeps one shared instance of the element tables and one of the subset-map tables, each created
 * at the first call of its vars(), and sizes the name store and the index-value stack through the
 * common storage helpers.
 */
#include "tables/element_store.h"

#include <algorithm>

#include "base/kv_callinfo.h"
#include "base/run_state.h"
#include "tables/storage.h"

namespace pvinc3 {

void variables::reset() { *this = variables{}; }

variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

void allel(std::string_view action, int32_t n1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ALLEL"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    // The cast picks the base whose each_column covers stel and longstel; variables inherits two
    // of them, so the bare name would be ambiguous.
    mrmgcom1::storage::renewing(static_cast<element_names&>(v), "ALLEL ", action, std::max(n1, 1), v.mmel, errmes);
}

void mgaiinsvsk(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAIINSVSK"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    mrmgcom1::storage::stack(static_cast<index_values&>(v), "MRAIINSVSK", action, desval, minval,
                             v.dim_iins_values_stack, errmes);
}

}  // namespace pvinc3

namespace pvinc6 {

void variables::reset() { *this = variables{}; }

variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

}  // namespace pvinc6
