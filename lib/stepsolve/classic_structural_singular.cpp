// The report of a structurally singular LHS on the classic road and the modified system of
// the run's first step.
#include "stepsolve/classic_structural_singular.h"

#include <algorithm>
#include <new>

#include "base/cplog2.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "har/put_routines.h"
#include "manual/kvmanref.h"
#include "model/solution_storage.h"
#include "simfiles/column_names.h"
#include "simfiles/row_names.h"
#include "sparselu/mgmnz.h"
#include "textdata/array_output.h"

namespace {

using kv_output::say;
using m_str::str_from_int;

// Names are looked up in buffers 32 characters wider than this and cut afterwards, and mgsing
// passes the same width to putcv, so the stored strings and the file record must keep one length.
constexpr int32_t name_length = 128;

// A name cut or blank-filled to 128 characters, as the Solution file keeps it.
std::string fixed_name(const std::string& text, int32_t length) {
    // The reported length is raised to 0 if it is negative, so such a lookup gives an all-blank
    // name instead of a huge substring count.
    return fixed::make(text.substr(0, static_cast<std::size_t>(std::max(length, 0))), name_length);
}

// The lookup writes to an errmes of its own, so naming a column leaves the caller's error text as
// it was.
std::string variable_name(int32_t column) {
    std::string text = fixed::blanks(name_length + 32), errmes = fixed::blanks(80);
    int32_t length = 0;
    eqdvlh(column, text, length, errmes);
    return fixed_name(text, length);
}

std::string equation_name(int32_t row) {
    std::string text = fixed::blanks(name_length + 32), errmes = fixed::blanks(80);
    int32_t length = 0;
    kveqn0(row, text, length, errmes);
    return fixed_name(text, length);
}

std::string trimmed(const std::string& s) { return std::string(fixed::trim(s)); }

void reference(std::string_view id, std::string_view old_text) {
    std::string errmes = fixed::blanks(80);
    kvmanref::manreftt(id, old_text, errmes);
}
void section_15_2() { reference("kvd3.15.2", "[See section 15.2 of REZ-3.]"); }

// Prints the first lhsnz entries as three parallel lists: coefficients, then rows, then columns.
// The column list means something only once eqcol has been filled.
void print_lhs(std::string_view title, std::span<const float> eqcoef, std::span<const int32_t> eqrow,
               std::span<const int32_t> eqcol, int32_t lhsnz, std::string& errmes) {
    say(title);
    kvtoar('t', 0, eqcoef, 1, lhsnz, 1, errmes);
    kvtoai('t', 0, eqrow, 1, lhsnz, 1, errmes);
    kvtoai('t', 0, eqcol, 1, lhsnz, 1, errmes);
}

}  // namespace

// Replaces each problem equation by "paired variable = newval": its entries are dropped, a single
// 1 is put in the paired column and its right-hand sides are set to newval. The arrays are changed
// in place and lhsnz returns the new count. On entry the entries must stand column by column as
// colptr describes them. With transposed set, rows are variables and columns are equations, but
// rhs is still indexed by equation.
void mgsing(int32_t mmnz, std::span<float> eqcoef, std::span<int32_t> eqrow, std::span<int32_t> eqcol, int32_t slnun,
            int32_t totrow, std::span<float> rhs, std::size_t leading, float newval, int32_t& lhsnz,
            const std::vector<std::string>& stsnge, const std::vector<std::string>& stsngv,
            std::span<const int32_t> colptr, int32_t nprob, std::span<const int32_t> rowno,
            std::span<const int32_t> colno, std::string& errmes, bool transposed) {
    static const kv_callinfo::routine_name name{"MGSING"};
    const kv_callinfo::call_frame frame(name);
    // Positions and the numbers stored in the arrays count from 1, while spans count from 0; each
    // access goes through this shift.
    const auto at = [](auto& v, int64_t k) -> auto& { return v[static_cast<std::size_t>(k - 1)]; };

    // The names are written once while the flag stays set. A restart after the store is enlarged
    // clears orsing but not this flag, so the redone step does not write them again.
    if (!orsng::vars().altered_on_file) {
        putcv(slnun, "STSE", stsnge, nprob, 1, nprob, name_length, fixed::make("Altered equations", 70), errmes);
        putcv(slnun, "STSV", stsngv, nprob, 1, nprob, name_length, fixed::make("Altered variables", 70), errmes);
        orsng::vars().altered_on_file = true;
    }

    // Rebuilds the column of each entry from colptr, since the filter and the appended entries
    // need it. The last column ends at lhsnz, so colptr(totrow+1) is not read: with starts 1, 3, 4
    // and lhsnz 5, entries 1-2 get column 1, entry 3 column 2, entries 4-5 column 3.
    for (int32_t j = 1; j <= totrow; ++j) {
        const int32_t last = j == totrow ? lhsnz : at(colptr, j + 1) - 1;
        for (int32_t k = at(colptr, j); k <= last; ++k) at(eqcol, k) = j;
    }
    if (mgdebg::debg(166) > 0) print_lhs("Original LHS:", eqcoef, eqrow, eqcol, lhsnz, errmes);

    // Every entry of a problem equation goes (a row, or a column of the transpose); the others
    // keep their order.
    const auto equation_of = [&](int32_t k) { return transposed ? at(colno, at(rowno, k)) : at(rowno, k); };
    // Marks by equation number, with slot 0 unused, so the filter below needs one lookup per entry
    // instead of a search through the nprob equations.
    std::vector<char> problem(static_cast<std::size_t>(totrow) + 1, 0);
    for (int32_t k = 1; k <= nprob; ++k) problem[static_cast<std::size_t>(equation_of(k))] = 1;
    int32_t n = 0;
    // Compacts in place: n never passes k, so no entry is overwritten before it has been read.
    for (int32_t k = 1; k <= lhsnz; ++k) {
        if (problem[static_cast<std::size_t>(transposed ? at(eqcol, k) : at(eqrow, k))] != 0) continue;
        ++n;
        at(eqcoef, n) = at(eqcoef, k);
        at(eqrow, n) = at(eqrow, k);
        at(eqcol, n) = at(eqcol, k);
    }

    // The room of all three arrays: the column array may hold just the LHS entries.
    const auto room = std::min<int64_t>({int64_t{mmnz}, static_cast<int64_t>(eqcoef.size()),
                                         static_cast<int64_t>(eqrow.size()), static_cast<int64_t>(eqcol.size())});
    // Tested after the compaction, because the dropped entries make room: 10 entries less 3
    // dropped plus 2 new ones need 9 places, not 12.
    if (int64_t{n} + nprob > room) {
        error_text::stop_with_errmes("MGSING", "E-MMNZ not large enough to modify equations",
                                     termination::ordinary_error, errmes);
    }
    // The new entries go behind the kept ones, out of column order, and colptr is not updated.
    // From here eqcol alone tells the column of an entry.
    for (int32_t k = 1; k <= nprob; ++k) {
        const int32_t r = at(rowno, k);
        at(eqcoef, n + k) = 1.0f;
        at(eqrow, n + k) = r;
        at(eqcol, n + k) = at(colno, r);
    }
    lhsnz = n + nprob;
    // Steps through whole columns of length leading: with leading 4 and 12 values, equation 2 is
    // set at positions 2, 6 and 10. The test on leading also keeps a zero step from looping
    // forever.
    for (std::size_t first = 0; leading > 0 && first + leading <= rhs.size(); first += leading)
        for (int32_t k = 1; k <= nprob; ++k) at(rhs, int64_t{equation_of(k)} + static_cast<int64_t>(first)) = newval;
    if (mgdebg::debg(166) > 0) print_lhs("Modified LHS:", eqcoef, eqrow, eqcol, lhsnz, errmes);
}

// Reports the rank deficiency and the names involved, then either gives up with false or, on the
// run's first step, has mgsing modify the stored LHS, cuts the run down to one step and returns
// true. The pairing in IKEEP1 and IWW must still be as the analysis left it.
bool mgsim_structural_singular(structural_singular_step& s, std::string& errmes) {
    const int32_t n = pvinc1::run().totrow;
    const int32_t strank = s.strank;
    // The number of unmatched rows, and so of equations to replace: 100 rows with structural rank
    // 98 give 2.
    const int32_t nprob = n - strank;
    auto& sol = pvinc5::sol();
    // The analysis leaves the unmatched rows at KEEP(5N+1..) and the column paired with each
    // row at IWW(5N+2..).
    const auto rowno = [&](int32_t k) { return sol.ikeep1(5 * int64_t{n} + k); };
    const auto colno = [&](int32_t r) { return sol.iww(5 * int64_t{n} + 1 + r); };

    say("\\\\n Structural rank is ", str_from_int(strank), ". Hence rank deficiency is ", str_from_int(nprob), ".");
    reference("kvd3.15.1", "[See section 15.1 of REZ-3.]");
    section_15_2();

    std::vector<std::string> stsnge, stsngv;
    try {
        // At least one blank name is allocated, even if nprob were 0.
        stsnge.assign(static_cast<std::size_t>(std::max(nprob, 1)), fixed::blanks(name_length));
        stsngv.assign(static_cast<std::size_t>(std::max(nprob, 1)), fixed::blanks(name_length));
    } catch (const std::bad_alloc&) {
        error_text::stop_with_errmes("MGSIM", "E-Unable to allocate STSNGE, STSNGV", termination::allocation_error,
                                     errmes);
    }

    if (nprob > 1) {
        say(" If the equations were used to solve for the other\\\\n  ", str_from_int(strank),
            " endogenous variables, then it would not be possible\\\\n   to solve for the following ",
            str_from_int(nprob), " variables.");
        section_15_2();
    }
    for (int32_t k = 1; k <= nprob; ++k) {
        auto& name = stsngv[static_cast<std::size_t>(k - 1)];
        // For the transpose an unmatched row is itself the variable and its paired column is the
        // equation; otherwise it is the other way round. The equation names below make the
        // opposite choice.
        name = variable_name(s.transposed ? rowno(k) : colno(rowno(k)));
        if (nprob > 1) {
            say("   ", trimmed(name));
        } else {
            say("\\\\n If the equations were used to solve for the other\\\\n  ", str_from_int(strank),
                " endogenous variables, then it would not be possible\\\\n  to solve for variable ", "\"",
                trimmed(name), "\"", ".\\\\n \\\\n");
            section_15_2();
        }
    }
    if (nprob > 1) say("\\\\n The following ", str_from_int(nprob), " equations would not be used.");
    for (int32_t k = 1; k <= nprob; ++k) {
        auto& name = stsnge[static_cast<std::size_t>(k - 1)];
        name = equation_name(s.transposed ? colno(rowno(k)) : rowno(k));
        if (nprob > 1) say("  ", trimmed(name));
        else say(" Equation ", "\"", trimmed(name), "\"", " would not be used.\\\\n");
    }
    if (nprob > 1) say(" ");

    auto& flags = orsng::vars();
    // Later steps, subintervals and calculations get the report only; their equations are never
    // modified here.
    const bool first_step = s.kstepa == 1 && s.kmstsl == 1 && s.ksinta == 1;
    if (!first_step) {
        peret("MGSIM");
        return false;
    }
    // orsing says the stored LHS has already been modified, so a second singular result is an
    // internal error. enlarge_store puts the unmodified entries back and clears the flag, which
    // lets a restarted step pass here again.
    if (flags.orsing) {
        error_text::stop_with_errmes("MGSIM", "E-Structurally singular again", termination::internal_error, errmes);
    }
    if (!flags.stsgse) {
        say("\\\\n %% LHS Matrix is structurally singular. If you would\\\\n  like this program to attempt to solve "
            "modified\\\\n  equations, put the statement\\\\n   ",
            "\"", "structurally singular solve modified equations = yes ;", "\"",
            "\\\\n  into your Command file and run again.");
        section_15_2();
        peret("MGSIM");
        return false;
    }

    // Blanks the error text but keeps its length, so the modified step does not start with an
    // error still held.
    errmes = fixed::blanks(errmes.size());
    auto& store = mgmnz::vars();
    // mgsing replaces this local count; the store's own eqnz takes the new value further down.
    int32_t lhsnz = store.eqnz;
    std::vector<int32_t> rows(static_cast<std::size_t>(std::max(nprob, 0)));
    for (int32_t k = 1; k <= nprob; ++k) rows[static_cast<std::size_t>(k - 1)] = rowno(k);
    // mgsing gets IWW from offset 5n+1, so that its colno(r) is the element the lambda above
    // reads: for n = 100 and r = 3 both reach iww(504).
    const auto& iww = sol.iww.store();
    const auto& colptr = sol.colptr.store();
    // The solve takes the step's right-hand sides from the cumulative columns, the whole shock
    // and each subtotal (the run's first step: the other calculations' are not solved).
    const auto leading = static_cast<std::size_t>(sol.mmnrow);
    // One column of mmnrow values for the total and one for each subtotal: mmnrow 100 and 2
    // subtotals give 300 values.
    const std::span<float> columns =
        std::span<float>(sol.cumcol.store()).first(leading * static_cast<std::size_t>(sol.nsubto + 1));
    // P3: the store's smallest array bounds the entries, not MMNZ alone.
    mgsing(store.minmmnz, store.eqcoef.view(), store.eqrow.view(), store.eqcol.view(), s.slnun, n, columns,
           leading, 0.0f, lhsnz, stsnge, stsngv, colptr, nprob, rows,
           std::span<const int32_t>(iww).subspan(static_cast<std::size_t>(5 * n + 1)), errmes, s.transposed);
    stsnge.clear();
    stsngv.clear();

    // Set only once the system has been modified. The settings that follow reduce the run to one
    // Euler step: one pass, one calculation, one subinterval, no automatic accuracy. The pass
    // count lives in both s and the shared counters, so both must change together.
    flags.orsing = true;
    pvinc1::run().method = fixed::make("euler", 6);
    s.npassa = 1;
    mgrun1::counters().npassa = 1;
    sol.nmstsl = 1;
    mgrun1::counters().nsint = 1;
    s.autacc = false;
    mgrcw2::vars().udrtst = "w";
    // When an approximate complementarity run is under way, the accurate run meant to follow it is
    // dropped as well.
    if (s.cpdoap) {
        s.skip_accurate_run = true;
        cplog2::vars().cprdos = false;
        cplog2::vars().cpvrsl = false;
    }
    // Must follow mgsing: the count has to match the entries now in the store.
    store.eqnz = lhsnz;

    say("\\\\n Have modified the ", str_from_int(nprob),
        " equations above and will now\\\\n  attempt to solve the modified system.\\\\n Hopefully the solution to "
        "this modified system will\\\\n  assist you to find the cause of the singularity. ");
    section_15_2();
    say("\\\\n Note that program will only do one step and then stop.");
    if (s.cpdoap) {
        say(" [This step will be the first step of the approximate \\\\n   complementarity run.]");
    }
    return true;
}
