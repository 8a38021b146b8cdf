/*
 * Moves values between a text file and the selected part of a coefficient. When no argument has a
 * subset chain, rwrictx works on the coefficient's own array. Otherwise the part passes through a
 * contiguous temporary: a write gathers it with copy_selected and then calls rwrictx, and a read
 * calls rwrictx first and scatters the values afterwards. Exactly one of the four value kinds is
 * active in a call, and the temporary has the same kind.
 */
#include "rwd/coefficient_text.h"

#include <algorithm>
#include <new>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "rwd/values_by_index_subsets.h"
#include "tables/storage.h"

namespace {

using text_array_transfer::array_values;
using text_array_transfer::transfer_args;

constexpr std::string_view caller = "RWRICTXSS";

// The selected part of the coefficient, held contiguously for rwrictx. A double coefficient
// keeps double precision on its way.
struct temporary_arrays {
    // Only the vector of the active kind is sized. The spans made by temporary_values point into
    // these vectors, so the struct must outlive them and must not be resized while they are in
    // use.
    std::vector<float> singles;
    std::vector<double> doubles;
    std::vector<int32_t> ints;
    std::vector<char> chars;
};

// Copies the kind flags from v and points the matching span at storage for n elements; the other
// spans stay empty.
array_values temporary_values(const array_values& v, int64_t n, temporary_arrays& temp) {
    const auto size = static_cast<std::size_t>(n);
    array_values t;
    t.usesinglearray = v.usesinglearray;
    t.usedoublearray = v.usedoublearray;
    t.useintarray = v.useintarray;
    t.usechararray = v.usechararray;
    if (v.usesinglearray) temp.singles.resize(size), t.singlearray = temp.singles;
    if (v.usedoublearray) temp.doubles.resize(size), t.doublearray = temp.doubles;
    if (v.useintarray) temp.ints.resize(size), t.intarray = temp.ints;
    if (v.usechararray) {
        // Room for at least one string is kept even when the part is empty: at length 12, 5
        // strings take 60 characters and 0 strings take 12.
        temp.chars.resize(static_cast<std::size_t>(v.lenstringstoreadorwrite) * std::max<std::size_t>(size, 1), ' ');
        t.chararray = temp.chars;
    }
    // The copier leaves whole strings of the file's length one after another.
    t.lenstringsinmemory = v.lenstringstoreadorwrite;
    t.charstpos = 1;
    t.lenstringstoreadorwrite = v.lenstringstoreadorwrite;
    return t;
}

// With act "f" the values go from the coefficient to the temporary, with "t" from the temporary to
// the coefficient. Dimensions and start positions come from the outer arguments, since those of
// the inner copy describe the temporary.
void copy_selected(std::string_view act, coefficient_text::coefficient_args& a, const array_values& temp,
                   std::string& errmes) {
    const transfer_args& tx = a.text;
    const array_values& v = tx.values;
    tricss_compact compact;
    compact.svect = temp.singlearray;
    compact.dname = "SizeTempSingle";
    compact.usesdvect = v.usedoublearray;
    compact.sdvect = temp.doublearray;
    compact.ddname = "SizeTempDouble";
    compact.sivect = temp.intarray;
    compact.diname = "SizeTempInt";
    compact.scvect = temp.chararray;
    compact.dcname = "DimWorkCharVect";
    tricss_full full;
    full.usesinglearr = v.usesinglearray;
    full.singlearr = v.singlearray;
    full.usedoublearr = v.usedoublearray;
    full.doublearr = v.doublearray;
    full.useintarr = v.useintarray;
    full.intarr = v.intarray;
    full.usechararr = v.usechararray;
    full.chararr = v.chararray;
    full.lenstringsinmemory = v.lenstringsinmemory;
    full.charstpos = v.charstpos;
    full.lenstringstotransfer = v.lenstringstoreadorwrite;
    full.dimbigarray = tx.dimarray;
    full.bigstposarray = tx.stposarray;
    tricss_chains chains;
    chains.nssmap = a.nssmap;
    chains.ssmpsk = a.ssmpsk;
    mgtricss(act, tx.csdim, compact, tx.hmtoreadorwritearray, full, chains, errmes);
}

}  // namespace

void rwrictxss(coefficient_text::coefficient_args& a, bool& doneok, std::string& errmes) {
    static const kv_callinfo::routine_name name{"RWRICTXSS"};
    kv_callinfo::call_frame frame(name);
    transfer_args& tx = a.text;
    const array_values& v = tx.values;
    // The flags add up as 0 or 1 each, so the test rejects both no kind and several kinds at once.
    const int32_t nhere = v.usesinglearray + v.usedoublearray + v.useintarray + v.usechararray;
    if (nhere != 1) {
        kv_output::kv_to_out('t', 0, "NHERE=" + std::to_string(nhere));
        return error_text::stop_with_errmes(caller, "E-Problem with logicals", termination::internal_error, errmes);
    }
    doneok = true;
    // Keeps the search below within the 15 entries of nssmap, whatever csdim holds: 17 becomes 15
    // and a negative value 0.
    const int32_t dims = std::clamp(tx.csdim, 0, 15);
    const bool usessmap = std::any_of(a.nssmap.begin(), a.nssmap.begin() + dims, [](int32_t n) { return n != 0; });
    const bool writing = tx.acttp == "w";

    // Without chains the part is a plain block given by starts and extents, so no temporary is
    // needed.
    if (!usessmap) {
        // A whole array is one run too. A read is placed in the array by rwrictx itself when the file holds just the part.
        tx.readwritedirectly =
            writing && (tx.csdim < 1 ||
                        text_array_transfer::part_is_contiguous(tx.csdim, tx.dimarray, tx.hmtoreadorwritearray));
        return rwrictx(tx, doneok, errmes);
    }
    if (tx.acttp == "r" && v.usechararray) {
        kv_output::kv_to_out('t', 0,
                             " Strings are read from a text file only over the coefficient's own argument sets,"
                             " not over a subset of them: the READ statement must read the whole coefficient.");
        return error_text::stop_with_errmes(caller, "E-Not implemented (read char strings when USESSMAP is true)",
                                            termination::reached_by_input, errmes);
    }
    // Any other action returns here with doneok still true and nothing transferred.
    if (!writing && tx.acttp != "r") return;
    int64_t n = 1;
    // Unused dimensions must hold 1: extents 3 and 2 followed by ones give 6, while a single 0
    // makes the part empty.
    for (int64_t s : tx.hmtoreadorwritearray) n *= s;
    temporary_arrays temp;
    // The inner copy keeps the file settings and extents, but its dimensions and starts become
    // ones because the temporary holds nothing besides the part. The caller's arguments keep
    // describing the full array, which copy_selected needs.
    transfer_args inner = tx;
    inner.readwritedirectly = true;
    inner.dimarray = text_array_transfer::ones15();
    inner.stposarray = text_array_transfer::ones15();
    // A failed allocation is caught here so that it ends in the storage error stop with errmes
    // filled, not as an exception leaving the routine.
    try {
        inner.values = temporary_values(v, n, temp);
    } catch (const std::bad_alloc&) {
        constexpr std::string_view text = "E-Allocation of the temporary arrays failed";
        fixed::assign(errmes, text);
        return mrmgcom1::storage::allocation_failed(caller, text);
    }
    if (writing) {
        // The temporary must be filled before rwrictx writes it out.
        copy_selected("f", a, inner.values, errmes);
        rwrictx(inner, doneok, errmes);
        if (!doneok) {
            return error_text::stop_with_errmes(caller, "E-Stop because of RWRITX error [2]",
                                                termination::ordinary_error, errmes);
        }
        return;
    }
    rwrictx(inner, doneok, errmes);
    // A failed read stops before the scatter, so the temporary's contents do not reach the
    // coefficient.
    if (!doneok) {
        return error_text::stop_with_errmes(caller, "E-Stop because of RWRICTX error [1]", termination::ordinary_error,
                                            errmes);
    }
    // rwrictx worked on the inner copy, so its extents and dftopt have to be brought back:
    // copy_selected takes the extents from the outer arguments, and mgrdpcu's text route reads
    // dftopt from them.
    tx.hmtoreadorwritearray = inner.hmtoreadorwritearray;
    tx.dftopt = inner.dftopt;
    copy_selected("t", a, inner.values, errmes);
}
