// The master's wait for its servants, the stop files both ways.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/fixed_text.h"
#include "base/os_services.h"
#include "files/sequential_files.h"
#include "multistep/mslave.h"
#include "multistep/servant_directories.h"
#include "multistep/servant_start.h"
#include "multistep/servant_wait.h"
#include "support/child.h"
#include "support/run_state.h"

namespace {

namespace fs = std::filesystem;
using run_state::contains;

// Fixture for three servants played inside one process, in the scratch directory of the base
// class. The tests set the master's tables and protocol files by hand, run a routine through
// run_state, and take status -1 to mean that it returned instead of stopping the program.
class servant_wait_test : public run_state::dir_test {
protected:
    // The text arguments are fixed-width and blank-padded, so names and results are trimmed before
    // they are compared or used as paths.
    std::string errmes = std::string(80, ' ');
    bool mastermuststop = false;
    std::string stopreason = std::string(70, ' ');
    std::string jump = std::string(10, ' ');
    bool contsi = true;
    bool rtsiok = true;
    // A reference to the module's own state: what a test stores here is what the routines under
    // test read and change.
    mslave_methods::module& m = mslave_methods::vars();

    void SetUp() override {
        run_state::dir_test::SetUp();
        mslave::vars().ismaster = true;
        // The threaded tests act after 60 ms, so a 5 ms period lets the wait go round several
        // times first.
        servant_wait::settings().poll_ms = 5;
        // The file and folder names must be formed before make_work_dirs, which creates the
        // folders they lie in.
        mslave_methods::masterslavefilenames("mg", "base.sl4", errmes);
        make_work_dirs();
    }
    // A master that stops removes its servants' folders with the rest of its run.
    void make_work_dirs() {
        for (int32_t k = 1; k <= 3; ++k) mslave_methods::makeslaveworkdir(k, errmes);
    }
    // Makes servant k look started without a process: its flag is set and its running file
    // written. Servant numbers count from 1 and the tables from 0, so servant 2 is entry 1. The
    // process handle is left alone.
    void start(int32_t k) {
        m.doingkmstslbyslave[static_cast<std::size_t>(k - 1)] = true;
        ASSERT_EQ(mslave_methods::write_protocol_file(m.slaverunningfile[static_cast<std::size_t>(k - 1)], "Running"), 0);
    }
    void put(const std::string& file, const std::string& line) {
        ASSERT_EQ(mslave_methods::write_protocol_file(file, line), 0);
    }
    run_state::outcome wait(int32_t nmstsl, bool autac0) {
        return run_state::run(
            [&] { mgmwsf(nmstsl, autac0, true, mastermuststop, stopreason, jump, contsi, rtsiok, errmes); });
    }
    run_state::outcome check(bool autac0) {
        return run_state::run([&] { mgmsse(3, autac0, mastermuststop, stopreason, jump, contsi, rtsiok, errmes); });
    }
    static std::string text(const std::string& file) {
        return test_support::read_file(std::string(fixed::trim(file)));
    }
};

TEST_F(servant_wait_test, AlreadyFinishedServantIsCollected) {
    start(2);
    // The finished file is there before the wait begins, so the wait reports a servant that has
    // already finished.
    put(m.slavefinishedfile[1], "Finished");
    const auto o = wait(3, false);
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(contains(o.out, " [Servant doing multi-step calculation 2 has already finished.]")) << o.out;
    // Clearing the flag is how the master records that this servant is no longer outstanding.
    EXPECT_FALSE(m.doingkmstslbyslave[1]);
    EXPECT_FALSE(mastermuststop);
}

TEST_F(servant_wait_test, WaitEndsWhenTheFinishedFileAppears) {
    start(3);
    std::thread servant([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        put(m.slavefinishedfile[2], "Finished");
    });
    const auto o = wait(3, false);
    // The join comes before the first ASSERT, which would leave the test on failure; destroying a
    // thread that is still joinable ends the whole program.
    servant.join();
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(contains(o.out, " [Waiting for multi-step calculation 3 to finish.]")) << o.out;
    EXPECT_TRUE(contains(o.out, " [Waiting finished ")) << o.out;
    EXPECT_TRUE(contains(o.out, " Elapsed time for this wait is: ")) << o.out;
    EXPECT_FALSE(m.doingkmstslbyslave[2]);
}

TEST_F(servant_wait_test, ServantFinishingNormallyIsCollected) {
    // A real child that ends normally after its finished file: the wait ends without a fault.
    start(2);
    put(m.slavefinishedfile[1], "Finished");
    const int32_t pid = servant_start::spawn_program(test_support::test_child(),
                                                     {test_support::test_child(), "os_job_args"});
    ASSERT_GT(pid, 0);
    // With the handle stored, the wait has a real process to collect as well as a file to find; a
    // handle of 0 afterwards means that no process is left to collect.
    m.slaveprocesshandle[1] = pid;
    const auto o = wait(3, false);
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(m.slaveprocesshandle[1], 0);  // reaped
}

TEST_F(servant_wait_test, ServantKilledBySignalEndsTheWait) {
    start(2);
    // With -hold the child stays alive until the signal arrives, and no finished file is ever
    // written, so its death is the only thing that can end the wait.
    const int32_t pid = servant_start::spawn_program(test_support::test_child(),
                                                     {test_support::test_child(), "os_job_args", "-hold"});
    ASSERT_GT(pid, 0);
    m.slaveprocesshandle[1] = pid;
    std::thread killer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        ::kill(pid, SIGKILL);
    });
    const auto o = wait(3, false);
    killer.join();
    EXPECT_NE(o.status, -1);
    EXPECT_TRUE(contains(o.out, "has terminated abnormally.")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-Servant job has terminated abnormally")) << o.out;
    // A death by signal is reported as 128 plus the signal number: SIGKILL is 9, and 128 + 9 =
    // 137.
    EXPECT_TRUE(contains(o.out, "exit status 137")) << o.out;
}

TEST_F(servant_wait_test, ServantWithoutRunningFileDidNotRun) {
    // The flag is set directly instead of through start(), which would also write the running file
    // whose absence is tested here.
    m.doingkmstslbyslave[0] = true;
    const auto o = wait(3, false);
    EXPECT_NE(o.status, -1);
    EXPECT_TRUE(contains(o.out, "E-Servant job did not actually run")) << o.out;
}

TEST_F(servant_wait_test, LiveServantWithoutRunningFileIsGivenUpAtThePollPeriod) {
    // The job query of each poll does not wait: eleven polls of 100 ms, about 1.1 s, not the
    // 4 s that a query waiting 300 ms at each poll would take.
    servant_wait::settings().reset();
    // This must follow the reset, which also drops the 5 ms poll period of SetUp. The short grace
    // keeps the stop itself from adding much to the measured time.
    servant_wait::settings().fatal_grace_ms = 1;  // the stopped master's wait for it
    const int32_t pid = servant_start::spawn_program(test_support::test_child(),
                                                     {test_support::test_child(), "os_job_args", "-hold"});
    ASSERT_GT(pid, 0);
    m.slaveprocesshandle[0] = pid;
    m.doingkmstslbyslave[0] = true;
    const auto began = std::chrono::steady_clock::now();
    const auto o = wait(3, false);
    const auto waited = std::chrono::steady_clock::now() - began;
    ::kill(pid, SIGKILL);
    // The results of the kill and of waitpid are not checked, so it does not matter whether the
    // stopped master has already collected the child.
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(contains(o.out, "E-Servant job did not actually run")) << o.out;
    EXPECT_GE(waited, std::chrono::milliseconds(1000));
    // The limit separates the two behaviours: eleven polls of 100 ms take about 1.1 s, while 300
    // ms more at each poll would give 11 x 400 ms = 4.4 s.
    EXPECT_LT(waited, std::chrono::milliseconds(3000));
}

TEST_F(servant_wait_test, OutrangeUnderAutomaticAccuracyRedoesTheSubinterval) {
    start(2);
    start(3);
    // Servant 2 reports through its own master stop file while servant 3 is still marked as
    // running.
    put(m.masterstopfile[1], "outrange");
    const auto o = check(true);
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(mastermuststop);
    EXPECT_EQ(fixed::trim(stopreason), "outrange");
    EXPECT_EQ(fixed::trim(jump), "8260");
    EXPECT_FALSE(contsi);
    EXPECT_FALSE(rtsiok);
    EXPECT_FALSE(m.doingkmstslbyslave[1]);
    EXPECT_TRUE(contains(o.out, "Master telling servant 3 to stop ASAP")) << o.out;
    EXPECT_EQ(text(m.slavestopfile[2]), "slave-stop\n");
    // Only the servant still running gets a stop file; servant 2 sent the report and has already
    // stopped.
    EXPECT_FALSE(fs::exists(std::string(fixed::trim(m.slavestopfile[1]))));
}

TEST_F(servant_wait_test, StopReportsThatEndTheMaster) {
    // One report and the stop it leads to. The word outrange is accepted only with autac0 true, as
    // in the test before, so the last row passes false.
    struct row {
        std::string line;
        bool autac0;
        std::string message;
    };
    const std::vector<row> rows = {
        {"E-Unable to open the file", true, "E-Stopping because a servant has stopped with fatal error"},
        {"bogus", true, "E-Unexpected word in stop file: bogus"},
        {"outrange", false, "E-Expect AUTAC0 true here"},
    };
    for (const row& r : rows) {
        // Each row is a master of its own: one finding the last row's folders would be refused.
        for (const std::string& dir : m.slaveworkdir) fs::remove_all(std::string(fixed::trim(dir)));
        make_work_dirs();
        start(2);
        start(3);
        mastermuststop = false;
        put(m.masterstopfile[1], r.line);
        const auto o = check(r.autac0);
        EXPECT_NE(o.status, -1) << r.line;
        EXPECT_TRUE(contains(o.out, r.message)) << o.out;
        std::error_code ec;
        // The error code form does not throw if the stopping master has already removed the folder
        // with this file in it.
        fs::remove(std::string(fixed::trim(m.masterstopfile[1])), ec);
    }
}

TEST_F(servant_wait_test, NonMasterMayNotCheck) {
    mslave::vars().ismaster = false;
    const auto o = check(true);
    EXPECT_TRUE(contains(o.out, "E-Non-master should not call this routine")) << o.out;
}

TEST_F(servant_wait_test, ServantStopsWhenToldAndRemovesTheFile) {
    // SetUp has already made this process the master, so it now plays both sides: mgcssf writes
    // the stop file and mgslst looks for it.
    mslave::vars().isslave = true;
    mslave::vars().thisslavekmstsl = 2;
    m.thisslave_slavestopfile = std::string(fixed::trim(m.slavestopfile[1]));
    // Starts as true so that the false expected below must have been set by mgslst.
    bool told = true;
    auto o = run_state::run([&] { told = mgslst(errmes); });
    EXPECT_FALSE(told);
    mgcssf(2, errmes);
    o = run_state::run([&] { told = mgslst(errmes); });
    EXPECT_TRUE(told);
    EXPECT_TRUE(contains(o.out, " [Servant running KMSTSL=2 has been told to stop by the master program.]")) << o.out;
    EXPECT_FALSE(fs::exists(m.thisslave_slavestopfile));

    mslave::vars().isslave = false;
    o = run_state::run([&] { mgslst(errmes); });
    EXPECT_TRUE(contains(o.out, "E-Non-servant should not call this routine")) << o.out;
}

TEST_F(servant_wait_test, ServantStopReportReachesTheMaster) {
    start(2);
    // The servant keeps its own copy of the name; it has to match the master's entry for servant
    // 2, or the report would go to another file.
    fixed::assign(mslave::vars().thisslave_masterstopfile, std::string(fixed::trim(m.masterstopfile[1])));
    std::string fatal(70, ' ');
    fixed::assign(fatal, "E-Something went wrong");
    mgcmsf("fatal", fatal);
    // For a fatal stop the file holds the message, not the word fatal, at its full width: 22
    // characters and 48 blanks, then the line end.
    EXPECT_EQ(text(m.masterstopfile[1]), fatal + "\n");
    mgcmsf("outrange", errmes);
    // The second report replaces the first instead of being added to it, and here the word itself
    // is written.
    EXPECT_EQ(text(m.masterstopfile[1]), "outrange\n");
}

// A master's fatal exit: a servant that heeds its stop file ends by itself, one that does not
// is killed after the grace period; neither is left running, and the work directories go.
TEST_F(servant_wait_test, FailedMasterLeavesNoServant) {
    servant_wait::settings().fatal_grace_ms = 4000;
    for (int32_t k : {2, 3}) {
        const std::size_t i = static_cast<std::size_t>(k - 1);
        // Only servants 2 and 3 are planned. Servant 1 has a folder too, but without this flag the
        // clean-up must leave it.
        m.dokmstslbyslave[i] = true;
        ASSERT_TRUE(m.workdirmade[i]);
        start(k);
    }
    // Servant 2 ends when its stop file appears (the test child waits for "release"); servant
    // 3 never looks.
    const std::string stop2(fixed::trim(m.slavestopfile[1]));
    // The link dangles until the stop file is written, and a check that follows links finds no
    // "release" before then. Telling servant 2 to stop is therefore what releases the child.
    fs::create_symlink(fs::absolute(stop2), "release");
    m.slaveprocesshandle[1] = servant_start::spawn_program(
        test_support::test_child(), {test_support::test_child(), "os_job_args", "-hold", "two"});
    m.slaveprocesshandle[2] = servant_start::spawn_program("/bin/sleep", {"/bin/sleep", "60"});
    ASSERT_GT(m.slaveprocesshandle[1], 0);
    ASSERT_GT(m.slaveprocesshandle[2], 0);
    // The process numbers are kept here because the call below sets the handles to 0.
    const pid_t two = m.slaveprocesshandle[1], three = m.slaveprocesshandle[2];
    const auto started = std::chrono::steady_clock::now();
    servant_wait::end_servants_of_failed_master();
    // Far below the 60 s of the sleep, so servant 3 cannot have ended by itself.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
    EXPECT_EQ(test_support::read_file("job_args.txt"), "two\n") << "servant 2 ended by its stop file";
    for (pid_t pid : {two, three}) {
        errno = 0;
        // Signal 0 sends nothing and only asks whether the process exists. A dead child not yet
        // collected still counts as existing, so ESRCH shows that it was reaped too.
        EXPECT_EQ(::kill(pid, 0), -1) << pid;
        EXPECT_EQ(errno, ESRCH) << "collected: " << pid;
    }
    EXPECT_EQ(m.slaveprocesshandle[1], 0);
    EXPECT_EQ(m.slaveprocesshandle[2], 0);
    EXPECT_TRUE(fs::exists("base-ms1")) << "not planned, not removed";
    EXPECT_FALSE(fs::exists("base-ms2"));
    EXPECT_FALSE(fs::exists("base-ms3"));
}

}  // namespace

namespace {

// Adds nothing to the fixture; it gives the log tests a suite name of their own with the same
// SetUp.
class servant_log_test : public servant_wait_test {};

TEST_F(servant_log_test, ServantLogJoinsTheMasterLog) {
    int32_t unit = 0;
    kvunit("new", unit, errmes);
    int32_t acrecl = 0;
    bool openok = false;
    opseq(unit, "master.log", "new", "formatted", 0, acrecl, openok, errmes);
    ASSERT_TRUE(openok);
    // A unit other than 0 turns on the appending of servant logs; 0, set further down, turns it
    // off.
    servant_wait::settings().log_unit = unit;
    put(m.slavelogfile[1], "servant line one");
    start(2);
    put(m.slavefinishedfile[1], "Finished");
    const auto o = wait(3, false);
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(contains(o.out, "Appending servant log from KMSTSL=2 to master log file")) << o.out;
    // Closed before the file is read back, so that the appended lines are on disk.
    clseq(unit, "keep", errmes);
    kvunit("end", unit, errmes);
    EXPECT_TRUE(contains(test_support::read_file(scratch.file("master.log")), "servant line one\n"));

    // No log file: nothing to append.
    servant_wait::settings().log_unit = 0;
    // The first wait cleared the flag of servant 2, so it has to be marked as running again.
    start(2);
    const auto quiet = wait(3, false);
    EXPECT_FALSE(contains(quiet.out, "Appending servant log")) << quiet.out;
}

TEST_F(servant_log_test, MissingServantLogStopsTheMaster) {
    servant_wait::settings().log_unit = 7;
    // Servant 1 has no log file here, so the routine stops when it tries to open that file.
    const auto o = run_state::must_stop([&] { mgaslf(1, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Unable to open old text file")) << o.out;
}

}  // namespace
