/*
 * Allocates, grows and renews the SET and SUBSET columns held in the shared variables behind
 * vars(), and reads a few of them back. mralst and mralss size the descriptive columns through
 * storage::keeping, which records the capacity reached in mmnst or mmnss. allst and allss call
 * them first and then size the per-run columns from that capacity, so the order matters.
 * grow_sets_for_file wraps allst to carry stelstorig across the renewal, and setupeladi8 and
 * dealleladi8 bound the life of the 64-bit copy of stadd.
 */
#include "tables/set_tables.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/kv_callinfo.h"
#include "base/termination.h"
#include "tables/mrmgcom1.h"
#include "tables/storage.h"

namespace mrmgcom1 {

namespace {

// Stretches an allocated per-run column to n entries, keeping what it holds.
template <class T>
void cover(column<T>& c, int64_t n) {
    // An unallocated column must stay so: renew_run_columns allocates it later, and allocate_all
    // counts an already allocated column as a failure.
    if (c.allocated() && c.size() < n) c.resize(n, c.fill());
}

// The driver wrapper of allst and allss: frees ("d") and allocates the per-run columns.
template <class Columns>
void renew_run_columns(Columns& run, std::string_view caller, std::string_view action, int64_t n,
                       std::string& errmes) {
    const storage::action a = storage::action_of(action);
    if (a == storage::action::grow) {
        bool ok = true;
        // Every column is tested before the first is cleared, so a partly allocated group stops
        // with nothing freed.
        run.each_column([&](auto& c) { ok = ok && c.allocated(); });
        if (!ok) return storage::free_failed(caller, errmes);
        run.each_column([](auto& c) { c.clear(); });
    } else if (a != storage::action::allocate) {
        return storage::unexpected_action(caller);
    }
    if (!storage::detail::allocate_all(run, n)) storage::allocation_failed(caller, errmes);
}

// ssmpst and ssios seen as one group of mmnss entries; ssmpst gets one more afterwards.
struct subset_places {
    subset_run_columns& c;
    template <class F>
    void each_column(F&& f) {
        f(c.ssmpst), f(c.ssios);
    }
};

}  // namespace

void mralst(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRALST"};
    kv_callinfo::call_frame frame(name);
    auto& m = vars();
    storage::keeping(static_cast<set_columns&>(m), "MRALST", action, desval, minval, m.mmnst,
                     {.early_return = true, .minval_fallback = true}, errmes);
    // mmnst is read after the call because keeping may have settled for minval entries.
    cover(m.ssz, m.mmnst);
    cover(m.stist, m.mmnst);
    cover(m.stelstorig, m.mmnst);
}

void allst(std::string_view action, int32_t n1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ALLST"};
    kv_callinfo::call_frame frame(name);
    const int32_t n = std::max(n1, 1);
    mralst(action, n, n, errmes);
    auto& m = vars();
    // Sized by mmnst, not n: with mmnst at 50, a "d" for 20 leaves the set columns alone and
    // renews 50 run entries.
    renew_run_columns(static_cast<set_run_columns&>(m), "ALLST ", action, m.mmnst, errmes);
}

void grow_sets_for_file(int32_t n1, std::string& errmes) {
    auto& m = vars();
    const auto& status = m.stelstorig.store();
    // The names are copied out first, because allst clears stelstorig and allocates it blank.
    const std::vector<std::string> kept(status.begin(), status.begin() + std::min<int64_t>(m.numst, m.stelstorig.size()));
    allst("d", n1, errmes);
    std::copy(kept.begin(), kept.end(), m.stelstorig.store().begin());
}

void mralss(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRALSS"};
    kv_callinfo::call_frame frame(name);
    auto& m = vars();
    storage::keeping(static_cast<subset_columns&>(m), "MRALSS", action, desval, minval, m.mmnss,
                     {.early_return = true, .minval_fallback = true}, errmes);
    cover(m.ssios, m.mmnss);
    cover(m.ssmpst, int64_t{m.mmnss} + 1);
}

void allss(std::string_view action, int32_t n1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ALLSS"};
    kv_callinfo::call_frame frame(name);
    const int32_t n = std::max(n1, 1);
    mralss(action, n, n, errmes);
    auto& m = vars();
    subset_places places{m};
    renew_run_columns(places, "ALLSS ", action, m.mmnss, errmes);
    // The renewal gives both columns mmnss entries, so the extra one is added last: with mmnss 10,
    // ssmpst ends with 11.
    if (m.ssmpst.allocated()) m.ssmpst.resize(int64_t{m.mmnss} + 1, start_not_set);
}

void setupeladi8(std::string& errmes) {
    static const kv_callinfo::routine_name name{"SetupELADI8"};
    kv_callinfo::call_frame frame(name);
    auto& m = vars();
    // Clearing first lets the copy be set up again after stadd or mmnst has changed.
    m.eladi8.clear();
    try {
        m.eladi8.allocate(m.mmnst);
    } catch (const std::bad_alloc&) {
        return storage::allocation_failed("SetupELADI8", errmes);
    }
    for (int32_t s = 1; s <= m.numst; ++s) m.eladi8(s) = m.stadd(s);
}

void dealleladi8(std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"DeallELADI8"};
    kv_callinfo::call_frame frame(name);
    vars().eladi8.clear();
}

bool stispostsim(int32_t setno, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"STIsPostsim"};
    kv_callinfo::call_frame frame(name);
    const std::string& letter = vars().stpostsim(setno);
    if (letter == "y") return true;
    if (letter != "n") {
        termination::error_stop("STIsPostsim", "E-Unexpected STPOSTSIM for small set: " + letter,
                                termination::internal_error);
    }
    return false;
}

}  // namespace mrmgcom1
