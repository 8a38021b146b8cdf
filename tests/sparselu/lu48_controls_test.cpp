#include <gtest/gtest.h>

#include <vector>

#include "base/mgdebg.h"
#include "sparselu/lu48_controls.h"
#include "sparselu/lu48_keep.h"
#include "support/run_state.h"

namespace {

using Lu48Controls = run_state::test;

TEST_F(Lu48Controls, DefaultsAndTheDenseSwitchUnderDebugSwitch207) {
    lu48::cntl_array cntl{};
    lu48::icntl_array icntl{};
    cntl.fill(-1.0f);
    icntl.fill(-1);
    lu48i(cntl, icntl);
    EXPECT_EQ(cntl, (lu48::cntl_array{0.4f, 0.1f, 0.0f, 0.0f, 0.05f}));
    EXPECT_EQ(icntl, (lu48::icntl_array{0, 0, 0, 3, 256, 1, 1, 0, 10}));

    mgdebg::debg(207) = 1;
    lu48i(cntl, icntl);
    EXPECT_EQ(cntl, (lu48::cntl_array{0.5f, 0.1f, 0.0f, 0.0f, 0.05f}));
    EXPECT_EQ(icntl, (lu48::icntl_array{0, 0, 0, 3, 256, 1, 1, 0, 10}));
}

// The sections follow one another without gaps or overlaps, and the slot behind IPTRO's
// N+1 pointers is KBLOCK, whose block 1 word is NB.
TEST(Lu48KeepLayout, SectionsTileTheArray) {
    for (const auto& [m, n] : {std::pair{1, 1}, std::pair{4, 4}, std::pair{3, 7}, std::pair{7, 3}}) {
        const lu48::keep_layout k(m, n);
        SCOPED_TRACE(testing::Message() << "M=" << m << " N=" << n);
        EXPECT_EQ(k.iptrl(), m + n);  // behind the two permutations
        EXPECT_EQ(k.iptru(), k.iptrl() + n);
        EXPECT_EQ(k.iptrd(), k.iptru() + n);
        EXPECT_EQ(k.iptro(), k.iptrd() + n + 1);  // IPTRD has N+1 pointers
        EXPECT_EQ(k.iptro() + n + 1, k.kblock());
        EXPECT_EQ(k.nblock(), m + 5 * n);
        EXPECT_EQ(k.mblock(), k.nblock() + 1);
        EXPECT_EQ(k.block_count(), k.block_factor_start(1));
        // Three words per block, the last block's last word ends the stored part.
        const int32_t nb = n;
        EXPECT_EQ(k.block_order(1), k.nblock() + 3);
        EXPECT_EQ(k.block_np(1), k.block_order(1) + 1);
        EXPECT_EQ(k.block_factor_start(nb), k.lblock(nb));
        EXPECT_EQ(k.stored_length(nb), k.lblock(nb));
        EXPECT_EQ(k.block_changed_columns(nb, nb), k.used_length(nb, true));
        EXPECT_EQ(k.length_for_any_nb(false), int64_t{m} + 8 * n + 2);
        EXPECT_EQ(k.length_for_any_nb(true), int64_t{m} + 9 * n + 2);
    }
}

TEST(Lu48KeepLayout, LengthsOfTheLargestOrderDoNotOverflow) {
    const lu48::keep_layout k(400000000, 400000000);
    EXPECT_EQ(k.length_for_any_nb(true), 400000000LL * 10 + 2);
}

// The table of what each LU50 routine receives, for every JOB of the analysis and for the
// factorisation, with and without changed columns.
TEST(Lu48ToLu50Controls, MappingTable) {
    const lu48::cntl_array cntl{0.4f, 0.25f, 1e-9f, 1e-7f, 0.05f};
    lu48::icntl_array icntl{6, 7, 4, 3, 256, 1, 1, 0, 10};
    const lu48::keep_layout layout(5, 5);
    const int32_t nb = 2;
    std::vector<int32_t> keep(static_cast<std::size_t>(layout.used_length(nb, true)), -99);
    keep[static_cast<std::size_t>(layout.block_changed_columns(nb, 2) - 1)] = 3;

    struct row {
        int job;  // 0: factorisation
        int32_t icntl8;
        lu48::lu50_icntl_array expected;
    };
    const row rows[] = {
        {1, 0, {6, 7, 0, 3, 256, 0, 0}}, {2, 0, {6, 7, 0, 1, 256, 0, 2}}, {3, 0, {6, 7, 0, 3, 256, 0, 1}},
        {0, 0, {6, 7, 0, 3, 256, 0, 0}}, {1, 1, {6, 7, 0, 3, 256, 3, 0}}, {0, 1, {6, 7, 0, 3, 256, 3, 0}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << "JOB=" << r.job << " ICNTL(8)=" << r.icntl8);
        icntl[7] = r.icntl8;
        const lu48::lu50_controls c =
            r.job == 0 ? lu48::lu50_controls_for_factorisation(cntl, icntl, layout, keep, nb, 2)
                       : lu48::lu50_controls_for_analysis(cntl, icntl, r.job, layout, keep, nb, 2);
        EXPECT_EQ(c.cntl, (lu48::lu50_cntl_array{0.4f, 0.25f, 1e-9f, 1e-7f}));
        EXPECT_EQ(c.icntl, r.expected);
    }
}

}  // namespace
