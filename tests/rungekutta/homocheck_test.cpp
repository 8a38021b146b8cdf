// The expected results of a homogeneity simulation and their metrics, worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "har/oracle_files.h"
#include "rungekutta/homocheck.h"
#include "support/run_state.h"

namespace {

using homocheck::variable;
using run_state::contains;

class Homocheck : public run_state::dir_test {};

variable var(const std::string& name, char vpq, char type, int32_t ncp, int32_t vclev = 0, const std::string& lit = "",
             char vcstat = 'c') {
    variable v;
    v.name = name;
    v.vpq = vpq;
    v.type = type;
    v.ncp = ncp;
    v.vclev = vclev;
    v.vclevc = lit;
    v.vcstat = vcstat;
    return v;
}

TEST_F(Homocheck, MetricsOfTheEdgeValues) {
    struct metric_case {
        float expected, simulated, metric;
    };
    for (const metric_case& c : {metric_case{1.0f, 1.0000001f, 1.1920929e-07f}, metric_case{0.0f, 0.003f, -0.003f},
                                 metric_case{2.0f, 4.0f, 1.0f}, metric_case{0.5f, 0.25f, 0.25f}}) {
        EXPECT_NEAR(homocheck::calcmetric(c.expected, c.simulated), c.metric, 1e-9f) << c.expected << " " << c.simulated;
    }
    EXPECT_EQ(fixed::trim(homocheck::shortenvarname("abcdefghijklmno")), "abcdef..lmno");
    EXPECT_EQ(fixed::trim(homocheck::shortenvarname("shortname")), "shortname");
}

// The pre-simulation levels are packed for every in-system variable with a levels value,
// a literal one included: the change variable after it reads its own levels.
TEST_F(Homocheck, ExpectedResultsFollowTheLevelsLayout) {
    const std::vector<variable> vars = {
        var("lit", 'q', 'c', 2, -1, "250.0"),   // literal levels, a quantity: unchanged in the nominal check
        var("out", 'p', 'p', 1, 0, "", 'o'),   // not in the system: no positions, no levels
        var("val", 'v', 'c', 2, 7),             // levels from a coefficient
        var("pri", 'p', 'p', 3),
        var("unk", 'u', 'p', 1),
        var("nol", 'p', 'c', 1),                // a moving change variable without levels: untested
    };
    const std::vector<float> endsol = {0.0f, 0.0f, 0.4f, 2.0f, 1.0f, 1.0f, 1.5f, 9.0f, 3.0f};
    // Levels: lit's two values first, then val's.
    const std::vector<float> prelev = {11.0f, 12.0f, 40.0f, 200.0f};
    const homocheck::result r = homocheck::compute('n', vars, endsol, prelev);
    ASSERT_EQ(r.expected.size(), 9u);
    const std::vector<float> want = {0.0f, 0.0f, 0.4f, 2.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f};
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_FLOAT_EQ(r.expected[i], want[i]) << i;
    EXPECT_EQ(r.ntested, 3);  // lit, val, pri; unk and nol are not tested, out is not in the system
    EXPECT_EQ(r.tested, (std::vector<bool>{true, false, true, true, false, false}));
    EXPECT_FLOAT_EQ(r.metric[6], 0.5f);  // |1 - 1.5| / min(1, 1.5)
    EXPECT_FLOAT_EQ(r.metric[2], 0.0f);  // 0.4 expected and simulated: the signed difference
    ASSERT_EQ(r.without_levels.size(), 1u);
    EXPECT_EQ(r.without_levels[0], "nol");
    ASSERT_EQ(r.unclassified.size(), 1u);
    // In the real check the literal quantity moves by a hundredth of its level.
    const homocheck::result real = homocheck::compute('r', vars, endsol, prelev);
    EXPECT_FLOAT_EQ(real.expected[0], 2.5f);
    EXPECT_FLOAT_EQ(real.expected[4], 0.0f);
}

TEST_F(Homocheck, ReportAndFile) {
    std::vector<variable> vars = {var("pa", 'p', 'p', 2), var("qa", 'q', 'p', 1)};
    vars[0].args = {{"SIDE", 2, {"e1", "e2"}}};
    std::string errmes(80, ' ');
    const auto good = run_state::run([&] {
        homocheck::mgthsim('n', vars, std::vector<float>{1.0f, 1.0f, 0.0f}, {}, nullptr, "good-nhomo-sim.har", errmes);
    });
    ASSERT_EQ(good.status, -1) << good.out;
    EXPECT_TRUE(contains(good.out, " SUCCESS: all tested variables are homogenous")) << good.out;
    const auto bad = run_state::run([&] {
        homocheck::mgthsim('n', vars, std::vector<float>{1.0f, 1.5f, 0.0f}, {},
                           [](int32_t, int32_t c) { return "pa(\"e" + std::to_string(c) + "\")"; }, "bad-nhomo-sim.har",
                           errmes);
    });
    ASSERT_EQ(bad.status, -1) << bad.out;
    EXPECT_TRUE(contains(bad.out, "    pa              | 0.5000000          |         1/2         | \"e2\"")) << bad.out;
    const auto h = har_test::headers_of(".", "bad-nhomo-sim.har");
    ASSERT_TRUE(h.contains("0000"));
    EXPECT_EQ(h.at("0000").reals(), (std::vector<float>{0.5f, 0.0f, 1.5f, 0.0f, 1.0f, 0.0f}));
    ASSERT_TRUE(h.contains("0001"));
    EXPECT_EQ(h.at("0001").reals(), (std::vector<float>{0.0f, 0.5f, 1.0f, 1.5f, 1.0f, 1.0f}));
    // The detail headers are over the variable's argument sets, then the three details.
    EXPECT_TRUE(contains(h.at("0001").head, "dims=2,3")) << h.at("0001").head;
    EXPECT_TRUE(h.at("0001").has("set SIDE k e1,e2")) << har_test::oracle_dump(".", "bad-nhomo-sim.har");
    EXPECT_TRUE(h.at("0001").has("set Details k Metric,SimResult,ExpectedRes"))
        << har_test::oracle_dump(".", "bad-nhomo-sim.har");
    // A variable without arguments has the details alone.
    ASSERT_TRUE(h.contains("0002"));
    EXPECT_TRUE(contains(h.at("0002").head, "dims=3")) << h.at("0002").head;
    // Rounding is not a failure: a result one unit in the last place off its expected value
    // passes, one 2.0E-05 off does not.
    const auto rounding = run_state::run([&] {
        homocheck::mgthsim('n', vars, std::vector<float>{1.0000001f, 0.99999994f, 1.0e-7f}, {}, nullptr,
                           "rounding-nhomo-sim.har", errmes);
    });
    ASSERT_EQ(rounding.status, -1) << rounding.out;
    EXPECT_TRUE(contains(rounding.out, " SUCCESS: all tested variables are homogenous")) << rounding.out;
    const auto off = run_state::run([&] {
        homocheck::mgthsim('n', vars, std::vector<float>{1.00002f, 1.0f, 0.0f}, {}, nullptr, "off-nhomo-sim.har", errmes);
    });
    ASSERT_EQ(off.status, -1) << off.out;
    EXPECT_FALSE(contains(off.out, " SUCCESS")) << off.out;
    EXPECT_TRUE(contains(off.out, "|         1/2         |")) << off.out;
    const auto none = run_state::must_stop([&] {
        homocheck::mgthsim('n', {var("uu", 'u', 'p', 1)}, std::vector<float>{0.0f}, {}, nullptr, "none.har", errmes);
    });
    EXPECT_TRUE(contains(none.out, "E-No meaningful \"expected\" results")) << none.out;
}

}  // namespace
