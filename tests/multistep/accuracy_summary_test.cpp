// The accuracy summaries: one convergence summary (code lines, figures lines, the levels part,
// the lines kept for the Solution file by kind), and the overall summaries of a run of several
// subintervals from the accuracy records of the retained components and of the data, with
// their face numbers, to the XAC file and the kept tables; the stops of both.
#include "multistep/accuracy_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/release_info.h"
#include "base/units.h"
#include "files/unit_pool.h"
#include "har/component_lists.h"
#include "model/solution_storage.h"
#include "multistep/richardson.h"
#include "multistep/updated_data.h"
#include "result_tables.h"
#include "support/run_state.h"
#include "work_unit.h"

namespace {

using run_state::contains;

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// A code line as the summary table lays it out: abbreviation, 47-character meaning, the
// count in 7 columns, then (not for the zero codes 5 and 6) 7 blanks and the minimum in 3.
std::string code_line(int32_t code, const std::string& count, const std::string& minimum = "") {
    std::string line = "  " + std::string(multistep::accuracy_code_abbreviation(code)) + "  " +
                       fixed::make(multistep::accuracy_code_text(code), 47) + blanks(7 - count.size()) + count;
    if (!minimum.empty()) line += blanks(7) + blanks(3 - minimum.size()) + minimum;
    return line;
}

std::string figures_line(int32_t n, int32_t figures) {
    return "  " + std::to_string(n) + " results are judged accurate to " + std::to_string(figures) + " figures.";
}

const std::string heading = "       SUMMARY OF CONVERGENCE RESULTS                  Number   Min Figs Agree";
const std::string rule = "       ------------------------------                  ------   --------------";

class ConvergenceSummary : public run_state::dir_test {
protected:
    void SetUp() override {
        run_state::dir_test::SetUp();
        errmes = fixed::blanks(80);
        minf.fill(6);
        xac = open_test_text_file("run.xac", errmes);
    }
    run_state::outcome summary(bool wrcm, bool wrsum, bool levels, bool keep, std::string_view type,
                               int32_t mmres = 18, int32_t mmfig = 20) {
        return run_state::run([&] {
            mgwexs('b', xac, 6, wrcm, wrsum, mmres, sum, minf, code, mmfig, npfig, levels, lnpfig, keep, type,
                   errmes);
        });
    }
    std::array<int32_t, 18> sum{}, minf{};
    std::array<std::string, 18> code;
    std::vector<int32_t> npfig = std::vector<int32_t>(21, 0), lnpfig = std::vector<int32_t>(21, 0);
    int32_t xac = 0;
    std::string errmes = fixed::blanks(80);
};

TEST_F(ConvergenceSummary, CodeLinesFiguresAndTheLevelsPart) {
    sum[2] = 1520, minf[2] = 6;  // the Part's example: code 3, 1520 components, 6 figures
    sum[4] = 2;                  // code 5: no minimum shown
    sum[5] = 1;                  // code 6: none either
    sum[11] = 3, minf[11] = 1;   // code 12
    npfig[1] = 3, npfig[6] = 1520;
    npfig[7] = 9;  // beyond machf: never shown
    lnpfig[0] = 4;
    const auto o = summary(false, true, true, false, "v");
    ASSERT_EQ(o.status, -1) << o.out;
    const std::vector<std::string> expected{
        "",
        heading,
        rule,
        "  XMA  Three extrapolations equal to machine accuracy    1520         6",
        code_line(5, "2"),
        code_line(6, "1"),
        code_line(12, "3", "1"),
        "",  // blank lines are sent without their blank
        figures_line(3, 1),
        figures_line(1520, 6),
        "",
        " Above is for linearised variables.",
        " Below are for levels values of percent-change and change results.",
        " ",
        figures_line(4, 0),
    };
    EXPECT_EQ(file_lines("run.xac"), expected);
    EXPECT_EQ(expected[3], code_line(3, "1520", "6"));
    EXPECT_EQ(code[0], "EMA");
    EXPECT_EQ(code[12], "MD!");
    EXPECT_EQ(code[17], "OD!");
    EXPECT_EQ(kvaccsum::vars().numvarsumstrings, 0);  // nothing kept unless asked
    EXPECT_TRUE(contains(o.out, "1520 results are judged accurate to 6 figures.")) << o.out;
}

TEST_F(ConvergenceSummary, NothingButABlankLineAndTheCodeMeanings) {
    auto o = summary(false, false, false, false, "v");
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(file_lines("run.xac"), std::vector<std::string>{""});
    // The meanings go straight to the unit, codes 3 to 18, and nothing else does.
    SetUp();
    o = summary(true, false, false, false, "v");
    ASSERT_EQ(o.status, -1) << o.out;
    const auto lines = file_lines("run.xac");
    ASSERT_EQ(lines.size(), 4u + 16u + 1u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "  CODE      MEANING");
    EXPECT_EQ(lines[2], "  -----------------");
    EXPECT_EQ(lines[3], "   ");
    EXPECT_EQ(lines[4], "   XMA      Three extrapolations equal to machine accuracy ");
    EXPECT_EQ(lines[19], "   OD!      " + fixed::make("Oscillating and appears to be diverging", 47));
    EXPECT_EQ(lines[20], "");
    EXPECT_FALSE(contains(o.out, "MEANING")) << o.out;
    // An all-zero histogram gives only the blank lines around it.
    SetUp();
    o = summary(false, true, false, false, "v");
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(file_lines("run.xac"), (std::vector<std::string>{"", heading, rule, "", ""}));
}

TEST_F(ConvergenceSummary, KeptLinesByKind) {
    sum[6] = 2;
    npfig[3] = 2;
    lnpfig[4] = 2;
    const std::string kept_heading = fixed::make(heading, 132);
    struct kind_case {
        const char* type;
        bool levels;
        int32_t vars, data;  // lines kept afterwards
        const char* vkind;
        const char* dkind;
    };
    // Each case starts from a data summary of 2 lines of kind "1" and no variable summary.
    const std::vector<kind_case> cases{
        {"v", true, 10, 2, "1", "1"},
        {"ov", false, 6, 0, "o", " "},  // an overall variable summary empties the data's
        {"d", false, 0, 6, " ", "1"},
        {"od", false, 0, 6, " ", "o"},
    };
    for (const kind_case& c : cases) {
        SCOPED_TRACE(c.type);
        SetUp();
        minf[6] = 3;
        auto& k = kvaccsum::vars();
        kvaccsum::mgacsall("d", 2, errmes);
        k.numdatasumstrings = 2;
        k.dataaccsumtype = "1";
        const auto o = summary(false, true, c.levels, true, c.type);
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(k.numvarsumstrings, c.vars);
        EXPECT_EQ(k.numdatasumstrings, c.data);
        EXPECT_EQ(k.varaccsumtype, c.vkind);
        EXPECT_EQ(k.dataaccsumtype, c.dkind);
        const bool variables = c.vars > 0;
        const auto& table = variables ? k.varaccsumstrings : k.dataaccsumstrings;
        const int32_t n = variables ? c.vars : c.data;
        ASSERT_EQ(table.size(), n);
        // The "\\n" before the heading is sent, never kept; every line is 132 characters.
        EXPECT_EQ(table(1), kept_heading);
        EXPECT_EQ(table(3), fixed::make(code_line(7, "2", "3"), 132));
        EXPECT_EQ(table(4), blanks(132));
        EXPECT_EQ(table(5), fixed::make(figures_line(2, 3), 132));
        EXPECT_EQ(table(6), blanks(132));
        if (c.levels) {
            EXPECT_EQ(table(7), fixed::make(" Above is for linearised variables.", 132));
            EXPECT_EQ(table(9), blanks(132));
            EXPECT_EQ(table(10), fixed::make(figures_line(2, 4), 132));
        }
        for (int32_t i = 1; i <= n; ++i) EXPECT_EQ(table(i).size(), 132u) << i;
    }
}

TEST_F(ConvergenceSummary, Stops) {
    struct stop_case {
        const char* text;
        int32_t mmres, mmfig;
        const char* type;
    };
    const std::vector<stop_case> cases{
        {"E-Dim error", 17, 20, "v"},
        {"E-Dim error", 18, 5, "v"},
        {"E-Unexpected FormAccSumType:x", 18, 20, "x"},
    };
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.text);
        SetUp();
        const auto o = run_state::must_stop([&] {
            mgwexs('t', 0, 6, false, true, c.mmres, sum, minf, code, c.mmfig, npfig, false, lnpfig, true, c.type,
                   errmes);
        });
        EXPECT_TRUE(contains(o.out, c.text)) << o.out;
    }
}

// Result variables rain (3 components, all retained), wind (2, component 2 retained) and fog
// (1, not retained): records 1-3 rain, 4-5 wind, 6 fog. The data: three updated values.
class OverallSummaries : public run_state::dir_test {
public:  // the stop cases change the fixture
    void SetUp() override {
        run_state::dir_test::SetUp();
        errmes = fixed::blanks(80);
        kvscmp(errmes);  // the build's compiler code, as the program's start stores it
        result_tables::set_up({{"rain", "c", 3}, {"wind", "p", 2}, {"fog", "c", 1}}, 0, errmes);
        tsxlst = 1;
        list = {true, true, "cnd.wk"};
        write_list({3, 1, 0}, {2});
        // Characters 2, 4 and 6: figures, levels figures, '0' + code (code 12 is '<').
        records = {"x6x6x3", "x2x2x<", "x6x6x5", "zzzzzz", "x4x1x7", "??????"};
        auto& s = pvinc5::sol();
        pvinc5::alldatnfga(3, errmes);
        s.datnfga(1) = "x6x3";
        s.datnfga(2) = "x3x7";
        s.datnfga(3) = "x3x7";
        xac = open_test_text_file("run.xac", errmes);
    }
    void write_list(std::vector<int32_t> counts, std::vector<int32_t> list) {
        const int32_t cnd = open_test_work_file("cnd.wk", errmes);
        wrptr(cnd, "SLXR", "4b", "retained", 3, counts, static_cast<int32_t>(list.size()), list, errmes);
        units::close(cnd, units::close_mode::keep);
    }
    run_state::outcome overall(bool slxop = true, bool autacc = false, int32_t nmstsl = 3, int32_t mmres = 18,
                               int32_t mmfig = 20) {
        return run_state::run([&] { call(slxop, autacc, nmstsl, mmres, mmfig); });
    }
    void call(bool slxop, bool autacc, int32_t nmstsl, int32_t mmres, int32_t mmfig) {
        const auto& c = pvinc1::vars();
        mgwoas(xac, slxop, nmstsl, autacc, 2, c.numbvc, c.numbvc, c.bvcncp.store(), tsxlst,
               static_cast<int32_t>(records.size()), records, mmres, mmfig, list, errmes);
    }
    std::vector<std::string> records;
    int32_t tsxlst = 1;
    multistep::retained_list_file list{true, true, "cnd.wk"};
    int32_t xac = 0;
    std::string errmes = fixed::blanks(80);
};

TEST_F(OverallSummaries, VariablesFromTheRetainedRecordsThenTheData) {
    const auto o = overall();
    ASSERT_EQ(o.status, -1) << o.out;
    // Retained: rain 1-3 (codes 3, 12, 5) and wind 2 (code 7); records 4 and 6 are not read.
    // Levels figures 6, 2, 6, 1: ten times their mean 37.5 rounds to 38, face 4 (33 to 39).
    // Data figures 6, 3, 3: ten times the mean 40, face 5 (40 to 45).
    const std::vector<std::string> variables{
        "",
        "-----------------------------------------------------",
        " ACCURACY SUMMARY FOR OVERALL RESULTS",
        "",
        heading,
        rule,
        code_line(3, "1", "6"),
        code_line(5, "1"),
        code_line(7, "1", "4"),
        code_line(12, "1", "2"),
        "",
        figures_line(1, 2),
        figures_line(1, 4),
        figures_line(2, 6),
        "",
        " Above is for linearised variables.",
        " Below are for levels values of percent-change and change results.",
        " ",
        figures_line(1, 1),
        figures_line(1, 2),
        figures_line(2, 6),
        "",
        " (The summary above covers the XAC-retained variables.)",
        " ",
        " END OF ACCURACY SUMMARY FOR OVERALL RESULTS",
        "------------------------------------------------------",
        "",
        "-----------------------------------------------------",
        " ACCURACY SUMMARY FOR OVERALL DATA",
        "",
        heading,
        rule,
        code_line(3, "1", "6"),
        code_line(7, "2", "3"),
        "",
        figures_line(2, 3),
        figures_line(1, 6),
        "",
        " END OF ACCURACY SUMMARY FOR OVERALL DATA",
        "------------------------------------------------------",
    };
    EXPECT_EQ(file_lines("run.xac"), variables);
    // The face numbers go to the terminal and log only.
    EXPECT_TRUE(contains(o.out, "Variable accuracy \"face\" number is 4 (out of 10).")) << o.out;
    EXPECT_TRUE(contains(o.out, "Data accuracy \"face\" number is 5 (out of 10).")) << o.out;
    const auto& k = kvaccsum::vars();
    EXPECT_EQ(k.varaccsumtype, "o");
    EXPECT_EQ(k.dataaccsumtype, "o");
    ASSERT_EQ(k.numvarsumstrings, 17);
    ASSERT_EQ(k.numdatasumstrings, 8);
    EXPECT_EQ(k.varaccsumstrings(6), fixed::make(code_line(12, "1", "2"), 132));
    EXPECT_EQ(k.dataaccsumstrings(4), fixed::make(code_line(7, "2", "3"), 132));
}

TEST_F(OverallSummaries, TheClosingNoteAndTheUnitsWritten) {
    struct note_case {
        bool slxop, autacc;
        const char* note;
    };
    const std::vector<note_case> cases{
        {false, false, "(The summary above covers all endogenous variables.)"},
        {false, true, "(The summary above covers the XAC-retained variables.)"},
    };
    for (const note_case& c : cases) {
        SCOPED_TRACE(c.note);
        SetUp();
        const auto o = overall(c.slxop, c.autacc);
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_TRUE(contains(o.out, c.note)) << o.out;
        EXPECT_TRUE(contains(o.out, "ACCURACY SUMMARY FOR OVERALL DATA")) << o.out;
        EXPECT_TRUE(file_lines("run.xac").empty());  // without the XAC file: terminal and log only
    }
    // Not three calculations: nothing at all.
    SetUp();
    const auto o = overall(true, false, 2);
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(o.out.empty()) << o.out;
    EXPECT_TRUE(file_lines("run.xac").empty());
    EXPECT_EQ(kvaccsum::vars().numvarsumstrings, 0);
}

TEST_F(OverallSummaries, AVariableWithoutARecordYetIsNotCounted) {
    // A retained component the extrapolation report never judged keeps a blank record.
    records[1] = blanks(6);
    const auto o = overall();
    ASSERT_EQ(o.status, -1) << o.out;
    const auto lines = file_lines("run.xac");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), code_line(12, "1", "2")), 0);
    // Its code line and the two lines of 2 figures (linearised and levels) go.
    EXPECT_EQ(kvaccsum::vars().numvarsumstrings, 14);
}

TEST_F(OverallSummaries, Stops) {
    struct stop_case {
        const char* text;
        int32_t status;
        std::function<void(OverallSummaries&)> change;
        int32_t mmres = 18, mmfig = 20;
    };
    constexpr int32_t internal = 4, ordinary = 1;
    const std::vector<stop_case> cases{
        {"E-LMMRES,LMMFIG problem", internal, [](OverallSummaries&) {}, 17, 20},
        {"E-LMMRES,LMMFIG problem", internal, [](OverallSummaries&) {}, 18, 21},
        {"E-Expect ISCNDWKFIL to be true", internal, [](OverallSummaries& t) { t.list.iscndwkfil = false; }},
        {"E-Expect SLXONCNDWK to be true", internal, [](OverallSummaries& t) { t.list.slxoncndwk = false; }},
        {"E-Unable to open CND Work file", ordinary, [](OverallSummaries& t) { t.list.cndwkfil = "none.wk"; }},
        // The list says 1 entry, the run 2.
        {"E-LISTUS problem", internal, [](OverallSummaries& t) { t.tsxlst = 2; }},
        {"E-DVNFGA too small", internal,
         [](OverallSummaries& t) { t.records.resize(4); }},  // wind's component 2 is record 5
        {"E-Accuracy record out of range", internal, [](OverallSummaries& t) { t.records[0] = "x9x6x3"; }},
        {"E-Accuracy record out of range", internal,
         [](OverallSummaries&) { pvinc5::sol().datnfga(2) = "x3xZ"; }},
    };
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.text);
        SetUp();
        c.change(*this);
        const auto o = run_state::must_stop([&] { call(true, false, 3, c.mmres, c.mmfig); });
        EXPECT_TRUE(contains(o.out, c.text)) << o.out;
        EXPECT_EQ(o.status, c.status);
    }
}

}  // namespace
