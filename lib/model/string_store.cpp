/*
 * Keeps the values of string coefficients as fixed-length runs of characters in two flat stores,
 * one for ordinary and one for post-simulation coefficients, with cspostsim choosing between them.
 * mgapr1 gives each string coefficient its start within its store and adds up the characters used,
 * and the two allocation routines size the stores. Reading or writing one component adds an
 * offset, worked out from its element positions, to that start. The starts must therefore be set
 * and the store allocated before any component is touched. The file also totals the memory that
 * allocated coefficients take.
 */
#include "model/string_store.h"

#include <algorithm>
#include <new>

#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/run_passes.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "model/memory_estimates.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"
#include "tables/object_sizes.h"
#include "tables/run_options.h"
#include "tables/storage.h"

namespace pvinc4 {

// The instance is built at the first call, so using it does not depend on the order in which
// statics of different source files are initialised.
variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

}  // namespace pvinc4

namespace pvinc1 {

coefficient_totals& totals() {
    static run_state::registered<coefficient_totals> t;
    return t;
}

}  // namespace pvinc1

namespace psimmod2 {

variables& vars() {
    static run_state::registered<variables> v;
    return v;
}

}  // namespace psimmod2

namespace {

// The letter must match exactly after trimming; a coefficient with any other letter belongs to
// neither part.
bool in_part(int32_t cn, bool postsim) {
    return fixed::trim(mrmgcom1::vars().cspostsim(cn)) == (postsim ? "y" : "n");
}

// Sizes one store; postsim tells which part's string coefficients it holds.
void size_store(std::string_view caller, mrmgcom1::column<char>& store, int64_t& dim, bool postsim,
                std::string_view action, int64_t newsize, std::string& errmes) {
    namespace storage = mrmgcom1::storage;
    // Only the first letter of the action counts, and an empty action becomes a blank, which is
    // refused. "p" expects a store not yet allocated, "d" one that is, and "?" takes either.
    const char code = action.empty() ? ' ' : action[0];
    if (code != 'p' && code != 'd' && code != '?') return storage::unexpected_action(caller);
    if (code == 'p' && store.allocated()) return storage::allocation_failed(caller, errmes);
    if (code == 'd' && !store.allocated()) return storage::free_failed(caller, errmes);
    // With "?" a store of 500 characters is kept for a request of 400 and replaced for one of 600.
    if (code == '?' && store.allocated() && store.size() >= newsize) return;
    // The old characters are dropped, not carried over, so values must be put in again after a
    // resize.
    store.clear();
    try {
        store.allocate(std::max<int64_t>(newsize, 0));
    } catch (const std::bad_alloc&) {
        return storage::allocation_failed(caller, errmes);
    }
    // The recorded size changes only after a successful allocation; the early returns above leave
    // it as it was.
    dim = newsize;
    // Action "p" stops before the flags; the other two mark every string coefficient of this part
    // as allocated.
    if (code == 'p') return;
    auto& m = mrmgcom1::vars();
    for (int32_t cn = 1; cn <= m.numcs; ++cn) {
        if (fixed::trim(m.cstp(cn)) == "s" && in_part(cn, postsim)) m.csisallocated(cn) = true;
    }
}

// The mapping functions' values needed by this program in the part.
int32_t mapping_values_needed(bool prelim) {
    if (mrmgcom1::membership().haveconvertediinstosums) return 1;
    const auto& m = mrmgcom1::vars();
    int32_t n = 0;
    for (int32_t ig = 1; ig <= m.numig; ++ig) {
        if (fixed::trim(m.igtp(ig)) != "mf") continue;
        // Only the preliminary count leaves out post-simulation statements; the later count covers
        // both parts.
        if (prelim && fixed::trim(m.igpostsim(ig)) != "n") continue;
        const int32_t f = m.igtbn(ig);
        // Each mapping that serves takes one value per element of its domain: domains of 10 and 25
        // elements give 35.
        if (mrmgcom1::mf_serves(f, "t")) n += m.ssz(m.mfdomain(f));
    }
    return n;
}

void size_mapping_values(bool prelim, std::string& errmes) {
    auto& m = mrmgcom1::vars();
    if (!prelim) {
        // Outside the preliminary call the array is resized only in post-simulation pass 1, for
        // the count of both parts.
        if (psimmod1::vars().postsimpass1) mrmgcom1::mgallmfval("d", mapping_values_needed(false), errmes);
        return;
    }
    // The preliminary call replaces an array that must already exist; finding none is reported as
    // a failed free.
    if (!m.mfvaluesarray.allocated()) return mrmgcom1::storage::free_failed("MGAPR1", errmes);
    m.mfvaluesarray.clear();
    mrmgcom1::mgallmfval("p", mapping_values_needed(true), errmes);
    // Every value and skip position starts at -1 and the top at 0, so nothing from the earlier
    // array is taken for a result.
    std::fill(m.mfvaluesarray.store().begin(), m.mfvaluesarray.store().end(), -1);
    std::fill(m.mfskippos.store().begin(), m.mfskippos.store().end(), -1);
    m.topmfvaluesarray = 0;
    // Without mappings there is nothing to compute, so the work counts as done from the start.
    m.mfalldonefstpas = m.nummf == 0;
}

// The store and its size that hold coefficient csno.
mrmgcom1::column<char>& store_of(int32_t csno, int64_t& dim, std::string_view& message) {
    // Hands back the matching size and message together with the store, so the bounds check in
    // first_character reports on the store it really tested.
    if (fixed::trim(mrmgcom1::vars().cspostsim(csno)) == "y") {
        dim = psimmod2::vars().dimchcsmemps;
        message = "E-DimCHCSMemPS error";
        return psimmod2::vars().chcsmemps;
    }
    dim = pvinc4::vars().dimchcsmem;
    message = "E-DimCHCSMem error";
    return pvinc4::vars().chcsmem;
}

// Position in the store of the first character of one component.
int64_t first_character(std::string_view caller, int32_t csno, const psimmod2::element_positions& argarray,
                        int64_t& dim, mrmgcom1::column<char>*& store, std::string& errmes) {
    int64_t off = 0;
    psimmod2::getoffset1vchcs(csno, argarray, off, errmes);
    std::string_view message;
    store = &store_of(csno, dim, message);
    // cschwkst counts from 1 and the offset from 0: start 101 with offset 24 gives 125, and a
    // length of 12 makes 136 the last character.
    const int64_t first = mrmgcom1::vars().cschwkst(csno) + off;
    // The last character is tested against the smaller of the recorded and the actual size, so a
    // disagreement between them cannot let an access run past the store.
    if (first + mrmgcom1::vars().cschlen(csno) - 1 > std::min(dim, store->size())) {
        if (message == "E-DimCHCSMem error") {
            kv_output::kv_to_out('t', 0, "NewTop=", m_str::str_from_int8(first + mrmgcom1::vars().cschlen(csno) - 1),
                                 ", DimCHCSMem=", m_str::str_from_int8(dim));
        }
        termination::error_stop(caller, message, termination::internal_error);
    }
    return first;
}

}  // namespace

void pvinc4::allchcsmem(std::string_view action, int64_t newsize, std::string& errmes) {
    auto& v = vars();
    size_store("ALLCHCSMem", v.chcsmem, v.dimchcsmem, false, action, newsize, errmes);
}

void psimmod2::allchcsmemps(std::string_view action, int64_t newsize, std::string& errmes) {
    auto& v = vars();
    size_store("ALLCHCSMemPS", v.chcsmemps, v.dimchcsmemps, true, action, newsize, errmes);
}

void psimmod2::getoffset1vchcs(int32_t csno, const element_positions& argarray, int64_t& thisoffset,
                               std::string& /*errmes*/) {
    const auto& m = mrmgcom1::vars();
    const int32_t n = m.csnind(csno);
    // Tested before argarray is indexed by argument number.
    if (n > 7) {
        termination::error_stop("GetOffset1VCHCS", "E-NIND/MMCSARG problem", termination::internal_error);
    }
    if (fixed::trim(m.cstp(csno)) != "s") {
        termination::error_stop("GetOffset1VCHCS", "E-Expect string-valued Coeff here", termination::internal_error);
    }
    // A coefficient without arguments has its one component at offset 0, and argarray is not read.
    // Positions count from 1, hence the subtraction.
    int64_t off = n == 0 ? 0 : argarray[0] - 1;
    int32_t multiplier = 1;
    for (int32_t i = 2; i <= n; ++i) {
        // The first argument varies fastest, and argument i steps by the product of the set sizes
        // before it, so the size of the last set plays no part. With sets of 3 and 4 elements,
        // component (2,3) is 1 + 3 * 2 = 7 components in, which at length 12 is offset 84.
        multiplier *= m.ssz(m.csstn(m.csstnp(csno) + i - 2));
        off += int64_t{multiplier} * (argarray[static_cast<std::size_t>(i - 1)] - 1);
    }
    thisoffset = off * m.cschlen(csno);
}

void psimmod2::get1vchcs(int32_t csno, const element_positions& argarray, std::span<char> outputarray,
                         int32_t outputstartpos, int32_t& outputendpos, std::string& errmes) {
    static const kv_callinfo::routine_name name{"Get1VCHCS"};
    kv_callinfo::call_frame frame(name);
    const int32_t length = mrmgcom1::vars().cschlen(csno);
    int64_t off = 0;
    getoffset1vchcs(csno, argarray, off, errmes);
    // Positions in the output count from 1: start 5 and length 12 need at least 16 characters. The
    // full stored length is copied, trailing blanks included.
    if (static_cast<int64_t>(outputarray.size()) < int64_t{outputstartpos} + length - 1) {
        termination::error_stop("Get1VCHCS", "E-Not room in output array", termination::internal_error);
    }
    int64_t dim = 0;
    mrmgcom1::column<char>* store = nullptr;
    const int64_t first = first_character("Get1VCHCS", csno, argarray, dim, store, errmes);
    if (first < 0) return;
    for (int32_t k = 0; k < length; ++k) {
        outputarray[static_cast<std::size_t>(outputstartpos - 1 + k)] = (*store)(first + k);
    }
    // This is the last position written, so a caller adding more text goes on one after it.
    outputendpos = outputstartpos + length - 1;
}

void psimmod2::put1vchcs(int32_t csno, const element_positions& argarray, std::span<const char> inputarray,
                         int32_t inputstartpos, int32_t inputstrlength, std::string& errmes) {
    static const kv_callinfo::routine_name name{"Put1VCHCS"};
    kv_callinfo::call_frame frame(name);
    const int32_t length = mrmgcom1::vars().cschlen(csno);
    int64_t dim = 0;
    mrmgcom1::column<char>* store = nullptr;
    const int64_t first = first_character("Put1VCHCS", csno, argarray, dim, store, errmes);
    if (first < 0) return;
    // The copy is limited by the given length, the coefficient's length and what the input still
    // holds. For length 12, a given length of 20 and a 10-character input read from position 3, 8
    // characages are copied. The inner maximum keeps the upper limit from falling below 0, as
    // clamp requires.
    const int32_t copied = std::clamp<int32_t>(
        std::min(inputstrlength, length), 0,
        static_cast<int32_t>(std::max<int64_t>(static_cast<int64_t>(inputarray.size()) - inputstartpos + 1, 0)));
    // The rest of the component is filled with blanks, so a shorter value leaves no tail of a
    // longer one behind.
    for (int32_t k = 0; k < length; ++k) {
        (*store)(first + k) = k < copied ? inputarray[static_cast<std::size_t>(inputstartpos - 1 + k)] : ' ';
    }
}

void psimmod2::csucmemalloc(std::string& errmes) {
    static const kv_callinfo::routine_name name{"CSUCMemAlloc"};
    kv_callinfo::call_frame frame(name);
    int32_t real_bytes = 4;
    int32_t integer_bytes = 4;
    kvbnf1("chprl", real_bytes, errmes);
    kvbnf1("chpi", integer_bytes, errmes);
    const auto& m = mrmgcom1::vars();
    auto& e = mgmemwf::memory();
    e.coeffmemalloc = 0;
    e.updatedcoeffmemalloc = 0;
    for (int32_t cn = 1; cn <= m.numcs; ++cn) {
        const bool allocated = m.csisallocated(cn);
        const bool update_allocated = m.csucisallocated(cn);
        // The coefficient and its updated copy are allocated independently, and each adds to its
        // own total below.
        if (!allocated && !update_allocated) continue;
        int64_t size = 0;
        mgcvsizi8("cs", cn, size, errmes);
        const std::string_view type = fixed::trim(m.cstp(cn));
        int64_t bytes = 0;
        if (type == "r") {
            // With usedoublec a real takes twice its basic size: 1000 values of 4 bytes count as
            // 8000.
            bytes = size * real_bytes * (mgbas1::vars().usedoublec ? 2 : 1);
        } else if (type == "i") {
            // Strings pass through with 0 bytes, because their stores are added whole after the
            // loop; counting them here as well would count them twice.
            bytes = size * integer_bytes;
        } else if (type != "s") {
            termination::error_stop("CSUCMemAlloc", "E-Unexpected CSTP: " + std::string(type),
                                    termination::internal_error);
        }
        if (allocated) e.coeffmemalloc += static_cast<float>(bytes);
        if (update_allocated) e.updatedcoeffmemalloc += static_cast<float>(bytes);
    }
    // Both stores go into the total of the coefficients, and none of their characters into that of
    // the updated ones.
    e.coeffmemalloc += static_cast<float>(pvinc4::vars().dimchcsmem + vars().dimchcsmemps);
}

void mgapr1(bool prelim, bool& didpre, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGAPR1"};
    kv_callinfo::call_frame frame(name);
    didpre = true;
    pvinc1::run().didpre = true;
    auto& m = mrmgcom1::vars();
    auto& pre = pvinc4::vars();
    auto& post = psimmod2::vars();
    auto& pre_totals = pvinc1::totals();
    // Only the totals of the part in hand are reset, so the post-simulation call leaves the
    // preliminary figures standing.
    if (prelim) {
        pre_totals.tprcm = 0;
        pre.tprcmdouble = 0;
        pre_totals.tpicm = 0;
        pre.tpicmdouble = 0;
        pre.tpchcsmem = 0;
    } else {
        post.tprcmps = 0;
        post.tprcmpsdouble = 0;
        post.tpicmps = 0;
        post.tpicmpsdouble = 0;
        post.tpchcsmemps = 0;
    }
    for (int32_t cn = 1; cn <= m.numcs; ++cn) {
        if (!in_part(cn, !prelim)) continue;
        for (int32_t i = 1; i <= m.csnind(cn); ++i) {
            // csstnp gives the place of the coefficient's first argument set, so argument i is
            // found i - 1 further on. The set sizes must be known by now.
            m.csdim(cn)[static_cast<std::size_t>(i - 1)] = m.ssz(m.csstn(m.csstnp(cn) + i - 1));
        }
        int64_t size = 0;
        mgcvsizi8("cs", cn, size, errmes);
        const std::string_view type = fixed::trim(m.cstp(cn));
        if (type == "r") {
            if (prelim) {
                pre_totals.tprcm += size;
                pre.tprcmdouble += static_cast<double>(size);
            } else {
                post.tprcmps += static_cast<int32_t>(size);
                post.tprcmpsdouble += static_cast<double>(size);
            }
        } else if (type == "i") {
            if (prelim) {
                pre_totals.tpicm += static_cast<int32_t>(size);
                pre.tpicmdouble += static_cast<double>(size);
            } else {
                post.tpicmps += static_cast<int32_t>(size);
                post.tpicmpsdouble += static_cast<double>(size);
            }
        } else if (type == "s") {
            int64_t& used = prelim ? pre.tpchcsmem : post.tpchcsmemps;
            // The start is one past the characters already given out: sizes of 120 and 60 give
            // starts 1 and 121 and a total of 180, which the store must be able to hold.
            m.cschwkst(cn) = static_cast<int32_t>(used + 1);
            used += size;
        } else {
            termination::error_stop("MGAPR1", "E-Unexpected CSTP: " + std::string(type), termination::internal_error);
        }
    }
    // An extra entry behind the last one, pointing one past nssmp, serves as an end mark.
    m.ssmpst(m.numss + 1) = pvinc6::vars().nssmp + 1;
    size_mapping_values(prelim, errmes);
}
