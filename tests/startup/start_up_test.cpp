// What a run does (mgpop). The start-up sequence itself runs in startup_run_test, as a
// program of its own.
#include "startup/start_up.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/run_state.h"

namespace {

using run_state::contains;
using run_state::run;

class WhatTheRunDoes : public run_state::test {
protected:
    // Handed to each mgpop call by reference, so it still holds the message of a refused call when
    // the last test reads it.
    std::string errmes = fixed::blanks(70);
};

// A simulation program with equations and final updates, before the options.
mgpop_arguments simulation() {
    // These flags are inputs of mgpop as well as results. They start true, so a test that expects
    // one of them false shows that mgpop cleared it.
    mgpop_arguments a;
    a.pgdoeq = a.pgdsim = a.pgdoud = true;
    return a;
}

TEST_F(WhatTheRunDoes, DisplaysWritesAndAssertions) {
    mgpop_arguments a = simulation();
    a.ndspg = 3;
    // The counts differ so that the source of the result can be told: the expected ndspg of 4
    // equals numdso, not the 3 passed in nor the 5 in numds.
    a.numds = 5;
    a.numdso = 4;
    a.numtr = 1;  // no WRITE statements, one TRANSFER
    a.naspg = 2;
    a.tnas = true;
    mgpop(a, errmes);
    EXPECT_EQ(a.ndspg, 4);
    EXPECT_TRUE(a.pgdods);
    EXPECT_EQ(a.nwrpg, 0);
    // One TRANSFER is enough to set pgdowr, although nwrpg stays 0.
    EXPECT_TRUE(a.pgdowr);
    EXPECT_EQ(a.naspg, 0);
    EXPECT_FALSE(a.pgdoas);

    // mgpop has overwritten counts and flags in a, so the second half starts from a new set.
    a = simulation();
    a.ndspg = 3;
    a.numds = 5;
    a.tnds = true;
    a.nwrpg = 2;
    a.numwr = 3;
    a.numwro = 3;
    mgpop(a, errmes);
    EXPECT_EQ(a.ndspg, 0);
    EXPECT_FALSE(a.pgdods);
    EXPECT_EQ(a.nwrpg, 2);
    EXPECT_TRUE(a.pgdowr);
}

TEST_F(WhatTheRunDoes, SimulationUpdatesAndEcho) {
    struct row {
        std::string what;
        bool pgdoeq, tneq, tnsm, tnud;
        char ceaa;
        bool pgdsim, pgdoud, doud, echall, svef;
    };
    // With a blank ceaa, echall is off when there is a simulation and on when there is none; 'y'
    // and 'n' override this, and the 'x' of the last row acts like a blank. svef is expected just
    // where tnsm drops the simulation of a program that keeps its equations.
    const std::vector<row> rows = {
        {"simulation", true, false, false, false, ' ', true, true, true, false, false},
        {"simulation, echo all", true, false, false, false, 'y', true, true, true, true, false},
        {"no final updates", true, false, false, true, ' ', true, true, false, false, false},
        {"no simulation", true, false, true, false, ' ', false, false, false, true, true},
        {"no simulation, no echo", true, false, true, false, 'n', false, false, false, false, true},
        {"no equations", true, true, false, false, ' ', false, false, false, true, false},
        {"a program without equations", false, false, false, false, 'x', false, false, false, true, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        mgpop_arguments a = simulation();
        a.pgdoeq = r.pgdoeq;
        a.tneq = r.tneq;
        a.tnsm = r.tnsm;
        a.tnud = r.tnud;
        a.ceaa = r.ceaa;
        mgpop(a, errmes);
        EXPECT_EQ(a.pgdsim, r.pgdsim);
        EXPECT_EQ(a.pgdoud, r.pgdoud);
        EXPECT_EQ(a.doud, r.doud);
        EXPECT_EQ(a.echall, r.echall);
        EXPECT_EQ(a.svef, r.svef);
        EXPECT_EQ(a.pgdoeq, r.pgdoeq && !r.tneq);
    }
}

TEST_F(WhatTheRunDoes, ComplementaritiesNeedFinalUpdates) {
    mgpop_arguments a = simulation();
    a.pgdocp = true;
    mgpop(a, errmes);
    EXPECT_TRUE(a.doud);

    a = simulation();
    a.pgdocp = true;
    // The same model with tnud set is refused, so the call has to run under the capture that turns
    // the end of the program into a status.
    a.tnud = true;
    const auto o = run([&] { mgpop(a, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "  %% You must do final updates for models containing Complementarity statements.\n"
                                "    [Remove \"nud = yes ;\" from your Command file if it is there.]\n"))
        << o.out;
    EXPECT_EQ(fixed::trim(errmes), "E-Must do final updates when are complementarities");
}

}  // namespace
