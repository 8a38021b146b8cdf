// The trade program against its levels (the oracle of trade_levels_oracle.h). Gragg's method
// with 2, 4 and 6 steps, extrapolated, must give the levels solution of a 20 % rise in the
// supply of toil in dale to 5 significant figures; the one-step (Johansen) solution is the
// tangent at the start, the first Newton correction.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "trade/trade_levels_oracle.h"

namespace {

using namespace trade_test;

// The program's results from the levels at the start (z0) and after (z1): percentage changes,
// and the change of the excess supply.
results percentage_changes(const std::vector<double>& z0, const std::vector<double>& z1) {
    const auto pct = [&](int from, int count) {
        std::vector<double> v;
        for (int k = from; k < from + count; ++k) v.push_back(100.0 * (z1[k] / z0[k] - 1.0));
        return v;
    };
    return {{"xprod", pct(oY, nY)}, {"xfac", pct(oF, nF)},      {"wfac", pct(oW, nW)},
            {"pprod", pct(oPY, nY)}, {"earn", pct(oINC, areas)}, {"dcom", pct(oQ, nY)},
            {"flow", pct(oX, nX)},  {"c_gap", {z1[oGAP] - z0[oGAP]}}};
}

// Every variable's results agree with the oracle's to `relative`, measured against the
// larger of the value and `floor` (a percentage change near 0 is compared absolutely).
void expect_agreement(const results& got, const results& want, double relative, double floor,
                      const std::string& what) {
    EXPECT_EQ(got.size(), want.size()) << what;
    for (const auto& [name, values] : want) {
        SCOPED_TRACE(what + " " + name);
        ASSERT_TRUE(got.contains(name));
        const std::vector<double>& g = got.at(name);
        ASSERT_EQ(g.size(), values.size());
        for (std::size_t k = 0; k < values.size(); ++k) {
            EXPECT_NEAR(g[k], values[k], relative * std::max(std::fabs(values[k]), floor)) << "component " << k + 1;
        }
    }
}

const std::string toil_shock = "shock supf(\"toil\",\"dale\") = 20 ;\n";

// The oracle on its own: it reproduces the start, keeps every price when all supplies rise
// alike, and its solution of the shock satisfies the accounting of the levels.
TEST_F(trade_levels, the_levels_oracle_is_consistent) {
    const levels_model m(read_database(headers("trade.har")));
    const std::vector<double> z0 = m.solve(m.supply(), 1.0);
    ASSERT_EQ(z0.size(), static_cast<std::size_t>(unknowns));
    for (int k = 0; k < unknowns; ++k) EXPECT_NEAR(z0[k], m.start()[k], 1e-10 * std::max(1.0, m.start()[k])) << k;

    std::vector<double> e = m.supply();
    for (double& v : e) v *= 1.1;
    const std::vector<double> up = m.solve(e, 1.0);
    ASSERT_FALSE(up.empty());
    for (const auto& [name, v] : percentage_changes(z0, up)) {
        const bool price = name == "wfac" || name == "pprod";
        for (const double x : v) {
            EXPECT_NEAR(x, name == "c_gap" || price ? 0.0 : 10.0, 1e-9) << name;
        }
    }

    const std::vector<double> z1 = more_toil(m, 20.0, e);
    ASSERT_FALSE(z1.empty());
    EXPECT_NEAR(z1[oGAP], 0.0, 1e-9);  // the markets clear without it
    for (int s = 0; s < areas; ++s) {
        double sales = 0.0, spending = 0.0;
        for (int i = 0; i < wares; ++i) {
            sales += z1[oPY + at_is(i, s)] * z1[oY + at_is(i, s)];
            spending += z1[oPC + at_is(i, s)] * z1[oQ + at_is(i, s)];
        }
        EXPECT_NEAR(sales, z1[oINC + s], 1e-9 * z1[oINC + s]);
        EXPECT_NEAR(spending, z1[oINC + s], 1e-9 * z1[oINC + s]);
    }
}

// Gragg 2, 4, 6 extrapolated against the levels solution: every result to 5 figures; the
// updated payments and flows are the levels' values W F and PY X, the levels coefficients
// of wfac and pprod the prices W and PY, and the excess supply stays 0.
TEST_F(trade_levels, gragg_extrapolated_reaches_the_levels_solution) {
    const levels_model m(read_database(headers("trade.har")));
    std::vector<double> e;
    const std::vector<double> z1 = more_toil(m, 20.0, e);
    ASSERT_FALSE(z1.empty());
    const results want = percentage_changes(m.start(), z1);
    // The example Command file as shipped.
    const results got = solved("gragg", test_support::read_file(std::string(TRADE_EXAMPLE_DIR) + "/gragg.cmf"));
    ASSERT_FALSE(got.empty());
    expect_agreement(got, want, 5e-5, 1.0, "gragg");

    const auto updated = headers("gragg-upd.har");
    const std::vector<float> vfac = updated.at("VFAC").reals(), vflo = updated.at("VFLO").reals();
    ASSERT_EQ(vfac.size(), static_cast<std::size_t>(nF));
    ASSERT_EQ(vflo.size(), static_cast<std::size_t>(nX));
    for (int s = 0; s < areas; ++s) {
        for (int i = 0; i < wares; ++i) {
            for (int f = 0; f < inputs; ++f) {
                const double w = z1[oW + at_fs(f, s)] * z1[oF + at_fis(f, i, s)];
                EXPECT_NEAR(vfac[at_fis(f, i, s)], w, 5e-5 * w) << "VFAC " << at_fis(f, i, s);
            }
            for (int r = 0; r < areas; ++r) {
                const double v = z1[oPY + at_is(i, r)] * z1[oX + at_irs(i, r, s)];
                EXPECT_NEAR(vflo[at_irs(i, r, s)], v, 5e-5 * v) << "VFLO " << at_irs(i, r, s);
            }
        }
    }
    const std::vector<float> wlev = updated.at("WLEV").reals(), plev = updated.at("PLEV").reals();
    ASSERT_EQ(wlev.size(), static_cast<std::size_t>(nW));
    ASSERT_EQ(plev.size(), static_cast<std::size_t>(nY));
    for (int k = 0; k < nW; ++k) EXPECT_NEAR(wlev[k], z1[oW + k], 5e-5 * z1[oW + k]) << "WLEV " << k;
    for (int k = 0; k < nY; ++k) EXPECT_NEAR(plev[k], z1[oPY + k], 5e-5 * z1[oPY + k]) << "PLEV " << k;
    EXPECT_NEAR(updated.at("GAPL").reals().at(0), 0.0f, 1e-4f);
}

// One Euler step is the tangent solution: the first Newton correction from the start.
TEST_F(trade_levels, johansen_is_the_tangent_at_the_start) {
    const levels_model m(read_database(headers("trade.har")));
    std::vector<double> e = m.supply(), dz;
    e[at_fs(0, 0)] *= 1.2;
    ASSERT_TRUE(m.correction(m.start(), e, 1.0, dz));
    std::vector<double> z1 = m.start();
    for (int k = 0; k < unknowns; ++k) z1[k] += dz[k];
    const results got = solved("johansen", command_file("johansen", "johansen", "1", toil_shock));
    ASSERT_FALSE(got.empty());
    expect_agreement(got, percentage_changes(m.start(), z1), 1e-5, 1.0, "johansen");
    // And it is not the levels solution: the model is not linear.
    const std::vector<double> exact = more_toil(m, 20.0, e);
    ASSERT_FALSE(exact.empty());
    const double tangent = got.at("xprod")[1], levels = percentage_changes(m.start(), exact).at("xprod")[1];
    EXPECT_GT(std::fabs(tangent - levels), 0.1) << tangent << " " << levels;
}

// Automatic accuracy over two subintervals: a 40 % rise of toil in dale, each subinterval
// accurate to 5 figures, reaches the levels solution to 5 figures.
TEST_F(trade_levels, automatic_accuracy_over_subintervals_reaches_the_levels_solution) {
    const levels_model m(read_database(headers("trade.har")));
    std::vector<double> e;
    const std::vector<double> z1 = more_toil(m, 40.0, e);
    ASSERT_FALSE(z1.empty());
    const std::string extra = "subintervals = 2 ;\nautomatic accuracy = yes ;\naccuracy figures = 5 ;\n"
                              "accuracy percent = 100 ;\n";
    const auto r = run("auto", command_file("auto", "gragg", "2 4 6", "shock supf(\"toil\",\"dale\") = 40 ;\n", extra));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "(Automatic accuracy testing will be done.)")) << r.out;
    EXPECT_TRUE(contains(r.out, "+++>  Beginning subinterval number 2.")) << r.out;
    expect_agreement(results_of(headers("auto.sl4")), percentage_changes(m.start(), z1), 5e-5, 1.0, "automatic");
}

}  // namespace
