// The forms of the labelled reads that older callers use: whole vectors of expected
// sizes, the labelling as separate arrays, and one value by argument positions.
#include <algorithm>
#include <array>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

#include "base/array_helpers.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "har/labelled_reads.h"

namespace {

// Never returns, so the code after a failed check may rely on what was checked. The word return in
// front of its calls only marks the exit for the reader.
[[noreturn]] void internal(std::string_view caller, std::string_view text) {
    termination::error_stop(caller, text, termination::internal_error);
}

// Names in the labelling record's element store are at most this long in the older arrays.
constexpr int32_t old_stel_width = 40;

// Name `number` (from 1) of the element store, or nothing when it holds no such name.
std::optional<std::string_view> stored_name(const kvbas1_procedures::tphasetandeltinfo& info, int64_t number) {
    // Held in 64 bits so that the products below are formed at that width.
    const int64_t len = info.lenstringsinstel;
    // The number is first held within the count of names, then the last character of the name is
    // held within the store's real size. With names of 12 characters and a store of 30, name 2
    // ends at 24 and is found, while name 3 would end at 36 and gives nothing.
    if (!info.stel || len <= 0 || number < 1 || number > info.numstringsinstel ||
        number * len > static_cast<int64_t>(info.stel->size())) {
        return std::nullopt;
    }
    // Names lie end to end without separators, so with a length of 12 name 3 starts at offset 24.
    const std::size_t at = static_cast<std::size_t>((number - 1) * len);
    // The view points into the store itself and must not be used after the store is reset or
    // reallocated. The step between names is still the full stored length; only the view is cut to
    // 40 characters.
    return std::string_view(info.stel->data() + at, static_cast<std::size_t>(std::min<int64_t>(len, old_stel_width)));
}

}  // namespace

void grdivce(int32_t readunit, std::string_view header, const vector_targets& vectors,
             std::span<const int32_t> expsizearray, bool report, std::string& lname,
             kvbas1_procedures::tphabasicinfo& thishabasicinfo,
             kvbas1_procedures::tphasetandeltinfo& thishasetandeltinfo, bool readse, old_labelling& old,
             std::string_view dname2, std::string& errmes) {
    // Each flag counts as 0 or 1, so the sum tells both "none chosen" and "more than one chosen"
    // from the one valid case.
    const int chosen =
        vectors.readintosinglevector + vectors.readintodoublevector + vectors.readintointegervector;
    if (chosen != 1) {
        return internal("GRDIVCE", "E-Expect exactly one of ReadIntoSingle/Double/IntVec to be true");
    }
    // The whole array is asked for: in each dimension the count to read equals the size and the
    // start is 1.
    block_shape shape;
    for (std::size_t k = 0; k < shape.dimarray.size(); ++k) {
        // Sizes the caller leaves out count as 1, so {3, 4} becomes 3, 4, 1, 1 and so on. Entries
        // beyond the length of dimarray are ignored.
        const int64_t size = k < expsizearray.size() ? expsizearray[k] : 1;
        shape.dimarray[k] = size;
        shape.hmtoreadarray[k] = size;
        shape.stposarray[k] = 1;
    }
    // The target takes over all three vectors with their flags and start positions; the check
    // above guarantees that exactly one flag is set.
    block_target target;
    target.readintosingle = vectors.readintosinglevector;
    target.singlearr = vectors.singlevector;
    target.singlearrstpos = vectors.singlevectorstartpos;
    target.readintodouble = vectors.readintodoublevector;
    target.doublearr = vectors.doublevector;
    target.doublearrstpos = vectors.doublevectorstartpos;
    target.readintoint = vectors.readintointegervector;
    target.intarr = vectors.integervector;
    target.intarrstpos = vectors.integervectorstartpos;

    // The read gives the labelling record a new element store.
    thishasetandeltinfo.stel.reset();
    // Kept in step with the store just dropped; allocstelv3 likewise sets this size together with
    // a new store.
    thishasetandeltinfo.totalsizestel = 0;
    int32_t numdimonfile = 0;
    getv3hace(readunit, header, target, shape, report, lname, numdimonfile, readse, thishasetandeltinfo,
              thishabasicinfo, errmes);
    // Without readse the old arrays are left exactly as the caller passed them.
    if (readse) {
        convhaseteltinfotooldbits(thishabasicinfo, thishasetandeltinfo, kvbas1_procedures::max_args, old, true, dname2,
                                  errmes);
    }
}

void grdvc(int32_t readunit, std::string_view header, const vector_targets& vectors,
           std::span<const int32_t> expsizearray, bool report, std::string& lname, std::string& errmes) {
    static const kv_callinfo::routine_name name{"GRDVC"};
    kv_callinfo::call_frame frame(name);
    // A copy is changed because the caller's flags are const. With the integer flag cleared, a
    // call that chose only the integer vector reaches grdivce with no flag set and ends in its
    // stop.
    vector_targets reals = vectors;
    reals.readintointegervector = false;
    // These three exist only to satisfy grdivce's parameters. They are dropped on return, which is
    // why readse is passed as false.
    kvbas1_procedures::tphabasicinfo basic;
    kvbas1_procedures::tphasetandeltinfo setel;
    old_labelling old;
    grdivce(readunit, header, reals, expsizearray, report, lname, basic, setel, false, old, "", errmes);
}

void convhaseteltinfotooldbits(const kvbas1_procedures::tphabasicinfo& thishabasicinfo,
                               const kvbas1_procedures::tphasetandeltinfo& thishasetandeltinfo, int32_t mmargold,
                               old_labelling& old, bool convertstel, std::string_view /*dname2*/,
                               std::string& errmes) {
    static const kv_callinfo::routine_name name{"ConvHASetEltInfoToOldBits"};
    kv_callinfo::call_frame frame(name);
    constexpr std::string_view caller = "ConvHASetEltInfoToOldBits";
    // Both size checks come before any value is narrowed to the 4-byte fields of the old arrays.
    // The helpers answer true when a size is too large.
    if (kvbas1_procedures::hasizebiggerthani4(thishabasicinfo, errmes)) {
        return internal(caller, "E-HA size larger than MaxIntI4");
    }
    if (kvbas1_procedures::haeltsizebiggerthani4(thishasetandeltinfo, errmes)) {
        return internal(caller, "E-HA STEL size larger than MaxIntI4");
    }
    // Both loops over arguments index the record's arrays up to this count, so it must be within
    // max_args. A count of 0 is allowed and converts no arguments.
    if (mmargold < 0 || mmargold > kvbas1_procedures::max_args) {
        return internal(caller, "E-More arguments asked for than the records hold");
    }
    const auto& info = thishasetandeltinfo;
    old.acdmkn = info.coeffdimknown;
    old.acdim = info.coeffdim;
    fixed::assign(old.csname, info.csname);
    old.stknow = info.setinfoknown;
    for (std::size_t k = 0; k < static_cast<std::size_t>(mmargold); ++k) {
        fixed::assign(old.rdstnm[k], info.setnames[k]);
        // argstatus holds single characters with no terminator, so the view is given its length of
        // 1 explicitly.
        fixed::assign(old.rdelst[k], std::string_view(&info.argstatus[k], 1));
        kvi8toi4(info.argelno[k], old.elno[k], errmes);
        // The old form refers to sets by number; here argument k simply uses set k, counted from
        // 1.
        old.stno[k] = static_cast<int32_t>(k + 1);
        kvi8toi4(info.argelad[k], old.rdelad[k], errmes);
    }
    // An absent store is not an error: old.stel then keeps what it held, and the element names
    // below come out empty.
    if (convertstel && info.stel) {
        const int64_t mmel = static_cast<int64_t>(old.stel.size());
        for (int64_t number = 1; number <= info.numstringsinstel; ++number) {
            // Tested name by name, so with room for 4 names and 5 in the store, four are copied
            // before the fifth ends the run.
            if (number > mmel) return internal("ConvToOld", "BadSizeConvToOld");
            const std::optional<std::string_view> name_k = stored_name(info, number);
            if (!name_k) return internal(caller, "E-Element store shorter than its count of names");
            fixed::assign(old.stel[static_cast<std::size_t>(number - 1)], *name_k);
        }
    }
    // The element name of each "e" argument, from the element store.
    for (std::size_t k = 0; k < static_cast<std::size_t>(mmargold); ++k) {
        // For an "e" argument argelad is the number of its name in the store, so a value of 3
        // picks the third name. Unlike the copy above, a number outside the store gives an empty
        // name and no stop. The names come from the record, not from old.stel, so this works with
        // convertstel false too.
        const std::optional<std::string_view> name_k =
            info.argstatus[k] == 'e' ? stored_name(info, info.argelad[k]) : std::nullopt;
        fixed::assign(old.argeltnamearray[k], name_k.value_or(""));
    }
}

void allocstelv3(const kvbas1_procedures::tphabasicinfo& thishabasicinfo,
                 kvbas1_procedures::tphasetandeltinfo& thishasetandeltinfo, std::string& errmes) {
    static const kv_callinfo::routine_name name{"AllocSTELV3"};
    kv_callinfo::call_frame frame(name);
    int64_t need = 0;
    // The builtin returns true when the product does not fit in 64 bits, and the second test
    // catches a negative product. For names of 12 characters and 1000 elements the need is 12000.
    if (__builtin_mul_overflow(static_cast<int64_t>(thishabasicinfo.maxlenseteltname), thishabasicinfo.numseteltherei8,
                               &need) ||
        need < 0) {
        return internal("AllocSTELV3", "E-Element store size out of range");
    }
    auto& stel = thishasetandeltinfo.stel;
    // A store that is already large enough is kept with its contents and its recorded size, so
    // callers cannot count on a blank store after this call.
    if (stel && static_cast<int64_t>(stel->size()) >= need) return;
    // The old store is released before the new one is requested, so the two are never held at the
    // same time.
    stel.reset();
    try {
        // A need of 0 still creates a store, though an empty one, so later tests for its presence
        // succeed.
        stel.emplace(static_cast<std::size_t>(need), ' ');
    } catch (const std::bad_alloc&) {
        termination::error_stop("AllocSTELV3", errmes, termination::allocation_error, 5014);
    } catch (const std::length_error&) {
        termination::error_stop("AllocSTELV3", errmes, termination::allocation_error, 5014);
    }
    // Reached only after a successful allocation, so the recorded size never describes a store
    // that is not there.
    thishasetandeltinfo.totalsizestel = need;
}

void get1vria(const value_arrays& arrays, int32_t sizearrays, std::span<const int32_t> dimarray,
              std::span<const int32_t> argposarray, float& singlevalue, double& doublevalue, int32_t& intvalue,
              std::string& errmes) {
    static const kv_callinfo::routine_name name{"GET1VRIA"};
    kv_callinfo::call_frame frame(name);
    // A negative count is treated as 0 for the loop and the length checks, which keeps the
    // conversion to an unsigned size from giving a huge number.
    const std::size_t n = sizearrays < 0 ? 0 : static_cast<std::size_t>(sizearrays);
    if (sizearrays > kvbas1_procedures::max_args || dimarray.size() < n || argposarray.size() < n) {
        return internal("GET1VRIA", "E-SizeArrays problem");
    }
    // Dimensions the caller does not give stay at size 1 and position 1, so both arrays are fully
    // defined when passed on.
    std::array<int64_t, kvbas1_procedures::max_args> sizes;
    sizes.fill(1);
    std::array<int64_t, kvbas1_procedures::max_args> positions;
    positions.fill(1);
    for (std::size_t k = 0; k < n; ++k) {
        // A position beyond its own dimension would silently address another element.
        if (argposarray[k] < 1 || argposarray[k] > dimarray[k]) return internal("GET1VRIA", "E-ArrPosition error");
        sizes[k] = dimarray[k];
        positions[k] = argposarray[k];
    }
    int64_t arrposition = 1;
    // The position found here counts from 1, as get1vriap expects.
    kvarrposi8(sizearrays, positions, sizes, arrposition, errmes);
    get1vriap(arrays, sizes, arrposition, singlevalue, doublevalue, intvalue, errmes);
}

void get1vriap(const value_arrays& arrays, std::span<const int64_t> /*dimarray*/, int64_t arrposition,
               float& singlevalue, double& doublevalue, int32_t& intvalue, std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"GET1VRIAP"};
    kv_callinfo::call_frame frame(name);
    // All three results are cleared before the checks, so the two that are not chosen come back as
    // zero and not as the caller's earlier values.
    singlevalue = 0.0f;
    doublevalue = 0.0;
    intvalue = 0;
    const int nhere = arrays.usesinglearray + arrays.usedoublearray + arrays.useintarray;
    if (nhere != 1) {
        kv_output::kv_to_out('t', 0, "NHERE=", std::to_string(nhere));
        return internal("GET1VRIAP", "E-Problem with logicals");
    }
    // Only the chosen array is measured; the other two may be empty.
    const std::size_t size = arrays.usesinglearray   ? arrays.singlearray.size()
                             : arrays.usedoublearray ? arrays.doublearray.size()
                                                     : arrays.intarray.size();
    // This guards the unchecked indexing below. An empty array has size 0, so every position is
    // refused.
    if (arrposition < 1 || arrposition > static_cast<int64_t>(size)) {
        return internal("GET1VRIAP", "E-ArrPosition error");
    }
    const std::size_t at = static_cast<std::size_t>(arrposition - 1);
    if (arrays.usesinglearray) {
        singlevalue = arrays.singlearray[at];
    } else if (arrays.usedoublearray) {
        doublevalue = arrays.doublearray[at];
    } else {
        intvalue = arrays.intarray[at];
    }
}
