// Operations on component pointer lists: positions of a variable's components, the
// complementary list, marking members, and the member flags of a sub list.
#include <algorithm>

#include "base/error_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/termination.h"
#include "files/sequential_files.h"
#include "har/component_lists.h"

namespace {

// Caps the size at the largest int32_t, so that a longer span cannot turn into a negative length
// in the checks.
int32_t size_of(std::span<const int32_t> s) { return static_cast<int32_t>(std::min<std::size_t>(s.size(), INT32_MAX)); }

// tstlei, and true when the check held (tstlei ends the run otherwise).
bool within(int32_t n1, int32_t n2, std::string_view site, std::string& errmes) {
    tstlei(n1, n2, site, errmes);
    return n1 <= n2;
}

// The nset entries of one variable of size ntot from the cursor on, each checked to name
// one of its components: lists reach these operations from files.
std::span<const int32_t> entries_of(int32_t ntot, int32_t nset, int32_t totinl, std::span<const int32_t> list,
                                    int32_t nlistu, std::string& errmes) {
    // The bound is the smaller of the list's used length and its capacity, so leftovers beyond
    // totinl are not taken for entries. With totinl 5 and the cursor at 4, a count of 2 would need
    // a sixth entry and is stopped.
    if (!within(0, nset, "E 1 120", errmes) || !within(0, nlistu, "E 1 130", errmes) ||
        !within(nlistu + nset, std::min(totinl, size_of(list)), "E 1 140", errmes)) {
        return {};
    }
    const auto entries = list.subspan(static_cast<std::size_t>(nlistu), static_cast<std::size_t>(nset));
    // Callers use k - 1 as an index without a check of their own, so each entry has to lie within
    // 1..ntot before the span is handed out.
    for (const int32_t k : entries) {
        if (!within(1, k, "E 1 150", errmes) || !within(k, ntot, "E 1 160", errmes)) return {};
    }
    return entries;
}

// The variables of a file whose components outside the list are more than the model holds.
void say_file_too_large(int32_t file_unit, std::string& errmes) {
    kv_output::kv_to_out_1('t', 0, "\\\\n %% The variables of the file leave more components outside the list "
                                   "than this model can hold.");
    kviefn(0, file_unit, " The list was read from", errmes);
}

}  // namespace

void vlset(int32_t ntot, int32_t nset, int32_t value, int32_t totinl, std::span<const int32_t> list,
           int32_t& nlistu, std::span<int32_t> setval, std::string& errmes) {
    if (nset > ntot) return;
    if (!within(ntot, size_of(setval), "E 1 110", errmes)) return;
    // A fully chosen variable has no entries in the list, so it is filled without reading the
    // list, and the cursor stays put for the next variable.
    if (nset == ntot) {
        std::fill_n(setval.begin(), std::max(ntot, 0), value);
        return;
    }
    for (const int32_t k : entries_of(ntot, nset, totinl, list, nlistu, errmes)) {
        setval[static_cast<std::size_t>(k - 1)] = value;
    }
    nlistu += nset;
}

void cntpos(int32_t lenvar, int32_t numcom, int32_t totinl, std::span<const int32_t> list, int32_t& nlistu,
            std::span<int32_t> positi, std::string& errmes) {
    static const kv_callinfo::routine_name name{"CNTPOS"};
    kv_callinfo::call_frame frame(name);
    if (numcom > lenvar) return;
    if (!within(lenvar, size_of(positi), "E 1 110", errmes)) return;
    const auto n = static_cast<std::size_t>(std::max(lenvar, 0));
    if (numcom == lenvar) {
        for (std::size_t k = 0; k < n; ++k) positi[k] = static_cast<int32_t>(k + 1);
        return;
    }
    // Components the list does not name keep this 0. With lenvar 5 and entries 2 and 4, positi
    // becomes 0, 1, 0, 2, 0.
    std::fill_n(positi.begin(), n, 0);
    int32_t ordinal = 0;
    // The ordinal follows the order of the list, not the component numbers: entries 4, 2 would
    // give component 4 the ordinal 1.
    for (const int32_t k : entries_of(lenvar, numcom, totinl, list, nlistu, errmes)) {
        positi[static_cast<std::size_t>(k - 1)] = ++ordinal;
    }
    nlistu += numcom;
}

void opptr(int32_t number, std::span<const int32_t> maxnum, std::span<const int32_t> orignu, int32_t totino,
           std::span<const int32_t> origli, std::span<int32_t> finaln, int32_t& totinf, std::span<int32_t> finall,
           std::span<int32_t> workin, std::string& errmes, int32_t file_unit) {
    static const kv_callinfo::routine_name name{"OPPTR"};
    kv_callinfo::call_frame frame(name);
    totinf = 0;
    const int32_t tables = std::min({size_of(maxnum), size_of(orignu), size_of(finaln)});
    if (!within(number, tables, "E 1 110", errmes)) return;
    int32_t cursor = 0;
    for (std::size_t k = 0; k < static_cast<std::size_t>(std::max(number, 0)); ++k) {
        const int32_t size = maxnum[k];
        const int32_t chosen = orignu[k];
        // Set before the skip below because the two whole cases need only a count: none chosen
        // gives the full size, all chosen gives 0, and neither has entries in either list.
        finaln[k] = size - chosen;
        if (chosen == 0 || chosen == size) continue;
        if (!within(size, size_of(workin), "E 1 210", errmes)) return;
        // The work space is shared by all the variables, so the marks of the previous one have to
        // go first.
        std::fill_n(workin.begin(), std::max(size, 0), 0);
        for (const int32_t j : entries_of(size, chosen, totino, origli, cursor, errmes)) {
            workin[static_cast<std::size_t>(j - 1)] = 1;
        }
        int32_t appended = 0;
        // Size 5 with entries 2 and 4 leaves the marks 0, 1, 0, 1, 0, and 1, 3, 5 are appended.
        // Counting upwards keeps the complement in increasing order even when the list was not.
        for (int32_t j = 1; j <= size; ++j) {
            if (workin[static_cast<std::size_t>(j - 1)] != 0) continue;
            // The file has to be named before incpar, which ends the run when finall is full.
            if (totinf >= size_of(finall) && file_unit != 0) say_file_too_large(file_unit, errmes);
            incpar(int64_t{totinf} + 1, size_of(finall), "MMLIST", errmes,
                   file_unit != 0 ? termination::reached_by_input : termination::internal_error);
            finall[static_cast<std::size_t>(totinf++)] = j;
            ++appended;
        }
        // A component listed twice leaves one more unmarked than the complement holds.
        if (appended != size - chosen) {
            // For size 5 with entries 2 and 2, four components are appended where finaln says
            // three.
            error_text::stop_with_errmes("OPPTR", "E-addition check failed", termination::ordinary_error, errmes);
        }
        // entries_of leaves the cursor alone, unlike vlset, so it is moved here, and only for
        // partly chosen variables.
        cursor += chosen;
    }
}

void sbset(int32_t number, std::span<const int32_t> maxnum, std::span<const int32_t> bignum, int32_t tbigli,
           std::span<const int32_t> biglis, std::span<const int32_t> subnum, int32_t tsubli,
           std::span<const int32_t> sublis, std::span<int32_t> fun, int32_t& tbigse, int32_t& tsubse,
           std::span<int32_t> workin, std::string& errmes) {
    static const kv_callinfo::routine_name name{"SBSET"};
    kv_callinfo::call_frame frame(name);
    tbigse = 0;
    tsubse = 0;
    const int32_t tables = std::min({size_of(maxnum), size_of(bignum), size_of(subnum)});
    if (!within(number, tables, "E 1 110", errmes)) return;
    const auto asserted = [&errmes](int32_t n1, int32_t n2, std::string_view site) {
        if (within(n1, n2, site, errmes)) return true;
        termination::error_stop("SBSET", errmes, termination::ordinary_error);
    };
    int32_t big_cursor = 0;
    int32_t sub_cursor = 0;
    for (int32_t k = 0; k < number; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (bignum[i] == 0) continue;
        const int32_t size = maxnum[i];
        if (!asserted(size, size_of(workin), "E 3 110")) return;
        int32_t no_cursor = 0;
        // Clears the marks through the all-chosen branch of vlset, which does not read the list;
        // hence the empty span and a cursor of its own.
        vlset(size, size, 0, 0, {}, no_cursor, workin, errmes);
        vlset(size, bignum[i], -1, tbigli, biglis, big_cursor, workin, errmes);
        // Has to follow the big list, so that a component in both ends as 1 instead of -1. Size 4
        // with big entries 1, 3, 4 and sub entry 3 leaves -1, 0, 1, -1; fun gets 0, 1, 0, adding 3
        // to tbigse and 1 to tsubse.
        vlset(size, subnum[i], 1, tsubli, sublis, sub_cursor, workin, errmes);
        for (int32_t j = 0; j < size; ++j) {
            const int32_t mark = workin[static_cast<std::size_t>(j)];
            if (mark == 0) continue;
            ++tbigse;
            if (!asserted(tbigse, size_of(fun), "E 3 120")) return;
            fun[static_cast<std::size_t>(tbigse - 1)] = mark == 1 ? 1 : 0;
            if (mark == 1) ++tsubse;
        }
    }
}
