/*
 * Allocates and grows the subset-map store together with two neighbouring stores, and keeps a
 * 32-bit copy of the maps. For the map and name stores, growth copies the kept entries aside, lets
 * the allocator free and renew the column, then puts the copy back. The caller states the capacity
 * it believes the store has, and a mismatch stops the run before anything is freed. The 32-bit
 * copy is rebuilt from nothing each time, with the bounds taken from the tables as they stand at
 * that moment.
 */
#include "model/subset_maps.h"

#include <algorithm>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "base/array_helpers.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"
#include "tables/storage.h"

namespace pvinc6 {

void allssm(std::string_view action, int64_t n1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ALLSSM"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    const std::string_view a = fixed::trim(action);
    // Action "d" only frees here and then falls through to the allocation it shares with "p"; an
    // unallocated store is a failure for "d".
    if (a == "d") {
        if (!v.ssmp.allocated()) return mrmgcom1::storage::free_failed("ALLSSM", errmes);
        v.ssmp.clear();
    } else if (a != "p") {
        return error_text::stop_with_errmes("ALLSSM", "E-Unexpected ACTION", termination::internal_error, errmes);
    }
    v.dssmp = n1;
    try {
        // With "p" on a store that is still allocated, the throw takes the same path as memory
        // running out, so the existing entries are not replaced unnoticed.
        if (v.ssmp.allocated()) throw std::bad_alloc();
        v.ssmp.allocate(std::max<int64_t>(n1, 0));
    } catch (const std::bad_alloc&) {
        mrmgcom1::storage::allocation_failed("ALLSSM", errmes);
    }
}

void setupssi4(std::string& errmes) {
    static const kv_callinfo::routine_name name{"SetupSSI4"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    auto& m = mrmgcom1::vars();
    // Dropping the old copy first lets this routine be called again after the tables have changed.
    deallssi4(errmes);
    // This only tells the user which sizes are too large; control goes on to the two conversions
    // below, which take the same numbers and check them.
    if (std::max(v.dssmp, v.nssmp) > std::numeric_limits<int32_t>::max()) {
        kv_output::say(" %% The model's subset mappings take a store of ", std::to_string(v.dssmp), " entries, ",
                       std::to_string(v.nssmp), " of them used: fewer or smaller subsets are needed.");
    }
    kvi8toi4(v.dssmp, v.dssmpi4, errmes);
    kvi8toi4(v.nssmp, v.nssmpi4, errmes);
    try {
        v.ssmpi4.allocate(std::max(v.dssmpi4, 0));
        m.ssmpsti4.allocate(int64_t{m.mmnss} + 1);
        m.ssiosi4.allocate(m.mmnss);
    } catch (const std::bad_alloc&) {
        return mrmgcom1::storage::allocation_failed("SetupSSI4", errmes);
    }
    // Runs one entry past numss, which is why ssmpsti4 is allocated with mmnss + 1 entries while
    // ssiosi4 has mmnss.
    for (int32_t s = 1; s <= m.numss + 1; ++s) kvi8toi4(m.ssmpst(s), m.ssmpsti4(s), errmes);
    for (int32_t s = 1; s <= m.numss; ++s) kvi8toi4(m.ssios(s), m.ssiosi4(s), errmes);
    // Converts the entries in use only; the capacity beyond nssmp is allocated but not filled from
    // ssmp.
    for (int32_t i = 1; i <= v.nssmpi4; ++i) kvi8toi4(v.ssmp(i), v.ssmpi4(i), errmes);
}

void deallssi4(std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"DeallSSI4"};
    kv_callinfo::call_frame frame(name);
    vars().ssmpi4.clear();
    mrmgcom1::vars().ssmpsti4.clear();
    mrmgcom1::vars().ssiosi4.clear();
}

}  // namespace pvinc6

namespace {

[[noreturn]] void unexpected_dname(std::string_view caller, std::string_view dname, std::string& errmes) {
    error_text::stop_with_errmes(caller, "E-Unexpected DNAME '" + std::string(dname) + "'",
                                 termination::internal_error, errmes);
}

// Entries 1..n of a column, copied aside before the column is renewed.
template <class T>
bool copy_aside(const mrmgcom1::column<T>& c, int64_t n, std::vector<T>& kept, std::string_view caller,
                std::string& errmes) {
    try {
        // The count is capped at the column's size, so n cannot lead past its end. A false result
        // means that no copy exists and the caller must leave the column as it is.
        kept.assign(c.store().begin(), c.store().begin() + static_cast<std::ptrdiff_t>(std::min(n, c.size())));
        return true;
    } catch (const std::bad_alloc&) {
        mrmgcom1::storage::allocation_failed(caller, errmes);
        return false;
    }
}

}  // namespace

void mgincpi8(int64_t minsiz, int64_t curval, std::string_view dname, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGINCPI8"};
    kv_callinfo::call_frame frame(name);
    // Returns before dname is looked at, so an unknown name is noticed only when growth is needed.
    if (minsiz <= curval) return;
    auto& v = pvinc6::vars();
    if (dname != "DSSMP") return unexpected_dname("MGINCPI8", dname, errmes);
    if (curval != v.dssmp) {
        return error_text::stop_with_errmes("MGINCPI8", "E-curval/DSSMP problem", termination::internal_error,
                                            errmes);
    }
    std::vector<int64_t> kept;
    if (!copy_aside(v.ssmp, curval, kept, "MGINCPI8", errmes)) return;
    // From 1000 entries, a request for 1001 gives 1500 and a request for 4000 gives 4000. The
    // minimum also covers small stores, where half again may add nothing: 3 * 1 / 2 is 1.
    const int64_t capacity = std::max(minsiz, (3 * curval) / 2);
    pvinc6::allssm("d", capacity, errmes);
    v.ssmp.put_back(kept);
}

void mgincp(int32_t minsiz, int32_t curval, std::string_view dname, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGINCP"};
    kv_callinfo::call_frame frame(name);
    if (curval >= minsiz) return;
    auto& v = pvinc3::vars();
    if (dname == "MMEL") {
        if (curval != v.mmel) {
            return error_text::stop_with_errmes("MGINCP", "E-curval/MMEL problem", termination::internal_error,
                                                errmes);
        }
        std::vector<std::string> names;
        std::vector<std::string> long_names;
        // Both name columns are copied before allel runs, since it renews the two together.
        if (!copy_aside(v.stel, curval, names, "MGINCP", errmes)) return;
        if (!copy_aside(v.longstel, curval, long_names, "MGINCP", errmes)) return;
        // The product is taken in 64 bits and capped afterwards: 1500000000 would grow to
        // 2250000000, which becomes 2147483647.
        const int64_t grown = std::max<int64_t>(minsiz, 3 * int64_t{curval} / 2);
        pvinc3::allel("d", static_cast<int32_t>(std::min<int64_t>(grown, std::numeric_limits<int32_t>::max())), errmes);
        v.stel.put_back(names);
        v.longstel.put_back(long_names);
    } else if (dname == "Dim_IINS_Values_Stack") {
        if (curval != v.dim_iins_values_stack) {
            return error_text::stop_with_errmes("MGINCP", "E-curval/Dim_IINS_Values_Stack problem",
                                                termination::internal_error, errmes);
        }
        pvinc3::mgaiinsvsk("d", 2 * minsiz, minsiz, errmes);
    } else {
        unexpected_dname("MGINCP", dname, errmes);
    }
}
