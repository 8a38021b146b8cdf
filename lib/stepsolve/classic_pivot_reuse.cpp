// The reuse of pivots of the classic road: the store prepared (the new LHS moved behind the
// pivot LHS, whose structure comes back from the pivot work file), one matching pass of this
// step's entries against the pivot LHS, the new entries located in the block triangular form
// and collected, and the structure to be factorised kept as the next pivot LHS.
#include "stepsolve/classic_pivot_reuse.h"

#include <algorithm>
#include <cstring>

#include "base/clock.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/memory_checks.h"
#include "base/mgdebg.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "manual/kvmanref.h"
#include "model/solution_storage.h"
#include "sparselu/lu48_switches.h"
#include "sparselu/mgmnz.h"
#include "stepsolve/classic_lu48_saved.h"
#include "stepsolve/classic_entry_names.h"
#include "stepsolve/classic_new_entries.h"
#include "stepsolve/classic_old_lhs.h"
#include "stepsolve/pivot_work_file.h"
#include "stepsolve/step_clock.h"
#include "stepsolve/step_solve.h"
#include "tables/condensation_tables.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"

namespace classic_reuse {

namespace {

using stepsolve::cpu_seconds;
using kv_output::say;
using m_str::str_from_int;
using m_str::str_from_re;

[[noreturn]] void internal(std::string_view text, std::string& errmes) {
    error_text::stop_with_errmes("MGSIM3", text, termination::internal_error, errmes);
}

// Layout of iww during an attempt: 1 to n + 1 hold the column pointers of this step's LHS, and n +
// 1 + j the permuted position of column j. From 2n + 1, 3n + 1, 4n + 1 and 5n + 1 follow, per
// permuted position, the first position of its diagonal block (negated if triangular), the last
// one, the block number and the block size.
int32_t& iww(int64_t k) { return pvinc5::sol().iww(k); }
// In the keep array, keep(r) is the permuted position of row r and keep(n + p) the original column
// at permuted position p. The two halves thus map in opposite directions, which is why mgsim3pr
// builds the inverse for columns in iww.
int32_t& keep(int64_t k) { return pvinc5::sol().ikeep1(k); }
int32_t& colptr(int64_t k) { return pvinc5::sol().colptr(k); }

// Condensed-variable and equation numbers of the submatrix that holds a new entry.
struct submatrix_of_entry {
    int32_t cvcno = 0, eqno = 0;
    std::string row_text, column_text;
};

submatrix_of_entry name_entry(const attempt& t, int32_t row, int32_t column, std::string& errmes) {
    submatrix_of_entry s;
    // In the transposed form the rows of the matrix are variables and the columns equations, so
    // the two indices swap roles before they are named.
    const int32_t variable_side = t.ludecomposetranspose ? row : column;
    const int32_t equation_side = t.ludecomposetranspose ? column : row;
    s.column_text = column_text(variable_side);
    s.row_text = row_text(equation_side);
    s.cvcno = condensed_variable_of("MGSIM3", s.column_text, errmes);
    s.eqno = equation_block_of("MGSIM3", s.row_text, errmes);
    return s;
}

void reference(std::string_view id, std::string_view old_text) {
    // A message text of its own keeps the outcome of the manual look-up out of the caller's
    // errmes.
    std::string errmes = fixed::blanks(80);
    kvmanref::manreftt(id, old_text, errmes);
}

// What one call keeps besides the attempt.
struct call_state {
    // Set once mgsim3 decides to try a reuse, even if the store then proves too small. Debug
    // switch 180 depends on it at the end of mgsim3.
    bool attempted = false;
    // Ends both loops of the matching pass, so the classification runs at most once per call.
    bool classified = false;
    // Carries an answer just when classified is set; without a classification it stays go_on.
    outcome result = outcome::go_on;
};

void classify(attempt& t, call_state& c, std::string& errmes) {
    c.classified = true;
    mgsim3cl(t, c.result, errmes);
}

// A new entry of this step's LHS (value v in row r of column col, entry number k of the moved
// new LHS). Returns true when the classification has been called.
void new_entry(attempt& t, call_state& c, float v, int32_t r, int32_t col, int32_t k, std::string& errmes) {
    auto& store = mgmnz::vars();
    const int32_t n = t.totrow;
    // Remembered until the last entry: if that one matches, matching_pass sees from this flag that
    // new entries still wait for classification.
    t.localcanreusepivots = false;
    const submatrix_of_entry named = name_entry(t, r, col, errmes);
    if (mgdebg::is_on(147)) {
        say("[MGSIM3. \"New\" entry ", str_from_re(v), " in row ", str_from_int(r), ", col ", str_from_int(col),
            " (unpermuted LHS).]\\\\n [Eq: ", named.row_text, ". Var: ", named.column_text, ".] [OrigEntryPos=",
            str_from_re(static_cast<float>(k)), "]");
    }
    // The flag may be cleared just below. Its value on entry separates a run without any checks,
    // which ends at its first new entry, from one where this entry has just ruled out a
    // modification but is still to be collected.
    const bool permuted_before = t.checknewpermutedpos;
    if (t.checknewpermutedpos) {
        // Here iww(n + 1 + col) gives the permuted column, while the row is still the original
        // one; mgsim3pm1 permutes it itself.
        const int32_t pc = iww(n + 1 + col);
        position pos = position::above;
        mgsim3pm1(t, r, pc, pos, errmes);
        if (error_text::is_error(errmes)) {
            error_text::stop_with_errmes("MGSIM3", errmes, termination::ordinary_error, errmes);
        }
        // An entry below the diagonal blocks breaks the block triangular form, so the pivot
        // information cannot take it in. Once the flag is cleared, later entries are no longer
        // located or counted.
        if (pos == position::below) {
            t.checknewpermutedpos = false;
        } else if (pos == position::in && t.modifypivotinfoonlyifallabove) {
            // Inside a block a permuted row greater than the permuted column lies below the
            // diagonal. In a triangular block at positions 4 to 6, an entry at row 6, column 5
            // would end the triangular form, whereas row 5, column 6 would not. Switch 169 lets
            // such an entry through.
            t.checknewpermutedpos = false;
        } else if (pos == position::in && keep(r) > pc) {
            const int32_t b = iww(4 * int64_t{n} + 1 + keep(r));
            if (keep(6 * int64_t{n} + 1 + 3 * int64_t{b}) < 0 && !mgdebg::is_on(169)) {
                t.checknewpermutedpos = false;
                t.nomodifyasblocknolongertriang = true;
                say("\\\\n [Not reusing pivots since otherwise triangular diagonal\\\\n  block number ", str_from_int(b),
                    " would be no longer triangular.]");
                reference("kvd9.5.4", "[See section 5.4 of KVD-9.]");
            }
        }
        // With no modification possible and no union wanted, further collecting serves nothing.
        // The list is marked incomplete before the classification sees it.
        if (!t.checkallnewpos && !t.checknewpermutedpos) {
            t.storednewentriesok = false;
            classify(t, c, errmes);
            return;
        }
    }
    // Reached with neither check in force from the start: the first new entry settles the matter
    // and nothing is stored.
    if (!permuted_before && !t.checkallnewpos) {
        classify(t, c, errmes);
        return;
    }
    if (t.rupivaddsubmatfornewentry) {
        bool known = false;
        // A submatrix is listed once however many of its entries are new, since mgsim3sm adds
        // positions by whole submatrix.
        for (int32_t s = 0; s < t.numnewsubmat && !known; ++s) {
            known = t.newsubmatcvcno[static_cast<std::size_t>(s)] == named.cvcno &&
                    t.newsubmateqno[static_cast<std::size_t>(s)] == named.eqno;
        }
        if (!known) {
            t.newsubmatcvcno.push_back(named.cvcno);
            t.newsubmateqno.push_back(named.eqno);
            ++t.numnewsubmat;
        }
    }
    if (mgdebg::is_on(147)) say("Increasing NumberNewEntries to ", str_from_int(t.numbernewentries + 1));
    // New entries are collected behind the moved LHS. With 100 pivot entries and 60 of this step,
    // the moved LHS fills 101 to 160 and the first new entry goes to 161. The sums are 64-bit so
    // that the room check itself cannot overflow.
    const int32_t m = t.numbernewentries + 1;
    const int64_t pcoef = int64_t{t.newskipeqcoef} + m, prow = int64_t{t.newskipeqrow} + m,
                  pcol = int64_t{t.newskipeqcol} + m;
    if (pcoef > store.eqcoef.size() || prow > store.eqrow.size() || pcol > store.eqcol.size()) {
        // Without room the pass goes on, but the list counts as incomplete. The counter stays as
        // it is, so later new entries meet the same full slot and are not stored either.
        t.storednewentriesok = false;
        if (mgdebg::is_on(147)) {
            say("SingleEntry. Setting StoredNewEntriesOk false. ThisEqCoefPos=", str_from_int(static_cast<int32_t>(
                                                                                    std::min<int64_t>(pcoef, INT32_MAX))),
                ", MaxEqCoefPosUse=", str_from_int(store.mmnz48), ".");
        }
    } else {
        t.numbernewentries = m;
        store.eqcoef(pcoef) = v;
        store.eqrow(prow) = r;
        store.eqcol(pcol) = col;
        if (mgdebg::is_on(147)) {
            say("[Added single entry ", str_from_re(v), ", row=", str_from_int(r), ", col=", str_from_int(col), ".]");
        }
    }
    // When the last entry of the LHS is itself new, the classification has to start here;
    // matching_pass covers the case where the last entry matches.
    if (t.islastlhsentry) classify(t, c, errmes);
}

// The matching pass: each column of this step's LHS against the same column of the pivot LHS.
void matching_pass(attempt& t, call_state& c, bool usepermutedcolorder, std::string& errmes) {
    auto& store = mgmnz::vars();
    const int32_t n = t.totrow;
    // Counts entries over all columns, because in permuted order the last entry visited need not
    // be the last one in the store.
    int32_t count = 0;
    for (int32_t visit = 1; visit <= n && !c.classified; ++visit) {
        // Permuted order takes the columns as keep(n + visit) lists them, so new entries are
        // collected by ascending permuted column.
        const int32_t col = usepermutedcolorder ? keep(n + visit) : visit;
        // Marks the rows of this pivot column with the column number and their address, which
        // makes each look-up below a single comparison. The marks need no clearing between
        // columns, as a mark from another column carries another number.
        for (int32_t k = colptr(col); k < colptr(col + 1); ++k) {
            const auto row = static_cast<std::size_t>(store.eqrow(k));
            t.lastcolumnfound[row] = col;
            t.lastcolumnaddress[row] = k;
        }
        // The saved pointers count from the start of this step's LHS, so the shift is added. With
        // copyskippos = 100, iww(col) = 7 and iww(col + 1) = 10 the column lies at 107 to 109.
        const int64_t first = int64_t{t.copyskippos} + iww(col), last = int64_t{t.copyskippos} + iww(col + 1) - 1;
        for (int64_t p = first; p <= last && !c.classified; ++p) {
            ++count;
            t.islastlhsentry = count == t.lhsnzorig;
            // The moved column numbers are a cross-check on the saved pointers: a disagreement
            // would put values in the wrong column.
            if (store.eqcol(p) != col) {
                say(" COL=", str_from_int(store.eqcol(p)), ", CurrentCol=", str_from_int(col));
                internal("E-COL/CurrentCol problem", errmes);
            }
            const int32_t r = store.eqrow(p);
            // The range is checked before the row serves as an index into the marks.
            if (r < 1 || r > n) internal("E-COL/CurrentCol problem", errmes);
            if (t.lastcolumnfound[static_cast<std::size_t>(r)] == col) {
                // The value goes into the slot that the pivot LHS has for this position. Pivot
                // positions without a counterpart in this step keep the zero that mgsim3pr put
                // there.
                store.eqcoef(t.lastcolumnaddress[static_cast<std::size_t>(r)]) = store.eqcoef(p);
                // The last entry matches, but earlier ones were new: with a check in force these
                // were just collected, and this is the last chance to classify them.
                if (t.islastlhsentry && !t.localcanreusepivots && (t.checkallnewpos || t.checknewpermutedpos)) {
                    classify(t, c, errmes);
                }
            } else {
                new_entry(t, c, store.eqcoef(p), r, col, static_cast<int32_t>(p - t.copyskippos), errmes);
            }
        }
    }
}

// The keep array of the pivot information in force, read back once per call.
void read_keep(attempt& t, std::string& errmes) {
    int32_t sizeeqrowread = 0;
    // Also sets nkeep1 and numdiagblocks, which mgsim3pr and the sizing of newfoundindiagblock
    // rely on.
    mgsim5a(t.pwkun, t.totrow, t.lhsnzpivot, t.rcpu, t.pivath, true, t.nkeep1, t.numdiagblocks, sizeeqrowread, errmes);
    t.ikeep1read = true;
}

// The structure that will be factorised becomes the pivot LHS of the next step.
void record_pivot_lhs(const mgsim3_args& a, const attempt& t, std::string& errmes) {
    auto& store = mgmnz::vars();
    const int32_t n = t.totrow;
    // The first solve of step 1 has an area of its own in the work file; other solves share the
    // second one.
    const bool first = a.kstepa == 1 && a.kmstsl == 1;
    const std::string_view area = first ? pivot_work_file::lh1 : pivot_work_file::lh2;
    pivot_work_file::start_writing(a.pwkun, area, first && a.ksint == 1, errmes);
    // After a modification eqrow holds the factor storage, so the row numbers of the LHS are taken
    // from eqcol behind eqcolskipforeqrow. Otherwise they stand at the front of eqrow.
    const std::span<const int32_t> rows =
        a.modifypivotinfo
            ? std::span<const int32_t>(store.eqcol.view()).subspan(static_cast<std::size_t>(t.eqcolskipforeqrow),
                                                                   static_cast<std::size_t>(a.lhsnz))
            : std::span<const int32_t>(store.eqrow.view()).first(static_cast<std::size_t>(a.lhsnz));
    const std::span<const int32_t> pointers =
        std::span<const int32_t>(pvinc5::sol().colptr.store()).first(static_cast<std::size_t>(n));
    pivot_work_file::write_lhs_copy(a.pwkun, area, rows, pointers, {a.mmi, a.mmr}, errmes);
}

}  // namespace

void attempt::allocate_columns(int32_t n) {
    // One element more than n lets rows and columns index from 1. Zero in lastcolumnfound then
    // means that no column has marked the row yet.
    const auto size = static_cast<std::size_t>(n) + 1;
    for (auto* v : {&lastcolumnfound, &lastcolumnaddress, &numnewincol, &wherenewincol, &wherenewinoffdiagcol,
                    &wherenewindiagcol, &eqcoladdindiag, &eqcoladdoffdiag, &numnewindiagpermcol,
                    &numnewoffdiagpermcol}) {
        v->assign(size, 0);
    }
}

void mgsim3pr(attempt& t, outcome& gotostring, std::string& errmes) {
    auto& store = mgmnz::vars();
    const int32_t n = t.totrow;
    gotostring = outcome::go_on;
    t.localcanreusepivots = true;
    t.lhsnzorig = t.lhsnz;
    t.lhsnzorigset = true;
    const int32_t nnew = t.lhsnz;

    // The copy is taken while this step's LHS is still at the front of the store and colptr still
    // belongs to it.
    if (mgdebg::is_on(54)) write_old_lhs(n, nnew, errmes);
    // Both structures must fit one behind the other. Giving up here comes before any move, so the
    // LHS is still intact at the front for the fresh analysis.
    if (int64_t{nnew} + t.copyskippos > store.mmnz48 || int64_t{nnew} + t.copyskippos > store.mmnz2) {
        say("(Unable to reuse pivots - MMNZ too small)");
        gotostring = outcome::give_up;
        return;
    }
    // The new LHS moves up behind the pivot LHS; the ranges overlap.
    const auto count = static_cast<std::size_t>(nnew);
    // With 100 pivot entries and 150 new ones, 1 to 150 move to 101 to 250. Positions 101 to 150
    // are both source and target, so a plain forward copy would destroy entries not yet moved.
    std::memmove(store.eqcoef.data() + t.copyskippos, store.eqcoef.data(), count * sizeof(float));
    std::memmove(store.eqrow.data() + t.copyskippos, store.eqrow.data(), count * sizeof(int32_t));
    std::memmove(store.eqcol.data() + t.copyskippos, store.eqcol.data(), count * sizeof(int32_t));
    // The pointers of this step's LHS must be saved before the work file's pointers overwrite
    // colptr. The closing one is set from the entry count.
    for (int32_t j = 1; j <= n; ++j) iww(j) = colptr(j);
    iww(n + 1) = nnew + 1;

    auto& pointers = pvinc5::sol().colptr.store();
    pivot_work_file::read_lhs_copy(
        t.pwkun, t.lhsath, t.lhsnzpivot, n, store.eqrow.view().first(static_cast<std::size_t>(t.lhsnzpivot)),
        std::span<int32_t>(pointers), errmes);
    // All values of the pivot structure start at zero because the matching pass fills in just the
    // positions that this step has.
    std::fill_n(store.eqcoef.data(), static_cast<std::size_t>(t.lhsnzpivot), 0.0f);
    // What the work file gave back serves as indices below.
    for (int32_t j = 1; j <= n; ++j) {
        // The comparison for j = n covers the closing pointer too. Equal neighbours are allowed
        // and mean an empty column.
        if (colptr(j) < 1 || colptr(j) > colptr(j + 1)) {
            internal("E-Column pointers of the pivot LHS out of order in the PWK file", errmes);
        }
    }
    for (int32_t k = 1; k <= t.lhsnzpivot; ++k) {
        if (store.eqrow(k) < 1 || store.eqrow(k) > n) internal("E-Row of the pivot LHS out of range in the PWK file", errmes);
    }

    // Without a check in force nothing is located in the permuted matrix, so the keep array is
    // neither read nor needed and the block tables stay unset.
    if (!(t.checknewpermutedpos || t.checkallnewpos)) return;
    if (t.ikeep1read) internal("E-IKEEP1Read should never be true here", errmes);
    read_keep(t, errmes);
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t j = keep(n + i);
        if (j < 1 || j > n) internal("E-ColsBefore problem", errmes);
        if (keep(i) < 1 || keep(i) > n) internal("E-Row permutation out of range in the PWK file", errmes);
        // Inverts the column permutation. For n = 3 and keep(4..6) = 2, 3, 1, the slots for
        // columns 1, 2 and 3 receive 3, 1 and 2.
        iww(n + 1 + j) = i;
    }
    // Offsets into the keep array for indices that start at 1: for example, keep(iptrd + p) is the
    // start of the diagonal-block part of factor column p and keep(iptro + p) that of its
    // off-diagonal part. mgsim3m uses these too, so they must be set before a classification.
    t.iptrl = 2 * n;
    t.iptru = 3 * n;
    t.iptrd = 4 * n;
    t.iptro = 5 * n + 1;
    t.nblock = 6 * n;
    t.mblock = 6 * n + 1;
    t.blockskipiww = 2 * n + 1;
    // Counts the permuted positions taken by the blocks so far; block b covers f + 1 to f + s.
    int32_t f = 0;
    for (int32_t b = 1; b <= t.numdiagblocks; ++b) {
        const int32_t s = keep(6 * int64_t{n} + 3 * int64_t{b});
        if (s <= 0) continue;
        if (int64_t{f} + s > n) internal("E-ColsBefore problem", errmes);
        const bool triangular = keep(6 * int64_t{n} + 1 + 3 * int64_t{b}) < 0;
        for (int32_t p = f + 1; p <= f + s; ++p) {
            // For block sizes 2 and 3 with the second triangular, positions 3 to 5 get first = -3,
            // last = 5, block 2 and size 3. The sign is just a mark, which mgsim3pm2 strips with
            // abs.
            iww(2 * n + 1 + p) = triangular ? -(f + 1) : f + 1;
            iww(3 * n + 1 + p) = f + s;
            iww(4 * n + 1 + p) = b;
            iww(5 * n + 1 + p) = s;
        }
        f += s;
    }
    // The blocks must cover the n positions exactly; a gap would leave stale workspace values as
    // block bounds.
    if (f != n) internal("E-ColsBefore problem", errmes);
}

void mgsim3pm2(int32_t permutedrow, int32_t permutedcol, int32_t totrow, int32_t blockskipiww, position& posstring,
               int32_t& diagblocknumber, int32_t& diagblocksize, std::string&) {
    // The column is compared with the bounds of the diagonal block that holds the row. For a row
    // in the block 3 to 5, column 2 is below, columns 3 to 5 are in, and column 6 is above. Block
    // number and size stay -1 unless the entry is in.
    const int32_t n = totrow;
    const int32_t first = std::abs(iww(int64_t{blockskipiww} + permutedrow));
    const int32_t last = iww(int64_t{n} + blockskipiww + permutedrow);
    diagblocknumber = -1;
    diagblocksize = -1;
    if (permutedcol < first) {
        posstring = position::below;
    } else if (permutedcol > last) {
        posstring = position::above;
    } else {
        posstring = position::in;
        diagblocknumber = iww(2 * int64_t{n} + blockskipiww + permutedrow);
        diagblocksize = iww(3 * int64_t{n} + blockskipiww + permutedrow);
    }
}

void mgsim3pm1(attempt& t, int32_t thisrow, int32_t permutedcol, position& posstring, std::string& errmes) {
    const int32_t n = t.totrow;
    const int32_t r = keep(thisrow);
    const int32_t c = permutedcol;
    // This count is kept by original column, the ones below by permuted column. mgsim3m turns them
    // into the shifts of the LHS order and of the factor storage, so a new entry must be counted
    // exactly once.
    ++t.numnewincol[static_cast<std::size_t>(keep(n + c))];
    int32_t block = -1, size = -1;
    mgsim3pm2(r, c, n, t.blockskipiww, posstring, block, size, errmes);
    switch (posstring) {
        case position::below: ++t.numnewbelowdiag; break;
        case position::above:
            ++t.numnewabovediag;
            ++t.numnewoffdiagpermcol[static_cast<std::size_t>(c)];
            break;
        case position::in:
            ++t.numnewindiag;
            ++t.numnewindiagpermcol[static_cast<std::size_t>(c)];
            ++t.newfoundindiagblock[static_cast<std::size_t>(block)];
            break;
    }
    if (!mgdebg::is_on(147)) return;
    say(" This entry would be in row ", str_from_int(r), " and col ", str_from_int(c), " of permuted matrix.");
    std::string where;
    if (posstring == position::below) {
        where = "below";
    } else if (posstring == position::above) {
        where = "above";
    } else {
        where = r == c ? "in (on " : r < c ? "in (above " : "in (below ";
        where += keep(6 * int64_t{n} + 1 + 3 * int64_t{block}) < 0 ? "diag in triangular)" : "diagonal)";
    }
    say(" This entry would be ", where, " diagonal blocks in permuted matrix.");
    if (posstring == position::in) {
        say(" This is diagonal block number ", str_from_int(block), ", of size ", str_from_int(size), ".");
    }
}

}  // namespace classic_reuse

// Decides whether the old pivots can serve this step. It sets the checks, lets mgsim3pr arrange
// the store, runs the matching pass, hands the results back through the arguments and records the
// structure for the next step. nd48a on return tells the caller whether a fresh analysis is
// needed.
void mgsim3(mgsim3_args& a) {
    using namespace classic_reuse;
    using kv_output::say;
    using m_str::str_from_int;
    auto& store = mgmnz::vars();
    auto& areas = pivot_work_file::vars();
    std::string& errmes = a.errmes;
    const int32_t n = pvinc1::run().totrow;
    const bool nzshm = mgmemwf::vars().nzshm;

    attempt t;
    t.totrow = n;
    t.pwkun = a.pwkun;
    t.mmi = a.mmi;
    t.rcpu = a.rcpu;
    t.keepaddingtorupivlhslu48 = a.keepaddingtorupivlhslu48;
    t.ludecomposetranspose = a.ludecomposetranspose;
    t.pivath = areas.pivath;
    t.lhsath = areas.lhsath;
    t.lhsnz = a.lhsnz;
    t.lhsnzpivot = a.lhsnzpivot;

    a.modifypivotinfo = false;
    a.modifypivotinfoallabove = false;
    t.maxposuse = store.mmnz48;
    const std::string_view setting = fixed::trim(a.modifypivotinfocmffile);
    t.maymodifypivotinfo = setting != "no";
    // A shared store takes in only new entries above the diagonal blocks unless the Command
    // file asks for those in them too, as its echo then says.
    t.modifypivotinfoonlyifallabove =
        setting == "above" || (nzshm && setting != "yes") || mg48or::vars().use48orig;
    if (mgdebg::is_on(47) && t.maymodifypivotinfo) {
        say(t.modifypivotinfoonlyifallabove
                ? " [Release 10 reuse of pivots idea - call LU48B if all\\\\n  \"new\" entries are above (but not IN) "
                  "diagonal of \\\\n   permuted matrix - now in force.]"
                : " [Release 10 reuse of pivots idea - call LU48B if all\\\\n  \"new\" entries are in or above "
                  "diagonal of \\\\n   permuted matrix - now in force.]");
    }
    t.checkallnewpos = a.keepaddingtorupivlhslu48;
    t.checknewpermutedpos = t.maymodifypivotinfo;
    // The order counts: switch 147 turns both checks on, and switch 98 then takes the check of all
    // new positions away again, so with both set 98 prevails for that one.
    if (mgdebg::is_on(147)) t.checkallnewpos = t.checknewpermutedpos = true;
    if (mgdebg::is_on(98)) t.checkallnewpos = false;
    const float cpu_start = cpu_seconds(errmes);
    // A fresh analysis is assumed from here on, so a path that does not reach success below leaves
    // the answer right without further work.
    a.nd48a = true;

    const auto& facts = mgsim_kv::facts();
    bool attempt_reuse = a.rupiv && a.canupv && !a.pvfail;
    if (attempt_reuse) {
        if (a.kstepa == 1) {
            // In step 1 an attempt is made just to carry the enlarged set of positions over from
            // earlier pivots. Unless switch 120 is on, modification is ruled out and a fresh
            // analysis follows even when the entries fit.
            attempt_reuse = a.keepaddingtorupivlhslu48 && a.ksinta != 1 && !facts.cpdoap && !facts.cpdoac;
            if (attempt_reuse && !mgdebg::is_on(120)) {
                t.justenlarginglhspositions = true;
                t.maymodifypivotinfo = false;
                if (!mgdebg::is_on(147)) t.checknewpermutedpos = false;
            }
        } else {
            attempt_reuse = !(a.usedlu && a.ksint == 1 && a.kstepa == 2);
        }
    }

    call_state c;
    if (attempt_reuse) {
        c.attempted = true;
        t.allocate_columns(n);
        // This step's LHS will start right behind the pivot LHS, whose entry count is therefore
        // the shift.
        t.copyskippos = t.lhsnzpivot;
        t.storednewentriesok = false;
        const bool checking = t.checkallnewpos || t.checknewpermutedpos;
        if (checking) {
            t.storednewentriesok = a.keepaddingtorupivlhslu48 || t.maymodifypivotinfo;
            t.numnewsubmat = 0;
            t.numbernewentries = 0;
            // Collected entries start behind both structures. This uses the counts before any
            // enlargement, so it has to precede the pass.
            t.newskipeqcoef = t.newskipeqrow = t.newskipeqcol = t.lhsnzpivot + t.lhsnz;
        }
        t.rupivaddsubmatfornewentry = mgdebg::is_on(149) && a.keepaddingtorupivlhslu48;
        if (mgdebg::is_on(47) && a.keepaddingtorupivlhslu48) {
            say(" [Release 10 reuse of pivots idea - add whole\\\\n    submatrix when get \"new\" entry - now in "
                "force.]");
        }
        // With 120 entries against 100 pivot positions at least 20 must be new, and without a
        // check one new entry already ends the reuse. The answer is known before anything is
        // moved.
        if (t.lhsnz > t.lhsnzpivot && !checking) {
            say("(Unable to reuse pivots - more LHS entries this time)");
        } else {
            outcome prepared = outcome::go_on;
            mgsim3pr(t, prepared, errmes);
            if (prepared == outcome::go_on) {
                // Sized after mgsim3pr because the number of diagonal blocks comes from the keep
                // array read there.
                if (checking) t.newfoundindiagblock.assign(static_cast<std::size_t>(t.numdiagblocks) + 1, 0);
                t.numnewabovediag = t.numnewindiag = t.numnewbelowdiag = 0;
                t.nomodifyasblocknolongertriang = false;
                matching_pass(t, c, t.maymodifypivotinfo || mgdebg::is_on(92), errmes);
                // No classification means that no new entry turned up, since with new entries it
                // is called at the last entry at the latest.
                if (!c.classified || c.result == outcome::reused) {
                    // Success: the pivot LHS structure (perhaps enlarged) holds this step's values.
                    t.lhsnz = t.lhsnzpivot;
                    a.nd48a = false;
                    if (t.justenlarginglhspositions) {
                        // The fresh analysis that follows needs a column number for every entry,
                        // so these are rebuilt from the pointers. With colptr(2) = 4 and colptr(3)
                        // = 6, entries 4 and 5 get column 2.
                        for (int32_t j = 1; j <= n; ++j) {
                            for (int32_t k = colptr(j); k < colptr(j + 1); ++k) store.eqcol(k) = j;
                        }
                    }
                }
            }
        }
    }

    // Handed back after a failure too, since the store prepared for the fresh analysis may then
    // hold more entries than the step brought.
    a.lhsnz = t.lhsnz;
    a.lhsnzpivot = t.lhsnzpivot;
    a.modifypivotinfo = t.modifypivotinfo;
    a.modifypivotinfoallabove = t.modifypivotinfoallabove;
    if (t.lhsnzorigset && a.lhsnz > t.lhsnzorig) {
        if (a.nd48a) {
            say(" (Increased number of entries on left hand side\\\\n    from ", str_from_int(t.lhsnzorig), " to ",
                str_from_int(a.lhsnz), " to assist in reusing pivots.)");
        } else if (a.modifypivotinfo) {
            say(" (Increased number of entries on left hand side\\\\n    from ", str_from_int(t.lhsnzorig), " to ",
                str_from_int(a.lhsnz), " as part of modifying pivots for reuse.)");
        }
    }
    // Placed after the messages, which depend on the answer of the matching pass itself; from here
    // on the step counts as needing a fresh analysis.
    if (t.justenlarginglhspositions) a.nd48a = true;

    // For 1000 entries and 200 rows the minimum is 2200, or 2000 with a shared store.
    const int64_t needed = 2 * int64_t{a.lhsnz} + (nzshm ? 0 : n);
    if (store.minmmnz < needed) {
        say("\\\\n [Need to increase MinMMNZ to at least ", str_from_int(static_cast<int32_t>(needed)), " (MGSIM3).]");
        bool reallocnotdone = false;
        mgmnz::mgsvramnz("MGSIM3", "3", !nzshm, static_cast<int32_t>(needed), reallocnotdone, errmes);
    }

    // Debug switch 180 analyses with the pivot sequence held, also when the call comes back here
    // after a failed reuse (use48ajob2 is then already set). A later step's LHS copy ends the
    // work file before the pivot information it follows, so the keep array is taken first.
    const bool analyse_with_held_pivots = a.use48ajob2 || (c.attempted && mgdebg::is_on(180));
    // mgsim3pr may have read the keep array already, in which case it is not read again.
    if (analyse_with_held_pivots && a.nd48a && !t.ikeep1read) read_keep(t, errmes);
    // A reuse without modification leaves the recorded pivot LHS valid, so it is written again
    // just for a fresh analysis or an enlarged structure.
    if (a.rupiv && (a.nd48a || a.modifypivotinfo)) {
        record_pivot_lhs(a, t, errmes);
        // The count must follow the copy just written, because the next attempt reads that many
        // rows back. lhsnz1 keeps the count belonging to the first area.
        a.lhsnzpivot = a.lhsnz;
        if (a.kstepa == 1 && a.kmstsl == 1) a.lhsnz1 = a.lhsnz;
    }
    if (analyse_with_held_pivots) {
        a.use48ajob2 = true;
        // Tells the caller whether the held pivot sequence is in memory; after a successful reuse
        // it is reported as not read.
        a.ikeep1read = a.nd48a && t.ikeep1read;
    }
    if (mgdebg::is_on(3)) {
        say("\\\\n  Total CPU time for ", a.nd48a ? "checking if could reuse pivots" : "reordering LHS for LU48B",
            " is ", fortran_format::format_real("F12.2", cpu_seconds(errmes) - cpu_start), " seconds.");
    }
}
