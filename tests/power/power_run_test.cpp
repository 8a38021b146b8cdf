// The power program run as a user runs it: a Command file, the data file POWDATA written here
// by the independent header-array writer, the description files beside the binary. V = U^3
// in changes and Y = X^3 in percentage changes, U and X driven from 1 to 2 (c_u shocked by
// 1, p_x by 100): the results of every method and step count are worked out here in double
// precision from the rules of the multi-step methods (shares of the shocks, combination of
// the step solutions, updates, Richardson extrapolation with its accuracy test) and
// compared with the Solution file and the updated data file, both read back by the
// independent reader. Bad inputs end the run with exit status 1, their message and neither
// file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "har/oracle_files.h"
#include "power/power_fixture.h"
#include "support/child.h"
#include "support/scratch_dir.h"

namespace {

using namespace power_test;

// ---- The oracle: the model's multi-step solutions in double precision --------------------

enum class method { euler, midpoint, gragg };

// What one multi-step calculation gives: the results of the endogenous variables and the
// coefficients' values after it.
struct calculation {
    double c_v = 0.0, p_y = 0.0;
    std::array<double, 4> data{};  // U, V, X, Y
};

// One calculation of n steps (Gragg adds a smoothing pass). The change shock is shared
// equally among the steps; the percentage shock so that X moves by the same amount in each
// step, as a percentage of the level before the step. Step solutions: c_v = 3 U^2 c_u and
// p_y = 3 p_x. Change results add up; percentage results compound; midpoint and Gragg
// leapfrog from the value two passes back, and Gragg's last pass averages.
calculation solve(method m, int n) {
    const double shock_u = 1.0, shock_x = 100.0;
    std::array<double, 4> level{1.0, 1.0, 1.0, 1.0}, before{};
    double cv = 0.0, py = 0.0, last_cv = 0.0, last_py = 0.0;
    const int passes = m == method::gragg ? n + 1 : n;
    for (int k = 1; k <= passes; ++k) {
        const double cu = shock_u / n;
        const double px = 100.0 * shock_x / (100.0 * n + (k - 1) * shock_x);
        const double s_cv = 3.0 * level[0] * level[0] * cu;
        const double s_py = 3.0 * px;
        if (k == 1) {
            cv = s_cv, py = s_py, last_cv = 0.0, last_py = 0.0;
        } else if (m == method::euler) {
            cv += s_cv;
            py = py + s_py + py * s_py / 100.0;
        } else if (k <= n) {
            const double c0 = cv, p0 = py;
            cv = last_cv + 2.0 * s_cv;
            py = last_py + 2.0 * s_py + p0 * 2.0 * s_py / 100.0;
            last_cv = c0, last_py = p0;
        } else {
            cv = 0.5 * (last_cv + cv + s_cv);
            py = 0.5 * (last_py + py + s_py + s_py * py / 100.0);
        }
        // The updates: U and V by their changes, X and Y by (c x)/100; each method's rule
        // turns the change into the new value.
        const std::array<double, 4> change{cu, s_cv, level[2] * px / 100.0, level[3] * s_py / 100.0};
        std::array<double, 4> next{};
        for (std::size_t i = 0; i < 4; ++i) {
            if (m == method::euler || k == 1) {
                next[i] = level[i] + change[i];
            } else if (k <= n) {
                next[i] = before[i] + 2.0 * change[i];
            } else {
                next[i] = ((before[i] + level[i]) + change[i]) * 0.5;
            }
        }
        before = level;
        level = next;
    }
    return {cv, py, level};
}

constexpr int machf = 6;

// The significant figures to which two values agree.
int figures(double a, double b) {
    if (a == b) return machf;
    double ref = b != 0.0 ? std::fabs(b) : std::fabs(a);
    double diff = std::fabs(b - a);
    if (diff > ref) return 0;
    if (diff <= 0.5 * ref * std::pow(10.0, -machf)) return machf;
    while (ref >= 10.0) ref /= 10.0, diff /= 10.0;
    while (ref < 1.0) ref *= 10.0, diff *= 10.0;
    for (int f = machf; f >= 0; --f) {
        if (diff < 5.0 * std::pow(10.0, -f)) return f;
    }
    return 0;
}

// Richardson extrapolation of three solutions to zero step length (effective step counts n
// for Euler, n^2 otherwise), with the accuracy test: a sequence that does not converge as
// the error model expects gives the mean (results very close or near zero) or the solution
// with most steps. The solutions come as the single-precision values the calculations
// store; the two-point extrapolations of the test are single-precision values too.
double extrapolated(method m, const std::array<int, 3>& steps, const std::array<double, 3>& exact) {
    std::array<double, 3> x{};
    for (std::size_t i = 0; i < 3; ++i) x[i] = static_cast<float>(exact[i]);
    std::array<double, 3> n{};
    for (std::size_t i = 0; i < 3; ++i) n[i] = m == method::euler ? steps[i] : double(steps[i]) * steps[i];
    const double l = (n[2] - n[0]) * (n[1] - n[0]) * (n[2] - n[1]);
    const double r = n[2] * n[2] * (n[1] - n[0]) / l * x[2] + n[0] * n[0] * (n[2] - n[1]) / l * x[0] -
                     n[1] * n[1] * (n[2] - n[0]) / l * x[1];
    auto two = [&](std::size_t i, std::size_t j) -> double {
        return static_cast<float>(n[j] / (n[j] - n[i]) * x[j] - n[i] / (n[j] - n[i]) * x[i]);
    };
    const int nfig =
        std::min({figures(two(0, 1), two(1, 2)), figures(two(1, 2), two(0, 2)), figures(two(0, 2), two(0, 1))});
    if (nfig >= machf) return r;
    if (std::fabs(x[0]) <= 1e-8 && std::fabs(x[1]) <= 1e-8 && std::fabs(x[2]) <= 1e-8) return r;
    if (std::fabs(x[0]) <= 1e-5 && std::fabs(x[1]) <= 1e-5 && std::fabs(x[2]) <= 1e-5) return r;
    const double d1 = x[1] - x[0], d2 = x[2] - x[1];
    const double e = n[0] * (n[2] - n[1]) / (n[2] * (n[1] - n[0]));
    if (d1 != 0.0) {
        const double q = d2 / d1;
        // Confidence, or fair confidence; without a figure of agreement only the last solution.
        if (q >= 2.0 * e / 5.0 && q <= 8.0 * e / 5.0) return nfig > 0 ? r : x[2];
    }
    const double mean = (x[0] + x[1] + x[2]) / 3.0;
    if (figures(x[1], x[2]) >= machf - 1 && figures(x[0], x[1]) >= machf - 1) return mean;
    if (std::fabs(x[0]) <= 1e-4 && std::fabs(x[1]) <= 1e-4 && std::fabs(x[2]) <= 1e-4) return mean;
    return x[2];
}

// What a run may give for each result. The accuracy test of an extrapolation compares the
// three solutions' agreement and ratios with fixed bounds; a sequence that lies on a bound
// (Euler's percentage results with steps 2, 4 and 6 do: two extrapolations agree to exactly
// half a unit of the first figure) goes either way with the last bits of the solutions, so
// every value the rules give for solutions within a relative 1e-6 of the exact ones is
// allowed.
struct expectation {
    std::vector<double> c_v, p_y;
    std::array<std::vector<double>, 4> data;  // U, V, X, Y
};

double tolerance(double expected) { return 2e-5 * std::max(1.0, std::fabs(expected)); }

std::vector<double> extrapolations(method m, const std::array<int, 3>& steps, const std::array<double, 3>& x) {
    std::vector<double> out;
    for (int a = -1; a <= 1; ++a) {
        for (int b = -1; b <= 1; ++b) {
            for (int c = -1; c <= 1; ++c) {
                const double v =
                    extrapolated(m, steps, {x[0] * (1.0 + a * 1e-6), x[1] * (1.0 + b * 1e-6), x[2] * (1.0 + c * 1e-6)});
                const bool known = std::any_of(out.begin(), out.end(),
                                               [&](double w) { return std::fabs(w - v) <= tolerance(w); });
                if (!known) out.push_back(v);
            }
        }
    }
    return out;
}

// The result of a run: one calculation, or the extrapolation of three.
expectation expected_run(method m, const std::vector<int>& steps) {
    if (steps.size() == 1) {
        const calculation c = solve(m, steps[0]);
        return {{c.c_v}, {c.p_y}, {{{c.data[0]}, {c.data[1]}, {c.data[2]}, {c.data[3]}}}};
    }
    std::array<calculation, 3> c{solve(m, steps[0]), solve(m, steps[1]), solve(m, steps[2])};
    const std::array<int, 3> s{steps[0], steps[1], steps[2]};
    expectation out;
    out.c_v = extrapolations(m, s, {c[0].c_v, c[1].c_v, c[2].c_v});
    out.p_y = extrapolations(m, s, {c[0].p_y, c[1].p_y, c[2].p_y});
    for (std::size_t i = 0; i < 4; ++i) out.data[i] = extrapolations(m, s, {c[0].data[i], c[1].data[i], c[2].data[i]});
    return out;
}

std::string shown(const std::vector<double>& v) {
    std::string t;
    for (double x : v) t += (t.empty() ? "" : " or ") + std::to_string(x);
    return t;
}

// got is one of the allowed values.
void expect_one_of(double got, const std::vector<double>& allowed, const std::string& what) {
    const bool found =
        std::any_of(allowed.begin(), allowed.end(), [&](double w) { return std::fabs(got - w) <= tolerance(w); });
    EXPECT_TRUE(found) << what << ": " << got << ", expected " << shown(allowed);
}

// The oracle against the hand-worked values of the exact-solution model.
TEST(power_oracle, reproduces_the_hand_worked_solutions) {
    struct row {
        method m;
        int steps;
        double c_v;
    };
    for (const row& r : {row{method::euler, 1, 3.0}, row{method::euler, 2, 4.875}, row{method::euler, 4, 5.90625},
                         row{method::euler, 6, 6.2638889}, row{method::midpoint, 2, 6.75},
                         row{method::midpoint, 4, 6.9375}, row{method::midpoint, 6, 6.9722222},
                         row{method::gragg, 2, 7.125}, row{method::gragg, 4, 7.03125},
                         row{method::gragg, 6, 7.0138889}}) {
        const calculation c = solve(r.m, r.steps);
        EXPECT_NEAR(c.c_v, r.c_v, 1e-7) << r.steps;
        EXPECT_NEAR(c.data[0], 2.0, 1e-12);          // U ends at 2
        EXPECT_NEAR(c.data[1], 1.0 + c.c_v, 1e-12);  // V moves by c_v
        EXPECT_NEAR(c.data[2], 2.0, 1e-12);          // X ends at 2
        EXPECT_NEAR(c.data[3], 1.0 + c.p_y / 100.0, 1e-12);
    }
    EXPECT_NEAR(solve(method::euler, 1).p_y, 300.0, 1e-9);
    EXPECT_NEAR(solve(method::euler, 2).p_y, 400.0, 1e-9);  // (1 + 1.5)(1 + 1) - 1
    for (method m : {method::euler, method::midpoint, method::gragg}) {
        expect_one_of(7.0, expected_run(m, {2, 4, 6}).c_v, "c_v");  // quadratic in the step length
        EXPECT_EQ(expected_run(m, {2, 4, 6}).c_v.size(), 1u);
    }
    // On the bound: the 6-step result or the Richardson value.
    const std::vector<double> p = expected_run(method::euler, {2, 4, 6}).p_y;
    ASSERT_EQ(p.size(), 2u);
    expect_one_of(550.0, p, "p_y");
    expect_one_of(675.0, p, "p_y");
}

// ---- The runs ----------------------------------------------------------------------------

class power_run : public power_fixture {};

// The Solution file: the variables' names, and the cumulative results of the cumulatively
// retained endogenous components, c_v then p_y.
void expect_solution(const std::map<std::string, har_test::dumped>& h, const expectation& want) {
    ASSERT_TRUE(h.contains("VCNM"));
    const std::vector<std::string> names = h.at("VCNM").texts();
    EXPECT_EQ(names, (std::vector<std::string>{"c_u", "c_v", "p_x", "p_y"}));
    ASSERT_TRUE(h.contains("CUMS"));
    const std::vector<float> cums = h.at("CUMS").reals();
    ASSERT_EQ(cums.size(), 2u);
    expect_one_of(cums[0], want.c_v, "c_v");
    expect_one_of(cums[1], want.p_y, "p_y");
}

// The updated data file: each coefficient under its original header.
void expect_updated_data(const std::map<std::string, har_test::dumped>& h, const expectation& want) {
    const std::array<std::string, 4> heads{"UVAL", "VVAL", "XVAL", "YVAL"};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(heads[i]);
        ASSERT_TRUE(h.contains(heads[i]));
        const std::vector<float> v = h.at(heads[i]).reals();
        ASSERT_EQ(v.size(), 1u);
        expect_one_of(v[0], want.data[i], heads[i]);
    }
}

struct method_case {
    const char* name;
    const char* method_word;
    method m;
    std::vector<int> steps;
    bool too_inaccurate = false;  // the face numbers end the run after its files are complete
};

// The deferred verdict of a too-inaccurate extrapolation: the files are complete, then the
// run ends with the fatal error.
void expect_accuracy_verdict(const test_support::child_result& r) {
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Since this is the last subinterval, will continue to the end")) << r.out;
    EXPECT_TRUE(contains(r.out, "%% Stopping with a fatal error since accuracy")) << r.out;
    EXPECT_TRUE(contains(r.out, "was too low at the end of the final subinterval.")) << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Accuracy too low)")) << r.out;
}

TEST_F(power_run, every_method_gives_the_worked_out_results) {
    const std::vector<method_case> cases = {
        {"johansen", "euler", method::euler, {1}},
        {"euler", "euler", method::euler, {2, 4, 6}, true},
        {"midpoint", "midpoint", method::midpoint, {2, 4, 6}},
        {"gragg", "gragg", method::gragg, {2, 4, 6}},
        {"euler4", "euler", method::euler, {4}},
        {"midpoint6", "midpoint", method::midpoint, {6}},
        {"gragg2", "gragg", method::gragg, {2}},
    };
    for (const method_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string steps;
        for (int s : c.steps) steps += (steps.empty() ? "" : " ") + std::to_string(s);
        const auto r = run(c.name, command_file(c.name, c.method_word, steps));
        if (c.too_inaccurate) {
            expect_accuracy_verdict(r);
        } else {
            EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
            if (r.exit_status != 0) continue;  // the other methods still run
        }
        const expectation want = expected_run(c.m, c.steps);
        expect_solution(headers(std::string(c.name) + ".sl4"), want);
        expect_updated_data(headers(std::string(c.name) + "-upd.har"), want);
    }
}

// The exact answers are c_v = 7 and p_y = 700; Johansen's one step gives 3 and 300, and the
// extrapolation of Euler's 2, 4 and 6 steps recovers c_v exactly.
TEST_F(power_run, johansen_and_extrapolated_euler_by_hand) {
    auto r = run("johansen", command_file("johansen", "euler", "1"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const expectation johansen{{3.0}, {300.0}, {{{2.0}, {4.0}, {2.0}, {4.0}}}};
    expect_solution(headers("johansen.sl4"), johansen);
    expect_updated_data(headers("johansen-upd.har"), johansen);
    // The update phase echoes each UPDATE statement, in the statements' order.
    std::size_t at = 0;
    for (const char* name : {"U", "V", "X", "Y"}) {
        at = r.out.find(std::string(" Update of \"") + name + "\"\n", at);
        EXPECT_NE(at, std::string::npos) << name << "\n" << r.out;
    }
    r = run("euler", command_file("euler", "euler", "2 4 6"));
    expect_accuracy_verdict(r);  // p_y agrees to too few figures
    const auto h = headers("euler.sl4");
    ASSERT_TRUE(h.contains("CUMS"));
    EXPECT_NEAR(h.at("CUMS").reals().at(0), 7.0, 1e-4);
}

// Each shock its own subtotal: subtotal 1 (c_u) moves only c_v, subtotal 2 (p_x) only p_y,
// and together they make the cumulative result.
TEST_F(power_run, subtotals_add_up_to_the_cumulative_result) {
    const std::string cmf =
        command_file("subtotals", "gragg", "2 4 6", "subtotal c_u = shock to U ;\nsubtotal p_x = shock to X ;\n");
    const auto r = run("subtotals", cmf);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const auto h = headers("subtotals.sl4");
    const expectation want = expected_run(method::gragg, {2, 4, 6});
    expect_solution(h, want);
    // Two subtotals make two header groups of one subtotal each: c_v and p_y of subtotal 1
    // in 001S, of subtotal 2 in 002S.
    ASSERT_TRUE(h.contains("STLS"));
    ASSERT_TRUE(h.contains("001S"));
    ASSERT_TRUE(h.contains("002S"));
    const std::vector<float> s = two_subtotals(h);
    ASSERT_EQ(s.size(), 4u);
    expect_one_of(s[0], want.c_v, "c_v of subtotal 1");
    EXPECT_EQ(s[1], 0.0f);
    EXPECT_EQ(s[2], 0.0f);
    expect_one_of(s[3], want.p_y, "p_y of subtotal 2");
    const std::vector<float> cums = h.at("CUMS").reals();
    ASSERT_EQ(cums.size(), 2u);
    EXPECT_EQ(s[0] + s[2], cums[0]);
    EXPECT_EQ(s[1] + s[3], cums[1]);
    // The descriptions hold blanks, so they are taken from the reader's values line whole.
    const std::vector<std::string> dump = har_test::oracle_dump_lines(dir.str(), "subtotals.sl4");
    const auto stds =
        std::find_if(dump.begin(), dump.end(), [](const std::string& l) { return l.starts_with("header STDS "); });
    ASSERT_NE(stds, dump.end());
    const auto values = std::find_if(stds, dump.end(), [](const std::string& l) { return l.starts_with("values"); });
    ASSERT_NE(values, dump.end());
    EXPECT_EQ(*values, "values \"shock to U\" \"shock to X\"");
    expect_updated_data(headers("subtotals-upd.har"), want);
}

// A bad statement stops the run before anything is simulated: exit status 1, the message,
// and neither the Solution file nor the updated data file nor the new gap file left behind.
TEST_F(power_run, bad_inputs_end_the_run_without_result_files) {
    struct refusal {
        const char* what;
        std::string cmf;
        std::string message;
    };
    const std::vector<refusal> cases = {
        // The Command file's reader knows the methods: the file is refused as a whole.
        {"unknown method", command_file("bad", "leapfrog", "2 4 6"), "%% Unexpected input 'leapfrog'"},
        {"step that is not a number", command_file("bad", "euler", "2 four 6"), "E-Integer steps >= 1 expected"},
        {"steps not increasing", command_file("bad", "euler", "4 2"), "E-Step numbers not in increasing order"},
        {"Johansen's method with automatic accuracy",
         command_file("bad", "johansen", "1", "automatic accuracy = yes ;\n"),
         " %% Automatic accuracy cannot be used with Johansen's method\n"},
        {"four step counts", command_file("bad", "euler", "2 4 6 8"),
         " %% At most 3 separate solutions are allowed.\n"},
        {"no steps", command_file("bad", "euler", "0"), " %% Number of steps must be at least 1.\n"},
        {"no step numbers", command_file("bad", "euler", ""), " %% No step numbers present.\n"},
        {"steps not given", [] {
             std::string cmf = command_file("bad", "euler", "2");
             cmf.erase(cmf.find("steps = 2 ;\n"), 12);
             return cmf;
         }(),
         "  %% Number of steps has not been specified.\n  (Put a statement of the form\n   \"steps = ... ;\"\n"},
        {"two steps statements", command_file("bad", "euler", "2", "steps = 4 ;\n"),
         "  %% Only one \"steps = ... ;\" statement is allowed in a Command file.\n"},
        {"odd and even steps with Gragg's method", command_file("bad", "gragg", "3 4"),
         " %% For this method, all step numbers must be even or all must be odd.\n"},
        {"no subintervals", command_file("bad", "gragg", "2 4 6", "subintervals = 0 ;\n"),
         "  %% Error in \"subintervals =\" statement in Command file:\n   Number of subintervals must be at least 1.\n"},
        {"missing shock file",
         "file POWDATA = power.har ;\nupdated file POWDATA = bad-upd.har ;\nfile POWGAP = bad-gap.har ;\n"
         "solution file = bad ;\nlog file = "
         "bad.log ;\nmethod = euler ;\nsteps = 2 ;\nexogenous c_u p_x ;\nrest endogenous ;\nshock c_u = 1 ;\n"
         "shock p_x = file nothere.txt ;\nverbal description = bad ;\n",
         "E-Shock file not opened"},
        {"shock header of another size",
         "file POWDATA = power.har ;\nupdated file POWDATA = bad-upd.har ;\nfile POWGAP = bad-gap.har ;\n"
         "solution file = bad ;\nlog file = bad.log ;\nmethod = euler ;\nsteps = 2 ;\nexogenous c_u p_x ;\n"
         "rest endogenous ;\nshock c_u = file shocks.har header \"XSHK\" ;\nshock p_x = 100 ;\n"
         "verbal description = bad ;\n",
         "  Expecting data of size 1 but found\n      data of size 2x2x1x1x1x1x1 on the file.\n"},
        // The size text of a header of no values may be as long as 4-byte sizes make it.
        {"shock header of no values and the largest sizes",
         "file POWDATA = power.har ;\nupdated file POWDATA = bad-upd.har ;\nfile POWGAP = bad-gap.har ;\n"
         "solution file = bad ;\nlog file = bad.log ;\nmethod = euler ;\nsteps = 2 ;\nexogenous c_u p_x ;\n"
         "rest endogenous ;\nshock c_u = file shocks.har header \"XBIG\" ;\nshock p_x = 100 ;\n"
         "verbal description = bad ;\n",
         "data of size 0x2147483647x2147483647x2147483647x2147483647x2147483647x2147483647 on the file.\n"},
        {"variables left out of the closure",
         "file POWDATA = power.har ;\nupdated file POWDATA = bad-upd.har ;\nfile POWGAP = bad-gap.har ;\n"
         "solution file = bad ;\nlog file = "
         "bad.log ;\nmethod = euler ;\nsteps = 2 ;\nexogenous c_u ;\nshock c_u = 1 ;\nverbal description = bad ;\n",
         "E-not all variables specified exogenous or endogenous"},
    };
    // A 2 x 2 array of shocks where the Command file's variable has one component, and an
    // array of none over sizes as large as 4 bytes hold.
    const std::string big = "2147483647";
    har_test::oracle_write(dir.str(), "shocks.har",
                           har_test::json_list({R"({"name":"XSHK","layout":"RE","type":"r","dims":[2,2],"values":)" +
                                                    har_test::json_reals({1.0f, 2.0f, 3.0f, 4.0f}) + "}",
                                                R"({"name":"XBIG","layout":"RE","type":"r","dims":[0,)" + big + "," +
                                                    big + "," + big + "," + big + "," + big + "," + big +
                                                    R"(],"values":[]})"}));
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = run("bad", c.cmf);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, c.message)) << r.out;
        EXPECT_FALSE(fs::exists(dir.file("bad.sl4")));
        EXPECT_FALSE(fs::exists(dir.file("bad-upd.har")));
        EXPECT_FALSE(fs::exists(dir.file("bad-gap.har")));
    }
}

// How each method and step choice is echoed as the settings are read.
TEST_F(power_run, the_method_and_the_steps_are_echoed) {
    const struct {
        std::string name, method, steps, extra;
        std::vector<std::string> said;
    } cases[] = {
        {"johansen", "johansen", "1", "", {"  (Using Johansen's method.)\n"}},
        {"euler4", "euler", "4", "", {"  (Method is euler.)\n", " (Doing a single 4-step euler solution.)\n"}},
        {"gragg3", "gragg", "2 4 6", "subintervals = 2 ;\n",
         {"  (Method is gragg.)\n", " (Extrapolating from 2, 4 and 6-step solutions.)\n",
          "  (Number of subintervals is 2.)\n"}},
        {"midpt2", "midpoint", "2 4", "", {"  (Method is midpt.)\n", " (Extrapolating from 2 and 4-step solutions.)\n"}},
        {"autacc", "gragg", "2 4 6", "automatic accuracy = yes ;\n",
         {" (Setting 2 subintervals initially, by default.)\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.name, command_file(c.name, c.method, c.steps, c.extra));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        for (const std::string& m : c.said) EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
    }
}

// A file of the name the run's answers file takes (beside the Solution file) is not the
// run's: the run completes and leaves it as it was, with no temporary of its own behind.
TEST_F(power_run, an_existing_answers_file_is_left_as_it_was) {
    std::ofstream(dir.file("keep.rdt")) << "kept\n";
    const auto r = run("keep", command_file("keep", "euler", "2"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(test_support::read_file(dir.file("keep.rdt")), "kept\n");
    EXPECT_TRUE(fs::exists(dir.file("keep.sl4")));
    for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) {
        EXPECT_EQ(e.path().filename().string().find(".part"), std::string::npos) << e.path();
    }
}

// "NEQ = yes ;" leaves the run its reads and writes: no simulation, so neither the Solution
// file nor the updated data, and the post-simulation part is left out with a warning. The
// start-up list then does not say that the run can create the Equations file.
TEST_F(power_run, no_equations_leave_the_run_its_reads_and_writes) {
    for (const bool neq : {false, true}) {
        const std::string name = neq ? "neq" : "plain";
        SCOPED_TRACE(name);
        const auto r = run(name, command_file(name, "johansen", "1", neq ? "NEQ = yes ;\n" : ""));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_EQ(contains(r.out, "\n  (Doing no equations.)\n"), neq) << r.out;
        EXPECT_EQ(contains(r.out, "      o can carry out multi-step simulations\n"), !neq) << r.out;
        EXPECT_EQ(contains(r.out, "      o can create the Equations file"), !neq) << r.out;
        EXPECT_EQ(contains(r.out, "  %%WARNING. \n     Are not doing a simulation so the postsim\n"), neq) << r.out;
        EXPECT_EQ(fs::exists(dir.file(name + ".sl4")), !neq);
        EXPECT_EQ(fs::exists(dir.file(name + "-upd.har")), !neq);
    }
}

// The model's name, version and identifier as the Command file gives them are what the
// Solution file keeps under MODL; without the statements, none and version 1.
TEST_F(power_run, the_model_version_and_identifier_are_kept_in_the_solution_file) {
    const auto plain = run("plain", command_file("plain", "euler", "1"));
    ASSERT_EQ(plain.exit_status, 0) << plain.out;
    EXPECT_EQ(har_test::quoted_strings(dir.str(), "plain.sl4", "MODL"), (std::vector<std::string>{"", "1", ""}));
    const auto named = run("named", command_file("named", "euler", "1",
                                                 "model = gizmo ;\nversion = 7 ;\nidentifier = trial of the week ;\n"));
    ASSERT_EQ(named.exit_status, 0) << named.out;
    EXPECT_TRUE(contains(named.out, "  (Model is 'gizmo'.   Version number is 7.)\n")) << named.out;
    EXPECT_EQ(har_test::quoted_strings(dir.str(), "named.sl4", "MODL"),
              (std::vector<std::string>{"gizmo", "7", " trial of the week"}));
}

// A target shock replaces the shock given before it, an additional one adds to it (compounded,
// p_x being a percentage change): the results are those of the one shock that comes out.
TEST_F(power_run, target_and_additional_shocks_replace_or_add_to_the_shock_before) {
    const struct {
        std::string name, statement, echo, stated;
    } cases[] = {
        {"target", "tshock p_x = 50 ;\n",
         " (Target shock of 50.00000 for component number 1 of\n   variable \"p_x\" overrides other shock to this.)\n", "50"},
        {"added", "ashock p_x = 50 ;\n", "", "200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.name, command_file(c.name, "euler", "2", c.statement));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, c.echo)) << r.out;
        command_options stated;
        stated.closure = "exogenous c_u p_x ;\nrest endogenous ;\nshock c_u = 1 ;\nshock p_x = " + c.stated + " ;\n";
        const auto s = run(c.name + "-stated", command_file(c.name + "-stated", "euler", "2", "", stated));
        ASSERT_EQ(s.exit_status, 0) << s.out;
        EXPECT_EQ(headers(c.name + ".sl4").at("CUMS").reals(), headers(c.name + "-stated.sl4").at("CUMS").reals());
    }
}

// A simulation traced with "--trace=1" prints the timing table after the accuracy summary
// over its subintervals and before the status line, and writes the call graph.
TEST_F(power_run, a_traced_simulation_ends_with_the_timing_table) {
    const auto r = run("traced", command_file("traced", "gragg", "2 4 6", "subintervals = 2 ;\n"), {"--trace=1"});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::size_t summary = r.out.find("ACCURACY SUMMARY FOR OVERALL RESULTS");
    const std::size_t table = r.out.find("TIMING INFORMATION");
    ASSERT_NE(summary, std::string::npos) << r.out;
    ASSERT_NE(table, std::string::npos) << r.out;
    EXPECT_LT(summary, table);
    EXPECT_LT(table, r.out.find("(The program has completed without error.)"));
    EXPECT_EQ(count_of(r.out, "TIMING INFORMATION"), 1u);
    const std::string graph = test_support::read_file(dir.file("test.callgraph"));
    EXPECT_TRUE(graph.starts_with("events:Walltime\nsummary:")) << graph;
}

// The trace lines of a run under "--trace=1" go to standard output from the program's own
// depth on; a routine of level 2 (KVBNF1) is neither timed nor traced. A call graph that
// cannot be written (a link at its name, which it does not follow) is said so, and the run
// still succeeds. (A folder at its name is refused before the run: power_made_names_test.)
TEST_F(power_run, a_traced_run_writes_its_push_and_pop_lines_and_says_when_the_call_graph_is_not_written) {
    fs::create_symlink("nowhere", dir.file("test.callgraph"));
    const auto r = run("traced", command_file("traced", "euler", "2"), {"--trace=1"});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(r.out.starts_with(" 1 >>>MG_PROGRAM\n 2 >>>>>>")) << r.out.substr(0, 200);
    EXPECT_TRUE(contains(r.out, "\n 2 <<<<<<KVSPVI Time: 0.")) << r.out.substr(0, 400);
    EXPECT_FALSE(contains(r.out, ">KVBNF1\n"));
    EXPECT_TRUE(contains(r.out, " %%WARNING: the call-graph file test.callgraph could not be written: Too many levels "
                                "of symbolic links\n"))
        << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    EXPECT_TRUE(fs::is_symlink(dir.file("test.callgraph")));
    EXPECT_FALSE(fs::exists(dir.file("nowhere")));
}

// The trace level decides which routines are traced and timed (the call graph lists every
// timed one; the timing table only those above its share of the time):
// at level 1 the header-file routines (level 1) are, the frequent ones of higher levels
// (KVBNF1 2, GICFD 3, KVBNFC 4) are not; each appears from its own level on.
TEST_F(power_run, a_trace_level_times_the_routines_of_that_level_and_below) {
    const std::vector<std::pair<std::string, int>> routines = {
        {"POSFIL", 1}, {"read_header_data", 1}, {"KVBNF1", 2}, {"GICFD", 3}, {"KVBNFC", 4}};
    for (const int level : {1, 2, 4}) {
        SCOPED_TRACE("--trace=" + std::to_string(level));
        const auto r = run("traced", command_file("traced", "euler", "2"), {"--trace=" + std::to_string(level)});
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const std::string graph = test_support::read_file(dir.file("test.callgraph"));
        for (const auto& [name, pushed_at] : routines) {
            SCOPED_TRACE(name);
            const bool timed = pushed_at <= level;
            EXPECT_EQ(contains(r.out, ">" + name + "\n"), timed);
            EXPECT_EQ(std::regex_search(graph, std::regex("\nfn=\\(\\d+\\) " + name + "\n")), timed);
        }
    }
}

// A "--trace" switch without "=" or without a whole number after it is the user's mistake:
// the STOP line on the error stream, then an ordinary error (status 1, no internal-error
// banner) whose elapsed time counts from the program's start, and no results.
TEST_F(power_run, a_trace_switch_without_a_whole_level_is_refused_as_the_users_error) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--trace", "cmd has to be --trace=info_level"},
        {"--trace=x", "cmd has to be --trace=info_level with a whole number as info_level"},
        {"--trace:1", "cmd has to be --trace=info_level"},
    };
    for (const auto& [word, text] : cases) {
        SCOPED_TRACE(word);
        const auto r = run("switch", command_file("switch", "euler", "2"), {word});
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_EQ(r.err, "STOP " + text + "\n");
        EXPECT_TRUE(contains(r.out, " (ERROR RETURN FROM ROUTINE:INIT_CALLINFO)\n (E-" + text + ")\n")) << r.out;
        EXPECT_FALSE(contains(r.out, "internal program error")) << r.out;
        EXPECT_TRUE(contains(r.out, "  Total elapsed time is:")) << r.out;
        EXPECT_FALSE(contains(r.out, " days,")) << r.out;
        EXPECT_FALSE(fs::exists(dir.file("switch.sl4")));
    }
}

// The options a user types at the options screen before naming the Command file: a report
// file, a file to delete when the run succeeds, one to delete when it fails, and a file that
// stores the inputs. The end of the run deletes the file of its outcome only, names the
// stored inputs, and closes the report with the run's status.
TEST_F(power_run, the_end_of_a_run_settles_the_files_its_typed_options_named) {
    har_test::oracle_write(dir.str(), "power.har", database);
    fs::create_directories(dir.file("tmp"));
    std::ofstream(dir.file("good.cmf")) << command_file("good", "euler", "2");
    power_test::command_options missing_data;
    missing_data.start = "file POWDATA = absent.har ;\n";
    std::ofstream(dir.file("bad.cmf")) << command_file("bad", "euler", "2", "", missing_data);
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "fails" : "succeeds");
        std::ofstream(dir.file("ok.txt")) << "delete if ok\n";
        std::ofstream(dir.file("err.txt")) << "delete if errors\n";
        fs::remove(dir.file("report.txt"));
        fs::remove(dir.file("stored.sti"));
        const std::string input = "rpt\nreport.txt\ndro\nok.txt\ndre\nerr.txt\nsif\nstored.sti\ncmf\n" +
                                  std::string(fails ? "bad" : "good") + ".cmf\n\n";
        const auto r = test_support::run_child(POWER_PROGRAM, {}, dir.str(), input, {"TEMP=" + dir.file("tmp")});
        EXPECT_EQ(r.exit_status, fails ? 1 : 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, " (Inputs are stored on file 'stored.sti'.)\n")) << r.out;
        EXPECT_TRUE(contains(r.out, std::string(fails ? " (Ran with error so deleting specified file)\n (Specified file is err.txt\n"
                                                      : " (Ran ok so deleting specified file)\n (Specified file is ok.txt\n")))
            << r.out;
        EXPECT_EQ(fs::exists(dir.file("ok.txt")), fails);
        EXPECT_EQ(fs::exists(dir.file("err.txt")), !fails);
        const std::string report = test_support::read_file(dir.file("report.txt"));
        EXPECT_TRUE(report.starts_with("[Result]\n")) << report;
        EXPECT_TRUE(contains(report, "\nCurrent directory known = yes\nCurrentDirectory = ")) << report;
        EXPECT_TRUE(contains(report, "\nInternal error = no\n")) << report;
        EXPECT_TRUE(contains(report, fails ? "\nStatus = error\nError = E-" : "\nStatus = ok\n")) << report;
        EXPECT_TRUE(contains(report, "\nTotalElapsedSeconds = ")) << report;
        if (!fails) {
            // Each file the run opens, named on the report file as it is opened.
            for (const char* line : {"\nFile 1 = power.har\n", "\nLog file = good.log\n", "\nSolution file = good.sl4\n"}) {
                EXPECT_TRUE(contains(report, line)) << line << report;
            }
        }
        EXPECT_TRUE(contains(test_support::read_file(dir.file("stored.sti")), "\ncmf\n")) << test_support::read_file(dir.file("stored.sti"));
    }
}

// A run whose data file is missing fails before the temporary log ends: with the basic option
// KLG that log is the run's log and stays, named at the end; without it nothing is left.
TEST_F(power_run, a_temporary_log_kept_by_the_basic_option_stays_when_the_run_fails_early) {
    har_test::oracle_write(dir.str(), "power.har", database);
    fs::create_directories(dir.file("tmp"));
    std::ofstream(dir.file("e2.cmf")) << "file POWDATA = missing.har ;\nupdated file POWDATA = e2-upd.har ;\n"
                                         "solution file = e2 ;\nmethod = euler ;\nsteps = 1 ;\n"
                                      << power_test::usual_closure;
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "klg" : "no klg");
        std::ofstream(dir.file("klg.sti")) << (keep ? "klg\n" : "") << "cmf\ne2.cmf\n";
        const auto r = test_support::run_child(POWER_PROGRAM, {"-sti", "klg.sti"}, dir.str(), "",
                                               {"TEMP=" + dir.file("tmp")});
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, " (E-File not opened)\n")) << r.out;
        EXPECT_EQ(contains(r.out, " (Output has also been written to log file 'kvxx1.log'.)\n"), keep) << r.out;
        ASSERT_EQ(fs::exists(dir.file("kvxx1.log")), keep);
        if (!keep) continue;
        const std::string kept = test_support::read_file(dir.file("kvxx1.log"));
        EXPECT_TRUE(contains(kept, "Keeping temporary log file")) << kept;
        EXPECT_TRUE(contains(kept, " (E-File not opened)\n")) << kept;
        EXPECT_TRUE(contains(kept, "  This run ended ")) << kept;
        fs::remove(dir.file("kvxx1.log"));
    }
}

// The echo of the Command file goes through the output routing, so the escapes of its lines
// are resolved there: tab, percent, backslash and form feed become one character, an unknown
// letter stays as it is, a new line inside a comment line continues it as a comment (" !"),
// and a soft break is taken only when it stands more than 80 positions on (80: "near", 81:
// "far", counted from the comment's "!").
TEST_F(power_run, the_command_file_echo_resolves_the_escapes_of_its_lines) {
    const std::string lines = "! note \\\\t tab \\\\% pct \\\\\\ bs \\\\q kept \\\\f ff\n"
                              "! first\\\\nsecond\\\\n!third\n"
                              "! " + std::string(76, 'x') + " \\\\b near\n"
                              "! " + std::string(77, 'y') + " \\\\b far\n";
    const auto r = run("echo", lines + command_file("echo", "euler", "2"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string echo = " ! note \t tab % pct \\ bs \\\\q kept \f ff\n"
                             " ! first\n  !second\n !third\n"
                             " ! " + std::string(76, 'x') + "  near\n"
                             " ! " + std::string(77, 'y') + " \n  ! far\n";
    EXPECT_TRUE(contains(r.out, echo)) << r.out.substr(0, 4000);
    // The log's text lines end at their last non-blank character.
    std::string logged = echo;
    logged.replace(logged.find(" \n  ! far"), 2, "\n");
    EXPECT_TRUE(contains(log("echo"), logged)) << log("echo");
}

// A doubled "!" in a Command-file line stands for one "!"; a single one begins a comment that
// runs to the end of the line, its ";" included.
TEST_F(power_run, a_doubled_exclamation_mark_is_kept_as_one_and_a_single_one_begins_a_comment) {
    power_test::command_options o;
    o.description = "Power !! model ; ! note";
    const auto r = run("marks", command_file("marks", "euler", "2", "", o));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " VERBAL DESCRIPTION IS AS FOLLOWS:\n  \n  Power ! model\n")) << r.out;
}

// A Command file whose name begins with "." (a hidden file) is a name like any other: the run
// completes, keeps its results and names the Command file by its full path, as it does one
// reached through "./" or "sub/../".
TEST_F(power_run, a_command_file_whose_name_begins_with_a_full_stop_is_named_by_its_full_path) {
    const auto r = run(".hidden", command_file(".hidden", "euler", "2"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " (Inputs have been taken from the Command file \"" + dir.file(".hidden.cmf") + "\")"))
        << r.out;
    EXPECT_TRUE(fs::exists(dir.file(".hidden.sl4")));
    EXPECT_TRUE(fs::exists(dir.file(".hidden-upd.har")));

    fs::create_directories(dir.file("sub"));
    for (const std::string& word : {std::string("./.hidden.cmf"), std::string("sub/../.hidden.cmf")}) {
        SCOPED_TRACE(word);
        const auto rooted = test_support::run_child(POWER_PROGRAM, {"-cmf", word}, dir.str(), "", {"TEMP=" + dir.file("tmp")});
        EXPECT_EQ(rooted.exit_status, 0) << rooted.out << rooted.err;
        EXPECT_TRUE(contains(rooted.out, " (Inputs have been taken from the Command file \"" + dir.file(".hidden.cmf") + "\")"))
            << rooted.out;
    }
}

// A Command file whose full path is longer than a full name may be (512 characters) in a folder
// whose own path is not: the run completes and keeps its results, and the end of the run names
// the Command file as the user gave it.
TEST_F(power_run, a_command_file_whose_full_path_is_too_long_to_name_keeps_the_results) {
    fs::path deep = dir.path();
    while (deep.string().size() < 500) {
        const std::size_t room = 500 - deep.string().size() - 1;
        deep /= std::string(std::min<std::size_t>(room, 200), 'f');
    }
    fs::create_directories(deep / "tmp");
    const std::string cmf = "results-from-a-folder-deep-down.cmf";
    ASSERT_GT(deep.string().size() + 1 + cmf.size(), 512u);
    har_test::oracle_write(deep.string(), "power.har", database);
    std::ofstream(deep / cmf) << command_file("deep", "euler", "2");
    const auto r = test_support::run_child(POWER_PROGRAM, {"-cmf", cmf}, deep.string(), "",
                                           {"TEMP=" + (deep / "tmp").string()});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "\n Inputs have been taken from the Command file\n " + cmf + "\n")) << r.out;
    EXPECT_FALSE(contains(r.out, "E-Output name too long")) << r.out;
    for (const char* f : {"deep.sl4", "deep-upd.har", "deep-gap.har", "deep.log"}) {
        EXPECT_TRUE(fs::exists(deep / f)) << f;
    }
    EXPECT_EQ(har_test::headers_of(deep.string(), "deep-upd.har").at("VVAL").reals().size(), 1u);
}

// A double quote without its partner in a Command-file line: the line, a "?" just after the
// quote, and the quote's position; the statement is then wrong and the run stops.
TEST_F(power_run, an_unmatched_quote_in_a_command_file_line_is_marked) {
    power_test::command_options o;
    o.start = "file POWDATA = \"power.har ;\n";
    const auto r = run("quote", command_file("quote", "euler", "2", "", o));
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, " \n file POWDATA = \"power.har ;\n" + std::string(17, ' ') +
                                    "?\n \n  %% No matching quote for quote in position 16.\n"))
        << r.out;
    EXPECT_FALSE(fs::exists(dir.file("quote.sl4")));
}

// A quote left open hides the rest of its line. When that rest holds the statement's ";",
// the next statement would run into this one unseen (here the method: the run would be
// Gragg's): the statement is refused, naming the line the quote opened in, and the next line
// is read as a statement of its own. Without a ";" behind the quote the statement goes on on
// the next line, as before.
TEST_F(power_run, a_quote_left_open_before_the_end_of_a_statement_refuses_that_statement) {
    const auto with_identifier = [](const std::string& name, const std::string& identifier) {
        std::string cmf = command_file(name, "midpoint", "2");
        const std::size_t method = cmf.find("method = midpoint ;\n");
        cmf.insert(method, identifier);
        return std::make_pair(cmf, std::count(cmf.begin(), cmf.begin() + static_cast<std::ptrdiff_t>(method), '\n') + 1);
    };
    const auto [refused_cmf, line] = with_identifier("open", "identifier = my \"first run ;\n");
    const auto refused = run("open", refused_cmf);
    EXPECT_EQ(refused.exit_status, 1) << refused.out << refused.err;
    EXPECT_TRUE(contains(refused.out, "  %% No matching quote for quote in position 17.\n")) << refused.out;
    EXPECT_TRUE(contains(refused.out, " %% Unclosed quote in line " + std::to_string(line) + " '\"first run ;'\n"))
        << refused.out;
    // The method's statement is read on its own, and nothing else is refused.
    EXPECT_EQ(count_of(refused.out, "\n  %% "), 2u) << refused.out;
    EXPECT_TRUE(contains(refused.out, " There is at least one error in your Command file.")) << refused.out;
    EXPECT_FALSE(fs::exists(dir.file("open.sl4")));

    const auto continued = run("on", with_identifier("on", "identifier = my \"first\nrun ;\n").first);
    ASSERT_EQ(continued.exit_status, 0) << continued.out << continued.err;
    EXPECT_TRUE(contains(continued.out, "  %% No matching quote for quote in position 17.\n")) << continued.out;
    EXPECT_TRUE(contains(continued.out, "  (Method is midpt.)\n")) << continued.out;
}

// Debug option 95: the memory the run could still allocate, in megabytes with one decimal, at
// the start, before the nonzero store is first allocated, and at the end.
TEST_F(power_run, debug_95_reports_the_allocatable_memory_at_the_start_before_allocation_and_at_the_end) {
    const auto r = run("memory", command_file("memory", "euler", "2", "debug options = 95 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    std::size_t at = 0;
    for (const char* moment : {"at the start", "before preliminary allocation of MMNZ,MMNZ1", "at the end"}) {
        SCOPED_TRACE(moment);
        const std::size_t line = r.out.find(" Mb of allocatable memory available\n  " + std::string(moment) + ".)\n", at);
        ASSERT_NE(line, std::string::npos) << r.out;
        const std::size_t begin = r.out.rfind("  (Are approx ", line);
        ASSERT_NE(begin, std::string::npos);
        const std::string amount = r.out.substr(begin + 14, line - begin - 14);
        EXPECT_EQ(amount.find_first_not_of("0123456789."), std::string::npos) << amount;
        EXPECT_EQ(amount[amount.size() - 2], '.') << amount;  // one decimal
        at = line + 1;
    }
}

// Shock values in the repeat form count*value: "1*100" is the shock 100; a count or a value
// missing or not a number is refused with what was expected, and a count beyond the
// variable's components with the number expected.
TEST_F(power_run, shock_values_in_the_repeat_form_are_read_or_refused_with_what_was_expected) {
    const auto closure = [](const std::string& value) {
        power_test::command_options o;
        o.closure = "exogenous c_u p_x ;\nrest endogenous ;\nshock c_u = 1 ;\nshock p_x = " + value + " ;\n";
        return o;
    };
    const auto good = run("repeat", command_file("repeat", "euler", "2", "", closure("1*100")));
    ASSERT_EQ(good.exit_status, 0) << good.out << good.err;
    EXPECT_TRUE(fs::exists(dir.file("repeat.sl4")));

    const std::vector<std::pair<std::string, std::string>> refused = {
        {"*100", "Expecting a (positive) integer before the \"*\"."},
        {"100*", "Expecting a real number after the \"*\"."},
        {"x*100", "Expecting a (positive) integer before \"*\" but found \"x\"."},
        {"1*abc", "Expecting a single precision real number but found \"abc\"."},
    };
    for (const auto& [value, expected] : refused) {
        SCOPED_TRACE(value);
        const auto r = run("refused", command_file("refused", "euler", "2", "", closure(value)));
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "  Shock value input \"" + value + "\" not as expected. [Error message is:\n     " +
                                        expected + "]\n"))
            << r.out;
        EXPECT_TRUE(contains(r.out, " (E-problem converting string to real(s) in shock command [2])")) << r.out;
    }
    const auto many = run("many", command_file("many", "euler", "2", "", closure("2*100")));
    EXPECT_EQ(many.exit_status, 1) << many.out;
    EXPECT_TRUE(contains(many.out, "  Expected to find 1 shock values for 'p_x', but found at least 2.\n")) << many.out;
}

// A value part that ends before its words do: each is the user's error (status 1) and shows
// the statement, never an internal one; a file name missing behind "file" is named as such.
TEST_F(power_run, a_shock_value_part_that_ends_early_is_refused_with_the_statement) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"file ;",
         {" shock p_x = file ;\n", " Expected word after \"shock p_x = file\".\n",
          " (E-Expected word in Command file statement)"}},
        {"file s.har header ;", {" Incorrect syntax for header name [;]\n", "E - Syntax error reading CMF shock statement"}},
        {"file s.har header \"PXS\" slice ;",
         {" Incorrect syntax for slice element name [;]\n", "E - Syntax error reading CMF shock statement"}},
        {"uniform ;", {"  %% Expected a real number but found \";\".\n", "E-problem converting string to real"}},
        {"select ;", {" Expected 'from' but found ';'.\n", "(E-Error in Command file statement)"}},
        {"select from ;", {"  Expected to find 1 shock values for 'p_x', but found only 0.\n", "(E-Too few shock values)"}},
        {"coefficient ;", {"    Sorry, \";\" is not a Coefficient.\n", "(E-Not a coeff)"}},
    };
    for (const auto& [value, said] : cases) {
        SCOPED_TRACE(value);
        power_test::command_options o;
        o.closure = "exogenous c_u p_x ;\nrest endogenous ;\nshock c_u = 1 ;\nshock p_x = " + value + "\n";
        const auto r = run("early", command_file("early", "euler", "2", "", o));
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        for (const std::string& line : said) EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
        EXPECT_FALSE(fs::exists(dir.file("early.sl4")));
    }
}

// Control characters in a Command file: a tab separates words as a blank does; any other
// stops the run before anything is done, naming its position and line.
TEST_F(power_run, a_tab_in_a_command_file_is_a_blank_and_another_control_character_stops_the_run) {
    const auto tabbed = run("tabbed", "subintervals\t=\t1 ;\n" + command_file("tabbed", "euler", "2"));
    ASSERT_EQ(tabbed.exit_status, 0) << tabbed.out << tabbed.err;
    EXPECT_TRUE(contains(tabbed.out, "\n subintervals = 1 ;\n")) << tabbed.out;

    const auto bell = run("bell", "subintervals = 1 ;\a\n" + command_file("bell", "euler", "2"));
    EXPECT_EQ(bell.exit_status, 1) << bell.out << bell.err;
    EXPECT_TRUE(contains(bell.out, "  %% Found a Control Character in the Command file\n"
                                   "    at character position 19 of line number 1.\n"
                                   "    Please remove this character and try again.\n"))
        << bell.out;
    EXPECT_TRUE(contains(bell.out, " (E-Control character in Command file)\n")) << bell.out;
    EXPECT_FALSE(fs::exists(dir.file("bell.sl4")));
}

// A NUL character in a text the run prints (here the creation information of the data file)
// is replaced by the character of code 164, after a notice line, on the terminal and in the log.
TEST_F(power_run, a_nul_in_a_printed_text_is_replaced_after_a_notice) {
    std::vector<std::string> items = power_test::scalar_items();
    items.push_back(har_test::json_text_header("XXCR", 70, {"<maker\\u0000tool>", "<release 1>"}));
    database = har_test::json_list(items);
    const auto r = run("nul", command_file("nul", "euler", "2"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string lines = " Found control character NULL in the following line. Replaced them with \xA4\n"
                              "  !    <maker\xA4tool>\n";
    EXPECT_TRUE(contains(r.out, lines)) << r.out;
    EXPECT_TRUE(contains(log("nul"), lines)) << log("nul");
}

// A log named on the command line after the Command file: "%cmf" gives the Command file's
// name with ".log", "#cmf" followed by a tail gives its name with that tail in place of its
// suffix; before "-cmf" the marker is refused.
TEST_F(power_run, a_log_named_after_the_command_file_takes_its_name_with_the_suffix_replaced) {
    const std::string cmf = "file POWDATA = power.har ;\nupdated file POWDATA = named-upd.har ;\nfile POWGAP = named-gap.har ;\n"
                            "solution file = named ;\nmethod = euler ;\nsteps = 2 ;\n" + power_test::usual_closure +
                            "verbal description = named ;\n";
    const auto plain = run("named", cmf, {"-log", "%cmf"});
    ASSERT_EQ(plain.exit_status, 0) << plain.out << plain.err;
    EXPECT_TRUE(contains(plain.out, " (Output has also been written to log file 'named.log'.)")) << plain.out;
    EXPECT_TRUE(fs::exists(dir.file("named.log")));

    const auto tail = run("named", cmf, {"-log", "#cmf-b.txt"});
    ASSERT_EQ(tail.exit_status, 0) << tail.out << tail.err;
    EXPECT_TRUE(contains(tail.out, " (Output has also been written to log file 'named-b.txt'.)")) << tail.out;
    EXPECT_TRUE(fs::exists(dir.file("named-b.txt")));

    har_test::oracle_write(dir.str(), "power.har", database);
    const auto early = test_support::run_child(POWER_PROGRAM, {"-log", "%cmf", "-cmf", "named.cmf"}, dir.str(), "",
                                               {"TEMP=" + dir.file("tmp")});
    EXPECT_EQ(early.exit_status, 1) << early.out;
    EXPECT_TRUE(contains(early.out, "  %% \"-log %cmf\" can only appear after \"-cmf\" part of the command line.\n"))
        << early.out;
    EXPECT_TRUE(contains(early.out, " (E-Need \"-cmf\" first)")) << early.out;
}

// Only a full stop of the Command file's own name gives way to the log's suffix: a name
// without one, reached through a folder with a full stop, gets ".log" after it, in its folder.
TEST_F(power_run, a_log_after_a_command_file_without_a_suffix_takes_its_name_in_its_folder) {
    const fs::path folder = dir.file("v1.2");
    fs::create_directories(folder / "tmp");
    har_test::oracle_write(folder.string(), "power.har", database);
    std::ofstream(folder / "noext") << "file POWDATA = power.har ;\nupdated file POWDATA = noext-upd.har ;\n"
                                       "file POWGAP = noext-gap.har ;\nsolution file = noext ;\nmethod = euler ;\n"
                                       "steps = 1 ;\n" << power_test::usual_closure << "verbal description = noext ;\n";
    for (const std::string cmf : {"./noext", "../v1.2/noext"}) {
        SCOPED_TRACE(cmf);
        const auto r = test_support::run_child(POWER_PROGRAM, {"-cmf", cmf, "-log", "%cmf"}, folder.string(), "",
                                               {"TEMP=" + (folder / "tmp").string()});
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const std::string log = fs::path(cmf).parent_path().string() + "/noext.log";
        EXPECT_TRUE(contains(r.out, " (Output has also been written to log file '" + log + "'.)")) << r.out;
        EXPECT_TRUE(fs::exists(folder / "noext.log"));
        fs::remove(folder / "noext.log");
        EXPECT_FALSE(fs::exists(folder / ".log"));
        EXPECT_FALSE(fs::exists(dir.file("v1.log")));
    }
}

// A whole number beyond 2147483647 in an option statement is refused with the largest one
// allowed; a word that is not all digits with the integer expected.
TEST_F(power_run, an_integer_too_large_for_a_statement_is_refused_with_the_largest_allowed) {
    const auto big = run("big", command_file("big", "euler", "2", "subintervals = 3000000000 ;\n"));
    EXPECT_EQ(big.exit_status, 1) << big.out << big.err;
    EXPECT_TRUE(contains(big.out, "   After \"subintervals =\", largest integer allowed is 2147483647.\n")) << big.out;
    EXPECT_TRUE(contains(big.out, " (E-Integer is too large)\n")) << big.out;

    const auto word = run("word", command_file("word", "euler", "2", "subintervals = 2x ;\n"));
    EXPECT_EQ(word.exit_status, 1) << word.out << word.err;
    EXPECT_TRUE(contains(word.out, " (E-Expected integer in Command file statement)\n")) << word.out;
}

// Debug option 240: a time-stamped line as each pass, the equations, the backsolve and the
// update of every step and each extrapolation begin (the combination pass has its backsolve
// line too), the update's naming the subinterval when there are several.
TEST_F(power_run, debug_240_stamps_the_stretches_of_every_step) {
    const auto r = run("stamped", command_file("stamped", "euler", "2 4", "subintervals = 2 ;\ndebug options = 240 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::size_t passes = count_of(r.out, " (Beginning the backsolve after pass ");
    EXPECT_EQ(passes, 2u * (2 + 4)) << r.out;
    EXPECT_EQ(count_of(r.out, " -- starting EQUATIONS [MGGSCOD8]"), passes);
    EXPECT_EQ(count_of(r.out, " -- starting BACKSOLVE [mggseqb1]"), passes + 2);
    EXPECT_EQ(count_of(r.out, " -- starting UPDATE [mgstsl] (Subinterval 1.)"), 6u);
    EXPECT_EQ(count_of(r.out, " -- starting UPDATE [mgstsl] (Subinterval 2.)"), 6u);
    // The banners of the passes and of each subinterval's extrapolation are stamped too; the
    // post-simulation job's three passes are passes of their own.
    EXPECT_EQ(count_of(r.out, " -- starting PRELIMINARY PASS [mggscod3]"), 1u);
    EXPECT_EQ(count_of(r.out, " -- starting A PASS [mggscod3]"), passes + 3);
    EXPECT_EQ(count_of(r.out, " -- starting EXTRAPOLATION [mggscod4]"), 2u) << r.out;
    const std::size_t extrapolation = r.out.find(" ---> Beginning the extrapolation.");
    EXPECT_LT(extrapolation, r.out.find(" -- starting EXTRAPOLATION [mggscod4]"));
    EXPECT_EQ(r.out.find(" -- starting", extrapolation), r.out.find(" -- starting EXTRAPOLATION [mggscod4]"));

    // The classic road stamps each simulation it begins too ("at hh:mm:ss on dd-MMM-yyyy"),
    // after the line that begins it.
    const auto classic =
        run("classic", command_file("classic", "euler", "2 4", "subintervals = 2 ;\ndebug options = 240 ;\nKorvineLU = no ;\n"));
    ASSERT_EQ(classic.exit_status, 0) << classic.out << classic.err;
    const std::regex stamp(
        R"(\n  \(Beginning simulation for pass number \d+ of a \d+-pass simulation,\n    subinterval \d\.\)\n at \d\d:\d\d:\d\d on \d\d-[A-Z]{3}-\d{4} -- starting SIMULATION \[mgsim\]\n)");
    const auto stamps = std::distance(std::sregex_iterator(classic.out.begin(), classic.out.end(), stamp), std::sregex_iterator());
    EXPECT_EQ(static_cast<std::size_t>(stamps), count_of(classic.out, " (Beginning simulation for pass number ")) << classic.out;
    EXPECT_GT(stamps, 0) << classic.out;
    EXPECT_EQ(count_of(classic.out, " -- starting SIMULATION [mgsim]"), static_cast<std::size_t>(stamps)) << classic.out;
}

// With CPU times reported (the default), a step whose right-hand sides are formed after the
// assembly (debug option 12) reports the time of organising its equations; a step whose
// submatrices formed them has nothing to organise and reports none.
TEST_F(power_run, steps_that_organise_their_equations_report_the_time) {
    const std::string line = "[CPU for organising equations is ";
    auto r = run("organised", command_file("organised", "euler", "2 4", "debug options = 12 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::size_t passes = count_of(r.out, " (Beginning the backsolve after pass ");
    EXPECT_EQ(passes, 2u + 4u) << r.out;
    // The first step of the second calculation takes its solution from the first's: it
    // assembles nothing.
    EXPECT_EQ(count_of(r.out, line), passes - 1) << r.out;
    r = run("formed", command_file("formed", "euler", "2 4"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(count_of(r.out, line), 0u) << r.out;
    r = run("untimed", command_file("untimed", "euler", "2 4", "debug options = 12 ;\nCPU = no ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(count_of(r.out, line), 0u) << r.out;
}

// Gragg's 2, 4 and 6 steps make 3 + 5 + 7 passes: the first pass of the first calculation
// also gives the first passes of the other two (one factorisation, three solutions), whose own
// first passes solve nothing. Each solve reports its CPU times, one line per right-hand side
// without subtotals, one for all of them with subtotals.
TEST_F(power_run, one_factorisation_gives_the_first_steps_of_every_calculation) {
    auto r = run("solves", command_file("solves", "gragg", "2 4 6"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::size_t steps = 3 + 5 + 7 - 2;
    EXPECT_EQ(count_of(r.out, " (Cumulative solution obtained.)"), steps) << r.out;
    EXPECT_EQ(count_of(r.out, " (Second cumulative solution obtained.)"), 1u) << r.out;
    EXPECT_EQ(count_of(r.out, " (Third cumulative solution obtained.)"), 1u) << r.out;
    const std::size_t first = r.out.find(" (Cumulative solution obtained.)");
    EXPECT_LT(first, r.out.find(" (Second cumulative solution obtained.)"));
    EXPECT_LT(r.out.find(" (Second cumulative solution obtained.)"), r.out.find(" (Third cumulative solution obtained.)"));
    EXPECT_EQ(count_of(r.out, "[CPU time for LU48C/LU28I is "), steps + 2) << r.out;
    EXPECT_EQ(count_of(r.out, "[CPU time for solution accuracy check is "), steps + 2) << r.out;
    EXPECT_EQ(count_of(r.out, "[CPU time for solving all RH sides is "), 0u) << r.out;

    r = run("parts", command_file("parts", "gragg", "2 4 6", "subtotal c_u = shock to U ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(count_of(r.out, "[CPU time for solving all RH sides is "), steps + 2) << r.out;
    EXPECT_EQ(count_of(r.out, "[CPU time for LU48C/LU28I is "), 0u) << r.out;
}

// DWS chosen on the display options screen, before the Command file is chosen on the options
// screen: the extra DISPLAY and the WRITE to the terminal act at every pass of the simulation,
// where without it they act at the first pass alone.
TEST_F(power_run, displays_and_terminal_writes_at_all_steps_chosen_on_the_display_options_screen) {
    har_test::oracle_write(dir.str(), "power.har", database);
    fs::create_directories(dir.file("tmp"));
    std::size_t displays[2] = {}, writes[2] = {};
    for (const bool all_steps : {false, true}) {
        const std::string name = all_steps ? "dws" : "plain";
        std::ofstream(dir.file(name + ".cmf"))
            << command_file(name, "euler", "3", "xdisplay U ;\nxwrite V to terminal ;\n");
        std::vector<std::string> answers = {"cmf", name + ".cmf"};
        if (all_steps) answers.insert(answers.begin(), {"dto", "dws", ""});
        std::string typed;
        for (const std::string& a : answers) typed += a + "\n";
        const auto r = test_support::run_child(POWER_PROGRAM, {}, dir.str(), typed, {"TEMP=" + dir.file("tmp")});
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        displays[all_steps] = count_of(test_support::read_file(dir.file(name + ".dis")), "Display of (all of) 'U'.");
        writes[all_steps] = count_of(r.out, "! Values of V ");
    }
    EXPECT_EQ(displays[0], 1u);
    EXPECT_EQ(writes[0], 1u);
    EXPECT_EQ(displays[1], 3u);  // one for each of the three steps
    EXPECT_GE(writes[1], 3u);
}

// A run started at the terminal, with a report file chosen among the basic options before
// the Command file: the report ends with the store sizes the run needed and used, then its
// status.
TEST_F(power_run, a_report_file_chosen_at_the_terminal_gets_the_store_sizes) {
    har_test::oracle_write(dir.str(), "power.har", database);
    std::ofstream(dir.file("typed.cmf")) << command_file("typed", "euler", "2", "debug options = 97 ;\n");
    fs::create_directories(dir.file("tmp"));
    const auto r = test_support::run_child(POWER_PROGRAM, {}, dir.str(), "rpt\nreport.txt\ncmf\ntyped.cmf\n",
                                           {"TEMP=" + dir.file("tmp")});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Writing a report file"), std::string::npos) << r.out;
    const std::vector<std::string> lines = test_support::lines_of(test_support::read_file(dir.file("report.txt")));
    const auto at = [&](const std::string& start) {
        return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(start); });
    };
    for (const std::string name : {"MINNZ = ", "MINNZ1 = ", "MINNZ2 = ", "NUMNWALNZ = ", "MMNZUSE = ", "MMNZ1USE = ",
                                   "MMNZ2USE = "}) {
        const auto line = at(name);
        ASSERT_NE(line, lines.end()) << name;
        EXPECT_GE(std::stoll(line->substr(name.size())), 0) << *line;
        EXPECT_LT(line, at("Status = ok")) << name;
    }
    // The store used holds at least what the run needed.
    EXPECT_GE(std::stoll(at("MMNZUSE = ")->substr(10)), std::stoll(at("MINNZ = ")->substr(8)));
    // The simulation's storage beyond the model tables, counted at its start: the four updated
    // coefficients U, V, X, Y and the four results c_u, c_v, p_x, p_y, one component each; the
    // same totals on the terminal under debug option 97.
    std::map<std::string, long long> total;
    for (const std::string name : {"TPRCM", "TPICM", "TPUCM", "XSMRES", "TMEM"}) {
        const auto line = at(name + " = ");
        ASSERT_NE(line, lines.end()) << name;
        total[name] = std::stoll(line->substr(name.size() + 3));
    }
    EXPECT_EQ(total["TPUCM"], 4);
    EXPECT_EQ(total["XSMRES"], 4);
    EXPECT_EQ(total["TMEM"], total["TPRCM"] + total["TPICM"] + total["TPUCM"] + total["XSMRES"]);
    const auto shown = [&](const std::string& name) { return name + "=" + std::to_string(total[name]); };
    EXPECT_NE(r.out.find("\n  DRCMEM=" + std::to_string(total["TPRCM"]) + ", DICMEM=" + std::to_string(total["TPICM"]) +
                         "\n  DUCMEMI8=" + std::to_string(total["TPUCM"]) + ", XSMRESI8=" +
                         std::to_string(total["XSMRES"]) + "\n  " + shown("TMEM") + "\n"),
              std::string::npos)
        << r.out;
    // After the Solution file's name, what it holds: the run's method and steps.
    const auto solution = at("Solution file");
    ASSERT_NE(solution, lines.end());
    const std::vector<std::string> held = {"Cumulative solutions = yes", "Individual solutions = no",
                                           "Subtotal solutions = no",    "Levels solutions = no",
                                           "Levels STLV = yes",          "Number multistep solutions = 1",
                                           "Solution steps 1 = 2",       "Number subintervals = 1",
                                           "Solution method = euler",    "Automatic accuracy = no",
                                           "Number complementarities = 0"};
    auto next = solution;
    for (const std::string& line : held) {
        next = std::find(next, lines.end(), line);
        EXPECT_NE(next, lines.end()) << line;
    }
    EXPECT_NE(at("Status = ok"), lines.end());
}

// Debug switch 123 lists the multi-step solutions each time they are stored or fetched: the
// first 4 x 3 values of the array in storage order (four columns, three calculations), so the
// last listing shows the separate solutions that "SSL = all ;" keeps, calculation by
// calculation, as far as those values reach. The switch changes no result.
TEST_F(power_run, debug_123_lists_the_solution_of_each_calculation) {
    const std::string ssl = "SSL = all ;\n";
    const auto plain = run("unlisted", command_file("unlisted", "gragg", "2 4 6", ssl));
    ASSERT_EQ(plain.exit_status, 0) << plain.out << plain.err;
    const auto r = run("listed", command_file("listed", "gragg", "2 4 6", ssl + "debug options = 123 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const auto h = headers("listed.sl4");
    EXPECT_EQ(h.at("CUMS").reals(), headers("unlisted.sl4").at("CUMS").reals());

    // The listing's lines: up to five values each; the last 12 values are the last listing.
    std::vector<float> listed;
    std::istringstream out(r.out);
    std::size_t lines = 0;
    for (std::string line; std::getline(out, line);) {
        std::istringstream words(line);
        std::vector<float> values;
        std::string word;
        bool numbers = !line.empty();
        while (numbers && words >> word) {
            try {
                std::size_t used = 0;
                values.push_back(std::stof(word, &used));
                numbers = used == word.size() && word.find('.') != std::string::npos;
            } catch (const std::exception&) {
                numbers = false;
            }
        }
        if (!numbers || values.empty() || values.size() > 5) continue;
        ++lines;
        listed.insert(listed.end(), values.begin(), values.end());
    }
    EXPECT_EQ(lines % 3, 0u) << r.out;  // each listing: 12 values on 5, 5 and 2
    ASSERT_GE(listed.size(), 12u) << r.out;
    const std::vector<float> last(listed.end() - 12, listed.end());
    const auto shown = [&](float v) {
        return std::any_of(last.begin(), last.end(), [v](float x) { return std::fabs(x - v) <= 1e-5f * std::fabs(v); });
    };
    for (const char* header : {"001S", "002S", "003S"}) {
        const std::vector<float> separate = h.at(header).reals();
        ASSERT_EQ(separate.size(), 2u);
        EXPECT_TRUE(shown(separate[0])) << header;
        if (std::string(header) != "003S") {
            EXPECT_TRUE(shown(separate[1])) << header;  // the third Y lies beyond the 12 values
        }
    }
    EXPECT_FALSE(contains(plain.out, "       7.1250000       100.00000       550.00000")) << plain.out;
}

// The committed database writer gives the four headers, each the value 1.
TEST_F(power_run, the_database_writer_writes_the_start_values) {
    const auto r = test_support::run_child(POWER_DATABASE_PROGRAM, {"written.har"}, dir.str());
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const auto h = headers("written.har");
    for (const scalar_header& s : start_values) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(h.contains(s.name));
        EXPECT_EQ(h.at(s.name).reals(), std::vector<float>{s.value});
    }
}

// A coefficient without arguments written as text: its comment line, a size line of one value
// and the value, with no element labels; displayed, one table of one value with no submatrix
// lines.
TEST_F(power_run, a_scalar_written_as_text_is_one_value) {
    database = database_json({{"UVAL", 2.5f}, {"VVAL", 1.0f}, {"XVAL", 1.0f}, {"YVAL", 1.0f}});
    const auto r = run("scalar", command_file("scalar", "johansen", "1",
                                              "xfile (new, text) XT \"u.txt\" ;\nxwrite U to file XT ;\nxdisplay U ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string text = test_support::read_file(dir.file("u.txt"));
    EXPECT_TRUE(contains(text, "! Values of U  (a single real)\n !------------\n !\n\n! Coefficient U\n\n \n 1  real ;\n \n  2.5000000\n\n")) << text;
    const std::string dis = test_support::read_file(dir.file("scalar.dis"));
    EXPECT_TRUE(dis.ends_with("Display of (all of) 'U'.\n This coefficient is of size 1. real (single) data.\n\n\n"
                              "  COLUMN                1\n  ROW\n         1           2.500000\n"))
        << dis;
}

}  // namespace
