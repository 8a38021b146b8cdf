// The default road leaves exactly the pivots, orders and factors it left when these
// fingerprints were taken: a guard for work on the speed of its pivot search, which must not
// change a single choice or bit. Each case analyses and factorises a matrix, then the matrix
// of a later step (same pattern, new values), whose analysis tests and reuses the saved
// pivots and searches afresh from the first that fails.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "fingerprint.h"
#include "lu48_fixture.h"
#include "lu_bench/generated_matrices.h"
#include "sparselu/blas.h"
#include "sparselu/m_lu50flo.h"

namespace {

struct fingerprints {
    uint64_t pivots;   // every block's pivots, KEEP, IRN and JCN, the information arrays
    uint64_t factors;  // the factors' values
};

// The analysis's choices and what the factorisation leaves. The factors' values of the dense
// blocks pass through the BLAS, so that half holds for the kernels and the number of BLAS
// threads they were taken with (ctest pins the kernels; the threads are set here); the first
// half holds everywhere.
void add_step(lu48_fixture::run& r, fingerprint& pivots, fingerprint& factors) {
    testing::internal::CaptureStdout();
    const int32_t analysed = r.analyse_clean();
    testing::internal::GetCapturedStdout();
    ASSERT_GE(analysed, 0);
    for (const m_lu50flo::pivot_save& block : m_lu50flo::vars().pivs) {
        pivots.add(block.nselect);
        pivots.add(block.ipiv.data(), static_cast<std::size_t>(block.nselect));
        pivots.add(block.jpiv.data(), static_cast<std::size_t>(block.nselect));
    }
    pivots.add(r.keep);
    pivots.add(r.irn.data(), r.irn.size());
    pivots.add(r.jcn.data(), r.jcn.size());
    pivots.add(std::vector<int32_t>(r.analyse_info.begin(), r.analyse_info.end()));
    ASSERT_EQ(r.factorise(), 0);
    pivots.add(r.keep);
    pivots.add(std::vector<int32_t>(r.factorise_info.begin(), r.factorise_info.end()));
    const int32_t factor_end = r.factorise_info[3];
    factors.add(r.a.data(), static_cast<std::size_t>(factor_end));
    factors.add(r.irn.data(), static_cast<std::size_t>(factor_end));
}

// `settings` sets the pivot search's options before each analysis.
template <class Settings>
void expect_fingerprints(const lu_bench::sparse_matrix& first, fingerprints expected, Settings settings) {
    blas::fix_threads(8);
    run_state::reset_all();
    fingerprint pivots, factors;
    lu48_fixture::run r(first.rows, first.columns, lu48_fixture::entries_of(first));
    settings(r);
    add_step(r, pivots, factors);
    r.entries = lu48_fixture::entries_of(lu_bench::with_new_values(first, 5));
    settings(r);
    add_step(r, pivots, factors);
    run_state::reset_all();
    blas::fix_threads(0);
    EXPECT_EQ(pivots.h, expected.pivots) << "0x" << std::hex << pivots.h;
    EXPECT_EQ(factors.h, expected.factors) << "0x" << std::hex << factors.h;
}

TEST(PivotSearchFingerprint, GeneratedEquilibriumMatrices) {
    struct settings_case {
        const char* name;
        int32_t order;
        float eps_col;      // KVLUEpsColFilter
        float treat_zero;   // KVLUTreatAsZero
        int32_t max_dense;  // KVLUMaxColDense
        fingerprints expected;
    };
    // The third matrix is singular at its tolerance: its singular block keeps the pivots of its
    // own search, the dependent columns being searched on copies.
    const settings_case cases[] = {
        {"defaults", 10000, 0.05f, 0.0f, 40000, {0xc32a8fb6fdfab160ULL, 0x8135fee9101f7288ULL}},
        {"defaults, small", 1000, 0.05f, 0.0f, 40000, {0xe8b524b5cb07ed3cULL, 0xd48394f708569838ULL}},
        {"zero tolerance, no dense columns", 3000, 0.05f, 1.0e-3f, 0, {0x56571943b29354c4ULL, 0x28b2103c95d5268fULL}},
        {"dense from 1 % of the rows", 20000, 0.01f, 0.0f, 40000, {0xd448be70edf4050fULL, 0xac672f38308848fbULL}},
    };
    for (const settings_case& t : cases) {
        SCOPED_TRACE(t.name);
        lu_bench::equilibrium_shape shape;
        shape.order = t.order;
        expect_fingerprints(lu_bench::equilibrium_matrix(shape), t.expected, [&](lu48_fixture::run& r) {
            m_lu50flo::vars().lu_eps_col = t.eps_col;
            m_lu50flo::vars().lutreataszero = t.treat_zero;
            m_lu50flo::vars().lu_max_col_dense = t.max_dense;
            r.cntl[2] = t.treat_zero;
        });
    }
}

TEST(PivotSearchFingerprint, RealMatrices) {
    const std::filesystem::path folder = SHARED_MATRICES_DIR;
    if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no folder of real matrices at " << folder;
    const std::map<std::string, fingerprints> expected = {
        {"chem989.mtx", {0x6ac07653bd22a7f9ULL, 0x45504abe855c7747ULL}},
        {"econ2529.mtx", {0xdc45885e95166ca4ULL, 0x9cde0b601cc3de18ULL}},
        {"lpbasis822.mtx", {0xf9ceeaeb4c02f036ULL, 0xc06555c1ca870507ULL}},
    };
    for (const auto& [name, prints] : expected) {
        const std::filesystem::path file = folder / name;
        if (!std::filesystem::exists(file)) continue;
        SCOPED_TRACE(name);
        expect_fingerprints(lu_bench::read_matrix_market(file), prints, [](lu48_fixture::run&) {});
    }
}

}  // namespace
