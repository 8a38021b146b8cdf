// The homogeneity test of the left-hand side on small matrices whose row sums are worked
// out here from the dense matrix and the homogeneity change of each column.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "base/fixed_text.h"
#include "har/oracle_files.h"
#include "rungekutta/homotest.h"
#include "support/run_state.h"

namespace {

using homotest::block;
using homotest::variable;
using run_state::contains;

class Homotest : public run_state::dir_test {};

// Entries (row, column, value) put in column order with column pointers.
struct matrix {
    std::vector<float> coef;
    std::vector<int32_t> row, colptr;
    int32_t totrow = 0, totcol = 0;
    std::vector<std::tuple<int32_t, int32_t, float>> entries;

    matrix(int32_t rows, int32_t cols, std::vector<std::tuple<int32_t, int32_t, float>> e)
        : totrow(rows), totcol(cols), entries(std::move(e)) {
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return std::get<1>(a) < std::get<1>(b); });
        colptr.assign(static_cast<std::size_t>(cols) + 1, 0);
        int32_t at = 1;
        for (int32_t c = 1; c <= cols; ++c) {
            colptr[static_cast<std::size_t>(c - 1)] = at;
            for (const auto& [r, cc, v] : entries) {
                if (cc != c) continue;
                coef.push_back(v);
                row.push_back(r);
                ++at;
            }
        }
        colptr[static_cast<std::size_t>(cols)] = at;
    }
    homotest::lhs view() const { return {coef, row, colptr, totrow, totcol}; }
    // Dense row sums for a change vector over the columns.
    std::vector<double> row_sums(const std::vector<double>& change) const {
        std::vector<double> s(static_cast<std::size_t>(totrow), 0.0);
        for (const auto& [r, c, v] : entries) s[static_cast<std::size_t>(r - 1)] += v * change[static_cast<std::size_t>(c - 1)];
        return s;
    }
};

variable pct(const std::string& name, char vpq, int32_t ncols = 1) {
    variable v;
    v.name = name;
    v.vpq = vpq;
    v.type = 'p';
    v.ncols = ncols;
    return v;
}

variable chg(const std::string& name, char vpq, std::vector<double> levels, bool constant = false) {
    variable v;
    v.name = name;
    v.vpq = vpq;
    v.type = 'c';
    v.ncols = constant ? 1 : static_cast<int32_t>(levels.size());
    v.has_levels = !levels.empty();
    v.constant_levels = constant;
    v.levels = std::move(levels);
    return v;
}

TEST_F(Homotest, RowMetricsOfTheEdgeRows) {
    struct row_case {
        double sum;
        float abs;
        float metric;
        float ratio;
    };
    const std::vector<row_case> cases = {
        {0.1, 3.9f, 0.1f / 3.9f, 0.1f / 3.9f},         // large row: the ratio
        {0.002, 0.598f, 0.002f, 0.002f / 0.598f},       // small row: the smaller of ratio and sum
        {6.0e-7, 6.0e-7f, 6.0e-7f, 6.0e-7f},           // ratio capped at the absolute sum
        {-6.0e-7, 6.0e-7f, 6.0e-7f, -1.0f},            // a negative ratio is not capped
        {0.0, 0.0f, 0.0f, 0.0f},
    };
    for (const row_case& c : cases) {
        EXPECT_NEAR(homotest::row_metric(c.sum, c.abs), c.metric, 1e-3f * std::fabs(c.metric) + 1e-12f) << c.sum;
        EXPECT_NEAR(homotest::calcratio(c.sum, c.abs), c.ratio, 1e-3f * std::fabs(c.ratio) + 1e-12f) << c.sum;
    }
    EXPECT_EQ(homotest::shorteneqname("E_abcdefghijklm").substr(0, 12), "E_abcd..jklm");
    EXPECT_EQ(fixed::trim(homotest::shorteneqname("E_short")), "E_short");
}

// Two blocks over a price, a quantity, a value and a change variable with levels: the
// nominal test moves prices and values, the real one quantities and values.
TEST_F(Homotest, RowSumsAgreeWithTheDenseProduct) {
    const matrix m(4, 5,
                   {{1, 1, 2.0f}, {1, 3, -2.0f}, {2, 2, 1.5f}, {2, 3, -1.5f}, {3, 1, 1.0f}, {3, 2, 1.0f},
                    {3, 4, -0.5f}, {3, 5, 4.0f}, {4, 4, 3.0f}, {4, 5, -1.0f}});
    const std::vector<variable> vars = {pct("pp", 'p'), pct("qq", 'q'), pct("vv", 'v'), chg("dc", 'v', {40.0, 250.0})};
    const std::vector<block> blocks = {{"E_one", 'c', 2, 1, {}}, {"E_two", 'c', 2, 1, {}}};
    for (const char test : {'n', 'r'}) {
        const homotest::result r = homotest::compute(test, vars, blocks, m.view());
        // The homogeneity change per column: 1 for moving percentage variables, level/100.
        const std::vector<double> change = {test == 'n' ? 1.0 : 0.0, test == 'r' ? 1.0 : 0.0, 1.0, 0.4, 2.5};
        const std::vector<double> dense = m.row_sums(change);
        for (std::size_t i = 0; i < dense.size(); ++i) EXPECT_NEAR(r.eqrowsum[i], dense[i], 1e-6) << test << i;
        ASSERT_EQ(r.blocks.size(), 2u);
    }
    const homotest::result nominal = homotest::compute('n', vars, blocks, m.view());
    // Row 1 balances (2 - 2), row 2 does not (quantity unchanged): metric 1.5/1.5 = 1.
    EXPECT_EQ(nominal.blocks[0].worstrow, 2);
    EXPECT_FLOAT_EQ(nominal.blocks[0].maxerror, 1.0f);
    EXPECT_EQ(nominal.blocks[0].nbad, 1);
    // Row 3: 1 - 0.2 + 10 = 10.8 over 11.2; row 4: 1.2 - 2.5 = -1.3 over 3.7.
    EXPECT_NEAR(nominal.blocks[1].maxerror, 10.8f / 11.2f, 1e-6f);
    EXPECT_EQ(nominal.blocks[1].worstrow, 3);
}

TEST_F(Homotest, UntestedRowsAndConstantLevels) {
    // Column 1 unspecified, column 2 a change variable without levels, column 3 constant 2.5.
    const matrix m(3, 3, {{1, 1, 1.0f}, {1, 3, 4.0f}, {2, 2, 1.0f}, {2, 3, -4.0f}, {3, 3, 8.0f}});
    variable nolev = chg("nolev", 'p', {});
    nolev.ncols = 1;
    const std::vector<variable> vars = {pct("unk", 'u'), nolev, chg("const", 'v', {2.5}, true)};
    const std::vector<block> blocks = {{"E_all", 'c', 3, 1, {}}};
    const homotest::result r = homotest::compute('n', vars, blocks, m.view());
    EXPECT_TRUE(r.eqrownotdone[0]);
    EXPECT_TRUE(r.eqrownotdone[1]);
    EXPECT_FALSE(r.eqrownotdone[2]);
    EXPECT_NEAR(r.eqrowsum[2], 0.025 * 8.0, 1e-7);
    ASSERT_EQ(r.without_levels.size(), 1u);
    ASSERT_EQ(r.unclassified.size(), 1u);
    EXPECT_FALSE(r.blocks[0].all_tested);
    EXPECT_EQ(r.blocks[0].untested, 2);
    // The worst row is the tested one; the untested rows with a metric still count.
    EXPECT_EQ(r.blocks[0].worstrow, 3);
    EXPECT_EQ(r.blocks[0].nbad, 3);
    // In the real test the change variable without levels is a price: unchanged, tested.
    const homotest::result real = homotest::compute('r', vars, blocks, m.view());
    EXPECT_TRUE(real.without_levels.empty());
    EXPECT_FALSE(real.eqrownotdone[1]);
}

TEST_F(Homotest, Stops) {
    const matrix m(1, 2, {{1, 1, 1.0f}, {1, 2, -1.0f}});
    const std::vector<block> blocks = {{"E_x", 'c', 1, 0, {}}};
    const auto bad_letter = run_state::must_stop([&] {
        homotest::compute('n', {pct("aa", 'p'), pct("bb", 'x')}, blocks, m.view());
    });
    EXPECT_TRUE(contains(bad_letter.out, "E-Unexpexted VPQType: x for bb")) << bad_letter.out;
    const auto columns = run_state::must_stop([&] { homotest::compute('n', {pct("aa", 'p')}, blocks, m.view()); });
    EXPECT_TRUE(contains(columns.out, "EqMatrixCol=1, TOTCOL=2")) << columns.out;
    EXPECT_TRUE(contains(columns.out, "E-Expect EqMatrixCol=TOTCOL")) << columns.out;
}

// The whole test on a model with one non-homogeneous equation: its block is named in the
// table, and the report file holds the summary the independent reader sees.
TEST_F(Homotest, ReportNamesTheBadBlockAndWritesTheFile) {
    const matrix m(3, 3, {{1, 1, 1.0f}, {1, 2, -1.0f}, {2, 2, 2.0f}, {2, 3, -1.0f}, {3, 1, 1.0f}, {3, 3, -1.0f}});
    const std::vector<variable> vars = {pct("pa", 'p'), pct("pb", 'p'), pct("qc", 'q')};
    const std::vector<block> blocks = {{"E_fine", 'c', 1, 0, {}}, {"E_broken", 'c', 2, 1, {{"SIDE", 2, {"north", "south"}}}}};
    std::string errmes(80, ' ');
    const auto o = run_state::run([&] {
        homotest::mghomot('n', vars, blocks, m.view(),
                          [](int32_t row) { return row == 2 ? std::string("E_broken(\"north\")") : std::string("E_broken(\"south\")"); },
                          "sim1-nhomo-check.har", "testprog 1.0", errmes);
    });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(contains(o.out, std::string(35, '=') + " NOMINAL homogeneity check " + std::string(35, '='))) << o.out;
    EXPECT_TRUE(contains(o.out, "Summary of fully specified Equation components with nonzero metric (NZM)")) << o.out;
    // Row 2: 2 - 0 over 2 gives 1; row 3: 1 over 1 gives 1: the first stays the worst.
    const std::string line = "    E_broken        | 1.000000" + std::string(11, ' ') + "|" + std::string(9, ' ') + "2/2         | \"north\"";
    EXPECT_TRUE(contains(o.out, line)) << o.out;
    EXPECT_FALSE(contains(o.out, "    E_fine ")) << o.out;
    EXPECT_TRUE(contains(o.out, "END OF NOMINAL homogeneity check")) << o.out;
    const auto headers = har_test::headers_of(".", "sim1-nhomo-check.har");
    ASSERT_TRUE(headers.count("0000")) << har_test::oracle_dump(".", "sim1-nhomo-check.har");
    const std::vector<float> summary = headers.at("0000").reals();
    ASSERT_EQ(summary.size(), 10u);
    EXPECT_EQ(summary[0], 1.0f);  // AllTerm1Not0 of E_fine
    EXPECT_EQ(summary[2], 0.0f);  // MaxErrMet of E_fine
    EXPECT_EQ(summary[3], 1.0f);  // MaxErrMet of E_broken
    EXPECT_TRUE(headers.count("VPQT"));
    EXPECT_TRUE(headers.count("0001"));
    ASSERT_TRUE(headers.count("0002"));
    const std::vector<float> rows = headers.at("0002").reals();
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0], 2.0f);  // EqSum of the block's first row
    EXPECT_EQ(rows[1], 1.0f);
    // Over the equation's argument set, then the four details.
    EXPECT_TRUE(contains(headers.at("0002").head, "dims=2,4")) << headers.at("0002").head;
    EXPECT_TRUE(headers.at("0002").has("set SIDE k north,south")) << har_test::oracle_dump(".", "sim1-nhomo-check.har");
    EXPECT_TRUE(headers.at("0002").has("set Details k EqSum,EqRatio,SumABSTerms,AllTerm1Not0"))
        << har_test::oracle_dump(".", "sim1-nhomo-check.har");
    EXPECT_TRUE(contains(headers.at("0001").head, "dims=4")) << headers.at("0001").head;
}

// An equation of more than 14 arguments has no header of its own; its number is used up.
TEST_F(Homotest, AnEquationOfFifteenArgumentsGetsNoHeader) {
    const matrix m(4, 1, {{1, 1, 1.0f}, {2, 1, 1.0f}, {3, 1, 1.0f}, {4, 1, 1.0f}});
    const std::vector<variable> vars = {pct("qa", 'q')};
    std::vector<header_sets::argument> singletons(15, header_sets::argument{"ONE", 1, {"only"}});
    std::vector<header_sets::argument> fourteen(14, header_sets::argument{"ONE", 1, {"only"}});
    const std::vector<block> blocks = {{"E_a", 'c', 1, 0, {}},
                                       {"E_b", 'c', 1, 14, fourteen},
                                       {"E_wide", 'c', 1, 15, singletons},
                                       {"E_d", 'c', 1, 0, {}}};
    std::string errmes(80, ' ');
    const auto o = run_state::run([&] {
        homotest::mghomot('n', vars, blocks, m.view(), nullptr, "wide-nhomo-check.har", "testprog 1.0", errmes);
    });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(contains(o.out, " Sorry, cannot write values for equation \"E_wide\" to HA file\n"
                                "   since number of equation arguments is 15.\n"))
        << o.out;
    EXPECT_FALSE(contains(o.out, "\"E_b\"")) << o.out;
    const auto h = har_test::headers_of(".", "wide-nhomo-check.har");
    EXPECT_TRUE(h.contains("0001"));
    ASSERT_TRUE(h.contains("0002")) << har_test::oracle_dump(".", "wide-nhomo-check.har");
    EXPECT_TRUE(contains(h.at("0002").head, "dims=1,1,1,1,1,1,1,1,1,1,1,1,1,1,4")) << h.at("0002").head;
    EXPECT_FALSE(h.contains("0003"));
    EXPECT_TRUE(h.contains("0004"));
    EXPECT_TRUE(contains(o.out, "END OF NOMINAL homogeneity check")) << o.out;
}

}  // namespace
