// A step's left-hand side factorised by the LU48 analysis and factorisation as the solve road
// leaves it, the work arrays of its solves, and the model tables that name its columns and
// equations.
#pragma once

#include <gtest/gtest.h>
#include <omp.h>

#include <cstdint>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "base/kv_dict_str_int.h"
#include "base/termination.h"
#include "equations/refinement.h"
#include "equations/step_factors.h"
#include "model/solution_storage.h"
#include "sparselu/lu28_fixture.h"
#include "sparselu/lu48_fixture.h"
#include "sparselu/lu48_keep.h"
#include "support/text_search.h"
#include "tables/condensation_tables.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"
#include "support/run_state.h"

extern "C" {
void openblas_set_num_threads(int);
int openblas_get_num_threads();
}

namespace solve_fixture {

// Every module state fresh, two threads for the parallel regions and one for the BLAS: the
// many small parallel regions of these solves crawl on a busy machine with more (the results
// do not depend on the number; the tests of the threads set their own).
class test : public run_state::test {
protected:
    void SetUp() override {
        run_state::test::SetUp();
        omp_set_num_threads(2);
        openblas_set_num_threads(1);
    }
    void TearDown() override {
        omp_set_num_threads(threads_);
        openblas_set_num_threads(blas_threads_);
        run_state::test::TearDown();
    }

private:
    int threads_ = omp_get_max_threads();
    int blas_threads_ = openblas_get_num_threads();
};

using lu48_fixture::entry;

inline std::vector<entry> transposed(std::vector<entry> lhs) {
    for (entry& e : lhs) std::swap(e.row, e.col);
    return lhs;
}

// The LHS of n equations, factorised as it is (or its transpose); with one_block the whole
// matrix is one block with LU factors, even where it is triangular.
struct factorised {
    lu48_fixture::run lu;
    bool transpose;

    factorised(int32_t n, const std::vector<entry>& lhs, bool transpose = false, bool one_block = false)
        : lu(n, n, transpose ? transposed(lhs) : lhs), transpose(transpose) {
        if (one_block) lu.icntl[5] = n;
        const int32_t analysed = lu.analyse();
        EXPECT_TRUE(analysed == 0 || analysed == 1) << analysed;  // 1: duplicates summed
        EXPECT_EQ(lu.factorise(), 0);
    }

    equations::step_factors factors() const {
        equations::step_factors f;
        f.use48 = true;
        f.ludecomposetranspose = transpose;
        f.a = lu.a;
        f.icn = lu.jcn;
        f.irn = lu.irn;
        f.keep = lu.keep;
        f.mmnz48 = lu.la;
        f.cntl = lu.cntl;
        f.icntl = lu.icntl;
        return f;
    }
};

// The copy of the LHS that the solve road keeps beside LU28 factors: values and columns
// behind the factor files a and icn, rows in an array of their own.
struct lu28_kept_copy {
    std::vector<float> a;
    std::vector<int32_t> icn, irn, ikeep;
    int32_t lhsst;

    explicit lu28_kept_copy(const std::vector<entry>& lhs, std::vector<float> factors = {},
                            std::vector<int32_t> factor_columns = {}, std::vector<int32_t> keep = {})
        : a(std::move(factors)), icn(std::move(factor_columns)), ikeep(std::move(keep)),
          lhsst(static_cast<int32_t>(a.size()) + 1) {
        for (const entry& e : lhs) {
            a.push_back(e.value);
            icn.push_back(e.col);
            irn.push_back(e.row);
        }
    }
    equations::step_factors factors() const {
        equations::step_factors f;
        f.use48 = false;
        f.a = a;
        f.icn = icn;
        f.irn = irn;
        f.keep = ikeep;
        f.lhsst = lhsst;
        f.lhsnz = static_cast<int32_t>(irn.size());
        return f;
    }
};

// The LHS factorised by LU28, with the kept copy.
struct factorised28 {
    lu28_fixture::run lu;
    lu28_kept_copy copy;

    factorised28(int32_t n, const std::vector<entry>& lhs) : lu(n, converted(lhs)), copy(analysed(lhs)) {}
    static std::vector<lu28_fixture::entry> converted(const std::vector<entry>& lhs) {
        std::vector<lu28_fixture::entry> e;
        for (const entry& x : lhs) e.push_back({x.row, x.col, x.value});
        return e;
    }
    lu28_kept_copy analysed(const std::vector<entry>& lhs) {
        const int32_t iflag = lu.analyse();
        EXPECT_TRUE(iflag == 0 || iflag == -14) << iflag;  // -14: duplicates summed
        return lu28_kept_copy(lhs, lu.a, lu.icn, lu.ikeep);
    }
    equations::step_factors factors() const { return copy.factors(); }
};

// A diagonal system whose kept copy (kept) differs from the matrix that was factorised
// (factorised), both as one block with LU factors: each correction of a refinement is then
// x += B^-1 (b - A x).
struct diagonal_system {
    factorised fb;
    std::vector<float> a;  // the factors with the kept copy replaced
    diagonal_system(const std::vector<float>& kept, const std::vector<float>& factorised)
        : fb(static_cast<int32_t>(kept.size()), entries(factorised), false, true), a(fb.lu.a) {
        const auto n = static_cast<int32_t>(kept.size());
        const lu48::keep_layout layout(n, n);
        for (int32_t j = 1; j <= n; ++j) {
            const int32_t k = fb.lu.k(layout.iptrd() + j);
            EXPECT_EQ(fb.lu.k(layout.iptrd() + j + 1), k + 1) << "one entry per column";
            a[static_cast<std::size_t>(k - 1)] = kept[static_cast<std::size_t>(fb.lu.k(n + j) - 1)];
        }
    }
    static std::vector<lu48_fixture::entry> entries(const std::vector<float>& d) {
        std::vector<lu48_fixture::entry> e;
        for (std::size_t i = 0; i < d.size(); ++i) e.push_back({int32_t(i) + 1, int32_t(i) + 1, d[i]});
        return e;
    }
    equations::step_factors factors() const {
        equations::step_factors f = fb.factors();
        f.a = a;
        return f;
    }
};

// The work arrays of one solve of n equations.
struct solve_arrays {
    std::vector<float> r, w, y, abrd;
    std::vector<double> rd;
    std::vector<int32_t> iww;
    equations::lu48_solve_arrays lu;

    explicit solve_arrays(int32_t n)
        : r(static_cast<std::size_t>(n)), w(4 * static_cast<std::size_t>(n)), y(r.size()), abrd(r.size()),
          rd(r.size()), iww(r.size()) {
        lu.iww = iww;
    }
    equations::refinement_work work() { return {r, w, y, rd, abrd}; }
    equations::residual_arrays check() { return {r, rd, abrd, w}; }
};

// One condensed variable "xq" of type vctype over a set of n elements whose names are not
// known (components are named xq(1), xq(2) ...), all endogenous; the solve's work vectors
// of n rows; equations named "eq_<row>", or "number <row>" from row named_by_number on.
inline void one_variable(int32_t n, const std::string& vctype, int32_t named_by_number = 0) {
    auto& m = mrmgcom1::vars();
    m.numst = 1;
    m.stnam = {"elements    "};
    m.stelst = {" "};
    m.stadd = {1};
    m.ssz = {n};
    auto& c = pvinc1::vars();
    c.numcvc = 1;
    c.cvcnam = {"xq"};
    c.cvcncp = {n};
    c.endcmp = {n};
    c.cvctp = {vctype};
    c.cvcnin = {1};
    c.cvcstn = {1};
    std::string errmes(60, ' ');
    pvinc5::sol().mmnrow = n;
    pvinc5::all_sim1(n, errmes);
    pvinc5::allsrw(4 * n, errmes);
    program_hooks::vars().kveqn1 = [named_by_number](int32_t row, std::string& text, int32_t& ltext, std::string&) {
        const std::string name = named_by_number > 0 && row >= named_by_number ? "number " + std::to_string(row)
                                                                                  : "eq_" + std::to_string(row);
        text.assign(128, ' ');
        text.replace(0, name.size(), name);
        ltext = static_cast<int32_t>(name.size());
    };
}

// A sparse system of n equations with up to five entries per row (no duplicates), strong on
// the diagonal.
inline std::vector<entry> random_lhs(int32_t n, std::mt19937& rng) {
    std::uniform_int_distribution<int32_t> column(1, n);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<entry> lhs;
    for (int32_t i = 1; i <= n; ++i) {
        std::set<int32_t> columns{i};
        lhs.push_back({i, i, 8.0f + value(rng)});
        for (int k = 0; k < 4; ++k) {
            const int32_t j = column(rng);
            if (columns.insert(j).second) lhs.push_back({i, j, value(rng)});
        }
    }
    return lhs;
}

inline int32_t accuracy_warnings() {
    termination::kvwrn("in", 0, "accuracy");
    return kv_dict_str_int::dict_str_int_get(termination::module_state().warning_count, m_str::str("accuracy"), 0);
}

using test_support::count_of;

}  // namespace solve_fixture
