// The Extrapolation Accuracy file's report: the lines of a slot's extrapolation (method,
// code meanings, headings, per-component solutions with code and figures, long component
// names alone on their line, the convergence summary), the counts and accuracy records kept
// across subintervals, what stays unwritten, the stops; and the step solutions written after
// a step. Expected lines are built from the write formats by the edit-descriptor renderer.
#include "multistep/accuracy_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/fortran_format.h"
#include "base/mgdebg.h"
#include "base/release_info.h"
#include "base/units.h"
#include "files/unit_pool.h"
#include "har/component_lists.h"
#include "model/solution_storage.h"
#include "multistep/accuracy_summary.h"
#include "multistep/updated_data.h"
#include "result_tables.h"
#include "statements/statement_model.h"
#include "support/run_state.h"
#include "work_unit.h"

namespace {

using run_state::contains;

// The result is a field 15 wide, so the expected lines below add only the single blank that
// separates the columns.
std::string g(float x) { return fortran_format::format_real("1PG15.6E2", x); }
std::string blanks(std::size_t n) { return std::string(n, ' '); }

// The lines of the code meanings.
std::vector<std::string> meanings() {
    // Four heading lines and the sixteen codes 3 to 18 make 20 lines; codes 1 and 2 are not
    // listed. The heading test uses this size to find where the results begin.
    std::vector<std::string> out{"", "  CODE      MEANING", "  -----------------", "   "};
    for (int32_t i = 3; i <= 18; ++i) {
        out.push_back("   " + std::string(multistep::accuracy_code_abbreviation(i)) + "      " +
                      std::string(multistep::accuracy_code_text(i)));
    }
    return out;
}

// Three solutions that give known codes under Euler's 2, 4 and 6 steps (code, figures).
constexpr std::array<float, 3> equal{3.0f, 3.0f, 3.0f};                 // XMA, 6
// The steps between the solutions, about 1.03 and then 0.36, go one way and shrink.
constexpr std::array<float, 3> cubic{4.875f, 5.90625f, 6.2638889f};    // CX, 2
constexpr std::array<float, 3> zero{1e-9f, 2e-9f, 3e-9f};               // C0, none
// The steps are +1 and then -7: the direction turns and the size grows, which is oscillating
// divergence.
constexpr std::array<float, 3> wild{1.0f, 2.0f, -5.0f};                 // OD!

// Model: price over ZONE (3 components, percentage change, condensed), an omitted
// variable, yld over AREA x SEASON (1 component, change, backsolved). XAC-retained:
// price's components 1 and 3, all of yld.
class AccuracyReport : public run_state::dir_test {
protected:
    // Tests also call this in the middle of a loop to start a case afresh, so whatever a case
    // changes has to be set after the call.
    void SetUp() override { set_up(0); }
    // Every state from the start, nsubto subtotals.
    void set_up(int32_t nsubto) {
        run_state::dir_test::SetUp();
        r = {};
        r.nsubto = nsubto;
        counts = {};
        // One extrapolated value for each result column: columns 1 to 3 are the components of
        // price and column 4 is yld.
        extsol = {3.0f, 0.0f, 0.0f, 7.0f};
        // Retained components per variable: two of price and the single one of yld.
        slxcmp = {2, 1};
        // Only a variable retained in part has its components listed. Price is, with 1 and 3; yld
        // is retained whole and needs no entry. tsxlst is the length of this list and must agree
        // with it.
        slxlst = {1, 3};
        tsxlst = 2;
        statement_model::add_sets({{"ZONE", {"north", "south", "east"}},
                                   {"AREA", {"midlandsarea"}},
                                   {"SEASON", {"winterseason"}}});
        statement_model::add_variables({{"price", {1}}, {"qty", {}}, {"yld", {2, 3}}}, {"c", "o", "b"});
        auto& m = mrmgcom1::vars();
        m.vclb.assign(3, fixed::blanks(80));
        m.vclb(1) = fixed::make("Price of goods", 80);
        m.vclb(3) = fixed::make("Yield per plot", 80);
        // The codes p and c make price a percentage change and yld a change. The levels figures
        // depend on this: the report has an L entry under the price lines and a blank line under
        // yld.
        result_tables::set_up({{"price", "p", 3}, {"yld", "c", 1}}, nsubto, errmes);
        auto& c = pvinc1::vars();
        c.bvcnin(1) = 1;
        c.bvcnin(2) = 2;
        c.bvcstn.assign(3, 0);
        c.bvcstn(1) = 1, c.bvcstn(2) = 2, c.bvcstn(3) = 3;
        auto& s = pvinc5::sol();
        pvinc5::allmv(4, errmes);
        pvinc5::allfga(4, errmes);
        // The marks and the accuracy records start blank in all four columns, so a test can tell a
        // column that was never written from one that was.
        s.mvxtpc.assign(4, " ");
        s.vnfga.assign(4, fixed::blanks(6));
        xac = open_test_text_file("run.xac", errmes);
        r.slxun = xac;
        r.slxop = true;
        // Three solutions are needed for codes and figures; with two, the report writes the bare
        // values only.
        r.nmstsl = 3;
        r.mstsl = {2, 4, 6};
        r.setting = {"euler", 6, 0};
    }
    // Stores the three solutions of one result column. The slot k is 1 for the cumulative results,
    // and subtotal n is in slot n + 1.
    void solutions(int32_t col, std::array<float, 3> x, int32_t k = 1) {
        for (int32_t m = 1; m <= 3; ++m) pvinc5::sol().mstsol_at(col, k, m) = x[static_cast<std::size_t>(m - 1)];
    }
    // An outcome with status -1 is what the tests take for a report that returned without
    // stopping. The counts are updated in the fixture's own member, so a test can look at them
    // afterwards.
    run_state::outcome report(int32_t ksubto) {
        return run_state::run([&] {
            mgexsl(r, ksubto, extsol, multistep::retained_list{slxcmp, slxlst, tsxlst}, counts, errmes);
        });
    }

    int32_t xac = 0;
    multistep::accuracy_report_setting r;
    multistep::accuracy_report_counts counts;
    std::vector<float> extsol{3.0f, 0.0f, 0.0f, 7.0f};
    std::vector<int32_t> slxcmp{2, 1};
    std::vector<int32_t> slxlst{1, 3};
    int32_t tsxlst = 2;
    std::string errmes = fixed::blanks(80);
};


TEST_F(AccuracyReport, CumulativeSlotOfTheOnlySubinterval) {
    solutions(1, equal);
    solutions(2, wild);  // not retained: neither written nor counted
    solutions(3, zero);
    // yld is a change variable with 2 figures, so it is what keeps the linearised and the levels
    // counts at one result of 2 figures.
    solutions(4, cubic);
    const auto o = report(1);
    ASSERT_EQ(o.status, -1) << o.out;
    std::vector<std::string> expected{"  Euler's Method."};
    for (const auto& line : meanings()) expected.push_back(line);
    // The name yld(midlandsarea,winterseason) has 30 characters and does not fit the 25 of the
    // name column, so it stands alone and its values follow under a blank name. The linearised
    // counts are one result each for 2 and 6 figures, since price(east) is C0 and has none. For
    // levels values price(east) has 6 figures too, so that count becomes two.
    const std::vector<std::string> rest{
        "",  // the preamble's closing blank line
        "",
        "  ---> EXTRAPOLATION RESULTS.",
        "        Cumulative results.",
        "   ",
        "",
        "  -->  Variable price(ZONE) Price of goods",
        " " + fixed::make("price(north)", 25) + " " + g(3.0f) + " " + g(3.0f) + " " + g(3.0f) + " " + g(3.0f) + " XMA 6",
        blanks(96) + " L6",
        " " + fixed::make("price(east)", 25) + " " + g(1e-9f) + " " + g(2e-9f) + " " + g(3e-9f) + " " + g(0.0f) + " C0 ",
        blanks(96) + " L6",
        "",
        "  -->  Variable yld(AREA,SEASON) Yield per plot",
        " yld(midlandsarea,winterseason)",
        " " + blanks(25) + " " + g(4.875f) + " " + g(5.90625f) + " " + g(6.2638889f) + " " + g(7.0f) + " CX  2",
        blanks(96),
        "",
        "       SUMMARY OF CONVERGENCE RESULTS                  Number   Min Figs Agree",
        "       ------------------------------                  ------   --------------",
        "  XMA  " + std::string(multistep::accuracy_code_text(3)) + "      1" + blanks(7) + "  6",
        "  C0   " + std::string(multistep::accuracy_code_text(5)) + "      1",
        "  CX   " + std::string(multistep::accuracy_code_text(7)) + "      1" + blanks(7) + "  2",
        "",
        "  1 results are judged accurate to 2 figures.",
        "  1 results are judged accurate to 6 figures.",
        "",
        " Above is for linearised variables.",
        " Below are for levels values of percent-change and change results.",
        " ",
        "  1 results are judged accurate to 2 figures.",
        "  2 results are judged accurate to 6 figures.",
        "",
        " (The summary above covers the XAC-retained variables.)",
        " ",
    };
    expected.insert(expected.end(), rest.begin(), rest.end());
    const auto written = file_lines("run.xac");
    EXPECT_EQ(written.size(), expected.size());
    // Runs over the shared length only: a wrong number of lines is reported above, and the lines
    // both sides have are still compared without reading past the shorter one.
    for (std::size_t i = 0; i < std::min(written.size(), expected.size()); ++i) {
        EXPECT_EQ(written[i], expected[i]) << "line " << i + 1;
    }
    // The counts of the cumulative slot, and its summary kept for the Solution file.
    std::array<int32_t, 18> vsum{};
    // Code n is counted at index n - 1: XMA is 3, C0 is 5 and CX is 7. The diverging price(south)
    // would show at index 17, which stays 0 because it is not retained.
    vsum[2] = vsum[4] = vsum[6] = 1;
    EXPECT_EQ(counts.vsum, vsum);
    std::array<int32_t, 21> vnpfig{};
    // Here the index is the number of figures itself, without a shift. The C0 result appears
    // nowhere, so the entries add up to two and not three.
    vnpfig[2] = vnpfig[6] = 1;
    EXPECT_EQ(counts.vnpfig, vnpfig);
    const auto& k = kvaccsum::vars();
    EXPECT_EQ(k.varaccsumtype, "1");
    // The kept lines run from the title to the last line of levels figures. The blank line before
    // the title and the closing remark on retained variables are not among them.
    ASSERT_EQ(k.numvarsumstrings, 14);
    EXPECT_EQ(k.varaccsumstrings(1),
              fixed::make("       SUMMARY OF CONVERGENCE RESULTS                  Number   Min Figs Agree", 132));
    EXPECT_EQ(k.varaccsumstrings(11),
              fixed::make(" Below are for levels values of percent-change and change results.", 132));
    // One subinterval without automatic accuracy keeps no accuracy records.
    EXPECT_EQ(pvinc5::sol().vnfga(1), blanks(6));
    // The terminal sees the summary too.
    EXPECT_TRUE(contains(o.out, "SUMMARY OF CONVERGENCE RESULTS")) << o.out;
}

TEST_F(AccuracyReport, SubtotalsAndSubintervalsInTheHeadings) {
    // ksubto is the slot reported and nsubto the number of subtotals; ksint is the current
    // subinterval and nsint how many there are.
    struct heading_case {
        int32_t ksubto, nsubto, ksint, nsint;
        bool option164;
        std::vector<std::string> lines;  // from the heading to the first variable
    };
    // The subinterval is named only when there are several. The line on cumulative results is
    // absent with exactly one subtotal, but present with two here and with none in the test above.
    // Slot 3 is subtotal 2, and a subtotal slot is written only under debug option 164.
    const std::vector<heading_case> cases{
        {1, 1, 2, 3, false, {"", "  ---> EXTRAPOLATION RESULTS for SUBINTERVAL number 2.", "   "}},
        {1, 2, 2, 3, false,
         {"", "  ---> EXTRAPOLATION RESULTS for SUBINTERVAL number 2.", "        Cumulative results.", "   "}},
        {3, 2, 1, 1, true, {"", "  ---> EXTRAPOLATION RESULTS.", "        SUBTOTAL number 2.", "   "}},
    };
    for (const heading_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.ksubto << " subinterval " << c.ksint);
        set_up(c.nsubto);
        if (c.option164) mgdebg::debg(164) = 1;
        r.ksint = c.ksint;
        r.nsint = c.nsint;
        for (int32_t col = 1; col <= 4; ++col) solutions(col, equal, c.ksubto);
        const auto o = report(c.ksubto);
        ASSERT_EQ(o.status, -1) << o.out;
        const auto lines = file_lines("run.xac");
        // A later subinterval writes neither the method nor the code meanings.
        const std::size_t first = c.ksint == 1 ? 1 + meanings().size() + 1 : 1;
        ASSERT_GE(lines.size(), first + c.lines.size());
        EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(first),
                                           lines.begin() + static_cast<std::ptrdiff_t>(first + c.lines.size())),
                  c.lines);
    }
}

TEST_F(AccuracyReport, AccuracyRecordsAcrossSubintervals) {
    // Two subintervals are reported one after the other for yld, with the six-character record
    // expected after each.
    struct record_case {
        const char* what;
        std::array<float, 3> first, second;
        std::string after_first, after_second;
    };
    // Positions: figures before and now, levels figures before and now, code before and now.
    const std::vector<record_case> cases{
        {"XMA then C0 gives CX", equal, zero, "666633", "666637"},
        {"C0 then XMA gives CX; C0 has no figures", zero, equal, "666655", "666657"},
        {"CX then C0", cubic, zero, "626277", "222277"},
        {"XMA then CX", equal, cubic, "666633", "626237"},
    };
    for (const record_case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // More than one subinterval is needed, since a single one without automatic accuracy keeps
        // no records.
        r.nsint = 3;
        // Nothing of price is retained and yld is retained whole, so the list of components is
        // empty.
        slxcmp = {0, 1};
        slxlst = {};
        tsxlst = 0;
        solutions(4, c.first);
        r.ksint = 1;
        ASSERT_EQ(report(1).status, -1);
        EXPECT_EQ(pvinc5::sol().vnfga(4), c.after_first);
        // There is no new SetUp between the two reports: the second has to find the record that
        // the first one left in column 4.
        solutions(4, c.second);
        r.ksint = 2;
        ASSERT_EQ(report(1).status, -1);
        EXPECT_EQ(pvinc5::sol().vnfga(4), c.after_second);
        EXPECT_EQ(pvinc5::sol().vnfga(1), blanks(6));  // not retained
    }
}

TEST_F(AccuracyReport, OscillatingDivergenceWithoutAgreementIsMarked) {
    struct mark_case {
        int32_t nsint;
        bool autacc;
        std::string mark;
    };
    // The mark is set when there are several subintervals or automatic accuracy is on; one plain
    // subinterval leaves it blank.
    for (const mark_case& c : std::vector<mark_case>{{1, false, " "}, {2, false, "b"}, {1, true, "b"}}) {
        SCOPED_TRACE(testing::Message() << c.nsint << " " << c.autacc);
        SetUp();
        r.nsint = c.nsint;
        r.autacc = c.autacc;
        slxcmp = {0, 1};
        slxlst = {};
        tsxlst = 0;
        solutions(4, wild);
        ASSERT_EQ(report(1).status, -1);
        EXPECT_EQ(pvinc5::sol().mvxtpc(4), c.mark);
        // OD! is code 18 and is counted in all three cases, whether or not the mark is set.
        EXPECT_EQ(counts.vsum[17], 1);
    }
}

TEST_F(AccuracyReport, ShockedComponentsAreShownUnderDebugOption193) {
    auto& c = pvinc1::vars();
    // Price has three components, one of which is shocked, and the list of shocked components
    // names number 2, which is south.
    c.numcvc = 1;
    c.cvcncp.assign(1, 3);
    c.shcomp.assign(1, 1);  // price(south) is shocked, not retained
    pvinc5::sol().shlst.assign(1, 2);
    pvinc5::sol().tshlst = 1;
    // All columns get the same solutions, so the line of price(south) can differ from the others
    // only in whether it is shown.
    for (int32_t col = 1; col <= 4; ++col) solutions(col, equal);
    for (const bool option : {false, true}) {
        SCOPED_TRACE(option);
        mgdebg::debg(193) = option ? 1 : 0;
        // The second report overwrites the first one's lines; otherwise the search below could
        // find text from the earlier pass.
        units::rewind(xac);
        ASSERT_EQ(report(1).status, -1);
        const auto lines = file_lines("run.xac");
        // The name is matched from the start of the line with a blank after it, so only a
        // component's own line counts.
        const bool shown = std::any_of(lines.begin(), lines.end(),
                                       [](const std::string& l) { return l.rfind(" price(south) ", 0) == 0; });
        EXPECT_EQ(shown, option);
        // North, east and yld make three. The count is still 3 after the second pass, so each
        // report starts its counts anew instead of adding to the last.
        EXPECT_EQ(counts.vsum[2], 3);  // only the retained ones are counted
    }
}

TEST_F(AccuracyReport, WhatStaysUnwritten) {
    // Two calculations without the file: nothing at all.
    r.slxop = false;
    r.nmstsl = 2;
    // The 99 is a marker: a report that writes nothing must not even clear the counts.
    counts.vsum[0] = 99;
    auto o = report(1);
    EXPECT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(o.out, "");
    EXPECT_TRUE(file_lines("run.xac").empty());
    EXPECT_EQ(counts.vsum[0], 99);
    // A subtotal slot without debug option 164: no lines and no summary; the codes feed nothing.
    set_up(1);
    // Slot 2 is the first subtotal. The codes of these solutions are not to reach the counts of
    // the cumulative slot.
    solutions(4, cubic, 2);
    counts.vsum[0] = 99;
    o = report(2);
    EXPECT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(file_lines("run.xac").empty());
    EXPECT_FALSE(contains(o.out, "SUMMARY"));
    EXPECT_EQ(counts.vsum[0], 99);
    // Two calculations with the file: the two solutions and the extrapolation.
    SetUp();
    // With two calculations there are no codes, figures, component names or summary: a line holds
    // the two solutions and the extrapolated value.
    r.nmstsl = 2;
    r.ksint = 2;
    r.nsint = 2;
    // The third value is only filler for the helper, which always stores three; it does not appear
    // in the expected lines.
    solutions(1, {1.0f, 2.0f, 0.0f});
    solutions(3, {-4.0f, 1e7f, 0.0f});
    solutions(4, {0.5f, 0.25f, 0.0f});
    // Columns 1 and 3 give 3.0 and 0.0015 for north and east, and column 4 gives 0.0 for yld.
    // Column 2 is not retained and has no line.
    extsol = {3.0f, 0.0f, 1.5e-3f, 0.0f};
    o = report(1);
    EXPECT_EQ(o.status, -1) << o.out;
    const std::vector<std::string> expected{
        "", "  ---> EXTRAPOLATION RESULTS for SUBINTERVAL number 2.", "        Cumulative results.", "   ",
        "", "  -->  Variable price(ZONE) Price of goods",
        " " + g(1.0f) + " " + g(2.0f) + " " + g(3.0f),
        " " + g(-4.0f) + " " + g(1e7f) + " " + g(1.5e-3f),
        "", "  -->  Variable yld(AREA,SEASON) Yield per plot",
        " " + g(0.5f) + " " + g(0.25f) + " " + g(0.0f),
    };
    EXPECT_EQ(file_lines("run.xac"), expected);
}

TEST_F(AccuracyReport, Stops) {
    // The change spoils one thing in a state that would otherwise report normally, so the expected
    // text can be traced to that one thing.
    struct stop_case {
        const char* text;
        std::function<void()> change;
    };
    // In the fifth case tsxlst claims 3 entries while the list has 2, so the number of listed
    // components met on the way cannot agree with it.
    const std::vector<stop_case> cases{
        {"E-LMMRES,LMMFIG problem", [this] { r.mmfig = 19; }},
        {"E-Unexpected method", [this] { r.setting.method = "rk4"; }},
        {"E-SCSHM should not be true", [this] { r.scshm = true; }},
        {"tsxlst /= listus", [this] { slxlst = {3, 1}; }},  // listed out of order: 1 is never reached
        {"tsxlst /= listus", [this] { tsxlst = 3; }},
        {"E-Problem finding label", [] { mrmgcom1::vars().vcnam(3) = fixed::make("other", 15); }},
    };
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.text);
        SetUp();
        for (int32_t col = 1; col <= 4; ++col) solutions(col, equal);
        // The change comes last, since SetUp would undo it.
        c.change();
        // mgexsl is called directly because report() already catches the outcome through
        // run_state::run, while here must_stop has to see the stop itself.
        const auto o = run_state::must_stop([&] {
            mgexsl(r, 1, extsol, multistep::retained_list{slxcmp, slxlst, tsxlst}, counts, errmes);
        });
        EXPECT_TRUE(contains(o.out, c.text)) << o.out;
    }
}

TEST_F(AccuracyReport, TheCallbackOfTheSlot) {
    for (int32_t col = 1; col <= 4; ++col) solutions(col, cubic);
    // The callback is built from the setting and the counts and later called with the slot alone.
    // The checks below read the fixture's counts, so they hold only if the callback updates that
    // object and not a copy.
    const multistep::extrapolation_report callback = multistep::accuracy_report(r, counts);
    const auto o = run_state::run(
        [&] { callback(1, extsol, multistep::retained_list{slxcmp, slxlst, tsxlst}, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    // Price(north), price(east) and yld are retained, so CX (code 7) is counted three times, and
    // each has 2 figures. Price(south) has the same solutions but is left out.
    EXPECT_EQ(counts.vsum[6], 3);
    EXPECT_EQ(counts.vnpfig[2], 3);
}

// The summary writer alone.
class AccuracySummary : public run_state::dir_test {
protected:
    // The first two arrays go by code, with code n at index n - 1; the two of 21 entries go by the
    // number of figures, from 0 to 20.
    std::array<int32_t, 18> sum{}, minf{};
    std::array<std::string, 18> code;
    std::array<int32_t, 21> npfig{}, lnpfig{};
    std::string errmes = fixed::blanks(80);
};

TEST_F(AccuracySummary, LinesAndKeptTables) {
    minf.fill(6);
    // A four-digit count shows the width of the number column: 1520 is set to the right in the
    // same seven places that hold a single 1 elsewhere.
    sum[2] = 1520;
    minf[2] = 6;
    sum[5] = 3;   // FC0: no figures column
    // A least figure of -1 means there is none, and the line ends after the count.
    minf[5] = -1;
    // Index 4 gives the line on 12 results accurate to 4 figures.
    npfig[4] = 12;
    int32_t unit = open_test_text_file("sum.txt", errmes);
    auto o = run_state::run([&] {
        mgwexs('b', unit, 6, false, true, 18, sum, minf, code, 20, npfig, false, lnpfig, true, "od", errmes);
    });
    ASSERT_EQ(o.status, -1) << o.out;
    const std::vector<std::string> expected{
        "",
        "       SUMMARY OF CONVERGENCE RESULTS                  Number   Min Figs Agree",
        "       ------------------------------                  ------   --------------",
        "  XMA  " + std::string(multistep::accuracy_code_text(3)) + "   1520" + blanks(7) + "  6",
        "  FC0  " + std::string(multistep::accuracy_code_text(6)) + "      3",
        "",
        "  12 results are judged accurate to 4 figures.",
        "",
    };
    EXPECT_EQ(file_lines("sum.txt"), expected);
    // The array of abbreviations goes in as empty strings and comes back filled, including codes
    // whose count is 0 and that have no line in the summary.
    EXPECT_EQ(code[0], "EMA");
    EXPECT_EQ(code[17], "OD!");
    auto& k = kvaccsum::vars();
    EXPECT_EQ(k.dataaccsumtype, "o");
    // The kept lines are the title, its rule, two codes, a blank line, the figures line and the
    // closing blank line, one fewer than the eight in the file.
    ASSERT_EQ(k.numdatasumstrings, 7);  // the opening newline is not kept
    EXPECT_EQ(k.dataaccsumstrings(6), fixed::make("  12 results are judged accurate to 4 figures.", 132));
    EXPECT_EQ(k.dataaccsumstrings(7), blanks(132));
    // The overall variables' summary empties the data's.
    o = run_state::run([&] {
        // The types od and ov both keep an o, but in different tables: the first in that of the
        // data, the second in that of the variables. Unit 0 is passed as no file is written here.
        mgwexs('t', 0, 6, false, false, 18, sum, minf, code, 20, npfig, false, lnpfig, true, "ov", errmes);
    });
    EXPECT_EQ(k.varaccsumtype, "o");
    EXPECT_EQ(k.numvarsumstrings, 1);
    EXPECT_EQ(k.dataaccsumtype, " ");
    EXPECT_EQ(k.numdatasumstrings, 0);
    // Neither part: one blank line.
    units::close(unit, units::close_mode::keep);
    unit = open_test_text_file("blank.txt", errmes);
    o = run_state::run([&] {
        mgwexs('b', unit, 6, false, false, 18, sum, minf, code, 20, npfig, false, lnpfig, false, "v", errmes);
    });
    EXPECT_EQ(file_lines("blank.txt"), std::vector<std::string>{""});
}

TEST_F(AccuracySummary, Stops) {
    struct stop_case {
        const char* text;
        int32_t mmres, mmfig;
        const char* type;
    };
    // Each case departs from a good call in one argument: 17 codes where the arrays have 18, room
    // for only 5 figures, or a type that is not known, which the message repeats.
    for (const stop_case& c : std::vector<stop_case>{{"E-Dim error", 17, 20, "v"},
                                                       {"E-Dim error", 18, 5, "v"},
                                                       {"E-Unexpected FormAccSumType:x", 18, 20, "x"}}) {
        SCOPED_TRACE(c.text);
        const auto o = run_state::must_stop([&] {
            mgwexs('t', 0, 6, false, true, c.mmres, sum, minf, code, c.mmfig, npfig, false, lnpfig, true, c.type,
                   errmes);
        });
        EXPECT_TRUE(contains(o.out, c.text)) << o.out;
    }
}

// The step solutions: wave (6 components, all retained), tide (3, component 2 retained),
// calm (not retained); one subtotal.
class StepSolutions : public run_state::dir_test {
protected:
    void SetUp() override {
        run_state::dir_test::SetUp();
        errmes = fixed::blanks(80);
        kvscmp(errmes);  // the build's compiler code, as the program's start stores it
        result_tables::set_up({{"wave", "c", 6}, {"tide", "c", 3}, {"calm", "c", 1}}, 1, errmes);
        auto& s = pvinc5::sol();
        // One more than the ten result columns: wave has 1 to 6, tide 7 to 9 and calm 10. mgesl
        // stops when this relation does not hold.
        s.mbncol = 11;
        step.clear();
        for (int32_t i = 1; i <= 10; ++i) {
            // The values tell where they come from: column i holds i / 2 in the step solution, 10
            // i in the cumulative slot and -i in the subtotal slot. Tide's component 2 is column
            // 8, hence 4, 80 and -8 in the expected lines.
            step.push_back(static_cast<float>(i) * 0.5f);
            s.mstsol_at(i, 1, 2) = static_cast<float>(i) * 10.0f;
            s.mstsol_at(i, 2, 2) = static_cast<float>(i) * -1.0f;
        }
        const int32_t cnd = open_test_work_file("cnd.wk", errmes);
        // The record has the retained components per variable, 6, 1 and 0, then the length of the
        // list, 1, and the list itself, 2. Wave is retained whole and needs no entry in the list.
        wrptr(cnd, "SLXR", "4b", "retained", 3, std::vector<int32_t>{6, 1, 0}, 1, std::vector<int32_t>{2}, errmes);
        // mgesl is given the file by name and not by unit, so it is closed and kept here first.
        units::close(cnd, units::close_mode::keep);
        xac = open_test_text_file("step.xac", errmes);
    }
    // The two flags are true in a normal call, and setting either to false leads to a stop. The 1
    // after the file name is the length of the list of retained components and has to match the
    // record in cnd.wk.
    run_state::outcome write(int32_t ksubto, bool cnd = true, bool slx = true) {
        return run_state::run([&] { mgesl(xac, 3, 4, ksubto, 2, cnd, slx, "cnd.wk", 1, step, errmes); });
    }
    std::vector<float> step;  // the step solution of the result columns
    int32_t xac = 0;
    std::string errmes = fixed::blanks(80);
};

TEST_F(StepSolutions, CumulativeSlot) {
    const auto o = write(1);
    ASSERT_EQ(o.status, -1) << o.out;
    auto five = [](std::vector<float> x) {
        std::string line;
        for (float v : x) line += " " + g(v);
        return line;
    };
    // A variable retained whole is written five values to a line, so wave takes a line of five and
    // a line of one. Tide, retained in part, has the component number before its value, but in the
    // second slot under MSTSOL the value stands without it. Calm is not retained and is not named
    // at all.
    const std::vector<std::string> expected{
        "",
        "  ------> KSTEP =   3 NSTEP =   4",
        "",
        "  FULSOL",
        "   --> variable 'wave'",
        five({0.5f, 1.0f, 1.5f, 2.0f, 2.5f}),
        five({3.0f}),
        "   --> variable 'tide'",
        "          2  " + g(4.0f),
        "",
        "  MSTSOL",
        "",
        "  ------> KSTEP =   3 NSTEP =   4",
        "   --> variable 'wave'",
        five({10.0f, 20.0f, 30.0f, 40.0f, 50.0f}),
        five({60.0f}),
        five({-1.0f, -2.0f, -3.0f, -4.0f, -5.0f}),
        five({-6.0f}),
        "   --> variable 'tide'",
        "          2  " + g(80.0f),
        five({-8.0f}),
    };
    EXPECT_EQ(file_lines("step.xac"), expected);
}

TEST_F(StepSolutions, SubtotalSlotAndStops) {
    auto o = write(2);
    ASSERT_EQ(o.status, -1) << o.out;
    const auto lines = file_lines("step.xac");
    // A subtotal slot writes the step solution only, without the MSTSOL part: four lines up to
    // FULSOL, three for wave and two for tide make nine.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[1], "  ------> KSTEP =   3 NSTEP =   4 SUBTOTAL =   1");
    EXPECT_EQ(lines[8], "          2  " + g(4.0f));
    struct stop_case {
        const char* text;
        bool cnd, slx;
        int32_t tsxlst, mbncol;
        std::size_t steps = 10;
    };
    // The fourth and fifth cases have the same input and look for two different lines of its
    // output: ten columns are found where 12 - 1 = 11 are expected. The last case shortens the
    // step solution to 5 values for ten columns.
    const std::vector<stop_case> cases{
        {"E-Expect ISCNDWKFIL to be true", false, true, 1, 11},
        {"E-Expect SLXONCNDWK to be true", true, false, 1, 11},
        {"E-FoundTSXLSTValue problem [1]", true, true, 2, 11},
        {"N1=10, MBNCOL=12", true, true, 1, 12},
        {"E-Expect N1=MBNCOL-1 [1]", true, true, 1, 12},
        {"E-Step solution shorter than its columns", true, true, 1, 11, 5},
    };
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.text);
        // SetUp restores the ten columns and the full step solution before the case changes them,
        // so nothing carries over from the case before.
        SetUp();
        pvinc5::sol().mbncol = c.mbncol;
        step.resize(c.steps);
        o = run_state::must_stop([&] { mgesl(xac, 3, 4, 2, 2, c.cnd, c.slx, "cnd.wk", c.tsxlst, step, errmes); });
        EXPECT_TRUE(contains(o.out, c.text)) << o.out;
    }
}

}  // namespace
