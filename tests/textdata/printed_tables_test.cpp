// Printed tables of the Display file: parameter lines, row labels and value lines, page
// control, two-dimensional tables and the printer of arrays of many dimensions.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/kvbas1_variables.h"
#include "base/units.h"
#include "rwd/displays.h"
#include "startup/input_support.h"
#include "statements/statement_model.h"
#include "support/child.h"
#include "support/scratch_dir.h"
#include "textdata/printed_tables.h"
#include "textdata/printed_tables_lines.h"
#include "textdata/printed_tables_matrix.h"
#include "textdata/printed_tables_pages.h"

namespace {

using run_state::contains;
using run_state::must_stop;
using run_state::run;

constexpr int32_t display_unit = 42;
constexpr int32_t REG = 1, COM = 2;

std::string sp(std::size_t n) { return std::string(n, ' '); }

// Everything writes to a Display file in a scratch directory; shown() gives its lines.
class Printed : public statement_model::test {
protected:
    void SetUp() override {
        statement_model::test::SetUp();
        statement_model::add_sets({{"REG", {"usa", "eu", "row"}}, {"COM", {"food", "mfg", "songs_and_trade"}}});
        units::open_options o;
        o.status = units::file_status::new_file;
        EXPECT_EQ(units::open(display_unit, scratch.file("display.txt"), o), 0);
        layout.lout = display_unit;
        layout.valfmt = {9, 3, 1, 1, 1};
    }
    std::vector<std::string> shown() {
        units::close(display_unit, units::close_mode::keep);
        return test_support::lines_of(test_support::read_file(scratch.file(file)));
    }
    // The answers at the terminal come from a Stored-input file holding `text`.
    void answers(const std::string& text) {
        int32_t unit = 0;
        kvunit("begin", unit, errmes);
        kvunit("new", unit, errmes);
        input_support::write_text("answers.sti", text);
        EXPECT_EQ(units::open(unit, "answers.sti", units::open_options{}), 0);
        kvssti("u", unit, errmes);
    }
    // A fresh Display file for the next case of a table.
    void reopen() {
        units::close(display_unit, units::close_mode::keep);
        file = "display" + std::to_string(++files) + ".txt";
        units::open_options o;
        o.status = units::file_status::new_file;
        ASSERT_EQ(units::open(display_unit, scratch.file(file), o), 0);
    }
    // Lines of `lines` that hold `part`.
    static std::size_t count(const std::vector<std::string>& lines, const std::string& part) {
        return static_cast<std::size_t>(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return contains(l, part); }));
    }
    test_support::scratch_dir scratch;
    run_state::working_dir here{scratch.path()};
    printed_layout layout;
    std::string file = "display.txt";
    int files = 0;
};

// ---------------------------------------------------------------- parameter lines

struct parameter_case {
    std::string line;
    std::vector<std::string> pars;
    int32_t linlen;
    std::string expected;
};

TEST_F(Printed, ParameterLinesFillReferencesAndLayOutGroups) {
    const std::vector<parameter_case> cases = {
        {"Page %1 of Display", {"3"}, 80, "Page 3 of Display"},
        {"%7 x", {"a", "b", "c", "d", "e"}, 80, "%7 x"},
        {"%%1 x", {"abc"}, 80, "%abc x"},
        {"%1x y %2", {"p", "q"}, 80, "%1x y q"},  // "1x" is not a number; "%2" ends at the line's blanks
        {"% 1 and %0 stay", {"p"}, 80, "% 1 and %0 stay"},
        {"abc%R(xyz%R)", {}, 40, "abc" + sp(34) + "xy"},  // xyz in 38-40, the line cut to 39
        {"%C(TITLE%C)", {}, 41, sp(18) + "TITLE"},
        {"%L(ab%L)cd", {}, 80, "abcd"},
        {"%C(ab%C)%R(cd%R)", {}, 20, sp(9) + "ab" + sp(7) + "c"},
        {"%L(x%L(y%L)z%L)", {}, 80, "x%L(yz%L)"},  // the first closer ends the outer group
        {"x%C(%C)y", {}, 80, "xy"},                // an empty group
        {"x%C(abc", {}, 80, "x%C(abc"},            // no closer
        {"x%C(ab", {}, 80, "x%C(ab"},              // two characters after the opener
        {"%R(Page %1 %R)", {"12"}, 30, sp(22) + "Page 12"},  // the group ends with the blank
        // Groups are found in the order L, C, R: the L group comes first and its text before
        // it is plain; centred and right-aligned text inside a group is not carried up.
        {"%R(x%R) %L(y%L)", {}, 80, "%R(x%R) y"},
        {"%L(a%C(b%R(c%R(d%R)%C)%L)z", {}, 40, "az"},
        {"   ", {}, 80, ""},
    };
    std::vector<std::string> lines;
    for (const auto& c : cases) lines.push_back(fixed::make(c.line, 200));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::vector<int32_t> lenpar;
        for (const auto& p : cases[i].pars) lenpar.push_back(static_cast<int32_t>(p.size()));
        const auto n = static_cast<int32_t>(i + 1);
        wrparl(display_unit, lines, n, n, cases[i].pars, lenpar, cases[i].linlen, errmes);
    }
    wrparl(display_unit, lines, 3, 2, {}, {}, 80, errmes);  // nothing
    const auto out = shown();
    ASSERT_EQ(out.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(out[i], cases[i].expected) << cases[i].line;
}

TEST_F(Printed, ParameterLengthsAndAReferenceWithoutItsBlank) {
    wrparl(display_unit, {fixed::make("<%1 > <%2 >", 40)}, 1, 1, {"abcdef", "gh"}, {3, 0}, 80, errmes);
    // A reference that runs to the end of its group's text is plain text.
    wrparl(display_unit, {fixed::make("%C(Page %1%C)", 40)}, 1, 1, {"1"}, {1}, 80, errmes);
    EXPECT_EQ(shown(), (std::vector<std::string>{"<abc > < >", sp(36) + "Page %1"}));
}

// ---------------------------------------------------------------- row labels and value lines

TEST_F(Printed, RowLabels) {
    statement_model::add_sets({{"REG", {"usa", "eu", "row"}},
                               {"BIG", std::vector<std::string>(1234, "abcdefghijkl")},
                               {"ANON", {}, 20}});
    struct label_case {
        int32_t rowint, set, element;
        bool usesei;
        std::string expected;
    };
    const std::vector<label_case> cases = {
        {7, 0, 0, true, sp(9) + "7" + sp(7)},
        {2, REG, 0, true, "   2 eu" + sp(10)},
        {1234, 2, 0, true, " 1234 abcdefghi.."},
        {12, 2, 0, true, "  12 abcdefghijkl"},
        {2, REG, 0, false, sp(9) + "2" + sp(7)},   // names not asked for
        {2, REG, 3, true, sp(9) + "2" + sp(7)},    // a fixed element
        {15, 3, 0, true, sp(8) + "15" + sp(7)},    // names not known
        {12345, 0, 0, true, sp(5) + "12345" + sp(7)},
    };
    for (const auto& c : cases) {
        std::string label(17, ' ');
        wr2drs(label, c.rowint, c.set, c.element, c.usesei, printed_sets{}, errmes);
        EXPECT_EQ(label, c.expected) << c.rowint;
    }
    std::string label(17, ' ');
    EXPECT_TRUE(contains(must_stop([&] { wr2drs(label, 0, 0, 0, false, printed_sets{}, errmes); }).out,
                         "E-ROWINT problem"));
}

// The fields of the value forms are those gfortran writes with the same edit descriptors.
TEST_F(Printed, ValueLinesChooseFixedOrGeneralForm) {
    struct value_case {
        float value;
        int32_t ndec;
        std::string field;
    };
    const std::vector<value_case> cases = {
        {1234.5f, 3, " 1234.500"},  {123456.0f, 3, "0.123E+06"}, {0.0002f, 3, "0.200E-03"},
        {0.0f, 3, " 0.0*    "},     {99998.9f, 3, "99998.898"},  {99999.0f, 3, "0.100E+06"},
        {-9999.8f, 3, "-9999.800"}, {-10000.0f, 3, "-.100E+05"}, {0.0003f, 3, "0.300E-03"},
        {0.0004f, 3, "    0.000"},  {1.0e-12f, 3, "0.100E-11"},  {-0.25f, 3, "   -0.250"},
        {1.5f, 0, "       2."},     {0.0f, 0, "   0.*   "},     {123456.0f, 0, "  123456."},
    };
    for (const auto& c : cases) {
        row_values v;
        const std::vector<float> one{c.value};
        v.rval = one;
        wr2d1r(display_unit, c.ndec, 9, "row", v, 1, errmes);
    }
    const auto out = shown();
    ASSERT_EQ(out.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::string expected = "row" + cases[i].field;
        expected.erase(expected.find_last_not_of(' ') + 1);
        EXPECT_EQ(out[i], expected) << cases[i].value << " ndec " << cases[i].ndec;
    }
}

TEST_F(Printed, ValueLinesOfDoublesAndIntegers) {
    row_values d;
    const std::vector<double> dv{0.0, 1.0e7, 2.5 / 3.0};
    d.dtype = 'd';
    d.dval = dv;
    wr2d1r(display_unit, 6, 12, std::string(17, ' '), d, 3, errmes);
    row_values i;
    const std::vector<int32_t> iv{-42, 0, 2147483647};
    i.dtype = 'i';
    i.ival = iv;
    wr2d1r(display_unit, 3, 11, "   TOTALS", i, 3, errmes);
    const auto out = shown();
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], sp(17) + " 0.0000*     0.100000E+08     0.833333");
    EXPECT_EQ(out[1], "   TOTALS        -42           0  2147483647");
}

TEST_F(Printed, ValueLineFailures) {
    row_values v;
    const std::vector<float> many(19, 1.0f);
    v.rval = many;
    const std::string label(17, ' ');
    EXPECT_EQ(run([&] { wr2d1r(display_unit, 3, 9, label, v, 18, errmes); }).status, -1);  // 197 characters
    EXPECT_TRUE(contains(must_stop([&] { wr2d1r(display_unit, 3, 9, label, v, 19, errmes); }).out,
                         "E-TMPLIN too short"));
    EXPECT_TRUE(contains(must_stop([&] { wr2d1r(display_unit, 3, 40, label, v, 1, errmes); }).out,
                         "E-VALWID problem"));
    v.dtype = 'x';
    EXPECT_TRUE(contains(must_stop([&] { wr2d1r(display_unit, 3, 9, label, v, 1, errmes); }).out,
                         "E-Unexpected DTYPE: x"));
}

// ---------------------------------------------------------------- page control

TEST_F(Printed, PageBreakDecisions) {
    struct decision_case {
        int32_t row, e1, curlin;
        bool new_page;
    };
    // pgelen 50, minlin 9, the page 45 lines full; rows 10..e1 in the table.
    const std::vector<decision_case> cases = {
        {10, 17, 45, true},   // 7 rows follow, 5 fit: 2 would be left for the next page
        {10, 39, 45, false},  // 29 follow: enough for the next page
        {10, 14, 45, false},  // 4 follow: they fit
        {10, 60, 50, true},   // the page is full
        {1, 60, 40, true},    // a block's heading does not leave 9 rows
        {1, 60, 39, false},
    };
    for (const auto& c : cases) {
        page_control pc;
        pc.row = c.row;
        pc.s1 = 1;
        pc.e1 = c.e1;
        pc.pgelen = 50;
        pc.minlin = 9;
        pc.curlin = c.curlin;
        pc.chkpft = 1;
        pc.pgenum = 4;
        chknpg(pc, layout, errmes);
        EXPECT_EQ(pc.newpge == 1, c.new_page) << c.row << " " << c.e1 << " " << c.curlin;
        EXPECT_EQ(pc.pgenum, c.new_page ? 5 : 4);
    }
}

TEST_F(Printed, ClosingAPageFillsItAndWritesTheFooter) {
    layout.phead = {fixed::make("Page %1 %3 of this Display file", 200)};
    layout.pfoot = {fixed::make("-- end of page %1 --", 200), fixed::make("rows to %2", 200)};
    layout.nphead = 1;
    layout.npfoot = 2;
    page_control pc;
    pc.pgelen = 10;
    pc.curlin = 6;
    pc.chkpft = 1;
    pc.pgenum = 3;
    pc.row = 7;
    pc.newpge = 2;
    chknpg(pc, layout, errmes);
    EXPECT_EQ(pc.curlin, 10);
    pc.newpge = 1;
    pc.row = 1;
    pc.curlin = 9;
    chknpg(pc, layout, errmes);
    const auto out = shown();
    // 10 - 6 + 1 blank lines, one more, the footer; then the next page's form feed and heading.
    std::vector<std::string> expected(6, "");
    expected.insert(expected.end(), {"-- end of page 3 --", "rows to 7", "", "", "", "-- end of page 3 --",
                                     "rows to 1", "\f", "Page 4  of this Display file", ""});
    ASSERT_GE(out.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + static_cast<long>(expected.size())), expected);
}

// The blank lines before the footer on a page of 10 body lines: its unused lines and one
// more, and just the one when the column totals have run past the body.
TEST_F(Printed, TheFooterFollowsABlankLineAlsoWhenTheTotalsRanPastTheBody) {
    layout.pfoot = {fixed::make("-- end of page %1 --", 200)};
    layout.npfoot = 1;
    const std::vector<std::pair<int32_t, std::size_t>> cases = {{6, 6}, {10, 2}, {11, 1}, {12, 1}, {14, 1}};
    for (const auto& [curlin, blanks] : cases) {
        SCOPED_TRACE(curlin);
        reopen();
        page_control pc;
        pc.pgelen = 10;
        pc.curlin = curlin;
        pc.chkpft = 1;
        pc.pgenum = 2;
        pc.newpge = 2;
        chknpg(pc, layout, errmes);
        std::vector<std::string> expected(blanks, "");
        expected.push_back("-- end of page 2 --");
        EXPECT_EQ(shown(), expected);
    }
}

TEST_F(Printed, LaterBlocksRepeatOnlyTheirOwnMatrixHeadings) {
    for (const char* l : {"main one", "main two", "main three", "sub %4 to %5"}) layout.mhead.push_back(fixed::make(l, 200));
    layout.nmhead = 4;
    layout.nemhst = 3;
    page_control pc;
    pc.pgelen = 50;
    pc.chkpft = 1;
    pc.firstc = 3;
    pc.lastc = 4;
    pc.coloff = 10;
    chknpg(pc, layout, errmes);
    EXPECT_FALSE(pc.lfpfm);
    chknpg(pc, layout, errmes);
    const auto out = shown();
    EXPECT_EQ(count(out, "main"), 3u);
    EXPECT_EQ(count(out, "sub 13 to 14"), 2u);
    EXPECT_EQ(pc.curlin, (1 + 4 + 1 + 2) + (1 + 1 + 1 + 2));
}

// ---------------------------------------------------------------- two-dimensional tables

// A matrix of n1 x n2 reals, value(i, j) = f(i, j).
template <class F>
std::vector<float> matrix_of(int32_t n1, int32_t n2, F f) {
    std::vector<float> v(static_cast<std::size_t>(n1 * n2));
    for (int32_t j = 1; j <= n2; ++j)
        for (int32_t i = 1; i <= n1; ++i) v[static_cast<std::size_t>((i - 1) + (j - 1) * n1)] = f(i, j);
    return v;
}

table_matrix reals(const std::vector<float>& v, int32_t n1, int32_t n2) {
    table_matrix t;
    t.rarray = v;
    t.d1 = t.n1 = n1;
    t.d2 = t.n2 = n2;
    return t;
}

// Terminal paging: the answers of the pauses come from a Stored-input file.
TEST_F(Printed, PausesAtTheTerminal) {
    answers("c\nn\n");
    layout.lout = 0;
    layout.intflg = true;
    layout.pfoot = {fixed::make("footer %1", 200)};
    layout.npfoot = 1;
    layout.pgefmt = {20, 80, 0, 0, 0, 4};
    layout.cntfmt = {2, 1, 1, 1};
    std::vector<float> rows(60);
    std::iota(rows.begin(), rows.end(), 1.0f);
    std::string result(70, ' ');
    const auto o1 = run([&] { wr2dmt(reals(rows, 60, 1), layout, result, errmes); });
    // "c" goes on; "n" ends the pauses and the footers, and the table is printed to its end.
    EXPECT_EQ(count(test_support::lines_of(o1.out), "footer"), 2u) << o1.out;
    EXPECT_TRUE(contains(o1.out, " 60" + sp(10) + "60.000"));
    EXPECT_FALSE(layout.intflg);
    EXPECT_EQ(layout.npfoot, 0);
}

TEST_F(Printed, SmallTableWithRowAndColumnTotals) {
    const auto v = matrix_of(3, 2, [](int i, int j) { return static_cast<float>(2 * (i - 1) + j); });
    std::string result(70, ' ');
    layout.cntfmt = {1, 1, 1, 1};
    wr2dmt(reals(v, 3, 2), layout, result, errmes);
    const std::string slot1 = sp(6) + "1" + sp(3), slot2 = sp(6) + "2" + sp(3);
    const std::vector<std::string> expected = {
        "",
        "  COLUMN" + sp(9) + slot1 + slot2 + "   ROW",
        "  ROW" + sp(12) + sp(20) + "   TOTALS",
        sp(9) + "1" + sp(7) + "    1.000     2.000     3.000",
        sp(9) + "2" + sp(7) + "    3.000     4.000     7.000",
        sp(9) + "3" + sp(7) + "    5.000     6.000    11.000",
        "   COLUMN",
        "   TOTALS" + sp(8) + "    9.000    12.000    21.000",
    };
    EXPECT_EQ(shown(), expected);
    EXPECT_EQ(layout.pgefmt[4], 9);
    EXPECT_EQ(layout.cntfmt[0], 1);
    EXPECT_TRUE(fixed::is_blank(result));
}

// The column numbers of every column heading line of the output, in order.
std::vector<int> column_numbers(const std::vector<std::string>& lines) {
    std::vector<int> numbers;
    for (const auto& l : lines) {
        if (!l.starts_with("  COLUMN")) continue;
        std::istringstream in(l.substr(8));
        for (std::string w; in >> w;)
            if (w != "ROW") numbers.push_back(std::stoi(w));
    }
    return numbers;
}

// Row lines: the printed row number and the values after the label.
std::map<int, std::vector<std::vector<double>>> row_lines(const std::vector<std::string>& lines) {
    std::map<int, std::vector<std::vector<double>>> rows;
    for (const auto& l : lines) {
        if (l.size() < 18 || l[0] != ' ' || l.substr(0, 5) != sp(5) || l.substr(5, 5) == sp(5)) continue;
        const int row = std::stoi(l.substr(5, 5));
        std::istringstream in(l.substr(17));
        std::vector<double> values;
        for (std::string w; in >> w;) values.push_back(std::stod(w));
        rows[row].push_back(values);
    }
    return rows;
}

TEST_F(Printed, ColumnBlocksByContentCode) {
    struct block_case {
        int32_t ncols, conten;
        std::vector<int> numbers;  // column numbers of the headings
        std::size_t totals_only_blocks, column_totals, matrix_totals;
    };
    std::vector<int> c1_25(25), c1_22(22);
    std::iota(c1_25.begin(), c1_25.end(), 1);
    std::iota(c1_22.begin(), c1_22.end(), 1);
    const std::vector<block_case> cases = {
        {25, 1, c1_25, 0, 3, 0},
        {22, 1, c1_22, 1, 2, 1},
        {22, 2, c1_22, 0, 0, 0},
        {22, 4, c1_22, 0, 2, 0},
        {22, 5, c1_22, 1, 0, 0},
        {22, 3, {}, 1, 0, 1},
    };
    for (const auto& c : cases) {
        reopen();
        const auto v = matrix_of(4, c.ncols, [](int i, int j) { return static_cast<float>(i + 10 * j); });
        std::string result(70, ' ');
        layout.cntfmt = {c.conten, 1, 1, 1};
        layout.pgefmt = {58, 132, 0, 0, 0, 9};
        wr2dmt(reals(v, 4, c.ncols), layout, result, errmes);
        const auto out = shown();
        EXPECT_EQ(column_numbers(out), c.numbers) << c.conten;
        EXPECT_EQ(std::count(out.begin(), out.end(), sp(20) + "ROW"), static_cast<long>(c.totals_only_blocks))
            << c.conten;
        EXPECT_EQ(count(out, "   COLUMN"), c.column_totals) << c.conten;
        EXPECT_EQ(count(out, "   MATRIX"), c.matrix_totals) << c.conten;
        // Every row is printed once per block; printed row totals add up to the grand total.
        const auto rows = row_lines(out);
        ASSERT_EQ(rows.size(), 4u);
        const double expected_grand = std::accumulate(v.begin(), v.end(), 0.0);
        if (c.matrix_totals == 1) {
            const auto total_line = std::find_if(out.begin(), out.end(), [](auto& l) { return l.starts_with("   TOTAL "); });
            ASSERT_NE(total_line, out.end());
            EXPECT_DOUBLE_EQ(std::stod(total_line->substr(17)), expected_grand) << c.conten;
        }
    }
}

TEST_F(Printed, IntegerTablesCentreTheColumnNumbers) {
    const std::vector<int32_t> v{1, 2, 3, 2147483647, 4, 5};
    table_matrix t;
    t.dtype = 'i';
    t.iarray = v;
    t.id1 = t.n1 = 2;
    t.id2 = t.n2 = 3;
    std::string result(70, ' ');
    layout.cntfmt = {4, 1, 1, 1};
    wr2dmt(t, layout, result, errmes);
    const auto out = shown();
    ASSERT_EQ(out.size(), 7u);
    EXPECT_EQ(out[1], "  COLUMN" + sp(9) + sp(7) + "1" + sp(4) + sp(7) + "2" + sp(4) + sp(7) + "3");
    EXPECT_EQ(out[3], sp(9) + "1" + sp(7) + "          1           3           4");
    EXPECT_EQ(out[6], "   TOTALS" + sp(8) + "          3 -2147483646           9");  // 4-byte sums wrap
}

TEST_F(Printed, RepeatedRowsBecomeANote) {
    struct repeat_case {
        int32_t threshold;
        int32_t last_changed;  // rows after it repeat it to the end
        std::vector<int> printed;
        std::string note;
    };
    // Rows 4 to 9 repeat row 3; row 10 differs, and rows from last_changed + 1 repeat it.
    const std::vector<repeat_case> cases = {
        {1, 12, {1, 2, 3, 10, 11, 12}, "NEXT 6 ROWS ARE IDENTICAL WITH ROW 3."},
        {10, 12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, ""},
        {0, 12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, ""},
        {1, 10, {1, 2, 3, 10}, "NEXT 2 ROWS ARE IDENTICAL WITH ROW 10."},
    };
    for (const auto& c : cases) {
        reopen();
        const auto v = matrix_of(12, 2, [&](int i, int j) {
            const int key = i >= 4 && i <= 9 ? 3 : i > c.last_changed ? c.last_changed : i;
            return static_cast<float>(key * j);
        });
        std::string result(70, ' ');
        layout.cntfmt = {5, 1, 1, 1};
        layout.valfmt = {9, 3, 1, c.threshold, 1};
        wr2dmt(reals(v, 12, 2), layout, result, errmes);
        const auto out = shown();
        std::vector<int> printed;
        for (const auto& [row, lines] : row_lines(out)) printed.push_back(row);
        EXPECT_EQ(printed, c.printed) << c.threshold;
        if (!c.note.empty()) {
            EXPECT_EQ(count(out, c.note), 1u) << c.threshold;
            EXPECT_EQ(count(out, "                      NEXT "), c.last_changed == 12 ? 1u : 2u);
        }
    }
}

TEST_F(Printed, PagesAreFilledToTheSameLengthAndEveryRowIsAccountedFor) {
    layout.phead = {fixed::make("Page %1 of the table", 200), fixed::make(std::string(20, '-'), 200)};
    layout.pfoot = {fixed::make("end of page %1", 200)};
    layout.nphead = 2;
    layout.npfoot = 1;
    layout.pgefmt = {20, 80, 0, 3, 0, 4};
    layout.cntfmt = {2, 1, 1, 1};
    // 40 rows; rows 21 to 30 repeat row 20.
    const auto v = matrix_of(40, 3, [](int i, int j) { return static_cast<float>((i >= 20 && i <= 30 ? 20 : i) + j); });
    std::string result(70, ' ');
    wr2dmt(reals(v, 40, 3), layout, result, errmes);
    const auto out = shown();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0], "\f");
    // Page lengths: form feed to form feed, and the last page to the end.
    std::vector<std::size_t> pages;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == "\f") pages.push_back(0);
        else ++pages.back();
    }
    ASSERT_GE(pages.size(), 3u);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        EXPECT_EQ(pages[p], 20u - 2u) << "page " << p + 1;  // body, two blank lines and the footer
        EXPECT_EQ(count(out, "Page " + std::to_string(p + 1) + " of the table"), 1u);
        EXPECT_EQ(count(out, "end of page " + std::to_string(p + 1)), 1u);
    }
    EXPECT_EQ(layout.pgefmt[2], static_cast<int32_t>(pages.size()));
    // Rows printed plus the rows of the notes give every row once.
    int32_t accounted = 0;
    for (const auto& [row, lines] : row_lines(out)) accounted += static_cast<int32_t>(lines.size());
    for (const auto& l : out) {
        const auto at = l.find("NEXT ");
        if (at != std::string::npos) accounted += std::stoi(l.substr(at + 5));
    }
    EXPECT_EQ(accounted, 40);
    // Row 21 repeats row 20 but opens page 3, so it is printed; the rows after it repeat it.
    EXPECT_EQ(row_lines(out).count(21), 1u);
    EXPECT_EQ(count(out, "NEXT 9 ROWS ARE IDENTICAL WITH ROW 21."), 1u);
}

TEST_F(Printed, TableEdgeCases) {
    std::string result(70, ' ');
    const std::vector<float> one{2.5f};
    // A single row given code 1: row totals, no column totals.
    const auto row = matrix_of(1, 3, [](int, int j) { return static_cast<float>(j); });
    layout.cntfmt = {1, 1, 1, 1};
    wr2dmt(reals(row, 1, 3), layout, result, errmes);
    // No rows: the message only.
    auto empty = reals(one, 1, 1);
    empty.n1 = 0;
    wr2dmt(empty, layout, result, errmes);
    const auto out = shown();
    EXPECT_EQ(count(out, "TOTALS"), 1u);
    EXPECT_EQ(count(out, "   COLUMN"), 0u);
    EXPECT_EQ(out.end()[-2], " This array has a zero dimension and hence contains no data.");
    EXPECT_EQ(layout.cntfmt[0], 1);

    layout.pgefmt = {15, 80, 0, 0, 0, 9};
    layout.mhead = std::vector<std::string>(5, fixed::make("heading", 200));
    layout.nmhead = 5;
    auto o = must_stop([&] { wr2dmt(reals(one, 1, 1), layout, result, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Page length too small"));
    EXPECT_EQ(fixed::trim(result), "E-Page length too small");
    auto outside = reals(one, 1, 1);
    outside.s2 = 2;
    o = must_stop([&] { wr2dmt(outside, layout, result, errmes); });
    EXPECT_TRUE(contains(o.out, "E - End positions outside real array bounds"));
}

// ---------------------------------------------------------------- arrays of many dimensions

class PrintedArrays : public Printed {
protected:
    // A whole array of the given sizes with value = the sum of index_k * 10^(k-1).
    void whole(const std::vector<int64_t>& sizes) {
        a = wrrimt_args();
        a.lout = display_unit;
        a.valfmt = {9, 0, 1, 0, 1};
        a.cntfmt = {2, 1, 1, 1};
        a.mhead = std::vector<std::string>(8, sp(200));
        a.dimarray.fill(1);
        a.stposarray.fill(1);
        a.hmtowritearray.fill(1);
        int64_t total = 1;
        for (std::size_t m = 0; m < sizes.size(); ++m) {
            a.dimarray[m] = a.hmtowritearray[m] = sizes[m];
            total *= sizes[m];
        }
        a.adim = static_cast<int32_t>(sizes.size());
        values.assign(static_cast<std::size_t>(total), 0.0f);
        for (int64_t p = 0; p < total; ++p) {
            int64_t rest = p, scale = 1;
            float v = 0.0f;
            for (std::size_t m = 0; m < sizes.size(); ++m) {
                v += static_cast<float>((rest % sizes[m] + 1) * scale);
                rest /= sizes[m];
                scale *= 10;
            }
            values[static_cast<std::size_t>(p)] = v;
        }
        a.usesinglearray = true;
        a.singlearray = values;
        a.cname = "C";
    }
    std::vector<std::string> headings(const std::vector<std::string>& out) {
        std::vector<std::string> h;
        for (const auto& l : out)
            if (contains(l, "Next submatrix") || contains(l, "positions (")) h.push_back(l);
        return h;
    }
    // Every value of the printed rows, in the order printed.
    static std::vector<double> printed_values(const std::vector<std::string>& out) {
        std::vector<double> all;
        for (const auto& [row, lines] : row_lines(out))
            for (const auto& l : lines) all.insert(all.end(), l.begin(), l.end());
        return all;
    }
    wrrimt_args a;
    std::vector<float> values;
    std::string result = sp(70);
};

TEST_F(PrintedArrays, SubmatricesOfWholeArrays) {
    struct whole_case {
        std::vector<int64_t> sizes;
        std::vector<std::string> headings;
    };
    const std::vector<whole_case> cases = {
        {{3, 4, 2}, {"Next submatrix contains numbers from (1-3,1-4,1)", "Next submatrix contains numbers from (1-3,1-4,2)"}},
        {{5, 1, 3, 2}, {"Next submatrix contains numbers from (1-5,1,1-3,1)", "Next submatrix contains numbers from (1-5,1,1-3,2)"}},
        {{2, 2, 2, 2},
         {"Next submatrix contains numbers from (1-2,1-2,1,1)", "Next submatrix contains numbers from (1-2,1-2,2,1)",
          "Next submatrix contains numbers from (1-2,1-2,1,2)", "Next submatrix contains numbers from (1-2,1-2,2,2)"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        reopen();
        whole(c.sizes);
        if (c.sizes.empty()) values = {7.0f}, a.singlearray = values;
        wrrimt(a, result, errmes);
        const auto out = shown();
        EXPECT_EQ(headings(out), c.headings);
        // Every value once.
        auto got = printed_values(out);
        std::vector<double> want(values.begin(), values.end());
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
        EXPECT_EQ(a.nmhead, 0);
        EXPECT_TRUE(fixed::is_blank(result));
    }
}

TEST_F(PrintedArrays, PartsAreCopiedAndNumberedByTheirPositions) {
    whole({6, 3});
    a.stposarray[0] = 2;
    a.hmtowritearray[0] = 3;
    wrrimt(a, result, errmes);
    auto out = shown();
    EXPECT_EQ(headings(out), std::vector<std::string>{"Next submatrix contains numbers from (2-4,1-3)"});
    const auto rows = row_lines(out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.begin()->first, 2);
    EXPECT_EQ(rows.at(3)[0], (std::vector<double>{13, 23, 33}));
}

TEST_F(PrintedArrays, PartsOfSeveralDimensionsAreCopiedValueForValue) {
    // Positions 2-3 of the first three dimensions and both of the fourth: four submatrices,
    // the copy stepping on and back through the third and fourth dimensions. Each value
    // names its position (first dimension the units, second the tens, ...).
    std::vector<double> want;
    for (int p4 = 1; p4 <= 2; ++p4)
        for (int p3 = 2; p3 <= 3; ++p3)
            for (int p2 = 2; p2 <= 3; ++p2)
                for (int p1 = 2; p1 <= 3; ++p1) want.push_back(p1 + 10 * p2 + 100 * p3 + 1000 * p4);
    std::sort(want.begin(), want.end());
    auto& check = kvbas1_variables::vars().checkwithkvarrpos;
    const bool saved = check;
    for (const bool checked : {true, false}) {
        reopen();
        check = checked;
        whole({4, 3, 3, 2});
        for (int m = 0; m < 3; ++m) a.stposarray[m] = 2, a.hmtowritearray[m] = 2;
        wrrimt(a, result, errmes);
        const auto out = shown();
        EXPECT_EQ(headings(out), (std::vector<std::string>{"Next submatrix contains numbers from (2-3,2-3,2,1)",
                                                            "Next submatrix contains numbers from (2-3,2-3,3,1)",
                                                            "Next submatrix contains numbers from (2-3,2-3,2,2)",
                                                            "Next submatrix contains numbers from (2-3,2-3,3,2)"}));
        auto got = printed_values(out);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want) << "checked " << checked;
    }
    check = saved;
}

TEST_F(PrintedArrays, OneDimensionAsARow) {
    whole({9});
    a.stposarray[0] = 3;
    a.hmtowritearray[0] = 7;
    a.d1drow = true;
    wrrimt(a, result, errmes);
    const auto out = shown();
    EXPECT_EQ(column_numbers(out), (std::vector<int>{3, 4, 5, 6, 7, 8, 9}));
    const auto rows = row_lines(out);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.at(1)[0], (std::vector<double>{3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(PrintedArrays, ElementNamesInLabelsAndHeadings) {
    // C(REG,COM) with COM fixed to its second element: a column of REG.
    whole({3, 3});
    a.usesei = true;
    a.setnoarray[0] = REG;
    a.setnoarray[1] = COM;
    a.stposarray[1] = 2;
    a.hmtowritearray[1] = 1;
    a.eltnoarray[1] = 2;
    a.nmhead = 6;
    wrrimt(a, result, errmes);
    const auto out = shown();
    EXPECT_EQ(headings(out), (std::vector<std::string>{" Next submatrix contains numbers from C(REG,\"mfg\") part, which are",
                                                        "  positions (1-3,2) of C(REG,\"mfg\")."}));
    EXPECT_EQ(count(out, "   1 usa"), 1u);
    EXPECT_EQ(a.nmhead, 6);

    a.nmhead = 7;  // no room for the two heading lines
    EXPECT_TRUE(contains(must_stop([&] { wrrimt(a, result, errmes); }).out, "E-Too many matrix headers already defined"));
    a.nmhead = 0;
    a.mhead = std::vector<std::string>(8, sp(69));
    EXPECT_TRUE(contains(must_stop([&] { wrrimt(a, result, errmes); }).out, "E-Matrix headers too short"));
}

TEST_F(PrintedArrays, NewPagesOnlyBeforeTheFirstAndAfterTheLastSubmatrix) {
    whole({2, 2, 3});
    a.pfoot = {fixed::make("footer", 200)};
    a.npfoot = 1;
    a.pgefmt = {58, 132, 0, 3, 0, 9};
    wrrimt(a, result, errmes);
    const auto out = shown();
    EXPECT_EQ(count(out, "\f"), 1u);
    EXPECT_EQ(count(out, "footer"), 1u);
    EXPECT_EQ(out.back(), "footer");
    EXPECT_EQ(a.pgefmt[3], 2);
    EXPECT_EQ(a.pgefmt[2], 1);
    EXPECT_EQ(headings(out).size(), 3u);
}

TEST_F(PrintedArrays, AnAnswerAtAPauseEndsTheDisplay) {
    answers("f\n");
    whole({30, 2, 2});
    a.lout = 0;
    a.intflg = true;
    a.pgefmt = {20, 80, 0, 0, 0, 4};
    a.pfoot = {fixed::make("footer", 200)};
    a.npfoot = 1;
    a.nmhead = 1;
    const auto o = run([&] { wrrimt(a, result, errmes); });
    EXPECT_EQ(o.status, -1);
    EXPECT_EQ(a.intres, "f");
    EXPECT_EQ(a.npfoot, 1);
    EXPECT_EQ(a.nmhead, 1);
    EXPECT_EQ(count(test_support::lines_of(o.out), "Next submatrix"), 1u);  // the second is never started
    EXPECT_FALSE(contains(o.out, " 30 "));
}

TEST_F(PrintedArrays, ZeroPartsAndRefusedArguments) {
    whole({3, 0});
    a.nmhead = 2;
    wrrimt(a, result, errmes);
    EXPECT_EQ(shown().end()[-2], " This array has a zero dimension and hence contains no data.");
    EXPECT_EQ(a.nmhead, 2);

    whole({3, 2});
    a.usedoublearray = true;
    EXPECT_TRUE(contains(must_stop([&] { wrrimt(a, result, errmes); }).out, "E-NHERE problem"));
    whole({3, 2});
    a.stposarray[1] = 2;
    EXPECT_TRUE(contains(must_stop([&] { wrrimt(a, result, errmes); }).out, "E-Endpos/DimArray problem"));
    whole({3, 2});
    a.stposarray[4] = 0;
    EXPECT_TRUE(contains(must_stop([&] { wrrimt(a, result, errmes); }).out, "E-Expect StposArray to be at least 1"));
    whole(std::vector<int64_t>(13, 1));
    a.hmtowritearray[12] = a.dimarray[12] = 2;
    values.resize(2, 0.0f);
    a.singlearray = values;
    EXPECT_TRUE(contains(must_stop([&] { wrrimt(a, result, errmes); }).out, "E-Not implemented for ACTDIM>12"));
}

// ---------------------------------------------------------------- a DISPLAY through the printer

TEST_F(Printed, DisplayOfAWholeCoefficientOnANewPage) {
    const std::vector<float> v{1.0f, 2.0f, 3.0f, 0.0f, 0.5f, -4.0f, 7.0f, 8.0f, 9.0f};
    display_item it;
    it.dspun = display_unit;
    it.cname = "C";
    it.cdim = 2;
    it.dimarray = {3, 3};
    it.stposarray = {1, 1};
    it.hmtowritearray = {3, 3};
    it.bigsetnoarray = it.smallsetnoarray = {REG, COM};
    it.usesinglearray = true;
    it.singlearray = v;
    display_settings s;
    s.dspanp = true;
    s.dspwid = 80;
    s.ndec = 2;
    mgdsp(it, s, errmes);
    const auto out = shown();
    const std::vector<std::string> top = {
        "\f",
        "Page 1 of Display of (all of) 'C(REG,COM)'.",
        " This coefficient is of size 3x3. real (single) data.",
        std::string(76, '-'),
        "",
        " Next submatrix contains numbers from C(REG,COM) part, which are",
        "  positions (1-3,1-3) of C(REG,COM).",
        "",
        "  COLUMN" + sp(9) + sp(6) + "1" + sp(3) + sp(6) + "2" + sp(3) + sp(6) + "3" + sp(3) + "   ROW",
        "  ROW" + sp(12) + sp(30) + "   TOTALS",
        " No. Name" + sp(8) + "   food      mfg    songs_an..",
        "   1 usa" + sp(9) + "     1.00   0.*" + sp(10) + "7.00      8.00",
        "   2 eu" + sp(10) + "     2.00      0.50      8.00     10.50",
        "   3 row" + sp(9) + "     3.00     -4.00      9.00      8.00",
        "   COLUMN",
        "   TOTALS" + sp(8) + "     6.00     -3.50     24.00     26.50",
    };
    ASSERT_GE(out.size(), top.size() + 2);
    EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + static_cast<long>(top.size())), top);
    EXPECT_EQ(out[out.size() - 2], std::string(76, '-'));
    EXPECT_EQ(out.back(), "Page 1 of Display of (all of) 'C(REG,COM)'.");
    // The form feed, 15 lines counted as 16 (the totals take three), the body filled to 51
    // lines, two blank lines and the footer.
    EXPECT_EQ(out.size(), 1u + 15u + (51u - 16u + 2u) + 2u);
}

TEST_F(Printed, ContinuousDisplaysRunOnFromPageToPage) {
    statement_model::add_sets({{"REG", {"usa", "eu", "row"}}, {"COM", {"food", "mfg"}}, {"T", {}, 30}});
    const std::vector<float> v(30, 1.5f);
    display_item it;
    it.dspun = display_unit;
    it.cname = "V";
    it.cdim = 1;
    it.dimarray = {30};
    it.stposarray = {1};
    it.hmtowritearray = {30};
    it.bigsetnoarray = it.smallsetnoarray = {3};
    it.usesinglearray = true;
    it.singlearray = v;
    display_settings s;
    s.dsplpg = 30;
    s.dspwid = 70;
    s.dspoim = true;
    mgdsp(it, s, errmes);
    const int32_t page_after_first = s.dspcpn;
    mgdsp(it, s, errmes);
    const auto out = shown();
    EXPECT_EQ(count(out, "Display of (all of) 'V(T)'."), 2u);
    EXPECT_GE(page_after_first, 2);
    EXPECT_GT(s.dspcpn, page_after_first);
    EXPECT_EQ(count(out, "Page " + std::to_string(s.dspcpn) + " of this Display file"), 1u);
    EXPECT_EQ(row_lines(out).size(), 30u);
}

}  // namespace
