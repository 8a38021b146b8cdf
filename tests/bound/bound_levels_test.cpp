// The levels solution of the test_bound model checked against itself (the floor's three
// conditions, the crossing point against a search along the market price's line) and against
// the database its committed writer gives and the Command file beside it.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "bound/bound_levels_oracle.h"

namespace bound_test {
namespace {

TEST(BoundLevels, SolutionKeepsTheFloorAndTheSupportComplementary) {
    struct row {
        double market;
        int state;
        double pstd, gsup;
    };
    // Above, at and below the floor of 3.
    const row rows[] = {
        {5.0, 2, 5.0, 0.0}, {4.0, 2, 4.0, 0.0},  {3.0, 2, 3.0, 0.0},
        {2.9, 1, 3.0, 0.1}, {1.6, 1, 3.0, 1.4},  {0.25, 1, 3.0, 2.75},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.market);
        const levels l = solve(written, r.market);
        EXPECT_EQ(l.state, r.state);
        EXPECT_DOUBLE_EQ(l.pstd, r.pstd);
        EXPECT_NEAR(l.gsup, r.gsup, 1e-12);
        const residuals e = check(written, l);
        EXPECT_EQ(e.support, 0.0);
        EXPECT_EQ(e.below_floor, 0.0);
        EXPECT_EQ(e.negative_support, 0.0);
        EXPECT_NEAR(e.complementarity, 0.0, 1e-12);
        // On the floor the held price sits on it and the support is positive; above it the
        // support is 0.
        if (l.state == 1) {
            EXPECT_EQ(l.pstd, written.pflr);
            EXPECT_GT(l.gsup, 0.0);
        } else {
            EXPECT_EQ(l.gsup, 0.0);
        }
    }
}

// The first t of a fine grid at which the floor is active, refined by bisection: a search
// that knows nothing of the closed form.
std::optional<double> searched_crossing(const database& d, double x) {
    constexpr int grid = 1000;
    if (solve_at(d, x, 0.0).state == 1) return 0.0;
    for (int k = 1; k <= grid; ++k) {
        double hi = static_cast<double>(k) / grid;
        if (solve_at(d, x, hi).state != 1 && !(k == grid && market_at(d, x, hi) == d.pflr)) continue;
        double lo = static_cast<double>(k - 1) / grid;
        for (int i = 0; i < 60; ++i) {
            const double mid = 0.5 * (lo + hi);
            (market_at(d, x, mid) > d.pflr ? lo : hi) = mid;
        }
        return hi;
    }
    return std::nullopt;
}

TEST(BoundLevels, CrossingPointInClosedForm) {
    struct row {
        double shock;
        std::optional<double> t;
    };
    const row rows[] = {
        {-60.0, 5.0 / 12.0},   // the Command file's fall: 4 to 1.6
        {-75.0, 1.0 / 3.0},    // 4 to 1
        {-25.0, 1.0},          // 4 to 3: the floor is reached at the very end
        {-10.0, std::nullopt}, // 4 to 3.6: stays above
        {20.0, std::nullopt},  // rises away from it
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.shock);
        const std::optional<double> t = crossing(written, r.shock);
        ASSERT_EQ(t.has_value(), r.t.has_value());
        if (!t) {
            EXPECT_EQ(solve_at(written, r.shock, 1.0).state, 2);
            continue;
        }
        EXPECT_NEAR(*t, *r.t, 1e-15);
        EXPECT_NEAR(market_at(written, r.shock, *t), written.pflr, 1e-14);
        const std::optional<double> s = searched_crossing(written, r.shock);
        ASSERT_TRUE(s.has_value());
        EXPECT_NEAR(*s, *t, 1e-12);
        // Above the floor before the crossing; on it after (the end of the subinterval, when the
        // crossing is there, is still state 2: the market price equals the floor).
        EXPECT_EQ(solve_at(written, r.shock, 0.999 * *t).state, 2);
        if (*t < 1.0) {
            EXPECT_EQ(solve_at(written, r.shock, *t + 0.5 * (1.0 - *t)).state, 1);
            const levels end = solve_at(written, r.shock, 1.0);
            EXPECT_EQ(end.pstd, written.pflr);
            EXPECT_GT(end.gsup, 0.0);
        }
    }
}

TEST(BoundLevels, LinearisedModelAgreesWithTheLevelsForSmallChanges) {
    // Above the floor both closures move the held price with the market price; the
    // linearisation's error is of second order in the shock.
    struct row {
        exogenous x;
        double shock;
    };
    const row rows[] = {{exogenous::market, 1e-3}, {exogenous::market, -1e-3}, {exogenous::held, 1e-3}};
    for (const row& r : rows) {
        const changes c = johansen(written, r.x, r.shock);
        const double market = written.pmrk * (1.0 + c.p_mrk / 100.0);
        const changes exact = between(solve(written, written.pmrk), solve(written, market));
        EXPECT_NEAR(c.p_std, exact.p_std, 1e-9);
        EXPECT_NEAR(c.c_sup, exact.c_sup, 1e-9);
    }
    // On the floor (a start below it) the correction takes the held price to the floor in one
    // step and the support takes up the rest.
    const database low{2.0, 2.5, 3.0};
    const changes c = johansen(low, exogenous::market, -10.0, 1.0);
    const changes exact = between(levels{low.pmrk, low.pstd, low.pstd - low.pmrk, 1}, solve(low, 0.9 * low.pmrk));
    EXPECT_NEAR(c.p_std, exact.p_std, 1e-12);
    EXPECT_NEAR(c.c_sup, exact.c_sup, 1e-12);
    EXPECT_NEAR(c.p_std, 20.0, 1e-12);
}

class BoundDatabase : public bound_run {};

TEST_F(BoundDatabase, WriterGivesTheOraclesValuesAndTheCommandFileCrossesPartWay) {
    const database d = read_database(headers("test_bound.har"));
    EXPECT_EQ(d.pmrk, written.pmrk);
    EXPECT_EQ(d.pstd, written.pstd);
    EXPECT_EQ(d.pflr, written.pflr);
    // The start is a levels solution above the floor, without support.
    const levels start{d.pmrk, d.pstd, d.pstd - d.pmrk, state_of(d.pflr, d.pmrk)};
    EXPECT_EQ(start.state, 2);
    EXPECT_EQ(start.gsup, 0.0);
    const residuals e = check(d, start);
    EXPECT_EQ(e.below_floor + e.negative_support + std::abs(e.complementarity), 0.0);

    // The Command file's shock and step counts: the floor becomes active inside a step of
    // the approximate run and of each of the user's calculations, never on a step's end.
    std::ifstream in(std::string(BOUND_MODEL_DIR) + "/fall.cmf");
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    const std::string cmf = text.str();
    ASSERT_TRUE(contains(cmf, "shock p_mrk = -60 ;"));
    ASSERT_TRUE(contains(cmf, "steps = 4 8 ;"));
    ASSERT_TRUE(contains(cmf, "complementarity steps_approx_run = 10 ;"));
    const std::optional<double> t = crossing(d, -60.0);
    ASSERT_TRUE(t.has_value());
    EXPECT_NEAR(*t, 5.0 / 12.0, 1e-15);
    struct inside {
        int n, step;
        double into;
    };
    for (const inside& s : {inside{10, 5, 1.0 / 6.0}, inside{4, 2, 2.0 / 3.0}, inside{8, 4, 1.0 / 3.0}}) {
        const step_position p = position_in_steps(*t, s.n);
        EXPECT_EQ(p.step, s.step) << s.n;
        EXPECT_NEAR(p.into, s.into, 1e-12) << s.n;
        // The step's start is above the floor, its end on it.
        EXPECT_EQ(solve_at(d, -60.0, (p.step - 1.0) / s.n).state, 2) << s.n;
        EXPECT_EQ(solve_at(d, -60.0, static_cast<double>(p.step) / s.n).state, 1) << s.n;
    }
    const levels end = solve_at(d, -60.0, 1.0);
    EXPECT_NEAR(end.pmrk, 1.6, 1e-15);
    EXPECT_EQ(end.pstd, 3.0);
    EXPECT_NEAR(end.gsup, 1.4, 1e-15);
    EXPECT_EQ(end.state, 1);
}

}  // namespace
}  // namespace bound_test
