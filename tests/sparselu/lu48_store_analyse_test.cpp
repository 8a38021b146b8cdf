// The analysis on the nonzero store: a store that starts with room only for the entries
// grows whenever a block's analysis runs short and, without compaction, gives exactly the
// analysis of a store long enough from the start (and of the analysis on arrays); with
// compaction the factors solve as LAPACK does; faulty input ends the run with its message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/kvbas1_variables.h"
#include "base/mgdebg.h"
#include "lu48_fixture.h"
#include "lu_bench/generated_matrices.h"
#include "sparselu/mgmnz.h"
#include "store_fixture.h"

namespace {

using lu48_fixture::entry;
using lu48_fixture::run;

// What the analysis leaves: KEEP, the kept pattern, the map and the counts.
struct analysis_result {
    std::vector<int32_t> keep, pattern, map;
    lu48::info_array info{};
    float rinfo = 0.0f;
};

class Lu48StoreAnalysis : public store_fixture::store_test {
protected:
    static run equilibrium(int32_t order, uint64_t seed) {
        lu_bench::equilibrium_shape shape;
        shape.order = order;
        shape.seed = seed;
        return run(order, order, lu48_fixture::entries_of(lu_bench::equilibrium_matrix(shape)));
    }
    // A square matrix of about `per_column` random entries a column and a diagonal of 2: one
    // large block whose analysis fills in well beyond the entries.
    static run random_matrix(int32_t order, int32_t per_column, uint32_t seed) {
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int32_t> row(1, order);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        std::vector<entry> entries;
        std::vector<int32_t> seen(static_cast<std::size_t>(order) + 1, 0);
        for (int32_t j = 1; j <= order; ++j) {
            seen[static_cast<std::size_t>(j)] = j;
            entries.push_back({j, j, 2.0f});
            for (int32_t k = 0; k < per_column; ++k) {
                const int32_t i = row(rng);
                if (seen[static_cast<std::size_t>(i)] == j) continue;
                seen[static_cast<std::size_t>(i)] = j;
                entries.push_back({i, j, u(rng)});
            }
        }
        return run(order, order, entries);
    }
    // The store of `length` words in each array holding the entries.
    void load_store(const run& r, int32_t length) {
        mgmnz::allmnz2(s.eqcoef.allocated() ? 'd' : 'p', length, length, length, errmes);
        for (int32_t k = 1; k <= r.ne(); ++k) {
            const entry& e = r.entries[static_cast<std::size_t>(k - 1)];
            s.eqcoef(k) = e.value;
            s.eqrow(k) = e.row;
            s.eqcol(k) = e.col;
        }
    }
    int32_t analyse_on_store(const run& r, int32_t job = 1) {
        if (job != 2) keep.assign(static_cast<std::size_t>(r.layout().length_for_any_nb(true)), 0);
        std::vector<int32_t> iw(static_cast<std::size_t>(6 * r.m + 3 * r.n), 1);
        lu48ag(r.m, r.n, r.ne(), job, keep.data(), r.cntl, r.icntl, iw.data(), info, rinfo, mgdebg::mmdeb,
               mgdebg::vars().debg.data(), errmes);
        return info[0];
    }
    analysis_result result(const run& r) const {
        analysis_result a{keep, {}, {}, info, rinfo};
        const int32_t kept = keep[static_cast<std::size_t>(r.layout().iptro() + r.n)] - 1;
        for (int32_t p = 1; p <= kept; ++p) a.pattern.push_back(s.eqrow(p));
        for (int32_t k = 1; k <= r.ne(); ++k) a.map.push_back(s.eqcol(k));
        return a;
    }
    // The store's factors (lu48bg after the analysis) solve as LAPACK does in double.
    void expect_store_factors_solve(const run& r) {
        std::vector<int32_t> map(r.ne());
        for (int32_t k = 1; k <= r.ne(); ++k) map[static_cast<std::size_t>(k - 1)] = s.eqcol(k);
        std::vector<float> w(static_cast<std::size_t>(r.m));
        std::vector<int32_t> iw(static_cast<std::size_t>(2 * r.m + 2 * r.n));
        int32_t job = 1;
        lu48::info_array factorise_info{};
        float factorise_rinfo = 0.0f;
        lu48bg(r.m, r.n, r.ne(), job, map.data(), keep.data(), r.cntl, r.icntl, w.data(), iw.data(), factorise_info,
               factorise_rinfo, mgdebg::mmdeb, mgdebg::vars().debg.data(), errmes);
        ASSERT_EQ(factorise_info[0], 0);

        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        std::vector<float> b(static_cast<std::size_t>(r.n));
        for (float& v : b) v = u(rng);
        std::vector<float> rhs(b), x(b.size()), wc(4 * b.size());
        std::vector<int32_t> iwc(b.size());
        lu48::error_array error{};
        lu48::info_array solve_info{};
        lu48c(r.m, r.n, false, 1, std::min(s.eqcoef.size(), s.eqrow.size()), s.eqcoef.data(), s.eqrow.data(),
              keep.data(), r.cntl, r.icntl, rhs.data(), x.data(), error, wc.data(), iwc.data(), solve_info);
        ASSERT_EQ(solve_info[0], 0);
        const std::vector<double> bd(b.begin(), b.end());
        const auto ref = dense_oracle::lapack_solve(r.dense(), bd);
        ASSERT_EQ(ref.info, 0);
        double err = 0, xnorm = 0;
        for (std::size_t i = 0; i < ref.x.size(); ++i) {
            err = std::max(err, std::abs(x[i] - ref.x[i]));
            xnorm = std::max(xnorm, std::abs(ref.x[i]));
        }
        constexpr double eps = std::numeric_limits<float>::epsilon();
        EXPECT_LE(err / xnorm, 50.0 * r.n * eps / ref.rcond);
        EXPECT_LE(dense_oracle::backward_error(r.dense(), x, bd), 20.0L * r.n * eps);
    }
    static int32_t count(const std::string& text, const std::string& part) {
        int32_t c = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++c;
        return c;
    }

    std::vector<int32_t> keep;
    lu48::info_array info{};
    float rinfo = 0.0f;
};

// A row at the end of a full row file may start one position earlier (as lu50a does), which a
// long store never needs; for these matrices that choice changes no pivot, so the grown
// analysis is the long one's.
TEST_F(Lu48StoreAnalysis, TinyStoreGrownWithoutCompactionGivesTheAnalysisOfALongOne) {
    mgdebg::debg(138) = 1;  // the store keeps growing rather than turn compaction on
    for (const uint32_t seed : {1u, 2u, 3u}) {
        for (const bool exact : {true, false}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << (exact ? " exact" : " by the increase rate"));
            mgdebg::debg(128) = exact ? 1 : 0;
            run r = seed == 3 ? equilibrium(600, seed) : random_matrix(150 * static_cast<int32_t>(seed), 3, seed);
            ASSERT_EQ(r.analyse(1, 40 * r.ne()), 0);

            load_store(r, 40 * r.ne());
            ASSERT_EQ(analyse_on_store(r), 0);
            const analysis_result roomy = result(r);
            EXPECT_EQ(roomy.keep, r.keep);
            for (const std::size_t k : {0u, 1u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u})
                EXPECT_EQ(roomy.info[k], r.analyse_info[k]) << "INFO(" << k + 1 << ")";
            EXPECT_EQ(roomy.rinfo, r.rinfo);

            load_store(r, 2 * r.ne());
            const int32_t grown_before = s.numnwalnz;
            const auto o = run_state::run([&] { EXPECT_EQ(analyse_on_store(r), 0); });
            const analysis_result grown = result(r);
            const int32_t growths = s.numnwalnz - grown_before;
            EXPECT_GT(growths, exact ? 2 : 0);
            EXPECT_EQ(count(o.out, "[Exit from LU50AG since must increase MMNZ, MMNZ1 and MMNZ2"), growths);
            EXPECT_EQ(grown.keep, roomy.keep);
            EXPECT_EQ(grown.pattern, roomy.pattern);
            EXPECT_EQ(grown.map, roomy.map);
            EXPECT_EQ(grown.rinfo, roomy.rinfo);
            for (const std::size_t k : {0u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u})
                EXPECT_EQ(grown.info[k], roomy.info[k]) << "INFO(" << k + 1 << ")";
            EXPECT_EQ(grown.info[1], growths);  // every shortage suspended, none compacted
            EXPECT_GE(grown.info[2], roomy.info[2]);
            EXPECT_EQ(kvbas1_variables::vars().compresslu48a, "no ");
        }
    }
}

// Compaction from the start ("yes", "few") or turned on by the store growth when it gives up
// growing ("no" after a few growths): the choices may differ, the factors must not.
TEST_F(Lu48StoreAnalysis, CompactingAnalysisOnATinyStoreFactorisesAccurately) {
    int32_t switched_on = 0;
    for (const char* policy : {"yes", "few", "no "}) {
        for (const uint32_t seed : {4u, 5u}) {
            SCOPED_TRACE(testing::Message() << "policy " << policy << " seed " << seed);
            kvbas1_variables::vars().compresslu48a = policy;
            s.numnwalnz = policy[0] == 'n' ? 4 : 0;  // grown often before: the next growth gives up
            run r = random_matrix(300, 3, seed);
            load_store(r, 2 * r.ne());
            const auto o = run_state::run([&] { EXPECT_EQ(analyse_on_store(r), 0); });
            if (run_state::contains(o.out, "are turning on compression within LU48AG")) {
                ++switched_on;
                EXPECT_EQ(kvbas1_variables::vars().compresslu48a, "yes");
            }
            expect_store_factors_solve(r);
        }
    }
    EXPECT_GT(switched_on, 0);
}

TEST_F(Lu48StoreAnalysis, DebugLinesPerBlockAndTheSummaries) {
    for (const int32_t k : {112, 113, 117, 127, 128, 138, 178}) mgdebg::debg(k) = 1;
    kvbas1_variables::vars().pgknowscputimes = true;
    kvbas1_variables::vars().compresslu48a = "few";
    run r = random_matrix(200, 3, 9);
    load_store(r, 2 * r.ne());
    const auto o = run_state::run([&] { EXPECT_EQ(analyse_on_store(r), 0); });
    for (const char* line : {" [LU48AX. Calling LU50AX, JB=", "LU48AG. Block ", " (non-triangular      ). CPU=",
                             " There were ", " reallocations of MMNZ etc in LU48AG via routine MGSVRAMNZ.",
                             "  CPU time for these reallocations was ", " [LU48AG. Minimum value of MMNZ to analyse is ",
                             "    Estimate of minimum value to factorise is "})
        EXPECT_TRUE(run_state::contains(o.out, line)) << line << "\n" << o.out;
    // Grown by exactly what each suspension asked for: the last request is the store's length.
    const std::string lead = "to at least ";
    const auto at = o.out.rfind(lead);
    ASSERT_NE(at, std::string::npos) << o.out;
    EXPECT_EQ(std::stoi(o.out.substr(at + lead.size())), s.eqcoef.size());
}

TEST_F(Lu48StoreAnalysis, FaultyArgumentsAndEntriesEndTheRun) {
    const run r = equilibrium(100, 1);
    struct fault {
        const char* what;
        int32_t m, job, length, bad_row;
        std::string line, text;
        bool no_entries = false;
    };
    const std::vector<fault> faults{
        {"order 0", 0, 1, 2 * r.ne(), 0, "", "E-Expect M and N > 0"},
        {"no entries", 100, 1, 2 * r.ne(), 0, "", "E-Expect NE > 0", true},
        {"JOB 4", 100, 4, 2 * r.ne(), 0, "JOB=4", "E-Unexpected JOB"},
        {"store too short", 100, 1, 2 * r.ne() - 1, 0,
         "LA=" + std::to_string(2 * r.ne() - 1) + ", NE=" + std::to_string(r.ne()), "E-Expect LA >= 2*NE"},
        {"row 0", 100, 1, 2 * r.ne(), 1, "Index out of range for entry in position7.", "E-Index out of range"},
    };
    for (const fault& f : faults) {
        SCOPED_TRACE(f.what);
        run faulty = r;
        faulty.m = faulty.n = f.m;
        if (f.bad_row != 0) faulty.entries[6] = {0, 3, 1.0f};
        load_store(faulty, f.length);
        if (f.no_entries) faulty.entries.clear();
        const auto o = run_state::must_stop([&] { analyse_on_store(faulty, f.job); });
        EXPECT_TRUE(run_state::contains(o.out, f.line)) << o.out;
        EXPECT_EQ(errmes.substr(0, f.text.size()), f.text);
    }
    run faulty = r;
    faulty.entries[6] = {0, 3, 1.0f};
    load_store(faulty, 2 * r.ne());
    const auto named = run_state::must_stop([&] { analyse_on_store(faulty); });
    EXPECT_TRUE(run_state::contains(named.out, "Row and column indices are 0 and 3 while N=100.")) << named.out;
}

// A duplicate ends the run as the user's error where the block triangular form is computed
// (JOB = 1) and is summed otherwise (JOB = 3).
TEST_F(Lu48StoreAnalysis, DuplicateEntry) {
    run r = random_matrix(100, 2, 11);
    r.entries.push_back(r.entries[10]);
    load_store(r, 4 * r.ne());
    const auto o = run_state::must_stop([&] { analyse_on_store(r, 1); });
    EXPECT_TRUE(run_state::contains(o.out, "Duplicate entry in position ")) << o.out;
    EXPECT_TRUE(run_state::contains(o.out, "Mend the description or the Equations file.")) << o.out;
    EXPECT_EQ(o.status, 1);  // the model's entries: the user's error
    EXPECT_EQ(errmes.substr(0, 17), "E-Duplicate entry");

    load_store(r, 4 * r.ne());
    const auto summed = run_state::run([&] { analyse_on_store(r, 3); });
    EXPECT_EQ(summed.status, -1) << summed.out;
    EXPECT_EQ(info[0], 1);
    EXPECT_EQ(info[10], 1);
}

// Returns with an error code still write the exit report; after faulty permutations it shows
// the lengths the caller passed.
TEST_F(Lu48StoreAnalysis, ErrorReturnsWriteTheExitReport) {
    run singular = equilibrium(100, 1);
    std::erase_if(singular.entries, [](const entry& e) { return e.col == 5; });
    singular.icntl[6] = 1;
    load_store(singular, 4 * singular.ne());
    const auto o = run_state::run([&] { EXPECT_EQ(analyse_on_store(singular), -4); });
    EXPECT_TRUE(run_state::contains(o.out, " [LU48AG. Minimum value of MMNZ to analyse is ")) << o.out;

    const run r = equilibrium(100, 1);
    load_store(r, 4 * r.ne());
    keep.assign(static_cast<std::size_t>(r.layout().length_for_any_nb(true)), 0);  // not permutations
    info[2] = 4242;
    info[3] = 4343;
    const auto faulty = run_state::run([&] { EXPECT_EQ(analyse_on_store(r, 2), -5); });
    EXPECT_TRUE(run_state::contains(faulty.out, "Minimum value of MMNZ to analyse is 4242.")) << faulty.out;
    EXPECT_TRUE(run_state::contains(faulty.out, "Estimate of minimum value to factorise is 4343.]")) << faulty.out;
}

// Each block's analysis is bracketed by arithmetic checks that name the block, and switch
// 136 pauses before every call (a run without a terminal does not wait) ahead of the
// analysis's own pause.
TEST_F(Lu48StoreAnalysis, ArithmeticChecksAndThePauseAroundEachBlock) {
    mgdebg::debg(136) = 1;
    kvbas1_variables::vars().arithmeticproblemfatal = false;
    run r = random_matrix(200, 3, 9);
    load_store(r, 4 * r.ne());
    const auto o = run_state::run([&] {
        std::feraiseexcept(FE_OVERFLOW);  // left over from before the analysis
        EXPECT_EQ(analyse_on_store(r), 0);
    });
    const auto block = o.out.find("before calling LU50AG for block number        ");
    ASSERT_NE(block, std::string::npos) << o.out;
    EXPECT_LT(o.out.find("%%WARNING. Have encountered the following arithmetic problem(s)"), block) << o.out;
    EXPECT_EQ(count(o.out, "calling LU50AG for block number"), 1) << o.out;  // reported once, then cleared
    const auto about = o.out.find("About to call LU50AG. C/R to continue");
    ASSERT_NE(about, std::string::npos) << o.out;
    EXPECT_LT(block, about);
    EXPECT_LT(about, o.out.find("Called LU50AG. C/R to continue")) << o.out;
    EXPECT_EQ(count(o.out, "About to call LU50AG."), count(o.out, "Called LU50AG.")) << o.out;
}

}  // namespace
