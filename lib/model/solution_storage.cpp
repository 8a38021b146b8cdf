/*
 * Allocates and frees the work arrays of the solution and simulation stages, and prepares starting
 * values and level counts from the variable tables. The arrays sit in shared objects reached
 * through sol() and the vars() functions; an allocator typically records the requested size there
 * and then builds its columns through group_allocation. Fields used as multipliers, such as mmsbt
 * and dmstsl, must be set before the allocators that read them. mgetsp later reads endsol and
 * fills simres, so both must have been allocated large enough by then.
 */
#include "model/solution_storage.h"

#include <algorithm>
#include <new>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"
#include "tables/object_sizes.h"
#include "tables/program_hooks.h"
#include "tables/run_options.h"
#include "tables/storage.h"

namespace {

namespace storage = mrmgcom1::storage;

// Allocates a group column by column; a column already allocated, or memory not to be had,
// fails the group.
class group_allocation {
public:
    // The name is held as a view, so its text must outlive the object; the callers here pass
    // literals.
    explicit group_allocation(std::string_view caller) : caller_(caller) {}
    template <class T>
    group_allocation& add(mrmgcom1::column<T>& c, int64_t n) {
        // Once one column has failed, the rest of the chain does nothing, so calls can be strung
        // together without tests between them. Columns added before the failure stay allocated.
        if (failed_) return *this;
        try {
            // A second allocation of a live column takes the out-of-memory path, so a routine
            // meant to be called again must free its group first.
            if (c.allocated()) throw std::bad_alloc();
            // A negative size gives an empty column.
            c.allocate(std::max<int64_t>(n, 0));
        } catch (const std::bad_alloc&) {
            failed_ = true;
        }
        return *this;
    }
    // False after the allocation error.
    bool done(std::string& errmes) const {
        if (failed_) storage::allocation_failed(caller_, errmes);
        return !failed_;
    }

private:
    std::string_view caller_;
    bool failed_ = false;
};

// Frees a group whose first column is allocated; a later one that is not stops.
template <class First, class... Rest>
bool free_group(std::string_view caller, std::string& errmes, First& first, Rest&... rest) {
    // The first column stands for the group: when it is not allocated, the call succeeds without
    // looking at the others.
    if (!first.allocated()) return true;
    // Tested before anything is cleared, so a partly allocated group is left as it was when the
    // call fails.
    if (!(rest.allocated() && ...)) {
        storage::free_failed(caller, errmes);
        return false;
    }
    first.clear();
    (rest.clear(), ...);
    return true;
}

}  // namespace

namespace pvinc5 {

solution_arrays& sol() {
    static run_state::registered<solution_arrays> s;
    return s;
}

// The three extents are laid out in one flat column, with the product formed in 64 bits. With n =
// 100, mmsbt = 2 and dmstsl = 3 it has 100 * 3 * 3 = 900 entries.
void all_mstsol(int32_t n, std::string& errmes) {
    auto& s = sol();
    s.dim1_mstsol = n;
    group_allocation("ALL_MSTSOL").add(s.mstsol, int64_t{std::max(n, 0)} * (s.mmsbt + 1) * s.dmstsl).done(errmes);
}

void all_lstsol(int32_t n, std::string& errmes) {
    auto& s = sol();
    s.dim1_lstsol = n;
    if (group_allocation("ALL_LSTSOL").add(s.lstsol, int64_t{std::max(n, 0)} * (s.mmsbt + 1)).done(errmes)) {
        // Entries start at a fixed nonzero value, so code that reads lstsol cannot count on zeros.
        // The fill runs only after a successful allocation.
        std::fill(s.lstsol.store().begin(), s.lstsol.store().end(), -167.123f);
    }
}

void all_sol1(int32_t n, std::string& errmes) {
    auto& s = sol();
    group_allocation("ALL_SOL1").add(s.fulsol, n).add(s.cpmsol, n).done(errmes);
}

void all_levres(int32_t n, std::string& errmes) {
    auto& s = sol();
    s.dlevres = n;
    group_allocation("ALL_LEVRES").add(s.levres, n).done(errmes);
}

void allmv(int32_t n, std::string& errmes) {
    auto& s = sol();
    s.dimmv = n;
    group_allocation("ALLMV")
        .add(s.mvmaxp, n).add(s.mvmaxc, n).add(s.mvmeap, n).add(s.mvmeac, n).add(s.mvsint, n).add(s.mvxtpc, n)
        .done(errmes);
}

void allfga(int32_t n, std::string& errmes) {
    auto& s = sol();
    s.dvnfga = n;
    group_allocation("ALLFGA").add(s.vnfga, n).done(errmes);
}

void alldatnfga(int32_t n, std::string& errmes) {
    auto& s = sol();
    s.dimdatnfga = n;
    group_allocation("ALLDATNFGA").add(s.datnfga, n).done(errmes);
}

// endsol is the source mgetsp copies from, so n must cover the combined sizes of the variables
// with status c or b.
void allbnc(int32_t n, std::string& errmes) {
    auto& s = sol();
    s.mbncol = n;
    group_allocation("ALLBNC").add(s.endsol, n).add(s.pndsol, n).done(errmes);
}

void allmnc(int32_t n, std::string& errmes) {
    auto& s = sol();
    s.mmncol = n;
    // shenv has a slot for each of n entries and mmsbt + 1 levels, while colptr has one entry more
    // than n. With n = 50 and mmsbt = 4 that is 250 and 51, and the other columns have 50.
    const int64_t slots = int64_t{std::max(n, 0)} * (s.mmsbt + 1);
    group_allocation("ALLMNC")
        .add(s.colptr, int64_t{std::max(n, 0)} + 1).add(s.xshock, n).add(s.xshoc2, n).add(s.xshoc3, n)
        .add(s.lhsmap, n).add(s.env, n).add(s.shenv, slots).add(s.bgset1, n).add(s.sbset1, n).add(s.cpxnap, n)
        .add(s.cpshap, n).add(s.cpfsol, n)
        .done(errmes);
}

void allmnr(int32_t n, std::string& errmes) {
    auto& s = sol();
    s.mmnrow = n;
    group_allocation("ALLMNR").add(s.cumcol, int64_t{std::max(n, 0)} * (s.mmsbt + 1)).done(errmes);
}

void allmli(int32_t n, std::string& errmes) {
    auto& s = sol();
    s.mmlist = n;
    group_allocation("ALLMLI").add(s.exlst, n).add(s.endlst, n).add(s.shlst, n).add(s.sblist, n).done(errmes);
}

void allsh(int32_t n, std::string& errmes) {
    auto& s = sol();
    s.mmshk = n;
    group_allocation("ALLSH").add(s.shock, n).done(errmes);
}

void all_newterr(int32_t n, std::string& errmes) {
    auto& s = sol();
    s.newterr_dim = n;
    group_allocation("ALL_NewtErr").add(s.newterr, n).done(errmes);
}

// New entries are zeros whether asked or not.
void alllva(int32_t n, bool /*initialise*/, std::string& errmes) {
    auto& s = sol();
    // Freeing first allows repeated calls with a different n. If the group cannot be freed, mmlval
    // keeps its earlier value.
    if (!free_group("ALLLVA", errmes, s.prelev, s.pstlev, s.prelvi, s.pstlvi)) return;
    s.mmlval = n;
    group_allocation("ALLLVA").add(s.prelev, n).add(s.pstlev, n).add(s.prelvi, n).add(s.pstlvi, n).done(errmes);
}

void all_sim1(int32_t n, std::string& errmes) {
    auto& s = sol();
    if (!free_group("ALL_SIM1", errmes, s.rhs, s.itrefy, s.itrefr, s.itrfar, s.itrefaccwarnvalues, s.itrfdr, s.iww,
                    s.ikeep1)) {
        return;
    }
    // Two of the work arrays are longer than n: for n = 100, ikeep1 gets 1007 entries and iww gets
    // 900.
    s.dkeep1 = 10 * n + 7;
    group_allocation("ALL_SIM1")
        .add(s.rhs, n).add(s.itrefy, n).add(s.itrefr, n).add(s.itrfar, n).add(s.itrefaccwarnvalues, n)
        .add(s.itrfdr, n).add(s.iww, 9 * int64_t{std::max(n, 0)}).add(s.ikeep1, s.dkeep1)
        .done(errmes);
}

void all_scal(int32_t n, std::string& errmes) {
    auto& s = sol();
    if (!free_group("ALL_SCAL", errmes, s.rscal, s.cscal)) return;
    s.dscal = n;
    group_allocation("ALL_SCAL").add(s.rscal, n).add(s.cscal, n).done(errmes);
}

void allsrw(int32_t n, std::string& errmes) {
    auto& s = sol();
    if (!free_group("ALLSRW", errmes, s.simrw)) return;
    s.dsimrw = n;
    group_allocation("ALLSRW").add(s.simrw, n).done(errmes);
}

// The recorded first dimension goes back to 0 together with the column.
void dall_mstsol() {
    sol().mstsol.clear();
    sol().dim1_mstsol = 0;
}

// Just the column is cleared; dim1_lstsol keeps its last value and so does not tell whether the
// array exists.
void dall_lstsol() {
    sol().lstsol.clear();
}

void dall_levres() {
    sol().levres.clear();
}

void dall_newterr() {
    sol().newterr.clear();
}

void daldatnfga() {
    sol().datnfga.clear();
}

void dalfga() {
    sol().vnfga.clear();
}

// The result of free_group is dropped here, so a caller learns of a failure through
// storage::free_failed alone.
void dall_sol1(std::string& errmes) {
    free_group("DALL_SOL1", errmes, sol().fulsol, sol().cpmsol);
}

void dallmv(std::string& errmes) {
    auto& s = sol();
    free_group("DALLMV", errmes, s.mvmaxp, s.mvmaxc, s.mvmeap, s.mvmeac, s.mvsint, s.mvxtpc);
}

void dallbnc(std::string& errmes) {
    free_group("DALLBNC", errmes, sol().endsol, sol().pndsol);
}

}  // namespace pvinc5

namespace simres0 {

variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

// mgetsp writes into simres when the program is not a generated one, and compares its size with
// the variables' total first.
void allsmr(int32_t n, std::string& errmes) {
    vars().dsmres = n;
    group_allocation("ALLSMR").add(vars().simres, n).done(errmes);
}

}  // namespace simres0

namespace pvinc5b {

variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

// The four columns are replaced together, so they have the same length n after a successful call.
void allmco1(int32_t n, std::string& errmes) {
    auto& v = vars();
    if (!free_group("ALLMCO1", errmes, v.lrw, v.adr, v.icn, v.ent)) return;
    v.mco = n;
    group_allocation("ALLMCO1").add(v.lrw, n).add(v.adr, n).add(v.icn, n).add(v.ent, n).done(errmes);
}

}  // namespace pvinc5b

namespace kvaccsum {

variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

void mgacsall(std::string_view sumtype, int32_t numstrings, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGACSALL"};
    kv_callinfo::call_frame frame(name);
    auto& v = vars();
    // Trimming lets a blank-padded "v" or "d" match.
    const std::string_view t = fixed::trim(sumtype);
    if (t != "v" && t != "d") {
        termination::error_stop("MGACSALL", "E-Unexpected SumType", termination::internal_error);
    }
    auto& strings = t == "v" ? v.varaccsumstrings : v.dataaccsumstrings;
    strings.clear();
    // The type and the count of strings in use are reset only once the new array exists; on
    // failure they keep their former values.
    if (!group_allocation("MGACSALL").add(strings, numstrings).done(errmes)) return;
    if (t == "v") {
        v.varaccsumtype.assign(1, ' ');
        v.numvarsumstrings = 0;
    } else {
        v.dataaccsumtype.assign(1, ' ');
        v.numdatasumstrings = 0;
    }
}

}  // namespace kvaccsum

// Two cursors walk the variables: p in endsol and s in simres. With sizes 3 (c), 2 (B) and 4 (b),
// endsol 1-3 goes to simres 1-3, simres 4-5 becomes zero, and endsol 4-7 goes to simres 6-9. A
// generated program hands the endsol values to mg1datcv instead and leaves simres alone here.
void mgetsp(std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGETSP"};
    kv_callinfo::call_frame frame(name);
    const auto& m = mrmgcom1::vars();
    const auto& endsol = pvinc5::sol().endsol.store();
    auto& simres = simres0::vars().simres;
    const bool generated = mgbas1::vars().ismgprog;
    int32_t p = 1;
    int32_t s = 1;
    for (int32_t v = 1; v <= m.numvc; ++v) {
        const std::string_view st = fixed::trim(m.vcstat(v));
        // Variables of another status take no room in either array, so neither cursor moves.
        if (st != "c" && st != "b" && st != "B") continue;
        int32_t n = 0;
        mgcvsiz("vc", v, n, errmes);
        // The start stored for the variable must agree with the running position; otherwise values
        // would land in another variable's part of simres.
        if (m.vcwkst(v) != s) {
            termination::error_stop("MGETSP", "E-VCWKST/SimResStart problem", termination::internal_error);
        }
        // Arrays sized short of the variables would be overrun.
        const bool from_endsol = st != "B";
        // The last index touched is the cursor minus 1 plus n, computed in 64 bits so that it
        // cannot wrap. simres is tested when this routine writes it, and endsol when the variable
        // has values there.
        if ((!generated && int64_t{s} - 1 + n > simres.size()) ||
            (from_endsol && int64_t{p} - 1 + n > static_cast<int64_t>(endsol.size()))) {
            termination::error_stop("MGETSP", "E-ENDSOL or SIMRES too small", termination::internal_error);
        }
        if (st == "B") {
            // Substituted and backsolved: the interpreter starts it from zero.
            if (!generated) std::fill_n(simres.store().begin() + (s - 1), n, 0.0f);
        } else {
            if (generated) {
                mg1datcv(v, endsol, p, errmes);
            } else {
                std::copy_n(endsol.begin() + (p - 1), n, simres.store().begin() + (s - 1));
            }
            // p moves only for variables that have values in endsol, while s below moves for B as
            // well.
            p += n;
        }
        s += n;
    }
}

// Marks in vclvc1 which of the variables with status c or b have levels, and adds up the sizes of
// those that do. Suppose a c variable has levels and 5 components, and a b variable has none and
// 7: the marks are "y" and "n", and tlval is 5.
void mglevc(int32_t& tlval, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGLVEC"};
    kv_callinfo::call_frame frame(name);
    const auto& m = mrmgcom1::vars();
    auto& c = pvinc1::vars();
    tlval = 0;
    int32_t k = 0;
    for (int32_t v = 1; v <= m.numvc; ++v) {
        const std::string_view st = fixed::trim(m.vcstat(v));
        if (st != "c" && st != "b") continue;
        // vclvc1 is indexed by position among the c and b variables and not by v, so skipped
        // variables leave no gaps.
        ++k;
        const bool has_levels = m.vclev(v) != 0;
        fixed::assign(c.vclvc1(k), has_levels ? "y" : "n");
        if (has_levels) tlval += m.ncp(v);
    }
    // The count found here must match numbvc, since the positions in vclvc1 depend on both
    // counting the same variables.
    if (k != c.numbvc) {
        fixed::assign(errmes, "E-Unexpected KBVC");
        termination::error_stop("MGLVEC", errmes, termination::internal_error);
    }
}
