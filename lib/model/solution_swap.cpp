/*
 * Moves groups of solution arrays out to sequential work files and brings them back, so that less
 * memory is held in between. The mgwd routines write a group and then give up its arrays; the mgar
 * routines allocate afresh and, where the group has a file, can read it back. The read calls name
 * no array, so the order of the write calls is the layout, and a change on one side must be
 * repeated on the other. Arrays and extents are shared through sol(), switches and units through
 * mgmemwf::vars(), and extents that steer the loops, such as mmsbt, dmstsl and tlval, must not
 * change between a write and its read.
 */
#include "model/solution_swap.h"

#include <algorithm>

#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/io_failures.h"
#include "har/sequential_blocks.h"
#include "model/solution_storage.h"
#include "model/work_file_records.h"
#include "tables/run_options.h"
#include "tables/storage.h"
#include "textdata/array_output.h"

namespace pvinc5 {

namespace {

// Record limits of work files for reals, integers and characters.
struct record_limits {
    int32_t r = 8000;
    int32_t i = 8000;
    int32_t ch = 30000;
    // Built afresh in each writing routine. The reading routines need no limits, since the read
    // calls take none.
    explicit record_limits(std::string& errmes) {
        kvbnf1("mmrlr", r, errmes);
        kvbnf1("mmrli", i, errmes);
        kvbnf1("mmrlch", ch, errmes);
    }
};

// False after a failed rewind (the run was stopped).
bool rewind(std::string_view caller, int32_t unit, std::string& errmes) {
    const int32_t ios = units::rewind(unit);
    if (ios == 0) return true;
    // The text argument is a copy of errmes because errmes itself is also handed over as the
    // output string.
    stop_on_read_failure(caller, std::string(errmes), ios, unit, errmes);
}

// The span refers to the column's own storage, so it must be taken after the column is allocated
// and not used once the column is freed or allocated again.
template <class T>
std::span<T> whole(mrmgcom1::column<T>& c) {
    return std::span<T>(c.store());
}

// Column k of an array whose columns hold `extent` entries.
std::span<float> column_of(mrmgcom1::column<float>& c, int32_t extent, int64_t k) {
    // With extent 100 and k = 3 the span skips 200 entries and covers the next 100. k is 64 bits
    // wide so that the product is too; k * extent must not exceed the stored size, which subspan
    // does not check.
    return std::span<float>(c.store()).subspan(static_cast<std::size_t>((k - 1) * extent),
                                                static_cast<std::size_t>(extent));
}

// Padding is trimmed first, but the comparison is exact, so the names must be in lower case. The
// write and the read of the first-step group must get the same method, as it decides whether
// lstsol records are in the file.
bool extrapolating(std::string_view method) {
    const std::string_view m = fixed::trim(method);
    return m == "gragg" || m == "midpt";
}

void print_mstsol(std::string& errmes) {
    auto& s = sol();
    // The cap at the allocated size matters because mstsol may be shrunk while tbcol still counts
    // every component in use.
    const int64_t n = std::min<int64_t>(int64_t{s.tbcol} * s.dmstsl * (s.mmsbt + 1), s.mstsol.size());
    kvtoar('t', 0, s.mstsol.store(), 1, static_cast<int32_t>(n), 1, errmes);
}

// Stops unless the count read is the one expected.
bool count_is(int32_t found, int32_t expected, std::string_view text) {
    if (found == expected) return true;
    termination::error_stop("MGARSIMWK", text, termination::internal_error);
}

}  // namespace

void mgwdmstsol(int32_t ntowrite, int32_t debg123, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWDMSTSOL"};
    kv_callinfo::call_frame frame(name);
    auto& s = sol();
    if (debg123 != 0) print_mstsol(errmes);
    const auto& w = mgmemwf::vars();
    // With the switch off mstsol stays whole in memory and there is nothing to write or shrink.
    if (!w.usemstsolwk) return;
    const record_limits limits(errmes);
    if (!rewind("MGWDMSTSOL", w.mstsolwkun, errmes)) return;
    for (int32_t k = 1; k <= s.mmsbt + 1; ++k) {
        for (int32_t m = 1; m <= s.dmstsl; ++m) {
            // Slots vary fastest in memory but calculations vary fastest in the file, so the
            // column number is worked out for each record. With mmsbt = 3, slot 2 of calculation 3
            // is column 2 + 2 * 4 = 10.
            const int64_t col = k + int64_t{m - 1} * (s.mmsbt + 1);
            wr1r1(w.mstsolwkun, column_of(s.mstsol, s.dim1_mstsol, col), 1, ntowrite, limits.r, errmes);
        }
    }
    // Freed only after the last column is written. The free must come before the allocation,
    // because all_mstsol expects the group not to be allocated.
    dall_mstsol();
    all_mstsol(1, errmes);
}

void mgarmstsol(bool doread, int32_t& ntoread, int32_t debg123, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGARMSTSOL"};
    kv_callinfo::call_frame frame(name);
    auto& s = sol();
    const auto& w = mgmemwf::vars();
    if (w.usemstsolwk) {
        // The shrunk array is dropped first, then the full extent mbncol is allocated. Without
        // doread the zeros of all_mstsol remain and ntoread is left as it was.
        dall_mstsol();
        all_mstsol(s.mbncol, errmes);
        if (doread) {
            if (!rewind("MGARMSTSOL", w.mstsolwkun, errmes)) return;
            for (int32_t k = 1; k <= s.mmsbt + 1; ++k) {
                for (int32_t m = 1; m <= s.dmstsl; ++m) {
                    const int64_t col = k + int64_t{m - 1} * (s.mmsbt + 1);
                    // Each record sets ntoread again, so the caller sees the count of the last
                    // column read.
                    rd1r1(w.mstsolwkun, column_of(s.mstsol, s.dim1_mstsol, col), 1, ntoread, errmes);
                }
            }
        }
    }
    if (debg123 != 0) print_mstsol(errmes);
}

// Gets one column without bringing the whole of mstsol back: from memory when the switch is off,
// otherwise by reading through the file. In the second case mgwdmstsol must have written the file
// before.
void readpartmstsol(int32_t thissubto, int32_t thismstsl, std::span<float> workarray, std::string& errmes) {
    static const kv_callinfo::routine_name name{"ReadPartMSTSOL"};
    kv_callinfo::call_frame frame(name);
    auto& s = sol();
    if (static_cast<int64_t>(workarray.size()) < s.tbcol) {
        termination::error_stop("ReadPartMSTSOL", "E-DimWorkArray is too small", termination::internal_error);
    }
    // The limit is the subtotals in use, nsubto + 1, not the capacity mmsbt + 1 that the file loop
    // runs over; the slots between the two are stored but cannot be asked for.
    if (thissubto < 1 || thissubto > s.nsubto + 1 || thismstsl < 1 || thismstsl > s.dmstsl) {
        termination::error_stop("ReadPartMSTSOL", "E-ThisSubto or ThisMSTSL out of expected range",
                                termination::internal_error);
    }
    const auto& w = mgmemwf::vars();
    if (!w.usemstsolwk) {
        for (int32_t i = 1; i <= s.tbcol; ++i) workarray[static_cast<std::size_t>(i - 1)] = s.mstsol_at(i, thissubto, thismstsl);
        return;
    }
    if (!rewind("ReadPartMSTSOL", w.mstsolwkun, errmes)) return;
    for (int32_t k = 1; k <= s.mmsbt + 1; ++k) {
        for (int32_t m = 1; m <= s.dmstsl; ++m) {
            // The file can only be read forward, so each earlier column lands in workarray and is
            // overwritten by the next. With dmstsl = 3, slot 2 of calculation 1 is the fourth
            // record: three columns of slot 1 are read and discarded first.
            rd1r1(w.mstsolwkun, workarray, 1, s.tbcol, errmes);
            if (k == thissubto && m == thismstsl) return;
        }
    }
}

void mgwdsol1(int32_t ntowrite, std::string_view method, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWDSOL1"};
    kv_callinfo::call_frame frame(name);
    auto& s = sol();
    const auto& w = mgmemwf::vars();
    if (w.usesol1wk) {
        const record_limits limits(errmes);
        if (!rewind("MGWDSOL1", w.sol1wkun, errmes)) return;
        // The file holds fulsol, cpmsol and then, for an extrapolating method, one lstsol column
        // per slot; mgarsol1 reads in this order.
        wr1r1(w.sol1wkun, whole(s.fulsol), 1, ntowrite, limits.r, errmes);
        wr1r1(w.sol1wkun, whole(s.cpmsol), 1, ntowrite, limits.r, errmes);
        if (extrapolating(method)) {
            for (int32_t k = 1; k <= s.mmsbt + 1; ++k) {
                wr1r1(w.sol1wkun, column_of(s.lstsol, s.dim1_lstsol, k), 1, ntowrite, limits.r, errmes);
            }
            // lstsol keeps a first extent of 1 instead of vanishing, and is touched only when the
            // switch is on and the method extrapolates.
            dall_lstsol();
            all_lstsol(1, errmes);
        }
    }
    dall_sol1(errmes);
}

void mgarsol1(bool doread, int32_t& ntoread, std::string_view method, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGARSOL1"};
    kv_callinfo::call_frame frame(name);
    auto& s = sol();
    const auto& w = mgmemwf::vars();
    if (!w.usesol1wk) return;
    // The old arrays go first because all_sol1 must find the group free. When doread is false the
    // arrays come back with their starting values, which for lstsol means -167.123 in each entry.
    dall_sol1(errmes);
    all_sol1(s.mbncol, errmes);
    if (extrapolating(method)) {
        dall_lstsol();
        all_lstsol(s.mbncol, errmes);
    }
    if (!doread) return;
    if (!rewind("MGARSOL1", w.sol1wkun, errmes)) return;
    rd1r1(w.sol1wkun, whole(s.fulsol), 1, ntoread, errmes);
    rd1r1(w.sol1wkun, whole(s.cpmsol), 1, ntoread, errmes);
    if (!extrapolating(method)) return;
    for (int32_t k = 1; k <= s.mmsbt + 1; ++k) {
        rd1r1(w.sol1wkun, column_of(s.lstsol, s.dim1_lstsol, k), 1, ntoread, errmes);
    }
}

// Does not look at usemvwk; mgwdmv tests it before calling. The order of four real arrays,
// integers, then texts is repeated in mgrmvk.
void mgwmvk(std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWMVK"};
    kv_callinfo::call_frame frame(name);
    auto& s = sol();
    const int32_t unit = mgmemwf::vars().mvwkun;
    const record_limits limits(errmes);
    if (!rewind("MGWMVK", unit, errmes)) return;
    for (auto* c : {&s.mvmaxp, &s.mvmaxc, &s.mvmeap, &s.mvmeac}) wr1r1(unit, whole(*c), 1, s.tnummv, limits.r, errmes);
    wr1i1(unit, whole(s.mvsint), 1, s.tnummv, limits.i, errmes);
    wr1c1(unit, whole(s.mvxtpc), 1, 1, s.tnummv, limits.ch, errmes);
}

void mgrmvk(std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGRMVK"};
    kv_callinfo::call_frame frame(name);
    auto& s = sol();
    const int32_t unit = mgmemwf::vars().mvwkun;
    if (!rewind("MGRMVK", unit, errmes)) return;
    // tnummv stands in the argument through which the read calls return their count, as found does
    // in mgarsimwk.
    for (auto* c : {&s.mvmaxp, &s.mvmaxc, &s.mvmeap, &s.mvmeac}) rd1r1(unit, whole(*c), 1, s.tnummv, errmes);
    rd1i1(unit, whole(s.mvsint), 1, s.tnummv, errmes);
    rd1c1(unit, whole(s.mvxtpc), 1, 1, s.tnummv, errmes);
}

void mgwdmv(std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWDMV"};
    kv_callinfo::call_frame frame(name);
    if (mgmemwf::vars().usemvwk) mgwmvk(errmes);
    // The arrays are freed whether or not they were written, so with the switch off the statistics
    // are lost here.
    dallmv(errmes);
}

void mgarmv(bool doread, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGARMV"};
    kv_callinfo::call_frame frame(name);
    dallmv(errmes);
    // At least one entry is asked for, because a size of 0 would give empty arrays. Without a read
    // the statistics start out as allmv leaves them.
    allmv(std::max(1, sol().tnummv), errmes);
    if (doread && mgmemwf::vars().usemvwk) mgrmvk(errmes);
}

// Writes the texts but keeps vnfga allocated; the freeing happens in mgarfga, just before it
// allocates again. The width 6 must match the text width of vnfga.
void mgwfga(std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWFGA"};
    kv_callinfo::call_frame frame(name);
    const auto& w = mgmemwf::vars();
    if (!w.usefgawk) return;
    const record_limits limits(errmes);
    if (!rewind("MGWFGA", w.fgawkun, errmes)) return;
    auto& s = sol();
    wr1c1(w.fgawkun, whole(s.vnfga), 6, 1, s.tvnfga, limits.ch, errmes);
}

void mgrfga(std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGRFGA"};
    kv_callinfo::call_frame frame(name);
    const int32_t unit = mgmemwf::vars().fgawkun;
    if (!rewind("MGRFGA", unit, errmes)) return;
    auto& s = sol();
    rd1c1(unit, whole(s.vnfga), 6, 1, s.tvnfga, errmes);
}

void mgarfga(bool doread, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGARFGA"};
    kv_callinfo::call_frame frame(name);
    dalfga();
    allfga(std::max(1, sol().tvnfga), errmes);
    if (doread && mgmemwf::vars().usefgawk) mgrfga(errmes);
}

// datnfga has no work file, so its old texts are dropped and an array for tdatnfga entries, at
// least one, takes their place.
void mgardatnfga(std::string& errmes) {
    daldatnfga();
    alldatnfga(std::max(1, sol().tdatnfga), errmes);
}

// Works in three stages, levels, end-of-step solutions, per-column arrays, writing each stage and
// freeing it before the next. The unit is rewound once, so the stages follow one another in the
// file. mgarsimwk always reads, so it may follow only a call with dowrite true.
void mgwdsimwk(int32_t totcol, bool dowrite, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWDSIMWK"};
    kv_callinfo::call_frame frame(name);
    const auto& w = mgmemwf::vars();
    if (!w.usesimwk) return;
    auto& s = sol();
    const int32_t unit = w.simwkun;
    const record_limits limits(errmes);
    if (dowrite) {
        if (!rewind("MGWDSIMWK", unit, errmes)) return;
        // With tlval = 0 no levels records are written and the file starts with endsol; mgarsimwk
        // makes the same test to stay in step.
        if (s.tlval > 0) {
            for (auto* c : {&s.prelev, &s.pstlev, &s.prelvi, &s.pstlvi}) {
                wr1r1(unit, whole(*c), 1, s.tlval, limits.r, errmes);
            }
        }
    }
    alllva(1, false, errmes);
    if (dowrite) {
        wr1r1(unit, whole(s.endsol), 1, s.tbcol, limits.r, errmes);
        wr1r1(unit, whole(s.pndsol), 1, s.tbcol, limits.r, errmes);
    }
    dallbnc(errmes);
    if (dowrite) {
        wr1i1(unit, whole(s.lhsmap), 1, totcol, limits.i, errmes);
        wr1r1(unit, whole(s.cpfsol), 1, totcol, limits.r, errmes);
        wr1c1(unit, whole(s.cpxnap), 1, 1, totcol, limits.ch, errmes);
        wr1c1(unit, whole(s.cpshap), 1, 1, totcol, limits.ch, errmes);
    }
    // env, bgset1, sbset1 and the three shock arrays are freed without having been written, so
    // their contents do not survive the swap.
    bool all_there = s.env.allocated() && s.bgset1.allocated() && s.sbset1.allocated() && s.xshock.allocated() &&
                     s.xshoc2.allocated() && s.xshoc3.allocated() && s.lhsmap.allocated() &&
                     s.cpxnap.allocated() && s.cpshap.allocated() && s.cpfsol.allocated();
    // One missing array stops the freeing of this whole last stage, although the levels and
    // end-of-step arrays have been given up by then.
    if (!all_there) return mrmgcom1::storage::free_failed("MGWDSIMWK", errmes);
    s.env.clear(), s.bgset1.clear(), s.sbset1.clear(), s.xshock.clear(), s.xshoc2.clear(), s.xshoc3.clear();
    s.lhsmap.clear(), s.cpxnap.clear(), s.cpshap.clear(), s.cpfsol.clear();
}

void mgarsimwk(int32_t totcol, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGARSIMWK"};
    kv_callinfo::call_frame frame(name);
    const auto& w = mgmemwf::vars();
    if (!w.usesimwk) return;
    auto& s = sol();
    const int32_t unit = w.simwkun;
    if (!rewind("MGARSIMWK", unit, errmes)) return;
    alllva(std::max(1, s.tlval), false, errmes);
    int32_t found = 0;
    if (s.tlval >= 1) {
        for (auto* c : {&s.prelev, &s.pstlev, &s.prelvi, &s.pstlvi}) {
            rd1r1(unit, whole(*c), 1, found, errmes);
            // A count that differs from tlval shows that the file and the current extents no
            // longer agree, so reading stops before later records are put in the wrong arrays.
            if (!count_is(found, s.tlval, "E-NHERE,TLVAL problem")) return;
        }
    }
    allbnc(s.mbncol, errmes);
    for (auto* c : {&s.endsol, &s.pndsol}) {
        rd1r1(unit, whole(*c), 1, found, errmes);
        if (!count_is(found, s.tbcol, "E-NHERE,TBCOL problem")) return;
    }
    const int32_t n = s.mmncol;
    // These arrays are not in the file. They return blank or zero at full capacity mmncol, and the
    // caller has to fill them again.
    for (auto* c : {&s.env, &s.bgset1, &s.sbset1}) c->clear(), c->assign(n, " ");
    for (auto* c : {&s.xshock, &s.xshoc2, &s.xshoc3}) c->clear(), c->assign(n, 0.0f);
    // Allocated for mmncol columns although only totcol are read, so the entries after totcol stay
    // zero or blank. totcol must not exceed mmncol.
    s.lhsmap.assign(n, 0);
    for (auto* c : {&s.cpxnap, &s.cpshap}) c->assign(n, " ");
    s.cpfsol.assign(n, 0.0f);
    rd1i1(unit, whole(s.lhsmap), 1, found, errmes);
    if (!count_is(found, totcol, "E-NHERE,TOTCOL problem")) return;
    rd1r1(unit, whole(s.cpfsol), 1, found, errmes);
    if (!count_is(found, totcol, "E-NHERE,TOTCOL problem")) return;
    rd1c1(unit, whole(s.cpxnap), 1, 1, found, errmes);
    if (!count_is(found, totcol, "E-NHERE,TOTCOL problem")) return;
    rd1c1(unit, whole(s.cpshap), 1, 1, found, errmes);
    count_is(found, totcol, "E-NHERE,TOTCOL problem");
}

}  // namespace pvinc5
