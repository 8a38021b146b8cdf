/*
 * Tests the equations for homogeneity by moving the variables of the affected classes by 1 per
 * cent and adding up each equation row, which should come to zero. compute walks the matrix by
 * columns for the sums, marks rows with terms it cannot evaluate, then condenses the rows into one
 * result per equation block. mghomot prints the outcome and writes it to the report file. Columns
 * belong to variables with vcstat 'c' and rows to blocks with eqstat 'c', so both lists must be in
 * matrix order.
 */
#include "rungekutta/homotest.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/sorting.h"
#include "base/termination.h"
#include "files/open_file.h"
#include "files/unit_pool.h"
#include "har/creation_info.h"
#include "har/new_file_close.h"
#include "har/put_routines.h"
#include "har/putheaders.h"
#include "rungekutta/homogeneity_report.h"

namespace homotest {

namespace {

using homogeneity_report::say;

// Values move in both tests, prices only in the nominal one and quantities only in the real one;
// 'n' and 'u' give false.
bool moves(char test, char vpq) { return vpq == 'v' || (test == 'n' && vpq == 'p') || (test == 'r' && vpq == 'q'); }

std::string report_line(const std::string& text, float metric, int32_t nbad, int32_t size) {
    const std::size_t open = text.find('(');
    const std::string namepart = open == std::string::npos ? text : text.substr(0, open);
    std::string elements;
    // The last character is taken to be the closing bracket and dropped: E_x("a") has 8 characters
    // with its opening bracket at 3, so 8 - 3 - 2 = 3 are kept from position 4. The size test
    // keeps the unsigned subtraction from going below zero.
    if (open != std::string::npos && text.size() > open + 1) elements = text.substr(open + 1, text.size() - open - 2);
    std::string m = m_str::s2c(m_str::str_from_re(metric));
    m = fixed::make(m, 19) + "|";
    const std::string count = fortran_format::format_int("I10", nbad) + "/" + fixed::make(std::to_string(size), 10) + "| ";
    return "    " + fixed::make(namepart, 15) + " | " + m + count + std::string(fixed::trim(elements));
}

}  // namespace

// A row without terms has ratio 0 instead of a division by zero. When the absolute sum is at most
// 1.0e-6, a ratio above that sum is cut to it: 2.0e-7 over 5.0e-7 is 0.4 but comes back as 5.0e-7.
float calcratio(double rowsum, float rowsumabsterms) {
    if (rowsumabsterms == 0.0f) return 0.0f;
    float r = static_cast<float>(rowsum / static_cast<double>(rowsumabsterms));
    if (rowsumabsterms <= 1.0e-6f && r > rowsumabsterms) r = rowsumabsterms;
    return r;
}

// Below an absolute sum of 1 the smaller of ratio and plain sum is used, so that a tiny row does
// not look bad merely through division by a small number: 0.001 over 0.01 has ratio 0.1 but metric
// 0.001. From 1 upwards the ratio alone counts: 0.5 over 10 gives 0.05.
float row_metric(double rowsum, float rowsumabsterms) {
    const float ratio = std::fabs(calcratio(rowsum, rowsumabsterms));
    if (rowsumabsterms >= 1.0f) return ratio;
    return static_cast<float>(std::min(static_cast<double>(ratio), std::fabs(rowsum)));
}

std::string shorteneqname(const std::string& thisname) {
    const std::string t(fixed::trim(thisname));
    if (t.size() <= 12) return fixed::make(t, 40);
    return fixed::make(t.substr(0, 6) + ".." + t.substr(t.size() - 4), 40);
}

result compute(char test, const std::vector<variable>& vars, const std::vector<block>& blocks, const lhs& m) {
    result r;
    std::string errmes(80, ' ');
    const auto rows = static_cast<std::size_t>(std::max(m.totrow, 0));
    r.eqrowsum.assign(rows, 0.0);
    r.eqrowsumabsterms.assign(rows, 0.0f);
    r.eqrownotdone.assign(rows, false);
    const std::size_t nz = m.eqcoef.size();
    // One mark per nonzero, not per row. An entry counts as processed unless its column has no
    // known move, so columns that simply do not move stay true.
    std::vector<bool> valueprocessed(nz, true);
    // entries reads the pointer just past a variable's last column, which for the last variable is
    // number totcol + 1.
    if (m.colptr.size() < static_cast<std::size_t>(m.totcol) + 1) {
        error_text::stop_with_errmes("MGHOMOT", "E-Column pointers shorter than TOTCOL+1", termination::internal_error,
                                     errmes);
    }
    // Gives the nonzeros of ncols columns as an inclusive range counted from 1. Pointers 1, 4, 6
    // and two columns from column 1 give 1 to 5; a variable without columns gives to = from - 1,
    // so the loops over it do nothing.
    auto entries = [&](int32_t firstcol, int32_t ncols) {
        const int32_t from = m.colptr[static_cast<std::size_t>(firstcol - 1)];
        const int32_t to = m.colptr[static_cast<std::size_t>(firstcol - 1 + ncols)] - 1;
        if (from < 1 || to > static_cast<int32_t>(nz) || to > static_cast<int32_t>(m.eqrow.size())) {
            error_text::stop_with_errmes("MGHOMOT", "E-Column pointers outside the nonzeros",
                                         termination::internal_error, errmes);
        }
        return std::pair<int32_t, int32_t>{from, to};
    };
    for (const variable& v : vars) {
        if ((v.vcstat == 'c' || v.vcstat == 'b') && v.vpq == 'u') r.unclassified.push_back(std::string(fixed::trim(v.name)));
    }
    int32_t c = 0;
    for (const variable& v : vars) {
        if (v.vcstat != 'c') continue;
        // c is the last column taken so far: after c = 4, a variable of 3 columns has columns 5 to
        // 7.
        const int32_t first = c + 1;
        c += v.ncols;
        if (c > m.totcol) break;  // reported by the column check below
        const auto [from, to] = entries(first, v.ncols);
        const char q = v.vpq;
        if (q != 'v' && q != 'p' && q != 'q' && q != 'n' && q != 'u') {
            error_text::stop_with_errmes("MGHOMOT",
                                         "E-Unexpexted VPQType: " + std::string(1, q) + " for " + fixed::make(v.name, 15),
                                         termination::internal_error, errmes);
        }
        if (q == 'u') {
            // The coefficients are there but the variable's move is unknown, so the rows they
            // touch become untested.
            for (int32_t k = from; k <= to; ++k) valueprocessed[static_cast<std::size_t>(k - 1)] = false;
            continue;
        }
        // A class that does not move adds 0 to the sums and still leaves its entries processed.
        if (!moves(test, q)) continue;
        if (v.type == 'p') {
            for (int32_t k = from; k <= to; ++k) {
                const auto row = static_cast<std::size_t>(m.eqrow[static_cast<std::size_t>(k - 1)] - 1);
                const float coef = m.eqcoef[static_cast<std::size_t>(k - 1)];
                // A percentage change variable moves by 1, so its term is the coefficient itself.
                // The absolute sum shows how large the terms are that should cancel.
                r.eqrowsum[row] += static_cast<double>(coef);
                r.eqrowsumabsterms[row] += std::fabs(coef);
            }
        } else if (v.type == 'c') {
            if (!v.has_levels) {
                r.without_levels.push_back(std::string(fixed::trim(v.name)));
                for (int32_t k = from; k <= to; ++k) valueprocessed[static_cast<std::size_t>(k - 1)] = false;
                continue;
            }
            for (int32_t col = first; col < first + v.ncols; ++col) {
                const int32_t cmp = col - first + 1;
                const std::size_t li = v.constant_levels ? 0 : static_cast<std::size_t>(cmp - 1);
                if (li >= v.levels.size()) {
                    error_text::stop_with_errmes("MGHOMOT", "E-Levels values shorter than the variable",
                                                 termination::internal_error, errmes);
                }
                const double level = v.levels[li];
                for (int32_t k = m.colptr[static_cast<std::size_t>(col - 1)]; k < m.colptr[static_cast<std::size_t>(col)]; ++k) {
                    const auto row = static_cast<std::size_t>(m.eqrow[static_cast<std::size_t>(k - 1)] - 1);
                    const float coef = m.eqcoef[static_cast<std::size_t>(k - 1)];
                    double term;
                    // The term is the coefficient times 1 per cent of the level: level 250 and
                    // coefficient 2 give 5. Only double levels that vary by component are worked
                    // in double precision; the others go through single, so the two branches can
                    // differ in the last digits.
                    if (v.levels_double && !v.constant_levels) {
                        term = level / 100.0 * static_cast<double>(coef);
                    } else {
                        term = static_cast<double>(static_cast<float>(level) / 100.0f * coef);
                    }
                    r.eqrowsum[row] += term;
                    r.eqrowsumabsterms[row] =
                        static_cast<float>(static_cast<double>(r.eqrowsumabsterms[row]) + std::fabs(term));
                }
            }
        }
    }
    // One unprocessed entry is enough to make its whole row untested, whatever the other columns
    // gave.
    for (std::size_t k = 0; k < nz && k < m.eqrow.size(); ++k) {
        if (!valueprocessed[k]) r.eqrownotdone[static_cast<std::size_t>(m.eqrow[k] - 1)] = true;
    }
    // Also catches the early break above, where c has already passed totcol. If variables and
    // columns disagree, coefficients were matched to the wrong variables.
    if (c != m.totcol) {
        say("EqMatrixCol=" + std::to_string(c) + ", TOTCOL=" + std::to_string(m.totcol));
        error_text::stop_with_errmes("MGHOMOT", "E-Expect EqMatrixCol=TOTCOL", termination::internal_error, errmes);
    }
    // Rows are numbered through the condensed blocks without gaps: after blocks of 3 and 2 rows,
    // the next one starts at row 6.
    int32_t row0 = 0;
    for (const block& b : blocks) {
        if (b.eqstat != 'c') continue;
        block_result br;
        br.name = b.name;
        br.neq = b.neq;
        for (int32_t j = 1; j <= b.neq; ++j) {
            const int32_t row = row0 + j;
            if (row > m.totrow) break;
            const auto ri = static_cast<std::size_t>(row - 1);
            if (r.eqrownotdone[ri]) {
                br.all_tested = false;
                ++br.untested;
            }
            // A row whose absolute sum is 0 has no metric to judge; if it is untested, that has
            // already been counted above.
            if (!(r.eqrowsumabsterms[ri] > 0.0f)) continue;
            const float metric = row_metric(r.eqrowsum[ri], r.eqrowsumabsterms[ri]);
            // Only fully evaluated rows can set the worst, and the strict comparison keeps the
            // first of equal ones. relatedsum keeps its sign, while relatedratio is absolute.
            if (!r.eqrownotdone[ri] && metric > br.maxerror) {
                br.maxerror = metric;
                br.relatedsum = static_cast<float>(r.eqrowsum[ri]);
                br.relatedratio = std::fabs(calcratio(r.eqrowsum[ri], r.eqrowsumabsterms[ri]));
                br.relatedsumabs = r.eqrowsumabsterms[ri];
                br.worstrow = row;
            } else if (br.maxerror == 0.0f && br.relatedsumabs == 0.0f) {
                // While no error is found, the first row with terms lends its absolute sum, so a
                // homogeneous block can be told from one with nothing to add up.
                br.relatedsumabs = r.eqrowsumabsterms[ri];
            }
            if (metric > 0.0f) ++br.nbad;
        }
        row0 += b.neq;
        r.blocks.push_back(br);
    }
    return r;
}

void mghomot(char test, const std::vector<variable>& vars, const std::vector<block>& blocks, const lhs& m,
             const std::function<std::string(int32_t)>& row_text, const std::string& report_file,
             const std::string& prognv, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGHOMOT"};
    kv_callinfo::call_frame frame(name);
    const bool real = test == 'r';
    kv_output::kv_to_out_1('t', 0, m_str::str("\\\\n"));
    say(real ? std::string(37, '=') + " REAL homogeneity check " + std::string(36, '=')
             : std::string(35, '=') + " NOMINAL homogeneity check " + std::string(35, '='));
    const result r = compute(test, vars, blocks, m);
    homogeneity_report::unclassified(r.unclassified);
    if (!r.without_levels.empty()) {
        homogeneity_report::heading(27, " VARIABLE(CHANGE) without ORIG_LEVEL value ", 27);
        for (const std::string& n : r.without_levels) say("    " + n);
        say("");
    }
    bool any_untested = false;
    for (const block_result& b : r.blocks) {
        if (b.all_tested) continue;
        if (!any_untested) {
            homogeneity_report::heading(24, " Equation blocks containing untested Components ", 25);
        }
        any_untested = true;
        say("    " + fixed::make(b.name, 20) + " :: " + std::to_string(b.untested) + " out of " + std::to_string(b.neq) +
            " could not be tested");
    }
    if (any_untested) say("");
    std::vector<std::string> lines;
    std::vector<float> worst;
    for (const block_result& b : r.blocks) {
        if (!(b.maxerror > 0.0f)) continue;
        // worstrow counts through the whole matrix, not within the block. Without row_text the
        // block's name stands in for the component.
        lines.push_back(report_line(row_text ? row_text(b.worstrow) : b.name, b.maxerror, b.nbad, b.neq));
        worst.push_back(b.maxerror);
    }
    if (!lines.empty()) {
        std::vector<int32_t> order(lines.size());
        const auto n = static_cast<int32_t>(lines.size());
        // order comes back with line numbers counted from 1, so 1 is taken off when the lines are
        // printed.
        kvqsort(n, true, worst, order);
        homogeneity_report::heading(
            12, " Summary of fully specified Equation components with nonzero metric (NZM) ", 11);
        say("     Equation Block | MaxErrMet in Block |    nNZM  / nEquation| Component with MaxErrMet");
        homogeneity_report::table_rule();
        for (int32_t k = 0; k < n; ++k) say(lines[static_cast<std::size_t>(order[static_cast<std::size_t>(k)] - 1)]);
        say("");
    }
    // The report file.
    std::string desc;
    int32_t unit = homogeneity_report::open_report(report_file, "MGHOMOT", desc, errmes);
    wrcref(unit, prognv, "header", errmes);
    std::vector<std::string> all, condensed;
    for (const variable& v : vars) {
        // 15 for the name, a blank and the class letter make the 17 characters given to putcv
        // below.
        const std::string s = fixed::make(v.name, 15) + " " + std::string(1, v.vpq);
        all.push_back(s);
        if (v.vcstat == 'c') condensed.push_back(s);
    }
    if (!all.empty()) {
        putcv(unit, "VPQT", all, static_cast<int32_t>(all.size()), 1, static_cast<int32_t>(all.size()), 17,
              fixed::make("VPQN (all var). v=Value, p=Price, q=Quantity, n=None, u=Unspecified", 70), errmes);
    }
    if (!condensed.empty()) {
        putcv(unit, "CVPQ", condensed, static_cast<int32_t>(condensed.size()), 1, static_cast<int32_t>(condensed.size()), 17,
              fixed::make("VPQN (condensed var). v=Value,p=Price,q=Quantity,n=None,u=Unspecified", 70), errmes);
    }
    const auto nb = static_cast<int64_t>(r.blocks.size());
    if (nb > 0) {
        std::vector<float> summary(static_cast<std::size_t>(nb * 5), 0.0f);
        std::vector<std::string> names;
        for (int64_t i = 0; i < nb; ++i) {
            const block_result& b = r.blocks[static_cast<std::size_t>(i)];
            // The order must match the titles in columns below. Storage is by columns: with 3
            // blocks, MaxErrMet (j = 1) of the last block (i = 2) goes to 1 * 3 + 2 = 5.
            const float cols[5] = {b.all_tested ? 1.0f : 0.0f, b.maxerror, b.relatedsum, b.relatedratio, b.relatedsumabs};
            for (int j = 0; j < 5; ++j) summary[static_cast<std::size_t>(j * nb + i)] = cols[j];
            names.push_back(fixed::make(fixed::trim(shorteneqname(b.name)), 12));
        }
        const std::vector<std::string> columns{"AllTerm1Not0", "MaxErrMet", "EqSum", "EqRat", "EqSumABS"};
        homogeneity_report::put_table(unit, "0000", "EqSummary",
                                      "Summary across all condensed eq. First col=1 if all terms used", summary, nb,
                                      names, "CondEqNames", columns, "SummaryInfo", errmes);
        // Per block: its rows by EqSum, EqRatio, SumABSTerms and AllTerm1Not0, over its arguments.
        int32_t row0 = 0;
        // r.blocks holds just the condensed blocks, in the order of blocks, so this index may move
        // only after the eqstat test.
        std::size_t condensed_block = 0;
        for (const block& eq : blocks) {
            if (eq.eqstat != 'c') continue;
            const block_result& b = r.blocks[condensed_block++];
            const int64_t neq = b.neq;
            // Too many arguments cost a block its detail table only: its summary row is already
            // written, and row0 must still advance below or later blocks would read the wrong
            // rows.
            if (eq.nargs > max_header_arguments) {
                say("Sorry, cannot write values for equation \"" + std::string(fixed::trim(b.name)) + "\" to HA file");
                say("  since number of equation arguments is " + std::to_string(eq.nargs) + ".");
            } else {
                int64_t product = 1;
                for (const header_sets::argument& a : eq.args) product *= a.size;
                if (product != neq) {
                    error_text::stop_with_errmes("MGHOMOT", "E-Equation rows and argument sets differ",
                                                 termination::internal_error, errmes);
                }
                std::vector<float> info(static_cast<std::size_t>(neq * 4), 0.0f);
                for (int64_t j = 0; j < neq; ++j) {
                    const auto ri = static_cast<std::size_t>(row0 + j);
                    if (ri >= r.eqrowsum.size()) break;
                    info[static_cast<std::size_t>(j)] = static_cast<float>(r.eqrowsum[ri]);
                    // The ratio keeps its sign here, unlike EqRat in the summary. For an untested
                    // row the sums cover just the terms that could be evaluated, which the last
                    // column flags with 0.
                    info[static_cast<std::size_t>(neq + j)] = calcratio(r.eqrowsum[ri], r.eqrowsumabsterms[ri]);
                    info[static_cast<std::size_t>(2 * neq + j)] = r.eqrowsumabsterms[ri];
                    info[static_cast<std::size_t>(3 * neq + j)] = r.eqrownotdone[ri] ? 0.0f : 1.0f;
                }
                const std::string t(fixed::trim(b.name));
                const std::string csname = t.size() <= 12 ? t : t.substr(0, 6) + "@@" + t.substr(t.size() - 4);
                // condensed_block has already moved on, so the first block is 0001 and 0000 stays
                // with the summary.
                const std::string header = fortran_format::format_int("I4.4", static_cast<int32_t>(condensed_block));
                const std::string lname = fixed::make(b.name, 20) + (b.all_tested ? " All info available here"
                                                                                  : " Some info not available here");
                homogeneity_report::put_detail(unit, header, csname, lname, info, eq.args,
                                               {"EqSum", "EqRatio", "SumABSTerms", "AllTerm1Not0"}, "Details", errmes);
            }
            row0 += b.neq;
        }
    }
    // Close the file first, then give back its unit with the desc that open_report set.
    clnwhf(unit, "keep", errmes);
    kvuni2("end", unit, desc, errmes);
    kv_output::kv_to_out_1('t', 0,
                           m_str::str("\\\\n Equation row sum info written to Homogeneity Report file:\\\\n   " +
                                      std::string(fixed::trim(report_file)) + "."));
    kv_output::kv_to_out_1('t', 0, m_str::str("\\\\n"));
    say(real ? std::string(34, '=') + " END OF REAL homogeneity check " + std::string(34, '=')
             : std::string(33, '=') + " END OF NOMINAL homogeneity check " + std::string(32, '='));
    kv_output::kv_to_out_1('t', 0, m_str::str("\\\\n"));
}

}  // namespace homotest
