/*
 * Checks that an intertemporal small set is one gap-free run of its big set, and stores the shift
 * between the two in ssios. mgiss lets through the statements that are due and picks the check
 * from the small set's stelstorig code: element names for "=" and "f", time indices for "i". Both
 * checks store the offset before they have finished, so it can be relied on only once mgiss has
 * returned; a failed check ends the run.
 */
#include "sets/intertemporal_subsets.h"

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "manual/kvmanref.h"
#include "sets/subset_statements.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

namespace {

// Store position of the first element of set `big` named like `name` (case ignored), or 0.
int64_t position_in(int32_t big, const std::string& name) {
    const auto& m = mrmgcom1::vars();
    const std::string key = subset_statements::element_key(name);
    // The first match wins, and 0 can stand for no match because blocks start at position 1 or
    // later.
    for (int64_t p = m.stadd(big); p < m.stadd(big) + m.ssz(big); ++p)
        if (subset_statements::element_key(pvinc3::vars().stel(p)) == key) return p;
    return 0;
}

// Element `at` of the store, of set `small`, is not in set `big`: the SUBSET statement does not
// hold, which the sets' elements or the statement must change.
[[noreturn]] void element_not_in_big(int32_t small, int32_t big, int64_t at, std::string_view text) {
    const auto& m = mrmgcom1::vars();
    kv_output::kv_to_out('t', 0, "\\\\n Intertemporal set '" + std::string(fixed::trim(m.stnam(small))) +
                                     "' is not a subset of intertemporal set '" + std::string(fixed::trim(m.stnam(big))) +
                                     "': its element '" + std::string(fixed::trim(pvinc3::vars().stel(at))) +
                                     "' is not in it.");
    termination::error_stop("MGISS", text, termination::reached_by_input);
}

void check_by_names(int32_t ssno, int32_t small, int32_t big) {
    auto& m = mrmgcom1::vars();
    // An empty small set fits anywhere, so its offset is 0; going on would look up the name at
    // stadd(small), which is not one of its elements.
    if (m.ssz(small) < 1) {
        m.ssios(ssno) = 0;
        return;
    }
    const int64_t first = position_in(big, pvinc3::vars().stel(m.stadd(small)));
    if (first == 0) {
        element_not_in_big(small, big, m.stadd(small), "E-Element not found");
    }
    // With the big set at stadd 101 and the first small name found at 104, the offset is 3:
    // element 1 of the small set is element 4 of the big one.
    m.ssios(ssno) = first - m.stadd(big);
    int64_t previous = 0;
    for (int32_t i = 1; i <= m.ssz(small); ++i) {
        const int64_t p = position_in(big, pvinc3::vars().stel(m.stadd(small) + i - 1));
        if (p == 0) {
            element_not_in_big(small, big, m.stadd(small) + i - 1, "E-Expected element not found");
        }
        // Neighbours in the small set must be neighbours in the store: positions 104, 105, 107
        // stop at the third element, since 107 is not 106. The first element has no predecessor,
        // hence i > 1.
        if (i > 1 && p != previous + 1) {
            const std::string s(fixed::trim(m.stnam(small)));
            const std::string b(fixed::trim(m.stnam(big)));
            kv_output::kv_to_out('t', 0, "\\\\n Intertemporal set " + s + " is not a subset of intertemporal set " + b +
                                             ".");
            kv_output::kv_to_out('t', 0, " The elements of " + s + " have gaps or do not respect the order of " + b +
                                             ".");
            std::string err;
            kvmanref::manreftt("kvd2.7.2.1", "[See section 7.2.1 of DUV-2.]", err);
            termination::error_stop("MGISS", "E-Not an intertemporal subset", termination::ordinary_error);
        }
        previous = p;
    }
}

void check_by_time_indices(int32_t ssno, int32_t small, int32_t big) {
    auto& m = mrmgcom1::vars();
    // No names are compared here. If the big set starts at 0 with 11 elements and the small one at
    // 2, the offset is 2; a size of 9 just fits (2 + 9 = 11), a size of 10 runs past the end.
    const int64_t offset = m.stist(small) - m.stist(big);
    m.ssios(ssno) = offset;
    const std::string s(fixed::trim(m.stnam(small)));
    const std::string b(fixed::trim(m.stnam(big)));
    std::string line;
    if (offset < 0)
        line = "\\\\n The first element of '" + s + "' is not in '" + b + "'.";
    else if (offset + m.ssz(small) > m.ssz(big))
        line = "\\\\n The last element of '" + s + "' is not in '" + b + "'.";
    if (line.empty()) return;
    kv_output::kv_to_out('t', 0, line);
    termination::error_stop("MGISS", "E-Not a subset", termination::ordinary_error);
}

}  // namespace

void mgiss(int32_t igno, std::string& errmes) {
    (void)errmes;
    if (subset_statements::done_before(igno)) return;
    static const kv_callinfo::routine_name name{"MGISS"};
    kv_callinfo::call_frame frame(name);
    auto& m = mrmgcom1::vars();
    const int32_t ssno = subset_statements::begin(igno, "MGISS");
    if (ssno == 0) return;
    const int32_t small = m.ssltsn(ssno);
    const int32_t big = m.ssbgsn(ssno);
    const std::string& code = m.stelstorig(small);
    if (code == "=" || code == "f")
        check_by_names(ssno, small, big);
    else if (code == "i")
        check_by_time_indices(ssno, small, big);
    else
        termination::error_stop("MGISS", "E-Unexpected ELST:" + code, termination::internal_error);
}
