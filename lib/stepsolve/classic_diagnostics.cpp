// The developer diagnostics of the classic road: the stop and the text dump of the formed
// LHS, the omitted-entries option of one particular LHS, and the LU alternatives test that
// factorises the first LHS six ways and ends the run.
#include <algorithm>
#include <array>
#include <fstream>
#include <span>
#include <vector>

#include "base/clock.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "base/run_control.h"
#include "base/run_passes.h"
#include "base/termination.h"
#include "files/sequential_files.h"
#include "model/solution_storage.h"
#include "sparselu/column_sort.h"
#include "sparselu/lu28.h"
#include "sparselu/lu48_switches.h"
#include "sparselu/mgmnz.h"
#include "sparselu/scaling.h"
#include "stepsolve/classic_road.h"
#include "stepsolve/mgpf1.h"
#include "stepsolve/run_without_results.h"
#include "stepsolve/step_clock.h"
#include "tables/condensation_tables.h"
#include "textdata/array_output.h"

namespace classic_road {

namespace {

using stepsolve::cpu_seconds;
using kv_output::say;
using m_str::str_from_int;

// Every refusal below ends here, under the road's own caller name. Being noreturn, it lets the
// code after a failed check rely on that check having passed.
[[noreturn]] void stop(std::string_view text, int32_t type, std::string& errmes) {
    error_text::stop_with_errmes(caller_name, text, type, errmes);
}

// The one LHS size the omitted-entries option acts on.
constexpr int32_t omitted_entries_lhsnz = 3562731;
// The refusal text in omitted_entries spells this limit out as "0 to 50", so the two have to
// change together.
constexpr int32_t omitposarray_size = 50;

// The formed LHS, as every pass of the alternatives test starts from it.
struct formed_lhs {
    std::vector<float> coef;
    std::vector<int32_t> row, col;
};

// Takes copies of the first LHNZOR entries rather than views, because factorising writes over the
// store and six passes have to start from identical data.
formed_lhs keep_formed(const call& c) {
    const auto& st = mgmnz::vars();
    formed_lhs f;
    f.coef.assign(st.eqcoef.data(), st.eqcoef.data() + c.lhnzor);
    f.row.assign(st.eqrow.data(), st.eqrow.data() + c.lhnzor);
    f.col.assign(st.eqcol.data(), st.eqcol.data() + c.lhnzor);
    return f;
}

// Step 1 of the per-pass set-up: the formed LHS back in the store, transposed for passes 2,
// 4 and 6.
void put_back(call& c, const formed_lhs& f, bool transpose) {
    auto& st = mgmnz::vars();
    const int32_t totrow = pvinc1::run().totrow;
    for (int32_t e = 1; e <= c.lhnzor; ++e) {
        st.eqcoef(e) = f.coef[size(e - 1)];
        st.eqrow(e) = transpose ? f.col[size(e - 1)] : f.row[size(e - 1)];
        st.eqcol(e) = transpose ? f.row[size(e - 1)] : f.col[size(e - 1)];
    }
    // Swapping rows and columns leaves the entries in the order of the old columns, so they are
    // sorted by their new column and the column pointers are rebuilt.
    if (transpose) {
        const std::span<int32_t> colptr = pvinc5::sol().colptr.store();
        ms20a(totrow, c.lhnzor, st.eqcoef.view(), st.eqrow.view(), colptr, st.eqcol.view(), 0);
        // The pointer after the last column closes it: column j runs from colptr[j-1] up to, but
        // not including, colptr[j].
        colptr[size(totrow)] = c.lhnzor + 1;
        // Column numbers are refilled from the pointers so that both agree after the sort. With
        // TOTROW=2 and pointers 1, 3, 4, entries 1 and 2 get column 1 and entry 3 gets column 2.
        for (int32_t j = 1; j <= totrow; ++j) {
            for (int32_t e = colptr[size(j - 1)]; e < colptr[size(j)]; ++e) st.eqcol(e) = j;
        }
        say(" [Have formed transpose of LHS matrix.]");
    }
    // The factorisation takes its entry count from LHSNZ, so the count is put back together with
    // the entries.
    c.lhsnz = c.lhnzor;
}

}  // namespace

void formed_lhs_diagnostics(call& c) {
    std::string& errmes = c.a.errmes;
    // Option 101 is tested ahead of the dump and ends the run whether or not an LHS was formed;
    // option 170 prints only for a formed one.
    if (mgdebg::is_on(101)) {
        int32_t unit = 0;
        kvunit("new", unit, errmes);
        stop("E-Need to fix up DEBG option 101 - open transparent", termination::ordinary_error, errmes);
    }
    if (!mgdebg::is_on(170) || !c.lhs_formed) return;
    const auto& st = mgmnz::vars();
    const int32_t totrow = pvinc1::run().totrow;
    say("DEBG(170). ", str_from_int(totrow), " (TOTROW+1) COLPTR values follow:");
    kvtoai('t', 0, std::span<const int32_t>(pvinc5::sol().colptr.store()), 1, totrow + 1, 1, errmes);
    say("LHSNZ=", str_from_int(c.lhsnz), ", TOTROW=", str_from_int(totrow),
        ". Nonzeros in LHS follow in order EQCOEF,EQROW.");
    // The values start at LHSCST and the row numbers at LHSRST, two separate offsets because the
    // value and row arrays can hold the LHS at different places.
    kvtoar('t', 0, std::span<const float>(st.eqcoef.view()), c.lhscst, c.lhsnz, 1, errmes);
    kvtoai('t', 0, std::span<const int32_t>(st.eqrow.view()), c.lhsrst, c.lhsnz, 1, errmes);
}

// Removes the listed entries from the formed LHS in place, closing the gaps and rebuilding the
// column pointers as it goes. Positions count from 1 in the store's order before any removal, and
// the list has to be strictly ascending, since it is walked once alongside the entries.
void omitted_entries(call& c) {
    std::string& errmes = c.a.errmes;
    if (!mgdebg::is_on(39) || c.lhsnz != omitted_entries_lhsnz) return;
    say("About to open Omit data");
    int32_t unit = 0;
    kvunit("new", unit, errmes);
    bool iscmdf = false, cmrtok = false;
    kvcmdf(iscmdf, errmes);
    std::string root(512, ' ');
    int32_t lroot = 0;
    // Without a Command file cmrtok keeps its initial false, so that case and an unsuitable file
    // name meet in the same stop below.
    if (iscmdf) mgcmrt(cmrtok, root, lroot, errmes);
    // The positions come from a file named after the Command file: a run without a Command file
    // whose name ends in ".cmf" has none to read.
    if (!cmrtok) {
        say(" %% Debug option 39 reads the positions to omit from the file named after the Command file, with "
            "\".omt\" in place of \".cmf\": run from a Command file whose name ends in \".cmf\", or remove debug "
            "option 39.");
        stop("E-CMRTOK is false", termination::reached_by_input, errmes);
    }
    // The root comes back in a blank-padded buffer of 512 characters, so it is trimmed for the
    // extension to follow the name directly.
    std::ifstream in(std::string(fixed::trim(root)) + ".omt");
    if (!in) stop("E-OmitUnit not opened", termination::ordinary_error, errmes);
    int32_t numomitpos = 0;
    in >> numomitpos;
    // The positions are kept in a table of fixed size: a longer list is refused.
    if (!in || numomitpos < 0 || numomitpos > omitposarray_size) {
        stop("E-Omit file count not within 0 to 50", termination::ordinary_error, errmes);
    }
    std::array<int32_t, omitposarray_size> omitposarray{};
    for (int32_t i = 0; i < numomitpos; ++i) {
        if (!(in >> omitposarray[size(i)])) stop("E-Omit file ends early", termination::ordinary_error, errmes);
    }
    kvunit("end", unit, errmes);
    auto& st = mgmnz::vars();
    const std::span<int32_t> colptr = pvinc5::sol().colptr.store();
    const int32_t totrow = pvinc1::run().totrow;
    int32_t kept = 0, cursor = 0;
    for (int32_t j = 1; j <= totrow; ++j) {
        // Both bounds are read before this column's pointer is overwritten. The pointer of the
        // next column is still the old one at that moment, which the next turn of the loop depends
        // on.
        const int32_t first = colptr[size(j - 1)], end = colptr[size(j)];
        colptr[size(j - 1)] = kept + 1;
        for (int32_t e = first; e < end; ++e) {
            // Example: columns starting at 1, 4, 6 with positions 2 and 4 omitted. Entries 1, 3
            // and 5 move to 1, 2 and 3, the pointers become 1, 3, 4 and LHSNZ falls from 5 to 3.
            if (numomitpos > 0 && e == omitposarray[size(cursor)]) {
                say("Omitting entry number ", str_from_int(e));
                // The cursor stops on the last listed position, so it never runs into the unused
                // zeros of the table or past its end.
                if (cursor < numomitpos - 1) ++cursor;
                continue;
            }
            // The write position never passes the read position, so no entry is overwritten before
            // it has been moved.
            ++kept;
            st.eqcoef(kept) = st.eqcoef(e);
            st.eqrow(kept) = st.eqrow(e);
            st.eqcol(kept) = st.eqcol(e);
        }
    }
    c.lhsnz = kept;
    colptr[size(totrow)] = kept + 1;
    // The first figure is the count read from the file; how many entries really went shows in
    // LHSNZ.
    say("After omitting ", str_from_int(numomitpos), ", LHSNZ=", str_from_int(c.lhsnz), "\\\\n OmitPosArray values are:");
    kvtoai('t', 0, std::span<const int32_t>(omitposarray), 1, numomitpos, 1, errmes);
    mgdebg::debg(20) = 1;
}

// Prepares the switches the test depends on: CPU reporting is turned on, and reuse of pivots is
// turned off so that each timing is of a fresh factorisation.
void lu_alternatives_set_up(call& c) {
    say("Setting TestLUAlternatives true");
    c.testlualternatives = true;
    mgpf1::vars().rcpu = true;
    mgdebg::debg(109) = 1;
    kvbas1_variables::vars().compresslu48a = "no ";
    mgpf1::vars().rupiv = false;
    // The test forms the transpose itself in its even passes, so the user's own transpose option
    // is refused.
    if (c.a.ludecomposetranspose) {
        say(" %% Debug option 177 cannot be used with \"LU decompose transpose = yes ;\": remove one of them from the "
            "Command file.");
        stop("E-LUDecomposeTranspose must not be true when DEBG(177) is set", termination::reached_by_input,
             c.a.errmes);
    }
}

void lu_alternatives_test(call& c) {
    std::string& errmes = c.a.errmes;
    say("\\\\n Comparing CPU times for LU decomposing LHS matrix\\\\n  and its transpose using LU48 and LU28.\\\\n Test "
        "LU48 with and without Markowitz so 6 solves in all.");
    say(" [Note that are not allowing reallocations of MMNZ.\\\\n  Nor are we allowing compressions inside LU50AG, "
        "\\\\n    but (and this is not ideal) there may be compressions\\\\n     inside the LU28 routines.]");
    const formed_lhs formed = keep_formed(c);
    // Indexed by pass less one, as is the table of result lines further down; both orders must
    // match the choice of routine and transpose made in the loop.
    static constexpr std::array<std::string_view, 6> heading = {
        "\\\\n ---> LU decomposing LHS using LU48\\\\n",
        "\\\\n ---> LU decomposing transpose of LHS using LU48\\\\n",
        "\\\\n ---> LU decomposing LHS using LU28\\\\n",
        "\\\\n ---> LU decomposing transpose of LHS using LU28\\\\n",
        "\\\\n ---> LU decomposing LHS using LU48 and Markowitz pivots\\\\n",
        "\\\\n ---> LU decomposing transpose of LHS using LU48 and Markowitz pivots\\\\n"};
    std::array<float, 6> cpu{};
    std::array<int32_t, 6> minmmnz{}, minmmnz1{}, minmmnz2{};
    auto& st = mgmnz::vars();
    for (int32_t pass = 1; pass <= 6; ++pass) {
        const auto p = size(pass - 1);
        c.lutestpass = pass;
        say(heading[p]);
        put_back(c, formed, pass % 2 == 0);
        // Passes 1, 2, 5 and 6 use LU48, the last two with Markowitz pivots; 3 and 4 use LU28.
        c.a.use48 = pass != 3 && pass != 4;
        c.use28 = !c.a.use48;
        // Sends factorise_lu28 straight to LU28A, without consulting the pivot work file.
        c.lu28_forced_fresh = c.use28;
        if (c.a.use48) {
            lu48i(c.cntl, c.icntl);
            mgmkow::vars().markowitzpivots = pass > 4;
            if (pass > 4) c.icntl[3] = 0;
            c.lhscst = c.lhsrst = 1;
        } else {
            // Both starts lie one past the end of their arrays, meaning that no copy of the LHS is
            // kept at the top. With MMNZ1=1000, MMNZ2=800 and MMNZ=900 they are 801 and 901, and
            // copy_length then finds zero on both sides, as its equality check requires.
            c.lhscst = std::min(st.mmnz1, st.mmnz2) + 1;
            c.lhsrst = st.mmnz + 1;
            sparselu::bdlu28();
            sparselu::bdlu30();
            bdms19();
            sparselu::bdms23();
        }
        // The clock starts after the LHS is restored and the controls are set, so neither counts
        // towards the pass.
        c.cpu_start = cpu_seconds(errmes);
        kvielaps(c.year, c.day, c.seconds, errmes);
        const stage next = c.a.use48 ? factorise_lu48(c) : factorise_lu28(c);
        // In this test LU28 stops with the same message inside analyse, so this branch serves the
        // LU48 passes. Enlarging the store midway is ruled out.
        if (next == stage::store_too_small) {
            stop("E-Need to redo testing since MMNZ not large enough", termination::ordinary_error, errmes);
        }
        if (next != stage::after_factorisation) stop("E-LU alternatives test failed", termination::ordinary_error, errmes);
        report_factorisation(c);
        // LU48 has one minimum for MMNZ and MMNZ1 and another for MMNZ2, while LU28 has one for
        // MMNZ and another shared by MMNZ1 and MMNZ2. The summary lines pair the figures in the
        // same way.
        if (c.a.use48) {
            minmmnz2[p] = c.info3;
            minmmnz[p] = minmmnz1[p] = c.info[3];
        } else {
            minmmnz[p] = c.alt_minmmnz;
            minmmnz1[p] = minmmnz2[p] = c.alt_minmmnz1;
        }
        // Read after report_factorisation, so the figure covers that call as well as the
        // factorisation.
        cpu[p] = cpu_seconds(errmes) - c.cpu_start;
    }
    static constexpr std::array<std::string_view, 6> line = {
        "\\\\n CPU for LU decomp of LHS using LU48 was ",
        "\\\\n CPU for LU decomp of transpose of LHS using LU48 was ",
        "\\\\n CPU for LU decomp of LHS using LU28 was ",
        "\\\\n CPU for LU decomp of transpose of LHS using LU28 was ",
        "\\\\n CPU for LU decomp via LU48 and Markowitz pivots was ",
        "\\\\n CPU for LU decomp of transpose via LU48 and Markowitz was "};
    for (int32_t pass = 1; pass <= 6; ++pass) {
        const auto p = size(pass - 1);
        const std::string seconds = fortran_format::format_real("F12.2", cpu[p]);
        if (pass == 3 || pass == 4) {
            say(line[p], seconds, " seconds,\\\\n  Min value of MMNZ1=MMNZ2 is ", str_from_int(minmmnz1[p]),
                " and min value of MMNZ is ", str_from_int(minmmnz[p]), ".");
        } else {
            say(line[p], seconds, " seconds,\\\\n  Min value of MMNZ=MMNZ1 is ", str_from_int(minmmnz[p]),
                " and min value of MMNZ2 is ", str_from_int(minmmnz2[p]), ".");
        }
    }
    stepsolve::end_run_without_results();
}

}  // namespace classic_road
