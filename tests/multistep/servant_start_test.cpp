// Starting a servant: its own program from an argument vector, never a shell.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/os_services.h"
#include "multistep/servant_directories.h"
#include "multistep/servant_start.h"
#include "support/child.h"
#include "support/run_state.h"

namespace {

namespace fs = std::filesystem;

// Names that a command interpreter would split, expand or take for options.
const std::vector<std::string> odd_names = {"my dir", "q'uo\"te", "semi;colon", "$(touch pwned)",
                                            "-lead", "`touch x`", "a&b|c>d"};

// Each test starts the test child in place of a real servant. The child records its arguments in
// job_args.txt in the scratch directory, and the tests compare that record with what the servant
// should have been given.
class servant_start_test : public run_state::dir_test {
protected:
    std::string errmes = std::string(80, ' ');
    void SetUp() override {
        run_state::dir_test::SetUp();
        // No pause before a launch and short waits between tests for the running file, so that the
        // cases which wait in vain end quickly. Tests that need other timing set it themselves.
        servant_start::settings().before_launch_ms = 0;
        servant_start::settings().retry_ms = 5;
    }
    // Waits for the test child; its exit status (os_job_args ends with 3).
    static int32_t reap(int32_t pid) {
        // Differs from the child's 3, so an exit status that was not filled in cannot pass for a
        // normal end.
        int32_t code = -1;
        std::string e(80, ' ');
        EXPECT_TRUE(kvjobs::kvisjobdone(0, pid, 20000, code, e));
        return code;
    }
    // One argument per line. None of the names used here has a line break, so an argument that had
    // been split would show as an extra line.
    std::vector<std::string> job_args() const {
        return test_support::lines_of(test_support::read_file(scratch.file("job_args.txt")));
    }
};

TEST_F(servant_start_test, ServantArguments) {
    using args = std::vector<std::string>;
    // Number and directory form a single word, and the two switches add "-aa" and "-tr" after it,
    // in that order. Blanks that pad the directory are dropped. A directory that itself begins
    // with a dash stays behind the equals sign, so it cannot be read as an option.
    EXPECT_EQ(servant_start::servant_arguments(2, "base-ms2", false, false), args{"-servant2=base-ms2"});
    EXPECT_EQ(servant_start::servant_arguments(2, "base-ms2  ", true, false), (args{"-servant2=base-ms2", "-aa"}));
    EXPECT_EQ(servant_start::servant_arguments(3, "x-ms3", true, true), (args{"-servant3=x-ms3", "-aa", "-tr"}));
    EXPECT_EQ(servant_start::servant_arguments(1, "-ms1", false, true), (args{"-servant1=-ms1", "-tr"}));
}

// The master's words that change the job of its Command file and its debug switches, as given
// and in their order; every other word (the servants, a new Command file, the test switches of
// the master's own verdicts, the accuracy minimums) stays the master's.
TEST_F(servant_start_test, JobWords) {
    using args = std::vector<std::string>;
    // Words keep their spelling and both debug words stay, with no merging of repeats. "-p3=x=y"
    // passes whole, second equals sign included, while "-p10=1" and a "-STEPS" without a value do
    // not pass. "-aa" and "-tr" are left out here because servant_arguments adds them from its own
    // switches.
    EXPECT_EQ(servant_start::job_words({"-serv1", "-steps=4,6,8", "-deb=7", "-SI=2", "-p3=x=y", "-newcmf=n", "-nrp",
                                        "-meth=euler", "-msc=13", "-ap=90", "-af=3", "-ac=both", "-aa", "-tr", "-STEPS",
                                        "-p10=1", "-DEB=43", "-nps", "-udc", "-minvf=3", "-mindf=2", "-minoallvf=1",
                                        "-minoalldf=1", "-aaflsi=1", "-aafllast", "-csiflud=1,3", "-csifludexsi=1",
                                        "-nosim", "-shm", "-likeserv1", "-serv2", "plain"}),
              (args{"-steps=4,6,8", "-deb=7", "-SI=2", "-p3=x=y", "-nrp", "-meth=euler", "-msc=13", "-ap=90", "-af=3",
                    "-ac=both", "-DEB=43"}));
    EXPECT_EQ(servant_start::job_words({}), args{});
}

TEST_F(servant_start_test, ChildGetsTheExactArguments) {
    // By convention the first word is the program itself; the second picks what the test child
    // does. Only the words after these two are recorded.
    std::vector<std::string> argv{test_support::test_child(), "os_job_args"};
    argv.insert(argv.end(), odd_names.begin(), odd_names.end());
    const int32_t pid = servant_start::spawn_program(test_support::test_child(), argv);
    ASSERT_GT(pid, 0);
    // Waiting for the child must come before reading its record, which is complete only once it
    // has ended.
    EXPECT_EQ(reap(pid), 3);
    EXPECT_EQ(job_args(), odd_names);
    // A shell would have run "$(touch pwned)" and "`touch x`" and left these two files behind.
    EXPECT_FALSE(fs::exists(scratch.path() / "pwned"));
    EXPECT_FALSE(fs::exists(scratch.path() / "x"));
}

TEST_F(servant_start_test, ServantStartedWithItsWorkDirectoryAsOneWord) {
    servant_start::settings().program = test_support::test_child();
    // Goes ahead of the servant's own arguments, so the test child knows its task and the record
    // below holds just what a servant would get.
    servant_start::settings().leading_args = {"os_job_args"};
    mslave_methods::module& m = mslave_methods::vars();
    for (const std::string& dir : odd_names) {
        // The tables count from 0 and calculations from 1, so entry 1 belongs to servant 2.
        m.slaveworkdir[1] = dir;
        m.slaverunningfile[1] = "servant-running.ms0";
        // The test child writes no running file, so the test puts it there beforehand; otherwise
        // mgstsl would stop the master instead of returning.
        ASSERT_EQ(mslave_methods::write_protocol_file(m.slaverunningfile[1], "Running"), 0);
        std::error_code ec;
        // Removes the record of the previous name, so that a child which wrote nothing cannot pass
        // on an old one.
        fs::remove(scratch.path() / "job_args.txt", ec);
        const auto o = run_state::run([&] { mgstsl(2, 7, true, true, errmes); });
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_TRUE(run_state::contains(o.out, " [Servant to do multi-step calculation 2 started ")) << o.out;
        ASSERT_GT(m.slaveprocesshandle[1], 0);
        EXPECT_EQ(reap(m.slaveprocesshandle[1]), 3);
        // The directory must arrive inside one word whatever it contains: "my dir" gives
        // "-servant2=my dir", not two arguments.
        EXPECT_EQ(job_args(), (std::vector<std::string>{"-servant2=" + dir, "-aa", "-tr"})) << dir;
    }
    EXPECT_FALSE(fs::exists(scratch.path() / "pwned"));
}

// The child does start, but nobody writes the running file, so after 3 retries the master gives
// up. Both the notice and the fatal message are expected.
TEST_F(servant_start_test, NoRunningFileStopsTheMaster) {
    servant_start::settings().program = test_support::test_child();
    servant_start::settings().leading_args = {"os_job_args"};
    servant_start::settings().max_retries = 3;
    mslave_methods::vars().slaveworkdir[0] = "base-ms1";
    mslave_methods::vars().slaverunningfile[0] = "base-ms1/servant-running.ms0";
    const auto o = run_state::must_stop([&] { mgstsl(1, 7, false, false, errmes); });
    EXPECT_TRUE(run_state::contains(o.out, "did not start running")) << o.out;
    EXPECT_TRUE(run_state::contains(o.out, "E-Servant did not start running")) << o.out;
    reap(mslave_methods::vars().slaveprocesshandle[0]);
}

// A servant that ends before it writes its running file is seen at the next test, not after
// the whole wait; the master's stop then waits for its servants, this one included.
TEST_F(servant_start_test, ServantThatDiesAtStartStopsTheMasterAtOnce) {
    servant_start::settings().program = test_support::test_child();
    servant_start::settings().leading_args = {"os_job_args"};
    servant_start::settings().retry_ms = 50;
    servant_start::settings().max_retries = 2000;  // 100 seconds
    mslave_methods::vars().slaveworkdir[1] = "base-ms2";
    mslave_methods::vars().slaverunningfile[1] = "base-ms2/servant-running.ms0";
    const auto started = std::chrono::steady_clock::now();
    const auto o = run_state::must_stop([&] { mgstsl(2, 7, false, false, errmes); });
    // The full wait would be 50 ms * 2000 = 100 seconds. Ending within 20 is possible only if the
    // master notices the child's end instead of using up its retries.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_TRUE(run_state::contains(o.out, "E-Servant did not start running")) << o.out;
    const pid_t servant = mslave_methods::vars().slaveprocesshandle[1];
    // With WNOHANG a child still running would give 0 and one ended but not yet collected would
    // give its process number; -1 means there is no such child left to wait for.
    EXPECT_EQ(::waitpid(servant, nullptr, WNOHANG), -1) << "already waited for by the stop";
}

// The launch itself fails here, so the stop comes before any wait for a running file, and the test
// names none for servant 3.
TEST_F(servant_start_test, ProgramThatCannotStartStopsTheMaster) {
    servant_start::settings().program = (scratch.path() / "no-such-program").string();
    mslave_methods::vars().slaveworkdir[2] = "base-ms3";
    const auto o = run_state::must_stop([&] { mgstsl(3, 7, false, false, errmes); });
    EXPECT_TRUE(run_state::contains(o.out, " %% Did not launch servant to do multi-step calculation 3.")) << o.out;
    EXPECT_TRUE(run_state::contains(o.out, "E-Unable to launch servant job")) << o.out;
}

}  // namespace
