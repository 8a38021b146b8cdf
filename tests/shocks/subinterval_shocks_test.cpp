// The shocks of a subinterval from the totals on the simulation work file: the worked halves
// of a percentage shock, compounding over partitions of the simulation, the change and
// unchanged types, and the refusals.
#include "shocks/subinterval_shocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "har/sequential_blocks.h"
#include "har/sequential_fixture.h"

namespace {

using namespace sequential_fixture;

class SubintervalShocks : public test {
protected:
    // A work file with a record before the shocks, the "SHOC" record and the totals.
    void work_file(const std::vector<float>& totals) {
        create();
        record("OTHR");
        record("SHOC");
        wr1r1b(unit, totals, 1, static_cast<int32_t>(totals.size()), 8000, blanks4, errmes);
        record("AFTR");
        reopen();
    }
    std::vector<float> share(const std::vector<int32_t>& shcomp, std::string_view cvctp, double sidone,
                             double silen) {
        std::vector<float> shock(8, -7.0f);
        int32_t tshock = 0;
        for (const int32_t n : shcomp) tshock += n;
        mgcpsi(unit, shcomp, cvctp, shock, tshock, sidone, silen, errmes);
        shock.resize(static_cast<std::size_t>(tshock));
        return shock;
    }
};

TEST_F(SubintervalShocks, APercentageShockInTwoHalvesCompoundsToItsTotal) {
    work_file({10.0f});
    const float first = share({1}, "p", 0.0, 0.5)[0];
    const float second = share({1}, "p", 0.5, 0.5)[0];
    EXPECT_FLOAT_EQ(first, 5.0f);
    EXPECT_FLOAT_EQ(second, static_cast<float>(500.0 / 105.0));  // 4.7619...
    EXPECT_NEAR((1.0 + first / 100.0) * (1.0 + second / 100.0), 1.10, 1e-6);
}

TEST_F(SubintervalShocks, TheWholeSimulationGetsTheTotalsOfEveryType) {
    work_file({10.0f, -40.0f, 3.0f, 0.25f, -8.0f});
    EXPECT_EQ(share({2, 0, 1, 2}, "pncn", 0.0, 1.0), (std::vector<float>{10.0f, -40.0f, 3.0f, 0.25f, -8.0f}));
    // A quarter: the change type scales, the unchanged type keeps its values.
    const std::vector<float> quarter = share({2, 0, 1, 2}, "pncn", 0.25, 0.25);
    EXPECT_FLOAT_EQ(quarter[2], 0.75f);
    EXPECT_EQ(quarter[3], 0.25f);
    EXPECT_EQ(quarter[4], -8.0f);
}

TEST_F(SubintervalShocks, SharesOverAnyPartitionCompoundToTheTotal) {
    const std::vector<float> totals{10.0f, -50.0f, 250.0f, -99.0f, 6.0f};
    work_file(totals);
    const std::vector<std::vector<double>> partitions{
        {1.0}, {0.5, 0.5}, {0.1, 0.2, 0.3, 0.4}, {0.7, 0.05, 0.05, 0.2}, std::vector<double>(10, 0.1)};
    for (const auto& lengths : partitions) {
        std::vector<double> levels(4, 1.0);
        double change = 0.0;
        double done = 0.0;
        for (const double length : lengths) {
            const std::vector<float> s = share({4, 1}, "pc", done, length);
            for (std::size_t k = 0; k < 4; ++k) levels[k] *= 1.0 + s[k] / 100.0;
            change += s[4];
            done += length;
        }
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(levels[k], 1.0 + totals[k] / 100.0, 1e-5) << lengths.size() << " pieces, shock " << k;
        EXPECT_NEAR(change, 6.0, 1e-5);
    }
}

TEST_F(SubintervalShocks, ALevelsValueOfZeroOrLessIsRefused) {
    // -200 % half-way leaves a levels value of exactly 0; -300 % one below zero.
    for (const float total : {-200.0f, -300.0f}) {
        work_file({total});
        const auto r = run_state::must_stop([&] { share({1}, "p", 0.5, 0.5); });
        EXPECT_EQ(r.status, 1) << total;
        EXPECT_TRUE(contains(r.out, "Error partitioning shock.")) << r.out;
        EXPECT_TRUE(contains(r.out, "Levels value is zero before this subinterval.")) << r.out;
        EXPECT_TRUE(contains(r.out, "E-Partition shock error")) << r.out;
    }
    work_file({1.0f});
    const auto r = run_state::must_stop([&] { share({1}, "x", 0.0, 1.0); });
    EXPECT_TRUE(contains(r.out, "E-Cannot shock this type of variable")) << r.out;
}

}  // namespace
