/*
 * Exercises opening and closing sequential files together with the state shared around them: the
 * unit pool, the list of files registered for clean-up at exit, and the error text errmes. A test
 * normally takes a unit from the pool, opens a file on it, closes it and then inspects the disk,
 * the pool flags and the registrations. Calls that may end the run go through run(), which returns
 * the status and output, with -1 when the call simply returned. A blank errmes means that no error
 * is pending; several routines behave differently once it is filled or the run is stopping, so
 * tests blank it or start afresh between cases.
 */
#include "files/sequential_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/termination_types.h"
#include "base/units.h"
#include "files/unit_pool.h"
#include "support/child.h"
#include "support/run_state.h"

namespace {

using run_state::contains;
using run_state::run;

// Gives each test a run with no open files and short helpers around the routines under test. The
// helpers share errmes, so an error left by one call is seen by the next unless a test clears it.
class SequentialFiles : public run_state::dir_test {
protected:
    // The base class prepares its part first, and fresh() then puts the run-wide state on top of
    // it.
    void SetUp() override {
        dir_test::SetUp();
        fresh();
    }

    // Run-wide state as at the start of a run: no file open, every unit free.
    void fresh() {
        // Everything is reset before the pool is started with "begin". The unit argument carries
        // no information here, but the routine takes it by reference.
        run_state::reset_all();
        errmes = fixed::blanks(70);
        int32_t u = 0;
        kvunit("begin", u, errmes);
    }

    // Takes a free unit from the pool; in a fresh run the first one is 51. The description is
    // padded to the six characters that the pool works with.
    int32_t take(std::string_view desc = "") {
        int32_t u = 0;
        std::string undesc = fixed::make(desc, 6);
        kvuni2("new", u, undesc, errmes);
        return u;
    }

    bool open(int32_t unit, std::string_view name, std::string_view status, std::string_view form = "formatted",
              int32_t dsrecl = 0) {
        // Starts at -1, which none of the tests expects, so a record length that was never set
        // cannot pass for a real answer.
        int32_t acrecl = -1;
        bool ok = false;
        opseq(unit, name, status, form, dsrecl, acrecl, ok, errmes);
        last_acrecl = acrecl;
        return ok;
    }

    static void write_file(const std::string& name, const std::string& text) { std::ofstream(name) << text; }

    // Counts every entry for the unit and does not stop at the first one, so a file registered
    // twice shows up as 2.
    static int registrations(int32_t unit) {
        int n = 0;
        for (auto* p = termination_types::registers().ft_start.get(); p != nullptr; p = p->next.get()) {
            n += p->unit_nr == unit;
        }
        return n;
    }

    std::string errmes = fixed::blanks(70);
    int32_t last_acrecl = 0;
};

// Upper case is accepted, but a trailing blank is not: "OLD" opens the file while "old " ends the
// run. Even a file that existed before is registered as "created", with "keep" as its action at
// exit.
TEST_F(SequentialFiles, StatusAndFormWordsAreCaseBlindButExact) {
    write_file("in.txt", "x\n");
    const int32_t unit = take();
    EXPECT_TRUE(open(unit, "in.txt", "OLD"));
    EXPECT_EQ(registrations(unit), 1);
    const auto& node = *termination_types::registers().ft_start;
    EXPECT_EQ(fixed::trim(node.file_description), "created");
    EXPECT_EQ(fixed::trim(node.faction), "keep");

    for (const auto& [status, form] : std::vector<std::pair<std::string, std::string>>{
             {"old ", "formatted"}, {"old", "text"}, {"append", "formatted"}}) {
        SCOPED_TRACE(status + "/" + form);
        // Without this the error from the row before would still be pending, and the routine would
        // run as if it were already handling an error.
        errmes = fixed::blanks(70);
        const auto o = run([&] { open(take(), "in.txt", status, form); });
        EXPECT_EQ(o.status, 4);
        EXPECT_EQ(fixed::trim(errmes), "E-Unexpected STATUS or FORM");
    }
}

// A blank name gives a plain false: no message, no error text and no I/O status, so the caller has
// to explain the refusal.
TEST_F(SequentialFiles, ABlankNameIsNotOpenedAndNotExplained) {
    const auto o = run([&] { EXPECT_FALSE(open(take(), "   ", "new")); });
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(oseq::vars().omess, 0);
    EXPECT_FALSE(oseq::vars().openiostatset);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

// The actual record length is held between 80 and 32000, and the pool's line width is cut further
// to at most 999. A request for 5000 therefore keeps 5000 as its record length but gives a width
// of 999. Zero stands for no request and leaves the default width of 132.
TEST_F(SequentialFiles, RecordLengthsOfTextFilesSetThePoolWidth) {
    struct row {
        int32_t dsrecl;
        int32_t acrecl;
        int32_t width;
    };
    for (const auto& r : std::vector<row>{{50, 80, 80}, {5000, 5000, 999}, {40000, 32000, 999}, {0, 0, 132}}) {
        SCOPED_TRACE(r.dsrecl);
        int32_t unit = take();
        ASSERT_TRUE(open(unit, "w" + std::to_string(r.dsrecl) + ".txt", "new", "formatted", r.dsrecl));
        EXPECT_EQ(last_acrecl, r.acrecl);
        // The argument works both ways: it goes in as the unit number and comes back as the width,
        // so the unit number is lost after this call.
        kvunit("width", unit, errmes);
        EXPECT_EQ(unit, r.width);
    }
}

TEST_F(SequentialFiles, AMissingOldFileIsTriedFourTimes) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(open(take(), "missing.txt", "old"));
    // Only a lower bound is checked, since the pauses between tries must add up to at least this
    // much while a busy machine may take longer. The steady clock cannot be set back during the
    // test.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
    EXPECT_EQ(oseq::vars().omess, 4);
    EXPECT_FALSE(oseq::vars().openiostatset);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

// A file that merely exists on disk is replaced without a word. Once a unit holds it, a second
// "new" is refused, and recovery mode decides whether that refusal is a false result or the end of
// the run.
TEST_F(SequentialFiles, NewFilesReplaceOnlyFilesThatNoUnitHolds) {
    write_file("out.txt", "old content\n");
    const int32_t first = take();
    const auto o = run([&] { EXPECT_TRUE(open(first, "out.txt", "nwk")); });
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(registrations(first), 1);
    ASSERT_EQ(units::write_line(first, "new content"), 0);

    // A second "new" of the same file would destroy it under its reader. At the terminal
    // (recovery mode) only the opening fails, so that a name asked for can be asked again.
    const int32_t second = take();
    // Preset to true, so the false below has to come from the call.
    bool openok = true;
    const auto asked = run([&] { openok = open(second, "out.txt", "new"); });
    EXPECT_EQ(asked.status, -1) << "the run goes on";
    EXPECT_FALSE(openok);
    EXPECT_TRUE(contains(asked.out, "  %% Cannot create new file 'out.txt':")) << asked.out;
    EXPECT_TRUE(fixed::is_blank(errmes)) << errmes;
    EXPECT_EQ(units::unit_of_file("out.txt"), first);

    // Leaves recovery mode. The same request is now fatal, because nobody can be asked for another
    // name.
    kvsrec(false, errmes);
    const auto refused = run([&] { open(second, "out.txt", "new"); });
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(contains(refused.out, "  %% Cannot create new file 'out.txt':")) << refused.out;
    EXPECT_EQ(fixed::trim(errmes), "E-New file is open in this run");
    EXPECT_EQ(test_support::read_file("out.txt"), "new content\n") << "closed and kept by the exit";
}

TEST_F(SequentialFiles, WriteOverKeepsTheFileAtItsStartWithOneRegistration) {
    write_file("wro.txt", "line 1\nline 2\n");
    const int32_t unit = take();
    ASSERT_TRUE(open(unit, "wro.txt", "wro"));
    EXPECT_EQ(registrations(unit), 1);
    std::string line;
    ASSERT_EQ(units::read_line(unit, line), 0);
    EXPECT_EQ(line, "line 1");
    ASSERT_EQ(units::write_line(unit, "new 2"), 0);
    clseq(unit, "keep", errmes);
    EXPECT_EQ(test_support::read_file("wro.txt"), "line 1\nnew 2\n");
}

TEST_F(SequentialFiles, ClosingRemovesTheRegistrationAndTheHeaderFlag) {
    const int32_t unit = take();
    ASSERT_TRUE(open(unit, "c.txt", "new"));
    // The per-unit tables start at unit 51, hence the offset. The flag is set by hand to show that
    // closing clears it.
    kvbas1_variables::vars().kvishafile[unit - 51] = true;
    clseq(unit, "keep", errmes);
    EXPECT_TRUE(fixed::is_blank(errmes));
    EXPECT_FALSE(units::is_open(unit));
    EXPECT_EQ(registrations(unit), 0);
    EXPECT_FALSE(kvbas1_variables::vars().kvishafile[unit - 51]);
    EXPECT_TRUE(kvbas1_variables::vars().unitalloc[unit - 51]) << "the caller gives the unit back";
    EXPECT_TRUE(std::filesystem::exists("c.txt"));

    // The unit can be used again at once, because closing the file did not return it to the pool.
    ASSERT_TRUE(open(unit, "d.txt", "new"));
    clseq(unit, "delete", errmes);
    EXPECT_FALSE(std::filesystem::exists("d.txt"));
}

TEST_F(SequentialFiles, ATemporaryCopyIsDeletedEvenWhenKept) {
    int32_t unit = take();
    ASSERT_TRUE(open(unit, "copy.tmp", "new"));
    std::string undesc(6, ' ');
    // Marks the unit as holding a temporary copy. From then on a close with "keep" still deletes
    // the file, and the mark is cleared with it.
    kvuni2("tempcopy", unit, undesc, errmes);
    clfile(unit, "keep", errmes);
    EXPECT_FALSE(std::filesystem::exists("copy.tmp"));
    EXPECT_EQ(kvbas1_variables::vars().istempcopyopen[unit - 51], 'n');
}

// A capital letter is enough to have the status refused as an internal error. With an error
// already pending, the same call must not raise a second one, so it falls back to "keep" and
// closes the file.
TEST_F(SequentialFiles, CloseStatusMustBeLowerCase) {
    const int32_t unit = take();
    ASSERT_TRUE(open(unit, "k.txt", "new"));
    const auto o = run([&] { clfile(unit, "Keep", errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, " Status must be lowercase 'keep' or 'delete'"));
    EXPECT_EQ(fixed::trim(errmes), "E-Unexpected status");

    // While an error is being handled the file is kept.
    fresh();
    const int32_t again = take();
    ASSERT_TRUE(open(again, "k2.txt", "new"));
    // A filled errmes is what tells clfile that an error is already being handled.
    fixed::assign(errmes, "E-earlier");
    const auto kept = run([&] { clfile(again, "Keep", errmes); });
    EXPECT_EQ(kept.status, -1);
    EXPECT_TRUE(contains(kept.out, "  status set to 'keep' for file in fatal error situation.)"));
    EXPECT_TRUE(std::filesystem::exists("k2.txt"));
    EXPECT_FALSE(units::is_open(again));
}

// While the run stops, a refused status closes nothing, but the unit is done with: its
// registration goes and it no longer counts as holding a temporary copy.
TEST_F(SequentialFiles, RefusedCloseStatusWhileStoppingReleasesTheUnit) {
    int32_t unit = take();
    ASSERT_TRUE(open(unit, "s.tmp", "new"));
    std::string undesc(6, ' ');
    kvuni2("tempcopy", unit, undesc, errmes);
    // Set only after the file is open and marked, so that just the close runs under the stopping
    // state.
    kvsstp(true);
    const auto o = run([&] { clfile(unit, "Keep", errmes); });
    EXPECT_EQ(o.status, -1);
    EXPECT_TRUE(contains(o.out, " Status must be lowercase 'keep' or 'delete'"));
    EXPECT_EQ(fixed::trim(errmes), "E-Unexpected status");
    EXPECT_TRUE(units::is_open(unit));
    EXPECT_EQ(registrations(unit), 0);
    EXPECT_EQ(kvbas1_variables::vars().istempcopyopen[unit - 51], 'n');
    // The refused close left the file connected, so the test closes and removes it directly.
    units::close(unit, units::close_mode::remove);
}

// Closing is tried up to four times. One injected failure is overcome by the second try and leaves
// a short note, while four use up every try and leave the error text, the open unit and its
// registration in place.
TEST_F(SequentialFiles, CloseRetriesAndReportsAFinalFailure) {
    const int32_t unit = take();
    ASSERT_TRUE(open(unit, "r.txt", "new"));
    units::inject_failures(units::fault_point::close, 1);
    auto o = run([&] { clfile(unit, "keep", errmes); });
    EXPECT_EQ(o.out, "  [CLFILE. Success with ThisTry=2. UNIT=51.]\n");
    EXPECT_FALSE(units::is_open(unit));

    ASSERT_TRUE(open(unit, "r.txt", "new"));
    units::inject_failures(units::fault_point::close, 4);
    o = run([&] { clfile(unit, "keep", errmes); });
    EXPECT_TRUE(contains(o.out, "    ** ERROR closing file attached to unit number     51.\n")) << o.out;
    EXPECT_TRUE(contains(o.out, "       (IOSTAT value is   6099.)\n")) << o.out;
    EXPECT_EQ(fixed::trim(errmes), "E-Error closing unit");
    EXPECT_EQ(registrations(unit), 1);

    // The unit is still connected after the failure, so it can be closed again. With an older
    // error pending, the new failure prints nothing and must not overwrite the first cause.
    fixed::assign(errmes, "E-earlier");
    units::inject_failures(units::fault_point::close, 4);
    o = run([&] { clfile(unit, "keep", errmes); });
    EXPECT_EQ(o.out, "") << "silent while an error is being handled";
    EXPECT_EQ(fixed::trim(errmes), "E-earlier");
}

// A close that fails leaves the unit connected; its caller gives the unit back to the pool on
// its way to the error, and the end of the run then closes what is still connected: the file,
// incomplete, goes, and the pool is not asked about a unit it no longer holds.
TEST_F(SequentialFiles, AFileWhoseCloseFailedIsRemovedByTheCleanUp) {
    const int32_t unit = take("CNDWKU");
    ASSERT_TRUE(open(unit, "w.cdk", "new"));
    units::inject_failures(units::fault_point::close, 4);
    run([&] { clfile(unit, "keep", errmes); });
    ASSERT_EQ(fixed::trim(errmes), "E-Error closing unit");
    ASSERT_TRUE(units::is_open(unit));
    // The pool takes the number by reference, so it is given a copy and unit still names the
    // connected file for the close that follows.
    int32_t given_back = unit;
    std::string undesc(6, ' ');
    kvuni2("end", given_back, undesc, errmes);
    const auto o = run([&] { clfile(unit, "keep", errmes); });
    EXPECT_EQ(o.status, -1) << o.out;
    EXPECT_FALSE(contains(o.out, "IsTempCopyOpen")) << o.out;
    EXPECT_FALSE(units::is_open(unit));
    EXPECT_FALSE(std::filesystem::exists("w.cdk"));
    // The clean-up succeeded, but the error that started it must survive as the cause to be
    // reported.
    EXPECT_EQ(fixed::trim(errmes), "E-Error closing unit");
}

// Asking for a fatal reaction ends the run only while it is running normally. Once it is stopping,
// the same request prints a notice, sets attached to false and returns with errmes blank, so the
// shutdown can go on.
TEST_F(SequentialFiles, MissingFileReports) {
    const int32_t unit = take("LOGF");
    auto o = run([&] {
        bool attached = true;
        kvflatun(unit, true, "fatal", attached, errmes);
    });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, " [ %% There is no file connected to unit 51]\n   [Unit is LOGF  ]\n")) << o.out;

    fresh();
    const int32_t again = take();
    // Tells the run that it is already stopping, which turns the fatal request below into a
    // notice.
    kvsstp(true);
    o = run([&] {
        bool attached = true;
        kvflatun(again, true, "fatal", attached, errmes);
        EXPECT_FALSE(attached);
    });
    EXPECT_EQ(o.status, -1);
    EXPECT_TRUE(contains(o.out, " [KVFLATUN. %% There is no file connected to unit 51]"));
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(SequentialFiles, UnitDescriptionAndFileName) {
    const int32_t unit = take("EQSU");
    ASSERT_TRUE(open(unit, "eq.txt", "new"));
    const auto o = run([&] { kvtun(unit); });
    EXPECT_EQ(o.out, "   [Unit is EQSU  ]\n   File is: eq.txt\n \n");
}

// The query word is not accepted by kvunit: it ends the run with status 4 and is quoted in the
// error text.
TEST_F(SequentialFiles, PoolQueriesAreRefusedByTheGuard) {
    int32_t unit = 51;
    const auto o = run([&] { kvunit("tempc?", unit, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(fixed::trim(errmes), "E-Unexpected ACTION:tempc?");
}

// With output unit 0 the message goes to the terminal; otherwise it goes to that unit with "!" in
// front and the terminal stays silent. A short message shares its line with the file name, while
// the 65-character one pushes the name onto a second line, which gets its own "!" in the file.
TEST_F(SequentialFiles, MessageWithAFileName) {
    const int32_t unit = take();
    ASSERT_TRUE(open(unit, "inputs.sti", "new"));
    const int32_t out = take();
    ASSERT_TRUE(open(out, "report.txt", "new"));
    const std::string long_mes(65, 'm');
    struct row {
        int32_t outun;
        std::string mes;
        std::string terminal;
    };
    const std::vector<row> rows{
        {0, "Inputs are stored on file", " (Inputs are stored on file 'inputs.sti'.)\n"},
        {0, long_mes, " (" + long_mes + "\n   'inputs.sti'.)\n"},
        {out, "Inputs are stored on file", ""},
        {out, long_mes, ""},
    };
    for (const auto& r : rows) {
        const auto o = run([&] { kviefn(r.outun, unit, r.mes, errmes); });
        EXPECT_EQ(o.out, r.terminal);
    }
    // Closed before reading so that all lines are on disk. The two messages appear in the order of
    // the last two rows.
    clseq(out, "keep", errmes);
    EXPECT_EQ(test_support::read_file("report.txt"),
              "! (Inputs are stored on file 'inputs.sti'.)\n! (" + long_mes + "\n ! 'inputs.sti'.)\n");
}

}  // namespace

namespace {

// Adds nothing of its own; it reuses the set-up and helpers under a separate test name.
class ReportLines : public SequentialFiles {};

TEST_F(ReportLines, TheReportFileNamesTheUnitsFile) {
    const int32_t data = take();
    ASSERT_TRUE(open(data, "data.har", "new", "stream"));
    // No report file has been named yet, so this call must write nothing. The final comparison
    // proves it, since the report holds one line and not two.
    kvfnrp("Data file  ", data, errmes);  // no report file: nothing
    const int32_t report = take();
    ASSERT_TRUE(open(report, "run.rpt", "new"));
    // Names the open unit as the report file; from here on kvfnrp has somewhere to write.
    kvsrpt(true, report, errmes);
    kvfnrp("Data file  ", data, errmes);
    clseq(report, "keep", errmes);
    // The two blanks at the end of the caption are kept, and " = " follows them, which makes three
    // blanks before the equals sign.
    EXPECT_EQ(test_support::read_file("run.rpt"), "Data file   = data.har\n");
    EXPECT_TRUE(fixed::is_blank(errmes));
}

}  // namespace
