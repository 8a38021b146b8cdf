/*
 * Allocates the columns for files, reads, writes, displays and transfers, and finds the list of
 * columns that belongs to a table WRITE. Replacing allocators go through replace_group or call
 * storage::replacing themselves, and the driver's versions reach them with action "p". Where a
 * statement kind has further columns, its main group is allocated first, since the driver's
 * versions size the rest from the capacity field of that group.
 */
#include "tables/file_tables.h"

#include <stdexcept>

#include "base/kv_callinfo.h"
#include "tables/mrmgcom1.h"
#include "tables/storage.h"

namespace mrmgcom1 {

namespace {

// A table allocator that replaces its group: traced under its own name.
template <class Part>
void replace_group(const kv_callinfo::routine_name& name, Part& part, int32_t& capacity, std::string_view action,
                   int32_t desval, std::string& errmes) {
    // The frame is opened here, so a caller that comes through this helper opens none of its own;
    // otherwise the routine would appear twice in the trace.
    kv_callinfo::call_frame frame(name);
    storage::replacing(part, name.text, action, desval, capacity, errmes);
}

}  // namespace

void mralfl(std::string_view action, int32_t desval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRALFL"};
    auto& m = vars();
    // The explicit template argument binds m to its file_columns base. Deduction would give the
    // whole variables type, in which each_column is ambiguous because many bases define it.
    replace_group<file_columns>(name, m, m.mmnfl, action, desval, errmes);
}

void allfl(int32_t n1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ALLFL"};
    kv_callinfo::call_frame frame(name);
    // This must come first: mmnfl is the size used for the run columns below, which keeps both
    // groups equally long.
    mralfl("p", n1, errmes);
    auto& m = vars();
    int32_t capacity = 0;
    storage::plain(static_cast<file_run_columns&>(m), "ALLFL ", m.mmnfl, capacity, errmes);
}

void mrmgalrd(std::string_view action, int32_t desval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRMGALRD"};
    auto& m = vars();
    replace_group<read_columns>(name, m, m.mmnrd, action, desval, errmes);
}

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
    auto& m = vars();
    replace_group<write_columns>(name, m, m.mmnwr, action, desval, errmes);
}

void mgalwr(int32_t n1, std::string& errmes) { mrmgalwr("p", n1, errmes); }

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
    column<A>& a;
    column<B>& b;
    template <class F>
    void each_column(F&& f) {
        f(a), f(b);
    }
};

// Shared and compiler columns form one group here, so mralds needs a single replacing call with
// mmnds, unlike mralrd and mralwr, which make two. The cast selects one of the many each_column
// members that variables inherits.
struct display_compiler_group {
    variables& m;
    template <class F>
    void each_column(F&& f) {
        static_cast<display_columns&>(m).each_column(f);
        f(m.dsastp), f(m.dssm);
    }
};

}  // namespace

void mralrd(std::string_view action, int32_t desval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRALRD"};
    kv_callinfo::call_frame frame(name);
    // The shared read columns are replaced under mmnrd, then the two compiler columns get the same
    // action and size, so both stay in step.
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

void mralds(std::string_view action, int32_t desval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRALDS"};
    auto& m = vars();
    display_compiler_group group{m};
    replace_group(name, group, m.mmnds, action, desval, errmes);
}

void mraltr(std::string_view action, int32_t desval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRALTR"};
    auto& m = vars();
    replace_group<transfer_columns>(name, m, m.mmntr, action, desval, errmes);
}

void alltr(int32_t n1, std::string& errmes) { mraltr("p", n1, errmes); }

// No start position is stored, so it is summed from the earlier table WRITEs. If WRITE 1 has 3
// entries, WRITE 2 is of type "n" and WRITE 3 has 2, then WRITE 3 gets the entries at offsets 3
// and 4. The span views cvwritetable itself and is valid only while that vector keeps its storage.
std::span<const int32_t> table_columns(int32_t wrno) {
    const auto& m = vars();
    if (m.wrtabletype(wrno) == "n") return {};
    int64_t first = 0;
    for (int32_t w = 1; w < wrno; ++w) {
        if (m.wrtabletype(w) != "n") first += m.numcvwritetable(w);
    }
    const int64_t count = m.numcvwritetable(wrno);
    // The counts come from the tables and the list has a fixed length, while subspan does not
    // check its arguments. Summing in 64 bits keeps the total from wrapping before this test.
    if (first < 0 || count < 0 || first + count > static_cast<int64_t>(m.cvwritetable.size())) {
        throw std::out_of_range("the columns of a table WRITE lie outside its column list");
    }
    return std::span<const int32_t>(m.cvwritetable).subspan(static_cast<std::size_t>(first),
                                                             static_cast<std::size_t>(count));
}

}  // namespace mrmgcom1
