/*
 * Moves an array, or a part of one, between the caller's memory and a text data array. rwrictx
 * settles the layout first, then has txphmd2 deal with the "how much data" line, and only after
 * that knows the sizes it needs for the bounds checks. The values then go straight to or from the
 * caller's array, or through a work vector: a write gathers into it before the body is written, a
 * read scatters from it after the body is read. The small helpers above rwrictx build the views
 * that the body routines take, and stop or say on the terminal why a request cannot be met.
 */
#include "textdata/text_array_transfer.h"

#include <algorithm>
#include <new>
#include <vector>

#include "base/array_helpers.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "files/sequential_files.h"
#include "har/put_routines.h"
#include "tables/element_names.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"
#include "tables/storage.h"
#include "textdata/hmd_writer.h"
#include "textdata/text_array_body.h"
#include "textdata/text_array_read.h"
#include "textdata/text_array_transfer_copy.h"
#include "textdata/text_type_checks.h"

namespace {

using namespace text_array_transfer;

constexpr std::string_view caller = "RWRICTX";

void terminal(const std::string& line) { kv_output::kv_to_out_1('t', 0, m_str::str(line)); }

std::string quoted_layout(std::string_view dftopt) { return "DFTOPT=\"" + std::string(fixed::trim(dftopt)) + "\""; }

// The layout of a write: sets ssel and ssnel.
void check_write_layout(const transfer_args& a, bool& ssel, bool& ssnel, std::string& errmes) {
    const std::string_view layout = a.dftopt;
    // Both flags stay false for row and col. For the spreadsheet layouts exactly one of them ends
    // up true.
    ssel = ssnel = false;
    if (layout == "row" || layout == "col") return;
    if (layout != "sse" && layout != "sso") {
        terminal(quoted_layout(layout));
        terminal(" Allowed values of DFTOPT are row, col, sse or sso");
        error_text::stop_with_errmes(caller, "E - bad call to RWRICTX", termination::internal_error, errmes);
    }
    // The spreadsheet layouts need a real file: unit 0 or below is refused here, while row and col
    // have already returned above.
    if (a.actun <= 0) {
        terminal(quoted_layout(layout));
        terminal(" Terminal writes (unit " + std::to_string(a.actun) + ") are not allowed for " + quoted_layout(layout));
        error_text::stop_with_errmes(caller, "E - bad call to RWRICTX", termination::internal_error, errmes);
    }
    // ssel needs both sse and usesei. An sse write without usesei is therefore handled like sso,
    // through ssnel.
    ssel = layout == "sse" && a.usesei;
    ssnel = !ssel;
}

// Only the first csdim dimensions are looked at. With csdim 0 the loop does not run and the answer
// is true, which suits a single value.
bool whole_array(const transfer_args& a) {
    for (int32_t k = 0; k < std::min(a.csdim, 15); ++k)
        if (a.hmtoreadorwritearray[k] != a.dimarray[k] || a.stposarray[k] != 1) return false;
    return true;
}

// Unlike whole_array this looks at all 15 starts, so entries beyond csdim must also be 1.
bool all_starts_one(const transfer_args& a) {
    return std::all_of(a.stposarray.begin(), a.stposarray.end(), [](int64_t s) { return s == 1; });
}

// The part's first and last flat positions must lie in the caller's array.
void check_part_inside(const transfer_args& a, int64_t first, int64_t count, std::string& errmes) {
    const array_values& v = a.values;
    // The length is counted in entries, not characters: 120 characters with strings of 12 make 10
    // entries. A string length of 0 or less leaves it at 0, which also avoids dividing by zero.
    int64_t length = 0;
    if (v.usesinglearray) length = static_cast<int64_t>(v.singlearray.size());
    if (v.usedoublearray) length = static_cast<int64_t>(v.doublearray.size());
    if (v.useintarray) length = static_cast<int64_t>(v.intarray.size());
    if (v.usechararray && v.lenstringstoreadorwrite > 0)
        length = static_cast<int64_t>(v.chararray.size()) / v.lenstringstoreadorwrite;
    // first counts from 0. In an array of 10 entries, first 4 with count 6 passes, since 4 + 6 =
    // 10, and count 7 does not. An empty part passes wherever it starts.
    if (count == 0 || (first >= 0 && first + count <= length)) return;
    terminal("Part from " + std::to_string(first + 1) + ", " + std::to_string(count) + " entries, array of " +
             std::to_string(length));
    error_text::stop_with_errmes(caller, "E-Part outside the array", termination::internal_error, errmes);
}

// Compares the last position of the part with the declared size in each of the 15 dimensions. A
// start of 3 with size 4 ends at 6, so a declared size of 5 is refused. Only the first dimension
// that is too small is reported.
bool fits(const transfer_args& a) {
    const sizes15 end = end_positions(a);
    for (int32_t k = 0; k < 15; ++k) {
        if (end[k] <= a.dimarray[k]) continue;
        terminal("I=" + std::to_string(k + 1));
        terminal("EndPosArray(i)=" + std::to_string(end[k]) + ", DimArray(i)=" + std::to_string(a.dimarray[k]));
        terminal("\\\\n %% The array in subroutine 'RWRICTX' is not large \\\\n  enough to complete this read/write.");
        terminal("\\\\n For this to succeed, at least one of its dimensions would need to be increased.");
        terminal("    [Is the amount of data on the file as expected?]");
        return false;
    }
    return true;
}

// The work vector of the array's kind gets ntot entries.
void allocate(const array_values& v, int64_t ntot, work_vectors& work, std::string& errmes) {
    const auto n = static_cast<std::size_t>(ntot);
    try {
        if (v.usesinglearray) work.reals.resize(n);
        if (v.usedoublearray) work.doubles.resize(n);
        if (v.useintarray) work.ints.resize(n);
        if (v.usechararray) work.chars.resize(n * static_cast<std::size_t>(v.lenstringstoreadorwrite), ' ');
    } catch (const std::bad_alloc&) {
        // The message goes into errmes before allocation_failed is called, and the same text is
        // passed to both.
        constexpr std::string_view text = "E-Allocation of a work vector failed";
        fixed::assign(errmes, text);
        mrmgcom1::storage::allocation_failed(caller, text);
    }
}

// Where the reader puts the values: the caller's array from the part's start, or the work vector.
text_array_target read_target(const array_values& v, bool inplace, int64_t offset, work_vectors& work) {
    text_array_target t;
    t.readintosinglearray = v.usesinglearray;
    t.readintodoublearray = v.usedoublearray;
    t.readintointarray = v.useintarray;
    t.readintochararray = v.usechararray;
    const auto at = static_cast<std::size_t>(offset);
    // In place, the span is moved forward so that the reader's first value lands on the first
    // entry of the part; the reader itself is told no offset.
    if (inplace) {
        if (v.usesinglearray) t.singlearray = v.singlearray.subspan(at);
        if (v.usedoublearray) t.doublearray = v.doublearray.subspan(at);
        if (v.useintarray) t.intarray = v.intarray.subspan(at);
        if (v.usechararray) {
            // Here the offset in entries becomes an offset in characters. It is held to the size
            // of the span because subspan must not start beyond the end.
            const std::size_t first = at * static_cast<std::size_t>(std::max(v.lenstringsinmemory, 0));
            t.chararray = v.chararray.subspan(std::min(first, v.chararray.size()));
        }
        t.lenstringsinmemory = v.lenstringsinmemory;
        t.charstpos = v.charstpos;
    } else {
        // These spans point into the work vectors, so allocate must have sized them already, and
        // they must outlive the target and not be resized while it is in use.
        t.singlearray = work.reals;
        t.doublearray = work.doubles;
        t.intarray = work.ints;
        t.chararray = work.chars;
        // The work vector holds whole strings as the file does.
        t.lenstringsinmemory = v.lenstringstoreadorwrite;
        t.charstpos = 1;
    }
    t.lenstringstoread = v.lenstringstoreadorwrite;
    return t;
}

// Counterpart of read_target for writing. It hands over the whole array and gives the start of the
// part separately, in skpwk, instead of shortening the span.
text_body_values body_values(const array_values& v, bool inplace, int64_t offset, const work_vectors& work) {
    text_body_values b;
    b.numbers.usesinglearray = v.usesinglearray;
    b.numbers.usedoublearray = v.usedoublearray;
    b.numbers.useintarray = v.useintarray;
    b.usechararray = v.usechararray;
    b.lenstringstoreadorwrite = v.lenstringstoreadorwrite;
    if (inplace) {
        b.numbers.singlearray = v.singlearray;
        b.numbers.doublearray = v.doublearray;
        b.numbers.intarray = v.intarray;
        b.chararray = v.chararray;
        b.charstpos = v.charstpos;
        b.lenstringsinmemory = v.lenstringsinmemory;
        b.skpwk = offset;
    } else {
        b.numbers.singlearray = work.reals;
        b.numbers.doublearray = work.doubles;
        b.numbers.intarray = work.ints;
        b.chararray = work.chars;
        // Strings in the work vector are packed from character 1 with no gaps, so the length in
        // memory equals the length written.
        b.charstpos = 1;
        b.lenstringsinmemory = v.lenstringstoreadorwrite;
    }
    return b;
}

// "\n! Coefficient NAME(REG,COM)" before a labelled write.
void coefficient_line(const transfer_args& a, std::string& errmes) {
    // With csdim 0 kvses3i8 is not called and lsech stays 0, so the line carries the name alone.
    std::string sech(128, ' ');
    int32_t lsech = 0;
    if (a.csdim > 0) {
        const auto n = static_cast<std::size_t>(std::min(a.csdim, 15));
        const std::vector<int32_t> sets(a.setnoarray.begin(), a.setnoarray.begin() + n);
        const std::vector<int64_t> elements(a.eltnoarray.begin(), a.eltnoarray.begin() + n);
        kvses3i8(a.csdim, ",", sets, elements, mrmgcom1::vars(), pvinc3::vars(), sech, lsech, errmes);
    }
    // A negative lsech would turn into a huge count when made unsigned, hence the lower limit of
    // 0.
    kv_output::kv_to_out_1('u', a.actun, m_str::str("\\\\n! Coefficient " + std::string(fixed::trim(a.csname)) +
                                                    sech.substr(0, static_cast<std::size_t>(std::max(lsech, 0)))));
}

}  // namespace

namespace text_array_transfer {

// For an array of 4 x 3 x 2, sizes 4,3,1 give true. Sizes 1,3,1 give false, because neighbouring
// values lie 4 apart. Sizes 4,2,1 also give false, as 2 is not the whole of 3; such a part goes
// through the work vector, which costs a copy but gives the same values.
bool part_is_contiguous(int32_t csdim, const sizes15& dimarray, const sizes15& sizes) {
    for (int32_t j = 0; j < std::min(csdim, 15); ++j) {
        if (sizes[j] == 1) continue;
        for (int32_t i = 0; i <= j; ++i)
            if (sizes[i] != dimarray[i]) return false;
    }
    return true;
}

}  // namespace text_array_transfer

void rwrictx(transfer_args& a, bool& doneok, std::string& errmes) {
    static const kv_callinfo::routine_name name{"RWRICTX"};
    kv_callinfo::call_frame frame(name);
    array_values& v = a.values;
    // The four flags are added as 0 or 1, so any sum other than 1 means that no kind, or more than
    // one, was chosen.
    const int32_t nhere = v.usesinglearray + v.usedoublearray + v.useintarray + v.usechararray;
    if (nhere != 1) {
        terminal("NHERE=" + std::to_string(nhere));
        return error_text::stop_with_errmes(caller, "E-Problem with logicals", termination::internal_error, errmes);
    }
    doneok = true;
    // Single and double reals share the letter r here. The echo line at the end tells them apart,
    // for writes only.
    char thisdatatype = v.useintarray ? 'i' : v.usechararray ? 'c' : 'r';
    if (a.actun >= 1) {
        bool attached = false;
        kvflatun(a.actun, true, "internal", attached, errmes);
        if (!attached) return;
    }
    // The distances depend only on the declared sizes, so they can be worked out before the sizes
    // of the data are known.
    sizes15 multarray{};
    kvcmultarr(a.csdim, a.dimarray, multarray, errmes);
    const bool doall = whole_array(a);

    const bool writing = a.acttp == "w";
    bool ssel = false;
    bool ssnel = false;
    bool knowsz = true;
    if (writing) {
        check_write_layout(a, ssel, ssnel, errmes);
    } else if (a.acttp == "r") {
        knowsz = a.knosz;
    } else {
        return error_text::stop_with_errmes(caller, "E-Unexpected ACTTP", termination::internal_error, errmes);
    }
    const bool spreadsheet = a.dftopt == "sse" || a.dftopt == "sso";
    // When values are separated by commas in a spreadsheet layout, the set separator becomes a
    // colon so that the two stay distinct.
    const char setsep = writing && spreadsheet && a.datsep == "," ? ':' : ',';

    hmd_transfer t;
    t.acttp = writing ? 'w' : 'r';
    t.actun = a.actun;
    t.rqdtp = thisdatatype;
    t.knowsz = knowsz;
    t.fixdim = a.fixdim;
    t.dftopt = fixed::make(a.dftopt, 3);
    t.datsep = std::string(a.datsep);
    t.solnfl = a.solnfl;
    // The caller's sizes are 64-bit and orsz is 32-bit, so each goes through kvi8toi4. When the
    // sizes are unknown orsz is left alone.
    if (knowsz)
        for (std::size_t k = 0; k < 15; ++k) kvi8toi4(a.hmtoreadorwritearray[k], t.orsz[k], errmes);
    if (!a.readwritedirectly) {
        for (int32_t k = 0; k < 15; ++k) {
            if (a.stposarray[k] >= 1) continue;
            terminal("StposArray(" + std::to_string(k + 1) + ")=" + std::to_string(a.stposarray[k]));
            return error_text::stop_with_errmes(caller, "E-Start pos error", termination::internal_error, errmes);
        }
    }
    // True when a write has a dimension of size 1 within csdim. It reads orsz, so it must follow
    // the conversion above; a write always has known sizes.
    for (int32_t k = 0; k < std::min(a.csdim, 15); ++k) t.wras = t.wras || (writing && t.orsz[k] == 1);
    const bool addlab = !a.neltx && a.csdim != 0;
    if (writing) t.lengthstringsonfile = v.lenstringstoreadorwrite;
    t.usesei = a.usesei;
    t.wrhdln = a.wrhdln;
    t.wrhead = fixed::make(a.wrhead, 4);
    t.wrlnm = fixed::make(a.wrlnm, 70);

    // Comes before txphmd2 so that the comment line stands above the "how much data" line.
    if (writing && a.usesei) coefficient_line(a, errmes);
    txphmd2(t, errmes);
    if (!t.doneok) {
        doneok = false;
        return;
    }

    bool inplace = a.readwritedirectly;
    if (!writing) {
        // The layout found by txphmd2 replaces the one the caller asked for, and the value reader
        // below uses it.
        a.dftopt = t.dftopt;
        // Read in place without the caller's word only when the part is the leading run of the array.
        inplace = inplace || (knowsz && all_starts_one(a) && t.perfm &&
                              part_is_contiguous(a.csdim, a.dimarray, a.hmtoreadorwritearray));
        // Sizes taken from the file must be stored before the entry count and the bounds checks
        // below, which work from this array.
        if (!knowsz)
            for (std::size_t k = 0; k < 15; ++k) a.hmtoreadorwritearray[k] = t.rqsz[k];
        if (t.isterm) txortr(t.rqdim, a.dftopt, errmes);
    }
    // All 15 sizes are multiplied, so those beyond csdim have to be 1. One size of 0 makes the
    // whole part empty.
    int64_t ntot = 1;
    for (int64_t n : a.hmtoreadorwritearray) ntot *= n;
    if (!a.readwritedirectly && !fits(a)) {
        doneok = false;
        return;
    }
    // Stays 0 when a work vector is used, because copy_part applies the starts itself.
    const int64_t offset = inplace ? start_offset(a, multarray) : 0;
    if (inplace) check_part_inside(a, offset, ntot, errmes);
    if (!inplace) {
        const sizes15 end = end_positions(a);
        sizes15 last{};
        // A dimension of size 0 ends one below its start; taking the larger of the two keeps the
        // position valid for kvarrposi8.
        for (std::size_t k = 0; k < 15; ++k) last[k] = std::max(end[k], a.stposarray[k]);
        int64_t position = 1;
        kvarrposi8(std::min(a.csdim, 15), last, a.dimarray, position, errmes);
        // The position of the last entry counts from 1, so it is also the length the array must
        // have. For a 4 x 3 array with a part from (2,2) to (3,3) it is 3 + 2 * 4 = 11, within the
        // 12 entries.
        if (ntot > 0) check_part_inside(a, 0, position, errmes);
    }

    work_vectors work;
    if (!inplace) allocate(v, ntot, work, errmes);
    if (writing) {
        // The gather has to finish before body_values is handed to the writer, which sees only the
        // work vector.
        if (!inplace) copy_part(copy_direction::gather, a, multarray, doall, work, errmes);
        text_body_layout layout;
        layout.actun = a.actun;
        layout.rqsz = t.rqsz;
        layout.rqdim = t.rqdim;
        layout.rqmap = t.rqmap;
        layout.dftopt = a.dftopt;
        // Only the first character of the separator is used, and an empty one becomes a blank.
        layout.datsep = a.datsep.empty() ? ' ' : a.datsep[0];
        layout.mcprow = a.mcprow;
        layout.fixdim = a.fixdim;
        layout.usesei = a.usesei;
        layout.addlab = addlab;
        layout.ssel = ssel;
        layout.ssnel = ssnel;
        layout.setsep = setsep;
        layout.csname = a.csname;
        layout.csdim = a.csdim;
        layout.ntot = ntot;
        layout.orsz = t.orsz;
        layout.stposarray = a.stposarray;
        layout.setnoarray = a.setnoarray;
        layout.eltnoarray = a.eltnoarray;
        write_text_array_body(layout, body_values(v, inplace, offset, work), errmes);
    } else {
        // The reader gets its own copy of the sizes, so the echo line below still reports those
        // from txphmd2.
        std::array<int32_t, 15> rdsz = t.rqsz;
        rdricvtx(a.actun, a.dftopt, rdsz, t.rqdim, read_target(v, inplace, offset, work), doneok, errmes);
        // Returning before the scatter leaves the caller's array unchanged after a failed read
        // through the work vector. A read in place has no such protection.
        if (!doneok) return;
        if (!inplace) copy_part(copy_direction::scatter, a, multarray, doall, work, errmes);
    }

    // Nothing is echoed when the data went to or came from the terminal.
    if (a.report && !t.isterm) {
        if (writing && v.usesinglearray) thisdatatype = 's';
        if (writing && v.usedoublearray) thisdatatype = 'd';
        std::array<int64_t, 15> sizes{};
        std::copy(t.rqsz.begin(), t.rqsz.end(), sizes.begin());
        rprwhsv3(a.acttp, std::string(1, thisdatatype), t.rqdim, sizes, v.lenstringstoreadorwrite, false, " ", 78,
                 errmes);
    }
}
