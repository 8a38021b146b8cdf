// A step's LHS in the nonzero store for the default road's factorisation: a small condensed
// system whose columns and rows are named by its own description, the store of a chosen
// length, the solve's work arrays, and the checks of factors against LAPACK in double.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "model/solution_storage.h"
#include "sparselu/dense_oracle.h"
#include "sparselu/lu48_controls.h"
#include "sparselu/lu48_solve.h"
#include "sparselu/m_lu50flo.h"
#include "sparselu/mgmnz.h"
#include "support/run_state.h"
#include "support/text_search.h"
#include "tear_model.h"

namespace factorisation_fixture {

using tear_model::entry;

// Sets TERRAIN (4) and FABRICS (2). Columns: pz(TERRAIN) 1-4, tv(FABRICS) 5-6, hx 7,
// kr(FABRICS) 8-9; rows: E_pz 1-4, E_tv 5-6, E_hx 7, E_kr 8-9. A variable "ob" of status
// 'b' lies between them and takes no column.
inline tear_model::model nine_columns() {
    return {{{"TERRAIN", {"upland", "coast", "delta", "marsh"}}, {"FABRICS", {"wool", "linen"}}},
            {},
            {{"pz", 'c', {1}}, {"ob", 'b', {1}}, {"tv", 'c', {2}}, {"hx", 'c', {}}, {"kr", 'c', {2}}},
            {{"E_pz", {1}}, {"E_tv", {2}}, {"E_hx", {}}, {"E_kr", {2}}}};
}

// The names of the columns and rows of nine_columns(), as the messages write them.
inline const std::vector<std::string>& variable_names() {
    static const std::vector<std::string> v{"pz(\"upland\")", "pz(\"coast\")", "pz(\"delta\")",
                                            "pz(\"marsh\")",  "tv(\"wool\")",  "tv(\"linen\")",
                                            "hx",             "kr(\"wool\")",  "kr(\"linen\")"};
    return v;
}
inline const std::vector<std::string>& equation_names() {
    static const std::vector<std::string> e{"E_pz(\"upland\")", "E_pz(\"coast\")", "E_pz(\"delta\")",
                                            "E_pz(\"marsh\")",  "E_tv(\"wool\")",  "E_tv(\"linen\")",
                                            "E_hx",             "E_kr(\"wool\")",  "E_kr(\"linen\")"};
    return e;
}

inline std::vector<entry> transposed(std::vector<entry> lhs) {
    for (entry& e : lhs) std::swap(e.row, e.col);
    return lhs;
}

inline dense_oracle::matrix dense(int32_t n, const std::vector<entry>& lhs) {
    dense_oracle::matrix d(n, n);
    for (const entry& e : lhs) d(e.row, e.col) += e.value;
    return d;
}

// A sparse LHS of order n: a strong diagonal and up to `others` entries a column.
inline std::vector<entry> random_lhs(int32_t n, int32_t others, std::mt19937& rng) {
    std::uniform_int_distribution<int32_t> row(1, n);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<entry> lhs;
    for (int32_t j = 1; j <= n; ++j) {
        std::set<int32_t> rows{j};
        lhs.push_back({j, j, 4.0f + value(rng)});
        for (int32_t k = 0; k < others; ++k) {
            const int32_t i = row(rng);
            if (rows.insert(i).second) lhs.push_back({i, j, value(rng)});
        }
    }
    return lhs;
}

// The store holding the entries in arrays of `length` words each; the solve's work arrays
// for n rows.
inline void load_store(int32_t n, const std::vector<entry>& lhs, int32_t length) {
    auto& s = mgmnz::vars();
    std::string errmes = fixed::blanks(80);
    mgmnz::allmnz2(s.eqcoef.allocated() ? 'd' : 'p', length, length, length, errmes);
    for (std::size_t k = 0; k < lhs.size(); ++k) {
        const auto p = static_cast<int64_t>(k) + 1;
        s.eqcoef(p) = lhs[k].value;
        s.eqrow(p) = lhs[k].row;
        s.eqcol(p) = lhs[k].col;
    }
    s.eqnz = static_cast<int32_t>(lhs.size());
    pvinc1::run().totrow = n;
    auto& sol = pvinc5::sol();
    sol.mmnrow = n;
    pvinc5::all_sim1(n, errmes);
    pvinc5::allsrw(4 * n, errmes);
}

// The store's factors solve op(A) x = b, with A the given LHS (the factorised matrix is A, or
// its transpose when `transposed`), as LAPACK does in double, within the condition's bound.
inline void expect_factors_solve(int32_t n, const std::vector<entry>& a, bool transposed, std::mt19937& rng) {
    auto& s = mgmnz::vars();
    const auto& keep = pvinc5::sol().ikeep1.store();
    lu48::cntl_array cntl{};
    lu48::icntl_array icntl{};
    lu48i(cntl, icntl);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<float> b(static_cast<std::size_t>(n));
    for (float& v : b) v = u(rng);
    std::vector<float> rhs(b), x(b.size()), w(4 * b.size());
    std::vector<int32_t> iw(b.size());
    lu48::error_array error{};
    lu48::info_array info{};
    // The factors are of A^T when transposed: A x = b is then the transposed solve.
    lu48c(n, n, transposed, 1, std::min(s.eqcoef.size(), s.eqrow.size()), s.eqcoef.data(), s.eqrow.data(),
          keep.data(), cntl, icntl, rhs.data(), x.data(), error, w.data(), iw.data(), info);
    ASSERT_EQ(info[0], 0);
    const dense_oracle::matrix d = dense(n, a);
    const std::vector<double> bd(b.begin(), b.end());
    const auto ref = dense_oracle::lapack_solve(d, bd);
    ASSERT_EQ(ref.info, 0);
    double err = 0.0, xnorm = 0.0;
    for (std::size_t i = 0; i < ref.x.size(); ++i) {
        err = std::max(err, std::abs(x[i] - ref.x[i]));
        xnorm = std::max(xnorm, std::abs(ref.x[i]));
    }
    constexpr double eps = std::numeric_limits<float>::epsilon();
    EXPECT_LE(err / xnorm, 50.0 * n * eps / ref.rcond);
    EXPECT_LE(dense_oracle::backward_error(d, x, bd), 20.0L * n * eps);
}

// What the output routing prints for one message (escapes as the messages write them, so
// R"(\\n)" is a new line).
inline std::string printed(const std::string& message) {
    return run_state::run([&] { kv_output::kv_to_out_1('t', 0, m_str::str(message)); }).out;
}

using test_support::count_of;

}  // namespace factorisation_fixture
