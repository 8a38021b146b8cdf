/*
 * Allocates and frees the arrays in which interpreted expressions keep their code and their
 * values. The code columns are allocated one entry per requested count, while a value stack needs
 * dmmtog values for each entry, so dmmtog must have its final value before allril runs. Both
 * allocators and deallril work through their columns in a fixed order and stop at the first
 * failure, which is reported through errmes.
 */
#include "model/expression_values.h"

#include "base/kv_callinfo.h"
#include "base/run_state.h"
#include "tables/storage.h"

namespace pvinc1b {

namespace {

namespace storage = mrmgcom1::storage;

// Allocates one column with n entries; false when the run was stopped.
template <class T>
bool allocate(column<T>& c, int64_t n, std::string_view caller, std::string& errmes) {
    try {
        // A second allocation without a release in between takes the same path as exhausted
        // memory, so callers have one kind of failure to handle.
        if (c.allocated()) throw std::bad_alloc();
        c.allocate(n);
        return true;
    } catch (const std::bad_alloc&) {
        storage::allocation_failed(caller, errmes);
        return false;
    }
}

// Entries of a value stack: dmmtog x n, refused when the count does not fit.
int64_t entries(int32_t dmmtog, int32_t n) {
    if (dmmtog < 0 || n < 0) return -1;
    // Widened before multiplying: 50 values times 50,000,000 entries is 2,500,000,000, which is
    // beyond the 32-bit range.
    return int64_t{dmmtog} * n;
}

}  // namespace

void variables::reset() { *this = variables{}; }

variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

void alloir(int32_t n1, int32_t n2, int32_t n3, int32_t n4, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ALLOIR"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    // The capacities record the requested counts before any allocation, so a nonzero capacity does
    // not by itself show that its column is allocated.
    v.mmpvop = n1, v.mmpvin = n2, v.mmpvrc = n3, v.mmpvic = n4;
    allocate(v.pvop, n1, "ALLOIR", errmes) && allocate(v.pvint, n2, "ALLOIR", errmes) &&
        allocate(v.pvrc, n3, "ALLOIR", errmes) && allocate(v.pvic, n4, "ALLOIR", errmes);
}

void allril(int32_t n1, int32_t n2, int32_t n3, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ALLRIL"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    v.mmpvrs = n1, v.mmpvis = n2, v.mmpvlg = n3;
    // Two entries for the two operands: with dmmtog 50 this is 100 values, and value 1 of the
    // second operand lies at (2 - 1) * 50 + 1 = 51.
    const int64_t pair = entries(v.dmmtog, 2);
    allocate(v.rs.values, entries(v.dmmtog, n1), "ALLRIL", errmes) &&
        allocate(v.is.values, entries(v.dmmtog, n2), "ALLRIL", errmes) &&
        allocate(v.lg.values, entries(v.dmmtog, n3), "ALLRIL", errmes) &&
        allocate(v.rcompare.values, pair, "ALLRIL", errmes) && allocate(v.icompare.values, pair, "ALLRIL", errmes) &&
        allocate(v.lcompare.values, pair, "ALLRIL", errmes);
}

void deallril(std::string& errmes) {
    static const kv_callinfo::routine_name name{"DEALLRIL"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    const auto release = [&](auto& c) {
        if (!c.allocated()) {
            storage::free_failed("DEALLRIL", errmes);
            return false;
        }
        c.clear();
        return true;
    };
    // Same order as in allril. If allril stopped partway, the arrays it did allocate come first
    // and are freed before the first unallocated one ends the chain.
    release(v.rs.values) && release(v.is.values) && release(v.lg.values) && release(v.rcompare.values) &&
        release(v.icompare.values) && release(v.lcompare.values);
}

}  // namespace pvinc1b
