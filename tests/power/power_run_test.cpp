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
#include <sstream>
#include <string>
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
    EXPECT_NEAR(s[1], 0.0, 1e-5);
    EXPECT_NEAR(s[2], 0.0, 1e-5);
    expect_one_of(s[3], want.p_y, "p_y of subtotal 2");
    const std::vector<float> cums = h.at("CUMS").reals();
    ASSERT_EQ(cums.size(), 2u);
    EXPECT_NEAR(s[0] + s[2], cums[0], tolerance(cums[0]));
    EXPECT_NEAR(s[1] + s[3], cums[1], tolerance(cums[1]));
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
        {"missing shock file",
         "file POWDATA = power.har ;\nupdated file POWDATA = bad-upd.har ;\nfile POWGAP = bad-gap.har ;\n"
         "solution file = bad ;\nlog file = "
         "bad.log ;\nmethod = euler ;\nsteps = 2 ;\nexogenous c_u p_x ;\nrest endogenous ;\nshock c_u = 1 ;\n"
         "shock p_x = file nothere.txt ;\nverbal description = bad ;\n",
         "E-Shock file not opened"},
        {"variables left out of the closure",
         "file POWDATA = power.har ;\nupdated file POWDATA = bad-upd.har ;\nfile POWGAP = bad-gap.har ;\n"
         "solution file = bad ;\nlog file = "
         "bad.log ;\nmethod = euler ;\nsteps = 2 ;\nexogenous c_u ;\nshock c_u = 1 ;\nverbal description = bad ;\n",
         "E-not all variables specified exogenous or endogenous"},
    };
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
}

// A run started at the terminal, with a report file chosen among the basic options before
// the Command file: the report ends with the store sizes the run needed and used, then its
// status.
TEST_F(power_run, a_report_file_chosen_at_the_terminal_gets_the_store_sizes) {
    har_test::oracle_write(dir.str(), "power.har", database);
    std::ofstream(dir.file("typed.cmf")) << command_file("typed", "euler", "2");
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

}  // namespace
