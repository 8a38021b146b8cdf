// The factorisation on the nonzero store: a store that starts with room only for the entries
// grows block by block and gives the factors and solutions of a large array bit for bit; the
// reuse mode gives up instead of growing; faulty arguments end the run.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/mgdebg.h"
#include "lu48_fixture.h"
#include "lu_bench/generated_matrices.h"
#include "sparselu/mgmnz.h"
#include "store_fixture.h"

namespace {

using lu48_fixture::run;

// Factorises a matrix twice, once with lu48bg on the shared store s and once on the plain arrays
// of a run, and demands identical results. The steps depend on each other: analysed fills
// analysed_irn and analysed_keep, load_store copies them with the entries' values into a short
// store, and factorise_on_store then works on s and keep. A further factorisation from scratch
// needs load_store again. The remaining tests cover the debug output, the mode that refuses to
// grow and the stops on bad arguments.
class Lu48Store : public store_fixture::store_test {
protected:
    // The analysed matrix of order n with a large block whose factors have a dense part.
    run analysed(int32_t n) {
        lu_bench::equilibrium_shape shape;
        shape.order = n;
        run r(n, n, lu48_fixture::entries_of(lu_bench::equilibrium_matrix(shape)));
        EXPECT_EQ(r.analyse(), 0);
        // Copied now because r.factorise works in r's own arrays; load_store can then go back to
        // the state after the analysis as often as a test needs.
        analysed_irn = r.irn;
        analysed_keep = r.keep;
        return r;
    }
    // The store with exactly 2 NE words of values and rows: the entries' values in their
    // order and the pattern the analysis kept.
    void load_store(const run& r) {
        // 2 NE is the shortest length lu48bg accepts; the last test shows that one word less ends
        // the run.
        mgmnz::allmnz2(s.eqcoef.allocated() ? 'd' : 'p', 2 * r.ne(), 2 * r.ne(), r.ne(), errmes);
        for (int32_t k = 1; k <= r.ne(); ++k) {
            s.eqcoef(k) = r.entries[static_cast<std::size_t>(k - 1)].value;
            s.eqrow(k) = analysed_irn[static_cast<std::size_t>(k - 1)];
        }
        // A fresh copy, so nothing an earlier factorisation left in KEEP carries over.
        keep = analysed_keep;
    }
    int32_t factorise_on_store(run& r, int32_t job) {
        std::vector<float> w(static_cast<std::size_t>(r.m));
        std::vector<int32_t> iw(static_cast<std::size_t>(2 * r.m + 2 * r.n));
        // Passed as a variable because lu48bg may change it: after giving up on JOB = 81 it holds
        // 1.
        job_after = job;
        lu48bg(r.m, r.n, r.ne(), job_after, r.jcn.data(), keep.data(), r.cntl, r.icntl, w.data(), iw.data(), info,
               rinfo, mgdebg::mmdeb, mgdebg::vars().debg.data(), errmes);
        return info[0];
    }

    std::vector<int32_t> analysed_irn, analysed_keep, keep;
    lu48::info_array info{};
    float rinfo = 0.0f;
    int32_t job_after = 0;
};

TEST_F(Lu48Store, TinyStoreGivesTheFactorsOfALargeOne) {
    for (const bool exact : {true, false}) {
        mgdebg::debg(128) = exact ? 1 : 0;  // grow by exactly the shortfall: many enlargements
        run r = analysed(400);
        load_store(r);
        const int32_t grown_before = s.numnwalnz;
        ASSERT_EQ(factorise_on_store(r, 1), 0);
        // Growing by the exact shortfall must take at least three enlargements; growing by the
        // increase rate need only happen once.
        EXPECT_GT(s.numnwalnz - grown_before, exact ? 2 : 0);
        ASSERT_EQ(r.factorise(1, 50 * r.ne()), 0);
        // The whole of INFO must agree, so enlargements may leave no trace in it.
        EXPECT_EQ(info, r.factorise_info);
        EXPECT_EQ(rinfo, r.rinfo);
        EXPECT_EQ(keep, r.keep);

        // Block by block: the values and the indices the factors consist of.
        const lu48::keep_layout L = r.layout();
        const int32_t newne = r.k(L.kblock()) - 1;
        for (int32_t p = 1; p <= newne; ++p) ASSERT_EQ(s.eqcoef(p), r.a[static_cast<std::size_t>(p - 1)]) << p;
        for (int32_t jb = 1, j2 = 0; jb <= r.nb(); ++jb) {
            const int32_t nc = r.k(L.block_order(jb)), np = r.k(L.block_np(jb));
            // Advanced before the skip below, because j2 must count the columns of skipped blocks
            // too: orders 3 and 4 give 3, then 7.
            j2 += nc;
            if (np < 0) continue;
            // The position just before the block's factors. With newne = 500, block 1 gives 500
            // and its factors begin at 501; a later block whose start in KEEP is 41 gives 540.
            const int32_t start = newne + (jb == 1 ? 1 : r.k(L.block_factor_start(jb))) - 1;
            // The pointer of the block's last column gives the length of the sparse part; mf is
            // read from the second index word of the block.
            const int32_t sparse = r.k(L.iptrl() + j2), mf = r.irn[static_cast<std::size_t>(start + 1)], nf = nc - np;
            for (int32_t p = start + 1; p <= start + sparse + mf * nf; ++p)
                ASSERT_EQ(s.eqcoef(p), r.a[static_cast<std::size_t>(p - 1)]) << "block " << jb << " at " << p;
            // The dense part holds mf * nf values but only mf + nf indices. With mf = nf = 30 that
            // is 900 values against 60 indices, so the two loops have different bounds.
            for (int32_t p = start + 1; p <= start + sparse + mf + nf; ++p)
                ASSERT_EQ(s.eqrow(p), r.irn[static_cast<std::size_t>(p - 1)]) << "block " << jb << " at " << p;
        }

        // The same solutions from the store's factors.
        std::mt19937 rng(61);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        std::vector<float> b(static_cast<std::size_t>(r.n));
        for (float& v : b) v = u(rng);
        for (const bool trans : {false, true}) {
            const auto reference = r.solve(b, trans, 3);
            std::vector<float> rhs(b), x(b.size()), w(4 * b.size());
            std::vector<int32_t> iws(b.size());
            lu48::error_array error{};
            lu48::info_array solve_info{};
            // The values and rows may differ in length after growing, so the shorter one is the
            // length that holds for both.
            lu48c(r.m, r.n, trans, 3, std::min(s.eqcoef.size(), s.eqrow.size()), s.eqcoef.data(), s.eqrow.data(),
                  keep.data(), r.cntl, r.icntl, rhs.data(), x.data(), error, w.data(), iws.data(), solve_info);
            EXPECT_EQ(x, reference.x);
            EXPECT_EQ(error, reference.error);
        }
    }
}

TEST_F(Lu48Store, DebugLinesPerBlockAndForTheEnlargements) {
    run r = analysed(300);
    load_store(r);
    // Switched on only now, so that the analysis and the loading run without them.
    for (const int32_t k : {114, 117, 128, 137, 178}) mgdebg::debg(k) = 1;
    const auto o = run_state::run([&] { EXPECT_EQ(factorise_on_store(r, 1), 0); });
    for (const char* line : {" [LU48BG. Calling LU50BG, JB=", "LU48B. Number of nonzeros in LU decomp of block ",
                             "LU48B. Number of rows for block is ", "% full, LU is ", "LU48B. New largest. [Block number ",
                             "LU48BG. Block ", " (non-triangular      ). CPU=", " There were ",
                             " reallocations of MMNZ etc in LU48BG via routine MGSVRAMNZ.",
                             "  CPU time for these reallocations was "})
        EXPECT_TRUE(run_state::contains(o.out, line)) << line << "\n" << o.out;
    mgdebg::debg(31) = 1;  // JOB = 2 fails at once
    const auto forced = run_state::run([&] { EXPECT_EQ(factorise_on_store(r, 2), -7); });
    EXPECT_TRUE(run_state::contains(forced.out, "debg_loc(31). Pretending LU48BG failed (JOB=2)")) << forced.out;
}

TEST_F(Lu48Store, ReuseModeGivesUpRatherThanGrow) {
    run r = analysed(300);
    load_store(r);
    const int32_t length = s.eqcoef.size();
    const auto o = run_state::run([&] { EXPECT_EQ(factorise_on_store(r, 81), -7); });
    EXPECT_TRUE(run_state::contains(o.out, "\n  Since JOB=1, will redo LU from scratch rather than increasing MMNZ.\n"))
        << o.out;
    // JOB is left at 1, so a caller can repeat the call as a factorisation from scratch.
    EXPECT_EQ(job_after, 1);
    EXPECT_EQ(s.eqcoef.size(), length);
    mgdebg::debg(36) = 1;  // grow all the same
    // Sets the store back to 2 NE words and restores the entries and KEEP after the abandoned
    // attempt, so length is still the right base for the growth check.
    load_store(r);
    EXPECT_EQ(factorise_on_store(r, 81), 0);
    EXPECT_GT(s.eqcoef.size(), length);
}

TEST_F(Lu48Store, FaultyArgumentsEndTheRun) {
    run r = analysed(100);
    load_store(r);
    const auto o = run_state::must_stop([&] { factorise_on_store(r, 4); });
    EXPECT_TRUE(run_state::contains(o.out, "JOB=4")) << o.out;
    EXPECT_EQ(errmes.substr(0, 16), "E-Unexpected JOB");
    // Only the values are one word short, the rows keep 2 NE: one short array is enough to end the
    // run. With NE = 1000 the message shows LA=1999.
    mgmnz::allmnz2('d', 2 * r.ne() - 1, 2 * r.ne(), r.ne(), errmes);
    const auto short_store = run_state::must_stop([&] { factorise_on_store(r, 1); });
    EXPECT_TRUE(run_state::contains(short_store.out, "LA=" + std::to_string(2 * r.ne() - 1))) << short_store.out;
}

}  // namespace
