// The starting sizes of the nonzero store from the "start with" statements of the Command
// file: the values each family of LU routines uses, the echo, and the statements refused.
#include "stepsolve/lhs_start_sizes.h"

#include <gtest/gtest.h>

#include <string>

#include "base/run_control.h"
#include "cmdfile/cmdfile_fixture.h"
#include "sparselu/lu48_switches.h"
#include "tables/run_options.h"

namespace {

using cmdfile_test::contains;

// Puts statements through the Command file reader and then asks for the sizes, keeping the outcome
// so that output and status can be checked together.
class StartSizes : public cmdfile_test::fixture {
protected:
    // Reads `statements` as the Command file, then the starting sizes.
    run_state::outcome start(const std::string& statements, bool use48, std::string_view caller = "mg") {
        // A file that already fails in reading returns its own outcome, so the failure is not
        // hidden by a later run.
        const run_state::outcome o = read(statements);
        if (o.status != -1) return o;
        return run_state::run([&] {
            // The flag says whether there is a Command file; this call comes before mgsnz, which
            // takes its statements from it.
            kvscmf(true, errmes);
            mgsnz(caller, use48, sizes.stmnz, sizes.stmnz1, sizes.stmnz2, errmes);
        });
    }
    // No case expects 7, so a size that mgsnz leaves untouched shows up as a wrong value.
    mgstmnz::block sizes{7, 7, 7};
};

TEST_F(StartSizes, ValuesAndEcho) {
    // The flag original selects the original LU48 routines, nzshm the shared store, and caller
    // decides whether MMNZ2 is accepted and echoed.
    struct start_case {
        const char* what;
        const char* statements;
        bool use48, original, nzshm;
        const char* caller;
        int32_t stmnz, stmnz1, stmnz2;
        const char* out;
    };
    // A size without a statement is derived from the others or stays at -1. With LU48, MMNZ = 5000
    // also fills MMNZ1, and MMNZ2 unless that has its own 300. With LU28, MMNZ1 = 800 fills MMNZ2
    // but leaves MMNZ at -1, and MMNZ = 50 with MMNZ2 = 70 gives MMNZ1 = 70. For callers pv and nv
    // MMNZ2 stays at -1 and is left out of the echo.
    for (const start_case& c : {
             start_case{"LU48, MMNZ", "start with MMNZ = 5000 ;\n", true, false, false, "mg", 5000, 5000, 5000,
                        " \n  (Starting with MMNZ=5000, MMNZ1=5000, MMNZ2=5000.)\n"},
             start_case{"LU48, MMNZ and MMNZ2", "start with MMNZ2 = 300 ;\nstart with MMNZ = 5000 ;\n", true, false,
                        false, "mg", 5000, 5000, 300, " \n  (Starting with MMNZ=5000, MMNZ1=5000, MMNZ2=300.)\n"},
             start_case{"LU28, MMNZ1", "start with MMNZ1 = 800 ;\n", false, false, false, "mg", -1, 800, 800,
                        " \n  (Starting with MMNZ=-1, MMNZ1=800, MMNZ2=800.)\n"},
             start_case{"LU48, MMNZ1 alone leaves MMNZ2 without a value", "start with MMNZ1 = 800 ;\n", true, false,
                        false, "pv", 800, 800, -1, " \n  (Starting with MMNZ=800, MMNZ1=800.)\n"},
             start_case{"LU28, MMNZ below MMNZ2", "start with MMNZ = 50 ;\nstart with MMNZ2 = 70 ;\n", false, false,
                        false, "mg", 50, 70, 70, " \n  (Starting with MMNZ=50, MMNZ1=70, MMNZ2=70.)\n"},
             start_case{"original LU48 ignores MMNZ2", "start with MMNZ2 = 300 ;\nstart with MMNZ = 5000 ;\n", true,
                        true, false, "mg", 5000, 5000, 5000,
                        " \n (Ignoring \"start with mmnz2\" statement since are using original LU48 routines.)\n"
                        " \n  (Starting with MMNZ=5000, MMNZ1=5000, MMNZ2=5000.)\n"},
             start_case{"shared store", "start with MMNZ = 90 ;\n", true, false, true, "mg", 90, 90, 90,
                        " \n  (Will start with MMNZ=90, MMNZ1=90, MMNZ2=90.)\n"},
             start_case{"interpreter of the other kind", "start with MMNZ1 = 40 ;\n", true, false, true, "nv", 40, 40,
                        -1, " \n  (Starting with MMNZ=40, MMNZ1=40.)\n"},
             start_case{"no statement", "auxiliary files = abc ;\n", true, false, false, "mg", -1, -1, -1, ""},
         }) {
        SCOPED_TRACE(c.what);
        // The switches are set after the fresh start and before the sizes are read, so a case does
        // not inherit those of the one before.
        fresh();
        mg48or::vars().use48orig = c.original;
        mgmemwf::vars().nzshm = c.nzshm;
        sizes = {7, 7, 7};
        const run_state::outcome o = start(c.statements, c.use48, c.caller);
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(sizes.stmnz, c.stmnz);
        EXPECT_EQ(sizes.stmnz1, c.stmnz1);
        EXPECT_EQ(sizes.stmnz2, c.stmnz2);
        // The whole output is compared, so an extra line fails too; without a "start with"
        // statement nothing may be printed.
        EXPECT_EQ(o.out, c.out);
    }
}

// Goes round start, since there is nothing to read. The sizes must still be set to -1 and not keep
// their old contents.
TEST_F(StartSizes, NoCommandFileGivesNoValues) {
    const run_state::outcome o = run_state::run([&] {
        kvscmf(false, errmes);
        mgsnz("mg", true, sizes.stmnz, sizes.stmnz1, sizes.stmnz2, errmes);
    });
    ASSERT_EQ(o.status, -1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(sizes.stmnz, -1);
    EXPECT_EQ(sizes.stmnz1, -1);
    EXPECT_EQ(sizes.stmnz2, -1);
}

TEST_F(StartSizes, OtherStartStatementsStop) {
    struct refused {
        const char* what;
        const char* statements;
        const char* caller;
    };
    // MMNZ2 is accepted for mg in the cases above but refused for nv, so the second case depends
    // on the caller and not on the statement's form.
    for (const refused& r : {refused{"another size", "start with MMNZ3 = 10 ;\n", "mg"},
                             refused{"MMNZ2 where the caller takes none", "start with MMNZ2 = 10 ;\n", "nv"}}) {
        SCOPED_TRACE(r.what);
        fresh();
        const run_state::outcome o = start(r.statements, true, r.caller);
        // An error in the user's statement ends with status 1, whereas the unknown caller below
        // ends with status 4.
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(contains(o.out, "Semantic error in Command file statement number 1")) << o.out;
        EXPECT_TRUE(contains(o.out, " Unexpected statement.")) << o.out;
        EXPECT_TRUE(contains(o.out, "E-Unexpected \"start with\" statement")) << o.out;
    }
}

// The statement itself is valid, so the stop comes from the caller's name.
TEST_F(StartSizes, UnknownCallerIsAnInternalError) {
    const run_state::outcome o = start("start with MMNZ = 5 ;\n", true, "xx");
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-Unexpected CALLER: xx")) << o.out;
}

}  // namespace
