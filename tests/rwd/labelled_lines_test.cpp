// Values of a coefficient as labelled text lines (shown on the terminal, which puts a blank
// before every line).
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "rwd/labelled_lines.h"
#include "rwd_text_fixture.h"

namespace {

using rwd_text_fixture::run;
using args = std::array<int32_t, 15>;

class LabelledLines : public rwd_text_fixture::test {
protected:
    void SetUp() override {
        rwd_text_fixture::test::SetUp();
        rwd_text_fixture::add_sets({{"REG", {"usa", "eu", "row"}}, {"COM", {"food", "mfg"}}, {"FOOD", {"food"}}});
        rwd_text_fixture::complete_sets();
        rwd_text_fixture::add_subsets({{3, 2, {1}}});
        rwd_text_fixture::add_coefficients({{"C", {1, 2}}, {"SC", {}}, {"NUM", {2}, "i"}});
        values.reals[1] = {1.0f, 2.0f, 3.0f, -4.5f, 0.0f, 1.0e-7f};
        values.reals[2] = {0.25f};
        values.integers[3] = {7, -12};
        values.install();
    }
    std::string lines(int32_t csno, args arg, args eltin = {}) {
        return run([&] { mgwctxa(csno, 15, arg, eltin, 0, 1, errmes); }).out;
    }
};

TEST_F(LabelledLines, TwoSetsRunWithTheFirstFastest) {
    EXPECT_EQ(lines(1, {1, 2}),
              " \n  3  2  real col_order coefficient C ;\n  \n"
              "     1.0000000    !    (\"usa\",\"food\")\n"
              "     2.0000000    !    (\"eu\",\"food\")\n"
              "     3.0000000    !    (\"row\",\"food\")\n"
              "    -4.5000000    !    (\"usa\",\"mfg\")\n"
              "     0.0000000    !    (\"eu\",\"mfg\")\n"
              "    1.00000001E-07!    (\"row\",\"mfg\")\n");
}

TEST_F(LabelledLines, ScalarsFixedElementsSubsetsAndIntegers) {
    EXPECT_EQ(lines(2, {}), " \n  real col_order coefficient SC ;\n  \n    0.25000000    !\n");
    // REG fixed at its third element, COM over its subset FOOD.
    EXPECT_EQ(lines(1, {-3, 3}, {1, 0}),
              " \n  1  1  real col_order coefficient C ;\n  \n     3.0000000    !    (\"row\",\"food\")\n");
    EXPECT_EQ(lines(3, {2}),
              " \n  2  integer col_order coefficient NUM ;\n  \n   7         !    (\"food\")\n"
              "   -12       !    (\"mfg\")\n");
}

TEST_F(LabelledLines, RefusedWrites) {
    const args none{};
    auto o = rwd_text_fixture::must_stop([&] { mgwctxa(1, 16, none, none, 0, 1, errmes); });
    EXPECT_TRUE(rwd_text_fixture::contains(o.out, "E-DimArgArrays too large"));
    // FOOD is a subset of COM, not of REG.
    const args over{3, 2};
    o = rwd_text_fixture::must_stop([&] { mgwctxa(1, 15, over, none, 0, 1, errmes); });
    EXPECT_TRUE(rwd_text_fixture::contains(o.out, "Set \"FOOD\" is not a subset of set \"REG\"."));
    EXPECT_TRUE(rwd_text_fixture::contains(o.out, "E-Not a subset"));
}

}  // namespace
