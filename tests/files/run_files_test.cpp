// The run's file blocks: the scratch directory named from the Command file, the check of
// an actual name before it is opened, and the small checks between a run's files.
#include "runfiles/run_files.h"

#include <gtest/gtest.h>

#include <cstring>

#include "run_files_fixture.h"
#include "runfiles/file_checks.h"
#include "runfiles/header_update_files.h"

namespace {

using run_files_test::logical_file;
using run_state::contains;

class RunFiles : public run_files_test::fixture {};

// The extension is cut at the last dot of the last path component only, and "-xxkvxxx" is appended
// to the rest. "run.base.cmf" thus keeps "run.base", while "./dir.v2/run" loses nothing because
// its dots lie before the last slash.
TEST_F(RunFiles, ScratchDirectoryStemComesFromTheLastPathComponent) {
    const std::pair<const char*, const char*> rows[] = {
        {"a.cmf", "a-xxkvxxx"},
        {"run.base.cmf", "run.base-xxkvxxx"},
        {"nodot", "nodot-xxkvxxx"},
        {"../runs/sim", "../runs/sim-xxkvxxx"},  // the dots of the directories do not count
        {"./dir.v2/run", "./dir.v2/run-xxkvxxx"},
        {"/tmp/x/sim1.cmf", "/tmp/x/sim1-xxkvxxx"},
    };
    for (const auto& [cmf, scratch] : rows) {
        fresh();
        // Marks a Command file as being in use. Without this call the routine leaves the directory
        // name alone, as the last case shows.
        kvscmf(true, errmes);
        fixed::assign(kvbas1_variables::vars().cmdfil, cmf);
        mgfindscrdir(errmes);
        EXPECT_EQ(trim(run_files::vars().progscratchdir), scratch) << cmf;
    }
    fresh();
    fixed::assign(run_files::vars().progscratchdir, "kept");
    mgfindscrdir(errmes);  // no Command file: unchanged
    EXPECT_EQ(trim(run_files::vars().progscratchdir), "kept");
}

// One declared file plus the default spare row makes two valid rows, and slots run from 1 to 9.
// The highest slot must be accepted, while row 0, slot 10 and a blank entry each end the run with
// their own error.
TEST_F(RunFiles, ActualNameCheckNamesTheFaultyEntry) {
    declare({{"data"}});
    fixed::assign(afn(1, 9), "x.ud9");
    // A status of -1 from run() means that the call returned and the run goes on.
    EXPECT_EQ(run_state::run([&] { mgcfn(t.mmnfl, t.afn, 1, 9, errmes); }).status, -1);
    const std::tuple<int32_t, int32_t, const char*, const char*> rows[] = {
        {0, 1, "MGFCN. ARG1=0, ARG2=1", "E-ARG1 problem"},
        {1, 10, "MGFCN. ARG1=1, ARG2=10", "E-ARG2 problem"},
        {2, 3, "[AFN(2,3) is blank.]", "E-AFN problem"},
    };
    for (const auto& [row, slot, message, error] : rows) {
        const auto o = run_state::run([&] { mgcfn(t.mmnfl, t.afn, row, slot, errmes); });
        EXPECT_EQ(o.status, 4);
        EXPECT_TRUE(contains(o.out, message)) << o.out;
        EXPECT_TRUE(contains(o.out, error)) << o.out;
    }
}

TEST_F(RunFiles, StartUpClearsEveryOpenAndKeepFlag) {
    // Both flags start as true, so finding them false proves that the call cleared them.
    run_files::vars().mglg1.slnop = run_files::vars().mglg1.kpsln = true;
    mgipfl();
    EXPECT_FALSE(run_files::vars().mglg1.slnop);
    EXPECT_FALSE(run_files::vars().mglg1.kpsln);
}

// Slot 1 of a row holds the original file's name and the other slots hold intermediate names,
// which decides the wording of the report. Row 2 lies beyond the one declared file, so its message
// speaks of an extra file and gives no logical name.
TEST_F(RunFiles, DisplayFileMustNotBeADataFile) {
    declare({{"data", "old", "h", true}});
    fixed::assign(afn(1, 1), "data.har");
    fixed::assign(afn(1, 4), "data.ud4");
    fixed::assign(afn(2, 3), "extra.ud3");
    const std::tuple<bool, const char*, const char*> rows[] = {
        {true, "data.ud4", "The name of the intermediate file with logical name 'data'"},
        {true, "data.har", "The name of the original file with logical name 'data'"},
        {true, "extra.ud3", "The name of the intermediate extra file"},
    };
    for (const auto& [open, name, message] : rows) {
        // The length is passed beside the name, so it must match the characters given; the literal
        // 8 in the later calls is the length of "DATA.UD4".
        const auto o = run_state::run([&] { mgntds(t, open, name, static_cast<int32_t>(std::strlen(name)), errmes); });
        EXPECT_EQ(o.status, 1) << name;
        EXPECT_TRUE(contains(o.out, message)) << o.out;
        EXPECT_TRUE(contains(o.out, "E-Display file is same as for another file")) << o.out;
    }
    // Names differing in case are different files here; a closed Display file is not compared.
    EXPECT_EQ(run_state::run([&] { mgntds(t, true, "DATA.UD4", 8, errmes); }).status, -1);
    EXPECT_EQ(run_state::run([&] { mgntds(t, false, "data.ud4", 8, errmes); }).status, -1);
}

// The file may hold more sets or subsets than the model, but not fewer: 4 sets serve a model with
// 3 and fail one with 5.
TEST_F(RunFiles, BcvFileMustHoldTheModelsSetsAndSubsets) {
    header_array_file("run.bcv", {{"SSZ ", 4}, {"SSIO", 2}, {"SSMP", 2}});
    const int32_t u = take("BCVUN ");
    bool openok = false;
    opflpn(u, "run.bcv", "old", "header", openok, errmes);
    ASSERT_TRUE(openok);
    int32_t numstf = 0, numssf = 0, nssmpf = 0;
    // The headers were written with 4, 2 and 2 integers, and those sizes are what the three counts
    // must return.
    EXPECT_EQ(run_state::run([&] { mgntb1(u, 3, 2, numstf, numssf, nssmpf, errmes); }).status, -1);
    EXPECT_EQ(numstf, 4);
    EXPECT_EQ(numssf, 2);
    EXPECT_EQ(nssmpf, 2);
    // Both shortfalls are reported before the run ends, so a user sees them together. The unit is
    // still open from the first call.
    const auto o = run_state::run([&] { mgntb1(u, 5, 3, numstf, numssf, nssmpf, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "The BCV file has 4 sets but the model has 5.")) << o.out;
    EXPECT_TRUE(contains(o.out, "The BCV file has 2 subsets but the model has 3.")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-Incompatible BCV file"));
}

// Only the first file is both updated and a header file, so only its row may lead to a new file on
// disk. The number passed to mgocuf selects the slot whose names are used.
TEST_F(RunFiles, FinalUpdatedHeaderFilesAreCreatedEmptyBeforeTheLastUpdates) {
    declare({{"data", "old", "h", true}, {"text", "old", "t", true}, {"plain"}});
    // Every slot from 2 to 9 gets a name made of its row and slot, such as "f1.5", so a file that
    // appears shows exactly which entry created it.
    for (int32_t r = 1; r <= 4; ++r)  // row 4: the extra data, here from the text file
        for (int32_t k = 2; k <= 9; ++k) fixed::assign(afn(r, k), "f" + std::to_string(r) + "." + std::to_string(k));
    units.wrun = take("WRUN  ");
    settings.ucshm = false;
    settings.pgdoud = true;
    EXPECT_EQ(run_state::run([&] { mgocuf(t, units, 3, settings, errmes); }).status, -1);  // nothing at all
    EXPECT_EQ(run_state::run([&] { mgocuf(t, units, 5, settings, errmes); }).status, -1);
    EXPECT_FALSE(exists("f1.5"));  // named only
    EXPECT_EQ(run_state::run([&] { mgocuf(t, units, 2, settings, errmes); }).status, -1);
    EXPECT_TRUE(exists("f1.2"));
    EXPECT_FALSE(exists("f2.2"));  // a text file is not created here
    EXPECT_FALSE(exists("f3.2"));  // nothing of it is updated
    // The name needed for slot 6 is now blank. What that means depends on PGDOUD, so the same call
    // is made twice below.
    fixed::assign(afn(1, 6), "");
    // A program that says it updates no data, beside a table file that updates this one: the
    // description files are damaged.
    settings.pgdoud = false;
    const auto damaged = run_state::run([&] { mgocuf(t, units, 6, settings, errmes); });
    EXPECT_EQ(damaged.status, 1);
    EXPECT_TRUE(contains(damaged.out, "says the model updates no data (PGDOUD), yet data file")) << damaged.out;
    EXPECT_TRUE(contains(damaged.out, "E-AFN problem"));
    settings.pgdoud = true;
    // With PGDOUD true the blank name can no longer be blamed on contradictory description files,
    // so the run ends with status 4 where it ended with status 1 before.
    const auto o = run_state::run([&] { mgocuf(t, units, 6, settings, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-AFN problem"));
}

}  // namespace
