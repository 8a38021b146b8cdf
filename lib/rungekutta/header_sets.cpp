/*
 * Turns a run of set numbers into one description per argument: set name, size and, where they are
 * known, the element names. arguments_of hands the set tables of mrmgcom1 to kvreinf, which fills
 * parallel arrays by dimension, and then reads the elements from the store in pvinc3. Set numbers,
 * positions and element addresses count from 1, the output arrays from 0.
 */
#include "rungekutta/header_sets.h"

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

namespace header_sets {

namespace {

// Entry i (from 1) of a table, or `none` outside it.
template <class T>
T entry(std::span<const T> table, int64_t i, T none) {
    // The 64-bit position lets a caller add a start and an offset without overflow before the
    // range is tested.
    return i >= 1 && i <= static_cast<int64_t>(table.size()) ? table[static_cast<std::size_t>(i - 1)] : none;
}

}  // namespace

void kvreinf(int32_t acdim, int32_t setstartpos, std::span<const int32_t> setnoarray,
             std::span<const int32_t> setsizearray, std::span<const std::string> setnamearray,
             std::span<const std::string> setelementstatusarray, std::span<const int32_t> setelementaddressarray,
             int32_t dimoutputarrays, dimensions& out, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVREINF"};
    kv_callinfo::call_frame frame(name);
    if (dimoutputarrays < acdim) {
        kv_output::kv_to_out('t', 0, "ACDIM=", m_str::str_from_int(acdim), ", DimOutputArrays=",
                             m_str::str_from_int(dimoutputarrays));
        error_text::stop_with_errmes("KVREINF", "E-DimOutputArrays too small", termination::internal_error, errmes);
    }
    const auto slots = static_cast<std::size_t>(std::max(dimoutputarrays, 0));
    // Slots past acdim keep these defaults; their size of 1 leaves a product over all slots
    // unchanged.
    out.hadimsizes.assign(slots, 1);
    out.hasetnames.assign(slots, std::string(40, ' '));
    out.hasetnumbers.assign(slots, 0);
    out.haelementstatus.assign(slots, 'u');
    out.haelementaddress.assign(slots, 0);
    out.haelementnumbers.assign(slots, 0);
    for (int32_t i = 1; i <= acdim; ++i) {
        const int32_t s = entry(setnoarray, int64_t{setstartpos} + i - 1, 0);
        // entry() gives 0 for a position outside setnoarray, so this test catches that case too.
        if (s < 1 || s > static_cast<int32_t>(setsizearray.size())) {
            error_text::stop_with_errmes("KVREINF", "E-Argument set out of range", termination::internal_error, errmes);
        }
        const auto k = static_cast<std::size_t>(i - 1);
        out.hadimsizes[k] = entry(setsizearray, s, 0);
        out.hasetnames[k] = fixed::make(entry(setnamearray, s, std::string()), 40);
        // This is the argument's position, so two arguments over the same set get different
        // numbers.
        out.hasetnumbers[k] = i;
        const std::string status = entry(setelementstatusarray, s, std::string("u"));
        out.haelementstatus[k] = status.empty() ? 'u' : status[0];
        out.haelementaddress[k] = entry(setelementaddressarray, s, 0);
    }
}

std::vector<argument> arguments_of(int32_t nind, int32_t stnp, std::span<const int32_t> stn, std::string& errmes) {
    const auto& m = mrmgcom1::vars();
    const auto& store = pvinc3::vars().stel;
    dimensions d;
    // The 15 slots also limit nind: with 16 arguments kvreinf stops the run.
    kvreinf(nind, stnp, stn, m.ssz.store(), m.stnam.store(), m.stelst.store(), m.stadd.store(), 15, d, errmes);
    std::vector<argument> args;
    for (int32_t i = 0; i < nind; ++i) {
        const auto k = static_cast<std::size_t>(i);
        argument a;
        a.set = std::string(fixed::trim(d.hasetnames[k]));
        a.size = d.hadimsizes[k];
        const int64_t first = d.haelementaddress[k];
        // Names are copied only if the whole range lies in the store: first = 101 with size 3
        // needs entries 101 to 103. Otherwise `elements` stays empty while `size` keeps its value,
        // so callers cannot assume that the two agree.
        if (d.haelementstatus[k] == 'k' && first >= 1 && first + a.size - 1 <= store.size()) {
            for (int64_t e = 0; e < a.size; ++e) a.elements.push_back(std::string(fixed::trim(store(first + e))));
        }
        args.push_back(std::move(a));
    }
    return args;
}

}  // namespace header_sets
