// The classification of a step's new entries and the store prepared for what follows: the
// modified pivot information, a fresh analysis of the union with the pivot LHS (keep
// adding, perhaps with whole submatrices), or a fresh analysis of this step's LHS.
#include "stepsolve/classic_new_entries.h"

#include <algorithm>
#include <array>
#include <new>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/memory_checks.h"
#include "base/word_scanning.h"
#include "base/mgdebg.h"
#include "base/termination.h"
#include "manual/kvmanref.h"
#include "model/solution_storage.h"
#include "sparselu/column_sort.h"
#include "sparselu/mgmnz.h"
#include "stepsolve/classic_pivot_modify.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"

namespace {

using classic_reuse::attempt;
using classic_reuse::outcome;
using kv_output::say;
using m_str::str_from_int;
using m_str::str_from_re;

// These three accessors count from 1 and return references, so an assignment through them changes
// the solution arrays shared with the other steps.
int32_t& keep(int64_t k) { return pvinc5::sol().ikeep1(k); }
int32_t& colptr(int64_t k) { return pvinc5::sol().colptr(k); }
int32_t& iww(int64_t k) { return pvinc5::sol().iww(k); }

[[noreturn]] void internal(std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes("MGSIM3CL", text, termination::internal_error, errmes);
}

// Expands column starts into one column number per entry: starts 1, 3, 3, 6 give 1, 1, 3, 3, 3,
// with nothing for the empty column 2. colptr(n + 1) must already be one past the last entry.
void columns_from_pointers(int32_t n) {
    auto& store = mgmnz::vars();
    for (int32_t j = 1; j <= n; ++j) {
        for (int32_t k = colptr(j); k < colptr(j + 1); ++k) store.eqcol(k) = j;
    }
}

// The store's first lhsnz entries sorted by column (stable), with their pointers.
void sort_by_column(int32_t n, int32_t lhsnz) {
    auto& store = mgmnz::vars();
    const auto count = static_cast<std::size_t>(lhsnz);
    // The sort works on a copy of the column numbers; eqcol itself is rewritten from the pointers
    // at the end.
    std::vector<int32_t> columns(store.eqcol.data(), store.eqcol.data() + count);
    auto& pointers = pvinc5::sol().colptr.store();
    ms20a(n, lhsnz, store.eqcoef.view().first(count), store.eqrow.view().first(count), std::span<int32_t>(pointers),
          columns, 0);
    // The closing pointer has to be in place before the columns are rebuilt, because the last
    // column ends at it.
    colptr(n + 1) = lhsnz + 1;
    columns_from_pointers(n);
}

// Only the wording depends on the counts: a pivot LHS of 900 entries against 950 now reports more
// entries, and otherwise a new position is reported. Both fresh analysis roads end here, with
// t.lhsnz already set to what is to be analysed.
void give_up(attempt& t, outcome& gotostring) {
    say(t.lhsnzpivot < t.lhsnzorig ? "(Unable to reuse pivots - more LHS entries this time)"
                                   : "(Unable to reuse pivots - one entry in new position)");
    gotostring = outcome::give_up;
}

// The union of the pivot LHS structure and the new entries, sorted by column.
void union_for_analysis(attempt& t, outcome& gotostring, std::string& errmes) {
    auto& store = mgmnz::vars();
    const int32_t n = t.totrow;
    // Gives the pivot LHS entries their column numbers again. colptr must still describe the pivot
    // LHS at this point.
    columns_from_pointers(n);
    // The new entries are moved up against the pivot LHS, each array with its own offset. With 900
    // pivot entries, 3 new ones and an offset of 1500, positions 1501 to 1503 go to 901 to 903 and
    // lhsnz becomes 903.
    for (int32_t i = 1; i <= t.numbernewentries; ++i) {
        const int64_t to = int64_t{t.lhsnzpivot} + i;
        store.eqcoef(to) = store.eqcoef(int64_t{t.newskipeqcoef} + i);
        store.eqrow(to) = store.eqrow(int64_t{t.newskipeqrow} + i);
        store.eqcol(to) = store.eqcol(int64_t{t.newskipeqcol} + i);
    }
    t.lhsnz = t.lhsnzpivot + t.numbernewentries;
    sort_by_column(n, t.lhsnz);
    // Must follow the sort, since the submatrix fill looks up existing entries through colptr.
    if (t.rupivaddsubmatfornewentry) mgsim3sm(t, errmes);
    give_up(t, gotostring);
}

// This step's LHS back at the start of the store.
void restore_for_analysis(attempt& t, outcome& gotostring, std::string& errmes) {
    if (t.checkallnewpos && !t.islastlhsentry) internal("E-Should not get here", errmes);
    auto& store = mgmnz::vars();
    const int32_t n = t.totrow;
    t.lhsnz = t.lhsnzorig;
    // Copying upwards from k = 1 is right even when the two ranges overlap, as each source lies at
    // or beyond its target. An offset of 1000 with 950 entries moves 1001 to 1950 down to 1 to
    // 950.
    for (int64_t k = 1; k <= t.lhsnz; ++k) {
        store.eqcoef(k) = store.eqcoef(t.copyskippos + k);
        store.eqrow(k) = store.eqrow(t.copyskippos + k);
        store.eqcol(k) = store.eqcol(t.copyskippos + k);
    }
    // iww holds the column starts of this step's LHS, so it must not be used for anything else
    // before this point. No sort is needed, because the pointers are taken over as they are.
    for (int32_t j = 1; j <= n; ++j) colptr(j) = iww(j);
    colptr(n + 1) = t.lhsnz + 1;
    give_up(t, gotostring);
}

void report(const attempt& t, std::string& errmes) {
    const int32_t n = t.totrow;
    // The counts are complete only once the last LHS entry has been classified.
    if (!t.islastlhsentry) internal("E-Expect IsLastLHSEntry to be true", errmes);
    say("Are ", str_from_int(t.numnewabovediag), " \"new\" entries above the diagonal blocks.");
    say("Are ", str_from_int(t.numnewindiag), " \"new\" entries in the diagonal blocks.");
    say("Are ", str_from_int(t.numnewbelowdiag), " \"new\" entries below the diagonal blocks.");
    if (!mgdebg::is_on(153) || t.numnewindiag <= 0) return;
    int32_t blocks = 0, total = 0;
    for (int32_t b = 1; b <= t.numdiagblocks; ++b) {
        const int32_t found = t.newfoundindiagblock[static_cast<std::size_t>(b)];
        if (found <= 0) continue;
        // Block b has its size at keep(6n + 3b), and a negative word after it marks a triangular
        // block. With n = 100 and b = 2 these are words 606 and 607.
        const bool triangular = keep(6 * int64_t{n} + 1 + 3 * int64_t{b}) < 0;
        const int32_t size = keep(6 * int64_t{n} + 3 * int64_t{b});
        say("[Found ", str_from_int(found), " \"new\" entries in ", triangular ? "originally triangular" : "non-triangular",
            " block number ", str_from_int(b), " size ", str_from_re(static_cast<float>(size)), "]");
        // Triangular blocks are listed but left out of the closing totals.
        if (!triangular) {
            ++blocks;
            total += size;
        }
    }
    say("Found \"new\" entries in ", str_from_int(blocks), " non-triangluar blocks of total size ", str_from_int(total));
}

void reference(std::string_view id, std::string_view old_text) {
    // A separate message buffer keeps the manual reference from changing the caller's errmes.
    std::string errmes = fixed::blanks(80);
    kvmanref::manreftt(id, old_text, errmes);
}

}  // namespace

void mgsim3cl(attempt& t, outcome& gotostring, std::string& errmes) {
    // Only a starting value: each normal path below replaces it, with give_up when an analysis
    // must follow or with reused when the pivot information was modified.
    gotostring = outcome::go_on;
    if (t.checknewpermutedpos) report(t, errmes);

    // With keep adding, the pivot LHS grows by the new entries, so the next pivots cover both
    // structures; otherwise the analysis sees this step's LHS alone.
    const auto fresh_analysis = [&] {
        if (t.keepaddingtorupivlhslu48) union_for_analysis(t, gotostring, errmes);
        else restore_for_analysis(t, gotostring, errmes);
    };
    // Tested first, because the union cannot be built when the new entries were not all stored.
    // This step's own LHS is then used even if keep adding was asked for.
    if (!t.storednewentriesok) {
        restore_for_analysis(t, gotostring, errmes);
        return;
    }
    // Modification needs permission, no block that lost its triangular form, at least one new
    // entry above or inside the diagonal blocks, and none below. Counts of 3 above, 0 inside and 0
    // below pass; a single entry below forces a fresh analysis.
    if (!t.maymodifypivotinfo || t.nomodifyasblocknolongertriang || (t.numnewabovediag < 1 && t.numnewindiag < 1) ||
        t.numnewbelowdiag > 0) {
        fresh_analysis();
        return;
    }
    // The stricter option accepts new entries above the blocks only, so one inside a block is
    // enough to refuse the reuse.
    if (t.modifypivotinfoonlyifallabove && t.numnewindiag > 0) {
        say("\\\\n [Not reusing pivots since are \"new\" entries in\\\\n   the diagonal blocks.]");
        reference("kvd9.5.2", "[See section 5.2 of KVD-9.]");
        fresh_analysis();
        return;
    }
    // Both flags are set before mgsim3m, which receives them in t. No entry inside a block means,
    // after the tests above, that the new entries all lie above the blocks.
    t.modifypivotinfo = true;
    t.modifypivotinfoallabove = t.numnewindiag == 0;
    mgsim3m(t, errmes);
    gotostring = outcome::reused;
}

namespace {

// Where a submatrix of (condensed variable v, equation e) lies in the LHS.
struct block_geometry {
    // The offsets count what comes before the submatrix, so its first row is rows_before + 1 and
    // its first column columns_before + 1.
    int32_t rows = 0, columns = 0, rows_before = 0, columns_before = 0;
    int32_t vcno = 0;  // the model variable
};

block_geometry geometry(const attempt& t, int32_t v, int32_t e, std::string& errmes) {
    const auto& tables = mrmgcom1::vars();
    const auto& cv = pvinc1::vars();
    block_geometry g;
    bool found = false;
    // Condensed variables have their own numbering; the name is the link to the model variable's
    // number, which the occurrence tables use.
    gicfd(cv.cvcnam(v), tables.vcnam.store(), 1, tables.numvc, found, g.vcno, errmes);
    if (!found) internal("E-NewEntryVCNO problem", errmes);
    g.rows = tables.neq(e);
    g.columns = cv.endcmp(v);
    // Only equations of status 'c' take up LHS rows. Sizes 10 (c), 20 (another status) and 5 (c)
    // before equation 4 give rows_before = 15.
    for (int32_t k = 1; k < e; ++k) {
        if (fixed::trim(tables.eqstat(k)) == "c") g.rows_before += tables.neq(k);
    }
    // The condensed variables are the model variables of status 'c' in order.
    int32_t condensed = 0;
    for (int32_t k = 1; k < g.vcno; ++k) {
        if (fixed::trim(tables.vcstat(k)) == "c") g.columns_before += cv.endcmp(++condensed);
    }
    // For a transposed LHS the result describes the matrix as stored, so rows then belong to the
    // variable and columns to the equation.
    if (t.ludecomposetranspose) {
        std::swap(g.rows, g.columns);
        std::swap(g.rows_before, g.columns_before);
    }
    return g;
}

}  // namespace

namespace {

// The occurrence of model variable vcno in equation e: its count and where its argument
// information starts.
struct occurrence {
    int32_t nocc = 0, start = 0;
};

occurrence find_occurrence(int32_t e, int32_t vcno, std::string& errmes) {
    const auto& tables = mrmgcom1::vars();
    const auto& cond = mrmgcom1::vars();
    int32_t before = 0;
    // The list holds three words per submatrix, equation after equation. With 4 submatrices in
    // earlier equations, the second one of this equation has p = 15 and occupies words 16 to 18.
    for (int32_t k = 1; k < e; ++k) before += tables.eqnsubmat(k);
    for (int32_t t = 1; t <= tables.eqnsubmat(e); ++t) {
        const int64_t p = 3 * int64_t{before} + 3 * int64_t{t - 1};
        // A list that ends too early leads to the same damaged file message as a missing pair.
        if (p + 3 > cond.eqoccinfo.size()) break;
        if (cond.eqoccinfo(p + 1) == vcno) return {cond.eqoccinfo(p + 2), cond.eqoccinfo(p + 3)};
    }
    // The occurrence lists are the table file's: one without the pair of an entry the
    // equations gave is a damaged file, the user's to replace.
    kv_output::kv_to_out('t', 0, " %% Headers 'ENSB' and 'EOIN' of the auxiliary table file list no submatrix of ",
                         "variable '", std::string(fixed::trim(tables.vcnam(vcno))), "' in equation '",
                         std::string(fixed::trim(tables.eqnam(e))),
                         "', where the LHS has an entry of it: the table file is damaged.");
    error_text::stop_with_errmes("MGSIM3SM", "E-Did not find submatrix", termination::reached_by_input, errmes);
}

// The special case: a single occurrence whose arguments range over the variable's own sets,
// some of them tied to the equation's indices. eqallindexnumber(k): the equation index that
// argument k takes, -1 when it runs free.
bool special_case(int32_t e, int32_t vcno, const occurrence& o, std::array<int32_t, 8>& eqallindexnumber) {
    const auto& tables = mrmgcom1::vars();
    const auto& cond = mrmgcom1::vars();
    // Element 0 is unused, and arguments the variable does not have stay at -1.
    eqallindexnumber.fill(-1);
    if (o.nocc != 1) {
        say("[NOCC=", str_from_int(o.nocc), " so not SpecialCase.]");
        return false;
    }
    const int32_t neqall = tables.eqnind(e);
    if (neqall <= 0) {
        say("[NEQALL=", str_from_int(neqall), " so not SpecialCase.]");
        return false;
    }
    const int32_t nvarg = tables.vcnind(vcno);
    bool allargsok = true, found = false;
    for (int32_t k = 1; k <= nvarg; ++k) {
        const int64_t p = int64_t{o.start} + k - 1;
        // A position outside either list is treated as set -1 and index 0, so it can never tie an
        // argument to an equation index.
        const bool known = p >= 1 && p <= cond.vcoccinfo.size() && p <= cond.vcoccsinfo.size();
        const int32_t set = known ? cond.vcoccsinfo(p) : -1;
        // The loop goes on after a mismatch, but only the first one is reported.
        if (allargsok && set != tables.vcstn(int64_t{tables.vcstnp(vcno)} + k - 1)) {
            allargsok = false;
            say("[Set AllArgsOk false due to arg number ", str_from_int(k), ", so not SpecialCase.]");
        }
        const int32_t index = known ? cond.vcoccinfo(p) : 0;
        // The limit on k protects the eight-element array, since variables with more than 7
        // arguments are refused only after the loop.
        if (k <= 7 && index >= 1 && index <= neqall) {
            eqallindexnumber[static_cast<std::size_t>(k)] = index;
            found = true;
        }
    }
    if (!found) {
        say("[No EQALLs found in variable so not SpecialCase.]");
        return false;
    }
    if (!allargsok) return false;
    if (neqall > 7 || nvarg > 7) {
        say("[One of NEQALL and NVARG more than ", str_from_int(7), ", so not SpecialCase.]");
        return false;
    }
    return true;
}

// Searches the column from its start without relying on row order. Zeros appended by mgsim3sm lie
// beyond l0 and outside colptr, so they are not seen until the final sort.
bool in_sorted_column(int32_t row, int32_t col, int32_t l0) {
    auto& store = mgmnz::vars();
    for (int32_t k = colptr(col); k < colptr(col + 1) && k <= l0; ++k) {
        if (store.eqrow(k) == row) return true;
    }
    return false;
}

}  // namespace

// Whole submatrices: every position of each recorded submatrix that the LHS lacks is added as
// a zero entry, while the store has room; in the special case only the positions that the
// occurrence's index pattern allows. Rows within an equation block run with the first index
// fastest, as the rows of the LHS do; a component maps to its LHS column through lhsmap, so an
// exogenous component adds nothing.
void mgsim3sm(attempt& t, std::string& errmes) {
    auto& store = mgmnz::vars();
    const int32_t n = t.totrow;
    const auto& tables = mrmgcom1::vars();
    const auto& cond = pvinc1::vars();
    const auto& sol = pvinc5::sol();
    // Starts true and is cleared by add at the first shortage; the loops below test it, so filling
    // stops there.
    t.storedsubmatentriesok = true;
    int32_t added = 0;
    // Kept fixed during the fill, because colptr describes exactly these first l0 entries while
    // the added ones collect behind them.
    const int32_t l0 = t.lhsnz;
    // The three arrays may differ in size, and an entry needs a place in each, so the shortest
    // sets the limit.
    const int64_t room = std::min<int64_t>({store.eqcoef.size(), store.eqrow.size(), store.eqcol.size()});
    // Appends the zero entry (row, col) unless it is there; false when the store is full.
    const auto add = [&](int32_t row, int32_t col, std::string_view who) {
        // With l0 = 903 and 2 entries added so far, the next goes to 906. The count rises only
        // after the room test, so it covers stored entries alone.
        const int64_t p = int64_t{l0} + added + 1;
        if (p > room) {
            t.storedsubmatentriesok = false;
            say(who, ". Setting StoredSubmatEntriesOk false. ThisEqCoefPos=",
                str_from_int(static_cast<int32_t>(std::min<int64_t>(p, INT32_MAX))), ", MaxEqCoefPosUse=",
                str_from_int(t.maxposuse), ".");
            return false;
        }
        ++added;
        // A zero value reserves the position in the structure without changing the matrix.
        store.eqcoef(p) = 0.0f;
        store.eqrow(p) = row;
        store.eqcol(p) = col;
        return true;
    };
    for (int32_t s = 0; s < t.numnewsubmat && t.storedsubmatentriesok; ++s) {
        const int32_t v = t.newsubmatcvcno[static_cast<std::size_t>(s)];
        const int32_t e = t.newsubmateqno[static_cast<std::size_t>(s)];
        const block_geometry g = geometry(t, v, e, errmes);
        say("[New submatrix is of size ", str_from_int(g.rows), " by ", str_from_int(g.columns), ".]\\\\n [Eq: ",
            std::string(fixed::trim(tables.eqnam(e))), ". Var: ", std::string(fixed::trim(tables.vcnam(g.vcno))),
            ".]");
        const occurrence occ = find_occurrence(e, g.vcno, errmes);
        std::array<int32_t, 8> eqall{};
        if (special_case(e, g.vcno, occ, eqall)) {
            const int32_t neqall = tables.eqnind(e), nvarg = tables.vcnind(g.vcno);
            std::array<int32_t, 8> allmax{}, vcssz{}, colmax{};
            for (int32_t k = 1; k <= 7; ++k) {
                const auto kk = static_cast<std::size_t>(k);
                // Missing dimensions get extent 1, which lets the counting loops below run over
                // all 7 without adding combinations.
                allmax[kk] = k <= neqall ? tables.ssz(tables.eqstn(int64_t{tables.eqstnp(e)} + k - 1)) : 1;
                vcssz[kk] = k <= nvarg ? tables.ssz(tables.vcstn(int64_t{tables.vcstnp(g.vcno)} + k - 1)) : 1;
                // An argument tied to an equation index takes its value from the row, so it adds
                // no columns of its own. For an equation over 3 by 4 and a variable over 3 by 5
                // with its first argument tied, 12 rows take 5 columns each: 60 positions instead
                // of 180.
                colmax[kk] = eqall[kk] > 0 || k > nvarg ? 1 : vcssz[kk];
            }
            // Components of the condensed variables before v, in lhsmap's numbering.
            int64_t components_before = 0;
            // lhsmap is indexed by all components of the condensed variables, which is why
            // columns_before, a count of LHS columns, cannot serve here.
            for (int32_t k = 1; k < v; ++k) components_before += cond.cvcncp(k);
            // geometry swapped its offsets for a transposed LHS, so the equation's offset is then
            // found in columns_before.
            const int32_t rows_before = t.ludecomposetranspose ? g.columns_before : g.rows_before;
            std::array<int32_t, 8> r{}, c{};
            r.fill(1);
            for (bool more_rows = true; more_rows && t.storedsubmatentriesok;) {
                int32_t row_in_block = 0, stride = 1;
                // Turns the equation indices into a row number, first index fastest: extents 3 and
                // 4 with indices 2 and 3 give 1 + 2 * 3 = 7, and the increment after the loop
                // makes it row 8.
                for (int32_t k = 1; k <= neqall; ++k) {
                    row_in_block += (r[static_cast<std::size_t>(k)] - 1) * stride;
                    stride *= allmax[static_cast<std::size_t>(k)];
                }
                ++row_in_block;
                c.fill(1);
                for (bool more_cols = true; more_cols && t.storedsubmatentriesok;) {
                    std::array<int32_t, 7> args{};
                    for (int32_t k = 1; k <= nvarg; ++k) {
                        const auto kk = static_cast<std::size_t>(k);
                        // Tied arguments follow the current row's index and the others run through
                        // their own set; args counts from 0 while c and eqall count from 1.
                        args[kk - 1] = eqall[kk] > 0 ? r[static_cast<std::size_t>(eqall[kk])] : c[kk];
                    }
                    const int32_t component =
                        kvparg('f', 7, nvarg, std::span<const int32_t>(vcssz.data() + 1, 7), args, errmes);
                    const int32_t lhscol = sol.lhsmap(components_before + component);
                    const int32_t eqrow = rows_before + row_in_block;
                    const int32_t row = t.ludecomposetranspose ? lhscol : eqrow;
                    const int32_t col = t.ludecomposetranspose ? eqrow : lhscol;
                    // A component without an LHS column is passed over, as is a position the LHS
                    // already has, so no duplicate of an existing entry is stored.
                    if (lhscol >= 1 && row >= 1 && row <= n && col >= 1 && col <= n && !in_sorted_column(row, col, l0)) {
                        if (add(row, col, "SpecialCase1")) {
                            say(" [SpecialCase1. New submatrix entry zero in row=", str_from_int(row_in_block), ", col=",
                                str_from_int(component), ".]");
                        }
                    }
                    // Counts like an odometer: the first argument with room goes up by one and
                    // those before it return to 1. With limits 1 and 5, c runs (1,1), (1,2) up to
                    // (1,5); when no argument has room, more_cols stays false and the row is
                    // finished.
                    more_cols = false;
                    for (int32_t k = 1; k <= 7; ++k) {
                        const auto kk = static_cast<std::size_t>(k);
                        if (c[kk] < colmax[kk]) {
                            ++c[kk];
                            more_cols = true;
                            break;
                        }
                        c[kk] = 1;
                    }
                }
                // The equation indices advance in the same way, giving every row of the block once
                // unless the store fills up.
                more_rows = false;
                for (int32_t k = 1; k <= 7; ++k) {
                    const auto kk = static_cast<std::size_t>(k);
                    if (r[kk] < allmax[kk]) {
                        ++r[kk];
                        more_rows = true;
                        break;
                    }
                    r[kk] = 1;
                }
            }
            continue;
        }
        std::vector<char> rowsalreadyhere;
        try {
            // One element more than the rows, since rows are marked from 1.
            rowsalreadyhere.assign(static_cast<std::size_t>(std::max(g.rows, 0)) + 1, 0);
        } catch (const std::bad_alloc&) {
            error_text::stop_with_errmes("MGSIM3SM", "E-Unable to allocate RowsAlreadyHere",
                                         termination::allocation_error, errmes);
        }
        int32_t extra = 0;
        for (int32_t j = g.columns_before + 1; j <= g.columns_before + g.columns && t.storedsubmatentriesok; ++j) {
            if (j < 1 || j > n) break;
            // The marks belong to one column and must be cleared before the next is read.
            std::fill(rowsalreadyhere.begin(), rowsalreadyhere.end(), 0);
            for (int32_t k = colptr(j); k < colptr(j + 1); ++k) {
                // Rows are made relative to the block: with rows_before = 40, LHS row 47 is marked
                // as 7, and rows of other blocks fall outside the range.
                const int32_t r = store.eqrow(k) - g.rows_before;
                if (r >= 1 && r <= g.rows) rowsalreadyhere[static_cast<std::size_t>(r)] = 1;
            }
            for (int32_t r = 1; r <= g.rows && t.storedsubmatentriesok; ++r) {
                if (rowsalreadyhere[static_cast<std::size_t>(r)] != 0) continue;
                ++extra;
                add(g.rows_before + r, j, "DoFullSubmatrix");
            }
        }
        // extra is raised before each add, so after a shortage it would count an entry that was
        // not stored; the flag keeps the message out in that case.
        if (mgdebg::is_on(147) && t.storedsubmatentriesok && extra > 0) {
            say(" [Added an extra ", str_from_int(extra), " entries from this submatrix.]");
        }
    }
    say("NumberNewEntries2=", str_from_int(added));
    // Zeros added before a shortage are kept. The sort puts them into their columns and renews
    // colptr, which has not covered them until now.
    t.lhsnz = l0 + added;
    sort_by_column(n, t.lhsnz);
}
