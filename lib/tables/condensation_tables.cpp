/*
 * Allocates the list columns of the coefficient and variable tables and the tables of condensed
 * and backsolved variables. Each allocator passes one or more columns as a group, with the
 * capacity field that belongs to them, through allocate_once to the shared storage routine. Some
 * of the columns live in mrmgcom1::vars(), the others in this namespace's own vars().
 */
#include "tables/condensation_tables.h"

#include <algorithm>
#include <tuple>

#include "base/kv_callinfo.h"
#include "base/run_state.h"
#include "tables/mrmgcom1.h"
#include "tables/storage.h"

namespace pvinc1 {

namespace {

// Columns seen as one group.
template <class... T>
struct group {
    // References only, so an allocation lands in the table's own columns and the group must not
    // outlive them.
    std::tuple<column<T>&...> columns;
    template <class F>
    void each_column(F&& f) {
        // The comma fold visits the columns from left to right, in the order given to columns_of.
        std::apply([&](auto&... c) { (f(c), ...); }, columns);
    }
};

template <class... T>
group<T...> columns_of(column<T>&... c) {
    return group<T...>{std::tie(c...)};
}

// Group&& takes both the temporary from columns_of and a table's base class passed as an lvalue.
template <class Group>
void allocate_once(Group&& g, std::string_view label, int32_t n, int32_t& capacity, std::string& errmes) {
    mrmgcom1::storage::plain(g, label, n, capacity, errmes);
}

}  // namespace

// Assigning a fresh object replaces all members at once, so a newly added member needs no line
// here.
void variables::reset() { *this = variables{}; }

variables& vars() {
    // One instance, built on the first call and shared by all callers.
    static run_state::registered<variables> v;
    return v;
}

void allcmv(int32_t n1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ALLCMV"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    allocate_once(columns_of(m.csmvc), "ALLCMV", n1, m.dcsmvc, errmes);
}

void allcss(int32_t n1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ALLCSS"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    allocate_once(columns_of(m.csstn), "ALLCSS", n1, m.dcsstn, errmes);
}

void alcsvr(int32_t n1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ALCSVR"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    allocate_once(columns_of(m.csvrst), "ALCSVR", n1, m.dcsvrs, errmes);
}

void allvcs(int32_t n1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ALLVCS"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    allocate_once(columns_of(m.vcstn), "ALLVCS", n1, m.dvcstn, errmes);
}

void alloccinfo(int32_t n1, int32_t n2, std::string& errmes) {
    static const kv_callinfo::routine_name name{"AllOccInfo"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    // A count of 0 or less still asks for one entry; 12 stays 12.
    allocate_once(columns_of(m.eqoccinfo), "AllOccInfo", std::max(1, n1), m.dimeqoccinfo, errmes);
    // Both columns share dimvcoccinfo, so they go in one group and get the same size.
    allocate_once(columns_of(m.vcoccinfo, m.vcoccsinfo), "AllOccInfo", std::max(1, n2), m.dimvcoccinfo, errmes);
}

void allcvc(int32_t n1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ALLCVC"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    // The base class supplies each_column, so the group is the table itself and its capacity is
    // mmncvc.
    allocate_once(static_cast<condensed_variables&>(v), "ALLCVC", n1, v.mmncvc, errmes);
}

void allbvc(int32_t n1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ALLBVC"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    allocate_once(static_cast<backsolved_variables&>(v), "ALLBVC", n1, v.mmnbvc, errmes);
}

void allcvs(int32_t n1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ALLCVS"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    allocate_once(columns_of(v.cvcstn), "ALLCVS", n1, v.dcvcsn, errmes);
}

void allbvs(int32_t n1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ALLBVS"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    allocate_once(columns_of(v.bvcstn), "ALLBVS", n1, v.dbvcsn, errmes);
}

}  // namespace pvinc1
