// Levels-form shocks and Rate%: the conversion table worked by hand, additional statements on
// shocked components, the refusals, and the levels values taken from the model.
#include "shocks/levels_shocks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "rwd/rwd_data_fixture.h"

namespace {

using rwd_data_fixture::contains;
using rwd_data_model::data;

// Fixture for the conversion, refusal and levels-lookup tests. A test may change the tables SetUp
// fills to reach another branch, as the last two do with vclev, vclevc and cscalc.
class LevelsShocks : public rwd_data_fixture::test {
protected:
    void SetUp() override {
        // The base set-up goes first: the lines below replace only part of the tables and read
        // m.numcs, which they do not set.
        rwd_data_fixture::test::SetUp();
        // Variable 1 becomes x(REG,COM) with the levels coefficient V(REG,COM).
        auto& m = mrmgcom1::vars();
        // These three agree with each other: variable 1 has 2 arguments, taken from vcstn places 1
        // and 2, and variable 2 has 1, starting at place 3.
        m.vcnind = {2, 1};
        m.vcstn = {1, 2, 2};
        m.vcstnp = {1, 3};
        // A positive entry is the number of the levels coefficient, 0 means no levels values, and
        // -1 means a constant held as text in vclevc.
        m.vclev = {1, 0};
        m.vclevc = {fixed::blanks(16), fixed::blanks(16)};
        m.cscalc.assign(m.numcs, "y");
        // Every coefficient counts as calculated; without the "y" the levels lookup stops. The
        // size 6 matches the six values of V below.
        m.cssize.assign(m.numcs, 0);
        m.cssize(1) = 6;
        data().v = {100.0f, 0.0f, 1.2f, 1.5f, 0.5f, 0.0f};  // x(usa,food) 100, x(eu,food) 0, ...
    }

    // Converts one value for component 1 of variable 1 and returns it as overwritten in place. An
    // empty earlier means the component has no shock yet; otherwise it is that shock, in the
    // variable's own units.
    float convert(char vartype, levels_kind kind, double level, float x, std::optional<float> earlier = {}) {
        const levels_statement s{"x", vartype, "", kind};
        const std::vector<double> levels{level};
        const std::vector<int32_t> comps{1};
        const std::vector<std::optional<float>> before{earlier};
        std::vector<float> values{x};
        errmes = fixed::blanks(256);  // a stop before leaves its text
        convert_levels_form(s, 1, levels, comps, before, values, errmes);
        return values[0];
    }
};

// Expected values are percentages for type 'p' and changes for type 'c'. In the last two rows the
// earlier shock moves the level: 100 + 20 = 120, and 10 % of it is 12; 100 raised by 25 % is 125,
// and 5 of that is 4 %.
TEST_F(LevelsShocks, TheConversionTable) {
    struct row {
        char vartype;
        levels_kind kind;
        double level;
        float x;
        std::optional<float> earlier;
        double expected;
    };
    using enum levels_kind;
    const std::vector<row> rows{
        {'p', final_level, 100.0, 110.0f, {}, 10.0},
        {'p', change, 100.0, 5.0f, {}, 5.0},
        {'p', percent_change, 100.0, 5.0f, {}, 5.0},
        {'p', final_level, 0.0, 0.0f, {}, 0.0},
        {'p', final_level, 100.0, 0.0f, {}, -100.0},  // the level falls to zero
        {'c', final_level, 100.0, 110.0f, {}, 10.0},
        {'c', change, 100.0, 7.0f, {}, 7.0},
        {'c', percent_change, 100.0, 5.0f, {}, 5.0},
        {'p', rate, 1.2, 10.0f, {}, 100.0 * (1.22 - 1.2) / 1.2},  // rate 20 % becomes 22 %
        {'p', rate, 1.5, -100.0f, {}, 100.0 * (1.0 - 1.5) / 1.5},
        // Additional statements on components shocked before: the level moves first.
        {'c', percent_change, 100.0, 10.0f, 20.0f, 12.0},
        {'p', change, 100.0, 5.0f, 25.0f, 4.0},
    };
    for (const row& r : rows) {
        // A stop inside convert would skip the comparison, so the status -1 of a completed run is
        // checked as well.
        const auto o = run_state::run([&] {
            EXPECT_NEAR(convert(r.vartype, r.kind, r.level, r.x, r.earlier), r.expected, 1e-4)
                << r.vartype << static_cast<char>(r.kind) << " " << r.x;
        });
        EXPECT_EQ(o.status, -1) << o.out;
    }
}

TEST_F(LevelsShocks, TheValuesAreEchoedInTheVariablesUnits) {
    const levels_statement s{"x", 'p', "", levels_kind::final_level};
    // Levels are indexed by component number, while values run parallel to comps. Component 3
    // therefore uses 80, not 50: 100 x (100 - 80) / 80 = 25.
    const std::vector<double> levels{100.0, 50.0, 80.0};
    const std::vector<int32_t> comps{1, 3};
    std::vector<float> values{110.0f, 100.0f};
    const auto o = run_state::run([&] { convert_levels_form(s, 1, levels, comps, {}, values, errmes); });
    EXPECT_EQ(values, (std::vector<float>{10.0f, 25.0f}));
    EXPECT_TRUE(contains(o.out, "Shock values (percent changes):")) << o.out;
    EXPECT_TRUE(contains(o.out, " Component 1, value 10.00000 ;  component 3, value 25.00000")) << o.out;
}

// A zero level has no percentage change to another level, though zero to zero converts to 0 in the
// table above. For the rate out of range, power 0.5 is a rate of -50 %; raising it by 100 % gives
// -100 %, a power of 0.
TEST_F(LevelsShocks, Refusals) {
    using enum levels_kind;
    struct refusal {
        char vartype;
        levels_kind kind;
        double level;
        float x;
        std::vector<std::string> messages;
    };
    const std::vector<refusal> cases{
        {'p', final_level, 0.0, 1.0f,
         {"Coefficient \"V\" corresponding to linear variable \"x\".", "Original levels value of V(usa,food) is zero.",
          "Cannot move to levels value", "E-LEVEL not possible via %-change shock"}},
        {'p', change, 0.0, 2.0f, {"Cannot change value by", "E-CHANGE not possible via %-change shock"}},
        {'p', rate, 0.5, 100.0f, {"Post-sim ad valorem rate would be", "E-Post-sim rate out of range in Rate% case"}},
        {'p', rate, 0.0, 1.0f, {"A pre-simulation value in this Rate% shock is zero", "E-Pre-sim value must be positive for Rate%"}},
        {'c', rate, 1.2, 1.0f, {"Change variables such as \"x\" are not allowed in", "E-Change variables not allowed with Rate%"}},
        // The levels value would fall below zero.
        {'p', final_level, 100.0, -1.0f, {"component 1 of the percentage-change variable 'x'", "E-Percentage shock below -100%"}},
    };
    for (const refusal& c : cases) {
        const auto o = run_state::must_stop([&] { convert(c.vartype, c.kind, c.level, c.x); });
        EXPECT_EQ(o.status, 1) << o.out;
        for (const std::string& m : c.messages) EXPECT_TRUE(contains(o.out, m)) << m << "\n" << o.out;
    }
}

TEST_F(LevelsShocks, LevelsComeFromTheCoefficientOrTheOrigLevelConstant) {
    int32_t vcno = 0;
    const levels_statement s{"X", 'p', "V", levels_kind::change};
    // The upper-case "X" still finds variable x, and vcno returns its number. The expected 1.2f is
    // a float on purpose: the stored single-precision value widened to double differs from 1.2.
    EXPECT_EQ(levels_before_simulation(s, 6, vcno, errmes), (std::vector<double>{100.0, 0.0, 1.2f, 1.5, 0.5, 0.0}));
    EXPECT_EQ(vcno, 1);

    auto& m = mrmgcom1::vars();
    // With -1 the text "250" is read as a number and repeated for each of the 3 components asked
    // for.
    m.vclev(1) = -1;
    m.vclevc(1) = fixed::make("250", 16);
    EXPECT_EQ(levels_before_simulation({"x", 'p', "", levels_kind::change}, 3, vcno, errmes),
              std::vector<double>(3, 250.0));
}

TEST_F(LevelsShocks, NoLevelsValues) {
    auto& m = mrmgcom1::vars();
    int32_t vcno = 0;
    // Cutting the link to V makes both lookups below stop; the message depends on whether the
    // statement names a coefficient.
    m.vclev(1) = 0;
    auto o = run_state::must_stop([&] { levels_before_simulation({"x", 'p', "", levels_kind::change}, 6, vcno, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "No levels values have been specified for variable \"x\".")) << o.out;
    EXPECT_TRUE(contains(o.out, "Hence the corresponding \"change\" statement is not allowed.")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-Values of coeff not available")) << o.out;
    // Cleared so that text left by the previous stop is not carried into the next.
    errmes = fixed::blanks(256);
    o = run_state::must_stop([&] { levels_before_simulation({"x", 'p', "XLEV", levels_kind::rate}, 6, vcno, errmes); });
    EXPECT_TRUE(contains(o.out, "The values of the coefficient \"XLEV\" giving the levels")) << o.out;
    EXPECT_TRUE(contains(o.out, "\"rate%\" statement is not allowed.")) << o.out;

    // The link is restored so that the lookup gets as far as the coefficient's calculated mark,
    // which is now "n".
    m.vclev(1) = 1;
    m.cscalc(1) = "n";
    errmes = fixed::blanks(256);
    o = run_state::must_stop([&] { levels_before_simulation({"x", 'p', "V", levels_kind::change}, 6, vcno, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "the levels coefficient \"V\"")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-Values of coeff V not calculated")) << o.out;
}

}  // namespace
