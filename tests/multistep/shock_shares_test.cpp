// The shocks of each pass from the totals: percentage-change shares that compound to the total
// over every pass of every subinterval, change shares, the automatic-accuracy form, steps of
// varying length, the first-pass refusal of shocks that bring a level to (or, under Gragg's
// method, close to) zero, the Newton shock, and the stops.
#include "multistep/shock_shares.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/cpch1.h"
#include "base/cpdbl2.h"
#include "base/cplog2.h"
#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_dict_str_int.h"
#include "base/mgdebg.h"
#include "base/termination.h"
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

// Pass kstep of subinterval ksint of a one-calculation run of nstep steps; kstepa counts the
// passes of the calculation, so the very first pass of the run is (1, 1).
multistep::pass_position pass_of(std::string_view method, int32_t nstep, int32_t nsint, int32_t kstep = 1,
                                 int32_t ksint = 1) {
    multistep::pass_position pass;
    pass.method = method;
    pass.nstep = nstep;
    pass.mstsl = {nstep, 0, 0};
    pass.nsint = nsint;
    pass.kstep = kstep;
    pass.kstepa = kstep;
    pass.ksint = ksint;
    return pass;
}

int32_t warnings() {
    return kv_dict_str_int::dict_str_int_get(termination::module_state().warning_count, m_str::str("general"));
}

// The level after the passes, from the shares of a percentage total x: the product of 1 + s/100.
double level_after(const std::vector<float>& shares) {
    double level = 1.0;
    for (const float s : shares) level *= 1.0 + s / 100.0;
    return level;
}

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

// The first pass of the run refuses a total that would leave the level exactly zero when some
// later pass starts; a zero after the very last pass is no obstacle.
TEST_F(ShockShares, FirstPassRefusesAZeroLevelBeforeALaterPass) {
    struct zero_case {
        const char* what;
        const char* meth0;  // the method the user gave; the pass itself runs under method
        const char* method;
        float x;
        int32_t nstep, nsint;
        std::vector<std::string> said;   // what the stop says, in order
        std::vector<std::string> unsaid;
    };
    const char* rectify = "To rectify this, either change the number of passes";
    const char* midpoint = "midpoint method rather than Gragg's method.";
    const std::vector<zero_case> cases{
        {"Gragg, the extra pass starts from zero", "gragg", "gragg", -100.0f, 2, 1,
         {"The shock of ", "per cent to one of the components of 'xgrow", "exactly zero (in",
          "levels) after 2 passes of the 3-pass simulation.", "on pass number 3.", rectify, midpoint, "kvd3.12.2",
          "E-Will not be able to partition shock"},
         {"during subinterval"}},
        {"Gragg asked for, Euler steps of a complementarity run", "gragg", "euler", -100.0f, 4, 1,
         {"after 4 passes of the 5-pass simulation.", "on pass number 5.", midpoint},
         {}},
        {"several subintervals name the last one", "gragg", "gragg", -100.0f, 2, 2,
         {"exactly zero (in", "levels) during subinterval number 2,", "  after 2 passes of the 3-pass simulation.",
          "on pass number 3.", midpoint},
         {}},
        {"a deeper fall stops before the last pass: no method hint", "euler", "euler", -150.0f, 3, 1,
         {"after 2 passes of the 3-pass simulation.", "on pass number 3.", rectify},
         {midpoint}},
        {"nor under Gragg when the zero comes before its extra pass", "gragg", "gragg", -150.0f, 3, 1,
         {"after 2 passes of the 4-pass simulation.", "on pass number 3."},
         {midpoint}},
        {"the driver has not recorded the method: the one in use", "", "gragg", -100.0f, 2, 1,
         {"on pass number 3.", midpoint},
         {}},
    };
    for (const zero_case& c : cases) {
        SCOPED_TRACE(c.what);
        cpch1::vars().meth0 = fixed::make(c.meth0, 6);
        const auto o = run_state::must_stop([&] { shares(pass_of(c.method, c.nstep, c.nsint), {c.x, 0.0f, 0.0f}); });
        std::size_t at = 0;
        for (const std::string& part : c.said) {
            const std::size_t found = o.out.find(part, at);
            EXPECT_NE(found, std::string::npos) << part << "\n" << o.out;
            if (found != std::string::npos) at = found;
        }
        for (const std::string& part : c.unsaid) EXPECT_FALSE(contains(o.out, part)) << part << "\n" << o.out;
    }
}

TEST_F(ShockShares, AFallToZeroAfterTheLastPassGoesThrough) {
    // Euler's passes of -100 per cent: half the level, then the rest of it.
    for (const int32_t nsint : {1, 2}) {
        SCOPED_TRACE(nsint);
        cpch1::vars().meth0 = fixed::make("euler", 6);
        std::vector<float> got;
        for (int32_t ksint = 1; ksint <= nsint; ++ksint) {
            for (int32_t kstep = 1; kstep <= 2; ++kstep) {
                got.push_back(shares(pass_of("euler", 2, nsint, kstep, ksint), {-100.0f, 0.0f, 0.0f})[0]);
            }
        }
        EXPECT_EQ(got.back(), -100.0f);
        EXPECT_NEAR(level_after(got), 0.0, 1e-6);
        EXPECT_FALSE(error_text::is_error(errmes));
    }
}

// Gragg's last step from a level close to zero: its shock, 100/(n S) over the level, is refused
// from 200000 on, unless the user insists with debug option 223.
TEST_F(ShockShares, GraggRefusesALevelCloseToZeroUnlessInsisted) {
    cpch1::vars().meth0 = fixed::make("gragg", 6);
    const auto o = run_state::must_stop([&] { shares(pass_of("gragg", 2, 1), {-99.99f, 0.0f, 0.0f}); });
    for (const char* part :
         {"%% The shock of ", "components of 'xgrow", "very close to zero",
          "prior to the last Gragg step in subinterval number 1.", "That would result in a very large shock of",
          "would be completely unreliable.", "midpoint method [\"method = midpoint ;\"] or",
          "to Euler's method [\"method = Euler ;\"].", "put the statement   \"debug options = 223 ;\" in your Command file",
          "E-Gragg not suitable this shock"}) {
        EXPECT_TRUE(contains(o.out, part)) << part << "\n" << o.out;
    }
    // The shock the last step would get, as the message gives it: 100/2 over a level of 0.01/200.
    const std::size_t at = o.out.find("very large shock of");
    ASSERT_NE(at, std::string::npos);
    const double h = std::stod(o.out.substr(at + 19));
    const double x = -99.99f;
    EXPECT_NEAR(h, 50.0 / ((200.0 + 2.0 * x) / 200.0), 1.0);
    EXPECT_NEAR(h, 500000.0, 500.0);

    // Below the bound of the check, or a shock the last step can take: no stop.
    for (const float x_ok : {-99.9f, -99.95f}) {
        SCOPED_TRACE(x_ok);
        const auto fine = run_state::run([&] { shares(pass_of("gragg", 2, 1), {x_ok, 0.0f, 0.0f}); });
        EXPECT_EQ(fine.status, -1) << fine.out;
    }

    mgdebg::debg(223) = 1;
    termination::kvwrn("st", 0);
    const auto w = run_state::run([&] {
        const std::vector<float> s = shares(pass_of("gragg", 2, 1), {-99.99f, 0.0f, 0.0f});
        EXPECT_FLOAT_EQ(s[0], static_cast<float>(100.0 * x / 200.0));
    });
    EXPECT_EQ(w.status, -1) << w.out;
    EXPECT_TRUE(contains(w.out, "very close to zero")) << w.out;
    EXPECT_EQ(warnings(), 1);
    EXPECT_TRUE(errmes.starts_with("W-Gragg not suitable this shock")) << errmes;

    // Only the user's method counts: Gragg's passes of a run that asked for the midpoint rule.
    mgdebg::debg(223) = 0;
    cpch1::vars().meth0 = fixed::make("midpt", 6);
    const auto other = run_state::run([&] { shares(pass_of("gragg", 2, 1), {-99.99f, 0.0f, 0.0f}); });
    EXPECT_EQ(other.status, -1) << other.out;
}

// The checks belong to the very first pass of the run only.
TEST_F(ShockShares, LaterPassesAreNotChecked) {
    cpch1::vars().meth0 = fixed::make("gragg", 6);
    for (auto pass : {pass_of("gragg", 2, 1, 2), pass_of("gragg", 2, 2, 1, 2)}) {
        pass.kstepa = pass.kstep;
        const auto o = run_state::run([&] { shares(pass, {-99.99f, 0.0f, 0.0f}); });
        EXPECT_EQ(o.status, -1) << o.out;
    }
    multistep::pass_position second = pass_of("gragg", 2, 1);
    second.kmstsl = 2;
    const auto o = run_state::run([&] { shares(second, {-99.99f, 0.0f, 0.0f}); });
    EXPECT_EQ(o.status, -1) << o.out;
}

// While the approximate run of a complementarity model varies its steps, a step covers cpslen of
// the subinterval from cpsdon on: the percentage share is the ratio of the levels at its two ends.
TEST_F(ShockShares, StepsOfVaryingLength) {
    struct varying_case {
        double sidone, silen, cpsdon, cpslen;
    };
    cplog2::vars().cpvrsl = true;
    for (const varying_case& c : std::vector<varying_case>{{0.0, 1.0, 0.5, 0.25}, {0.25, 0.5, 0.5, 0.25},
                                                           {0.5, 0.5, 0.0, 0.125}}) {
        SCOPED_TRACE(testing::Message() << c.sidone << " " << c.silen << " " << c.cpsdon << " " << c.cpslen);
        cpdbl2::vars().cpsdon = c.cpsdon;
        cpdbl2::vars().cpslen = c.cpslen;
        multistep::pass_position pass = pass_of("euler", 4, 1, 2);
        pass.sidone = c.sidone;
        pass.silen = c.silen;
        const std::vector<float> s = shares(pass, {20.0f, 3.0f, 8.0f});
        const auto level_at = [&](double part) { return 1.0 + 0.2 * (c.sidone + c.silen * part); };
        EXPECT_FLOAT_EQ(s[0], static_cast<float>(100.0 * (level_at(c.cpsdon + c.cpslen) / level_at(c.cpsdon) - 1.0)));
        EXPECT_EQ(s[1], 3.0f);
        EXPECT_FLOAT_EQ(s[2], static_cast<float>(8.0 * c.silen * c.cpslen));
    }
}

// Compounded shares (debug option 43) give every pass the same percentage; a total of -100 or
// less has no such root and keeps the linear shares.
TEST_F(ShockShares, CompoundingFallsBackToLinearAtMinusOneHundred) {
    mgdebg::debg(43) = 1;
    cpch1::vars().meth0 = fixed::make("euler", 6);
    EXPECT_FLOAT_EQ(shares(pass_of("euler", 2, 1, 2), {21.0f, 0.0f, 0.0f})[0], 10.0f);
    struct linear_case {
        float x;
        std::vector<float> want;
    };
    for (const linear_case& c : std::vector<linear_case>{{-100.0f, {-50.0f, -100.0f}}, {-150.0f, {-75.0f, -300.0f}}}) {
        SCOPED_TRACE(c.x);
        std::vector<float> got;
        for (int32_t kstep = 1; kstep <= 2; ++kstep) got.push_back(shares(pass_of("euler", 2, 1, kstep), {c.x, 0.0f, 0.0f})[0]);
        EXPECT_EQ(got, c.want);
        EXPECT_NEAR(level_after(got), 1.0 + c.x / 100.0, 1e-6);
    }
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

// A share that would divide by a level of exactly zero, and steps of varying length in the
// accurate run, stop the pass itself.
TEST_F(ShockShares, PassStops) {
    struct pass_stop {
        const char* what;
        const char* text;
        int status;
        std::function<void(multistep::pass_position&)> set;
        std::vector<std::string> types;
        float x;
    };
    const char* partition = "E-Partition shock error";
    const char* inconsistent = "E-CPVRSL and CPCASE not consistent";
    const std::vector<pass_stop> cases{
        {"varying steps in the accurate run, percentage change", inconsistent, 4,
         [](auto& p) { p.cpdoac = true, cplog2::vars().cpvrsl = true; }, {"p", "n", "c"}, 10.0f},
        {"varying steps in the accurate run, change", inconsistent, 4,
         [](auto& p) { p.cpdoac = true, cplog2::vars().cpvrsl = true; }, {"c", "n", "c"}, 10.0f},
        {"varying steps reach a zero level", partition, 1,
         [](auto&) { cplog2::vars().cpvrsl = true, cpdbl2::vars().cpsdon = 0.5, cpdbl2::vars().cpslen = 0.5; },
         {"p", "n", "c"}, -200.0f},
        {"automatic accuracy reaches a zero level", partition, 1,
         [](auto& p) { p.autacc = true, p.sidone = 0.5, p.silen = 0.5, p.kstep = 1; }, {"p", "n", "c"}, -200.0f},
        {"the accurate run reaches a zero level", partition, 1, [](auto& p) { p.cpdoac = true; }, {"p", "n", "c"},
         -200.0f},
        {"Euler's first pass of subinterval 2 starts from zero", partition, 1,
         [](auto& p) { p = pass_of("euler", 2, 2, 1, 2); }, {"p", "n", "c"}, -200.0f},
        {"Runge-Kutta stages without the integrator", "E-Runge-Kutta integrator not set up", 4,
         [](auto& p) { p.method = "RK"; },
         {"p", "n", "c"}, 10.0f},
    };
    for (const pass_stop& c : cases) {
        SCOPED_TRACE(c.what);
        run_state::reset_all();
        cpch1::vars().meth0 = fixed::make("euler", 6);
        multistep::pass_position pass = pass_of("euler", 2, 1, 2);
        c.set(pass);
        const auto o = run_state::fresh_run([&] { shares(pass, {c.x, 0.0f, 1.0f}, c.types); });
        EXPECT_EQ(o.status, c.status) << o.out;
        EXPECT_TRUE(contains(o.out, c.text)) << o.out;
        if (c.text == partition) {
            EXPECT_TRUE(contains(o.out, "Levels value is zero before this substep.")) << o.out;
        }
    }
    // The same Euler run passes its first-pass check: the zero comes at the end of subinterval 1.
    run_state::reset_all();
    cpch1::vars().meth0 = fixed::make("euler", 6);
    const auto first = run_state::run([&] { shares(pass_of("euler", 2, 2), {-200.0f, 0.0f, 0.0f}); });
    EXPECT_EQ(first.status, -1) << first.out;
}

}  // namespace
