// The matrix of a step as the Equations file holds it (every variable's column), with the
// names of its columns and rows as the programs print them (xfac("toil","grain","fen"),
// E_mkt("cloth","dale")), and the singular values of some of its columns or rows by LAPACK.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "har/oracle_files.h"

extern "C" {
void dgesvd_(const char* jobu, const char* jobvt, const int* m, const int* n, double* a, const int* lda, double* s,
             double* u, const int* ldu, double* vt, const int* ldvt, double* work, const int* lwork, int* info);
}

namespace trade_test {

struct equations_matrix {
    int rows = 0;
    std::vector<std::string> variable_of_column;  // the variable's name alone
    std::vector<std::string> column_names, row_names;
    std::vector<std::vector<double>> columns;  // each of `rows` values

    // The indices of the columns not named in `exogenous` (by variable or component name).
    std::vector<std::size_t> endogenous(const std::vector<std::string>& exogenous) const {
        std::vector<std::size_t> out;
        for (std::size_t j = 0; j < columns.size(); ++j) {
            const auto named = [&](const std::string& n) { return n == variable_of_column[j] || n == column_names[j]; };
            if (std::none_of(exogenous.begin(), exogenous.end(), named)) out.push_back(j);
        }
        return out;
    }
};

// The texts of the components of each block of names (variables or equations): `counts` their
// argument counts, `sets` their argument sets in turn (from 1), the sets' elements from the
// file's STEL, ELAD and SSZ; the first argument runs fastest.
inline std::vector<std::string> component_names(const std::map<std::string, har_test::dumped>& eq,
                                                 const std::vector<std::string>& names,
                                                 const std::vector<std::string>& counts,
                                                 const std::vector<std::string>& sets) {
    const std::vector<std::string> elements = eq.at("STEL").texts();
    const std::vector<std::string>& first = eq.at("ELAD").values;
    const std::vector<std::string>& sizes = eq.at("SSZ").values;
    std::vector<std::string> out;
    std::size_t next_set = 0;
    for (std::size_t k = 0; k < names.size(); ++k) {
        std::vector<std::size_t> arguments;
        for (int a = 0; a < std::stoi(counts.at(k)); ++a) arguments.push_back(std::stoul(sets.at(next_set++)) - 1);
        std::vector<std::size_t> at(arguments.size(), 0);
        for (bool more = true; more;) {
            std::string text = names[k];
            for (std::size_t a = 0; a < arguments.size(); ++a) {
                text += (a == 0 ? "(\"" : ",\"") + elements.at(std::stoul(first.at(arguments[a])) - 1 + at[a]) + "\"";
            }
            out.push_back(arguments.empty() ? text : text + ")");
            more = false;
            for (std::size_t a = 0; a < arguments.size() && !more; ++a) {
                more = ++at[a] < std::stoul(sizes.at(arguments[a]));
                if (!more) at[a] = 0;
            }
        }
    }
    return out;
}

inline equations_matrix matrix_of(const std::map<std::string, har_test::dumped>& eq) {
    for (const char* h : {"VARS", "VNCP", "VCNA", "VCAR", "EQNM", "EQNA", "EQAR", "STEL", "ELAD", "SSZ", "NROW", "NONZ",
                          "RPOS", "CPTR"}) {
        EXPECT_TRUE(eq.contains(h)) << h;
        if (!eq.contains(h)) return {};
    }
    equations_matrix m;
    m.rows = std::stoi(eq.at("NROW").values.at(0));
    const std::vector<std::string> variables = eq.at("VARS").texts();
    const std::vector<std::string>& sizes = eq.at("VNCP").values;
    m.column_names = component_names(eq, variables, eq.at("VCNA").values, eq.at("VCAR").values);
    m.row_names = component_names(eq, eq.at("EQNM").texts(), eq.at("EQNA").values, eq.at("EQAR").values);
    for (std::size_t k = 0; k < variables.size(); ++k)
        m.variable_of_column.insert(m.variable_of_column.end(), std::stoul(sizes.at(k)), variables[k]);
    const std::vector<float> nonz = eq.at("NONZ").reals();
    const std::vector<std::string>& rpos = eq.at("RPOS").values;
    const std::vector<std::string>& cptr = eq.at("CPTR").values;
    EXPECT_EQ(m.column_names.size(), cptr.size());
    EXPECT_EQ(m.row_names.size(), static_cast<std::size_t>(m.rows));
    m.columns.assign(cptr.size(), std::vector<double>(static_cast<std::size_t>(m.rows), 0.0));
    for (std::size_t j = 0; j < cptr.size(); ++j) {
        const std::size_t end = j + 1 < cptr.size() ? std::stoul(cptr[j + 1]) - 1 : nonz.size();
        for (std::size_t p = std::stoul(cptr[j]) - 1; p < end; ++p)
            m.columns[j].at(std::stoul(rpos.at(p)) - 1) += nonz.at(p);
    }
    return m;
}

// The singular values, largest first, of the matrix whose columns are `vectors` (of equal
// length).
inline std::vector<double> singular_values(const std::vector<std::vector<double>>& vectors) {
    if (vectors.empty()) return {};
    const int m = static_cast<int>(vectors.front().size()), n = static_cast<int>(vectors.size());
    std::vector<double> a;
    for (const std::vector<double>& v : vectors) a.insert(a.end(), v.begin(), v.end());
    std::vector<double> s(static_cast<std::size_t>(std::min(m, n)));
    const int lwork = 10 * (m + n), one = 1;
    std::vector<double> work(static_cast<std::size_t>(lwork));
    double none = 0.0;
    int info = 0;
    dgesvd_("N", "N", &m, &n, a.data(), &m, s.data(), &none, &one, &none, &one, work.data(), &lwork, &info);
    EXPECT_EQ(info, 0);
    return s;
}

}  // namespace trade_test
