// The classic solve road ("KorvineLU = no ;", and its LU28 form with "M28 = yes ;") against
// the default road on the trade model: for every solution method the cumulative results agree
// with the default road's within the rounding that the LHS's condition allows (the trade LHS
// is small and scaled by its shares; an error of 1e-4 relative is a hundred times what its
// condition gives single precision), and LU28 analyses only the first step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/text_search.h"
#include "trade/trade_fixture.h"

namespace {

using namespace trade_test;

using test_support::count_of;

const std::string shocks = "shock supf(\"toil\",\"dale\") = 20 ;\nshock pnum = 10 ;\n";

struct method_case {
    const char* name;
    const char* method_word;
    const char* steps;
    int factorised_calls;
};

const std::vector<method_case> methods = {
    {"johansen", "johansen", "1", 1},
    {"euler", "euler", "4", 4},
    {"midpoint", "midpoint", "2 4 6", 1 + 1 + 3 + 5},
    {"gragg", "gragg", "2 4 6", 1 + 2 + 4 + 6},
};

void expect_agree(const results& got, const results& want) {
    ASSERT_EQ(got.size(), want.size());
    for (const auto& [name, values] : want) {
        ASSERT_TRUE(got.contains(name)) << name;
        const std::vector<double>& g = got.at(name);
        ASSERT_EQ(g.size(), values.size()) << name;
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Other factors or other pivots: the arithmetic differs, to the LHS's rounding.
            EXPECT_NEAR(g[i], values[i], 1e-4 * std::max(1.0, std::fabs(values[i]))) << name << " " << i;
        }
    }
}

class trade_classic_road : public trade_run {};

TEST_F(trade_classic_road, every_method_agrees_with_the_default_road) {
    for (const method_case& m : methods) {
        SCOPED_TRACE(m.name);
        const std::string base = m.name;
        const results want = solved(base, command_file(base, m.method_word, m.steps, shocks));
        ASSERT_FALSE(want.empty());
        const results lu48 =
            solved(base + "-lu48", command_file(base + "-lu48", m.method_word, m.steps, shocks, "KorvineLU = no ;\n"));
        expect_agree(lu48, want);
        const std::string lu48_log = test_support::read_file(dir.file(base + "-lu48.log"));
        EXPECT_EQ(count_of(lu48_log, " [Calling LU48AG with LHSNZ="), 1u) << lu48_log;
        EXPECT_EQ(count_of(lu48_log, "(Calculating the LU decomposition reusing pivots.)"),
                  static_cast<std::size_t>(m.factorised_calls - 1))
            << lu48_log;
        const std::string lu28_name = base + "-lu28";
        const results lu28 = solved(
            lu28_name, command_file(lu28_name, m.method_word, m.steps, shocks, "KorvineLU = no ;\nM28 = yes ;\n"));
        expect_agree(lu28, want);
        const std::string text = test_support::read_file(dir.file(lu28_name + ".log"));
        EXPECT_EQ(count_of(text, "(After LU decomposition by LU28A, the total number of"), 1u) << text;
        EXPECT_EQ(count_of(text, "(Calculating the LU decomposition reusing pivots.)"),
                  static_cast<std::size_t>(m.factorised_calls - 1))
            << text;
    }
}

// Scaled equations and a transposed LHS on the classic LU48 road give the default road's
// results too.
TEST_F(trade_classic_road, scaled_and_transposed_lu48_agree) {
    const results want = solved("plain", command_file("plain", "gragg", "2 4 6", shocks));
    ASSERT_FALSE(want.empty());
    const std::vector<std::pair<std::string, std::string>> variants = {
        {"scaled", "KorvineLU = no ;\nscale equations = yes ;\n"},
        {"transposed", "KorvineLU = no ;\nLU decompose transpose = yes ;\n"},
        {"scaled-lu28", "KorvineLU = no ;\nM28 = yes ;\nscale equations = yes ;\n"},
    };
    for (const auto& [name, extra] : variants) {
        SCOPED_TRACE(name);
        expect_agree(solved(name, command_file(name, "gragg", "2 4 6", shocks, extra)), want);
    }
}

// Automatic accuracy with a shock large enough that the first subinterval is redone: the
// classic road's pivot records start again with the redone subinterval, and both classic
// forms end with the default road's results.
TEST_F(trade_classic_road, a_redone_subinterval_agrees_with_the_default_road) {
    const std::string big = "shock supf(\"toil\",\"dale\") = 60 ;\nshock pnum = 10 ;\n";
    const std::string accuracy = "automatic accuracy = yes ;\naccuracy figures = 6 ;\n";
    const auto r = run("auto", command_file("auto", "gragg", "2 4 6", big, accuracy));
    ASSERT_EQ(r.exit_status, 0) << r.out;
    ASSERT_TRUE(contains(r.out, "+++>  Redoing subinterval number 1.")) << r.out;
    const results want = results_of(headers("auto.sl4"));
    for (const char* road : {"KorvineLU = no ;\n", "KorvineLU = no ;\nM28 = yes ;\n"}) {
        SCOPED_TRACE(road);
        const auto c = run("auto-classic", command_file("auto-classic", "gragg", "2 4 6", big, accuracy + road));
        ASSERT_EQ(c.exit_status, 0) << c.out;
        EXPECT_TRUE(contains(c.out, "+++>  Redoing subinterval number 1.")) << c.out;
        expect_agree(results_of(headers("auto-classic.sl4")), want);
    }
}

// The same redo with shared memory: the redo gives the nonzero store back, and the redone
// first step, which organises no equations, takes the run's largest sizes again before it
// reads the attempt's stored columns and factors. Every classic form ends with the results
// of the run without sharing, bit for bit.
TEST_F(trade_classic_road, a_subinterval_redone_under_shared_memory_keeps_its_results) {
    const std::string big = "shock supf(\"toil\",\"dale\") = 60 ;\nshock pnum = 10 ;\n";
    const std::string accuracy = "automatic accuracy = yes ;\naccuracy figures = 6 ;\nKorvineLU = no ;\n";
    for (const char* form : {"", "M28 = yes ;\n", "NRP = yes ;\n"}) {
        SCOPED_TRACE(form);
        const auto plain = run("plain", command_file("plain", "gragg", "2 4 6", big, accuracy + form));
        ASSERT_EQ(plain.exit_status, 0) << plain.out;
        const auto shared =
            run("shared", command_file("shared", "gragg", "2 4 6", big, accuracy + form + "share_memory yes ;\n"));
        ASSERT_EQ(shared.exit_status, 0) << shared.out;
        EXPECT_TRUE(contains(shared.out, "+++>  Redoing subinterval number 1.")) << shared.out;
        EXPECT_EQ(results_of(headers("shared.sl4")), results_of(headers("plain.sl4")));
    }
}

// The block ends of each report of them in a run's output: the lines after the heading
// "Diagonal blocks end at rows:", each at most 78 characters after its leading blank, the
// ends joined by ", " and a run of three or more given as "first - last".
std::vector<std::vector<int>> block_ends(const std::vector<std::string>& lines) {
    std::vector<std::vector<int>> reports;
    bool in_ends = false;
    for (const std::string& line : lines) {
        if (in_ends && line.size() > 2 && line.find_first_not_of(" 0123456789,-") == std::string::npos) {
            EXPECT_LE(line.size(), 80u) << line;
            std::istringstream in(line);
            for (std::string item; std::getline(in, item, ',');) {
                int first = 0, last = 0;
                const int n = std::sscanf(item.c_str(), " %d - %d", &first, &last);
                EXPECT_TRUE(n == 1 || (n == 2 && last >= first + 2)) << line;
                for (int e = first; e <= (n == 2 ? last : first); ++e) reports.back().push_back(e);
            }
            continue;
        }
        in_ends = line == "  Diagonal blocks end at rows:";
        if (in_ends) reports.emplace_back();
    }
    return reports;
}

// The block reports of a fresh LU48 analysis (debug switches 2, 102, 110 and 150): the
// blocks end where their sizes add up to (the ends listed compactly on lines of their own
// after their heading, at most 78 characters wide), the listing names a pivot for every
// position once, in order, with its equation and variable.
TEST_F(trade_classic_road, the_block_reports_cover_every_position) {
    const auto r = run("blocks", command_file("blocks", "euler", "1", shocks,
                                              "KorvineLU = no ;\ndebug options = 2 102 110 150 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out;
    const std::vector<std::string> lines = test_support::lines_of(r.out);
    int blocks = -1;
    std::vector<int> ends, sizes, pivots;
    for (const std::string& line : lines) {
        int a = 0, b = 0;
        if (std::sscanf(line.c_str(), "  There are %d diagonal blocks.", &a) == 1) blocks = a;
        if (std::sscanf(line.c_str(), " Block number %d, size %d.", &a, &b) == 2) sizes.push_back(b);
        if (std::sscanf(line.c_str(), " Block %d, pivot number %d. Eq: ", &a, &b) == 2) {
            pivots.push_back(b);
            EXPECT_TRUE(contains(line, ". Eq: E_") && contains(line, ", Var: ")) << line;
        }
    }
    const std::vector<std::vector<int>> reports = block_ends(lines);
    ASSERT_EQ(reports.size(), 1u) << r.out;
    ends = reports.front();
    ASSERT_GT(blocks, 0) << r.out;
    ASSERT_EQ(ends.size(), static_cast<std::size_t>(blocks));
    // The sizes are listed twice (diagonal check, then pivot listing).
    ASSERT_EQ(sizes.size(), 2u * static_cast<std::size_t>(blocks));
    int end = 0;
    for (int k = 0; k < blocks; ++k) {
        end += sizes[static_cast<std::size_t>(k)];
        EXPECT_EQ(ends[static_cast<std::size_t>(k)], end) << k;
        EXPECT_EQ(sizes[static_cast<std::size_t>(k + blocks)], sizes[static_cast<std::size_t>(k)]) << k;
    }
    ASSERT_EQ(pivots.size(), static_cast<std::size_t>(end));
    for (std::size_t p = 0; p < pivots.size(); ++p) EXPECT_EQ(pivots[p], static_cast<int>(p) + 1);
    EXPECT_TRUE(contains(r.out, "[End of info about diagonal and off-diagonal blocks.] ----")) << r.out;
    EXPECT_TRUE(contains(r.out, "Beginning check on diag entries") && contains(r.out, "Ended check on diag entries"));
}

// The LU28 form's block statistics (debug switches 2 and 102) list the block ends the same way:
// rising, the last at the last row, the single-row blocks at the end as one run.
TEST_F(trade_classic_road, the_lu28_block_ends_are_listed_compactly) {
    const auto r = run("ends28", command_file("ends28", "euler", "1", shocks,
                                              "KorvineLU = no ;\nM28 = yes ;\ndebug options = 2 102 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out;
    const std::vector<std::vector<int>> reports = block_ends(test_support::lines_of(r.out));
    ASSERT_EQ(reports.size(), 1u) << r.out;
    const std::vector<int>& ends = reports.front();
    ASSERT_GT(ends.size(), 2u) << r.out;
    EXPECT_TRUE(std::is_sorted(ends.begin(), ends.end()) &&
                std::adjacent_find(ends.begin(), ends.end()) == ends.end());
    EXPECT_TRUE(contains(r.out, "\n  Diagonal blocks end at rows:\n  1, 44 - 47\n")) << r.out;
}

// The developer pauses before the LU48 analysis (debug switch 135) and at each block's LU50
// analysis (136) say so, and a run from a Command file goes on without waiting for an answer:
// it ends normally with the results of a run without them.
TEST_F(trade_classic_road, the_debug_pauses_do_not_wait_in_a_run_from_a_command_file) {
    const results want = solved("plain", command_file("plain", "euler", "4", shocks, "KorvineLU = no ;\n"));
    ASSERT_FALSE(want.empty());
    const auto r = run("pauses", command_file("pauses", "euler", "4", shocks,
                                              "KorvineLU = no ;\ndebug options = 135 136 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out;
    EXPECT_GT(count_of(r.out, " About to call LU48AG. C/R to continue\n"), 0u) << r.out;
    EXPECT_GT(count_of(r.out, " Called LU50AG. C/R to continue\n"), 0u) << r.out;
    expect_agree(results_of(headers("pauses.sl4")), want);
}

// A reuse of pivots that fails (debug switch 38 makes every successful one count as failed)
// restores the LHS of the pivots and analyses it afresh: every later step is analysed, and
// the results are the default road's.
TEST_F(trade_classic_road, a_failed_reuse_analyses_afresh) {
    const results want = solved("plain", command_file("plain", "gragg", "2 4 6", shocks));
    ASSERT_FALSE(want.empty());
    const std::string name = "failing";
    const results got =
        solved(name, command_file(name, "gragg", "2 4 6", shocks, "KorvineLU = no ;\ndebug options = 38 ;\n"));
    expect_agree(got, want);
    const std::string text = test_support::read_file(dir.file(name + ".log"));
    const std::size_t calls = 1 + 2 + 4 + 6;
    EXPECT_EQ(count_of(text, "DEBG(38). Pretending reuse in LU48B failed."), calls - 1) << text;
    EXPECT_EQ(count_of(text, " (Although reusing pivots was unsuccessful, we can continue the"), calls - 1) << text;
    EXPECT_EQ(count_of(text, "   [CPU time for (unsuccessful) LU48B is "), calls - 1) << text;
    EXPECT_EQ(count_of(text, "   Elapsed time for (unsuccessful) LU48B is:"), calls - 1) << text;
    EXPECT_EQ(count_of(text, " [Calling LU48AG with LHSNZ="), calls) << text;

    // Debug switch 54 checks every LHS restored after a failed reuse against the step's LHS
    // kept before the attempt.
    const std::string checked = "checked";
    expect_agree(solved(checked, command_file(checked, "gragg", "2 4 6", shocks,
                                              "KorvineLU = no ;\ndebug options = 38 54 ;\n")),
                 want);
    const std::string checks = test_support::read_file(dir.file(checked + ".log"));
    EXPECT_EQ(count_of(checks, " [DEBG(54). Checked restored LHS is ok]"), calls - 1) << checks;
}

// Debug switch 180 with failed reuses: each fresh analysis takes the pivot sequence held, also
// when a later step's pivots are the ones in force (their area follows the LHS copy that the
// fresh analysis rewrites). The run completes with the results of the failed reuses analysed
// afresh.
TEST_F(trade_classic_road, a_failed_reuse_analyses_with_the_pivots_held) {
    const results want = solved("failing", command_file("failing", "gragg", "2 4 6", shocks,
                                                        "KorvineLU = no ;\ndebug options = 38 ;\n"));
    ASSERT_FALSE(want.empty());
    const std::string name = "held";
    const auto r = run(name, command_file(name, "gragg", "2 4 6", shocks, "KorvineLU = no ;\ndebug options = 38 180 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out;
    // The analysis with the pivots held has other blocks than a fresh one: other arithmetic.
    expect_agree(results_of(headers(name + ".sl4")), want);
    const std::string text = test_support::read_file(dir.file(name + ".log"));
    const std::size_t calls = 1 + 2 + 4 + 6;
    EXPECT_EQ(count_of(text, "DEBG(38). Pretending reuse in LU48B failed."), calls - 1) << text;
    EXPECT_EQ(count_of(text, "Calling LU48AG with JOB=2"), calls - 1) << text;
}

// Debug switch 8 on the LU28 form: each growth estimate is a number followed by one full stop,
// also a whole value whose real form ends in its point (a large shock makes the later steps'
// estimates exceed a million).
TEST_F(trade_classic_road, the_lu28_growth_estimates_end_in_one_full_stop) {
    const std::string name = "growth";
    const auto r = run(name, command_file(name, "euler", "3", "shock supf(\"toil\",\"dale\") = 4000 ;\n",
                                          "KorvineLU = no ;\nM28 = yes ;\ndebug options = 8 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out;
    const std::regex line(R"(\n  \("Growth" estimate from LU28[AB] is (\S+)\)\n)");
    std::size_t lines = 0, whole = 0;
    for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), line); it != std::sregex_iterator(); ++it) {
        ++lines;
        std::string value = (*it)[1];
        ASSERT_TRUE(value.ends_with('.')) << value;
        value.pop_back();
        EXPECT_FALSE(value.ends_with('.')) << value;
        std::size_t used = 0;
        const double v = std::stod(value, &used);
        EXPECT_EQ(used, value.size()) << value;
        if (v >= 1e6 && v < 1e7) ++whole;
    }
    EXPECT_EQ(lines, 3u) << r.out;
    EXPECT_GT(whole, 0u) << r.out;
}

// Diagonal pivots only (debug switch 154) with a threshold no diagonal entry meets (207 with
// "Pivot parameter = 0.5 ;"): the analysis falls back to the full block, the flag it returns is
// a note, and the run ends with the default road's results (other pivots: to rounding).
TEST_F(trade_classic_road, no_acceptable_diagonal_pivot_is_a_note) {
    const results want = solved("plain", command_file("plain", "gragg", "2 4 6", shocks));
    ASSERT_FALSE(want.empty());
    const std::string name = "diagonal";
    const auto r = run(name, command_file(name, "gragg", "2 4 6", shocks,
                                          "KorvineLU = no ;\ndebug options = 154 207 ;\nPivot parameter = 0.5 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out;
    EXPECT_EQ(count_of(r.out, "\n   [After call to lu48a, INFO(1) = 4.]\n"), 1u) << r.out;
    expect_agree(results_of(headers(name + ".sl4")), want);
}

// With debug switch 54 every failed reuse checks the LHS it restored against the copy kept
// before the reuse, entry by entry; the restored LHS equals it at every step.
TEST_F(trade_classic_road, a_failed_reuse_checks_the_restored_lhs) {
    const results want = solved("plain", command_file("plain", "euler", "4", shocks));
    ASSERT_FALSE(want.empty());
    const std::string name = "checked";
    const results got =
        solved(name, command_file(name, "euler", "4", shocks, "KorvineLU = no ;\ndebug options = 38 54 ;\n"));
    expect_agree(got, want);
    const std::string text = test_support::read_file(dir.file(name + ".log"));
    EXPECT_EQ(count_of(text, " (Although reusing pivots was unsuccessful, we can continue the"), 3) << text;
    EXPECT_EQ(count_of(text, " [DEBG(54). Checked restored LHS is ok]"), 3) << text;
    EXPECT_EQ(count_of(text, "in matrix 1"), 0) << text;
}

// A closure that leaves an equation without an endogenous entry (the numeraire's price and
// the price it fixes both exogenous, one supply endogenous instead) makes the classic road's
// LHS structurally singular: the empty row is named and the run ends before any solve.
TEST_F(trade_classic_road, an_equation_without_endogenous_entries_ends_the_run) {
    for (const char* extra : {"KorvineLU = no ;\n", "KorvineLU = no ;\nM28 = yes ;\n"}) {
        SCOPED_TRACE(extra);
        const auto r = run("empty", command_file("empty", "euler", "2", "shock pnum = 10 ;\n", extra,
                                                 "exogenous supf pnum wfac(\"toil\",\"dale\") ;\n"
                                                 "endogenous supf(\"toil\",\"dale\") ;\nrest endogenous ;\n"));
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(contains(r.out, "    no coefficients shown:\n    E_pnum\n")) << r.out;
        EXPECT_TRUE(contains(r.out, "The LHS Matrix must be structurally singular because\n    at least one row or column "
                                    "contains no entries."))
            << r.out;
        EXPECT_TRUE(contains(r.out, " (ERROR RETURN FROM ROUTINE:MGSIM)\n (E-One row or column of LHS Matrix has no "
                                    "entries)"))
            << r.out;
        EXPECT_FALSE(contains(r.out, "(Calculating the LU decomposition.)")) << r.out;
        EXPECT_FALSE(fs::exists(dir.file("empty.sl4")));
    }
}

// A nonzero store too small for LU28's factors is enlarged and the step run again from the
// entries the equations left; the results are those of a store large enough from the start.
TEST_F(trade_classic_road, a_store_too_small_is_enlarged_and_the_step_redone) {
    const results want = solved("plain", command_file("plain", "gragg", "2 4 6", shocks));
    ASSERT_FALSE(want.empty());
    const std::string name = "small";
    const results got = solved(name, command_file(name, "gragg", "2 4 6", shocks,
                                                  "KorvineLU = no ;\nM28 = yes ;\nstart with MMNZ = 360 ;\n"
                                                  "start with MMNZ1 = 360 ;\n"));
    expect_agree(got, want);
    const std::string text = test_support::read_file(dir.file(name + ".log"));
    // Each redo numbers the store's allocations in the run (the growths of the store before the
    // factorisations count too), so the numbers rise from redo to redo; LU28A asks for a little
    // more each time until its factors fit, and the first step never runs again after that.
    const std::string redo = "(Redoing simulation with MMNZ allocation number ";
    const std::size_t redos = count_of(text, redo);
    EXPECT_GE(redos, 1u) << text;
    int last = 0;
    for (std::size_t at = text.find(redo); at != std::string::npos; at = text.find(redo, at + 1)) {
        const int number = std::stoi(text.substr(at + redo.size()));
        EXPECT_GT(number, last) << text;
        last = number;
    }
    EXPECT_EQ(count_of(text, "(Beginning simulation for pass number 1 of a 3-pass simulation.)"), redos + 1) << text;
}

}  // namespace

namespace {

// The first step's factors from the LU file of an earlier run (with its Equations file): the
// pivot work file then holds no pivots to reuse at the second steps, which analyse afresh
// whatever the reuse strategy, and the later steps reuse those; the results are the default
// road's.
TEST_F(trade_classic_road, after_the_factors_of_an_lu_file_the_second_steps_analyse_afresh) {
    const results want = solved("plain", command_file("plain", "gragg", "2 4 6", shocks));
    ASSERT_FALSE(want.empty());
    ASSERT_FALSE(solved("saving", command_file("saving", "gragg", "2 4 6", shocks,
                                               "save LU file kept ;\nequations file = kept ;\n"))
                     .empty());
    fs::copy_file(dir.file("saving.slc"), dir.file("kept.slc"));
    const std::size_t calls = 1 + 2 + 4 + 6;
    for (const char* strategy : {"", "pivots keep adding LU48 = no ;\n", "pivots modify LU48 = no ;\n"}) {
        SCOPED_TRACE(strategy);
        const std::string name = "reading";
        const results got =
            solved(name, command_file(name, "gragg", "2 4 6", shocks,
                                      std::string("use LU file kept ;\nuse equations file kept ;\nKorvineLU = no ;\n") +
                                          strategy,
                                      ""));
        expect_agree(got, want);
        const std::string text = test_support::read_file(dir.file(name + ".log"));
        EXPECT_EQ(count_of(text, "(Old LU decomposition read.)"), 1u) << text;
        EXPECT_EQ(count_of(text, " [Calling LU48AG with LHSNZ="), 3u) << text;
        EXPECT_EQ(count_of(text, "(Calculating the LU decomposition reusing pivots.)"), calls - 1 - 3) << text;
    }
}

}  // namespace

namespace {

// LU28 factors saved to an LU file, in either file style, are read back by a later run on the
// LU28 road in place of its first factorisation (the later steps refactorise on their
// pivots); the updated data are those of the run that saved them, bit for bit.
TEST_F(trade_classic_road, lu28_factors_from_an_lu_file_replace_the_first_factorisation) {
    const std::string lu28 = "KorvineLU = no ;\nM28 = yes ;\n";
    for (const std::string style : {"ha", "4b"}) {
        SCOPED_TRACE(style);
        const std::vector<std::string> words =
            style == "4b" ? std::vector<std::string>{"-deb=184"} : std::vector<std::string>{};
        const std::string saved = "kept" + style, name = "reading" + style;
        const auto base = run(saved,
                              command_file(saved, "euler", "2", shocks,
                                           lu28 + "save LU file " + saved + " ;\nequations file = " + saved + " ;\n"),
                              words);
        ASSERT_EQ(base.exit_status, 0) << base.out;
        const auto r = run(name,
                           command_file(name, "euler", "2", shocks,
                                        lu28 + "use LU file " + saved + " ;\nuse equations file " + saved +
                                            " ;\nuse slc file " + saved + " ;\n",
                                        ""),
                           words);
        ASSERT_EQ(r.exit_status, 0) << r.out;
        const std::string text = test_support::read_file(dir.file(name + ".log"));
        EXPECT_EQ(count_of(text, "(Old LU decomposition read.)"), 1u) << text;
        EXPECT_EQ(count_of(text, "(After LU decomposition by LU28A, the total number of"), 0u) << text;
        const auto ub = headers(saved + "-upd.har"), ua = headers(name + "-upd.har");
        for (const char* header : {"VFAC", "VFLO", "WLEV", "PLEV"}) {
            EXPECT_EQ(ua.at(header).reals(), ub.at(header).reals()) << header;
        }
    }
}

// A first subinterval redone by automatic accuracy takes its first factors from the old LU
// file again, on either road, and its LHS (for the residual checks) from the old Equations
// file as the first attempt did: the results are those of the run on that road without the
// LU file, bit for bit on the default road, which saved the file; the classic road's own
// factors are not those of the file.
TEST_F(trade_classic_road, a_redone_first_subinterval_reads_the_lu_file_again) {
    const std::string large = "shock supf(\"toil\",\"dale\") = 200 ;\n";
    const std::string accuracy =
        "automatic accuracy = yes ;\nsubintervals = 2 ;\naccuracy figures = 3 ;\naccuracy percent = 100 ;\n";
    ASSERT_FALSE(solved("saving", command_file("saving", "gragg", "2 4 6", shocks,
                                               "save LU file kept ;\nequations file = kept ;\n"))
                     .empty());
    fs::copy_file(dir.file("saving.slc"), dir.file("kept.slc"));
    for (const std::string road : {"", "KorvineLU = no ;\n"}) {
        SCOPED_TRACE(road);
        const results want = solved(
            "plain", command_file("plain", "euler", "1 2 3", large, accuracy + "use equations file kept ;\n" + road));
        ASSERT_FALSE(want.empty());
        const std::string name = "reading";
        const results got = solved(
            name, command_file(name, "euler", "1 2 3", large,
                               accuracy + "use LU file kept ;\nuse equations file kept ;\n" + road, ""));
        if (road.empty()) {
            EXPECT_EQ(got, want);
        } else {
            expect_agree(got, want);
        }
        const std::string text = test_support::read_file(dir.file(name + ".log"));
        EXPECT_GE(count_of(text, " +++>  Redoing subinterval number 1."), 1u) << text;
        EXPECT_EQ(count_of(text, "(Old LU decomposition read.)"), 1 + count_of(text, " +++>  Redoing subinterval number 1."))
            << text;
    }
}

}  // namespace

namespace {

// An old LU file made with scaled equations turns scaling on in a run that did not ask for
// it, on either road; the scale factors then get their room, and the results are those of
// the run that made the file. Within a tolerance: the file comes from the default road, whose
// later steps reuse the pivots of an analysis the reading run never made, and the classic
// road factorises its later steps otherwise; trade_saved_lu_pairs compares each road with
// itself bit for bit.
TEST_F(trade_classic_road, an_lu_file_of_scaled_equations_scales_the_run) {
    const results want = solved("saving", command_file("saving", "gragg", "2 4 6", shocks,
                                                       "scale equations = yes ;\nsave LU file kept ;\n"
                                                       "equations file = kept ;\n"));
    ASSERT_FALSE(want.empty());
    fs::copy_file(dir.file("saving.slc"), dir.file("kept.slc"));
    struct road_case {
        const char* statements;
        const char* said;
    };
    const std::vector<road_case> roads = {
        {"", "\n  Scaling the equations since this was done when producing the LU file.)\n"},
        {"KorvineLU = no ;\n", "\n  (Will scale the equations since this was done when producing the LU file.)\n"},
    };
    for (const road_case& road : roads) {
        SCOPED_TRACE(road.statements);
        const std::string name = "reading";
        const auto r = run(name, command_file(name, "gragg", "2 4 6", shocks,
                                              std::string("use LU file kept ;\nuse equations file kept ;\n") +
                                                  road.statements,
                                              ""));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, road.said)) << r.out;
        expect_agree(results_of(headers(name + ".sl4")), want);
    }
}

// "share_memory yes ;" keeps the solutions on their work files between uses; every value comes
// back, so the results and their subtotals are bit for bit those of the same road in memory.
TEST_F(trade_classic_road, low_memory_gives_the_results_of_the_run_in_memory) {
    const std::string extra = "KorvineLU = no ;\nsubintervals = 2 ;\nsubtotal supf = shock to supf ;\n";
    const auto plain = run("plain", command_file("plain", "gragg", "2 4 6", shocks, extra));
    ASSERT_EQ(plain.exit_status, 0) << plain.out;
    const auto low = run("low", command_file("low", "gragg", "2 4 6", shocks, extra + "share_memory yes ;\n"));
    ASSERT_EQ(low.exit_status, 0) << low.out;
    EXPECT_TRUE(contains(low.out, " [Sharing memory.]"));
    for (const char* head : {"CUMS", "001S"}) {
        const results want = results_of(headers("plain.sl4"), head);
        ASSERT_FALSE(want.empty());
        EXPECT_EQ(results_of(headers("low.sl4"), head), want) << head;
    }
}

// Lines that hold only numbers, as the list-directed print of an array writes them.
std::size_t number_lines(const std::string& out) {
    static const std::regex numbers(R"(^( +-?[0-9]+\.[0-9]+(E[-+][0-9]+)?)+ *$)");
    std::istringstream lines(out);
    std::size_t n = 0;
    for (std::string line; std::getline(lines, line);) n += std::regex_match(line, numbers) ? 1 : 0;
    return n;
}

// With "SSL = all ;" the Solution file keeps each calculation's own results; under memory
// sharing they are read back from the multi-step solutions' work file (which ended the run
// as an internal error, the count read back taken for the columns in use), and they are
// those of the run in memory. Debug option 123 prints the multi-step solutions at each swap
// and changes no result.
TEST_F(trade_classic_road, the_separate_solutions_come_back_from_their_work_file) {
    const std::string extra = "KorvineLU = no ;\nSSL = all ;\n";
    const auto plain = run("plain", command_file("plain", "gragg", "2 4 6", shocks, extra));
    ASSERT_EQ(plain.exit_status, 0) << plain.out;
    for (const bool printed : {false, true}) {
        SCOPED_TRACE(printed ? "debug option 123" : "plain");
        const std::string name = printed ? "low123" : "low";
        const auto low = run(name, command_file(name, "gragg", "2 4 6", shocks, extra + "share_memory yes ;\n"),
                             printed ? std::vector<std::string>{"-deb=123"} : std::vector<std::string>{});
        ASSERT_EQ(low.exit_status, 0) << low.out;
        EXPECT_TRUE(contains(low.out, " [Sharing memory.]"));
        if (printed) {
            EXPECT_GT(number_lines(low.out), number_lines(plain.out) + 100) << low.out;
        }
        for (const char* head : {"CUMS", "001S", "002S", "003S"}) {
            const results want = results_of(headers("plain.sl4"), head);
            ASSERT_FALSE(want.empty()) << head;
            EXPECT_EQ(results_of(headers(name + ".sl4"), head), want) << head;
        }
    }
}

}  // namespace

namespace {

// An LU file saved from the LU28 decomposition gives a later run on that road its first
// factors: below the copy of the LHS that the iterative refinement needs, or (without the
// refinement, "NIR = yes ;") in the whole store. The later steps reuse the pivots of those
// factors as they reuse those of a computed first step, so nothing is analysed afresh, and
// the results are those of the run that factorised and saved them.
TEST_F(trade_classic_road, an_lu_file_of_lu28_factors_serves_a_later_run) {
    const std::string lu28 = "KorvineLU = no ;\nM28 = yes ;\n";
    const std::size_t calls = 1 + 2 + 4 + 6;
    for (const std::string refinement : {"", "NIR = yes ;\n"}) {
        SCOPED_TRACE(refinement);
        const results want = solved("saving", command_file("saving", "gragg", "2 4 6", shocks,
                                                           lu28 + refinement +
                                                               "save LU file kept ;\nequations file = kept ;\n"));
        ASSERT_FALSE(want.empty());
        fs::copy_file(dir.file("saving.slc"), dir.file("kept.slc"), fs::copy_options::overwrite_existing);
        const std::string name = "reading";
        const results got = solved(
            name, command_file(name, "gragg", "2 4 6", shocks,
                               "use LU file kept ;\nuse equations file kept ;\n" + lu28 + refinement, ""));
        EXPECT_EQ(got, want);
        const std::string text = test_support::read_file(dir.file(name + ".log"));
        EXPECT_EQ(count_of(text, "(Old LU decomposition read.)"), 1u) << text;
        EXPECT_EQ(count_of(text, "(After LU decomposition by LU28A, the total number of"), 0u) << text;
        EXPECT_EQ(count_of(text, "(Calculating the LU decomposition reusing pivots.)"), calls - 1) << text;
    }
}

// Under automatic accuracy the LU28 file stays open, and a redone first subinterval reads its
// factors again: the results are those of the run on that road that factorised its own.
TEST_F(trade_classic_road, a_redone_first_subinterval_reads_the_lu28_file_again) {
    const std::string large = "shock supf(\"toil\",\"dale\") = 200 ;\n";
    const std::string settings = "automatic accuracy = yes ;\nsubintervals = 2 ;\naccuracy figures = 4 ;\n"
                                 "accuracy percent = 100 ;\nKorvineLU = no ;\nM28 = yes ;\n";
    ASSERT_FALSE(solved("saving", command_file("saving", "gragg", "2 4 6", large,
                                               settings + "save LU file kept ;\nequations file = kept ;\n"))
                     .empty());
    fs::copy_file(dir.file("saving.slc"), dir.file("kept.slc"));
    const results want =
        solved("plain", command_file("plain", "gragg", "2 4 6", large, settings + "use equations file kept ;\n"));
    ASSERT_FALSE(want.empty());
    const std::string name = "reading";
    const results got = solved(name, command_file(name, "gragg", "2 4 6", large,
                                                  settings + "use LU file kept ;\nuse equations file kept ;\n", ""));
    EXPECT_EQ(got, want);
    const std::string text = test_support::read_file(dir.file(name + ".log"));
    EXPECT_EQ(count_of(text, " +++>  Redoing subinterval number 1."), 1u) << text;
    EXPECT_EQ(count_of(text, "(Old LU decomposition read.)"), 2u) << text;
}

}  // namespace

namespace {

// Debug switch 10 on the LU28 road: every refinement iteration reports its bad count and
// its residual measures against the last accepted ones, and each solution's accuracy check
// gives its residual statistics, whose averages are their sums over their counts.
TEST_F(trade_classic_road, debug_switch_10_reports_the_refinement_and_the_residuals) {
    const auto r = run("residuals", command_file("residuals", "euler", "2", shocks,
                                                 "KorvineLU = no ;\nM28 = yes ;\ndebug options = 10 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out;
    int iterations = 0, checks = 0;
    float sum = -1.0f, count = -1.0f;
    for (const std::string& line : test_support::lines_of(r.out)) {
        int k = 0, bad = 0;
        if (std::sscanf(line.c_str(), " ITERATION number %d. NBAD = %d. SumResidRat=", &k, &bad) == 2) {
            EXPECT_GE(k, 1) << line;
            EXPECT_GE(bad, 0) << line;
            ++iterations;
        }
        float v = 0.0f;
        if (std::sscanf(line.c_str(), " Number of residual ratios is %f.", &v) == 1) count = v;
        if (std::sscanf(line.c_str(), " Sum of residual ratios is %f.", &v) == 1) sum = v;
        if (std::sscanf(line.c_str(), " Average residual ratio is %f.", &v) == 1) {
            ASSERT_GT(count, 0.0f) << line;
            EXPECT_NEAR(v, sum / count, 1e-6f + 1e-3f * std::fabs(v)) << line;
            ++checks;
        }
    }
    EXPECT_GE(iterations, 1) << r.out;
    EXPECT_EQ(checks, 2) << r.out;  // one cumulative solution per step, no subtotals
}

// An old LU file must come from the routines the run asks for: on the classic road LU48
// factors in a run with "M28 = yes ;" and LU28 factors in a run without it, on the default road
// LU28 factors, are refused at the first step, with the advice, and the run leaves no Solution
// file.
TEST_F(trade_classic_road, an_lu_file_of_the_other_routines_is_refused) {
    struct form_case {
        const char* saved_with;
        const char* used_with;
        const char* advice;
        const char* stop;
    };
    const std::vector<form_case> cases = {
        {"KorvineLU = no ;\n", "KorvineLU = no ;\nM28 = yes ;\n",
         " %% Old LU file comes from LU48. So please remove\n  \"M28 = yes ;\" from your Command file and rerun this.",
         "(E-LU from LU48 but asked to use LU28)"},
        {"KorvineLU = no ;\nM28 = yes ;\n", "KorvineLU = no ;\n",
         " %% Old LU file comes from LU28. So please add\n  \"M28 = yes ;\" to your Command file and rerun this.",
         "(E-LU from LU28 but asked to use LU48)"},
        {"KorvineLU = no ;\nM28 = yes ;\n", "",
         "  %% Old LU file is not from LU48. So please adjust\n     \"M28\" flag in from your Command file and rerun this.",
         "(E-LU not from LU48)"},
    };
    for (const form_case& c : cases) {
        SCOPED_TRACE(c.stop);
        ASSERT_FALSE(solved("saving", command_file("saving", "euler", "2", shocks,
                                                   std::string(c.saved_with) +
                                                       "save LU file kept ;\nequations file = kept ;\n"))
                         .empty());
        fs::copy_file(dir.file("saving.slc"), dir.file("kept.slc"), fs::copy_options::overwrite_existing);
        const auto r = run("reading", command_file("reading", "euler", "2", shocks,
                                                   std::string("use LU file kept ;\nuse equations file kept ;\n") +
                                                       c.used_with,
                                                   ""));
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(contains(r.out, c.advice)) << r.out;
        EXPECT_TRUE(contains(r.out, c.stop)) << r.out;
        EXPECT_FALSE(fs::exists(dir.file("reading.sl4")));
    }
}

}  // namespace

namespace {

// The LU alternatives test (debug option 177) keeps the LU48 road's store, whose column array
// "start with MMNZ2 = ... ;" may make the shorter: its LU28 passes work within the shorter
// arrays and need what they need with the store of equal arrays, and the run ends normally;
// an analysis that needs more than the column array holds ends the test as the user's error.
TEST_F(trade_classic_road, the_lu_alternatives_test_takes_a_shorter_column_store) {
    const std::string test = "KorvineLU = no ;\ndebug options = 177 ;\n";
    const auto equal = run("equal", command_file("equal", "euler", "2", shocks, test));
    ASSERT_EQ(equal.exit_status, 0) << equal.out;
    const auto shorter = run("shorter", command_file("shorter", "euler", "2", shocks,
                                                     test + "start with MMNZ = 1000 ;\nstart with MMNZ2 = 500 ;\n"));
    EXPECT_EQ(shorter.exit_status, 0) << shorter.out;
    EXPECT_TRUE(contains(shorter.out, "(Starting with MMNZ=1000, MMNZ1=1000, MMNZ2=500.)")) << shorter.out;
    EXPECT_FALSE(contains(shorter.out, "(E-MINIRN,MINICN problem 1)")) << shorter.out;
    for (const char* pass :
         {"CPU for LU decomp of LHS using LU28 was ", "CPU for LU decomp of transpose of LHS using LU28 was "}) {
        SCOPED_TRACE(pass);
        const auto sizes = [&](const std::string& out) {
            const std::size_t at = out.find(pass);
            const std::size_t from = out.find("Min value", at);
            return at == std::string::npos ? std::string() : out.substr(from, out.find('\n', from) - from);
        };
        EXPECT_FALSE(sizes(equal.out).empty()) << equal.out;
        EXPECT_EQ(sizes(shorter.out), sizes(equal.out)) << shorter.out;
    }
    // A column array too short for the second pass's analysis (LU48 on the transpose wants 405)
    // ends the test as the user's error: the test does not grow the store.
    const auto short_columns =
        run("short-columns", command_file("short-columns", "euler", "2", shocks,
                                          test + "start with MMNZ = 540 ;\nstart with MMNZ2 = 400 ;\n"));
    EXPECT_EQ(short_columns.exit_status, 1) << short_columns.out;
    EXPECT_TRUE(contains(short_columns.out, "(E-Need to redo testing since MMNZ not large enough)"))
        << short_columns.out;
    EXPECT_FALSE(contains(short_columns.out, "internal program error")) << short_columns.out;
}

}  // namespace
