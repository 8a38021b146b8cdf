/*
 * Finds where an element lies in column-order storage and reads it, and carries set positions from
 * a small set up to a bigger one. mgget1vri asks the model tables for the views of a quantity,
 * picks the view that mgptrdim names and reads through value_at, which turns argument positions
 * into one offset. string_value does the like for string coefficients through get1vchcs. mgss2bs
 * searches for the subset relation itself and then applies it, while through_chain applies a chain
 * the caller has already built.
 */
#include "rwd/values_by_index.h"

#include <algorithm>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "model/string_store.h"
#include "rwd/subset_relation.h"
#include "statements/coefficient_views.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"
#include "tables/run_options.h"

namespace {

// Column-order position (from 0) of argarray(1..rank) in a view of that rank.
template <class T>
int64_t offset_in(const mgbas1::view<T>& v, const argument_positions& argarray) {
    // The first argument varies fastest. With extents 3 and 4, positions (2, 3) give (2-1)*1 +
    // (3-1)*3 = 7, the eighth element. Positions count from 1 and the offset from 0, hence the -1.
    int64_t pos = 0;
    int64_t stride = 1;
    for (int32_t d = 1; d <= v.rank; ++d) {
        pos += (argarray[static_cast<std::size_t>(d - 1)] - 1) * stride;
        stride *= v.extent(d);
    }
    return pos;
}

template <class T>
T value_at(const mgbas1::pointer_record<T>& rec, int32_t ptrdim, const argument_positions& argarray) {
    const mgbas1::view<T>& v = rec.slot(ptrdim);
    const int64_t pos = offset_in(v, argarray);
    int64_t size = 1;
    for (int32_t d = 1; d <= v.rank; ++d) size *= v.extent(d);
    // The size is the product of the view's extents, so the test keeps the read inside the
    // storage. A view without data stops here too instead of being dereferenced.
    if (v.data == nullptr || pos < 0 || pos >= size) {
        termination::error_stop("MGGET1VRI", "E-Position outside the array", termination::internal_error);
        return T{};
    }
    return v.data[pos];
}

}  // namespace

void mgget1vri(int32_t csvcno, std::string_view csvctp, const argument_positions& argarray, bool& isreal,
               bool& isdouble, float& realvalue, double& doublevalue, int32_t& intvalue, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGGET1VRI"};
    kv_callinfo::call_frame frame(name);
    isreal = false;
    isdouble = false;
    const auto& m = mrmgcom1::vars();
    coefficient_views::flat_values views;
    bool isint = false;
    int32_t nind = 0;
    if (csvctp == "cs") {
        mgctp(csvcno, views.cvrp, views.cvdp, views.cvip, views.cscp, errmes);
        const std::string& tp = m.cstp(csvcno);
        // A real coefficient sets exactly one of the two flags, depending on the precision in
        // which the run stores coefficients. Types other than "r" and "i" leave all three flags
        // false, so no value is read below.
        isdouble = tp == "r" && mgbas1::vars().usedoublec;
        isreal = tp == "r" && !isdouble;
        isint = tp == "i";
        nind = m.csnind(csvcno);
    } else if (csvctp == "vc") {
        mgvtp(csvcno, views.cvrp, views.cvdp, views.cvip, views.cscp, errmes);
        isdouble = mgbas1::vars().usedoublev;
        isreal = !isdouble;
        nind = m.vcnind(csvcno);
    } else {
        termination::error_stop("MGGET1VRI", "E-Unexpected CSVCTP: " + std::string(csvctp),
                                termination::internal_error);
    }
    // A view holds at most seven extents (the most arguments a quantity has); a longer list
    // would need its trailing arguments folded into the seventh.
    if (nind > 7) {
        termination::error_stop("MGGET1VRI", "E-Not yet implemented for NIND>11", termination::internal_error);
    }
    int32_t ptrdim = 1;
    mgptrdim(csvctp, csvcno, ptrdim, errmes);
    // A copy, because the caller's positions are const. A quantity without arguments is read at
    // position 1, whatever the caller left in the first entry.
    argument_positions args = argarray;
    if (nind == 0) args[0] = 1;
    if (isreal) realvalue = value_at(views.cvrp, ptrdim, args);
    if (isdouble) doublevalue = value_at(views.cvdp, ptrdim, args);
    if (isint) intvalue = value_at(views.cvip, ptrdim, args);
}

std::string string_value(int32_t csno, const argument_positions& argarray, std::string& errmes) {
    psimmod2::element_positions at{};
    std::copy_n(argarray.begin(), at.size(), at.begin());
    // At least one character is allotted, so the buffer is not empty even for a stored length of
    // 0.
    std::vector<char> text(static_cast<std::size_t>(std::max(mrmgcom1::vars().cschlen(csno), 1)), ' ');
    int32_t endpos = 0;
    psimmod2::get1vchcs(csno, at, text, 1, endpos, errmes);
    // endpos sets the length of the result. The clamp keeps it between 0 and the buffer size, so
    // an endpos of 0 gives an empty string.
    return std::string(text.data(), static_cast<std::size_t>(std::clamp<int32_t>(endpos, 0, text.size())));
}

void mgss2bs(int32_t smallsetposno, int32_t smallsetno, int32_t bigsetno, int32_t numsstouse,
             int32_t& bigsetposno, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGSS2BS"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    // Post-simulation subsets are ignored just when both sets are marked "n"; one set marked
    // otherwise brings them into the search.
    const bool ignorepostsimss = m.stpostsim(smallsetno) == "n" && m.stpostsim(bigsetno) == "n";
    std::vector<int32_t> chain(60);
    bool answer = false;
    int32_t level = 0;
    // The limit is the smaller of the subsets that exist and those the caller allows. The 60
    // passed is the size of chain, so the two must change together.
    mrsmis(smallsetno, bigsetno, ignorepostsimss, std::min(m.numss, numsstouse), answer, level, 60, "DSSDECN local to MGSS2BS", 0, chain,
           subset_search::single_statements, errmes);
    if (!answer) {
        const std::string q = "\"";
        kv_output::kv_to_out('t', 0, "Set " + q, fixed::trim(m.stnam(smallsetno)),
                             q + " is not a subset of set " + q, fixed::trim(m.stnam(bigsetno)), q + ".");
        // The written set comes from the table file (WRAG), unchecked against the item's.
        kv_output::kv_to_out('t', 0, " %% The WRITE ranges over set " + q, fixed::trim(m.stnam(smallsetno)),
                             q + ", which is no subset of the argument set " + q, fixed::trim(m.stnam(bigsetno)),
                             q + " it writes (header WRAG of the auxiliary table file).");
        termination::error_stop("MGSS2BS", "E-Not a subset", termination::reached_by_input);
    }
    int64_t p = smallsetposno;
    for (int32_t k = 0; k < level; ++k) {
        const int32_t t = chain[static_cast<std::size_t>(k)];
        // The type of the small set decides the kind of step. With ssmpst(t) = 11 and p = 3, the
        // map entry ssmp(13) is the next position; with an offset ssios(t) = 2, position 3 becomes
        // 5. A level of 0 leaves the position as it was.
        if (m.sttp(smallsetno) == "n")
            p = pvinc6::vars().ssmp(m.ssmpst(t) + p - 1);
        else
            p += m.ssios(t);
    }
    bigsetposno = static_cast<int32_t>(p);
}

// The sign of steps selects the loop, and the other one does not run. With steps = 2, chain {10,
// 20} and p = 3, ssmp(13) is read first; if it holds 5, ssmp(25) is the result. Here the entry is
// added to p without the -1 that mgss2bs applies to ssmpst.
int64_t through_chain(int64_t p, int32_t steps, const int64_t* chain) {
    const auto& m = mrmgcom1::vars();
    for (int32_t k = 0; k < steps; ++k) p = pvinc6::vars().ssmp(chain[k] + p);
    for (int32_t k = 0; k < -steps; ++k) p += m.ssios(chain[k]);
    return p;
}
