/*
 * Sizes the coefficient and variable tables held in vars() and turns argument lists into flat
 * positions. The allocators are layered: allcs and mralcs start with mrmgalcs, allvc and mralvc
 * with mrmgalvc, so the model columns exist before the run or compiler columns are added.
 * all1pvvec gives one coefficient its value vector and, through set_dimensions, the multipliers
 * that csarrpos needs, so it has to run before positions are asked for. setupvcwkst lays the
 * variables end to end in the work arrays.
 */
#include "tables/coefficient_tables.h"

#include <algorithm>

#include "base/kv_callinfo.h"
#include "base/termination.h"
#include "tables/mgincf.h"
#include "tables/mrmgcom1.h"
#include "tables/object_sizes.h"
#include "tables/storage.h"

namespace mrmgcom1 {

namespace {

// Allocates a group of run columns and one column of one entry more.
template <class Group, class T>
void allocate_run_columns(Group& group, column<T>& one_more, std::string_view caller, int32_t n,
                          std::string& errmes) {
    if (!storage::detail::allocate_all(group, n)) return storage::allocation_failed(caller, errmes);
    try {
        // column::allocate does not itself check for an existing allocation, so a second one is
        // turned into the same report as running out of memory.
        if (one_more.allocated()) throw std::bad_alloc();
        // Widened before the addition, so the largest int32_t n cannot overflow.
        one_more.allocate(int64_t{n} + 1);
    } catch (const std::bad_alloc&) {
        storage::allocation_failed(caller, errmes);
    }
}

// The first argument varies fastest. With sizes 3, 4, 2 the multipliers are 1, 3, 12, and
// arguments (2, 3, 2) give 2 + 2*3 + 1*12 = 20, counted from 1. No arguments means a single
// component at position 1. Each term is computed in 64 bits.
int64_t flat_position(int32_t narg, const per_argument& args, const per_argument8& mult) {
    int64_t position = narg == 0 ? 1 : args[0];
    for (int32_t j = 2; j <= narg; ++j) position += (int64_t{args[j - 1]} - 1) * mult[j - 1];
    return position;
}

}  // namespace

void mrmgalcs(std::string_view action, int32_t desval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRMGALCS"};
    kv_callinfo::call_frame frame(name);
    auto& m = vars();
    storage::keeping(static_cast<coefficient_columns&>(m), "MRMGALCS", action, desval, desval, m.mmncs,
                     {.unknown_as_allocate = true}, errmes);
}

void allcs(int32_t n1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ALLCS"};
    kv_callinfo::call_frame frame(name);
    mrmgalcs("p", n1, errmes);
    auto& m = vars();
    // Sized by mmncs rather than n1, so the run columns follow the capacity recorded for the model
    // columns.
    allocate_run_columns(static_cast<coefficient_run_columns&>(m), m.ucwkst, "ALLCS ", m.mmncs, errmes);
}

void mrmgalvc(std::string_view action, int32_t desval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRMGALVC"};
    kv_callinfo::call_frame frame(name);
    auto& m = vars();
    storage::replacing(static_cast<variable_columns&>(m), "MRMGALVC", action, desval, m.mmnvc, errmes);
    // each_column treats vcnind like its neighbours, so the extra zero entry is added here. The
    // test matters because resize would mark an unallocated column as allocated.
    if (m.vcnind.allocated()) m.vcnind.resize(int64_t{m.mmnvc} + 1, 0);  // one more entry than the group
}

void allvc(int32_t n1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ALLVC"};
    kv_callinfo::call_frame frame(name);
    mrmgalvc("p", n1, errmes);
    auto& m = vars();
    allocate_run_columns(static_cast<variable_run_columns&>(m), m.vcwkst, "ALLVC ", m.mmnvc, errmes);
}

void mralcs(std::string_view action, int32_t desval, int32_t minval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRALCS"};
    kv_callinfo::call_frame frame(name);
    mrmgalcs(action, desval, errmes);
    auto& m = vars();
    // A copy is passed, so mmncs stays as mrmgalcs left it.
    int32_t capacity = m.mmncs;
    storage::keeping(static_cast<coefficient_compiler_columns&>(m), "MRALCS", action, desval, minval, capacity,
                     {.unknown_as_allocate = true}, errmes);
    // Walks the whole store, so spare entries beyond numcs are cleared too, and so are flags kept
    // through a growth.
    for (auto& ow : m.csow.store()) ow = false;
}

namespace {

// The variables' compiler columns with vcbseq, seen as one group.
struct variable_compiler_group {
    // Held by reference, so allocating through the group changes the tables themselves. vcbseq
    // belongs to the run columns, which allvc allocates as well.
    variables& m;
    template <class F>
    void each_column(F&& f) {
        f(m.vclsbn), f(m.vcbseq), f(m.vcbsor), f(m.vcsm);
    }
};

}  // namespace

void mralvc(std::string_view action, int32_t desval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MRALVC"};
    kv_callinfo::call_frame frame(name);
    mrmgalvc(action, desval, errmes);
    auto& m = vars();
    variable_compiler_group group{m};
    // A throwaway: the capacity that counts is mmnvc, handled by mrmgalvc.
    int32_t capacity = 0;
    storage::replacing(group, "MRALVC", action, desval, capacity, errmes);
}

void csarrpos(int32_t thiscsno, const per_argument& argarray, int64_t& arrposition, std::string& /*errmes*/) {
    const auto& m = vars();
    arrposition = flat_position(m.csnind(thiscsno), argarray, m.csmult(thiscsno));
}

void vcarrpos(int32_t thisvcno, const per_argument& argarray, int64_t& arrposition, std::string& /*errmes*/) {
    const auto& m = vars();
    arrposition = flat_position(m.vcnind(thisvcno), argarray, m.vcmult(thisvcno));
}

// Each multiplier is the product of the sizes before it; past narg the last one is repeated. Two
// arguments of sizes 3 and 4 give dim 3, 4, 1, ... and mult 1, 3, 3, .... The set sizes in ssz
// must be final by now, and argsets needs at least narg entries.
void set_dimensions(int32_t narg, const std::vector<int32_t>& argsets, per_argument& dim, per_argument8& mult) {
    const auto& m = vars();
    dim.fill(1);
    for (int32_t j = 1; j <= narg; ++j) dim[j - 1] = m.ssz(argsets.at(static_cast<std::size_t>(j - 1)));
    mult[0] = 1;
    for (int32_t j = 2; j <= lengths::mmind; ++j) mult[j - 1] = j <= narg ? dim[j - 2] * mult[j - 2] : mult[j - 2];
}

// A linear search in which the first matching submatrix wins.
void findsmno(int32_t eqno, int32_t vcno, int32_t& smno, std::string& /*errmes*/) {
    const auto& m = vars();
    for (int32_t k = 1; k <= m.numsm; ++k) {
        const tpsubmatinfo& s = m.sminfo.at(static_cast<std::size_t>(k - 1));
        if (s.eqno == eqno && s.vcno == vcno) {
            smno = k;
            return;
        }
    }
    termination::error_stop("FindSMNo", "E-Did not find SMNO", termination::internal_error);
}

}  // namespace mrmgcom1

namespace mrmgcom1 {

// Starts are running totals plus one. Counts 5 (status "c"), omitted, 3 (status "b") give starts
// 1, 0, 6 and a closing entry of 9. Since real starts begin at 1, 0 is free to mean that the
// variable has no place.
void setupvcwkst(std::string& errmes) {
    static const kv_callinfo::routine_name name{"SetupVCWKST"};
    kv_callinfo::call_frame frame(name);
    auto& m = vars();
    int32_t top = 0;
    for (int32_t v = 1; v <= m.numvc; ++v) {
        const std::string& status = m.vcstat(v);
        if (status == "b" || status == "c" || status == "B") {
            int64_t count = 0;
            mgcvsizi8("vc", v, count, errmes);
            m.vcwkst(v) = top + 1;
            top += static_cast<int32_t>(count);
        } else {
            m.vcwkst(v) = 0;
        }
    }
    // Fits even when numvc equals mmnvc, because allvc gives vcwkst one more entry than the other
    // run columns.
    m.vcwkst(int64_t{m.numvc} + 1) = top + 1;
}

void incsizepvstrwork(int32_t newsize, std::string& errmes) {
    static const kv_callinfo::routine_name name{"IncSizePVStrWork"};
    kv_callinfo::call_frame frame(name);
    auto& m = vars();
    if (!m.pvstrwork.allocated()) return storage::free_failed("IncSizePVStrWork", errmes);
    // take leaves the column unallocated, as allocate requires.
    std::vector<char> kept = m.pvstrwork.take();
    // Cuts off the unused tail. With 40 characters used and a newsize of 200, entries 1..40 are
    // restored and 41..200 hold the fill value.
    kept.resize(static_cast<std::size_t>(std::max(m.toppvstrwork, 0)));
    try {
        m.pvstrwork.allocate(newsize);
    } catch (const std::bad_alloc&) {
        return storage::allocation_failed("IncSizePVStrWork", errmes);
    }
    m.pvstrwork.put_back(kept);
    m.dimpvstrwork = newsize;
}

namespace {

template <class T>
void free_vector(valued_vector<T>& v, std::string& errmes) {
    if (!v.allocated) return storage::free_failed("ALL1PVVec", errmes);
    // Assigning an empty vector lets go of the memory, which clear() would keep as capacity.
    v.vector = std::vector<T>();
    v.allocated = false;
}

template <class T>
bool allocate_vector(valued_vector<T>& v, int64_t n, std::string& errmes) {
    try {
        // Dividing the limit avoids overflow in n * sizeof(T); for doubles the most is 2^31 / 8 =
        // 268435456 entries.
        if (v.allocated || n < 0 || n > max_column_bytes / static_cast<int64_t>(sizeof(T))) throw std::bad_alloc();
        v.vector.assign(static_cast<std::size_t>(n), T{});
        v.allocated = true;
        return true;
    } catch (const std::bad_alloc&) {
        storage::allocation_failed("ALL1PVVec", errmes);
        return false;
    }
}

template <class T>
void initialise(valued_vector<T>& v) {
    const auto& init = mgincf::vars();
    // Without incflg the vector keeps its contents, which are zeros straight after
    // allocate_vector.
    if (!init.incflg) return;
    std::fill(v.vector.begin(), v.vector.end(), static_cast<T>(init.incfrl));
}

}  // namespace

// "p" with doalloc creates the vector if needed, and without doalloc only initialises an existing
// one. "d" frees first and, with doalloc, goes on to build a fresh vector; old values are not
// carried over.
void all1pvvec(std::string_view action, bool doalloc, bool doinit, int32_t thiscsno, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ALL1PVVec"};
    kv_callinfo::call_frame frame(name);
    auto& m = vars();
    const int32_t k = thiscsno;
    const std::string& type = m.cstp(k);
    const bool doubles = mgbas1::vars().usedoublec;
    storage::action a = storage::action_of(action);
    if (a != storage::action::allocate && a != storage::action::grow) {
        termination::error_stop("ALL1PVVec", "E-Unexpected ACTION: " + std::string(action),
                                termination::internal_error);
    }
    bool allocate = doalloc;
    if (a == storage::action::grow && m.csisallocated(k)) {
        // Type and usedoublec pick the vector, so both must be the same as when it was allocated.
        if (type == "r" && doubles) free_vector(m.pvdoublevectargetarr(k), errmes);
        if (type == "r" && !doubles) free_vector(m.pvsinglevectargetarr(k), errmes);
        if (type == "i") free_vector(m.pvintvectargetarr(k), errmes);
        if (type == "s") free_vector(m.pvcharvectargetarr(k), errmes);
        m.csisallocated(k) = false;
    } else if (a == storage::action::allocate && doalloc && m.csisallocated(k)) {
        // Leaves before doinit is looked at, so existing values are not reinitialised.
        return;
    } else if (a == storage::action::allocate && !doalloc && !m.csisallocated(k)) {
        termination::error_stop("ALL1PVVec", "E-Expect ThisCSNO to be allocated", termination::internal_error);
    }
    if (a == storage::action::grow && !doalloc) return;  // only asked to free
    if (allocate) {
        int64_t size = 0;
        mgcvsizi8("cs", k, size, errmes);
        bool ok = true;
        if (type == "r" && doubles) ok = allocate_vector(m.pvdoublevectargetarr(k), size, errmes);
        if (type == "r" && !doubles) ok = allocate_vector(m.pvsinglevectargetarr(k), size, errmes);
        if (type == "i") ok = allocate_vector(m.pvintvectargetarr(k), size, errmes);
        // After a failure csisallocated and cssize stay untouched, so the tables do not claim a
        // vector that is not there.
        if (!ok) return;
        if (type == "r" || type == "i") {
            m.csisallocated(k) = true;
            m.cssize(k) = size;
        }
        std::vector<int32_t> sets;
        // With csstnp 7 and three arguments this collects csstn entries 7, 8 and 9.
        for (int32_t j = 1; j <= m.csnind(k); ++j) sets.push_back(m.csstn(m.csstnp(k) + j - 1));
        // Refreshed with each allocation so that flat positions agree with the size just used.
        set_dimensions(m.csnind(k), sets, m.csdim(k), m.csmult(k));
        if (!doinit) return;
    } else if (!doinit) {
        return;
    }
    if (type == "r" && doubles) initialise(m.pvdoublevectargetarr(k));
    if (type == "r" && !doubles) initialise(m.pvsinglevectargetarr(k));
    if (type == "i") initialise(m.pvintvectargetarr(k));
}

}  // namespace mrmgcom1
