// The methods' tables against the order conditions of rooted trees, worked out here from
// the trees themselves: every tree t with |t| nodes up to the method's order must have
// b . Phi(t) = 1 / gamma(t).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rungekutta/butcher_tables.h"

namespace {

using rungekutta::butcher_table;

// A rooted tree as the list of its children's indices into the list of all trees.
struct tree {
    int order;
    std::vector<int> children;
};

// All rooted trees up to `maxorder` nodes, children in non-decreasing index order.
std::vector<tree> trees_up_to(int maxorder) {
    std::vector<tree> all{{1, {}}};
    for (int n = 2; n <= maxorder; ++n) {
        const std::size_t known = all.size();
        std::vector<int> kids;
        // Multisets of earlier trees whose orders add up to n - 1.
        auto grow = [&](auto&& self, int remaining, int from) -> void {
            if (remaining == 0) {
                all.push_back({n, kids});
                return;
            }
            for (int k = from; k < static_cast<int>(known); ++k) {
                if (all[static_cast<std::size_t>(k)].order > remaining) continue;
                kids.push_back(k);
                self(self, remaining - all[static_cast<std::size_t>(k)].order, k);
                kids.pop_back();
            }
        };
        grow(grow, n - 1, 0);
    }
    return all;
}

struct weights_check {
    int trees = 0;
    double worst = 0.0;  // largest |b . Phi - 1/gamma|
};

weights_check check_weights(const butcher_table& t, int weightrow, int maxorder) {
    const int s = t.neval;
    const std::vector<tree> all = trees_up_to(maxorder);
    std::vector<std::vector<double>> phi(all.size());
    std::vector<double> gamma(all.size());
    weights_check r;
    for (std::size_t k = 0; k < all.size(); ++k) {
        std::vector<double> g(static_cast<std::size_t>(s), 1.0);
        gamma[k] = all[k].order;
        for (const int child : all[k].children) {
            for (int i = 1; i <= s; ++i) {
                double ag = 0.0;
                for (int j = 1; j <= s; ++j) ag += t.at(i, j + 1) * phi[static_cast<std::size_t>(child)][static_cast<std::size_t>(j - 1)];
                g[static_cast<std::size_t>(i - 1)] *= ag;
            }
            gamma[k] *= gamma[static_cast<std::size_t>(child)];
        }
        phi[k] = g;
        double bphi = 0.0;
        for (int j = 1; j <= s; ++j) bphi += t.at(weightrow, j + 1) * g[static_cast<std::size_t>(j - 1)];
        r.worst = std::max(r.worst, std::fabs(bphi - 1.0 / gamma[k]));
        ++r.trees;
    }
    return r;
}

TEST(ButcherTables, TreeCountsAreTheKnownOnes) {
    // 1, 1, 2, 4, 9, 20, 48 trees of orders 1 to 7.
    const std::vector<int> counts{1, 1, 2, 4, 9, 20, 48};
    int total = 0;
    for (int p = 1; p <= 7; ++p) {
        total += counts[static_cast<std::size_t>(p - 1)];
        EXPECT_EQ(static_cast<int>(trees_up_to(p).size()), total) << p;
    }
}

struct method_case {
    std::string keyword;
    int neval;
    int order;
    bool errest;
    int embedded_order;  // order of the second weights
    double tol;
};

const std::vector<method_case> methods = {
    {"RK2", 2, 2, false, 0, 1e-15},      {"RK4", 4, 4, false, 0, 1e-15},      {"RK6", 7, 6, false, 0, 1e-14},
    {"BoSha32", 4, 3, true, 2, 1e-15},   {"DoPri54", 7, 5, true, 4, 1e-14},   {"TsiPa54", 7, 5, true, 4, 1e-13},
    {"TsiPa87", 13, 7, true, 6, 2e-6},   {"Gragg246", 13, 4, true, 4, 1e-13},
};

TEST(ButcherTables, RowSumsAreTheNodesAndWeightsMeetTheOrder) {
    for (const method_case& m : methods) {
        SCOPED_TRACE(m.keyword);
        butcher_table t;
        ASSERT_TRUE(rungekutta::make_butcher_table(m.keyword, t));
        EXPECT_EQ(t.neval, m.neval);
        EXPECT_EQ(t.order, m.order);
        EXPECT_EQ(t.haserrorestimate, m.errest);
        EXPECT_EQ(t.rows, m.neval + (m.errest ? 2 : 1));
        EXPECT_EQ(t.cols, m.neval + 1);
        EXPECT_EQ(t.at(1, 1), 0.0);
        for (int i = 1; i <= t.neval; ++i) {
            double sum = 0.0;
            for (int j = 1; j < i; ++j) sum += t.at(i, j + 1);
            EXPECT_NEAR(sum, t.at(i, 1), m.tol) << "row " << i;
            for (int j = i; j <= t.neval; ++j) EXPECT_EQ(t.at(i, j + 1), 0.0) << "explicit: " << i << "," << j;
        }
        EXPECT_EQ(t.at(t.neval + 1, 1), 0.0);
        const weights_check main = check_weights(t, t.neval + 1, m.order);
        EXPECT_LT(main.worst, m.tol) << main.trees << " trees";
        if (m.errest) {
            const weights_check second = check_weights(t, t.neval + 2, m.embedded_order);
            // The rounded second weights of the single-precision table meet their conditions
            // to the rounding of their larger entries.
            EXPECT_LT(second.worst, m.keyword == "TsiPa87" ? 5e-5 : m.tol);
            // The second result is of a lower order: it fails some condition of the next one.
            if (m.keyword != "TsiPa87") {
                EXPECT_GT(check_weights(t, t.neval + 2, m.embedded_order + 1).worst, 1e-4);
            }
        }
    }
}

TEST(ButcherTables, OrderIsNotHigherThanStated) {
    for (const method_case& m : methods) {
        if (m.keyword == "Gragg246" || m.keyword == "TsiPa87") continue;  // stated below the weights' order
        butcher_table t;
        ASSERT_TRUE(rungekutta::make_butcher_table(m.keyword, t));
        EXPECT_GT(check_weights(t, t.neval + 1, m.order + 1).worst, 1e-4) << m.keyword;
    }
}

TEST(ButcherTables, KeywordsIgnoreCaseAndUnknownOnesAreRefused) {
    butcher_table t;
    EXPECT_TRUE(rungekutta::make_butcher_table("rk4", t));
    EXPECT_EQ(t.neval, 4);
    EXPECT_TRUE(rungekutta::make_butcher_table("DOPRI54", t));
    EXPECT_EQ(t.neval, 7);
    EXPECT_FALSE(rungekutta::make_butcher_table("RK5", t));
    EXPECT_FALSE(rungekutta::make_butcher_table("", t));
}

TEST(ButcherTables, SinglePrecisionTableHoldsRoundedValues) {
    butcher_table t;
    ASSERT_TRUE(rungekutta::make_butcher_table("TsiPa87", t));
    struct printed {
        int i, j;
        double value;
    };
    const std::vector<printed> cases = {
        {2, 2, 0.0633802786}, {8, 6, -11.7235155}, {13, 11, -0.0532883443}, {14, 11, -2.73177838}, {15, 14, 2.98729682},
    };
    for (const printed& c : cases) {
        EXPECT_EQ(t.at(c.i, c.j), static_cast<double>(static_cast<float>(c.value))) << c.i << "," << c.j;
        EXPECT_NE(t.at(c.i, c.j), c.value);
    }
    // Entries the table does not list stay zero.
    EXPECT_EQ(t.at(5, 3), 0.0);
    EXPECT_EQ(t.at(14, 3), 0.0);
    EXPECT_EQ(t.at(15, 13), 0.0);
}

// Gragg's sequences of 2, 4 and 6 substeps combined as Richardson extrapolation in the
// square of the substep: the weights solve the Vandermonde system in 1/n^2.
TEST(ButcherTables, GraggWeightsAreRichardsonWeights) {
    const double n[3] = {2.0, 4.0, 6.0};
    // w1 + w2 + w3 = 1, sum w/n^2 = 0, sum w/n^4 = 0: Lagrange at 0 in x = 1/n^2.
    double w[3];
    for (int i = 0; i < 3; ++i) {
        double p = 1.0;
        for (int k = 0; k < 3; ++k) {
            if (k == i) continue;
            const double xi = 1.0 / (n[i] * n[i]), xk = 1.0 / (n[k] * n[k]);
            p *= (0.0 - xk) / (xi - xk);
        }
        w[i] = p;
    }
    EXPECT_NEAR(w[0], 1.0 / 24.0, 1e-14);
    EXPECT_NEAR(w[1], -16.0 / 15.0, 1e-14);
    EXPECT_NEAR(w[2], 81.0 / 40.0, 1e-14);
    // Two points (4 and 6 substeps).
    const double x4 = 1.0 / 16.0, x6 = 1.0 / 36.0;
    EXPECT_NEAR(x4 / (x4 - x6), 1.8, 1e-14);
    EXPECT_NEAR(-x6 / (x4 - x6), -0.8, 1e-14);
    // The step's result of the table: the weights of the smoothed sequences combined.
    butcher_table t;
    ASSERT_TRUE(rungekutta::make_butcher_table("Gragg246", t));
    EXPECT_NEAR(t.at(14, 2), w[0] / 4 + w[1] / 8 + w[2] / 12, 1e-15);
    EXPECT_NEAR(t.at(14, 3), w[0] / 2, 1e-15);
    EXPECT_NEAR(t.at(14, 5), w[1] / 4, 1e-15);
    EXPECT_NEAR(t.at(14, 14), w[2] / 12, 1e-15);
    EXPECT_NEAR(t.at(15, 9), 1.8 / 6, 1e-15);
    EXPECT_NEAR(t.at(15, 8), -0.8 / 8, 1e-15);
    // Extrapolated in h^2, the result is of order 6.
    EXPECT_LT(check_weights(t, 14, 6).worst, 1e-13);
}

}  // namespace
