#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/mgdebg.h"
#include "base/run_passes.h"
#include "model/memory_estimates.h"
#include "model/model_report.h"
#include "model/stop_cases.h"
#include "model/string_store.h"
#include "support/run_state.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;

// Lines as the terminal shows them, each after one blank.
std::string on_terminal(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += " " + l + "\n";
    return text;
}
using run_state::must_stop;

// Sets of 2, 3 and 5 elements (4 and 5 for the limits). Variables: 1 condensed over
// (1,2), 2 backsolved over 3, 3 substituted over 1, 4 omitted scalar, 5 substituted and
// backsolved over 2. Equations: 1 condensed over (1,2), 2 condensed scalar, 3 not
// condensed over 3.
class ModelReport : public run_state::test {
protected:
    void SetUp() override {
        run_state::test::SetUp();
        auto& m = mrmgcom1::vars();
        m.ssz = {2, 3, 5, 2147483647, 1};
        m.numvc = 5;
        m.vcnam.assign(5, std::string(15, ' '));
        m.vcstat = {"c", "b", "s", "o", "B"};
        m.vcnind = {2, 1, 1, 0, 1};
        m.vcstnp = {1, 3, 4, 5, 5};
        m.vcstn = {1, 2, 3, 1, 2};
        m.vcdim.assign(5, {});
        m.vcmult.assign(5, {});
        m.numeq = 3;
        m.eqstat = {"c", "c", "n"};
        m.eqnind = {2, 0, 1};
        m.eqstnp = {1, 3, 3};
        m.eqstn = {1, 2, 3};
    }
    std::string errmes = std::string(60, ' ');
    mgapr2_sizes sizes;
};

TEST_F(ModelReport, PrintsTheModelBeforeAndAfterCondensation) {
    const auto o = run_state::run([&] { mgapr2("mg", true, true, sizes, errmes); });
    EXPECT_EQ(o.status, -1);
    EXPECT_EQ(sizes.xmnrow, 7);
    EXPECT_EQ(sizes.xmncol, 6);
    EXPECT_EQ(sizes.xmcomp, 6);
    EXPECT_EQ(sizes.xmnrowdouble, 7.0);
    const std::string expected = on_terminal({
        "",
        " ------- MODEL REPORT ------",
        " The un-condensed model contains:",
        "     5 variables comprising 17 components",
        " and 3 equation blocks comprising 17 separate equations.",
        "",
        "     1 variables (comprising 5 components) will be backsolved for.",
        "     2 variables (comprising 5 components) were substituted out.",
        "     1 variables (comprising 1 components) were omitted.",
        "",
        " So the condensed model contains:",
        "     1 variables comprising 6 components",
        " and 2 equation blocks comprising 7 separate equations.",
        " ------- END OF MODEL REPORT ------",
    });
    EXPECT_TRUE(contains(o.out, expected)) << o.out;
    const auto& m = mrmgcom1::vars();
    EXPECT_EQ(m.vcdim(1), (mrmgcom1::per_argument{2, 3, 1, 1, 1, 1, 1}));
    EXPECT_EQ(m.vcmult(1)[1], 2);
}

TEST_F(ModelReport, WithoutEquationsNothing) {
    sizes.xmnrow = 9;
    const auto o = run_state::run([&] { mgapr2("mg", false, true, sizes, errmes); });
    EXPECT_EQ(sizes.xmnrow, 0);
    EXPECT_EQ(sizes.xmcomp, 0);
    EXPECT_FALSE(contains(o.out, "MODEL REPORT"));
}

TEST_F(ModelReport, ScalarsOnlyGiveOneComponent) {
    auto& m = mrmgcom1::vars();
    m.vcnind = {0, 0, 0, 0, 0};
    run_state::run([&] { mgapr2("mg", true, false, sizes, errmes); });
    EXPECT_EQ(sizes.xmcomp, 1);
    m.vcstat = {"o", "o", "o", "o", "o"};
    run_state::run([&] { mgapr2("mg", true, false, sizes, errmes); });
    EXPECT_EQ(sizes.xmcomp, 1);
}

TEST_F(ModelReport, RowsBeyondTheLargestIntegerStop) {
    auto& m = mrmgcom1::vars();
    m.eqstn = {4, 5, 3};
    m.eqnind = {1, 0, 1};
    m.eqstat = {"c", "n", "n"};
    run_state::run([&] { mgapr2("mg", true, false, sizes, errmes); });
    EXPECT_EQ(sizes.xmnrow, 2147483647);
    m.eqstat(2) = "c";
    const auto o = must_stop([&] { mgapr2("mg", true, false, sizes, errmes); });
    EXPECT_TRUE(contains(o.out, on_terminal({"", " %% It seems that there are more than 2147483647 rows ",
                                             "     in the Equations Matrix.",
                                             "    At present KORVINE does not allow this."})))
        << o.out;
    EXPECT_TRUE(contains(o.out, "E-Too many rows")) << o.out;
}

TEST_F(ModelReport, RoughSizesInWords) {
    const struct {
        float value;
        const char* words;
    } rows[] = {{0.0f, "0"},           {9999.9f, "9999"},         {10000.0f, "10 thousand"},
                {9999999.0f, "9999 thousand"}, {12345678.0f, "12 million"}};
    for (const auto& r : rows) {
        std::string out(16, '*');
        kvrpsize(r.value, out, errmes);
        EXPECT_EQ(out, r.words + std::string(16 - std::string(r.words).size(), ' ')) << r.value;
    }
    model_tests::expect_stops({
        {"negative", [](std::string& e) { std::string out(16, ' '); kvrpsize(-1.0f, out, e); },
         "E-Expect InputReal to be positive", "KVRPSIZE"},
        {"short", [](std::string& e) { std::string out(5, ' '); kvrpsize(20000.0f, out, e); },
         "E-OutputString too short", "KVRPSIZE"},
    });
}

TEST_F(ModelReport, DescriptionMemoryInKilobytesOrMegabytes) {
    mgdebg::debg(96) = 1;
    mgmem2_args a;
    a.xnumig = 142857;  // 7 bytes each: 999999
    auto o = run_state::run([&] { mgmem2(a, errmes); });
    EXPECT_EQ(mgmemwf::memory().tmem2, 999999.0f);
    EXPECT_TRUE(contains(o.out, "(the MGMEM2 part) in this program will be approximately 976.56 KB (kilobytes).")) << o.out;
    EXPECT_TRUE(contains(o.out, on_terminal({"  [Some of the associated arrays may not have been allocated memory at this",
                                             "   point.]"})))
        << o.out;
    a.xnumig = 142856;
    a.xcsrig = 2;
    o = run_state::run([&] { mgmem2(a, errmes); });
    EXPECT_EQ(mgmemwf::memory().tmem2, 1000000.0f);
    EXPECT_TRUE(contains(o.out, "approximately 0.95 MB (megabytes).")) << o.out;
    a.caller = "xx";
    o = must_stop([&] { mgmem2(a, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Unexpected CALLER")) << o.out;
}

// Worked by hand from the weights: a data job, and a small simulation by the Euler method.
TEST_F(ModelReport, CoefficientAndSimulationMemory) {
    pvinc4::vars().tprcmdouble = 10;
    pvinc4::vars().tpicmdouble = 5;
    mgmem1_args a;
    mgmem1(a, errmes);
    EXPECT_EQ(mgmemwf::memory().tmem1, 184.0f);  // (26 + 5) 4 + (10 + 5) 4
    EXPECT_EQ(mgmemwf::memory().coeffmem, 60.0f);

    pvinc1::run().pgdsim = true;
    fixed::assign(pvinc1::run().method, "euler");
    a.doeq = a.doeqmd = true;
    a.xmncoldouble = 4;
    a.xmnrowdouble = 3;
    a.xmcompdouble = 2;
    a.xbncol = 4;
    a.xsmres = 4;
    mgmem1(a, errmes);
    const auto& e = mgmemwf::memory();
    EXPECT_EQ(e.tmem1, 835.0f);
    EXPECT_EQ(e.mstsolmem, 16.0f);
    EXPECT_EQ(e.sol1mem, 32.0f);
    EXPECT_EQ(e.dimmvmem, 21.0f);
    EXPECT_EQ(e.variablesmem, 16.0f);
    EXPECT_EQ(e.submatricesmem, 32.0f);
}

}  // namespace
