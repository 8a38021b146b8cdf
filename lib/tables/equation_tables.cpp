/*
 * Sizes the columns that describe equations, their argument sets and the mapping functions, and
 * looks up the mapping function that links two sets. An allocator opens a call frame, then hands a
 * storage routine a group of columns and the field with the group's capacity; the storage code
 * reaches the columns through each_column. The place column and the value store of the mapping
 * functions are handled apart from the main mapping group. mgallmf therefore runs mralmf first and
 * sizes the places from mmnmf afterwards.
 */
#include "tables/equation_tables.h"

#include <algorithm>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/termination.h"
#include "tables/mrmgcom1.h"
#include "tables/storage.h"

namespace mrmgcom1 {

namespace {

// One column seen as a group of its own.
template <class T>
struct single {
    column<T>& c;
    template <class F>
    void each_column(F&& f) {
        f(c);
    }
};

// Joins the compiler's own equation columns with six of the shared ones. eqpgch, neq and rowbf are
// left out, so mraleq does not touch them, whereas alleq covers the whole of equation_columns.
struct equation_compiler_group {
    variables& m;
    template <class F>
    void each_column(F&& f) {
        f(m.eqign), f(m.eqsm), f(m.eqorig), f(m.eqendename_lno), f(m.eqendename_cno), f(m.eqendformula_lno);
        f(m.eqendformula_cno), f(m.eqhomotopycsno), f(m.eqnam), f(m.eqnind), f(m.eqstnp), f(m.eqstat), f(m.eqlb);
        f(m.eqnsubmat);
    }
};

}  // namespace

void mraleq(std::string_view action, int32_t desval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRALEQ"};
    kv_callinfo::call_frame frame(name);
    auto& m = vars();
    equation_compiler_group group{m};
    storage::replacing(group, "MRALEQ", action, desval, m.mmneq, errmes);
}

void alleq(int32_t n1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ALLEQ"};
    kv_callinfo::call_frame frame(name);
    auto& m = vars();
    storage::plain(static_cast<equation_columns&>(m), "ALLEQ ", n1, m.mmneq, errmes);
}

void alleqs(int32_t n1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ALLEQS"};
    kv_callinfo::call_frame frame(name);
    auto& m = vars();
    storage::plain(static_cast<equation_argument_sets&>(m), "ALLEQS", n1, m.deqstn, errmes);
}

void mraest(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRAEST"};
    kv_callinfo::call_frame frame(name);
    auto& m = vars();
    storage::keeping(static_cast<equation_argument_sets&>(m), "MRAEST", action, desval, minval, m.deqstn,
                     {.minval_fallback = true}, errmes);
}

void mralmf(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRALMF"};
    kv_callinfo::call_frame frame(name);
    auto& m = vars();
    // mfskippos belongs to another group and is not reached by this call, hence the separate
    // resize below. With 10 places and mmnmf at 15, places 11 to 15 become -1, meaning not stored.
    // An unallocated column is left alone.
    storage::keeping(static_cast<mapping_function_columns&>(m), "MRALMF", action, desval, minval, m.mmnmf,
                     {.early_return = true, .minval_fallback = true}, errmes);
    // A growth at run time keeps the places of the values known so far.
    if (m.mfskippos.allocated() && m.mfskippos.size() < m.mmnmf) m.mfskippos.resize(m.mmnmf, -1);
}

void mgallmf(std::string_view action, int32_t n1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGALLMF"};
    kv_callinfo::call_frame frame(name);
    const int32_t n = std::max(1, n1);
    mralmf(action, n, n, errmes);
    auto& m = vars();
    single<int32_t> places{m.mfskippos};
    // Receives the capacity argument of the second storage call, so that mmnmf stays under the
    // control of mralmf.
    int32_t capacity = 0;
    storage::renewing(places, "MGALLMF", action, m.mmnmf, capacity, errmes);
}

void mgallmfval(std::string_view action, int32_t n1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGALLMFVAL"};
    kv_callinfo::call_frame frame(name);
    auto& m = vars();
    storage::action a = storage::action_of(action);
    if (a != storage::action::allocate && a != storage::action::grow) {
        storage::unexpected_action("MGALLMFVAL");
    }
    std::vector<int32_t> kept;
    // The used values are moved out before the store is allocated again. With 100 entries and
    // topmfvaluesarray at 60, kept holds 60 values; the clamp covers a top below zero or beyond
    // the store.
    if (a == storage::action::grow) {
        if (!m.mfvaluesarray.allocated()) return storage::free_failed("MGALLMFVAL", errmes);
        kept = m.mfvaluesarray.take();
        kept.resize(static_cast<std::size_t>(std::clamp<int64_t>(m.topmfvaluesarray, 0, std::ssize(kept))));
    }
    // Growing never cuts the values already stored (1..topmfvaluesarray).
    m.dimmfvaluesarray = std::max({1, n1, a == storage::action::grow ? m.topmfvaluesarray : 1});
    single<int32_t> store{m.mfvaluesarray};
    if (!storage::detail::allocate_all(store, m.dimmfvaluesarray)) {
        return storage::allocation_failed("MGALLMFVAL", errmes);
    }
    // After a growth the top stays as it was, because the same values are in use. A first
    // allocation sets it to 0, as nothing is stored yet.
    if (a == storage::action::grow) {
        m.mfvaluesarray.put_back(kept);
    } else {
        m.topmfvaluesarray = 0;
    }
}

bool mf_serves(int32_t f, std::string_view letter) {
    const std::string& own = vars().mfneededformgorpv(f);
    return fixed::equal_padded(own, letter) || fixed::equal_padded(own, "b");
}

// Set numbers must match exactly, and the lowest matching function number wins. Both results are
// set before the scan, so no match, or nummf at 0, gives found false and mfno 0.
void findmfnumber(int32_t domainsetno, int32_t codomainsetno, std::string_view neededfor, bool& found,
                  int32_t& mfno, std::string& /*errmes*/) {
    const auto& m = vars();
    found = false;
    mfno = 0;
    for (int32_t f = 1; f <= m.nummf; ++f) {
        if (m.mfdomain(f) == domainsetno && m.mfcodomain(f) == codomainsetno && mf_serves(f, neededfor)) {
            found = true;
            mfno = f;
            return;
        }
    }
}

}  // namespace mrmgcom1
