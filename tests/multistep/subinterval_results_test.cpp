// Subintervals combined: percentage changes compound over subintervals (subtotals scaled by
// the cumulative result before the subinterval), changes add, values not accumulated are
// replaced; the per-slot pass through extrapolation, report, combination and the ENS and PNS
// work files over two subintervals; the copies between those files and their checks.
#include "multistep/subinterval_results.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/release_info.h"
#include "base/run_control.h"
#include "base/run_passes.h"
#include "base/units.h"
#include "files/unit_pool.h"
#include "base/installation_constants.h"
#include "har/component_lists.h"
#include "har/sequential_blocks.h"
#include "result_tables.h"
#include "support/run_state.h"
#include "work_unit.h"

namespace {

using run_state::contains;

// Exercises mgcbs2, which combines the vectors handed to it, so no work files are needed; the
// variable types still come from the shared tables filled by result_tables::set_up.
class SubintervalCombination : public run_state::test {
protected:
    bool scpvoc = false;
    std::string errmes = fixed::blanks(80);
};

TEST_F(SubintervalCombination, ByVariableType) {
    // For "p" the result is end + ext + pnd ext / 100. In the cumulative slot end equals pnd; in a
    // subtotal they differ, as in 4 + 5 + 10 5/100 = 9.5. Type "c" leaves pnd out, and "n" leaves
    // out both.
    struct combine_case {
        const char* what;
        const char* type;
        int32_t ksint;
        float ext, end, pnd;  // this subinterval's result, the slot's before it, the cumulative before it
        float result;
        // Expected once a combined percentage comes to -100: -50 - 100 + 50 = -100, and from there
        // -100 + 37 - 37 stays put. The plain copy in subinterval 1 leaves the flag false even at
        // -150.
        bool scpvoc;
    };
    const std::vector<combine_case> cases{
        {"cumulative percentage", "p", 2, 10.0f, 10.0f, 10.0f, 21.0f, false},
        {"subtotal percentage", "p", 2, 5.0f, 4.0f, 10.0f, 9.5f, false},
        {"change", "c", 2, 4.0f, 3.0f, 50.0f, 7.0f, false},
        {"not accumulated", "n", 2, 4.0f, 3.0f, 50.0f, 4.0f, false},
        {"reaches -100", "p", 2, -100.0f, -50.0f, -50.0f, -100.0f, true},
        {"stays at -100", "p", 3, 37.0f, -100.0f, -100.0f, -100.0f, true},
        {"first subinterval copies", "p", 1, -150.0f, 0.0f, 0.0f, -150.0f, false},
    };
    for (const combine_case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        result_tables::set_up({{"vone", c.type}}, 0, errmes);
        // The inherited SetUp() does not reset this member, and the last case expects false right
        // after one that raised it.
        scpvoc = false;
        // Goes in as the slot's result before the subinterval and comes back as the combined one.
        std::vector<float> end{c.end};
        mgcbs2(c.ksint, std::vector<float>{c.ext}, end, std::vector<float>{c.pnd}, scpvoc, errmes);
        EXPECT_FLOAT_EQ(end[0], c.result);
        EXPECT_EQ(scpvoc, c.scpvoc);
    }
    SetUp();
    result_tables::set_up({{"qodd", "q"}}, 0, errmes);
    std::vector<float> end{0.0f};
    const auto o = run_state::must_stop(
        [&] { mgcbs2(2, std::vector<float>{1.0f}, end, std::vector<float>{0.0f}, scpvoc, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Unexpected variable type")) << o.out;
}

// Two result variables (percentage change, change), one subtotal, the ENS and PNS work
// files and a CND Work file holding the retained list.
class SubintervalFiles : public run_state::dir_test {
protected:
    // Runs before each test and again between the cases of Stops, which alter slot, so the slot is
    // emptied and filled anew here.
    void SetUp() override {
        run_state::dir_test::SetUp();
        errmes = fixed::blanks(80);
        slot = {};
        kvscmp(errmes);  // the build's compiler code, as the program's start stores it
        result_tables::set_up({{"pgrow", "p"}, {"cadd", "c"}}, 1, errmes);
        ensun = open_work("ens.wk");
        pnsun = open_work("pns.wk");
        const int32_t cnd = open_work("cnd.wk");
        wrptr(cnd, "SLXR", "4b", "retained", 2, std::vector<int32_t>{1, 1}, 0, std::vector<int32_t>{0}, errmes);
        // Closed but kept, since the slot passes this file on by name in cndwkfil, while the ENS
        // and PNS files stay open and are passed as unit numbers.
        units::close(cnd, units::close_mode::keep);
        slot.isextp = true;
        slot.nmstsl = 2;
        slot.mstsl = {2, 4, 0};
        slot.kmstsl = 2;
        slot.nsubto = 1;
        slot.setting = {"euler", 6, 0};
        slot.iscndwkfil = true;
        slot.slxoncndwk = true;
        slot.cndwkfil = "cnd.wk";
        slot.slxop = true;
        slot.ensun = ensun;
        slot.ensop = true;
        slot.pnsun = pnsun;
        slot.pnsop = true;
    }
    int32_t open_work(const char* name) { return open_test_work_file(name, errmes); }
    // Both calculations of slot k ended with these values, so the extrapolation gives them.
    void calculations(int32_t k, std::array<float, 2> values) {
        for (int32_t m = 1; m <= 2; ++m) {
            for (int32_t col = 1; col <= 2; ++col) {
                // Indexed by column, slot and calculation. The values stay in the shared solution,
                // so a slot can be run again in a later subinterval without setting them anew.
                pvinc5::sol().mstsol_at(col, k, m) = values[static_cast<std::size_t>(col - 1)];
            }
        }
    }
    // Holds just the slot handled last, so it has to be copied out before the next mgpext call.
    std::vector<float> endsol() const { return {pvinc5::sol().endsol(1), pvinc5::sol().endsol(2)}; }
    // The slots of subinterval ksint, subtotal first, after the driver's rewinds.
    void subinterval(int32_t ksint) {
        // The files are sequential with one record per slot, and mgpext carries on from the
        // current position, so each subinterval has to start at the top.
        units::rewind(ensun);
        units::rewind(pnsun);
        slot.ksint = ksint;
        // The records lie in this order. mgpext checks the subtotal number of the record it reads
        // and stops on a mismatch, as the second case of Stops shows.
        for (const int32_t k : {2, 1}) {
            slot.ksubto = k;
            const auto o = run_state::run([&] { mgpext(slot, report, scpvoc, kpslx, errmes); });
            EXPECT_EQ(o.status, -1) << o.out;
            after.push_back(endsol());
        }
    }

    struct report_call {
        int32_t ksubto;
        std::vector<float> extsol;
        std::vector<int32_t> slxcmp;
    };
    std::vector<report_call> reports;
    // ext is a view of storage owned elsewhere, so the values are copied into vectors that can
    // still be compared after later slots have run.
    multistep::extrapolation_report report = [this](int32_t k, std::span<const float> ext,
                                                    const multistep::retained_list& slx, std::string&) {
        reports.push_back({k, {ext.begin(), ext.end()}, {slx.slxcmp.begin(), slx.slxcmp.end()}});
    };
    multistep::subinterval_slot slot;
    std::vector<std::vector<float>> after;
    int32_t ensun = 0, pnsun = 0;
    bool scpvoc = false, kpslx = false;
    std::string errmes = fixed::blanks(80);
};

TEST_F(SubintervalFiles, TwoSubintervalsThroughTheWorkFiles) {
    // Before subinterval 1 there is no earlier result, so mgceps writes PNS records of zeros
    // marked as subinterval 0. Before a later ksint it copies the ENS records of ksint - 1 to PNS.
    // It must run before the slots, which combine with what it leaves.
    mgceps(ensun, pnsun, true, true, 1, false, false, 1, errmes);
    calculations(2, {4.0f, 1.0f});
    calculations(1, {10.0f, 3.0f});
    subinterval(1);
    EXPECT_TRUE(kpslx);
    // No rewind is needed between the slots and mgceps, unlike between mgceps and the slots. It
    // also loads pndsol from the cumulative record, the value that scales the cross terms of both
    // slots in subinterval 2.
    mgceps(ensun, pnsun, true, true, 1, false, false, 2, errmes);
    EXPECT_EQ(pvinc5::sol().pndsol(1), 10.0f);  // the cumulative result so far
    calculations(2, {5.0f, 2.0f});
    calculations(1, {10.0f, 4.0f});
    subinterval(2);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0], (std::vector<float>{4.0f, 1.0f}));
    EXPECT_EQ(after[1], (std::vector<float>{10.0f, 3.0f}));
    EXPECT_EQ(after[2], (std::vector<float>{9.5f, 3.0f}));   // 4 + 5 + 10 5/100
    // 10 + 10 + 10 10/100 = 21, and the change adds up to 3 + 4 = 7.
    EXPECT_EQ(after[3], (std::vector<float>{21.0f, 7.0f}));
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[2].ksubto, 2);
    // The report shows the subinterval's own 5 and 2, not the combined 9.5 and 3.
    EXPECT_EQ(reports[2].extsol, (std::vector<float>{5.0f, 2.0f}));
    EXPECT_EQ(reports[3].slxcmp, (std::vector<int32_t>{1, 1}));
    // The ENS records of subinterval 2 become the PNS records (subinterval 2 now included).
    mgceps(ensun, pnsun, true, true, 1, false, false, 3, errmes);
    // The cumulative record is the last one copied, so endsol is left holding it as well.
    EXPECT_EQ(endsol(), (std::vector<float>{21.0f, 7.0f}));
    EXPECT_EQ(pvinc5::sol().pndsol(1), 21.0f);
    EXPECT_EQ(pvinc5::sol().pndsol(2), 7.0f);
    // Back to the subtotal's record, which the call for slot 2 has to read first.
    units::rewind(pnsun);
    slot.ksint = 3;
    slot.ksubto = 2;
    const auto o = run_state::run([&] { mgpext(slot, report, scpvoc, kpslx, errmes); });
    EXPECT_EQ(o.status, -1) << o.out;
    // Slot 2 still holds 5 and 2 from the previous subinterval: 9.5 + 5 + 1.05 = 15.55, and 3 + 2
    // = 5.
    EXPECT_EQ(endsol(), (std::vector<float>{9.5f + 5.0f + 21.0f * 5.0f / 100.0f, 5.0f}));
}

TEST_F(SubintervalFiles, OneCalculationTakesItsSolutionWithoutReportOrCombination) {
    slot.isextp = false;
    slot.nmstsl = 1;
    slot.kmstsl = 2;
    // Without a PNS file there is no earlier result to combine with, so 12 and -3 come through
    // unchanged although ksint is 2.
    slot.pnsop = false;
    slot.ksint = 2;
    calculations(1, {12.0f, -3.0f});
    slot.ksubto = 1;
    mgpext(slot, report, scpvoc, kpslx, errmes);
    EXPECT_EQ(endsol(), (std::vector<float>{12.0f, -3.0f}));
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(kpslx);
}

TEST_F(SubintervalFiles, WithoutTheAutomaticAccuracysAcceptanceNothingIsCopied) {
    mgceps(ensun, pnsun, true, true, 1, true, false, 1, errmes);  // zeros, subinterval 0
    // A marker: the PNS records hold zeros, so a copy would overwrite the 77.
    pvinc5::sol().pndsol(1) = 77.0f;
    // The pair true, false means that automatic accuracy is on and the subinterval not accepted.
    // With false, false, as in the test above, the copy goes ahead.
    mgceps(ensun, pnsun, true, true, 1, true, false, 2, errmes);  // not accepted yet
    EXPECT_EQ(pvinc5::sol().pndsol(1), 77.0f);
}

TEST_F(SubintervalFiles, Stops) {
    struct stop_case {
        const char* text;
        std::function<void()> call;
    };
    const std::vector<stop_case> cases{
        {"E-Unexpected SubIntRead (PNSUN)",
         [&] {
             mgceps(ensun, pnsun, true, true, 1, false, false, 1, errmes);
             units::rewind(pnsun);
             // The records just written are marked subinterval 0, while a pass with ksint 3 needs
             // results up to subinterval 2.
             slot.ksint = 3;
             slot.ksubto = 2;
             mgpext(slot, report, scpvoc, kpslx, errmes);
         }},
        {"E-Unexepcted SubtNoRead (PNSUN)",
         [&] {
             mgceps(ensun, pnsun, true, true, 1, false, false, 1, errmes);
             units::rewind(pnsun);
             slot.ksubto = 1;  // the subtotal's record comes first
             mgpext(slot, report, scpvoc, kpslx, errmes);
         }},
        {"E-FoudnTSXLSTValue problem",
         [&] {
             mgceps(ensun, pnsun, true, true, 1, false, false, 1, errmes);
             units::rewind(pnsun);
             slot.ksubto = 2;
             // Differs from the value stored in the record that mgceps wrote, which mgpext
             // compares on reading.
             slot.tsxlst = 1;
             mgpext(slot, report, scpvoc, kpslx, errmes);
         }},
        {"E-Expect ISCNDWKFIL to be true",
         [&] {
             // With PNS switched off no earlier records have to be prepared, and the missing CND
             // Work file is what stops the call.
             slot.pnsop = false;
             slot.iscndwkfil = false;
             mgpext(slot, report, scpvoc, kpslx, errmes);
         }},
        {"E - ENSUN,PNSUN not open", [&] { mgceps(ensun, pnsun, true, false, 1, false, false, 1, errmes); }},
        {"E-Unexepcted SubtNoRead (ENSUN)",
         [&] {
             // Subinterval 1 wrote only the cumulative record.
             slot.pnsop = false;
             slot.ksubto = 1;
             slot.ksint = 1;
             mgpext(slot, report, scpvoc, kpslx, errmes);
             // Looks for the subtotal's record first and finds that of slot 1 instead.
             mgceps(ensun, pnsun, true, true, 1, false, false, 2, errmes);
         }},
    };
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto o = run_state::must_stop(c.call);
        EXPECT_TRUE(contains(o.out, c.text)) << o.out;
        // The fixture is already set up when the first case runs, so it is renewed after each case
        // rather than before. Ending on SetUp() leaves a live fixture for the framework's own
        // TearDown().
        TearDown();
        SetUp();
    }
}

TEST_F(SubintervalFiles, AServantReadsTheClosureShocksAndPivotThreshold) {
    // v1 (2 components): 1 endogenous, 2 exogenous and shocked by 0.75; v2 (1): exogenous.
    auto& c = pvinc1::vars();
    pvinc1::allcvc(2, errmes);
    c.numcvc = 2;
    c.cvcncp(1) = 2;
    c.cvcncp(2) = 1;
    pvinc1::run().totrow = 1;  // the condensed equations, one per endogenous component
    pvinc5::allmli(4, errmes);
    pvinc5::allsh(2, errmes);
    const int32_t swk = open_work("sim.wk");
    // Each heading holds a count per variable, then component numbers for variables that are
    // counted in part. v1 has 1 of 2 exogenous, so its component 2 is listed; v2 has 1 of 1 and
    // needs no entry.
    wrptr(swk, "OREX", "4b", "exogenous", 2, std::vector<int32_t>{1, 1}, 1, std::vector<int32_t>{2}, errmes);
    wrptr(swk, "ORND", "4b", "endogenous", 2, std::vector<int32_t>{1, 0}, 1, std::vector<int32_t>{1}, errmes);
    wrptr(swk, "SHCK", "4b", "shocked", 2, std::vector<int32_t>{1, 0}, 1, std::vector<int32_t>{2}, errmes);
    int32_t mmrlr = 0;
    kvbnf1("mmrlr", mmrlr, errmes);
    // Writes the four characters as a bare record, with no terminating null; a return of 0 means
    // that the write succeeded.
    const auto tag = [&](std::string_view t4) {
        EXPECT_EQ(units::write_record(swk, std::as_bytes(std::span(t4.data(), t4.size()))), 0);
    };
    tag("SHOC");
    wr1r1b(swk, std::vector<float>{0.75f}, 1, 1, mmrlr, "    ", errmes);
    tag("UVAL");
    wr1r1b(swk, std::vector<float>{0.3f}, 1, 1, mmrlr, "    ", errmes);
    // mgresl reads forward from the current position, so the file has to be back at its first
    // heading.
    units::rewind(swk);
    float ulu28 = 0.0f;
    // Switched on beforehand so that the check after the call can tell whether mgresl restored the
    // setting.
    kvseha("on", errmes);
    const auto o = run_state::run([&] { mgresl(swk, ulu28, errmes); });
    // Asserted rather than expected, because the values checked below mean nothing if the read
    // stopped halfway.
    ASSERT_EQ(o.status, -1) << o.out;
    std::string echo = fixed::blanks(5);
    kveha(echo, errmes);
    EXPECT_EQ(fixed::trim(echo), "on");  // switched off for the reads only
    EXPECT_TRUE(contains(o.out, "[Reading closure and shock information.]"));
    // Exact comparison works because the value travels as a binary float, without conversion to
    // text.
    EXPECT_EQ(ulu28, 0.3f);
    const auto& s = pvinc5::sol();
    EXPECT_EQ(s.tshock, 1);
    EXPECT_EQ(s.shock(1), 0.75f);
    EXPECT_EQ(c.excmp(1), 1);
    EXPECT_EQ(c.excmp(2), 1);
    EXPECT_EQ(c.endcmp(1), 1);
    EXPECT_EQ(c.shcomp(1), 1);
    // One entry although two components are exogenous: v2 is covered by its count in excmp alone.
    EXPECT_EQ(s.texlst, 1);
    EXPECT_EQ(s.exlst(1), 2);
    EXPECT_EQ(s.endlst(1), 1);
    EXPECT_EQ(s.shlst(1), 2);
}

}  // namespace
