// The LU48 routines' messages on the caller's units, the given-order and changed-column
// analyses, and the factor layout of consecutive blocks.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "base/units.h"
#include "lu48_fixture.h"
#include "support/scratch_dir.h"

namespace {

using lu48_fixture::entry;
using lu48_fixture::run;

// The tests that expect text give this number to ICNTL(1), ICNTL(2) or both, so errors and
// warnings land in the file that `written` opens.
constexpr int32_t message_unit = 71;

// What the routines wrote on the unit while `act` ran.
template <class Act>
std::string written(Act act) {
    test_support::scratch_dir dir;
    const std::string file = dir.file("lu48.txt");
    // Replacing the file and closing the unit before reading make each call return only what its
    // own `act` wrote. An empty string therefore means that nothing was printed.
    units::open_options options;
    options.status = units::file_status::replace;
    options.action = units::file_action::write;
    EXPECT_EQ(units::open(message_unit, file, options), 0);
    act();
    units::close(message_unit, units::close_mode::keep);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Lu48Messages, ErrorsOnLpWarningsOnMpByPrintLevel) {
    // Entries 3 and 4 share position (1,2), and entry 5 lies in row 3 of a matrix with two rows:
    // one duplicate and one index out of range.
    const std::vector<entry> e{{1, 1, 1.0f}, {2, 2, 1.0f}, {1, 2, 1.0f}, {1, 2, 1.0f}, {3, 1, 1.0f}};
    run r(2, 2, e);
    r.icntl[0] = message_unit;
    r.icntl[1] = message_unit;
    r.icntl[2] = 1;  // errors only
    // LA must be at least 2 NE = 10, so 9 is one short. Because an LA is given, the fixture tries
    // once and does not lengthen the arrays.
    EXPECT_EQ(written([&] { r.analyse(1, 9); }),
              " Error return from LU48A/AD because LA is         9\n and must be at least        10\n");
    EXPECT_EQ(written([&] { r.analyse(); }), "");  // warnings need level 2
    r.icntl[2] = 2;
    EXPECT_EQ(written([&] { EXPECT_EQ(r.analyse(), 1); }),
              " Message from LU48A/AD .. indices for entry       5 are     3     1\n"
              " Message from LU48A/AD .. duplicate in position       3 with indices     1     2\n"
              " Message from LU48A/AD ..       1 duplicates found\n"
              " Message from LU48A/AD ..       1 out-of-range indices found\n");
    EXPECT_EQ(written([&] { r.factorise(7); }), " Error return from LU48B/BD because JOB =          7\n");
    const auto s = r.solve({1.0f, 1.0f}, false, 0);
    EXPECT_EQ(s.info[0], -6);
    r.icntl[0] = 0;  // LP off: nothing, whatever the level
    EXPECT_EQ(written([&] { r.analyse(1, 9); }), "");
}

TEST(Lu48Messages, IncompatibleRefactorisationAndNonconvergence) {
    // One triangular block; its diagonal becomes zero.
    std::vector<entry> e{{1, 1, 2.0f}, {2, 2, 3.0f}, {3, 3, 4.0f}, {1, 3, 1.0f}};
    run r(3, 3, e);
    ASSERT_EQ(r.analyse(), 0);
    ASSERT_EQ(r.factorise(), 0);
    // This is the diagonal entry (2,2). `factorise` reloads A from `entries`, so changing the
    // value here is enough and the analysis stays in use.
    r.entries[1].value = 0.0f;
    r.icntl[0] = message_unit;
    r.icntl[2] = 1;
    EXPECT_EQ(written([&] { EXPECT_EQ(r.factorise(2), -7); }),
              " Error return from LU48B/BD with JOB=2 because \n the matrix is incompatible with expectations\n");
    r.entries[1].value = 3.0f;
    // The failed JOB=2 run leaves no factors to solve with, so the restored matrix is factorised
    // afresh before the solve.
    ASSERT_EQ(r.factorise(1), 0);
    // This is ICNTL(9), the limit on refinement steps. With zero steps allowed, the JOB=3 solve
    // reports nonconvergence.
    r.icntl[8] = 0;
    EXPECT_EQ(written([&] { EXPECT_EQ(r.solve({1.0f, 1.0f, 1.0f}, false, 3).info[0], -8); }),
              " Error return from LU48C/CD because of nonconvergence of iterative refinement\n"
              " Error INFO(1) = -8  with ICNTL(9) =          0\n");
}

// A random irreducible sparse block of order n: a cycle and a few more entries per column.
std::vector<entry> irreducible(int32_t n, int32_t first, std::mt19937& rng) {
    // The diagonal lies between 2 and 4, and a column has at most two other entries of magnitude
    // at most 1, so the diagonal is never outweighed.
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::uniform_int_distribution<int32_t> any(0, n - 1);
    std::vector<entry> e;
    for (int32_t j = 0; j < n; ++j) {
        e.push_back({first + j, first + j, 3.0f + u(rng)});
        // The cycle links every column to the next row and wraps at the end: with n = 12 and first
        // = 1, column 12 gets row 1. This keeps the block from splitting into smaller ones.
        e.push_back({first + (j + 1) % n, first + j, u(rng)});
        const int32_t i = any(rng);
        // A draw that hits the diagonal or the cycle is dropped, so no position occurs twice.
        if (i != j && i != (j + 1) % n) e.push_back({first + i, first + j, u(rng)});
    }
    return e;
}

TEST(Lu48Analysis, GivenOrderKeepsThePermutations) {
    std::mt19937 rng(31);
    run r(40, 40, irreducible(40, 1, rng));
    ASSERT_EQ(r.analyse(1), 0);
    // The first M + N = 80 words of KEEP are the row and column permutations. JOB=2 reads them as
    // input, and `stage` leaves KEEP uncleared for that job.
    const std::vector<int32_t> first(r.keep.begin(), r.keep.begin() + 80);
    ASSERT_EQ(r.analyse(2), 0);
    EXPECT_EQ(std::vector<int32_t>(r.keep.begin(), r.keep.begin() + 80), first);
    EXPECT_EQ(r.nb(), 1);
    ASSERT_EQ(r.factorise(), 0);
    const std::vector<float> b(40, 1.0f);
    const auto s = r.solve(b, false, 2);
    EXPECT_LT(s.error[0] + s.error[1], 1e-5f);
}

TEST(Lu48Analysis, ChangedColumnsAreCountedPerBlock) {
    std::mt19937 rng(37);
    std::vector<entry> e = irreducible(12, 1, rng);
    for (const entry& x : irreducible(9, 13, rng)) e.push_back(x);
    // The entry couples a row of the first block to a column of the second in one direction only,
    // so the two blocks stay separate.
    e.push_back({2, 15, 0.5f});
    run r(21, 21, e);
    r.icntl[7] = 1;
    // Columns 3, 4 and 20 changed: analyse with IW(1:N) marking them.
    r.analyse();  // sizes the arrays; now again with the marks
    std::fill(r.iw.begin(), r.iw.end(), 1);
    for (const int32_t j : {3, 4, 20}) r.iw[static_cast<std::size_t>(j - 1)] = 0;
    // The first analysis overwrote IRN and JCN with its permuted form, so the original indices are
    // put back.
    for (int32_t p = 0; p < r.ne(); ++p) {
        r.irn[static_cast<std::size_t>(p)] = r.entries[static_cast<std::size_t>(p)].row;
        r.jcn[static_cast<std::size_t>(p)] = r.entries[static_cast<std::size_t>(p)].col;
    }
    r.load_values();
    // Called directly because `analyse` would refill IW with ones and lose the marks.
    lu48a(r.m, r.n, r.ne(), 1, r.la, r.a.data(), r.irn.data(), r.jcn.data(), r.keep.data(), r.cntl, r.icntl,
          r.iw.data(), r.analyse_info, r.rinfo);
    ASSERT_EQ(r.analyse_info[0], 0);
    ASSERT_EQ(r.nb(), 2);
    const int32_t lblock = r.layout().lblock(2);
    for (int32_t jb = 1, j2 = 0; jb <= 2; ++jb) {
        const int32_t j1 = j2 + 1;
        j2 += r.k(r.layout().block_order(jb));
        int32_t changed = 0;
        // The word at M + j is the original number of permuted column j, so the marks are looked
        // up through the permutation.
        for (int32_t j = j1; j <= j2; ++j) changed += r.k(r.m + j) == 3 || r.k(r.m + j) == 4 || r.k(r.m + j) == 20;
        EXPECT_EQ(r.k(lblock + jb), changed);
        // Columns 3 and 4 lie in one block and 20 in the other, so the counts are 2 and 1, and the
        // equality above cannot pass on zeros alone.
        EXPECT_GT(changed, 0);
    }
    ASSERT_EQ(r.factorise(), 0);
    const auto s = r.solve(std::vector<float>(21, 1.0f), false, 2);
    EXPECT_LT(s.error[0] + s.error[1], 1e-5f);
}

// Each factorised block's factors (sparse part and dense block as lu50b lays them out) end
// before the next block's begin, also when a sparse column of a block had no pivot.
TEST(Lu48Factorisation, BlockFactorsDoNotOverlap) {
    std::mt19937 rng(41);
    for (const bool singular_first : {false, true}) {
        std::vector<entry> e = irreducible(30, 1, rng);
        for (const entry& x : irreducible(30, 31, rng)) e.push_back(x);
        e.push_back({3, 40, 0.5f});
        if (singular_first)
            for (entry& x : e)
                if (x.col == 7) x.value = 0.0f;  // no pivot in column 7
        run r(60, 60, e);
        ASSERT_GE(r.analyse(), 0);
        ASSERT_GE(r.factorise(), 0);
        ASSERT_EQ(r.nb(), 2);
        const lu48::keep_layout L = r.layout();
        // This slot is also the last of IPTRO's N+1 pointers, one past the final stored entry. The
        // factors follow the NEWNE entries of the permuted matrix.
        const int32_t newne = r.k(L.kblock()) - 1;
        int64_t end = 0;
        for (int32_t jb = 1, j2 = 0; jb <= 2; ++jb) {
            const int32_t nc = r.k(L.block_order(jb)), np = r.k(L.block_np(jb));
            j2 += nc;
            // A negative value flags a triangular block, which has no factors to measure.
            ASSERT_GE(np, 0);
            // Block 1's start word holds NB instead, so its start is taken as 1.
            const int32_t start = jb == 1 ? 1 : r.k(L.block_factor_start(jb));
            EXPECT_GE(start, end + 1);
            // The second of the block's two header words in IRN is the row count of its dense
            // part.
            const int32_t mf = r.irn[static_cast<std::size_t>(newne + start + 1 - 1)];
            const int64_t nf = nc - np;
            // A and IRN share positions, so the dense part takes the larger of its nf*mf reals and
            // its nf + mf pivot and row indices. With start 1, IPTRL 2 and a 2 by 2 dense part,
            // the end is 0 + 2 + 4 = 6, and the next block may start at 7.
            end = start - 1 + r.k(L.iptrl() + j2) + std::max<int64_t>(nf * mf, nf + mf);
        }
        if (singular_first) {
            EXPECT_EQ(r.factorise_info[0], 2);
        }
    }
}

}  // namespace
