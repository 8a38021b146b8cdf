// The end of a run: result files kept and named, work files and incomplete files removed,
// the Solution file described in the report file, a master's servant work files removed.
#include "runfiles/end_of_run_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/mgdebg.h"
#include "multistep/servant_directories.h"
#include "run_files_fixture.h"
#include "runfiles/run_files.h"
#include "support/child.h"
#include "base/units.h"

namespace {

using run_state::contains;

// A test plays the part of the run: it opens files, puts their units in b.mgun1 and raises the
// matching flags in b.mglg1, then lets finish() close them. b refers to the program's own shared
// blocks, so mgcmf sees what the test sets there, and the test sees the flags it clears.
class EndOfRun : public run_files_test::fixture {
protected:
    // A new file of the run, open on a pool unit.
    int32_t open_new(const std::string& name, const char* type = "unformatted") {
        const int32_t u = take();
        bool openok = false;
        opflpn(u, name, "new", type, openok, errmes);
        // A failed open is recorded, but the unit is still returned and the test goes on.
        EXPECT_TRUE(openok);
        return u;
    }
    run_state::outcome finish() { return run_state::run([&] { mgcmf(summary, others, errmes); }); }

    end_of_run::run_summary summary;
    end_of_run::other_files others;
    run_files::blocks& b = run_files::vars();
};

TEST_F(EndOfRun, SolutionFileIsKeptNamedAndDescribedInTheReport) {
    const int32_t rptun = take("RPT   ");
    bool openok = false;
    int32_t acrecl = 0;
    opseq(rptun, "run.rpt", "new", "formatted", 0, acrecl, openok, errmes);
    // The report unit must be handed over before finish(), which writes the description of the
    // Solution file to it.
    kvsrpt(true, rptun, errmes);
    b.mgun1.slnun = open_new("sim.sl4", "header");
    // Two flags are needed: slnop says that the file is open and kpsln that it is complete and to
    // be kept. The test after this one leaves kpsln off.
    b.mglg1.slnop = b.mglg1.kpsln = true;
    b.mgun1.swkun = open_new("sim.swk");
    b.mglg1.swkop = true;
    summary.pgdsim = summary.dolev = true;
    // Three solutions give three "Solution steps" lines in the report, taken from the entries of
    // mstsl in order.
    summary.nmstsl = 3;
    summary.mstsl = {2, 4, 6};
    summary.nsint = 2;
    fixed::assign(summary.method, "gragg");
    const auto o = finish();
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(contains(o.out, "(Solution file is 'sim.sl4'.)")) << o.out;
    EXPECT_FALSE(b.mglg1.slnop);
    EXPECT_TRUE(exists("sim.sl4"));
    EXPECT_FALSE(exists("sim.swk"));  // a work file
    // The report is still open after finish(), so it is closed here before it is read.
    clseq(rptun, "keep", errmes);
    const auto lines = test_support::lines_of(test_support::read_file("run.rpt"));
    const std::vector<std::string> expected{
        "Cumulative solutions = yes", "Individual solutions = no", "Subtotal solutions = no",
        "Levels solutions = yes",     "Levels STLV = yes",         "Number multistep solutions = 3",
        "Solution steps 1 = 2",       "Solution steps 2 = 4",      "Solution steps 3 = 6",
        "Number subintervals = 2",    "Solution method = gragg",   "Automatic accuracy = no",
        "Number complementarities = 0"};
    // The 13 fixed lines follow one line that names the Solution file, 14 in all. The size is
    // asserted first because the checks below use lines[0] and begin() + 1.
    ASSERT_EQ(lines.size(), expected.size() + 1);
    EXPECT_TRUE(contains(lines[0], "Solution file = ")) << lines[0];
    EXPECT_TRUE(contains(lines[0], "sim.sl4")) << lines[0];
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), expected);
}

// Three result files are open and none is marked as complete. The error text set before finish()
// makes this an expected state, so they are deleted with notes; without an error it would be an
// internal error, as the next test shows.
TEST_F(EndOfRun, AfterAnErrorIncompleteResultsAreDeletedWithANote) {
    b.mgun1.eqsun = open_new("sim.eq4");
    b.mglg1.eqsop = true;  // not marked for keeping: incomplete
    b.mgun1.saveun = open_new("sim.lu4");
    b.mglg1.savelu = true;
    b.mgun1.slnun = open_new("sim.sl4", "header");
    b.mglg1.slnop = true;
    summary.pgdsim = true;
    errmes = fixed::make("E-Singular matrix", 70);
    const auto o = finish();
    // The earlier error does not make mgcmf end the run itself: it cleans up and comes back.
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_FALSE(exists("sim.eq4"));
    EXPECT_FALSE(exists("sim.lu4"));
    EXPECT_FALSE(exists("sim.sl4"));
    EXPECT_TRUE(contains(o.out, "(Incomplete new Equations file has been deleted.)"));
    EXPECT_TRUE(contains(o.out, "(Incomplete new LU file has been deleted.)"));
    EXPECT_FALSE(b.mglg1.eqsop || b.mglg1.savelu || b.mglg1.slnop);
}

TEST_F(EndOfRun, AResultFileNotMarkedForKeepingInANormalRunIsAnInternalError) {
    // Each row points to one member of open_flags, so a single loop can raise a different flag
    // each time.
    const std::pair<bool run_files::open_flags::*, const char*> rows[] = {
        {&run_files::open_flags::eqsop, "E-EQS should be kept"},
        {&run_files::open_flags::slnop, "E-SLN should be kept"},
        {&run_files::open_flags::slxop, "E-SLX should be kept"},
        {&run_files::open_flags::savelu, "E-SAVELU should be false"},
        {&run_files::open_flags::bcvop, "E-BCVOP should not be true if USOEBC is false"},
    };
    for (const auto& [flag, error] : rows) {
        fresh();
        // All flags are cleared first, so that the flag of this row is the only one that can cause
        // the error.
        b.mglg1 = run_files::open_flags();
        b.mglg1.*flag = true;
        summary.pgdsim = true;
        // No file is opened and errmes is not set: in a normal run the raised flag alone leads to
        // the error, with status 4.
        const auto o = finish();
        EXPECT_EQ(o.status, 4) << error;
        EXPECT_TRUE(contains(o.out, error)) << o.out;
    }
}

TEST_F(EndOfRun, WorkStatusAndAssertionFile) {
    struct row {
        int32_t debug124;
        int32_t assertions;
        bool work_kept;
        bool assert_kept;
    };
    // The first row has the debug switch off and no failed assertions, so both files go. In the
    // second, the switch keeps sim.iwk, and two written headers make the assertion file worth
    // keeping.
    for (const row& r : {row{0, 0, false, false}, row{1, 2, true, true}}) {
        fresh();
        mgdebg::debg(124) = r.debug124;
        b.mgun1.iwkun = open_new("sim.iwk");
        b.mglg1.iwkop = true;
        b.mgun1.ewkun = open_new("sim.ewk");
        b.mglg1.ewkop = true;
        others.assertfailunit = open_new("sim-assert.har");
        others.assertfailopen = true;
        others.numheadassertfailwritten = r.assertions;
        const auto o = finish();
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(exists("sim.iwk"), r.work_kept);
        EXPECT_FALSE(exists("sim.ewk"));  // always deleted
        EXPECT_EQ(exists("sim-assert.har"), r.assert_kept);
        EXPECT_FALSE(others.assertfailopen);
    }
}

TEST_F(EndOfRun, UserIsToldWhichCommandFileGaveTheInputs) {
    fixed::assign(kvbas1_variables::vars().cmdfil, "sim.cmf");
    // With the directory known, the note joins it to the file name: /work/runs and sim.cmf give
    // /work/runs/sim.cmf.
    kvbas1_variables::vars().currentdirectoryknown = true;
    fixed::assign(kvbas1_variables::vars().currentdirectory, "/work/runs");
    summary.iscmdf = true;
    auto o = finish();
    EXPECT_TRUE(contains(o.out, R"((Inputs have been taken from the Command file "/work/runs/sim.cmf"))")) << o.out;
    // With an error text set, the same data give the other form of the note: no brackets, and the
    // name as given on a line of its own.
    errmes = fixed::make("E-Failed", 70);
    o = finish();
    EXPECT_TRUE(contains(o.out, "Inputs have been taken from the Command file\n sim.cmf")) << o.out;
}

// A master removes its servants' work files before it names the Command file; when that
// fails, the run is ending with an error and the note takes the error form.
TEST_F(EndOfRun, AMasterRemovesItsServantsWorkFilesBeforeTheCommandFileNote) {
    fixed::assign(kvbas1_variables::vars().cmdfil, "sim.cmf");
    summary.iscmdf = true;
    summary.master = true;
    auto& m = mslave_methods::vars();
    // The first calculation is not done by a servant, so only the second and third have a work
    // directory. The lists count from 0, so servant 2 is at index 1.
    m.dokmstslbyslave = {false, true, true};
    std::filesystem::create_directories("sim-servant2");
    std::ofstream("sim-servant2/servant-job.ms0") << "job";
    // A plain file under the directory's name makes the removal for servant 3 fail.
    std::ofstream("sim-servant3") << "a file where the directory should be";
    m.slaveworkdir[1] = "sim-servant2";
    m.slaveworkdir[2] = "sim-servant3";
    const auto o = finish();
    EXPECT_FALSE(exists("sim-servant2"));
    EXPECT_EQ(fixed::trim(errmes), "E-Unable to delete servant work files");
    // errmes was blank before the call, so this form of the note shows that the removal, and its
    // failure, came first.
    EXPECT_TRUE(contains(o.out, "Inputs have been taken from the Command file\n sim.cmf")) << o.out;
    EXPECT_FALSE(contains(o.out, "(Inputs have been taken")) << o.out;
}

// A failed close of the CWK or DWK work file raises the error flag as any other close does:
// its error text goes back to the caller and the run is reported as ending with errors.
TEST_F(EndOfRun, AFailedCloseOfADirectWorkFileIsAnError) {
    // The CWK and DWK files are tried in turn, each with its own unit and flag.
    for (bool run_files::open_flags::*flag : {&run_files::open_flags::cwkop, &run_files::open_flags::dwkop}) {
        fresh();
        fixed::assign(kvbas1_variables::vars().cmdfil, "sim.cmf");
        summary.iscmdf = true;
        const bool cwk = flag == &run_files::open_flags::cwkop;
        (cwk ? b.mgun1.cwkun : b.mgun1.dwkun) = open_new(cwk ? "sim.cwk" : "sim.dwk");
        b.mglg1.*flag = true;
        // The failures are set up after the file is open and just before finish(), so that it is
        // the closing of the work file that meets them.
        units::inject_failures(units::fault_point::close, 4);  // every try of the close
        const auto o = finish();
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(fixed::trim(errmes), "E-Error closing unit");
        // The flag is cleared although the close failed, so the file no longer counts as open.
        EXPECT_FALSE(b.mglg1.*flag);
        EXPECT_TRUE(contains(o.out, "Inputs have been taken from the Command file\n sim.cmf")) << o.out;
    }
}

// One servant's work files that cannot be removed leave the others' to be removed all the same.
TEST_F(EndOfRun, EveryServantsWorkFilesAreTriedAfterOneFails) {
    summary.master = true;
    auto& m = mslave_methods::vars();
    m.dokmstslbyslave = {true, true, true};
    // The servant that fails is the first in the list, so a loop that stopped at the first failure
    // would leave the other two directories in place.
    std::ofstream("sim-servant1") << "a file where the directory should be";
    for (const char* dir : {"sim-servant2", "sim-servant3"}) {
        std::filesystem::create_directories(dir);
        std::ofstream(std::string(dir) + "/servant-job.ms0") << "job";
    }
    m.slaveworkdir[0] = "sim-servant1";
    m.slaveworkdir[1] = "sim-servant2";
    m.slaveworkdir[2] = "sim-servant3";
    finish();
    // The error is still passed back after the later removals have worked.
    EXPECT_EQ(fixed::trim(errmes), "E-Unable to delete servant work files");
    EXPECT_FALSE(exists("sim-servant2"));
    EXPECT_FALSE(exists("sim-servant3"));
}

}  // namespace
