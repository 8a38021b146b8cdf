// The default road's step solve as a run shows it: each pass after a calculation's first names
// the nonzeros its equations formed, and with "LU decompose transpose = yes ;" every
// factorisation is of the transposed LHS, which solves the same system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "ormasim/simulation_fixture.h"
#include "support/text_search.h"

namespace {

using namespace ormasim_run;
using test_support::count_of;

const std::string shock = "shock qe(\"hands\",\"amber\") = 10 ;\n";

TEST_F(simulation, every_factorisation_of_a_transposed_run_is_of_the_transposed_lhs) {
    const auto plain = run("plain", command_file("plain", "gragg", "2 4 6", shock));
    ASSERT_EQ(plain.exit_status, 0) << plain.out << plain.err;
    const auto r = run("transposed", command_file("transposed", "gragg", "2 4 6", shock, "LU decompose transpose = yes ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    // Gragg's 3, 5 and 7 passes solve 3 + 4 + 6 times: the first passes of the second and
    // third calculations take their solutions from the first's.
    const std::size_t solves = 3 + 4 + 6;
    EXPECT_EQ(count_of(r.out, "\n  (Calculating the LU decomposition.)\n"), solves) << r.out;
    EXPECT_EQ(count_of(r.out, "\n  [Have formed transpose of LHS matrix.]\n"), solves) << r.out;
    EXPECT_FALSE(contains(plain.out, "Have formed transpose")) << plain.out;
    // Every pass but a calculation's first says how many nonzeros its equations formed.
    const std::regex formed(R"(\n  \(There are now (\d+) nonzeros in those parts of\n      the equations calculated for this step\.\)\n)");
    for (const auto* out : {&plain.out, &r.out}) {
        std::size_t passes = 0;
        for (auto it = std::sregex_iterator(out->begin(), out->end(), formed); it != std::sregex_iterator(); ++it, ++passes) {
            EXPECT_GT(std::stol((*it)[1]), 0);
        }
        EXPECT_EQ(passes, 2u + 4u + 6u) << *out;
    }
    const auto a = headers("transposed.sl4").at("CUMS").reals(), b = headers("plain.sl4").at("CUMS").reals();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-4f * std::max(1.0f, std::fabs(b[i]))) << i;
}

}  // namespace
