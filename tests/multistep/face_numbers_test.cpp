// The accuracy face numbers: the score bands out of 10, which lines are printed, the
// command-line minimums, the too-low verdict (at once, deferred to the very end, or left to
// automatic accuracy) and the internal stops.
#include "multistep/face_numbers.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/mgdebg.h"
#include "support/run_state.h"
#include "tables/run_options.h"

namespace {

using run_state::contains;

// Stops for low accuracy or a missed command-line minimum exit with 1 and impossible arguments
// exit with 4, so the status alone tells which kind of check fired.
constexpr int32_t ordinary_status = 1;
constexpr int32_t internal_status = 4;

// Figures 0..20; pairs of (figures, components).
std::vector<int32_t> histogram(std::initializer_list<std::pair<int32_t, int32_t>> entries) {
    // The index is the number of figures, so keys must lie in 0..20; operator[] checks nothing. A
    // repeated key adds to its slot instead of replacing it.
    std::vector<int32_t> h(21, 0);
    for (const auto& [figures, count] : entries) h[static_cast<std::size_t>(figures)] += count;
    return h;
}

// Ten components whose figures add up to total (0..60): ten times their mean is exactly total.
std::vector<int32_t> ten_with_total(int32_t total) {
    // As many sixes as fit, one component for the remainder, zeros for the rest. Total 32 gives
    // five at 6, one at 2 and four at 0: 30 + 2 = 32. Above 60 the count at 0 would go negative.
    const int32_t sixes = total / 6;
    const int32_t rest = total % 6;
    std::vector<int32_t> h = histogram({{6, sixes}});
    if (rest > 0) h[static_cast<std::size_t>(rest)] += 1;
    h[0] += 10 - sixes - (rest > 0 ? 1 : 0);
    return h;
}

// Full length with every count zero: a kind with nothing counted. It is not the same as a vector
// without slots, which serves for a kind not asked for.
const std::vector<int32_t> empty = histogram({});

// Expected text goes through the same output routine as the report, so breaks and margins match
// without being spelled out. Two backslashes and an n are that routine's own break mark, hence the
// doubled escapes in the literals.
std::string printed(const std::string& message) {
    return run_state::run([&] { kv_output::kv_to_out_1('t', 0, m_str::str(message)); }).out;
}

std::string variable_line(int32_t v) {
    return printed("\\\\n Variable accuracy \"face\" number is " + std::to_string(v) + " (out of 10).\\\\n");
}
std::string data_line(int32_t d) {
    return printed("\\\\n Data accuracy \"face\" number is " + std::to_string(d) + " (out of 10).\\\\n");
}
// With both kinds shown the two numbers form one message with a single break between them. Joining
// variable_line and data_line would not match: the first ends with a break and the second opens
// with one.
std::string both_lines(int32_t v, int32_t d) {
    return printed("\\\\n Variable accuracy \"face\" number is " + std::to_string(v) +
                   " (out of 10).\\\\n Data accuracy \"face\" number is " + std::to_string(d) + " (out of 10).\\\\n");
}
std::string deferred_warning() {
    return printed("\\\\n %%WARNING. Accuracy is too low - see the\\\\n    latest \"face\" number(s) and the\\\\n  "
                   "accuracy summaries just above.") +
           printed("Since this is the last subinterval, will continue to the end\\\\n  to complete all files, but "
                   "will then end with a fatal error.\\\\n");
}
std::string stopping_now() {
    return printed("\\\\n %% Stopping because accuracy is too low.\\\\n  Check the latest \"face\" number(s) and the\\\\n  "
                   "accuracy summaries just above.\\\\n");
}

class FaceNumbers : public run_state::test {
protected:
    std::string errmes = fixed::blanks(70);

    // One call, its output and its exit status (-1 when it returned).
    run_state::outcome face(std::string_view when, char c, bool autacc, int32_t ksint, int32_t nsint,
                            const std::vector<int32_t>& v, const std::vector<int32_t>& d, int32_t nmstsl = 3,
                            int32_t mmfig = 20) {
        // mgface takes the data histogram before the variable one, the reverse of this helper.
        // Globals set before the call, such as debug options, act inside it, and the too-low flag
        // can be read afterwards.
        return run_state::fresh_run([&] { mgface(when, c, nmstsl, autacc, ksint, nsint, mmfig, d, v, errmes); });
    }
};

TEST_F(FaceNumbers, ScoreBandsOutOfTen) {
    // Ten times the mean figures at each edge of a band, and the worked histograms.
    struct band_case {
        const char* what;
        std::vector<int32_t> v;
        int32_t face;
    };
    std::vector<band_case> cases;
    // Both ends of each band are listed, so a limit moved by one either way fails. Bands narrow
    // towards the top: nine scores give face 0 (0..8), eight each give 1, 2 and 3, then seven,
    // six, five, four, three and two, and 60 alone gives 10.
    const std::vector<std::pair<int32_t, int32_t>> edges{
        {0, 0},  {8, 0},  {9, 1},  {16, 1}, {17, 2}, {24, 2}, {25, 3}, {32, 3},  {33, 4}, {39, 4}, {40, 5},
        {45, 5}, {46, 6}, {50, 6}, {51, 7}, {54, 7}, {55, 8}, {57, 8}, {58, 9}, {59, 9},  {60, 10}};
    for (const auto& [total, f] : edges) cases.push_back({"ten components", ten_with_total(total), f});
    cases.push_back({"10 at 4 figures, 30 at 6: mean 5.5", histogram({{4, 10}, {6, 30}}), 8});
    cases.push_back({"all at 6 figures", histogram({{6, 7}}), 10});
    // 17 over 20 is 0.85, a score of 8.5. Rounded to 9 it earns face 1; cut to 8 it would give 0.
    cases.push_back({"3 at 0, 17 at 1: 8.5 rounds up", histogram({{0, 3}, {1, 17}}), 1});
    cases.push_back({"1 at 0, 1 at 5: 25 exactly", histogram({{0, 1}, {5, 1}}), 3});
    cases.push_back({"2 at 1, 1 at 2: 13.33 rounds down", histogram({{1, 2}, {2, 1}}), 1});
    // The count stops at 6 figures, so one component with 2 is left: score 20, face 2. Counting
    // the others would give 217 over 15 components, a score far above 60.
    cases.push_back({"figures beyond machf are not counted", histogram({{2, 1}, {7, 5}, {20, 9}}), 2});
    for (const band_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << ", face " << c.face);
        // With automatic accuracy a subinterval is never judged here: the line alone.
        const auto o = face("endint", 'v', true, 1, 3, c.v, empty);
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(o.out, variable_line(c.face));
        EXPECT_FALSE(mglowacc::vars().programaccuracytoolow);
    }
}

// The letter selects the kinds, and an all-zero histogram drops its line, since there is no mean
// to score. The other kind then appears in its single-line form, not as half of the joint message.
TEST_F(FaceNumbers, LinesByCaseAndEmptyHistograms) {
    const std::vector<int32_t> v8 = histogram({{4, 10}, {6, 30}});
    const std::vector<int32_t> d10 = histogram({{6, 2}});
    const std::vector<int32_t> none;  // a kind not asked for is not read
    struct line_case {
        const char* what;
        char c;
        std::vector<int32_t> v, d;
        std::string out;
    };
    const std::vector<line_case> cases{
        {"both", 'b', v8, d10, both_lines(8, 10)},
        {"both, no variables counted", 'b', empty, d10, data_line(10)},
        {"both, no data counted", 'b', v8, empty, variable_line(8)},
        {"both empty", 'b', empty, empty, ""},
        {"variables only", 'v', v8, none, variable_line(8)},
        {"data only", 'd', none, d10, data_line(10)},
        {"data only, empty", 'd', none, empty, ""},
    };
    for (const line_case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto o = face("end", c.c, false, 2, 2, c.v, c.d);
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(o.out, c.out);
        EXPECT_FALSE(mglowacc::vars().programaccuracytoolow);
    }
}

// A face of 3 or less is too low. Before the last subinterval the run stops; on the last one the
// stop is put off with a warning and the flag. Automatic accuracy silences the verdict at endint
// but not for variables at the end of the run, where a low data face alone brings none. Option 171
// defers instead of stopping and option 191 removes the verdict.
TEST_F(FaceNumbers, TooLowVerdict) {
    // Neighbouring scores on either side of the limit: 32 is the highest for face 3, 33 the lowest
    // for face 4.
    const std::vector<int32_t> v3 = ten_with_total(32);
    const std::vector<int32_t> v4 = ten_with_total(33);
    const std::vector<int32_t> v0 = histogram({{0, 5}});
    const std::vector<int32_t> d10 = histogram({{6, 1}});
    const std::vector<int32_t> d3 = ten_with_total(30);
    struct verdict_case {
        const char* what;
        std::string when;
        char c;
        bool autacc;
        int32_t ksint, nsint;
        std::vector<int32_t> v, d;
        std::vector<int32_t> switches;  // debug options on
        std::string out;
        int32_t status;  // -1 returned
        bool deferred;
    };
    const std::vector<verdict_case> cases{
        {"subinterval 1 of 3", "endint", 'b', false, 1, 3, v3, d10, {}, both_lines(3, 10) + stopping_now(),
         ordinary_status, false},
        {"subinterval 3 of 3", "endint", 'b', false, 3, 3, v3, d10, {}, both_lines(3, 10) + deferred_warning(), -1,
         true},
        {"face 4 is not too low", "endint", 'b', false, 1, 3, v4, d10, {}, both_lines(4, 10), -1, false},
        {"data face 3 with both", "endint", 'b', false, 1, 3, v4, d3, {}, both_lines(4, 3) + stopping_now(),
         ordinary_status, false},
        {"automatic accuracy, subinterval 1 of 3", "endint", 'b', true, 1, 3, v0, d10, {}, both_lines(0, 10), -1,
         false},
        {"automatic accuracy, last subinterval", "endint", 'b', true, 3, 3, v0, d10, {}, both_lines(0, 10), -1, false},
        {"automatic accuracy, end of run", "end", 'v', true, 3, 3, v0, empty, {}, variable_line(0) + deferred_warning(),
         -1, true},
        {"end of run, data only", "end", 'd', false, 2, 2, empty, d3, {}, data_line(3), -1, false},
        {"both empty", "endint", 'b', false, 1, 3, empty, empty, {}, "", -1, false},
        {"option 171: subinterval 1 of 3 goes on", "endint", 'b', false, 1, 3, v3, d10, {171},
         both_lines(3, 10) + deferred_warning(), -1, true},
        {"option 171 with automatic accuracy", "endint", 'b', true, 1, 3, v3, d10, {171}, both_lines(3, 10), -1,
         false},
        {"option 191: no verdict", "endint", 'b', false, 1, 3, v3, d10, {191}, both_lines(3, 10), -1, false},
        {"option 191 at the end", "end", 'v', false, 3, 3, v0, empty, {191}, variable_line(0), -1, false},
    };
    for (const verdict_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs its state put back: row two leaves the flag set while row three expects
        // it clear, and debug options would carry over to later rows.
        SetUp();
        for (int32_t k : c.switches) mgdebg::debg(k) = 1;
        const auto o = face(c.when, c.c, c.autacc, c.ksint, c.nsint, c.v, c.d);
        EXPECT_EQ(o.status, c.status) << o.out;
        if (c.status == -1) {
            EXPECT_EQ(o.out, c.out);
        } else {
            // A stop writes more after its own message, so the exact comparison covers the leading
            // part and the error text is looked for anywhere.
            EXPECT_EQ(o.out.substr(0, c.out.size()), c.out);
            EXPECT_TRUE(contains(o.out, "E-Accuracy too low")) << o.out;
        }
        EXPECT_EQ(mglowacc::vars().programaccuracytoolow, c.deferred);
    }
}

TEST_F(FaceNumbers, VeryEndStopsWithItsWording) {
    struct end_case {
        bool option171;
        std::string words1, words2;
    };
    // Without option 171 the deferral comes from the last subinterval, so the wording names the
    // final one. With it any subinterval may have been too low, hence "one" and "each".
    for (const end_case& c : {end_case{false, "the final", "the final"}, end_case{true, "one", "each"}}) {
        SCOPED_TRACE(c.option171);
        SetUp();
        if (c.option171) mgdebg::debg(171) = 1;
        // Raised by hand in place of an earlier endint or end call that deferred the stop.
        mglowacc::vars().programaccuracytoolow = true;
        // Case and histograms are not looked at.
        const auto o = face("veryend", 'x', false, 1, 1, {}, {}, 3, 99);
        // In an end call the letter x or an mmfig above 20 is an internal stop with status 4.
        // Status 1 shows that the flag is acted on before those arguments are checked.
        EXPECT_EQ(o.status, ordinary_status) << o.out;
        const std::string said = printed("\\\\n %% Stopping with a fatal error since accuracy\\\\n  was too low at the "
                                         "end of " + c.words1 + " subinterval.") +
                                 printed(" Check the \"face\" numbers and the accuracy summaries\\\\n  at the end of " +
                                         c.words2 + " subinterval.");
        EXPECT_EQ(o.out.substr(0, said.size()), said) << o.out;
        EXPECT_TRUE(contains(o.out, "E-Accuracy too low")) << o.out;
        EXPECT_TRUE(mglowacc::vars().programaccuracytoolow);  // never cleared here
    }
}

// With nmstsl 1 or 2 the call returns before it judges anything. The word "other", case x, mmfig
// 99, a face of 0 and a minimum of 10 are all picked to stop a call that goes further.
TEST_F(FaceNumbers, OnlyThreeCalculationsCount) {
    for (int32_t nmstsl : {1, 2}) {
        SCOPED_TRACE(nmstsl);
        mgbas1::vars().minvfacesetcommandline = true;
        mgbas1::vars().minvfaceintcommandline = 10;
        for (const char* when : {"endint", "end", "veryend", "other"}) {
            const auto o = face(when, 'x', false, 1, 3, histogram({{0, 4}}), empty, nmstsl, 99);
            EXPECT_EQ(o.status, -1) << when << o.out;
            EXPECT_EQ(o.out, "") << when;
        }
        EXPECT_FALSE(mglowacc::vars().programaccuracytoolow);
    }
}

TEST_F(FaceNumbers, CommandLineMinimums) {
    enum which { minvf, mindf, minoallvf, minoalldf };
    const std::vector<int32_t> v5 = ten_with_total(40);
    const std::vector<int32_t> v4 = ten_with_total(35);
    struct minimum_case {
        const char* what;
        std::vector<std::pair<which, int32_t>> given;
        std::string when;
        char c;
        std::vector<int32_t> v, d;
        std::string message;  // empty: passes
        std::string text;
    };
    // Where several minimums are missed, the first one checked decides the message, so the rows
    // fix the order: variables before data, and the per-subinterval data check before the overall
    // variable one. With both faces 5, minoallvf 8 and mindf 6, the data message is the one
    // printed. A face equal to its minimum passes, and a kind with nothing counted or not asked
    // for has no face to compare.
    const std::vector<minimum_case> cases{
        {"face equal to the minimum", {{minvf, 5}}, "endint", 'b', v5, v5, "", ""},
        {"variables below", {{minvf, 5}}, "endint", 'b', v4, v5, "VarFaceNo=4 is less than MinVFaceIntCommandLine=5",
         "E-VarFaceNo less than MinVFaceIntCommandLine"},
        {"data below", {{mindf, 5}}, "end", 'd', empty, v4, "DataFaceNo=4 is less than MinDFaceIntCommandLine=5",
         "E-DataFaceNo less than MinDFaceIntCommandLine"},
        {"variables first", {{minvf, 6}, {mindf, 6}}, "endint", 'b', v4, v4,
         "VarFaceNo=4 is less than MinVFaceIntCommandLine=6", "E-VarFaceNo less than MinVFaceIntCommandLine"},
        {"no face never fails", {{minvf, 9}, {mindf, 9}, {minoallvf, 9}, {minoalldf, 9}}, "end", 'b', empty, empty,
         "", ""},
        {"kind not asked for never fails", {{mindf, 9}}, "end", 'v', v5, empty, "", ""},
        {"overall minimums wait for the end", {{minoallvf, 9}, {minoalldf, 9}}, "endint", 'b', v5, v5, "", ""},
        {"overall variables at the end", {{minoallvf, 6}, {minoalldf, 6}}, "end", 'v', v5, empty,
         "VarFaceNo=5 is less than MinOALLVFaceIntCommandLine=6", "E-VarFaceNo less than MinOALLVFaceIntCommandLine"},
        {"overall data at the end", {{minoalldf, 6}}, "end", 'd', empty, v5,
         "DataFaceNo=5 is less than MinOALLDFaceIntCommandLine=6", "E-DataFaceNo less than MinOALLDFaceIntCommandLine"},
        {"per-subinterval minimum before the overall one", {{minoallvf, 8}, {mindf, 6}}, "end", 'b', v5, v5,
         "DataFaceNo=5 is less than MinDFaceIntCommandLine=6", "E-DataFaceNo less than MinDFaceIntCommandLine"},
        {"minimum before the too-low stop", {{minvf, 4}}, "endint", 'b', ten_with_total(30), v5,
         "VarFaceNo=3 is less than MinVFaceIntCommandLine=4", "E-VarFaceNo less than MinVFaceIntCommandLine"},
    };
    for (const minimum_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Minimums set by one row would go on failing the rows after it.
        SetUp();
        auto& b = mgbas1::vars();
        for (const auto& [w, value] : c.given) {
            switch (w) {
                case minvf: b.minvfacesetcommandline = true, b.minvfaceintcommandline = value; break;
                case mindf: b.mindfacesetcommandline = true, b.mindfaceintcommandline = value; break;
                case minoallvf: b.minoallvfacesetcommandline = true, b.minoallvfaceintcommandline = value; break;
                case minoalldf: b.minoalldfacesetcommandline = true, b.minoalldfaceintcommandline = value; break;
            }
        }
        // Automatic accuracy keeps the subinterval verdict out of the way.
        const auto o = face(c.when, c.c, true, 1, 3, c.v, c.d);
        if (c.message.empty()) {
            EXPECT_EQ(o.status, -1) << o.out;
            EXPECT_FALSE(contains(o.out, "is less than")) << o.out;
        } else {
            EXPECT_EQ(o.status, ordinary_status) << o.out;
            EXPECT_TRUE(contains(o.out, printed(c.message))) << o.out;
            EXPECT_TRUE(contains(o.out, c.text)) << o.out;
        }
    }
}

TEST_F(FaceNumbers, InternalStops) {
    const std::vector<int32_t> v6 = histogram({{6, 1}});
    struct stop_case {
        const char* text;
        std::string when;
        char c;
        int32_t mmfig;
        std::vector<int32_t> v;
    };
    // Each row spoils one argument of a call that otherwise works. mmfig has a bound on both
    // sides: 21 goes past figure 20, the last slot, and 5 is below the 6 figures that count. The
    // six-slot vector ends at figure 5, one short of the slot for 6.
    const std::vector<stop_case> cases{
        {"E-Unexpected WhenCalled:endrun", "endrun", 'b', 20, v6},
        {"E-Unexpected CASE:x", "end", 'x', 20, v6},
        {"E-LMMFIG too small", "end", 'v', 21, v6},
        {"E-MMFIG to small", "end", 'v', 5, v6},
        // A count of 1 with 12 figures: ten times the mean is 120.
        {"E-ScoreDeterminingFaceNo too large", "end", 'v', 20, histogram({{0, -1}, {6, 2}})},
        {"E-Figures histogram shorter than MACHF", "end", 'v', 20, std::vector<int32_t>(6, 1)},
    };
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.text);
        SetUp();
        const auto o = face(c.when, c.c, false, 1, 1, c.v, v6, 3, c.mmfig);
        EXPECT_EQ(o.status, internal_status) << o.out;
        EXPECT_TRUE(contains(o.out, c.text)) << o.out;
        // These checks come before the face lines, so a bad call leaves no partial report.
        EXPECT_FALSE(contains(o.out, "accuracy \"face\" number")) << o.out;
    }
}

}  // namespace
