/*
 * Keeps one float array per table entry, numbered from 1, and binds the arrays to the driver's
 * storage procedures and the library's view hook. ssalvc sizes and zeroes them, and ssvtp then
 * hands out raw pointers into them. ssdavc and reset drop the storage, so views taken earlier must
 * be taken again after the next ssalvc. The closures built at the end hold references to both
 * stores, not copies.
 */
#include "driver/variable_storage.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "tables/object_sizes.h"

namespace variable_storage {

using coefficient_storage::element_count;

// arrays_ is sized from table_, not from the moved-from parameter; this relies on table_ being
// declared first in the class.
store::store(std::vector<variable> table) : table_(std::move(table)), arrays_(table_.size()) {}

store::array* store::find(int32_t vcno) {
    return vcno >= 1 && vcno <= count() ? &arrays_[static_cast<std::size_t>(vcno - 1)] : nullptr;
}

const store::array* store::find(int32_t vcno) const {
    return vcno >= 1 && vcno <= count() ? &arrays_[static_cast<std::size_t>(vcno - 1)] : nullptr;
}

bool store::allocated(int32_t vcno) const {
    const array* a = find(vcno);
    return a && a->allocated;
}

std::span<const int64_t> store::extents(int32_t vcno) const {
    const array* a = find(vcno);
    return a ? std::span<const int64_t>(a->extents) : std::span<const int64_t>();
}

std::span<float> store::values(int32_t vcno) {
    array* a = find(vcno);
    return a ? std::span<float>(a->values) : std::span<float>();
}

void store::ssalvc(std::string& errmes) {
    for (int32_t vcno = 1; vcno <= count(); ++vcno) {
        if (!table_[static_cast<std::size_t>(vcno - 1)].stored) continue;
        // The size check comes before the allocated test, so a repeated call still checks arrays
        // it then leaves alone.
        mgtarsz2("vc", vcno, errmes);
        array& a = arrays_[static_cast<std::size_t>(vcno - 1)];
        if (a.allocated) continue;
        std::vector<int64_t> extents =
            coefficient_storage::index_extents(table_[static_cast<std::size_t>(vcno - 1)].indices);
        const int64_t n = element_count(extents);
        // A negative element count takes the same error path as a failed allocation.
        bool ok = n >= 0;
        if (ok) {
            try {
                a.values.assign(static_cast<std::size_t>(n), 0.0f);
            } catch (const std::exception&) {  // no memory, or more than a vector holds
                ok = false;
            }
        }
        if (!ok) {
            termination::error_stop(padded_ ? "SSALVC    " : "SSALVC", errmes, termination::allocation_error, 5014);
            continue;
        }
        // Bounds and flag are set only once the values exist, so a failed array stays unallocated.
        a.extents = std::move(extents);
        a.allocated = true;
    }
}

void store::ssvtp(int32_t vcno, mgbas1::tpcsvcrpointers& cvrp, std::string& errmes) {
    array* a = find(vcno);
    // The null test must come first: it keeps an out-of-range vcno from indexing table_.
    if (!a || !table_[static_cast<std::size_t>(vcno - 1)].stored) {
        fixed::assign(errmes, "E-Unexpected VCNO");
        termination::error_stop(padded_ ? "SSVTP     " : "SSVTP", errmes, termination::ordinary_error);
        return;
    }
    const auto& indices = table_[static_cast<std::size_t>(vcno - 1)].indices;
    // A variable without indices is viewed as a vector: rank becomes 1 and, with no extents
    // stored, the loop below sets upper[0] to 1.
    const int32_t rank = std::max<int32_t>(static_cast<int32_t>(indices.size()), 1);
    auto& v = cvrp.slot(rank);
    v.rank = rank;
    if (!a->allocated) {
        // No storage yet: a view without elements, never a dangling one.
        v.data = nullptr;
        v.upper.fill(0);
        return;
    }
    v.data = a->values.data();
    for (int32_t k = 0; k < rank; ++k) {
        v.upper[static_cast<std::size_t>(k)] =
            k < static_cast<int32_t>(a->extents.size()) ? a->extents[static_cast<std::size_t>(k)] : 1;
    }
}

void store::ssdavc() {
    for (array& a : arrays_) a = array();
}

void store::reset() {
    for (array& a : arrays_) a = array();
}

program_hooks::table hooks(coefficient_storage::store& coefficients, store& variables) {
    program_hooks::table t = coefficients.hooks();
    t.mgvtp = [&variables](int32_t vcno, mgbas1::tpcsvcrpointers& cvrp, mgbas1::tpcsvcdpointers& cvdp,
                           mgbas1::tpcsvcipointers& cvip, mgbas1::tpcscpointers& cscp, std::string& errmes) {
        // All four records are initialised first because ssvtp fills just one slot of cvrp, the
        // one for the variable's rank.
        mgbas1::mginitspv3(cvrp, errmes);
        mgbas1::mginitdpv3(cvdp, errmes);
        mgbas1::mginitipv3(cvip, errmes);
        mgbas1::mginitcp(cscp, errmes);
        variables.ssvtp(vcno, cvrp, errmes);
    };
    return t;
}

generated_program::simulation_storage procedures(coefficient_storage::store& coefficients, store& variables) {
    generated_program::simulation_storage s;
    s.ssalvc = [&variables](std::string& errmes) { variables.ssalvc(errmes); };
    s.ssaluc = [&coefficients](std::string& errmes) { coefficients.ssaluc(errmes); };
    s.ssdavc = [&variables] { variables.ssdavc(); };
    s.ssdauc = [&coefficients] { coefficients.ssdauc(); };
    return s;
}

}  // namespace variable_storage
