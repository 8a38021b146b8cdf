// The classic solve road ("KorvineLU = no ;", and its LU28 form with "M28 = yes ;") against
// the default road on the trade model: for every solution method the cumulative results agree
// with the default road's within the rounding that the LHS's condition allows (the trade LHS
// is small and scaled by its shares; an error of 1e-4 relative is a hundred times what its
// condition gives single precision), and LU28 analyses only the first step.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/child.h"
#include "trade/trade_fixture.h"

namespace {

using namespace trade_test;

std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

const std::string shocks = "shock supf(\"toil\",\"dale\") = 20 ;\nshock pnum = 10 ;\n";

struct method_case {
    const char* name;
    const char* method_word;
    const char* steps;
    int factorised_calls;
};

const std::vector<method_case> methods = {
    {"johansen", "johansen", "1", 1},
    {"euler", "euler", "4", 4},
    {"midpoint", "midpoint", "2 4 6", 1 + 1 + 3 + 5},
    {"gragg", "gragg", "2 4 6", 1 + 2 + 4 + 6},
};

void expect_agree(const results& got, const results& want) {
    ASSERT_EQ(got.size(), want.size());
    for (const auto& [name, values] : want) {
        ASSERT_TRUE(got.contains(name)) << name;
        const std::vector<double>& g = got.at(name);
        ASSERT_EQ(g.size(), values.size()) << name;
        for (std::size_t i = 0; i < values.size(); ++i) {
            EXPECT_NEAR(g[i], values[i], 1e-4 * std::max(1.0, std::fabs(values[i]))) << name << " " << i;
        }
    }
}

class trade_classic_road : public trade_run {};

TEST_F(trade_classic_road, every_method_agrees_with_the_default_road) {
    for (const method_case& m : methods) {
        SCOPED_TRACE(m.name);
        const std::string base = m.name;
        const results want = solved(base, command_file(base, m.method_word, m.steps, shocks));
        ASSERT_FALSE(want.empty());
        const results lu48 =
            solved(base + "-lu48", command_file(base + "-lu48", m.method_word, m.steps, shocks, "KorvineLU = no ;\n"));
        expect_agree(lu48, want);
        const std::string lu28_name = base + "-lu28";
        const results lu28 = solved(
            lu28_name, command_file(lu28_name, m.method_word, m.steps, shocks, "KorvineLU = no ;\nM28 = yes ;\n"));
        expect_agree(lu28, want);
        const std::string text = test_support::read_file(dir.file(lu28_name + ".log"));
        EXPECT_EQ(count_of(text, "(After LU decomposition by LU28A, the total number of"), 1u) << text;
        EXPECT_EQ(count_of(text, "(Calculating the LU decomposition reusing pivots.)"),
                  static_cast<std::size_t>(m.factorised_calls - 1))
            << text;
    }
}

// Scaled equations and a transposed LHS on the classic LU48 road give the default road's
// results too.
TEST_F(trade_classic_road, scaled_and_transposed_lu48_agree) {
    const results want = solved("plain", command_file("plain", "gragg", "2 4 6", shocks));
    ASSERT_FALSE(want.empty());
    const std::vector<std::pair<std::string, std::string>> variants = {
        {"scaled", "KorvineLU = no ;\nscale equations = yes ;\n"},
        {"transposed", "KorvineLU = no ;\nLU decompose transpose = yes ;\n"},
        {"scaled-lu28", "KorvineLU = no ;\nM28 = yes ;\nscale equations = yes ;\n"},
    };
    for (const auto& [name, extra] : variants) {
        SCOPED_TRACE(name);
        expect_agree(solved(name, command_file(name, "gragg", "2 4 6", shocks, extra)), want);
    }
}

}  // namespace
