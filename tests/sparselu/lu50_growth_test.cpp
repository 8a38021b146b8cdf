// The store-growth form of the block factorisation: interrupted for room any number of times
// and resumed, it gives the factors of one call with room to spare, bit for bit; faulty
// resumptions stop the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "block_lu.h"
#include "sparselu/lu50_factorise.h"
#include "support/run_state.h"

namespace {

using run_state::contains;

// Drives lu50bg through its interruptions from the caller's side: INFO(1) = 11 marks one, the hold
// arrays keep the state between calls, and hold[32] gives the length wanted next.
// factorise_growing repeats call and enlargement until the factorisation ends, and its result,
// kept in grown, is compared with one call made through block_lu. The stopping tests call lu50bg
// themselves, with LFACT too short or hold altered, and read the printed message and errmes. Each
// test takes its matrix from test_block and needs a successful analysis first, for the pivot order
// and the split at NP.
struct grown {
    std::vector<float> fact;
    std::vector<int32_t> irnf, iptrl, iptru, ip;
    std::array<int32_t, 7> info{};
    float rinfo = 0.0f;
    int32_t interruptions = 0;
    int32_t in_dense_part = 0;  // interruptions at a column of the dense part
};

// lu50bg from the smallest LFACT, grown by `step` beyond what each interruption asks for.
grown factorise_growing(const block_lu::block& lu, int32_t step) {
    const sparse_fixture::sparse& s = lu.s;
    grown g;
    // With 100 entries in 40 rows this is max(102, 40) = 102, the least length the factorisation
    // takes at entry.
    int32_t lfact = std::max(s.ne() + 2, s.m);
    g.fact.assign(static_cast<std::size_t>(lfact), 0.0f);
    g.irnf.assign(g.fact.size(), 0);
    g.iptrl.assign(static_cast<std::size_t>(s.n), 0);
    g.iptru.assign(g.iptrl.size(), 0);
    // A copy, because lu50bg is given IP writable and the caller's later factorise must still
    // start from the analysis's order.
    g.ip = lu.ip;
    std::vector<float> w(static_cast<std::size_t>(s.m));
    std::vector<int32_t> iw(static_cast<std::size_t>(s.m + 2 * s.n));
    // Zero in hold[0] starts a new factorisation. The arrays live outside the loop so that a
    // resumed call finds what the interrupted one left in them.
    std::array<int32_t, 34> hold{};
    std::array<float, 5> hold_real{};
    std::string errmes;
    for (;;) {
        // Built anew each round, since a resize may move fact and irnf and LFACT has changed.
        // RINFO is held by value, so it is carried from call to call through g.rinfo.
        lu50bg_arguments args{{s.m, s.n, s.ne(), 1, s.a.data(), s.irn.data(), s.start.data(), lu.c.cntl.data(),
                               lu.c.icntl.data(), g.ip.data(), lu.iq.data(), lu.np, lfact, g.fact.data(),
                               g.irnf.data(), g.iptrl.data(), g.iptru.data(), w.data(), iw.data(), g.info.data(),
                               g.rinfo},
                              0, nullptr, hold.data(), hold_real.data()};
        lu50bg(args, errmes);
        g.rinfo = args.b.RINFO;
        if (g.info[0] != 11) break;
        ++g.interruptions;
        if (hold[1] > lu.np) ++g.in_dense_part;
        EXPECT_EQ(hold[0], 1);
        // The length asked must exceed the present one, or the loop would make no progress.
        EXPECT_GT(hold[32], lfact);
        lfact = hold[32] + step;
        g.fact.resize(static_cast<std::size_t>(lfact), -1.0f);  // new room holds rubbish
        g.irnf.resize(g.fact.size(), -1);
    }
    EXPECT_EQ(hold[0], 0);
    return g;
}

// A random block with a few dense columns, so that the factorisation has a dense part.
sparse_fixture::sparse test_block(int32_t n, std::mt19937& rng) {
    sparse_fixture::sparse s = sparse_fixture::random_sparse(n, 3, 1.0f, rng);
    std::vector<sparse_fixture::entry> e;
    // Guards against a second entry at the same place, which the analysis refuses as a duplicate.
    std::set<std::pair<int32_t, int32_t>> taken;
    for (int32_t j = 1; j <= n; ++j)
        for (int32_t p = s.start[static_cast<std::size_t>(j - 1)]; p < s.start[static_cast<std::size_t>(j)]; ++p) {
            e.push_back({s.irn[static_cast<std::size_t>(p - 1)], j, s.a[static_cast<std::size_t>(p - 1)]});
            taken.insert({e.back().row, j});
        }
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    // For n = 40 these are columns 13 and 26, each filled in the odd rows 1 to 39 wherever the
    // random pattern has no entry yet.
    for (const int32_t j : {n / 3, 2 * n / 3})
        for (int32_t i = 1; i <= n; i += 2)
            if (taken.insert({i, j}).second) e.push_back({i, j, 0.1f * u(rng)});
    return sparse_fixture::from_entries(n, n, e);
}

TEST(Lu50Growth, ResumedFactorsEqualThoseOfOneLongCall) {
    std::mt19937 rng(53);
    for (const int32_t step : {0, 7}) {
        for (const int32_t n : {40, 150}) {
            const sparse_fixture::sparse s = test_block(n, rng);
            block_lu::block lu(s, {});
            ASSERT_TRUE(lu.analyse());
            const grown g = factorise_growing(lu, step);  // from the analysis's recommended rows
            ASSERT_GE(lu.factorise(1), 0);
            // Without these two checks the comparison could pass on a run that was never
            // interrupted, or only in the sparse part.
            EXPECT_GT(g.interruptions, 1) << n;
            EXPECT_GT(g.in_dense_part, 0) << n;
            ASSERT_EQ(g.info, lu.info);
            EXPECT_EQ(g.rinfo, lu.rinfo);
            EXPECT_EQ(g.iptrl, lu.iptrl);
            EXPECT_EQ(g.iptru, lu.iptru);
            EXPECT_EQ(g.ip, lu.ip);
            // FACT: the sparse part and the dense block; IRNF: the sparse part, the dense rows and
            // the interchanges (beyond them neither is written).
            const int32_t mf = lu.irnf[1], nf = n - lu.np;
            // The dense block takes mf * nf values, but for a small one the rows and interchanges
            // in IRNF reach further: 1 by 1 gives max(1, 2) = 2, while 10 by 10 gives max(100, 20)
            // = 100.
            const auto values = static_cast<std::size_t>(lu.iptrl.back() + std::max(mf * nf, mf + nf));
            const auto indices = static_cast<std::size_t>(lu.iptrl.back() + mf + nf);
            ASSERT_LE(values, g.fact.size());
            EXPECT_EQ(std::vector<float>(g.fact.begin(), g.fact.begin() + values),
                      std::vector<float>(lu.fact.begin(), lu.fact.begin() + values));
            EXPECT_EQ(std::vector<int32_t>(g.irnf.begin(), g.irnf.begin() + indices),
                      std::vector<int32_t>(lu.irnf.begin(), lu.irnf.begin() + indices));
        }
    }
}

class Lu50GrowthStops : public run_state::test {};

TEST_F(Lu50GrowthStops, FaultyResumptions) {
    std::mt19937 rng(59);
    const sparse_fixture::sparse s = test_block(60, rng);
    block_lu::block lu(s, {});
    ASSERT_TRUE(lu.analyse());
    int32_t lfact = std::max(s.ne() + 2, s.m);
    std::vector<float> fact(static_cast<std::size_t>(lfact)), w(static_cast<std::size_t>(s.m));
    std::vector<int32_t> irnf(fact.size()), iptrl(static_cast<std::size_t>(s.n)), iptru(iptrl.size()),
        iw(static_cast<std::size_t>(s.m + 2 * s.n));
    std::array<int32_t, 7> info{};
    std::array<int32_t, 34> hold{};
    std::array<float, 5> hold_real{};
    std::string errmes;
    // Captures by reference, so each call sees the current lfact, array addresses and hold. For
    // the same reason errmes can be read after a stop.
    auto call = [&] {
        lu50bg_arguments args{{s.m, s.n, s.ne(), 1, s.a.data(), s.irn.data(), s.start.data(), lu.c.cntl.data(),
                               lu.c.icntl.data(), lu.ip.data(), lu.iq.data(), lu.np, lfact, fact.data(), irnf.data(),
                               iptrl.data(), iptru.data(), w.data(), iw.data(), info.data(), 0.0f},
                              0, nullptr, hold.data(), hold_real.data()};
        lu50bg(args, errmes);
    };
    call();
    ASSERT_EQ(info[0], 11);
    // The state at the interruption. It is put back before each later faulty call, so that each
    // one is judged from the same point and not from what the previous stop left.
    const std::array<int32_t, 34> saved = hold;
    const auto same = run_state::must_stop(call);  // LFACT not larger
    EXPECT_TRUE(contains(same.out, "[LU50BG. LFACT=")) << same.out;
    EXPECT_EQ(errmes, "E-Expect LFACTExtra > 0");
    hold = saved;
    // One more entry passes the check that LFACT grew at all, but falls short of saved[32], so the
    // second check is the one that stops the run.
    ++lfact;  // larger, but not by what was asked
    fact.resize(static_cast<std::size_t>(lfact));
    irnf.resize(fact.size());
    // As the store form's caller leaves it when the length asked passes the largest store: the
    // user's error (status 1), from a fresh run's exit settings.
    const auto short_again = run_state::fresh_run(call);
    EXPECT_EQ(errmes, "E-Reallocation does not solve problem");
    EXPECT_EQ(short_again.status, 1) << short_again.out;
    EXPECT_TRUE(contains(short_again.out, " %% The LU decomposition of a block needs LFACT=" +
                                              std::to_string(saved[32]) + " but has LFACT=" + std::to_string(lfact) +
                                              " within the largest store, of 2147483647 entries (MMNZ and MMNZ1): the "
                                              "left-hand side is too large for this program; condense the model "
                                              "further or make it smaller."))
        << short_again.out;
    hold = saved;
    // The runs here leave 0 after a finished factorisation and 1 after an interruption; 3 is
    // neither.
    hold[0] = 3;
    run_state::must_stop(call);
    EXPECT_EQ(errmes, "E-Unexpected value of HoldInt50B(1)");
}

// A refactorisation with the earlier pivots (JOB 2) on arrays too short for the dense block
// stops the run before its first dense column passes LFACT; arrays just long enough serve.
TEST_F(Lu50GrowthStops, SameStructureOnArraysTooShortForTheDenseBlock) {
    std::mt19937 rng(61);
    const sparse_fixture::sparse s = test_block(60, rng);
    block_lu::block lu(s, {});
    ASSERT_TRUE(lu.analyse());
    int32_t lfact = 20 * s.ne();
    std::vector<float> fact(static_cast<std::size_t>(lfact)), w(static_cast<std::size_t>(s.m));
    std::vector<int32_t> irnf(fact.size()), iptrl(static_cast<std::size_t>(s.n)), iptru(iptrl.size()),
        iw(static_cast<std::size_t>(s.m + 2 * s.n));
    std::array<int32_t, 7> info{};
    std::array<int32_t, 34> hold{};
    std::array<float, 5> hold_real{};
    std::string errmes;
    auto call = [&](int32_t job) {
        // Every call is a new factorisation, whatever state an earlier stopped call left in hold.
        hold[0] = 0;
        lu50bg_arguments args{{s.m, s.n, s.ne(), job, s.a.data(), s.irn.data(), s.start.data(), lu.c.cntl.data(),
                               lu.c.icntl.data(), lu.ip.data(), lu.iq.data(), lu.np, lfact, fact.data(), irnf.data(),
                               iptrl.data(), iptru.data(), w.data(), iw.data(), info.data(), 0.0f},
                              0, nullptr, hold.data(), hold_real.data()};
        lu50bg(args, errmes);
    };
    call(1);
    ASSERT_EQ(info[0], 0);
    const int32_t mf = irnf[1], nf = s.n - lu.np;
    // Makes the dense values decide the length: 2 by 2 would tie at 4, 3 by 3 gives 9 against 6.
    // It also means that irnf, cut to the same length, still holds the dense rows and
    // interchanges.
    ASSERT_GT(mf * nf, mf + nf);
    const int32_t needed = iptrl.back() + mf * nf;
    // One entry short must still satisfy the least length at entry, otherwise the stop would come
    // from that check and not from the one on the dense block.
    ASSERT_GE(needed - 1, std::max(s.ne() + 2, s.m));
    // Taken before the arrays are cut: JOB 2 works from the earlier factors and structure, and
    // these copies are also the expected result.
    const std::vector<float> roomy_fact = fact;
    const std::vector<int32_t> roomy_irnf = irnf;

    lfact = needed - 1;
    fact.resize(static_cast<std::size_t>(lfact));
    irnf.resize(fact.size());
    const auto o = run_state::must_stop([&] { call(2); });
    EXPECT_TRUE(contains(o.out, " so LFACT=")) << o.out;
    EXPECT_TRUE(contains(o.out, " is too small. [JOB=2]")) << o.out;
    EXPECT_EQ(errmes, "E-LFACT too small. Full column case [JOB=2]");

    lfact = needed;
    // Restores the entry lost in the cut and anything the stopped call overwrote, so that JOB 2
    // again starts from the complete JOB 1 factors.
    fact.assign(roomy_fact.begin(), roomy_fact.begin() + lfact);
    irnf.assign(roomy_irnf.begin(), roomy_irnf.begin() + lfact);
    call(2);
    EXPECT_GE(info[0], 0);
    // The matrix and the pivots are unchanged, so the refactorisation must reproduce the values
    // exactly, up to the last entry of the dense block.
    EXPECT_EQ(std::vector<float>(fact.begin(), fact.begin() + needed),
              std::vector<float>(roomy_fact.begin(), roomy_fact.begin() + needed));
}

}  // namespace
