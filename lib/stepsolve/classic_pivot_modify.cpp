// New entries taken into the saved pivot information. Each moves every array at most twice,
// from the top down, by shifts worked out per column beforehand.
#include "stepsolve/classic_pivot_modify.h"

#include <algorithm>
#include <new>
#include <vector>

#include "base/clock.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "model/solution_storage.h"
#include "sparselu/mgmnz.h"
#include "stepsolve/classic_entry_names.h"
#include "stepsolve/classic_lu48_saved.h"
#include "stepsolve/step_clock.h"
#include "terminal/prompted_input.h"
#include "textdata/array_output.h"

namespace {

using stepsolve::cpu_seconds;
using classic_reuse::attempt;
using classic_reuse::position;
using kv_output::say;
using m_str::str_from_int;

int32_t& keep(int64_t k) { return pvinc5::sol().ikeep1(k); }
int32_t& colptr(int64_t k) { return pvinc5::sol().colptr(k); }
int32_t& iww(int64_t k) { return pvinc5::sol().iww(k); }

[[noreturn]] void internal(std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes("MGSIM3M", text, termination::internal_error, errmes);
}

// Debug option 152 stops at a new entry on the diagonal of the permuted LHS: a pivot of the
// reused analysis that was no entry of its LHS (a fill-in) where this step's LHS has one, as
// when a coefficient zero in the first step is kept ("KZ2 = yes ;") or no longer zero. The
// entry is taken in correctly without the option.
[[noreturn]] void new_entry_on_diagonal(const attempt& t, int32_t row, int32_t column, std::string_view text,
                                        std::string& errmes) {
    const int32_t variable_side = t.ludecomposetranspose ? row : column;
    const int32_t equation_side = t.ludecomposetranspose ? column : row;
    say(" %% This step's LHS has an entry of ", classic_reuse::column_text(variable_side), " in ",
        classic_reuse::row_text(equation_side),
        " where the LHS whose pivots are reused has none and its factors have a pivot: debug option 152 stops at "
        "such an entry. Remove debug option 152 to take it in.");
    error_text::stop_with_errmes("MGSIM3M", text, termination::reached_by_input, errmes);
}

struct new_entries {
    std::vector<float> neweqcoef;
    std::vector<int32_t> neweqrow, neweqcol, newpermutedeqcol;
};

// Sum of v(1..p-1), for every p: the prefix sums of a per-column count.
std::vector<int32_t> before(const std::vector<int32_t>& v, int32_t n) {
    std::vector<int32_t> s(static_cast<std::size_t>(n) + 2, 0);
    for (int32_t p = 1; p <= n; ++p) s[static_cast<std::size_t>(p) + 1] = s[static_cast<std::size_t>(p)] + v[static_cast<std::size_t>(p)];
    return s;  // s[p] = sum of v(1..p-1); s[n+1] the total
}

position where(const attempt& t, int32_t pr, int32_t pc, std::string& errmes) {
    position pos = position::above;
    int32_t block = 0, size = 0;
    classic_reuse::mgsim3pm2(pr, pc, t.totrow, t.blockskipiww, pos, block, size, errmes);
    return pos;
}

void check_permutation(int32_t l, std::string& errmes) {
    auto& store = mgmnz::vars();
    say("Checking new EQCOL values are a permutation");
    std::vector<int32_t> hit(static_cast<std::size_t>(l) + 1, 0);
    bool twice = false;
    for (int32_t i = 1; i <= l; ++i) {
        const int32_t k = store.eqcol(i);
        if (k < 1 || k > l) {
            say("I=", str_from_int(i), ". EQCOL(I) is out of range");
            internal("E-EQCOL permutation problem 1", errmes);
        }
        auto& first = hit[static_cast<std::size_t>(k)];
        if (first != 0) {
            say("K=", str_from_int(k), ", I=", str_from_int(i));
            say("CheckEqcolPerm(K)=", str_from_int(first));
            say("2 EQCOL values (I above and ", str_from_int(first), ") map onto ", str_from_int(k));
            twice = true;
        } else {
            first = i;
        }
    }
    if (!twice) return;
    for (int32_t k = 1; k <= l; ++k) {
        if (hit[static_cast<std::size_t>(k)] == 0) say("Nothing maps onto ", str_from_int(k));
    }
    internal("E-EQCOL is not a permutation", errmes);
}


// The debug prints and checks and the CPU line that close both methods.
void finish(const attempt&, int32_t lnew, float cpu_start, std::string& errmes) {
    auto& store = mgmnz::vars();
    if (mgdebg::is_on(93)) {
        say("lhsnzPivot=", str_from_int(lnew), ". New EQCOEF values are:");
        kvtoar('t', 0, store.eqcoef.view(), 1, lnew, 1, errmes);
        say("lhsnzPivot=", str_from_int(lnew), ". New EQROW values are:");
        kvtoai('t', 0, store.eqrow.view(), 1, lnew, 1, errmes);
        say("lhsnzPivot=", str_from_int(lnew), ". New EQCOL values are:");
        kvtoai('t', 0, store.eqcol.view(), 1, lnew, 1, errmes);
    }
    if (mgdebg::is_on(94) && 2 * int64_t{lnew} <= store.mmnz2) check_permutation(lnew, errmes);
    if (mgdebg::is_on(104)) {
        say("CPU for ModifyPivotInfo reordering for LU48B is ",
            fortran_format::format_real("F12.2", cpu_seconds(errmes) - cpu_start), " seconds.");
    }
}

// How many new entries the one-at-a-time method takes in: all of them, unless the magic
// size of switch 35 asks the terminal, which a batch run (a Command file) never does.
int32_t last_new_one_to_use(int32_t l, int32_t nn, std::string& errmes) {
    if (!(mgdebg::is_on(35) && l == 3563170)) return nn;
    bool iscmdf = true;
    std::string e = fixed::blanks(80);
    kvcmdf(iscmdf, e);
    if (iscmdf) return nn;
    say("Input LastNewOneToUse");
    int32_t last = nn;
    kvinnt(last, errmes);
    say("LastNewOneToUse=", str_from_int(last));
    return last;
}

// The one-at-a-time method: each new entry goes to the end of its LHS column and of its
// factor column's part, the tails behind both slots moving up by one, and every keep pointer
// and map entry behind the factor slot with them.
void mgsim3mi(attempt& t, const new_entries& e, int32_t lnew, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGSIM3MI"};
    const kv_callinfo::call_frame frame(name);
    auto& store = mgmnz::vars();
    const int32_t n = t.totrow;
    const int32_t nn = t.numbernewentries;
    int32_t l = t.lhsnzpivot;
    say("MGSIM3MI. LhsnzPivot=", str_from_int(l));
    const int32_t last_one = last_new_one_to_use(l, nn, errmes);
    for (int32_t i = 1; i <= nn; ++i) {
        if (i > last_one) {
            say(" [Exiting from KNewEntry loop]");
            break;
        }
        const auto ii = static_cast<std::size_t>(i);
        const int32_t j = e.neweqcol[ii], r = e.neweqrow[ii], pc = e.newpermutedeqcol[ii], pr = keep(r);
        // The factor slot.
        int32_t f = 0;
        const bool above = iww(int64_t{n} + t.blockskipiww + pr) < pc;
        if (above) {
            if (pr >= pc) internal("E-Expect entry above diag blocks", errmes);
            f = keep(t.iptro + pc + 1);
        } else {
            f = keep(t.iptrd + pc + 1);
            const int32_t b = iww(2 * int64_t{n} + t.blockskipiww + pr);
            if (pc < pr && keep(t.mblock + 3 * int64_t{b}) < 0) {
                keep(t.mblock + 3 * int64_t{b}) = 0;
                say("Block number ", str_from_int(b), " no longer triangular [1]");
            }
            if (pc == pr && mgdebg::is_on(152)) {
                say("KNewEntry=", str_from_int(i), ", NewPermutedRow=", str_from_int(pr));
                new_entry_on_diagonal(t, r, j, "E-new entry on diagonal in permuted matrix [1]", errmes);
            }
        }
        const int32_t s = keep(t.iptro + n + 1) - 1;
        if (store.eqrow.size() < int64_t{s} + 1) internal("E-No room behind the factor storage", errmes);
        for (int32_t k = s; k >= f; --k) store.eqrow(int64_t{k} + 1) = store.eqrow(k);
        store.eqrow(f) = pr;
        if (above) {
            for (int32_t p = pc + 1; p <= n + 1; ++p) ++keep(t.iptro + p);
        } else {
            for (int32_t p = pc + 1; p <= n + 1; ++p) ++keep(t.iptrd + p);
            for (int32_t p = 1; p <= n + 1; ++p) ++keep(t.iptro + p);
        }
        // The LHS slot at the old end of column j; the map follows the factor positions.
        const int32_t q = colptr(j + 1);
        for (int32_t k = l; k >= q; --k) {
            store.eqcoef(int64_t{k} + 1) = store.eqcoef(k);
            store.eqcol(int64_t{k} + 1) = store.eqcol(k);
            store.eqcol(int64_t{lnew} + k + 1) = store.eqcol(int64_t{lnew} + k);
        }
        ++l;
        for (int32_t k = 1; k <= l; ++k) {
            int32_t& m = store.eqcol(k);
            if (k != q && std::abs(m) >= f) m += m < 0 ? -1 : 1;
        }
        store.eqcoef(q) = e.neweqcoef[ii];
        store.eqcol(q) = f;
        store.eqcol(int64_t{lnew} + q) = r;
        for (int32_t p = j + 1; p <= n + 1; ++p) ++colptr(p);
    }
    t.lhsnzpivot = l;
}

// What the one-at-a-time method changes: the store, the keep array and the column pointers.
struct arrays_before {
    std::vector<float> coef;
    std::vector<int32_t> row, col, keep, colptr;
    int32_t lhsnzpivot = 0;
};

arrays_before keep_arrays(const attempt& t) {
    const auto& store = mgmnz::vars();
    auto& s = pvinc5::sol();
    const auto copy = [](auto view) { return std::vector(view.begin(), view.end()); };
    return {copy(store.eqcoef.view()), copy(store.eqrow.view()), copy(store.eqcol.view()), copy(s.ikeep1.store()),
            copy(s.colptr.store()), t.lhsnzpivot};
}

void put_back(attempt& t, const arrays_before& b) {
    auto& store = mgmnz::vars();
    auto& s = pvinc5::sol();
    std::ranges::copy(b.coef, store.eqcoef.view().begin());
    std::ranges::copy(b.row, store.eqrow.view().begin());
    std::ranges::copy(b.col, store.eqcol.view().begin());
    std::ranges::copy(b.keep, s.ikeep1.store().begin());
    std::ranges::copy(b.colptr, s.colptr.store().begin());
    t.lhsnzpivot = b.lhsnzpivot;
}

}  // namespace

void mgsim3m(attempt& t, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGSIM3M"};
    const kv_callinfo::call_frame frame(name);
    auto& store = mgmnz::vars();
    const int32_t n = t.totrow;
    const float cpu_start = cpu_seconds(errmes);
    const int32_t nn = t.numbernewentries;
    const int32_t l = t.lhsnzpivot;

    new_entries e;
    try {
        e.neweqcoef.resize(static_cast<std::size_t>(nn) + 1);
        e.neweqrow.resize(static_cast<std::size_t>(nn) + 1);
        e.neweqcol.resize(static_cast<std::size_t>(nn) + 1);
        e.newpermutedeqcol.resize(static_cast<std::size_t>(nn) + 1);
    } catch (const std::bad_alloc&) {
        error_text::stop_with_errmes("MGSIM3M", "E-Unable to allocate the new entries", termination::allocation_error,
                                     errmes);
    }
    for (int32_t i = 1; i <= nn; ++i) {
        const auto s = static_cast<std::size_t>(i);
        e.neweqcoef[s] = store.eqcoef(int64_t{t.newskipeqcoef} + i);
        e.neweqrow[s] = store.eqrow(int64_t{t.newskipeqrow} + i);
        e.neweqcol[s] = store.eqcol(int64_t{t.newskipeqcol} + i);
        e.newpermutedeqcol[s] = iww(int64_t{n} + 1 + e.neweqcol[s]);
    }

    const int32_t lnew = l + nn;
    t.eqcolskipforeqrow = lnew;
    if (store.eqcol.size() < 2 * int64_t{lnew}) {
        store.eqcol.release();
        if (!store.eqcol.allocate(2 * lnew)) {
            error_text::stop_with_errmes("MGSIM3M", "E-Unable to allocate EQCOL", termination::allocation_error,
                                         errmes);
        }
        store.set_lengths();
        say(" [Reallocated EQCOL to have size ", str_from_int(2 * lnew), ".]");
    } else if (mgdebg::is_on(48)) {
        std::fill_n(store.eqcol.data(), static_cast<std::size_t>(store.eqcol.size()), -120);
        say("[DEBG(48). Initialised all of EQCOL to -120.]");
    }
    for (int32_t k = 1; k <= l; ++k) store.eqcol(int64_t{lnew} + k) = store.eqrow(k);

    int32_t nkeep1 = 0, numdiagblocks = 0, s = 0;
    mgsim5a(t.pwkun, n, l, t.rcpu, t.pivath, false, nkeep1, numdiagblocks, s, errmes);
    t.nkeep1 = nkeep1;
    if (numdiagblocks != t.numdiagblocks) internal("E-NumDiagBlocks2 problem", errmes);
    if (mgdebg::is_on(151)) {
        for (int32_t j = 1; j <= n; ++j) {
            const int32_t r = store.eqrow(keep(t.iptrd + j));
            if (r != j) say(" ?? First entry of col ", str_from_int(j), " is in permuted row ", str_from_int(r));
        }
    }
    if (mgdebg::is_on(35) && l == 3563170) {
        mgdebg::debg(108) = 1;
        say("[Have set DEBG(108) so do inefficient modification of pivots]");
        mgdebg::debg(34) = 0;
        say("[Have set DEBG(34)=0 so DoThis is false in MGSIM3M from now on]");
    }

    // The factor storage grows by nn entries behind its present end, whichever part of it
    // takes them: a store grown exactly to the factors (debug switch 128) has no room there.
    if (store.mmnz < int64_t{s} + nn || store.mmnz1 < lnew) {
        say("[Increasing size of EQROW to at least ", str_from_int(s + nn), ".]");
        bool reallocrequestedbutnotdone = false;
        mgmnz::mgsvramnz("MGSIM3M", "fr", false, std::max(s + nn, lnew), reallocrequestedbutnotdone, errmes);
    }
    if (t.modifypivotinfoallabove || mgdebg::is_on(34)) {
        for (int32_t k = s; k >= l + 1; --k) store.eqrow(int64_t{k} + nn) = store.eqrow(k);
    }
    if (store.eqrow.size() < int64_t{s} + nn || store.eqcoef.size() < lnew) {
        internal("E-No room behind the factor storage", errmes);
    }
    if (mgdebg::is_on(108)) {
        // The debug method; L grows entry by entry.
        mgsim3mi(t, e, lnew, errmes);
        finish(t, t.lhsnzpivot, cpu_start, errmes);
        return;
    }
    if (mgdebg::is_on(90)) {
        // Both methods: the one-at-a-time method runs with its checks and messages, its moves
        // are then undone, and the standard method makes them (each inserts every new entry:
        // one after the other on the same arrays would insert it twice).
        const arrays_before before = keep_arrays(t);
        mgsim3mi(t, e, lnew, errmes);
        put_back(t, before);
    }

    const auto indiag_before = before(t.numnewindiagpermcol, n);
    const auto offdiag_before = before(t.numnewoffdiagpermcol, n);
    const auto incol_before = before(t.numnewincol, n);
    for (int32_t p = 1; p <= n; ++p) {
        const auto j = static_cast<std::size_t>(keep(n + p));
        t.eqcoladdindiag[j] = indiag_before[static_cast<std::size_t>(p)];
        t.eqcoladdoffdiag[j] = t.numnewindiag + offdiag_before[static_cast<std::size_t>(p)];
    }

    // The LHS order: every column's entries move up behind the new entries of the columns
    // before it; the map follows its factor positions, which move likewise.
    const int32_t d = keep(t.iptrd + n + 1);
    // A negated first map entry records summed duplicates; its sign stays.
    const bool negated_first = store.eqcol(1) < 0;
    if (negated_first) store.eqcol(1) = -store.eqcol(1);
    for (int32_t j = n; j >= 1; --j) {
        const int32_t shift = incol_before[static_cast<std::size_t>(j)];
        const auto jj = static_cast<std::size_t>(j);
        for (int32_t k = colptr(j + 1) - 1; k >= colptr(j); --k) {
            store.eqcoef(int64_t{k} + shift) = store.eqcoef(k);
            store.eqcol(int64_t{lnew} + k + shift) = store.eqcol(int64_t{lnew} + k);
            const int32_t m = store.eqcol(k);
            store.eqcol(int64_t{k} + shift) = m + (m >= d ? t.eqcoladdoffdiag[jj] : t.eqcoladdindiag[jj]);
        }
    }
    for (int32_t j = 1; j <= n; ++j) colptr(j) += incol_before[static_cast<std::size_t>(j)];
    colptr(n + 1) += incol_before[static_cast<std::size_t>(n) + 1];
    for (int32_t j = 1; j <= n; ++j) {
        const auto jj = static_cast<std::size_t>(j);
        t.wherenewincol[jj] = colptr(j + 1) - t.numnewincol[jj];
    }
    for (int32_t p = 1; p <= n; ++p) {
        const auto pp = static_cast<std::size_t>(p);
        t.wherenewindiagcol[pp] = keep(t.iptrd + p + 1) + indiag_before[pp];
        t.wherenewinoffdiagcol[pp] = keep(t.iptro + p + 1) + t.numnewindiag + offdiag_before[pp];
    }

    for (int32_t i = 1; i <= nn; ++i) {
        const auto ii = static_cast<std::size_t>(i);
        const int32_t j = e.neweqcol[ii], r = e.neweqrow[ii], pc = e.newpermutedeqcol[ii], pr = keep(r);
        const int32_t q = t.wherenewincol[static_cast<std::size_t>(j)]++;
        store.eqcol(int64_t{lnew} + q) = r;
        store.eqcoef(q) = e.neweqcoef[ii];
        switch (where(t, pr, pc, errmes)) {
            case position::in: store.eqcol(q) = t.wherenewindiagcol[static_cast<std::size_t>(pc)]++; break;
            case position::above: store.eqcol(q) = t.wherenewinoffdiagcol[static_cast<std::size_t>(pc)]++; break;
            case position::below: internal("E-Unexpected PosString (2): below", errmes);
        }
    }
    if (negated_first) store.eqcol(1) = -store.eqcol(1);
    for (int32_t j = 1; j <= n; ++j) {
        if (t.wherenewincol[static_cast<std::size_t>(j)] != colptr(j + 1)) {
            say("J=", str_from_int(j), ", WhereNewInCol(J)=", str_from_int(t.wherenewincol[static_cast<std::size_t>(j)]));
            say("COLPTR(J+1)=", str_from_int(colptr(j + 1)));
            internal("E-WhereNewInCol problem", errmes);
        }
    }

    // The factor storage: the off-diagonal part moves behind every new entry of the diagonal
    // blocks, then each diagonal-block column behind those of the columns before it.
    for (int32_t p = n; p >= 1; --p) {
        const int32_t shift = t.numnewindiag + offdiag_before[static_cast<std::size_t>(p)];
        for (int32_t k = keep(t.iptro + p + 1) - 1; k >= keep(t.iptro + p); --k) store.eqrow(int64_t{k} + shift) = store.eqrow(k);
    }
    for (int32_t p = n; p >= 1; --p) {
        const int32_t shift = indiag_before[static_cast<std::size_t>(p)];
        for (int32_t k = keep(t.iptrd + p + 1) - 1; k >= keep(t.iptrd + p); --k) store.eqrow(int64_t{k} + shift) = store.eqrow(k);
    }
    for (int32_t p = 2; p <= n + 1; ++p) keep(t.iptrd + p) += indiag_before[static_cast<std::size_t>(p)];
    keep(t.iptro + 1) += t.numnewindiag;
    for (int32_t p = 2; p <= n + 1; ++p) keep(t.iptro + p) += t.numnewindiag + offdiag_before[static_cast<std::size_t>(p)];
    for (int32_t p = 1; p <= n; ++p) {
        const auto pp = static_cast<std::size_t>(p);
        t.wherenewindiagcol[pp] = keep(t.iptrd + p + 1) - t.numnewindiagpermcol[pp];
        t.wherenewinoffdiagcol[pp] = keep(t.iptro + p + 1) - t.numnewoffdiagpermcol[pp];
    }

    for (int32_t i = 1; i <= nn; ++i) {
        const auto ii = static_cast<std::size_t>(i);
        const int32_t r = e.neweqrow[ii], pc = e.newpermutedeqcol[ii], pr = keep(r);
        switch (where(t, pr, pc, errmes)) {
            case position::in: {
                const int32_t b = iww(2 * int64_t{n} + t.blockskipiww + pr);
                if (pc < pr && keep(t.mblock + 3 * int64_t{b}) < 0) {
                    say("Block number ", str_from_int(b), " no longer triangular [2]");
                    keep(t.mblock + 3 * int64_t{b}) = keep(t.mblock + 3 * int64_t{b} - 1);
                    say(" [Setting number rows in packed storage to ", str_from_int(keep(t.mblock + 3 * int64_t{b})),
                        ".]");
                    if (!mgdebg::is_on(169)) fixed::assign(errmes, "E-Should not get here unless DEBG 169 is set");
                }
                if (pc == pr && mgdebg::is_on(152)) {
                    say("KNewEntry=", str_from_int(i), ", NewPermutedRow=", str_from_int(pr));
                    new_entry_on_diagonal(t, r, e.neweqcol[ii], "E-new entry on diagonal in permuted matrix [2]",
                                          errmes);
                }
                store.eqrow(t.wherenewindiagcol[static_cast<std::size_t>(pc)]++) = pr;
                break;
            }
            case position::above: store.eqrow(t.wherenewinoffdiagcol[static_cast<std::size_t>(pc)]++) = pr; break;
            case position::below: internal("E-Unexpected PosString (3): below", errmes);
        }
    }
    for (int32_t p = 1; p <= n; ++p) {
        const auto pp = static_cast<std::size_t>(p);
        if (t.wherenewindiagcol[pp] != keep(t.iptrd + p + 1)) internal("E-WhereNewInDiagCol problem", errmes);
        if (t.wherenewinoffdiagcol[pp] != keep(t.iptro + p + 1)) internal("E-WhereNewInOffDiagCol problem", errmes);
    }
    t.lhsnzpivot = lnew;
    finish(t, lnew, cpu_start, errmes);
}
