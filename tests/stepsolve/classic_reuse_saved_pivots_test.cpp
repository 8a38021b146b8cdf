// The classic road's LU48 analysis with the pivot information it keeps: a store too short
// handed back for enlargement with nothing else done, the run's least sizes only raised, the
// save under debug switch 53 (the areas it leaves valid, what a restore reads back), the reads
// that are skipped and the checks of a read.
#include "stepsolve/classic_lu48_saved.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/mgdebg.h"
#include "equations/store_sizes.h"
#include "factorisation_fixture.h"
#include "har/sequential_fixture.h"
#include "sparselu/lu48_switches.h"
#include "stepsolve/pivot_work_file.h"

namespace {

using factorisation_fixture::entry;
using run_state::contains;

constexpr int32_t n6 = 6;

// Two full blocks of order 3 coupled above.
std::vector<entry> lhs6() {
    std::vector<entry> lhs;
    for (int32_t b = 0; b < 2; ++b) {
        for (int32_t i = 1; i <= 3; ++i) {
            for (int32_t j = 1; j <= 3; ++j) lhs.push_back({3 * b + i, 3 * b + j, i == j ? 4.0f : 1.0f + 0.1f * i});
        }
    }
    lhs.push_back({2, 5, 0.5f});
    std::stable_sort(lhs.begin(), lhs.end(), [](const entry& a, const entry& b) { return a.col < b.col; });
    return lhs;
}

class ClassicSavedPivots : public sequential_fixture::test {
protected:
    void SetUp() override {
        sequential_fixture::test::SetUp();
        factorisation_fixture::nine_columns().load();
        create("f.pwk");
    }
    void load(int32_t length = 0) {
        lhs = lhs6();
        const auto nz = static_cast<int32_t>(lhs.size());
        factorisation_fixture::load_store(n6, lhs, length > 0 ? length : 10 * nz);
        auto& s = pvinc5::sol();
        s.dkeep1 = 10 * n6 + 7;
        s.ikeep1.assign(s.dkeep1, 0);
        s.iww.assign(9 * n6 + 40, 0);
        a = mgsim5_args{};
        a.totrow = n6;
        a.lhsnz = nz;
        a.pwkun = sequential_fixture::unit;
        lu48i(a.cntl, a.icntl);
    }
    run_state::outcome call() {
        return run_state::run([&] { mgsim5(a); });
    }
    std::vector<entry> lhs;
    mgsim5_args a;
};

// The published analysis ("lu48 use_original = yes") reports a store shorter than twice the
// entries; the package's own grows the store itself.
TEST_F(ClassicSavedPivots, StoreTooShortIsHandedBack) {
    mg48or::vars().use48orig = true;
    load(static_cast<int32_t>(lhs6().size()) + 3);
    mgdebg::debg(107) = 1;
    mgdebg::debg(53) = 1;
    const auto o = call();
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(a.info[0], -3);
    EXPECT_TRUE(a.realnz);
    EXPECT_EQ(a.nwmnz, a.info[2]);
    EXPECT_EQ(a.nwmnz1, a.info[2]);
    EXPECT_GT(a.nwmnz, mgmnz::vars().mmnz);
    EXPECT_TRUE(contains(o.out, " [Calling LU48A.]"));
    EXPECT_TRUE(contains(o.out, "[MGSIM5. Need to increase MMNZ etc found in LU48A.]"));
    // Nothing saved although switch 53 asks for it.
    EXPECT_EQ(pivot_work_file::vars().pivath, "????");
    EXPECT_EQ(nvnz2::vars().minnz, a.info[2]);

    // With the store enlarged as asked the same call goes through.
    std::string e = fixed::blanks(70);
    const int32_t want = a.nwmnz;
    load(want);
    mgdebg::debg(53) = 0;
    const auto again = call();
    ASSERT_EQ(again.status, -1) << again.out;
    EXPECT_EQ(a.info[0], 0);
    EXPECT_FALSE(a.realnz);
    EXPECT_TRUE(a.us48a);
}

TEST_F(ClassicSavedPivots, LeastSizesOnlyRise) {
    load();
    nvnz2::vars().minnz = 100000;
    nvnz2::vars().minnz1 = 3;
    const auto o = call();
    ASSERT_EQ(o.status, -1) << o.out;
    ASSERT_EQ(a.info[0], 0);
    EXPECT_EQ(nvnz2::vars().minnz, 100000);
    EXPECT_EQ(nvnz2::vars().minnz1, a.info3);
    EXPECT_EQ(nvnz2::vars().minnz2, a.info3);
    EXPECT_EQ(mgnzbg::vars().lhsnzbig, a.lhsnz);
    EXPECT_FALSE(contains(o.out, "compressions"));
    mgdebg::debg(113) = 1;
    load();
    EXPECT_TRUE(contains(call().out, " [There were 0 compressions in LU48AG.]"));
}

// Switch 53 saves at step 1 behind PIV1, ending the file there; a later step's save lands
// behind PIV2 and leaves it valid; a step without analysis reads back what was saved.
TEST_F(ClassicSavedPivots, SaveUnderSwitch53AndRestore) {
    mgdebg::debg(53) = 1;
    std::string e = fixed::blanks(70);
    pivot_work_file::start_writing(sequential_fixture::unit, pivot_work_file::lh1, true, e);
    pivot_work_file::write_lhs_copy(sequential_fixture::unit, pivot_work_file::lh1, std::vector<int32_t>{1},
                                    std::vector<int32_t>{1}, {8000, 8000}, e);
    load();
    a.kstepa = 1;
    ASSERT_EQ(call().status, -1);
    ASSERT_EQ(a.info[0], 0);
    EXPECT_EQ(pivot_work_file::vars().pivath, "PIV1");
    EXPECT_FALSE(pivot_work_file::vars().piv2lh2valid);
    auto& store = mgmnz::vars();
    const std::vector<int32_t> rows(store.eqrow.data(), store.eqrow.data() + a.luno);
    const std::vector<int32_t> map(store.eqcol.data(), store.eqcol.data() + a.lhsnz);
    const std::vector<int32_t> keep(pvinc5::sol().ikeep1.store().begin(),
                                    pvinc5::sol().ikeep1.store().begin() + a.nkeep1);
    EXPECT_EQ(a.nkeep1, 6 * n6 + 3 * a.numdiagblocks + 2);
    EXPECT_EQ(a.luno, keep[6 * n6 + 1] - 1);
    const int32_t luno = a.luno, nkeep1 = a.nkeep1, lhsnz = a.lhsnz;

    // Later step: its LHS area written first, then the analysis saves behind PIV2.
    pivot_work_file::start_writing(sequential_fixture::unit, pivot_work_file::lh2, false, e);
    pivot_work_file::write_lhs_copy(sequential_fixture::unit, pivot_work_file::lh2, std::vector<int32_t>{1},
                                    std::vector<int32_t>{1}, {8000, 8000}, e);
    load();
    a.kstepa = 2;
    ASSERT_EQ(call().status, -1);
    EXPECT_EQ(pivot_work_file::vars().pivath, "PIV2");
    EXPECT_TRUE(pivot_work_file::vars().piv2lh2valid);

    // A step without analysis: the store is scrambled and the pivot information comes back.
    load();
    std::fill_n(store.eqrow.data(), store.eqrow.size(), -5);
    std::fill_n(store.eqcol.data(), store.eqcol.size(), -5);
    pvinc5::sol().ikeep1.assign(pvinc5::sol().dkeep1, 0);
    a.nd48a = false;
    mgdebg::debg(3) = 1;
    const auto o = call();
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_FALSE(a.us48a);
    EXPECT_TRUE(contains(o.out, "(Pivot info read from 'PIV2', ready for LU48B.)"));
    EXPECT_EQ(a.nkeep1, nkeep1);
    EXPECT_EQ(std::vector<int32_t>(store.eqrow.data(), store.eqrow.data() + luno), rows);
    EXPECT_EQ(std::vector<int32_t>(store.eqcol.data(), store.eqcol.data() + lhsnz), map);
    EXPECT_EQ(std::vector<int32_t>(pvinc5::sol().ikeep1.store().begin(),
                                   pvinc5::sol().ikeep1.store().begin() + nkeep1),
              keep);

    // The pivot information read with another entry count stops.
    load();
    a.nd48a = false;
    a.lhsnz -= 1;
    const auto bad = run_state::must_stop([&] { mgsim5(a); });
    EXPECT_TRUE(contains(bad.out, "lhsnz /= n1")) << bad.out;
}

// Pivot information already modified in memory is not read again; with JOB 2 the keep array
// in memory serves when it was read in this step.
TEST_F(ClassicSavedPivots, ReadsThatAreSkipped) {
    load();
    units::close(sequential_fixture::unit, units::close_mode::keep);  // any read would fail
    a.nd48a = false;
    a.modifypivotinfo = true;
    const auto o = call();
    EXPECT_EQ(o.status, -1) << o.out;

    // A first analysis fills the keep array; a JOB 2 analysis then keeps its permutations.
    create("f.pwk");
    load();
    ASSERT_EQ(call().status, -1);
    const std::vector<int32_t> first(pvinc5::sol().ikeep1.store().begin(),
                                     pvinc5::sol().ikeep1.store().begin() + 2 * n6);
    units::close(sequential_fixture::unit, units::close_mode::keep);
    const std::vector<int32_t> saved_keep = pvinc5::sol().ikeep1.store();
    load();
    pvinc5::sol().ikeep1.store() = saved_keep;
    a.use48ajob2 = true;
    a.ikeep1read = true;
    const auto job2 = call();
    ASSERT_EQ(job2.status, -1) << job2.out;
    EXPECT_EQ(a.job, 2);
    EXPECT_TRUE(contains(job2.out, "Calling LU48AG with JOB=2"));
    EXPECT_EQ(a.info[0], 0);
    EXPECT_EQ(std::vector<int32_t>(pvinc5::sol().ikeep1.store().begin(),
                                   pvinc5::sol().ikeep1.store().begin() + 2 * n6),
              first);
}

// A store that shares memory keeps only the entry map in its column array after an analysis,
// and holds its row and value arrays at the largest size of the run.
TEST_F(ClassicSavedPivots, SharedStoreCutsTheColumnArray) {
    load();
    auto& store = mgmnz::vars();
    const int32_t biggest = store.mmnz + 64;
    mgnzbg::vars().mmnzbig = biggest;
    mgnzbg::vars().mmnz1big = biggest;
    a.nzshm = true;
    const auto o = call();
    ASSERT_EQ(o.status, -1) << o.out;
    ASSERT_EQ(a.info[0], 0);
    EXPECT_EQ(store.mmnz2, a.lhsnz);
    EXPECT_TRUE(contains(o.out, "[MGSVRAEQCOL. Reallocating MMNZ2 from ")) << o.out;
    EXPECT_GE(store.mmnz, biggest);
    EXPECT_GE(store.mmnz1, biggest);
}

}  // namespace
