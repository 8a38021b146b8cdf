// The check of accumulated results against the shocks: ratio and difference tests and their
// bands, exogenous components that must stay unchanged, the Newton variable, variables not
// tested, the shocks of a subinterval or of a multi-step calculation, the end-of-run
// overwrite, the count and the description of failures, and the bookkeeping stops.
#include "multistep/shock_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/mgdebg.h"
#include "base/run_control.h"
#include "base/units.h"
#include "har/component_lists.h"
#include "har/sequential_blocks.h"
#include "model/solution_storage.h"
#include "result_tables.h"
#include "shocks/subinterval_shocks.h"
#include "support/run_state.h"
#include "tables/condensation_tables.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"
#include "work_unit.h"

namespace {

using run_state::contains;

// Model variables in order: pa (c, 3 components, percentage change), qb (b, 2), rc (c, 2,
// change), $del_Newton (c, 1), zo (o). Result columns: pa 1-3, qb 4-5, rc 6-7, Newton 8.
// Initial closure: pa 1 shocked, pa 2 endogenous, pa 3 exogenous and not shocked; rc and the
// Newton variable exogenous and shocked in full. Shocks in list order: pa 1, rc 1, rc 2,
// Newton.
class ShockCheck : public run_state::dir_test {
protected:
    std::string errmes = fixed::blanks(80);
    int32_t swk = 0;
    std::vector<float> shoc{10.0f, -5.0f, 0.0001f, 1.0f};

    void SetUp() override {
        run_state::dir_test::SetUp();
        errmes = fixed::blanks(80);
        auto& m = mrmgcom1::vars();
        m.numst = 2;
        m.mmnst = 2;
        m.stnam = {fixed::make("WIDG", 12), fixed::make("LANE", 12)};
        m.ssz = {3, 2};
        m.stadd = {1, 4};
        m.sttp = {"n", "n"};
        m.stelst = {"k", "k"};
        pvinc3::vars().stel = {fixed::make("w1", 12), fixed::make("w2", 12), fixed::make("w3", 12),
                               fixed::make("l1", 12), fixed::make("l2", 12)};
        m.numvc = 5;
        m.vcstat = {"c", "b", "c", "c", "o"};
        m.vcnind = {1, 1, 1, 0, 0};
        m.vcstnp = {1, 2, 2, 1, 1};
        m.vcstn = {1, 2};
        m.vcnam = {fixed::make("pa", 15), fixed::make("qb", 15), fixed::make("rc", 15),
                   fixed::make("$del_Newton", 15), fixed::make("zo", 15)};
        result_tables::set_up({{"pa", "p", 3}, {"qb", "c", 2}, {"rc", "c", 2}, {"$del_Newton", "c", 1}}, 0, errmes);
        auto& c = pvinc1::vars();
        pvinc1::allcvc(3, errmes);
        c.numcvc = 3;
        const std::vector<std::string> names{"pa", "rc", "$del_Newton"};
        const std::vector<std::string> types{"p", "c", "c"};
        for (int32_t v = 1; v <= 3; ++v) {
            c.cvcnam(v) = fixed::make(names[static_cast<std::size_t>(v - 1)], c.cvcnam(v).size());
            c.cvctp(v) = types[static_cast<std::size_t>(v - 1)];
        }
        c.cvcncp(1) = 3;
        c.cvcncp(2) = 2;
        c.cvcncp(3) = 1;
        // The current closure as the initial one.
        pvinc5::allmli(8, errmes);
        pvinc5::allsh(8, errmes);
        auto& s = pvinc5::sol();
        c.excmp(1) = 2, c.excmp(2) = 2, c.excmp(3) = 1;
        c.shcomp(1) = 1, c.shcomp(2) = 2, c.shcomp(3) = 1;
        s.exlst(1) = 1, s.exlst(2) = 3;
        s.texlst = 2;
        s.shlst(1) = 1;
        s.tshlst = 1;
        set_exact_solution();
        swk = open_test_work_file("sim.wk", errmes);
        write_work_file(shoc);
    }

    // endsol and calculation 2's cumulative solution hold the shocks exactly.
    void set_exact_solution() {
        auto& s = pvinc5::sol();
        const std::vector<float> exact{shoc[0], 7.0f, 0.0f, 3.0f, 4.0f, shoc[1], shoc[2], shoc[3]};
        for (int32_t col = 1; col <= 8; ++col) {
            s.endsol(col) = exact[static_cast<std::size_t>(col - 1)];
            s.mstsol_at(col, 1, 2) = exact[static_cast<std::size_t>(col - 1)];
        }
    }

    void tag(std::string_view t4) {
        ASSERT_EQ(units::write_record(swk, std::as_bytes(std::span(t4.data(), t4.size()))), 0);
    }

    // The records the shock set-up leaves: closure lists, total shocks and, for the accurate
    // complementarity run, its own shocks.
    void write_work_file(const std::vector<float>& shocks, const std::vector<float>& shci = {}) {
        units::rewind(swk);
        int32_t mmrlr = 0;
        kvbnf1("mmrlr", mmrlr, errmes);
        wrptr(swk, "OREX", "4b", "exogenous", 3, std::vector<int32_t>{2, 2, 1}, 2, std::vector<int32_t>{1, 3}, errmes);
        wrptr(swk, "ORND", "4b", "endogenous", 3, std::vector<int32_t>{1, 0, 0}, 1, std::vector<int32_t>{2}, errmes);
        wrptr(swk, "SHCK", "4b", "shocked", 3, std::vector<int32_t>{1, 2, 1}, 1, std::vector<int32_t>{1}, errmes);
        tag("SHOC");
        wr1r1b(swk, shocks, 1, static_cast<int32_t>(shocks.size()), mmrlr, "    ", errmes);
        if (!shci.empty()) {
            tag("SHCI");
            wr1r1b(swk, shci, 1, static_cast<int32_t>(shci.size()), mmrlr, "    ", errmes);
        }
        units::rewind(swk);
    }

    run_state::outcome check(std::string_view when, int32_t kmstsl = 1, double sidone = 0.0, double silen = 1.0,
                             bool cpdoac = false) {
        return run_state::run([&] { mgcshs(when, swk, kmstsl, 3, cpdoac, sidone, silen, &mgcpsi, errmes); });
    }

    static std::vector<std::string> message() {
        std::vector<std::string> lines;
        for (const std::string& l : shsolcheck2::vars().shsolcheckmess) lines.emplace_back(fixed::trim(l));
        return lines;
    }
};

TEST_F(ShockCheck, ExactResultsPassAndTheEchoSettingComesBack) {
    kvseha("on", errmes);
    const auto o = check("end");
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(o.out, "");
    const auto& b = shsolcheck1::vars();
    EXPECT_FALSE(b.shsolcheckfatalerror);
    EXPECT_EQ(b.numshsolfatalerrors, 0);
    std::string echo = fixed::blanks(5);
    kveha(echo, errmes);
    EXPECT_EQ(fixed::trim(echo), "on");
    EXPECT_EQ(message(), std::vector<std::string>(5, ""));
}

// One component's result against its shock (pa 1, or pa 3 with no shock); "end" then holds
// the shock exactly whatever the verdict.
TEST_F(ShockCheck, RatioBandsDifferenceTestAndUnshockedExogenous) {
    struct verdict_case {
        const char* what;
        int32_t col;  // 1 shocked pa 1, 3 exogenous unshocked pa 3
        float shval, solval;
        bool fails;
        float error;  // of a failure
        bool ratio;
    };
    const std::vector<verdict_case> cases{
        {"ratio 0.995 passes", 1, 10.0f, 9.95f, false, 0.0f, true},
        {"ratio 1.02 fails", 1, 10.0f, 10.2f, true, 0.02f, true},
        {"negative 1.005 passes", 1, -10.0f, -10.05f, false, 0.0f, true},
        {"negative 1.02 fails", 1, -10.0f, -10.2f, true, 0.02f, true},
        {"negative band above", 1, -5.0f, -5.04f, false, 0.0f, true},
        {"negative band below", 1, -5.0f, -4.96f, false, 0.0f, true},
        {"negative beyond above", 1, -5.0f, -5.06f, true, 0.012f, true},
        {"negative beyond below", 1, -5.0f, -4.94f, true, 0.012f, true},
        {"small shock within difference", 1, 0.0001f, 0.00025f, false, 0.0f, false},
        {"small shock beyond difference", 1, 0.0001f, 0.0004f, true, 0.0003f, false},
        {"just below 0.0002 by difference", 1, 0.00019f, 0.0003f, false, 0.0f, false},
        {"0.0002 judged by ratio", 1, 0.0002f, 0.0003f, true, 0.5f, true},
        {"unshocked exogenous exactly 0", 3, 0.0f, 0.0f, false, 0.0f, false},
        {"unshocked exogenous tiny", 3, 0.0f, 1.0e-30f, true, 1.0e-30f, false},
    };
    for (const verdict_case& t : cases) {
        SCOPED_TRACE(t.what);
        TearDown();
        SetUp();
        if (t.col == 1) {
            shoc[0] = t.shval;
            write_work_file(shoc);
        }
        pvinc5::sol().endsol(t.col) = t.solval;
        const auto o = check("end");
        ASSERT_EQ(o.status, -1) << o.out;
        const auto& b = shsolcheck1::vars();
        EXPECT_EQ(b.shsolcheckfatalerror, t.fails);
        EXPECT_EQ(b.numshsolfatalerrors, t.fails ? 1 : 0);
        if (t.col == 1) {
            EXPECT_EQ(pvinc5::sol().endsol(1), t.shval);
        } else {
            EXPECT_EQ(pvinc5::sol().endsol(3), t.solval);  // not a shocked one
        }
        if (!t.fails) {
            EXPECT_EQ(o.out, "");
            continue;
        }
        EXPECT_NEAR(b.shsolcheckerrorreal, t.error, t.error * 1e-4f);
        const std::string name = t.col == 1 ? " pa(w1) (which is a shocked component)."
                                            : " pa(w3) which is exogenous and not shocked.";
        EXPECT_EQ(message(), (std::vector<std::string>{
                                 " %%  There was a problem accumulating the results for", name,
                                 " This happened in subinterval number 3.",
                                 t.ratio ? " [Error reported is a ratio.]" : " [Error reported is a difference.]",
                                 ""}));
        EXPECT_EQ(o.out, "  [Information only. Found 1 new fatal errors in routine MGCSHS.   On this call, "
                         "WhenCalled=end, KMSTSL=1.]\n");
    }
}

TEST_F(ShockCheck, TheNewtonVariableIsNeverReportedButStillOverwritten) {
    pvinc5::sol().endsol(8) = 55.0f;
    const auto o = check("end");
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_FALSE(shsolcheck1::vars().shsolcheckfatalerror);
    EXPECT_EQ(pvinc5::sol().endsol(8), 1.0f);
    // Before the end of the run nothing is overwritten.
    pvinc5::sol().endsol(8) = 55.0f;
    ASSERT_EQ(check("endint", 1, 0.5, 0.5).status, -1);
    EXPECT_FALSE(shsolcheck1::vars().shsolcheckfatalerror);
    EXPECT_EQ(pvinc5::sol().endsol(8), 55.0f);
}

TEST_F(ShockCheck, ThreeFailuresCountedTheFirstDescribed) {
    auto& s = pvinc5::sol();
    s.endsol(1) = 12.0f;     // ratio 1.2
    s.endsol(3) = 0.5f;      // exogenous, not shocked
    s.endsol(6) = -4.0f;     // ratio 0.8
    const auto o = check("end");
    ASSERT_EQ(o.status, -1) << o.out;
    const auto& b = shsolcheck1::vars();
    EXPECT_EQ(b.numshsolfatalerrors, 3);
    EXPECT_NEAR(b.shsolcheckerrorreal, 0.2f, 1e-6f);
    EXPECT_EQ(message()[1], " pa(w1) (which is a shocked component).");
    EXPECT_EQ(o.out, "  [Information only. Found 3 new fatal errors in routine MGCSHS.   On this call, "
                     "WhenCalled=end, KMSTSL=1.]\n");
    // A later call adds to the count and keeps the first description.
    set_exact_solution();
    s.endsol(3) = 0.25f;
    const auto again = check("endint", 1, 0.0, 1.0);
    EXPECT_EQ(b.numshsolfatalerrors, 4);
    EXPECT_EQ(message()[1], " pa(w1) (which is a shocked component).");
    EXPECT_TRUE(contains(again.out, "Found 1 new fatal errors")) << again.out;
}

TEST_F(ShockCheck, ShowingAllErrorsDescribesAndPrintsEach) {
    mgdebg::debg(197) = 1;
    auto& s = pvinc5::sol();
    s.endsol(1) = 12.0f;
    s.endsol(3) = 0.5f;
    const auto o = check("end");
    ASSERT_EQ(o.status, -1) << o.out;
    const auto& b = shsolcheck1::vars();
    EXPECT_EQ(b.numshsolfatalerrors, 2);
    EXPECT_EQ(b.shsolcheckerrorreal, 0.5f);
    EXPECT_EQ(message()[1], " pa(w3) which is exogenous and not shocked.");
    EXPECT_TRUE(contains(o.out, " pa(w1) (which is a shocked component).\n")) << o.out;
    EXPECT_TRUE(contains(o.out, " SHVAL=10.00000, SOLVAL=12.00000\n")) << o.out;
    EXPECT_TRUE(contains(o.out, " SOLVAL=0.5000000\n")) << o.out;
    EXPECT_TRUE(contains(o.out, " pa(w3) which is exogenous and not shocked.\n")) << o.out;
    EXPECT_TRUE(contains(o.out, " [Error reported is a difference.]\n")) << o.out;
    EXPECT_TRUE(contains(o.out, "Found 2 new fatal errors")) << o.out;
}

TEST_F(ShockCheck, UntestedVariablesStillMoveThroughTheShocks) {
    // pa all endogenous in the current closure: its wrong results pass unseen, and rc is
    // still compared with its own shocks (positions 2 and 3).
    pvinc1::vars().excmp(1) = 0;
    auto& s = pvinc5::sol();
    s.endsol(1) = 99.0f;
    s.endsol(3) = 99.0f;
    const auto o = check("end");
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_FALSE(shsolcheck1::vars().shsolcheckfatalerror);
    EXPECT_EQ(s.endsol(1), 99.0f);  // not tested, not overwritten
    // rc 2 off its shock: found, so rc was compared with position 3.
    s.endsol(7) = 0.0004f;
    ASSERT_EQ(check("end").status, -1);
    EXPECT_EQ(shsolcheck1::vars().numshsolfatalerrors, 1);
    EXPECT_EQ(message()[1], " rc(l2) (which is a shocked component).");
}

// Partitioned shocks: to the end of a subinterval from the start, and of one subinterval
// alone against a multi-step calculation's solution. pa (percentage) 10 over the first
// half: 10 x 0.5 x 100 / 100 = 5; over the second half: 10 x 0.5 x 100 / 105 = 4.7619047;
// rc (change) halves.
TEST_F(ShockCheck, ShocksOfTheStretchASolutionCovers) {
    auto& s = pvinc5::sol();
    const std::vector<float> first_half{5.0f, 7.0f, 0.0f, 3.0f, 4.0f, -2.5f, 0.00005f, 1.0f};
    for (int32_t col = 1; col <= 8; ++col) s.endsol(col) = first_half[static_cast<std::size_t>(col - 1)];
    ASSERT_EQ(check("endint", 1, 0.25, 0.25).status, -1);
    EXPECT_FALSE(shsolcheck1::vars().shsolcheckfatalerror);
    // The same solution taken as the whole run's fails.
    ASSERT_EQ(check("endint", 1, 0.5, 0.5).status, -1);
    EXPECT_TRUE(shsolcheck1::vars().shsolcheckfatalerror);
    EXPECT_EQ(shsolcheck1::vars().numshsolfatalerrors, 2);  // pa 1 and rc 1

    TearDown();
    SetUp();
    const std::vector<float> second_half{4.7619047f, 7.0f, 0.0f, 3.0f, 4.0f, -2.5f, 0.00005f, 1.0f};
    for (int32_t col = 1; col <= 8; ++col) s.mstsol_at(col, 1, 2) = second_half[static_cast<std::size_t>(col - 1)];
    s.endsol(1) = 1000.0f;  // not the solution of this call
    ASSERT_EQ(check("endmstsl", 2, 0.5, 0.5).status, -1);
    EXPECT_FALSE(shsolcheck1::vars().shsolcheckfatalerror);
    s.mstsol_at(1, 1, 2) = 5.0f;  // the first half's share
    const auto o = check("endmstsl", 2, 0.5, 0.5);
    ASSERT_EQ(o.status, -1);
    EXPECT_EQ(message(), (std::vector<std::string>{" %%  There was a problem accumulating the results for",
                                                   " pa(w1) (which is a shocked component).",
                                                   " This happened in subinterval number 3",
                                                   "    at the end of multi-step solution number 2.",
                                                   " [Error reported is a ratio.]"}));
    EXPECT_TRUE(contains(o.out, "WhenCalled=endmstsl, KMSTSL=2.]")) << o.out;
    EXPECT_EQ(s.mstsol_at(1, 1, 2), 5.0f);  // never overwritten
}

// The accurate complementarity run: its own shocks ("SHCI") over its current shocked list.
// Here rc 1 is no longer shocked there (and endogenous): no value of its own, not tested.
TEST_F(ShockCheck, TheAccurateComplementarityRunUsesItsOwnShocksAndClosure) {
    auto& c = pvinc1::vars();
    auto& s = pvinc5::sol();
    c.shcomp(2) = 1;
    s.shlst(1) = 1;
    s.shlst(2) = 2;
    s.tshlst = 2;
    write_work_file(shoc, {8.0f, 0.0001f, 1.0f});
    const std::vector<float> sol{8.0f, 7.0f, 0.0f, 3.0f, 4.0f, 123.0f, 0.0001f, 1.0f};
    for (int32_t col = 1; col <= 8; ++col) s.mstsol_at(col, 1, 2) = sol[static_cast<std::size_t>(col - 1)];
    const auto o = check("endmstsl", 2, 0.0, 1.0, true);
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_FALSE(shsolcheck1::vars().shsolcheckfatalerror);
    // pa 1 is judged against the run's own shock 8, not the total 10.
    s.mstsol_at(1, 1, 2) = 10.0f;
    ASSERT_EQ(check("endmstsl", 2, 0.0, 1.0, true).status, -1);
    EXPECT_EQ(shsolcheck1::vars().numshsolfatalerrors, 1);
}

TEST_F(ShockCheck, DebugOptionsPrintTestsOverwritesAndTheLargestError) {
    mgdebg::debg(139) = 1;
    mgdebg::debg(192) = 1;
    mgdebg::debg(199) = 1;
    pvinc5::sol().endsol(1) = 10.05f;
    const auto o = check("end");
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(contains(o.out, "MGCSHS. pa(w1), component 1. SHVAL=10")) << o.out;
    EXPECT_TRUE(contains(o.out, " [pa(w1). Overwriting ENDSOL value=10.05")) << o.out;
    EXPECT_TRUE(contains(o.out, "\n             with Shock value=10.00000.]")) << o.out;
    EXPECT_TRUE(contains(o.out, "[MGCSHS. Maximum error SOLVAL/SHVAL from 1 is 4.9999952E-03.]")) << o.out;
    EXPECT_FALSE(shsolcheck1::vars().shsolcheckfatalerror);
}

TEST_F(ShockCheck, TightTolerancesOfDebugOption198) {
    mgdebg::debg(198) = 1;
    pvinc5::sol().endsol(1) = 10.001f;  // inside 1 %, outside 1.0000001
    ASSERT_EQ(check("end").status, -1);
    EXPECT_TRUE(shsolcheck1::vars().shsolcheckfatalerror);
}

TEST_F(ShockCheck, InternalStops) {
    struct stop_case {
        const char* text;
        std::function<void()> prepare;
        std::string when;
    };
    const std::vector<stop_case> cases{
        {"E-Unexpected WhenCalled:later", [] {}, "later"},
        {"E-SOLSKIP/TBCOL problem", [] { pvinc5::sol().tbcol = 9; }, "end"},
        {"E-SHKPOS/UseTShock problem", [this] { write_work_file({10.0f, -5.0f, 0.0001f, 1.0f, 2.0f}); }, "end"},
    };
    for (const stop_case& t : cases) {
        SCOPED_TRACE(t.text);
        TearDown();
        SetUp();
        t.prepare();
        const auto o = run_state::must_stop([&] { mgcshs(t.when, swk, 1, 1, false, 0.0, 1.0, &mgcpsi, errmes); });
        EXPECT_TRUE(contains(o.out, t.text)) << o.out;
    }
}

}  // namespace
