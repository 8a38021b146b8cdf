// A closure with every input price and every maker's price of one area exogenous: each
// maker's output equation and two input equations there then hold only its output and its
// two inputs, and constant returns make each such set of three equations dependent (the LHS
// has rank 44 of 47). The analysis names one dependent set, of variables (columns of the
// LHS) or, with the transposed LHS, of equations (rows); the set is checked on the first
// step's matrix, read back from the Equations file the failed run keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "support/child.h"
#include "trade/trade_equations_matrix.h"
#include "trade/trade_fixture.h"

namespace {

using namespace trade_test;

const std::vector<std::string> exogenous = {"wfac(\"toil\",\"fen\")",   "wfac(\"plant\",\"fen\")",
                                            "pprod(\"grain\",\"fen\")", "pprod(\"cloth\",\"fen\")",
                                            "pprod(\"tools\",\"fen\")"};

std::string closure() {
    std::string text = "exogenous";
    for (const std::string& c : exogenous) text += " " + c;
    return text + " ;\nrest endogenous ;\n";
}

// The names listed under `heading`, up to the blank line after them.
std::vector<std::string> listed_under(const std::string& out, const std::string& heading) {
    std::vector<std::string> names;
    const std::size_t at = out.find(heading + "\n");
    if (at == std::string::npos) return names;
    for (const std::string& line : test_support::lines_of(out.substr(at + heading.size() + 1))) {
        const std::size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos) {
            if (names.empty()) continue;
            break;
        }
        names.push_back(line.substr(first));
    }
    return names;
}

struct orientation {
    const char* tag;
    const char* extra;
    const char* heading;
    bool equations;  // rows of the LHS are named, else its columns
};

TEST_F(trade_run, the_set_named_at_a_numerically_singular_lhs_is_dependent_in_the_whole_matrix) {
    const orientation cases[] = {
        {"upright", "", "  The set of linear dependent variables is:", false},
        {"transposed", "LU decompose transpose = yes ;\n", "  The set of linear dependent equations is:", true},
    };
    for (const orientation& c : cases) {
        SCOPED_TRACE(c.tag);
        const std::string name = c.tag;
        const auto r = run(name, command_file(name, "euler", "2", "shock wfac(\"toil\",\"fen\") = 3 ;\n",
                                              std::string(c.extra) + "equations file = " + name + " ;\n", closure()));
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(contains(r.out, "(E-LHS numerically singular)")) << r.out;
        const std::vector<std::string> named = listed_under(r.out, c.heading);
        ASSERT_FALSE(named.empty()) << r.out;

        const equations_matrix m = matrix_of(headers(name + ".eq4"));
        const std::vector<std::size_t> endogenous = m.endogenous(exogenous);
        ASSERT_EQ(endogenous.size(), static_cast<std::size_t>(m.rows));
        std::vector<std::vector<double>> vectors;
        for (const std::string& n : named) {
            if (c.equations) {
                const auto row = std::find(m.row_names.begin(), m.row_names.end(), n);
                ASSERT_NE(row, m.row_names.end()) << n;
                const auto i = static_cast<std::size_t>(row - m.row_names.begin());
                std::vector<double>& v = vectors.emplace_back();
                for (const std::size_t j : endogenous) v.push_back(m.columns[j][i]);
            } else {
                const auto column = std::find_if(endogenous.begin(), endogenous.end(),
                                                 [&](std::size_t j) { return m.column_names[j] == n; });
                ASSERT_NE(column, endogenous.end()) << n;
                vectors.push_back(m.columns[*column]);
            }
        }
        const std::vector<double> s = singular_values(vectors);
        ASSERT_EQ(s.size(), named.size());
        // Dependent to single precision's rounding of the file's values.
        EXPECT_LT(s.back(), 1.0e-6 * s.front()) << named.size() << " named: " << s.back() << " of " << s.front();
    }
}

}  // namespace
