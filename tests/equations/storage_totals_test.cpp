// The storage a simulation needs beyond the model tables, counted by hand on the layout test
// model: the totals, the result positions of the variables, the Data Work file records of the
// updated coefficients and the stops.
#include "equations/storage_totals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/mgdebg.h"
#include "base/run_control.h"
#include "equations/layout_model.h"
#include "support/run_state.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;

class StorageTotals : public run_state::test {
protected:
    void SetUp() override {
        run_state::test::SetUp();
        layout_model::fill();
    }
    // The program's kind is a run-control setting, which a fresh run starts from scratch.
    run_state::outcome count() {
        return run_state::fresh_run([&] {
            kvsprn(program, errmes);
            mgapr3(settings, totals, errmes);
        });
    }
    std::string program = "REVERI";
    mgapr3_settings settings{"mg", true, true, true, false, 9};
    storage_totals totals;
    std::string errmes = fixed::blanks(70);
};

// Kept: PRICE 6 real, COUNT 3 integer (LABEL is a string, BULK not kept, AFTER post-simulation).
// Updated: PRICE 6 and BULK 181. Results: haul 6, tariff 2, level 1, ghost 3 (its size counts
// whatever the program flag), spare 3 ("B"), yield 2.
TEST_F(StorageTotals, CountedByHand) {
    ASSERT_EQ(count().status, -1);
    EXPECT_EQ(totals.tprcm, 6);
    EXPECT_EQ(totals.tpicm, 3);
    EXPECT_EQ(totals.tpucmi8, 187);
    EXPECT_EQ(totals.xsmresi8, 17);
    EXPECT_EQ(totals.tmem, 213);
    EXPECT_EQ(totals.tbcol, 14);  // all but the "B" variable
    EXPECT_EQ(totals.xmcndr, 9 + 2);
    EXPECT_EQ(totals.xrcow, 181);
    const auto& m = mrmgcom1::vars();
    EXPECT_EQ(m.vcwkst.store(), (std::vector<int32_t>{1, 7, 9, 10, 13, 16, 18}));
    // PRICE takes 2 records (6 values), BULK 3 (181 values: one block of 180 more).
    EXPECT_EQ(m.dwkpos.store(), (std::vector<int64_t>{1, 0, 0, 3, 0}));
}

TEST_F(StorageTotals, DataWorkFileRecords) {
    auto& m = mrmgcom1::vars();
    for (const auto& [size, records] : std::vector<std::pair<int32_t, int64_t>>{{0, 2}, {1, 2}, {180, 2}, {181, 3},
                                                                                {360, 3}, {361, 4}}) {
        m.ssz(5) = size;
        EXPECT_EQ(mgcsmr(4, errmes), records) << size;
    }
}

TEST_F(StorageTotals, NoEquationsCountsNothing) {
    settings.doeq = false;
    mgdebg::debg(97) = 1;
    const run_state::outcome o = count();
    ASSERT_EQ(o.status, -1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(totals.tmem, 0);
    EXPECT_EQ(totals.xmcndr, 0);
    EXPECT_EQ(mrmgcom1::vars().vcwkst(1), -9);
}

TEST_F(StorageTotals, SizesNotSettledAtRunTimeLeaveThePositions) {
    settings.runtcs = false;
    settings.didpre = false;
    mgdebg::debg(97) = 1;
    const run_state::outcome o = count();
    ASSERT_EQ(o.status, -1);
    EXPECT_EQ(o.out, "  DRCMEM=6, DICMEM=3\n  DUCMEMI8=187, XSMRESI8=17\n  TMEM=213\n");
    EXPECT_EQ(totals.tmem, 213);
    EXPECT_EQ(totals.tbcol, 0);
    EXPECT_EQ(totals.xmcndr, 0);
    EXPECT_EQ(mrmgcom1::vars().vcwkst.store(), std::vector<int32_t>(7, -9));
    EXPECT_EQ(mrmgcom1::vars().dwkpos.store(), std::vector<int64_t>(5, -9));
}

TEST_F(StorageTotals, NoVariables) {
    mrmgcom1::vars().numvc = 0;
    ASSERT_EQ(count().status, -1);
    EXPECT_EQ(mrmgcom1::vars().vcwkst(1), 1);
    EXPECT_EQ(totals.xsmresi8, 0);
    EXPECT_EQ(totals.tbcol, 0);
    EXPECT_EQ(totals.xmcndr, 9);
}

TEST_F(StorageTotals, Stops) {
    struct stop {
        const char* report;
        void (*change)(mgapr3_settings&, std::string&);
    };
    for (const stop& s : {
             stop{"E-Unexpected CSTP: x", [](mgapr3_settings&, std::string&) { mrmgcom1::vars().cstp(2) = "x"; }},
             stop{"E-Expect UCSHM to be false", [](mgapr3_settings& a, std::string&) { a.ucshm = true; }},
             stop{"E-Expect DIDPRE to be true here", [](mgapr3_settings& a, std::string&) { a.didpre = false; }},
             stop{"E-Expect TPUCMI8=XUCMEM", [](mgapr3_settings&, std::string&) { mrmgcom1::vars().csiufm(5) = "y"; }},
             stop{"E-Unexpected PRNAME NOTREV",
                  [](mgapr3_settings&, std::string& program) { program = "NOTREV"; }},
         }) {
        SCOPED_TRACE(s.report);
        layout_model::fill();
        program = "REVERI";
        settings = mgapr3_settings{"mg", true, true, true, false, 9};
        s.change(settings, program);
        const run_state::outcome o = count();
        EXPECT_EQ(o.status, 4);
        EXPECT_TRUE(contains(o.out, s.report)) << o.out;
    }
}

}  // namespace
