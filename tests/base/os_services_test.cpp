/*
 * Exercises operating-system services through googletest: the rebuilt command line, environment
 * values, paths, sleeping, file operations and launched jobs. Text comes back in std::string
 * buffers whose size at the call sets the field width, so tests size and prefill a buffer, call,
 * then compare blank-padded content. Each fixture extends the one before it, and errmes stays
 * blank until a service reports a failure. Outcomes that end the run are observed through
 * must_stop or a child process. Arguments, environment variables and the kvbas1_variables cache
 * outlive a single call, so tests set or reset them before relying on them.
 */
#include "base/os_services.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "base/command_arguments.h"
#include "base/kvbas1_variables.h"
#include "support/child.h"
#include "support/run_state.h"

namespace fs = std::filesystem;

namespace {

// For an all-blank string find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
// empty. For "abc  " the last non-blank is at 2 and three characters are kept.
std::string trimmed(const std::string& s) { return s.substr(0, s.find_last_not_of(' ') + 1); }
// Also true for an empty string.
bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

class OsServices : public run_state::dir_test {
protected:
    std::string errmes = std::string(80, ' ');
};

// Tests that work with files.
class OsFiles : public OsServices {
protected:
    // Makes dir read-only; false when that does not stop deletions (running as root).
    static bool make_read_only(const fs::path& dir) {
        // Deleting a file needs write permission on its directory, not on the file. Read and
        // execute stay, so the directory can still be listed and entered.
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
        // Root passes this check whatever the mode bits say. The permissions are given back before
        // returning false, so a skipping test leaves nothing locked.
        if (::access(dir.c_str(), W_OK) == 0) {
            fs::permissions(dir, fs::perms::owner_all);
            return false;
        }
        // The directory is still read-only here, and the caller has to restore owner_all before it
        // can be cleaned up.
        return true;
    }
};

// Lists one level only. The set makes comparisons independent of the unspecified order of
// directory_iterator.
std::set<std::string> entries(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

TEST_F(OsServices, CommandLineIsRebuiltFromArguments) {
    command_arguments::set_arguments({"-cmf", "my file.cmf  ", "--trace=2"});
    std::string cmdlin(40, '?');
    kvcml(cmdlin, errmes);
    // Two blanks, "-cmf", a blank and the 13-character quoted name make 20, so 20 blanks fill the
    // 40. The word loses its trailing blanks, and "--trace=2" does not appear in the line.
    EXPECT_EQ(cmdlin, "  -cmf \"my file.cmf\"" + std::string(20, ' '));

    std::string short_line(10, '?');
    kvcml(short_line, errmes);
    // A line that does not fit is cut at the buffer's end, here inside the quoted name and without
    // a closing quote.
    EXPECT_EQ(short_line, "  -cmf \"my");

    // An empty word stands as one blank, quoted. A run stops on it before anything shows the
    // rebuilt line (the Solution file's record of it), so only this test sees it.
    command_arguments::set_arguments({"-cmf", "", "x"});
    std::string with_empty(16, '?');
    kvcml(with_empty, errmes);
    EXPECT_EQ(with_empty, "  -cmf \" \" x" + std::string(4, ' '));
}

TEST_F(OsServices, OperatingSystemNameAndCaption) {
    std::string name(7, '?');
    kvwopsys(name, errmes);
    EXPECT_EQ(name, "unix   ");
    std::string two(2, '?');
    kvwopsys(two, errmes);
    EXPECT_EQ(two, "un");

    const std::string caption = kvjobs::kvosversionwmic();
    EXPECT_EQ(caption.size(), 128u);
    EXPECT_EQ(caption.substr(0, 6), "Linux ");
    ::testing::internal::CaptureStdout();
    kveopsys(errmes);
    std::fflush(stdout);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("Operating System is " + trimmed(caption)),
              std::string::npos);
}

TEST_F(OsServices, EnvironmentValues) {
    struct env_case {
        const char* value;  // nullptr: unset
        // Size of the receiving buffer; at most this minus 2 characters of the value are
        // delivered.
        std::size_t env_length;
        std::string expected;
        // Reported length, which is 1 rather than 0 when the value is unset, empty or blank.
        int32_t lenv;
    };
    // Trailing blanks do not count but leading ones do: "abc  " gives 3, " lead" gives 5.
    const std::vector<env_case> cases = {
        {nullptr, 8, "", 1},
        {"", 8, "", 1},
        {"   ", 8, "", 1},
        {"abc  ", 8, "abc", 3},
        {"abcdefghij", 8, "abcdef", 6},  // cut to the length minus 2
        {" lead", 8, " lead", 5},
    };
    for (const env_case& c : cases) {
        if (c.value == nullptr) {
            ::unsetenv("KV_OS_TEST_VALUE");
        } else {
            ::setenv("KV_OS_TEST_VALUE", c.value, 1);
        }
        std::string env(c.env_length, '?');
        // A preset that matches no case, so a length left unwritten fails the comparison.
        int32_t lenv = -5;
        // The trailing blanks of the name are not part of the variable's name.
        kvgetenv("KV_OS_TEST_VALUE  ", env, lenv, errmes);
        // Only blanks are trimmed, so a '?' left over from the prefill would show up as a
        // mismatch.
        EXPECT_EQ(trimmed(env), c.expected) << (c.value ? c.value : "(unset)");
        EXPECT_EQ(env.size(), c.env_length);
        EXPECT_EQ(lenv, c.lenv);
    }

    const std::string long_value(6000, 'v');
    ::setenv("KV_OS_TEST_VALUE", long_value.c_str(), 1);
    std::string env(5000, ' ');
    int32_t lenv = 0;
    kvgetenv("KV_OS_TEST_VALUE", env, lenv, errmes);
    EXPECT_EQ(lenv, 4998);
    std::string wide(5200, ' ');  // could take more than the 5120 characters read
    // The same 6000-character value is cut quietly to 4998 for the 5000 buffer, but here up to
    // 5198 could be delivered, beyond the 5120 read, and the run stops with status 4.
    EXPECT_EQ(run_state::must_stop([&] { kvgetenv("KV_OS_TEST_VALUE", wide, lenv, errmes); }).status, 4);
    EXPECT_EQ(trimmed(errmes), "E-ENV2 too short");
    ::unsetenv("KV_OS_TEST_VALUE");
}

TEST_F(OsServices, PackageDirectoryIsAskedOnce) {
    const char* saved = std::getenv("KVDIR");
    // Copied at once, because the pointer from getenv may be invalid after the environment
    // changes. Later, saved serves only as a was-it-set flag.
    const std::string saved_value = saved ? saved : "";
    ::unsetenv("KVDIR");
    std::string env(512, '?');
    int32_t lenv = 0;
    getkvdir(env, lenv, errmes);
    EXPECT_TRUE(blank(env));
    EXPECT_EQ(lenv, 1);
    EXPECT_FALSE(kvbas1_variables::vars().envkvdirdefined);
    ::setenv("KVDIR", "/opt/kv", 1);
    // The earlier "not defined" answer is cached too, so setting KVDIR now changes nothing until
    // the variables are reset.
    getkvdir(env, lenv, errmes);
    EXPECT_TRUE(blank(env)) << "answered from the cache";

    // Drops the cached answer, so the next call reads the environment again.
    kvbas1_variables::vars().reset();
    getkvdir(env, lenv, errmes);
    EXPECT_EQ(trimmed(env), "/opt/kv");
    EXPECT_EQ(lenv, 7);
    EXPECT_TRUE(kvbas1_variables::vars().envkvdirdefined);
    ::setenv("KVDIR", "/elsewhere", 1);
    getkvdir(env, lenv, errmes);
    EXPECT_EQ(trimmed(env), "/opt/kv");
    EXPECT_EQ(lenv, 7);

    std::string small(100, ' ');
    // The value "/opt/kv" would fit easily in 100 characters; it is the size of the buffer itself
    // that is refused.
    EXPECT_EQ(run_state::must_stop([&] { getkvdir(small, lenv, errmes); }).status, 4);
    EXPECT_EQ(trimmed(errmes), "E-ENV too short");
    if (saved) {
        ::setenv("KVDIR", saved_value.c_str(), 1);
    } else {
        ::unsetenv("KVDIR");
    }
}

TEST_F(OsServices, ProgramPathAndCurrentDirectory) {
    std::string path(512, '?');
    // Both flags start as the opposite of what is expected, so an output left unwritten fails.
    bool full = false;
    bool relative = true;
    kvjobs::kvgetprogrampathname(path, full, relative);
    EXPECT_TRUE(full);
    EXPECT_FALSE(relative);
    EXPECT_EQ(trimmed(path), fs::read_symlink("/proc/self/exe").string());
    std::string tiny(5, '?');
    kvjobs::kvgetprogrampathname(tiny, full, relative);
    EXPECT_FALSE(full);
    // A path that does not fit is not cut: the buffer is blanked and full turns false.
    EXPECT_EQ(tiny, "     ");

    std::string dir(512, '?');
    bool found = false;
    kvjobs::kvgetcurrentdirectory(dir, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(trimmed(dir), fs::current_path().string());

    ::testing::internal::CaptureStdout();
    // Besides printing, this call stores the path and the known-flags in kvbas1_variables, which
    // are checked below.
    kvpncd(errmes);
    std::fflush(stdout);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    const auto& v = kvbas1_variables::vars();
    EXPECT_TRUE(v.currentdirectoryknown);
    EXPECT_TRUE(v.programfullpathnameknown);
    EXPECT_EQ(trimmed(v.programfullpathname), trimmed(path));
    EXPECT_NE(printed.find("Current directory is: " + fs::current_path().string()), std::string::npos) << printed;
    EXPECT_NE(printed.find("Full path name of running EXE is: " + trimmed(path)), std::string::npos) << printed;
}

TEST_F(OsServices, SleepWaitsAtLeastTheTime) {
    const auto start = std::chrono::steady_clock::now();
    kvjobs::kvsleep(30);
    // Only the lower bound is checked, since the scheduler may wake the thread later. The steady
    // clock is unaffected by changes to the system time.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

TEST_F(OsFiles, FileExistence) {
    std::ofstream("file.txt") << "x";
    fs::create_directory("dir");
    // Trailing blanks in a name are ignored, and a directory does not count as an existing file.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"file.txt   ", true}, {"dir", false}, {"missing", false}, {"   ", false}};
    for (const auto& [name, expected] : cases) {
        bool know = false;
        bool exists = !expected;
        kvjobs::kvfileexists(name, know, exists, errmes);
        // Knowing the answer is separate from the answer: know is true for missing and blank names
        // as well.
        EXPECT_TRUE(know);
        EXPECT_EQ(exists, expected) << name;
        kvflexst(name, exists, errmes);
        EXPECT_EQ(exists, expected) << name;
    }
}

// Names that a command processor would split, expand or run must stay plain file names.
TEST_F(OsFiles, HostileNamesAreFileNames) {
    const std::vector<std::string> names = {
        "a b.txt", "q\"uote.txt", "semi;colon.txt", "$(touch pwned).txt", "`touch pwned2`.txt",
        "it's & more|x > y.txt", "-rf"};
    std::set<std::string> expected;
    for (const std::string& name : names) {
        std::ofstream(name) << "content of " << name;
        // The target already exists with other content, so the copy has to replace it.
        std::ofstream(name + ".copy") << "old";
        kvcpfl(name + "  ", name + ".copy", errmes);
        EXPECT_EQ(test_support::read_file(name + ".copy"), "content of " + name);
        kvmkdir("dir " + name, errmes);
        kvmkdir("dir " + name, errmes);  // already there: no error
        EXPECT_TRUE(fs::is_directory("dir " + name));
        // Only directories are expected at the end, because both files are deleted in each round.
        expected.insert("dir " + name);
        kvd1fl(name, true, errmes);
        kvdflifex(name + ".copy", true, errmes);
        EXPECT_FALSE(fs::exists(name));
        EXPECT_FALSE(fs::exists(name + ".copy"));
    }
    EXPECT_TRUE(blank(errmes)) << errmes;
    // Comparing the whole listing also catches stray files, such as a "pwned" created by running
    // part of a name.
    EXPECT_EQ(entries("."), expected);

    // A name already quoted for a command line names the same directory.
    kvmkdir("\"quoted dir\"", errmes);
    EXPECT_TRUE(fs::is_directory("quoted dir"));
}

TEST_F(OsFiles, FailedCopyOrDirectoryStops) {
    auto o = run_state::must_stop([&] { kvcpfl("missing", "target", errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(trimmed(errmes), "E-Unable to copy file");
    EXPECT_NE(o.out.find("Unable to copy file \"missing\" to \"target\""), std::string::npos) << o.out;
    EXPECT_FALSE(fs::exists("target"));

    // The stop above left its message in errmes; clearing it ensures the next check sees a new
    // one.
    errmes.assign(80, ' ');
    // Only the last path component is created, so a missing parent is a failure.
    o = run_state::must_stop([&] { kvmkdir("no/such/parent", errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(trimmed(errmes), "E-Unable to make directory");
    EXPECT_NE(o.out.find("Unable to make directory \"no/such/parent\""), std::string::npos) << o.out;
}

TEST_F(OsFiles, UndeletableFileReturnsAfterItsTries) {
    fs::create_directory("ro");
    std::ofstream("ro/f.txt") << "x";
    if (!make_read_only("ro")) GTEST_SKIP() << "read-only directory does not stop deletion (root)";
    const auto start = std::chrono::steady_clock::now();
    ::testing::internal::CaptureStdout();
    // With false as the second argument, giving up is not an error: the call returns with errmes
    // blank and prints no message.
    kvd1fl("ro/f.txt", false, errmes);
    std::fflush(stdout);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Restored before the checks, so the directory can be removed whatever they find.
    fs::permissions("ro", fs::perms::owner_all);
    EXPECT_TRUE(fs::exists("ro/f.txt"));
    EXPECT_TRUE(blank(errmes)) << errmes;
    EXPECT_EQ(printed.find("Unable to delete file"), std::string::npos) << printed;
    // Five rounds of 12 + 28 ms plus a last 12 ms give a minimum of 212 ms.
    EXPECT_GE(elapsed, std::chrono::milliseconds(5 * (12 + 28) + 12));  // six tries and their waits
}

TEST_F(OsFiles, UndeletableFileWithFailureFatalEndsTheRun) {
    fs::create_directory("ro");
    std::ofstream("ro/f.txt") << "x";
    if (!make_read_only("ro")) GTEST_SKIP() << "read-only directory does not stop deletion (root)";
    // Here the failure ends the whole process, so it happens in a child whose exit status and
    // output can be examined.
    const test_support::child_result r = test_support::run_child_program("os_delete_fail", {"ro/f.txt"}, scratch.str());
    fs::permissions("ro", fs::perms::owner_all);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("Unable to delete file \"ro/f.txt\""), std::string::npos) << r.out;
    // The two streams are joined because the message may arrive on either.
    EXPECT_NE((r.out + r.err).find("E-Unable to delete file"), std::string::npos) << r.out << r.err;
    EXPECT_TRUE(fs::exists("ro/f.txt"));
}

class OsJobs : public OsFiles {
protected:
    // The command's first words that start the test child's job program.
    const std::string job = "\"" + test_support::test_child() + "\" os_job_args";

    // Waits (at most 20 s) for the job and returns its exit code.
    int32_t finish(int32_t pid) {
        // A failed wait is recorded but does not end the test; callers also compare the returned
        // code with the job's expected 3.
        int32_t code = -1;
        EXPECT_TRUE(kvjobs::kvisjobdone(0, pid, 20000, code, errmes));
        return code;
    }
    // The job leaves its arguments here, one per line, so read this only after the job has ended.
    std::string job_args() { return test_support::read_file("job_args.txt"); }
};

TEST_F(OsJobs, LaunchedJobGetsItsWordsWithoutShell) {
    int32_t thread = -1;
    int32_t pid = 0;
    // Blanks and tabs separate words, and a quote groups only at the start of a word: "q;uo$te"
    // loses its quotes while a"b keeps its own. Other shell characters are ordinary text, so
    // "$(touch x)" becomes two words.
    const std::string command = job + " \"arg with blanks\"  plain\t$(touch x) `touch y` ;rm \"q;uo$te\" a\"b   ";
    ASSERT_EQ(kvjobs::kvlaunchjob(command, "", 7, thread, pid), 0);
    EXPECT_EQ(thread, 0);
    EXPECT_GT(pid, 0);
    EXPECT_EQ(finish(pid), 3);
    EXPECT_EQ(job_args(), "arg with blanks\nplain\n$(touch\nx)\n`touch\ny`\n;rm\nq;uo$te\na\"b\n");
    EXPECT_FALSE(fs::exists("x"));
    EXPECT_FALSE(fs::exists("y"));
}

TEST_F(OsJobs, JobIsDoneOnlyWhenItHasEnded) {
    int32_t thread = 0;
    int32_t pid = 0;
    ASSERT_EQ(kvjobs::kvlaunchjob(job + " -hold one", "", 7, thread, pid), 0);
    int32_t code = -1;
    // The job is still held, so the 50 ms run out. The code is then set to 0, which means a caller
    // must look at the return value before trusting the code.
    EXPECT_FALSE(kvjobs::kvisjobdone(thread, pid, 50, code, errmes));
    EXPECT_EQ(code, 0);
    // The held job waits for this file, and creating it lets the job finish.
    std::ofstream("release") << "go";
    EXPECT_EQ(finish(pid), 3);
    EXPECT_EQ(job_args(), "one\n");

    EXPECT_FALSE(kvjobs::kvisjobdone(0, 0, 10, code, errmes)) << "an unknown job is never done";
}

TEST_F(OsJobs, LaunchFailures) {
    int32_t thread = 0;
    int32_t pid = 0;
    EXPECT_EQ(kvjobs::kvlaunchjob("./no-such-program -x", "", 7, thread, pid), -1);
    EXPECT_EQ(pid, 0);
    ::testing::internal::CaptureStdout();
    const std::string unclosed = "\"" + test_support::test_child() + " os_job_args -x";  // no closing quote
    EXPECT_EQ(kvjobs::kvlaunchjob(unclosed, "", 7, thread, pid), -1);
    std::fflush(stdout);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("No matching quote"), std::string::npos);
    EXPECT_EQ(kvjobs::kvlaunchjob("   ", "", 7, thread, pid), -1);
}

TEST_F(OsJobs, SystemCommandRunsArgumentVectorAndWaits) {
    kvsyst(job + " one \"two words\" $(touch z)   ", errmes);
    // Read without a separate wait, which works only because kvsyst returns after the job has
    // ended.
    EXPECT_EQ(job_args(), "one\ntwo words\n$(touch\nz)\n");
    EXPECT_FALSE(fs::exists("z"));
    EXPECT_TRUE(blank(errmes));
    // A program that cannot be started neither ends the run nor leaves a message in errmes.
    kvsyst("./no-such-program", errmes);
    EXPECT_TRUE(blank(errmes));
}

}  // namespace
