// The shocks of each pass from the totals: percentage-change shares that compound to the total
// over every pass of every subinterval, change shares, the automatic-accuracy form, the
// Newton shock, and the stops.
#include "multistep/shock_shares.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/run_state.h"

namespace {

using run_state::contains;

const std::vector<std::string> names{fixed::make("xgrow", 15), fixed::make("$del_Newton", 15),
                                     fixed::make("dlift", 15)};

class ShockShares : public run_state::test {
protected:
    // Shares of totals {p, n-type, c} for the pass.
    std::vector<float> shares(const multistep::pass_position& pass, std::vector<float> shock,
                              const std::vector<std::string>& types = {"p", "n", "c"}) {
        mgpshk(0, pass, 3, counts, types, shock, 3, names, errmes);
        return shock;
    }
    std::vector<int32_t> counts{1, 1, 1};
    std::string errmes = fixed::blanks(80);
};

TEST_F(ShockShares, PassesCompoundToTheTotalOverEverySubinterval) {
    for (const auto& [nsint, nstep] : std::vector<std::pair<int32_t, int32_t>>{{1, 4}, {2, 2}, {3, 5}}) {
        SCOPED_TRACE(testing::Message() << nsint << " x " << nstep);
        double level = 1.0;
        double change = 0.0;
        for (int32_t ksint = 1; ksint <= nsint; ++ksint) {
            for (int32_t kstep = 1; kstep <= nstep; ++kstep) {
                multistep::pass_position pass;
                pass.ksint = ksint;
                pass.nsint = nsint;
                pass.kstep = kstep;
                pass.nstep = nstep;
                const std::vector<float> s = shares(pass, {10.0f, 7.0f, 8.0f});
                level *= 1.0 + s[0] / 100.0;
                EXPECT_EQ(s[1], 7.0f);
                change += s[2];
            }
        }
        EXPECT_NEAR(level, 1.1, 1e-6);
        EXPECT_NEAR(change, 8.0, 1e-6);
    }
    multistep::pass_position pass;
    pass.nstep = 4;
    pass.kstep = 2;
    EXPECT_FLOAT_EQ(shares(pass, {10.0f, 0.0f, 0.0f})[0], 10.0f / 4.1f);
}

TEST_F(ShockShares, AutomaticAccuracyTakesTheSubintervalsPart) {
    multistep::pass_position pass;
    pass.autacc = true;
    pass.sidone = 0.5;
    pass.silen = 0.5;
    pass.nstep = 1;
    const std::vector<float> s = shares(pass, {10.0f, 1.0f, 8.0f});
    EXPECT_FLOAT_EQ(s[0], static_cast<float>(500.0 / 105.0));
    EXPECT_FLOAT_EQ(s[2], 4.0f);
}

TEST_F(ShockShares, TheNewtonShockIsOneAloneOrAdded) {
    std::vector<float> shock{3.0f, 4.0f, 5.0f};
    mgnwsh("add", 3, names, counts, shock, 3, errmes);
    EXPECT_EQ(shock, (std::vector<float>{3.0f, 1.0f, 5.0f}));
    mgnwsh("only", 3, names, counts, shock, 3, errmes);
    EXPECT_EQ(shock, (std::vector<float>{0.0f, 1.0f, 0.0f}));
}

TEST_F(ShockShares, Stops) {
    std::vector<float> shock{1.0f, 1.0f, 1.0f};
    const std::vector<std::string> other{names[0], fixed::make("other", 15), names[2]};
    struct stop_case {
        const char* text;
        std::function<void()> call;
    };
    const std::vector<stop_case> cases{
        {"E-Cannot shock this type of variable",
         [&] { mgpshk(0, {}, 3, counts, std::vector<std::string>{"p", "x", "c"}, shock, 3, names, errmes); }},
        {"E-Newton variable not found", [&] { mgnwsh("add", 3, other, counts, shock, 3, errmes); }},
        {"E-NBEF problem", [&] { mgnwsh("add", 3, names, std::vector<int32_t>{1, 0, 0}, shock, 1, errmes); }},
        {"E-Unexpected ACTION", [&] { mgnwsh("some", 3, names, counts, shock, 3, errmes); }},
    };
    for (const stop_case& c : cases) {
        const auto o = run_state::must_stop(c.call);
        EXPECT_TRUE(contains(o.out, c.text)) << o.out;
    }
}

}  // namespace
