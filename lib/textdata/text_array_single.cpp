/*
 * Writes or reads a single-precision array of at most seven dimensions as text, header first and
 * values after it. rwr7tx checks its arguments, fills an hmd_transfer for txphmd, and lets the
 * sizes and layout found there steer the rest. In the "a" form the values pass through vect: a
 * write copies the section of arr into it first, and a read copies it back at the end. Sizes must
 * be settled before the fit tests, and those must pass before a value is moved. Bad arguments go
 * to stop, while a failed header, fit test or read gives doneok false.
 */
#include "textdata/text_array_single.h"

#include <algorithm>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "files/sequential_files.h"
#include "har/put_routines.h"
#include "textdata/hmd_writer.h"
#include "textdata/text_array_body.h"
#include "textdata/text_array_read.h"
#include "textdata/text_type_checks.h"

namespace {

using single_text_array::args;
using single_text_array::sizes7;

constexpr std::string_view caller = "RWR7TX";

void terminal(const std::string& line) { kv_output::kv_to_out_1('t', 0, m_str::str(line)); }

[[noreturn]] void stop(std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes(caller, text, termination::internal_error, errmes);
}

// The layout of a write: sets ssel and ssnel.
void check_write_layout(const args& a, bool& ssel, bool& ssnel, std::string& errmes) {
    const std::string_view layout = fixed::trim(a.dftopt);
    ssel = ssnel = false;
    // Both flags stay false for these two layouts, which may also go to the terminal.
    if (layout == "row" || layout == "col") return;
    if (layout != "sse" && layout != "sso") {
        terminal(" Allowed values of DFTOPT are row, col, sse or sso");
        stop("E - bad call to RWR7TX", errmes);
    }
    if (a.actun <= 0) {
        terminal(" Terminal writes (unit " + std::to_string(a.actun) + ") are not allowed for DFTOPT = '" +
                 std::string(layout) + "'");
        stop("E - bad call to RWR7TX", errmes);
    }
    // "sse" with usesei sets ssel; "sse" without it, and "sso", set ssnel. Exactly one of the two
    // is true from here on.
    ssel = layout == "sse" && a.usesei;
    ssnel = !ssel;
}

bool vector_fits(const args& a, int64_t ntot) {
    // The last position needed: vectst 5 with 10 values ends at 14, so a vect of 13 is too short.
    const int64_t last = a.vectst + ntot - 1;
    const auto dvect = static_cast<int64_t>(a.vect.size());
    if (last <= dvect) return true;
    terminal("\\\\n %% The vector array in subroutine 'RWR7TX' is not large \\\\n  enough to complete this read/write.");
    terminal("\\\\n For this to succeed, the value of the parameter '" + std::string(fixed::trim(a.dvname)) +
             "' would need to");
    terminal("  be increased from its present value of " + std::to_string(dvect) + " to at least " +
             std::to_string(last) + ".");
    terminal("    [Is the amount of data on the file as expected?]");
    return false;
}

bool section_fits(const args& a) {
    for (std::size_t k = 0; k < 7; ++k) {
        // A start of 3 with 4 elements ends at 6, so the declared size must be at least 6. The sum
        // is formed in 64 bits.
        if (int64_t{a.s[k]} + a.n[k] - 1 <= a.d[k]) continue;
        terminal("\\\\n %% The array in subroutine 'RWR7TX' is not large \\\\n  enough to complete this read/write.");
        terminal("\\\\n For this to succeed, at least one of its dimensions would need to be increased.");
        terminal("    [Is the amount of data on the file as expected?]");
        return false;
    }
    return true;
}

// Copies the section of arr to vect from vectst on (to_vect) or back, first index fastest.
void copy_section(args& a, bool to_vect, int64_t ntot, std::string& errmes) {
    int64_t declared = 1;
    for (const int32_t size : a.d) declared *= size;
    // The strides below are built from d, so its product must equal the length of arr. With that,
    // starts of at least 1 and a section that fits, each position falls inside arr.
    if (declared != static_cast<int64_t>(a.arr.size())) stop("E-Array size differs from D1..D7", errmes);
    for (int64_t m = 0; m < ntot; ++m) {
        int64_t rest = m;
        int64_t position = 0;
        int64_t stride = 1;
        for (std::size_t k = 0; k < 7; ++k) {
            // Splits m into one index per dimension, the first fastest. With d = (4,5), n = (2,3),
            // s = (2,1) and 1 elsewhere, m = 3 gives offsets 1 and 1 and position 2 + 1 * 4 = 6,
            // counted from 0. A zero in n makes ntot 0, so the division by it is not reached.
            position += (a.s[k] - 1 + rest % a.n[k]) * stride;
            rest /= a.n[k];
            stride *= a.d[k];
        }
        // The section lies without gaps in vect, while in arr it keeps the spacing of the declared
        // sizes.
        float& in_vect = a.vect[static_cast<std::size_t>(a.vectst - 1 + m)];
        float& in_arr = a.arr[static_cast<std::size_t>(position)];
        if (to_vect) in_vect = in_arr;
        else in_arr = in_vect;
    }
}

// The file's sizes taken as the data's: more than seven laid-out dimensions cannot be held.
bool take_sizes(args& a, const size_array4& rqsz) {
    // A trailing size of 1 adds no values and can be dropped; any other, 0 included, is refused.
    if (std::any_of(rqsz.begin() + 7, rqsz.end(), [](int32_t n) { return n != 1; })) {
        terminal(" %% The array on the file has more than 7 dimensions; at most 7 can be read here.");
        return false;
    }
    // Replaces the caller's n, which the value count, the fit tests and copy_section then use.
    std::copy(rqsz.begin(), rqsz.begin() + 7, a.n.begin());
    return true;
}

void write_values(const args& a, const hmd_transfer& t, bool ssel, bool ssnel, int64_t ntot, std::string& errmes) {
    text_body_layout layout;
    layout.actun = a.actun;
    // Sizes and dimension map are taken from t as txphmd left them, not from a.n, so the body
    // follows the same arrangement as the header.
    layout.rqsz = t.rqsz;
    layout.rqdim = t.rqdim;
    layout.rqmap = t.rqmap;
    layout.dftopt = fixed::trim(a.dftopt);
    layout.datsep = a.datsep.empty() ? ' ' : a.datsep[0];
    layout.mcprow = a.mcprow;
    layout.fixdim = a.fixdim;
    layout.usesei = a.usesei;
    layout.addlab = !a.neltx && a.csdim != 0;
    layout.ssel = ssel;
    layout.ssnel = ssnel;
    const bool spreadsheet = layout.dftopt == "sse" || layout.dftopt == "sso";
    // When a comma separates the data of a spreadsheet layout the sets get a colon, which keeps
    // the two separators different.
    layout.setsep = spreadsheet && a.datsep == "," ? ':' : ',';
    layout.csname = a.csname;
    layout.csdim = a.csdim;
    layout.ntot = ntot;
    layout.orsz = t.orsz;
    // Gives the entries after the seventh a start of 1; the loop below replaces the first seven.
    std::fill(layout.stposarray.begin(), layout.stposarray.end(), 1);
    for (std::size_t k = 0; k < 7; ++k) {
        layout.stposarray[k] = a.s[k];
        layout.setnoarray[k] = a.stn[k];
        layout.eltnoarray[k] = a.eln[k];
    }
    layout.sets = a.sets;
    layout.single_form = true;
    text_body_values values;
    values.numbers.usesinglearray = true;
    values.numbers.singlearray = a.vect;
    // Counts the values to skip, so position vectst, which starts from 1, becomes vectst - 1.
    values.skpwk = a.vectst - 1;
    write_text_array_body(layout, values, errmes);
}

}  // namespace

void rwr7tx(args& a, bool& doneok, std::string& errmes) {
    static const kv_callinfo::routine_name name{"RWR7TX"};
    kv_callinfo::call_frame frame(name);
    doneok = true;
    const bool array_form = a.avch == "a";
    if (!array_form && a.avch != "v") stop("E-Unexpected AVCH", errmes);
    if (a.actun > 0) {
        bool attached = false;
        kvflatun(a.actun, true, "internal", attached, errmes);
    }
    const bool writing = a.acttp == "w";
    bool ssel = false;
    bool ssnel = false;
    // Stays true for a write, whose sizes are the caller's n; a read follows knosz.
    bool knowsz = true;
    if (writing) check_write_layout(a, ssel, ssnel, errmes);
    else if (a.acttp == "r") knowsz = a.knosz;
    else stop("E-Unexpected ACTTP", errmes);
    // Positions in vect are worked out as vectst - 1 plus an offset, so a smaller number would
    // point before its start.
    if (a.vectst < 1) stop("E-Unexpected VECTST", errmes);

    hmd_transfer t;
    t.acttp = writing ? 'w' : 'r';
    t.actun = a.actun;
    t.rqdtp = 'r';
    t.knowsz = knowsz;
    t.fixdim = a.fixdim;
    t.dftopt = fixed::make(a.dftopt, 3);
    t.datsep = std::string(a.datsep);
    t.solnfl = a.solnfl;
    t.orsz.fill(1);
    // With unknown sizes orsz keeps its ones, and n is filled from the file after the header is
    // read.
    if (knowsz) std::copy(a.n.begin(), a.n.end(), t.orsz.begin());
    // copy_section subtracts 1 from each start, so a start below 1 could lead to a position before
    // arr.
    if (array_form && std::any_of(a.s.begin(), a.s.end(), [](int32_t s) { return s < 1; }))
        stop("E-Start pos error", errmes);
    // On a write, wras becomes true once one of the first csdim dimensions, at most seven of them,
    // has a single element.
    for (int32_t k = 0; k < std::min(a.csdim, 7); ++k) t.wras = t.wras || (writing && t.orsz[k] == 1);
    t.usesei = a.usesei;
    t.wrhdln = a.wrhdln;
    t.wrhead = fixed::make(a.wrhead, 4);
    t.wrlnm = fixed::make(a.wrlnm, 70);
    // The header comes first in both directions: the code below depends on the sizes, dimension
    // count and layout it leaves in t.
    txphmd(t, errmes);
    if (!t.doneok) {
        doneok = false;
        return;
    }

    if (!writing) {
        // A read goes by the layout found in t, not by the one the caller passed.
        a.dftopt = fixed::trim(t.dftopt);
        if (!knowsz && !take_sizes(a, t.rqsz)) {
            doneok = false;
            return;
        }
        if (t.isterm) txortr(t.rqdim, a.dftopt, errmes);
    }
    // Counted only now, since take_sizes may have replaced n. vect must hold all the values in
    // both forms, because the array form uses it as work space.
    int64_t ntot = 1;
    for (const int32_t size : a.n) ntot *= size;
    if (!vector_fits(a, ntot) || (array_form && !section_fits(a))) {
        doneok = false;
        return;
    }
    if (writing) {
        // Overwrites what vect held from vectst on.
        if (array_form) copy_section(a, true, ntot, errmes);
        write_values(a, t, ssel, ssnel, ntot, errmes);
    } else {
        sizes7 rdsz{};
        std::copy(t.rqsz.begin(), t.rqsz.begin() + 7, rdsz.begin());
        r7rvtx(a.actun, a.dftopt, rdsz, t.rqdim, a.vect, a.vectst, doneok, errmes);
        // Returning before the copy leaves arr as it was, though vect may already hold part of the
        // new values.
        if (!doneok) return;
        if (array_form) copy_section(a, false, ntot, errmes);
    }
    if (a.report && a.actun != 0) {
        rprwhs(a.acttp, "r", t.rqdim, std::span<const int32_t>(t.rqsz.data(), t.rqsz.size()), false, " ", 78, errmes);
    }
}
