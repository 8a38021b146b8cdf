// Plain array listings: five values a row in the number layouts, bounds and array checks.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "startup/array_output.h"
#include "support/run_state.h"
#include "textdata/array_writer.h"

namespace {

using run_state::contains;

class ArrayWriter : public run_state::test {};

TEST_F(ArrayWriter, WritesFiveValuesARowWithTheStep) {
    std::vector<float> values(20);
    std::iota(values.begin(), values.end(), 1.0f);
    std::string errmes(80, ' ');
    const auto r = run_state::run([&] { kvtoar('t', 0, values, 2, 7, 2, errmes); });
    EXPECT_EQ(r.status, -1) << r.out;
    EXPECT_EQ(r.out,
              "   2.0000000       4.0000000       6.0000000       8.0000000       10.000000\n"
              "   12.000000       14.000000\n");
}

TEST_F(ArrayWriter, IntegersAndDoublesInTheirLayouts) {
    const std::vector<int32_t> ints{7, -12, 300};
    const std::vector<double> doubles{0.0625, 1.0e120};
    std::string errmes(80, ' ');
    auto r = run_state::run([&] { kvtoai('t', 0, ints, 1, 3, 1, errmes); });
    EXPECT_EQ(r.out, " 7 -12 300\n");
    r = run_state::run([&] { kvtoardi('t', 0, false, {}, true, doubles, false, {}, 1, 2, 1, errmes); });
    EXPECT_EQ(r.out, "   6.25000000000E-002   1.00000000000E+120\n");
}

TEST_F(ArrayWriter, NothingForNoElements) {
    const std::vector<int32_t> ints{1};
    std::string errmes(80, ' ');
    const auto r = run_state::run([&] { kvtoai('t', 0, ints, 1, 0, 1, errmes); });
    EXPECT_EQ(r.out, "");
}

TEST_F(ArrayWriter, APartPastTheDimensionEndsTheRun) {
    const std::vector<float> values(5, 1.0f);
    std::string errmes(80, ' ');
    const auto r = run_state::fresh_run([&] { kvtoar('t', 0, values, 2, 3, 2, errmes); });
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.out, " START=2, FINISH=6\n DimSingleArray=5\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Bounds problem, SingleArray case)")) << r.out;
}

TEST_F(ArrayWriter, ExactlyOneArrayMustBeInUse) {
    const std::vector<float> values(5, 1.0f);
    const std::vector<int32_t> ints(5, 1);
    std::string errmes(80, ' ');
    const auto r = run_state::fresh_run([&] { kvtoardi('t', 0, true, values, false, {}, true, ints, 1, 1, 1, errmes); });
    EXPECT_EQ(r.status, 4);
    EXPECT_TRUE(contains(r.out, "(E-Problem with logicals)")) << r.out;
}

}  // namespace
