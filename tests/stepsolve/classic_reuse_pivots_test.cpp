// The reuse of pivots of the classic road over the steps of a calculation, run as the classic
// frame runs it (reuse decision, analysis or restore, factorisation, pivot information saved
// after an analysis or a modification): every step's solution agrees with LAPACK in double
// within the condition's bound, a step on the pivot LHS's pattern needs no analysis, and new
// entries are taken in where the block triangular form of step 1 allows (found here from the
// keep array by the test's own reading of it) and sent to a fresh analysis elsewhere.
#include "stepsolve/classic_pivot_reuse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/mgdebg.h"
#include "factorisation_fixture.h"
#include "har/sequential_blocks.h"
#include "har/sequential_fixture.h"
#include "sparselu/lu48_factorise.h"
#include "sparselu/lu48_solve.h"
#include "stepsolve/classic_lu48_saved.h"
#include "stepsolve/classic_old_lhs.h"
#include "stepsolve/pivot_work_file.h"
#include "tables/mrmgcom1.h"

namespace {

using factorisation_fixture::entry;
using run_state::contains;

constexpr int32_t n9 = 9;

// Blocks {1,2,3} and {7,8,9} full, {4,5,6} an upper triangular chain, and couplings between
// them: several diagonal blocks of both kinds once permuted.
std::vector<entry> step1_pattern() {
    std::vector<entry> lhs;
    for (int32_t i = 1; i <= 3; ++i) {
        for (int32_t j = 1; j <= 3; ++j) lhs.push_back({i, j, i == j ? 4.0f : 1.0f});
    }
    lhs.push_back({4, 4, 3.0f});
    lhs.push_back({5, 5, 3.0f});
    lhs.push_back({6, 6, 3.0f});
    lhs.push_back({4, 5, 1.0f});
    lhs.push_back({5, 6, 1.0f});
    for (int32_t i = 7; i <= 9; ++i) {
        for (int32_t j = 7; j <= 9; ++j) {
            if (i != j + 2) lhs.push_back({i, j, i == j ? 5.0f : -1.0f});
        }
    }
    lhs.push_back({1, 4, 0.5f});
    lhs.push_back({2, 7, 0.5f});
    lhs.push_back({5, 8, 0.5f});
    return lhs;
}

// The same pattern with values of the step.
std::vector<entry> revalued(std::vector<entry> lhs, std::mt19937& rng) {
    std::uniform_real_distribution<float> u(0.8f, 1.25f);
    for (entry& e : lhs) e.value *= u(rng);
    return lhs;
}

bool has(const std::vector<entry>& lhs, int32_t i, int32_t j) {
    return std::any_of(lhs.begin(), lhs.end(), [&](const entry& e) { return e.row == i && e.col == j; });
}

// The block triangular form of the last analysis as the keep array gives it.
struct permuted_form {
    std::vector<int32_t> row_pos, col_pos, block_of, first, last;
    std::vector<bool> triangular;  // per block
    explicit permuted_form(int32_t n) {
        const auto& k = pvinc5::sol().ikeep1;
        row_pos.assign(static_cast<std::size_t>(n) + 1, 0);
        col_pos.assign(static_cast<std::size_t>(n) + 1, 0);
        block_of.assign(static_cast<std::size_t>(n) + 1, 0);
        for (int32_t i = 1; i <= n; ++i) row_pos[static_cast<std::size_t>(i)] = k(i);
        for (int32_t p = 1; p <= n; ++p) col_pos[static_cast<std::size_t>(k(n + p))] = p;
        const int32_t nb = k(6 * n + 5);
        first.assign(static_cast<std::size_t>(nb) + 1, 0);
        last.assign(static_cast<std::size_t>(nb) + 1, 0);
        triangular.assign(static_cast<std::size_t>(nb) + 1, false);
        int32_t f = 0;
        for (int32_t b = 1; b <= nb; ++b) {
            const int32_t s = k(6 * n + 3 * b);
            first[static_cast<std::size_t>(b)] = f + 1;
            last[static_cast<std::size_t>(b)] = f + s;
            triangular[static_cast<std::size_t>(b)] = k(6 * n + 1 + 3 * b) < 0;
            for (int32_t p = f + 1; p <= f + s; ++p) block_of[static_cast<std::size_t>(p)] = b;
            f += s;
        }
    }
    enum class where { below, in_full_block, in_triangular_above, in_triangular_below, on_diagonal, above };
    where of(int32_t i, int32_t j) const {
        const int32_t r = row_pos[static_cast<std::size_t>(i)], c = col_pos[static_cast<std::size_t>(j)];
        const int32_t b = block_of[static_cast<std::size_t>(r)];
        if (c < first[static_cast<std::size_t>(b)]) return where::below;
        if (c > last[static_cast<std::size_t>(b)]) return where::above;
        if (r == c) return where::on_diagonal;
        if (!triangular[static_cast<std::size_t>(b)]) return where::in_full_block;
        return c > r ? where::in_triangular_above : where::in_triangular_below;
    }
};

class ClassicReuse : public sequential_fixture::test {
protected:
    void SetUp() override {
        sequential_fixture::test::SetUp();
        factorisation_fixture::nine_columns().load();
        create("f.pwk");
        mgsim3.modifypivotinfocmffile = "yes";
    }

    struct step_outcome {
        bool analysed = false;
        bool modified = false;
        bool allabove = false;
        int32_t lhsnz = 0;
        std::string out;
    };

    // One step of the classic LU48 road on `unsorted`, kstepa `k`.
    step_outcome step(int32_t k, const std::vector<entry>& unsorted) {
        std::vector<entry> lhs = unsorted;
        std::stable_sort(lhs.begin(), lhs.end(), [](const entry& a, const entry& b) { return a.col < b.col; });
        const auto nz = static_cast<int32_t>(lhs.size());
        factorisation_fixture::load_store(n9, lhs, store_length > 0 ? store_length : 6 * nz + 40);
        auto& s = pvinc5::sol();
        s.dkeep1 = 10 * n9 + 7;
        if (s.ikeep1.size() != s.dkeep1) s.ikeep1.assign(s.dkeep1, 0);
        s.iww.assign(9 * n9 + 40, 0);
        s.colptr.assign(n9 + 2, 0);
        for (int32_t j = 1, p = 1; j <= n9 + 1; ++j) {
            s.colptr(j) = p;
            while (p <= nz && lhs[static_cast<std::size_t>(p - 1)].col == j) ++p;
        }
        step_outcome r;
        const auto o = run_state::run([&] {
            mgsim3.kstepa = k;
            mgsim3.canupv = k > 1;
            mgsim3.lhsnz = nz;
            mgsim3.pwkun = sequential_fixture::unit;
            mgsim3.errmes = fixed::blanks(70);
            ::mgsim3(mgsim3);
            if (after_reuse) after_reuse();
            mgsim5_args a;
            a.nd48a = mgsim3.nd48a;
            a.totrow = n9;
            a.lhsnz = mgsim3.lhsnz;
            a.kstepa = k;
            a.pwkun = sequential_fixture::unit;
            a.modifypivotinfo = mgsim3.modifypivotinfo;
            lu48i(a.cntl, a.icntl);
            mgsim5(a);
            ASSERT_EQ(a.info[0], 0);
            r.analysed = a.us48a;
            r.modified = mgsim3.modifypivotinfo;
            r.allabove = mgsim3.modifypivotinfoallabove;
            r.lhsnz = mgsim3.lhsnz;
            factorise_and_check(lhs, r.lhsnz);
            if (mgsim3.rupiv && (r.analysed || r.modified)) save_pivots(k, r.lhsnz);
        });
        EXPECT_EQ(o.status, -1) << o.out;
        r.out = o.out;
        analyses += r.analysed ? 1 : 0;
        return r;
    }

    void factorise_and_check(const std::vector<entry>& lhs, int32_t lhsnz) {
        auto& store = mgmnz::vars();
        auto& keep = pvinc5::sol().ikeep1.store();
        lu48::cntl_array cntl{};
        lu48::icntl_array icntl{};
        lu48::info_array info{};
        lu48i(cntl, icntl);
        cntl[1] = 0.0f;
        float rinfo = 0.0f;
        int32_t job = 1;
        std::vector<float> w(4 * n9);
        std::vector<int32_t> iw(4 * n9);
        std::string e = fixed::blanks(70);
        lu48bg(n9, n9, lhsnz, job, store.eqcol.data(), keep.data(), cntl, icntl, w.data(), iw.data(), info, rinfo,
               mgdebg::mmdeb, mgdebg::vars().debg.data(), e);
        ASSERT_EQ(info[0], 0);
        std::mt19937 rng(7);
        factorisation_fixture::expect_factors_solve(n9, lhs, false, rng);
        // And the solution for a fixed right-hand side, kept for comparisons.
        std::vector<float> b(n9), x(n9), w2(4 * n9);
        for (int32_t i = 0; i < n9; ++i) b[static_cast<std::size_t>(i)] = 1.0f - 0.125f * static_cast<float>(i);
        std::vector<int32_t> iw2(n9);
        lu48::error_array error{};
        lu48c(n9, n9, false, 1, std::min(store.eqcoef.size(), store.eqrow.size()), store.eqcoef.data(),
              store.eqrow.data(), keep.data(), cntl, icntl, b.data(), x.data(), error, w2.data(), iw2.data(), info);
        ASSERT_EQ(info[0], 0);
        last_x = x;
    }

    // What the frame keeps after the factorisation of an analysed or modified step.
    static void save_pivots(int32_t k, int32_t lhsnz) {
        auto& store = mgmnz::vars();
        const auto& keep = pvinc5::sol().ikeep1.store();
        const int32_t luno = keep[6 * n9 + 1] - 1;
        const int32_t nkeep = 6 * n9 + 3 * keep[6 * n9 + 4] + 2;
        const std::string_view area = k == 1 ? pivot_work_file::piv1 : pivot_work_file::piv2;
        std::string e = fixed::blanks(70);
        pivot_work_file::start_writing(sequential_fixture::unit, area, false, e);
        pivot_work_file::write_lu48_pivots(
            sequential_fixture::unit, area, n9, std::span<const int32_t>(store.eqrow.data(), luno),
            std::span<const int32_t>(store.eqcol.data(), lhsnz),
            std::span<const int32_t>(keep.data(), static_cast<std::size_t>(nkeep)), nullptr, {8000, 8000}, e);
    }

    // The first position (i, j) outside `lhs` of the kind asked for in step 1's form.
    static std::optional<entry> position(const std::vector<entry>& lhs, permuted_form::where kind) {
        const permuted_form form(n9);
        for (int32_t j = 1; j <= n9; ++j) {
            for (int32_t i = 1; i <= n9; ++i) {
                if (!has(lhs, i, j) && form.of(i, j) == kind) return entry{i, j, 0.75f};
            }
        }
        return std::nullopt;
    }

    // Every new entry of `kinds` (one position each, in order of the list, all different).
    static std::vector<entry> positions(const std::vector<entry>& lhs, const std::vector<permuted_form::where>& kinds) {
        std::vector<entry> found, grown = lhs;
        for (const auto kind : kinds) {
            const auto p = position(grown, kind);
            if (!p) return {};
            found.push_back(*p);
            grown.push_back(*p);
        }
        return found;
    }

    // `base` revalued with its entry (2, 7) moved to the first free place above the blocks:
    // as many entries as step 1, one of them in a new position.
    static void one_entry_moved_above(const std::vector<entry>& base, std::mt19937& rng, std::vector<entry>& moved) {
        moved = revalued(base, rng);
        const auto above = position(base, permuted_form::where::above);
        ASSERT_TRUE(above.has_value());
        moved.erase(std::remove_if(moved.begin(), moved.end(), [](const entry& e) { return e.row == 2 && e.col == 7; }),
                    moved.end());
        moved.push_back(*above);
    }

    mgsim3_args mgsim3;
    int32_t analyses = 0;
    std::function<void()> after_reuse;
    std::vector<float> last_x;
    int32_t store_length = 0;  // 0: room to spare
};

// What the modification leaves in the store for the factorisation.
struct modified_store {
    std::vector<float> values;
    std::vector<int32_t> map, rows, factor_rows, keep, colptr;
    bool operator==(const modified_store&) const = default;
};

modified_store capture(int32_t l) {
    auto& store = mgmnz::vars();
    const auto& keep = pvinc5::sol().ikeep1.store();
    modified_store m;
    m.values.assign(store.eqcoef.data(), store.eqcoef.data() + l);
    m.map.assign(store.eqcol.data(), store.eqcol.data() + l);
    m.rows.assign(store.eqcol.data() + l, store.eqcol.data() + 2 * l);
    const int32_t s = keep[6 * n9 + 1] - 1;
    m.factor_rows.assign(store.eqrow.data(), store.eqrow.data() + s);
    m.keep.assign(keep.begin() + 4 * n9, keep.begin() + 6 * n9 + 2);  // the factor part pointers
    m.colptr.assign(pvinc5::sol().colptr.store().begin(), pvinc5::sol().colptr.store().begin() + n9 + 1);
    return m;
}

TEST_F(ClassicReuse, SamePatternNeedsOneAnalysis) {
    std::mt19937 rng(11);
    const auto base = step1_pattern();
    auto first = step(1, base);
    EXPECT_TRUE(first.analysed);
    for (int32_t k = 2; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const auto r = step(k, revalued(base, rng));
        EXPECT_FALSE(r.analysed);
        EXPECT_FALSE(r.modified);
        EXPECT_EQ(r.lhsnz, static_cast<int32_t>(base.size()));
        EXPECT_FALSE(contains(r.out, "Unable to reuse pivots"));
    }
    EXPECT_EQ(analyses, 1);
}

// A step on the pivot LHS's pattern solves as a fresh analysis of the same LHS does, to
// rounding.
TEST_F(ClassicReuse, ReuseAgreesWithAFreshAnalysis) {
    std::mt19937 rng(13);
    const auto base = step1_pattern();
    step(1, base);
    const auto second = revalued(base, rng);
    ASSERT_FALSE(step(2, second).analysed);
    const std::vector<float> reused = last_x;
    // The same LHS analysed afresh, as a run without reuse ("NRP = yes ;") would.
    mgsim3.rupiv = false;
    ASSERT_TRUE(step(3, second).analysed);
    ASSERT_EQ(reused.size(), last_x.size());
    for (std::size_t i = 0; i < reused.size(); ++i) {
        EXPECT_NEAR(reused[i], last_x[i], 1e-6 * (1.0 + std::abs(last_x[i]))) << i;
    }
}

// A store below twice the entries and N more is enlarged for the next step; the reuse goes on.
TEST_F(ClassicReuse, StoreBelowTwiceTheEntriesGrows) {
    std::mt19937 rng(14);
    const auto base = step1_pattern();
    const auto nz = static_cast<int32_t>(base.size());
    step(1, base);
    store_length = 2 * nz + 2;
    const auto r = step(2, revalued(base, rng));
    EXPECT_FALSE(r.analysed);
    EXPECT_TRUE(contains(r.out, "[Need to increase MinMMNZ to at least " + std::to_string(2 * nz + n9) + " (MGSIM3).]"))
        << r.out;
    EXPECT_GE(mgmnz::vars().minmmnz, 2 * nz + n9);
}

// A step lacking some of the pivot LHS's entries reuses the pivots with zeros there.
TEST_F(ClassicReuse, FewerEntriesReuseWithZeros) {
    std::mt19937 rng(12);
    const auto base = step1_pattern();
    step(1, base);
    auto fewer = revalued(base, rng);
    fewer.erase(std::remove_if(fewer.begin(), fewer.end(),
                               [](const entry& e) { return (e.row == 1 && e.col == 4) || (e.row == 8 && e.col == 9); }),
                fewer.end());
    const auto r = step(2, fewer);
    EXPECT_FALSE(r.analysed);
    EXPECT_EQ(r.lhsnz, static_cast<int32_t>(base.size()));
    EXPECT_EQ(analyses, 1);
}

struct new_entry_case {
    const char* name;
    permuted_form::where kind;
    const char* setting;       // "pivots modify LU48"
    bool keep_adding;
    bool modified;             // the pivot information takes the entry in
    const char* message;       // printed on the way ("" none)
};

// Where a new entry lies decides; the solution is right whichever way the step goes, and a
// fresh analysis is counted only where the entry cannot be taken in.
TEST_F(ClassicReuse, NewEntriesByPlaceAndSetting) {
    using w = permuted_form::where;
    const new_entry_case cases[] = {
        {"above, yes", w::above, "yes", false, true, "Are 1 \"new\" entries above the diagonal blocks."},
        {"above, above only", w::above, "above", false, true, "Are 0 \"new\" entries below the diagonal blocks."},
        {"in a full block, yes", w::in_full_block, "yes", false, true, "Are 1 \"new\" entries in the diagonal blocks."},
        {"in a full block, above only", w::in_full_block, "above", false, false,
         "(Unable to reuse pivots - more LHS entries this time)"},
        {"in a full block, above only, keep adding", w::in_full_block, "above", true, false,
         "Not reusing pivots since are \"new\" entries in"},
        {"in a triangular block above its diagonal", w::in_triangular_above, "yes", false, true, ""},
        {"in a triangular block below its diagonal", w::in_triangular_below, "yes", false, false,
         "would be no longer triangular."},
        {"below", w::below, "yes", false, false, "(Unable to reuse pivots - more LHS entries this time)"},
        {"below, keep adding", w::below, "yes", true, false, "(Unable to reuse pivots - more LHS entries this time)"},
        {"above, no modification", w::above, "no", false, false, "(Unable to reuse pivots - more LHS entries this time)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        units::close(sequential_fixture::unit, units::close_mode::keep);
        create("f.pwk");
        analyses = 0;
        mgsim3 = mgsim3_args{};
        mgsim3.modifypivotinfocmffile = c.setting;
        mgsim3.keepaddingtorupivlhslu48 = c.keep_adding;
        std::mt19937 rng(21);
        const auto base = step1_pattern();
        step(1, base);
        const auto extra = position(base, c.kind);
        ASSERT_TRUE(extra.has_value());
        auto with_new = revalued(base, rng);
        with_new.push_back(*extra);
        const auto r = step(2, with_new);
        EXPECT_EQ(r.modified, c.modified);
        EXPECT_EQ(r.analysed, !c.modified);
        if (c.modified) {
            EXPECT_EQ(r.allabove, c.kind == w::above);
            EXPECT_EQ(r.lhsnz, static_cast<int32_t>(with_new.size()));
            EXPECT_FALSE(contains(r.out, "Unable to reuse pivots")) << r.out;
        }
        if (*c.message) {
            EXPECT_TRUE(contains(r.out, c.message)) << r.out;
        }

        // The structure now analysed or modified is the next step's pivot LHS: the same
        // pattern again needs no analysis.
        const auto again = step(3, revalued(with_new, rng));
        EXPECT_FALSE(again.analysed) << again.out;
        EXPECT_FALSE(again.modified);
        EXPECT_EQ(analyses, c.modified ? 1 : 2);
    }
}

// With keep adding the union grows step by step: a later step that drops the new entry and has
// another one elsewhere still finds the first inside the analysed structure.
TEST_F(ClassicReuse, KeepAddingAnalysesTheUnion) {
    mgsim3.modifypivotinfocmffile = "no";
    mgsim3.keepaddingtorupivlhslu48 = true;
    std::mt19937 rng(31);
    const auto base = step1_pattern();
    step(1, base);
    const auto below = position(base, permuted_form::where::below);
    ASSERT_TRUE(below.has_value());
    auto second = revalued(base, rng);
    second.push_back(*below);
    const auto r2 = step(2, second);
    EXPECT_TRUE(r2.analysed);
    EXPECT_EQ(r2.lhsnz, static_cast<int32_t>(base.size()) + 1);
    EXPECT_TRUE(contains(r2.out, "(Unable to reuse pivots - more LHS entries this time)"));
    // Step 3: the base pattern alone (the new entry gone) reuses the union's pivots.
    const auto r3 = step(3, revalued(base, rng));
    EXPECT_FALSE(r3.analysed);
    EXPECT_EQ(r3.lhsnz, static_cast<int32_t>(base.size()) + 1);
    EXPECT_EQ(analyses, 2);
}

// Without either check a step with more entries gives up before the store is touched, and a
// step with as many entries but one in a new place gives up at that entry.
TEST_F(ClassicReuse, GivingUpRestoresThisStepsLhs) {
    mgsim3.modifypivotinfocmffile = "no";
    std::mt19937 rng(41);
    const auto base = step1_pattern();
    step(1, base);
    std::vector<entry> moved;
    ASSERT_NO_FATAL_FAILURE(one_entry_moved_above(base, rng, moved));
    const auto r = step(2, moved);
    EXPECT_TRUE(r.analysed);
    EXPECT_EQ(r.lhsnz, static_cast<int32_t>(base.size()));
    EXPECT_TRUE(contains(r.out, "(Unable to reuse pivots - one entry in new position)")) << r.out;
}

// A modified step that lacks one of the pivot LHS's entries factorises more entries than it
// brought, and says so.
TEST_F(ClassicReuse, ModifiedStepLackingAnEntry) {
    std::mt19937 rng(51);
    const auto base = step1_pattern();
    step(1, base);
    std::vector<entry> moved;
    ASSERT_NO_FATAL_FAILURE(one_entry_moved_above(base, rng, moved));
    const auto r = step(2, moved);
    EXPECT_TRUE(r.modified);
    EXPECT_FALSE(r.analysed);
    EXPECT_EQ(r.lhsnz, static_cast<int32_t>(base.size()) + 1);
    EXPECT_TRUE(contains(r.out, " as part of modifying pivots for reuse.)")) << r.out;
    EXPECT_EQ(analyses, 1);
}

// Several new entries at once, above the blocks and inside a full and a triangular one: the
// one-at-a-time method (debug switch 108) leaves the store exactly as the standard method
// does, and both factorise to the right solution.
TEST_F(ClassicReuse, OneAtATimeMethodAgreesWithTheStandardOne) {
    using w = permuted_form::where;
    std::mt19937 rng(61);
    const auto base = step1_pattern();
    std::vector<modified_store> results;
    for (const bool one_at_a_time : {false, true}) {
        SCOPED_TRACE(one_at_a_time ? "one at a time" : "standard");
        units::close(sequential_fixture::unit, units::close_mode::keep);
        create("f.pwk");
        mgsim3 = mgsim3_args{};
        mgsim3.modifypivotinfocmffile = "yes";
        mgdebg::debg(108) = one_at_a_time ? 1 : 0;
        mgdebg::debg(94) = 1;  // the map must come out a permutation
        step(1, base);
        const auto extra = positions(base, {w::above, w::in_full_block, w::above, w::in_triangular_above});
        ASSERT_EQ(extra.size(), 4u);
        auto with_new = base;
        with_new.insert(with_new.end(), extra.begin(), extra.end());
        modified_store m;
        after_reuse = [&] { m = capture(mgsim3.lhsnz); };
        const auto r = step(2, with_new);
        after_reuse = nullptr;
        EXPECT_TRUE(r.modified) << r.out;
        EXPECT_FALSE(r.allabove);
        EXPECT_EQ(r.lhsnz, static_cast<int32_t>(with_new.size()));
        EXPECT_EQ(contains(r.out, "MGSIM3MI. LhsnzPivot="), one_at_a_time);
        EXPECT_TRUE(contains(r.out, "Checking new EQCOL values are a permutation"));
        results.push_back(m);
        // The next step on the enlarged pattern reuses it.
        EXPECT_FALSE(step(3, revalued(with_new, rng)).analysed);
    }
    EXPECT_TRUE(results[0] == results[1]);
}

// Which variables occur in which equations: pz twice in E_pz, tv once in E_kr with its
// argument tied to the equation's index (variables pz 1, ob 2, tv 3, hx 4, kr 5; equations
// E_pz 1, E_tv 2, E_hx 3, E_kr 4).
void load_occurrences() {
    auto& m = mrmgcom1::vars();
    m.eqnsubmat.assign(4, 0);
    m.eqnsubmat(1) = 1;
    m.eqnsubmat(4) = 1;
    m.eqoccinfo.store() = {1, 2, 1, 3, 1, 3};
    m.vcoccinfo.store() = {1, 1, 1};
    m.vcoccsinfo.store() = {1, 1, 2};
}

// Debug switch 149 with keep adding: the submatrix of a new entry joins the union, whole for
// pz in E_pz (rows and columns 1 to 4), and by its index pattern for tv in E_kr (rows 8 and 9
// with columns 5 and 6: the diagonal only), so a later step with another entry of the added
// structure needs no analysis.
TEST_F(ClassicReuse, WholeSubmatrixJoinsTheUnion) {
    load_occurrences();
    mgdebg::debg(149) = 1;
    mgsim3.modifypivotinfocmffile = "no";
    mgsim3.keepaddingtorupivlhslu48 = true;
    std::mt19937 rng(81);
    const auto base = step1_pattern();
    int32_t in_block = 0;
    for (const entry& e : base) in_block += e.row <= 4 && e.col <= 4 ? 1 : 0;
    step(1, base);
    auto second = revalued(base, rng);
    second.push_back({4, 1, 0.25f});
    const auto r2 = step(2, second);
    EXPECT_TRUE(r2.analysed);
    EXPECT_TRUE(contains(r2.out, "[New submatrix is of size 4 by 4.]\n  [Eq: E_pz. Var: pz.]")) << r2.out;
    EXPECT_TRUE(contains(r2.out, "[NOCC=2 so not SpecialCase.]"));
    EXPECT_TRUE(contains(r2.out, "NumberNewEntries2=" + std::to_string(16 - in_block - 1)));
    EXPECT_EQ(r2.lhsnz, static_cast<int32_t>(base.size()) + 16 - in_block);
    auto third = revalued(base, rng);
    third.push_back({3, 4, -0.5f});
    const auto r3 = step(3, third);
    EXPECT_FALSE(r3.analysed) << r3.out;
    EXPECT_EQ(analyses, 2);

    // The pattern of tv(f) in E_kr(f): (8, 5) and (9, 6) join beside the new entry (8, 6).
    auto fourth = revalued(base, rng);
    fourth.push_back({3, 4, -0.5f});
    fourth.push_back({8, 6, 0.125f});
    const auto r4 = step(4, fourth);
    EXPECT_TRUE(r4.analysed);
    EXPECT_TRUE(contains(r4.out, "[New submatrix is of size 2 by 2.]")) << r4.out;
    EXPECT_TRUE(contains(r4.out, " [SpecialCase1. New submatrix entry zero in row=1, col=1.]"));
    EXPECT_TRUE(contains(r4.out, " [SpecialCase1. New submatrix entry zero in row=2, col=2.]"));
    EXPECT_TRUE(contains(r4.out, "NumberNewEntries2=2"));
    EXPECT_EQ(r4.lhsnz, r3.lhsnz + 3);
    auto fifth = fourth;
    fifth.push_back({9, 6, 2.0f});
    EXPECT_FALSE(step(5, fifth).analysed);
    EXPECT_EQ(analyses, 3);
}

// Debug switch 147 traces every new entry, naming its equation and variable: from its row and
// column, or the other way round for a transposed LHS.
TEST_F(ClassicReuse, NewEntryNamedByOrientation) {
    mgdebg::debg(147) = 1;
    for (const bool transposed : {false, true}) {
        SCOPED_TRACE(transposed ? "transposed" : "as it is");
        units::close(sequential_fixture::unit, units::close_mode::keep);
        create("f.pwk");
        mgsim3 = mgsim3_args{};
        mgsim3.modifypivotinfocmffile = "yes";
        mgsim3.ludecomposetranspose = transposed;
        const auto base = step1_pattern();
        step(1, base);
        auto second = base;
        second.push_back({6, 2, 0.5f});  // not in step 1's pattern
        const auto r = step(2, second);
        const auto& eqs = factorisation_fixture::equation_names();
        const auto& vars = factorisation_fixture::variable_names();
        const std::string eq = transposed ? eqs[1] : eqs[5], var = transposed ? vars[5] : vars[1];
        EXPECT_TRUE(contains(r.out, "[Eq: " + eq + ". Var: " + var + ".]")) << r.out;
        EXPECT_TRUE(contains(r.out, " in row 6, col 2 (unpermuted LHS).]"));
    }
}

// Debug switch 54: the LHS of the step is kept on a scratch unit, never under a fixed name in
// the working directory, and the next attempt replaces it.
TEST_F(ClassicReuse, OldLhsOnAScratchUnit) {
    mgdebg::debg(54) = 1;
    std::mt19937 rng(71);
    const auto base = step1_pattern();
    step(1, base);
    EXPECT_EQ(classic_reuse::old_lhs().unit, 0);  // no attempt at step 1
    auto second = revalued(base, rng);
    std::stable_sort(second.begin(), second.end(), [](const entry& a, const entry& b) { return a.col < b.col; });
    step(2, second);
    const int32_t unit = classic_reuse::old_lhs().unit;
    ASSERT_NE(unit, 0);
    EXPECT_FALSE(std::filesystem::exists("mgxxx.olh"));
    // Its three block runs: values, rows, the column pointers.
    const auto read_back = [&](const std::vector<entry>& lhs) {
        const int32_t u = classic_reuse::old_lhs().unit;
        std::vector<float> values(lhs.size());
        std::vector<int32_t> rows(lhs.size()), pointers(n9);
        int32_t total = 0;
        std::string tfilpb4 = fixed::blanks(4), e = fixed::blanks(70);
        const auto o = run_state::run([&] {
            r1r1bd(u, "MMNZ1", values, 1, total, "    ", tfilpb4, e);
            rd1i1b(u, rows, 1, total, "    ", tfilpb4, e);
            rd1i1b(u, pointers, 1, total, "    ", tfilpb4, e);
        });
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(total, n9);
        for (std::size_t k = 0; k < lhs.size(); ++k) {
            EXPECT_EQ(values[k], lhs[k].value);
            EXPECT_EQ(rows[k], lhs[k].row);
        }
        EXPECT_EQ(pointers[0], 1);
    };
    read_back(second);
    auto third = revalued(base, rng);
    std::stable_sort(third.begin(), third.end(), [](const entry& a, const entry& b) { return a.col < b.col; });
    step(3, third);
    read_back(third);
    EXPECT_FALSE(std::filesystem::exists("mgxxx.olh"));
}

}  // namespace
