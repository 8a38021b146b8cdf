#include "model/coefficient_memory.h"

#include <algorithm>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/mgdebg.h"
#include "base/mgrun1.h"
#include "base/run_passes.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "model/expression_values.h"
#include "model/value_headers.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"
#include "tables/run_options.h"

namespace mrmgcom1 {

memory_totals& totals() {
    static run_state::registered<memory_totals> t;
    return t;
}

}  // namespace mrmgcom1

namespace {

std::string_view kind_of(int32_t ig) {
    return fixed::trim(mrmgcom1::vars().igtp(ig));
}

// Entries of csrig before those of statement thisigno.
int32_t entries_before(int32_t thisigno) {
    const auto& m = mrmgcom1::vars();
    int32_t skip = 0;
    for (int32_t ig = 1; ig < thisigno; ++ig) skip += m.ncsrig(ig);
    return skip;
}

bool memory_mode_on() {
    return mgbas1::modes().datamaniplowmem || mgbas1::modes().datamanipminmem;
}

// Loop depth at statement thisigno.
int32_t loop_depth(int32_t thisigno) {
    const auto& m = mrmgcom1::vars();
    int32_t depth = 0;
    for (int32_t ig = 1; ig <= thisigno; ++ig) {
        if (kind_of(ig) != "lp") continue;
        const int32_t n = m.igtbn(ig);
        const std::string_view type =
            n >= 1 && n <= m.numloopig ? fixed::trim(m.loopigarray[static_cast<std::size_t>(n - 1)].beginendtype)
                                       : std::string_view();
        if (type == "b") {
            ++depth;
        } else if (type == "e") {
            --depth;
        } else {
            termination::error_stop("MGChMemAftIG", "E-Expect begin or end", termination::internal_error);
        }
    }
    if (depth < 0) {
        termination::error_stop("MGChMemAftIG", "E-Expect LoopDepth non-negative", termination::internal_error);
    }
    return depth;
}

// The coefficients that wait in their scratch copy in the minimum-memory mode: freed with
// their current values in the copy. One brought back, or released after its last use, waits
// no more, even though its copy (of older values, once changed) stays on file till the end.
struct waiting_copies {
    std::vector<bool> waiting;
    void reset() { waiting.clear(); }
};

waiting_copies& copies() {
    static run_state::registered<waiting_copies> c;
    return c;
}

bool waits_in_copy(int32_t cn) {
    const auto& waiting = copies().waiting;
    return cn >= 1 && static_cast<std::size_t>(cn) < waiting.size() && waiting[static_cast<std::size_t>(cn)];
}

void set_waiting(int32_t cn, bool waits) {
    auto& waiting = copies().waiting;
    if (waiting.size() <= static_cast<std::size_t>(cn)) waiting.resize(static_cast<std::size_t>(cn) + 1, false);
    waiting[static_cast<std::size_t>(cn)] = waits;
}

void save_and_free(int32_t cn, std::string& errmes) {
    mgrwcsscr("w", cn, errmes);
    set_waiting(cn, true);
    mgda1c(cn, errmes);
}

// Allocates cn and, in the minimum-memory mode, gives it back the values it waits with in
// its scratch copy.
void allocate_back(int32_t cn, std::string& errmes) {
    mgal1c(cn, errmes);
    if (mgbas1::modes().datamanipminmem && waits_in_copy(cn)) {
        mgrwcsscr("r", cn, errmes);
        set_waiting(cn, false);
    }
}

enum class later_use { none, header_array_write_only, needed };

bool considered(int32_t j) {
    const auto& m = mrmgcom1::vars();
    if (fixed::trim(m.doig(j)) == "y") return true;
    const std::string_view kind = kind_of(j);
    if (kind != "st" && kind != "ss") return false;
    const std::string_view post = fixed::trim(m.igpostsim(j));
    return (post == "n" && pvinc1::run().prelim) || (post == "y" && psimmod1::vars().postsimpass2);
}

// How the statements after thisigno use coefficient cn.
later_use use_after(int32_t thisigno, int32_t cn) {
    const auto& m = mrmgcom1::vars();
    bool header_array_write = false;
    int32_t skip = entries_before(thisigno + 1);
    for (int32_t j = thisigno + 1; j <= m.numig; skip += m.ncsrig(j), ++j) {
        if (!considered(j)) continue;
        const std::string_view kind = kind_of(j);
        const bool reads = kind == "rd" || kind == "st" || kind == "fm";
        const bool writes = kind == "wr" || kind == "ds";
        if (!reads && !(writes && !mgdebg::is_on(234))) continue;
        // Every column of a table is read by the write (to a text file), whether or not the
        // statement lists it among its coefficients: a Command-file table lists only its first.
        if (kind == "wr") {
            const auto columns = mrmgcom1::table_columns(m.igtbn(j));
            if (std::find(columns.begin(), columns.end(), cn) != columns.end()) return later_use::needed;
        }
        for (int32_t k = 1; k <= m.ncsrig(j); ++k) {
            if (m.csrig(skip + k) != cn) continue;
            if (kind == "wr") {
                const int32_t file = m.wrfln(m.igtbn(j));
                if (file > 0 && fixed::trim(m.flfm(file)) == "h") {
                    header_array_write = true;
                    continue;
                }
            }
            return later_use::needed;
        }
    }
    return header_array_write ? later_use::header_array_write_only : later_use::none;
}

// "0012" and the trimmed name, a blank and the label, in 70 characters.
void write_to_cvl_file(int32_t cn, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    program_hooks::value_write w;
    w.csvctp = "cs";
    w.csvcno = cn;
    w.writeto = "har";
    w.wrun = mgslc1::vars().slcun;
    w.headin = value_headers::four_digits(cn, "MGChMemAftIG");
    const std::string_view nam = fixed::trim(m.csnam(cn));
    const std::size_t first = std::min(nam.find_first_not_of(' '), nam.size());
    w.speclname = fixed::make(std::string(nam.substr(first)) + " " + m.cslb(cn), 70);
    mgwcuvv(w, errmes);
}

bool is_set_mapping(int32_t cn) {
    const auto& m = mrmgcom1::vars();
    return m.csmpdm(cn) > 0 && m.csmpcd(cn) > 0;
}

// Range check, CVL copy and free of coefficient cn.
void release(int32_t cn, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    if (m.csvrp(cn) != 0) {
        program_hooks::range_check r;
        r.csno = cn;
        r.udrtst = mgrcw2::vars().udrtst;
        r.inrtst = mgrcw2::vars().inrtst;
        bool rtsiok = true;
        bool contsi = true;
        mgpcuv(r, rtsiok, contsi, errmes);
        if (!rtsiok || !contsi) {
            termination::error_stop("MGChMemAftIG", "E-Range test failed", termination::ordinary_error);
        }
    }
    if (mgrun1::vars().wrcvl && !pvinc1::run().prelim) write_to_cvl_file(cn, errmes);
    mgda1c(cn, errmes);
}

}  // namespace

void mgchmembefig(int32_t thisigno, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGChMemBefIG"};
    kv_callinfo::call_frame frame(name);
    const auto& m = mrmgcom1::vars();
    const int32_t skip = entries_before(thisigno);
    const int32_t n = m.ncsrig(thisigno);
    bool allocated = false;
    const std::string_view kind = kind_of(thisigno);
    if ((kind == "rd" || kind == "fm") && n >= 1) {
        // Its values are about to be written; a scratch copy is read back all the same, as
        // the statement may write only part of them.
        const int32_t cn = m.csrig(skip + 1);
        if (cn > 0 && !m.csisallocated(cn)) {
            allocate_back(cn, errmes);
            allocated = true;
        }
    }
    for (int32_t k = 2; k <= n; ++k) {
        const int32_t cn = m.csrig(skip + k);
        if (cn <= 0 || m.csisallocated(cn)) continue;
        kv_output::kv_to_out('t', 0,
                             "[dubox,mgchmembefig] @@@ !!! FOUND A CS WHICH NEEDS TO BE ALLOCATED !!! @@@");
        allocate_back(cn, errmes);
        allocated = true;
    }
    if (allocated) mgcsmem(errmes);
}

void mgchmemaftig(int32_t thisigno, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGChMemAftIG"};
    kv_callinfo::call_frame frame(name);
    if (!memory_mode_on()) return;
    auto& m = mrmgcom1::vars();
    m.igdone(thisigno) = true;
    const std::string_view kind = kind_of(thisigno);
    if (kind != "ds" && kind != "fm" && kind != "st" && kind != "wr") return;
    if (loop_depth(thisigno) != 0) return;

    const int32_t skip = entries_before(thisigno);
    const int32_t n = m.ncsrig(thisigno);
    std::vector<int32_t> examined(static_cast<std::size_t>(std::max(n, 0)), 0);
    bool freed = false;
    for (int32_t k = 1; k <= n; ++k) {
        const int32_t cn = m.csrig(skip + k);
        if (cn <= 0) {
            if (kind == "fm") break;
            continue;
        }
        if (std::find(examined.begin(), examined.end(), cn) != examined.end()) continue;
        examined[static_cast<std::size_t>(k - 1)] = cn;
        if (m.cssize(cn) <= 1 || is_set_mapping(cn)) continue;
        const later_use use = use_after(thisigno, cn);
        if (use == later_use::needed) continue;
        // The header-array writer wants it still; the rest of the statement waits too.
        if (use == later_use::header_array_write_only) return;
        release(cn, errmes);
        freed = true;
    }
    if (mgbas1::modes().datamanipminmem) {
        // Every coefficient freed here keeps a scratch copy, not only the one the statement
        // wrote: a coefficient that a READ gave and a formula used is needed again later, and
        // the next statement that uses it reads it back from there. A set mapping stays, as in
        // the low-memory mode: the check of its values right after its formula reads it, and
        // no compiled statement comes before that check to read it back.
        for (int32_t k = 1; k <= n; ++k) {
            const int32_t cn = m.csrig(skip + k);
            if (cn <= 0 || !m.csisallocated(cn) || is_set_mapping(cn)) continue;
            save_and_free(cn, errmes);
        }
        mgcsmem(errmes);
    } else if (freed) {
        mgcsmem(errmes);
    }
}

bool mgbringbackcs(int32_t csno, std::string& errmes) {
    if (!mgbas1::modes().datamanipminmem || mrmgcom1::vars().csisallocated(csno) || !waits_in_copy(csno)) {
        return false;
    }
    allocate_back(csno, errmes);
    mgcsmem(errmes);
    return true;
}

void mgputbackcs(int32_t csno, std::string& errmes) {
    set_waiting(csno, true);
    mgda1c(csno, errmes);
    mgcsmem(errmes);
}

void mgalanpcv2(bool doalloc, bool doinit, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGALANPCV2"};
    kv_callinfo::call_frame frame(name);
    const auto& m = mrmgcom1::vars();
    for (int32_t cn = 1; cn <= m.numcs; ++cn) {
        if (fixed::trim(m.cspostsim(cn)) != "n") continue;
        if (!doalloc) {
            mgal1cv2(false, doinit, cn, errmes);
        } else if (!m.csisallocated(cn)) {
            mgal1c(cn, errmes);
        }
    }
}

void mgalanpc(std::string& errmes) {
    mgalanpcv2(true, true, errmes);
}

void mgdaac(std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGDAAC"};
    kv_callinfo::call_frame frame(name);
    const auto& m = mrmgcom1::vars();
    for (int32_t cn = 1; cn <= m.numcs; ++cn) {
        if (m.csisallocated(cn)) mgda1c(cn, errmes);
    }
}

void mgchmmtog(std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGCHMMTOG"};
    kv_callinfo::call_frame frame(name);
    const auto& m = mrmgcom1::vars();
    int32_t largest = 1;
    for (int32_t s = 1; s <= m.numst; ++s) {
        if (fixed::trim(m.stpostsim(s)) == "n") largest = std::max(largest, m.ssz(s));
    }
    if (largest > 100) return;
    auto& p = pvinc1b::vars();
    p.dmmtog = largest;
    pvinc1b::deallril(errmes);
    pvinc1b::allril(p.mmpvrs, p.mmpvis, p.mmpvlg, errmes);
}

int64_t mgcssizebytes(int32_t csno) {
    const auto& m = mrmgcom1::vars();
    const std::string_view type = fixed::trim(m.cstp(csno));
    if (type == "r") return m.cssize(csno) * (mgbas1::vars().usedoublec ? 8 : 4);
    if (type == "i") return m.cssize(csno) * 4;
    if (type == "s") return m.cssize(csno);
    return 0;
}

void mgcsmem(std::string& /*errmes*/) {
    const auto& m = mrmgcom1::vars();
    auto& t = mrmgcom1::totals();
    t.totprecsmemnow = 0;
    t.totpostcsmemnow = 0;
    for (int32_t cn = 1; cn <= m.numcs; ++cn) {
        if (m.cssize(cn) <= 0 || !m.csisallocated(cn)) continue;
        (fixed::trim(m.cspostsim(cn)) == "y" ? t.totpostcsmemnow : t.totprecsmemnow) += mgcssizebytes(cn);
    }
    t.maxprecsmem = std::max(t.maxprecsmem, t.totprecsmemnow);
    t.maxpostcsmem = std::max(t.maxpostcsmem, t.totpostcsmemnow);
}
