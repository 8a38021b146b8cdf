/*
 * Sizes the column groups of the file, read, write, display and transfer tables, all of which live
 * in the one object returned by vars(). Each allocator views that object as one group and passes
 * it to storage::replacing, which takes an action, or to storage::plain, which takes just a size.
 * Some tables have further columns outside their main group; these are sized in a second step,
 * after the main one. The capacity fields in vars() belong to the main groups.
 */
#include "model/file_tables.h"

#include "base/kv_callinfo.h"
#include "model/mrmgcom1.h"
#include "model/storage.h"

namespace mrmgcom1 {

void mralfl(std::string_view action, int32_t desval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRALFL"};
    kv_callinfo::call_frame frame(name);
    auto& m = vars();
    // The cast makes a reference to one base of the shared object, so the columns are worked on in
    // place and the other tables stay out of it.
    storage::replacing(static_cast<file_columns&>(m), "MRALFL", action, desval, m.mmnfl, errmes);
}

// The order matters: the run columns take their length from mmnfl, which is read only after mralfl
// has dealt with the main columns.
void allfl(int32_t n1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ALLFL"};
    kv_callinfo::call_frame frame(name);
    mralfl("p", n1, errmes);
    auto& m = vars();
    // Serves only as the capacity argument of the second group and is dropped; mmnfl stays the
    // capacity of the table.
    int32_t capacity = 0;
    storage::plain(static_cast<file_run_columns&>(m), "ALLFL ", m.mmnfl, capacity, errmes);
}

void mrmgalrd(std::string_view action, int32_t desval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRMGALRD"};
    kv_callinfo::call_frame frame(name);
    auto& m = vars();
    storage::replacing(static_cast<read_columns&>(m), "MRMGALRD", action, desval, m.mmnrd, errmes);
}

// Works in two steps like allfl, with mmnrd giving the length of the run columns.
void mgalrd(int32_t n1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGALRD"};
    kv_callinfo::call_frame frame(name);
    mrmgalrd("p", n1, errmes);
    auto& m = vars();
    int32_t capacity = 0;
    storage::plain(static_cast<read_run_columns&>(m), "MGALRD", m.mmnrd, capacity, errmes);
}

void mrmgalwr(std::string_view action, int32_t desval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRMGALWR"};
    kv_callinfo::call_frame frame(name);
    auto& m = vars();
    storage::replacing(static_cast<write_columns&>(m), "MRMGALWR", action, desval, m.mmnwr, errmes);
}

// Opens no frame of its own, so the call is traced under MRMGALWR.
void mgalwr(int32_t n1, std::string& errmes) { mrmgalwr("p", n1, errmes); }

// Covers display_columns alone; dsastp and dssm are sized only when the request goes through
// mralds.
void mgalds(int32_t n1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGALDS"};
    kv_callinfo::call_frame frame(name);
    auto& m = vars();
    storage::plain(static_cast<display_columns&>(m), "MGALDS", n1, m.mmnds, errmes);
}

namespace {

// Two columns seen as one group.
template <class A, class B>
struct pair_group {
    // References, so the group owns nothing: it must not outlive the object whose columns it
    // names.
    column<A>& a;
    column<B>& b;
    template <class F>
    void each_column(F&& f) {
        f(a), f(b);
    }
};

// Joins the display columns and two further ones, so that a single storage call sizes them all
// under mmnds.
struct display_compiler_group {
    variables& m;
    template <class F>
    void each_column(F&& f) {
        // The callable is passed on as an lvalue, not forwarded, because it is needed again for
        // the two columns below.
        static_cast<display_columns&>(m).each_column(f);
        f(m.dsastp), f(m.dssm);
    }
};

}  // namespace

// The main read columns go first, with mmnrd as their capacity; then rdastp and rdsm get the same
// action and size with a local capacity. The run columns sized by mgalrd are not part of either
// step.
void mralrd(std::string_view action, int32_t desval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRALRD"};
    kv_callinfo::call_frame frame(name);
    mrmgalrd(action, desval, errmes);
    auto& m = vars();
    pair_group<std::string, logical> group{m.rdastp, m.rdsm};
    int32_t capacity = 0;
    storage::replacing(group, "MRALRD", action, desval, capacity, errmes);
}

void mralwr(std::string_view action, int32_t desval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRALWR"};
    kv_callinfo::call_frame frame(name);
    mrmgalwr(action, desval, errmes);
    auto& m = vars();
    pair_group<std::string, logical> group{m.wrastp, m.wrsm};
    int32_t capacity = 0;
    storage::replacing(group, "MRALWR", action, desval, capacity, errmes);
}

// One step suffices here, unlike in mralrd and mralwr, because the combined group already contains
// the main columns.
void mralds(std::string_view action, int32_t desval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRALDS"};
    kv_callinfo::call_frame frame(name);
    auto& m = vars();
    display_compiler_group group{m};
    storage::replacing(group, "MRALDS", action, desval, m.mmnds, errmes);
}

void mraltr(std::string_view action, int32_t desval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRALTR"};
    kv_callinfo::call_frame frame(name);
    auto& m = vars();
    storage::replacing(static_cast<transfer_columns&>(m), "MRALTR", action, desval, m.mmntr, errmes);
}

void alltr(int32_t n1, std::string& errmes) { mraltr("p", n1, errmes); }

}  // namespace mrmgcom1
