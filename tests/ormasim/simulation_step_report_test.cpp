// The step solutions in the Extrapolation Accuracy file (debug switch 1) of a run whose retained
// components include a shocked one and that has a subtotal: under Euler's method each step's
// printed solution, compounded with the running solution before it, gives the running solution
// printed after it, for the shocked component as for the others, and the subtotal of the one
// shock shows the shocked component's whole step.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ormasim/simulation_fixture.h"
#include "support/text_search.h"

namespace {

using namespace ormasim_run;

// One block of the file: its heading's step, steps and subtotal (0: the cumulative slot), its
// kind (FULSOL or MSTSOL) and the numbers of each retained variable's lines, in order.
struct block {
    int kstep = 0, nstep = 0, subtotal = 0;
    std::string kind;
    std::map<std::string, std::vector<double>> numbers;
};

std::vector<block> blocks_of(const std::string& text) {
    std::vector<block> out;
    std::istringstream lines(text);
    std::string line, kind, variable;
    while (std::getline(lines, line)) {
        // " FULSOL" follows its heading, " MSTSOL" comes before its own.
        if (line == "  FULSOL" && !out.empty()) {
            out.back().kind = "FULSOL";
            continue;
        }
        if (line == "  MSTSOL") {
            kind = "MSTSOL";
            continue;
        }
        if (line.rfind("  ------> KSTEP =", 0) == 0) {
            block b;
            b.kind = kind;
            kind.clear();
            std::istringstream words(line.substr(17));
            std::string w;
            words >> b.kstep >> w >> w >> b.nstep >> w >> w >> b.subtotal;
            out.push_back(b);
            continue;
        }
        if (out.empty()) continue;
        if (line.rfind("   --> variable '", 0) == 0) {
            variable = line.substr(17, line.size() - 18);
            continue;
        }
        std::istringstream words(line);
        for (double x; words >> x;) out.back().numbers[variable].push_back(x);
    }
    return out;
}

// The values of variable v in the cumulative slot of block b: pds wholly; qe's one listed
// component (its number and value, then in MSTSOL the subtotal's value).
double component(const block& b, const std::string& v, std::size_t i) {
    const std::vector<double>& x = b.numbers.at(v);
    return v == "qe" ? x.at(1) : x.at(i);
}

class simulation_step_report : public simulation {};

TEST_F(simulation_step_report, each_step_solution_is_what_the_step_adds) {
    const auto r = run("steps", command_file("steps", "euler", "2 4", "shock qe(\"hands\",\"amber\") = 10 ;\n",
                                             "extrapolation accuracy file = yes ;\n"
                                             "XAC-retained qe(\"hands\",\"amber\") pds ;\n"
                                             "subtotal qe(\"hands\",\"amber\") = hands ;\ndebug options = 1 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::vector<block> blocks = blocks_of(test_support::read_file(in("steps.xac")));
    // Both variables are percentage changes: a step's change compounds with the running one.
    std::map<std::pair<int, std::string>, std::vector<double>> before;  // by calculation and variable
    int steps_seen = 0, subtotals_seen = 0;
    double subtotal_qe = 0;
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        const block& b = blocks[k];
        SCOPED_TRACE("step " + std::to_string(b.kstep) + " of " + std::to_string(b.nstep) + " " + b.kind);
        if (b.kind != "FULSOL") continue;
        ASSERT_EQ(b.numbers.at("qe").size(), 2u);
        EXPECT_EQ(b.numbers.at("qe")[0], 2.0);  // the listed component's number
        if (b.subtotal != 0) {
            ++subtotals_seen;
            subtotal_qe = component(b, "qe", 0);
            continue;
        }
        ++steps_seen;
        // The subtotal of the one shock takes the shocked component's whole step.
        EXPECT_NEAR(subtotal_qe, component(b, "qe", 0), 1e-5);
        ASSERT_LT(k + 1, blocks.size());
        const block& running = blocks[k + 1];
        ASSERT_EQ(running.kind, "MSTSOL");
        ASSERT_EQ(running.kstep, b.kstep);
        // The shocked component has run through its share of the shock so far.
        EXPECT_NEAR(component(running, "qe", 0), 10.0 * b.kstep / b.nstep, 1e-4);
        for (const std::string v : {"pds", "qe"}) {
            const std::size_t n = v == "qe" ? 1 : b.numbers.at(v).size();
            std::vector<double>& last = before[{b.nstep, v}];
            last.resize(n, 0.0);
            for (std::size_t i = 0; i < n; ++i) {
                const double now = component(running, v, i);
                const double compounded = ((1 + last[i] / 100) * (1 + component(b, v, i) / 100) - 1) * 100;
                EXPECT_NEAR(compounded, now, 2e-5 * (1 + std::fabs(now))) << v << " component " << i + 1;
                last[i] = now;
            }
        }
    }
    EXPECT_EQ(steps_seen, 6);
    EXPECT_EQ(subtotals_seen, 6);
}

}  // namespace
