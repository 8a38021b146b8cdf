// Work directories and protocol files of master and servant runs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "base/fixed_text.h"
#include "multistep/mslave.h"
#include "multistep/servant_directories.h"
#include "support/child.h"
#include "support/run_state.h"

namespace {

namespace fs = std::filesystem;
using mslave_methods::vars;

// The names built by masterslavefilenames live in the shared vars(), and the other calls read them
// from there, so a test names the files first and then makes, fills or removes directories.
class servant_directories : public run_state::dir_test {
protected:
    std::string errmes = std::string(80, ' ');
    static std::string t(const std::string& s) { return std::string(fixed::trim(s)); }
    // Lists the top level alone, in no fixed order. The tests compare it with a single name, a
    // size or emptiness, so the order does not matter.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(scratch.path())) names.push_back(e.path().filename().string());
        return names;
    }
};

TEST_F(servant_directories, WorkDirectoriesFromTheSolutionFileRoot) {
    struct row {
        std::string solution;
        std::string dir2;
    };
    // The root is the file name without its folder and its four-character suffix: "/runs/base.sl4"
    // gives "base" and so "base-ms2". A blank becomes "@", while quotes, semicolons, "$" and
    // brackets stay as they are.
    const std::vector<row> rows = {
        {"/runs/base.sl4", "base-ms2"},
        {"out.sl4", "out-ms2"},
        {"ab", "-ms2"},  // at most the suffix's length: an empty root
        {"my run.sl4", "my@run-ms2"},
        {"odd/a b'c\";d$(e).sl4", "a@b'c\";d$(e)-ms2"},
    };
    for (const row& r : rows) {
        mslave_methods::masterslavefilenames("mg", r.solution, errmes);
        // Servants are numbered from 1 and the arrays from 0, so index 1 belongs to "-ms2".
        EXPECT_EQ(t(vars().slaveworkdir[1]), r.dir2) << r.solution;
        EXPECT_EQ(t(vars().slavejobinfofile[1]), r.dir2 + "/servant-job.ms0") << r.solution;
    }
    // Named afresh, because the loop left the names of its last row in vars().
    mslave_methods::masterslavefilenames("mg", "/runs/base.sl4", errmes);
    EXPECT_EQ(t(vars().slaveworkdir[0]), "base-ms1");
    EXPECT_EQ(t(vars().slaveworkdir[2]), "base-ms3");
    EXPECT_EQ(t(vars().slaveswkfile[2]), "base-ms3/servant-output.swk");
    EXPECT_EQ(t(vars().slaveensfile[0]), "base-ms1/servant-output.en0");
    EXPECT_EQ(t(vars().slavepnsfile[0]), "base-ms1/servant-output.pn0");
    EXPECT_EQ(t(vars().masterstopfile[0]), "base-ms1/master-stop");
    EXPECT_EQ(t(vars().slavestopfile[0]), "base-ms1/servant-stop");
    EXPECT_EQ(t(vars().slavefinishedfile[0]), "base-ms1/servant-finished.ms0");
    EXPECT_EQ(t(vars().slaverunningfile[0]), "base-ms1/servant-running.ms0");
}

// Every name stays one plain name: made, filled and removed as given, nothing else touched.
TEST_F(servant_directories, OddNamesAreMadeAndRemovedAsOneName) {
    // These names hold characters that a shell would split at or act on, or start with a dash like
    // an option. The name "ab" has an empty root, so its directory is plain "-ms1".
    const std::vector<std::string> solutions = {"my run.sl4", "q'uo\"te.sl4", "semi;colon.sl4",
                                                "$(touch pwned).sl4", "-lead.sl4", "ab", "`touch x`.sl4"};
    for (const std::string& solution : solutions) {
        mslave_methods::masterslavefilenames("mg", solution, errmes);
        const std::string dir = t(vars().slaveworkdir[0]);
        mslave_methods::makeslaveworkdir(1, errmes);
        ASSERT_TRUE(fs::is_directory(scratch.path() / dir)) << dir;
        // Exactly one entry may exist: a name split in two, or a file made by one of the touch
        // texts, would show up here as another.
        EXPECT_EQ(entries(), std::vector<std::string>{dir});
        ASSERT_EQ(mslave_methods::write_protocol_file(vars().slavestopfile[0], "slave-stop"), 0);
        // A subdirectory next to the protocol file: emptying must remove both and still leave the
        // work directory itself.
        fs::create_directory(scratch.path() / dir / "inner");
        mslave_methods::emptyslaveworkdir(1, errmes);
        EXPECT_TRUE(fs::is_empty(scratch.path() / dir)) << dir;
        // Puts a file back, so that the deletion below is tried on a directory that is not empty.
        // It removes the directory as well, which leaves the scratch directory bare for the next
        // name.
        ASSERT_EQ(mslave_methods::write_protocol_file(vars().slavelogfile[0], "log"), 0);
        mslave_methods::masterdeleteslaveworkfiles(1, errmes);
        EXPECT_FALSE(fixed::begins_with(errmes, 'E')) << errmes;
        EXPECT_TRUE(entries().empty()) << solution;
    }
}

// A directory of that name that holds files of its own is the user's: refused, untouched. One
// holding protocol files only (another run's, or one an earlier run left) is refused too,
// untouched: it is not this run's to empty.
TEST_F(servant_directories, ExistingDirectoryIsRefused) {
    mslave_methods::masterslavefilenames("mg", "base.sl4", errmes);
    fs::create_directory(scratch.path() / "base-ms2");
    std::ofstream(scratch.path() / "base-ms2" / "notes.txt") << "mine";
    // A master's fatal exit removes the work directories it made, never this one.
    mslave::vars().ismaster = true;
    // Marks servant 2, the one whose directory is asked for next, so that the master's exit has a
    // reason to look at its directory.
    vars().dokmstslbyslave[1] = true;
    const auto o = run_state::must_stop([&] { mslave_methods::makeslaveworkdir(2, errmes); });
    EXPECT_TRUE(run_state::contains(o.out, "E-Servant work directory base-ms2 holds other files (notes.txt)")) << o.out;
    EXPECT_EQ(test_support::read_file(scratch.file("base-ms2/notes.txt")), "mine");
    // The first stop has gone through the exit handling, so its settings are put back before a
    // second stop is provoked in the same process.
    run_state::reset_exit_settings();
    fs::create_directory(scratch.path() / "base-ms3");
    // Both names here count as a run's own files, so the refusal reads "already exists" and not
    // "holds other files", which names the foreign file.
    std::ofstream(scratch.path() / "base-ms3" / "servant-log.ms0") << "earlier run";
    std::ofstream(scratch.path() / "base-ms3" / "kvxxx.w5k") << "earlier run";
    vars().dokmstslbyslave[2] = true;
    const auto found = run_state::must_stop([&] { mslave_methods::makeslaveworkdir(3, errmes); });
    EXPECT_TRUE(run_state::contains(found.out, "E-Servant work directory base-ms3 already exists")) << found.out;
    EXPECT_EQ(test_support::read_file(scratch.file("base-ms3/servant-log.ms0")), "earlier run");
    EXPECT_TRUE(fs::exists(scratch.path() / "base-ms3" / "kvxxx.w5k"));
}

TEST_F(servant_directories, MissingFilesAreNeitherRunningNorFinished) {
    mslave_methods::masterslavefilenames("mg", "base.sl4", errmes);
    // Asking before anything has been made must answer no and leave errmes without an error, since
    // a master may ask before a servant has written its file.
    for (int32_t k = 1; k <= 3; ++k) {
        EXPECT_FALSE(mslave_methods::isslavejobrunning(k, errmes));
        EXPECT_FALSE(mslave_methods::kvisslavejobfinished(k, errmes));
    }
    EXPECT_FALSE(fixed::begins_with(errmes, 'E'));
    mslave_methods::makeslaveworkdir(2, errmes);
    // Finished and running are told by two separate files: writing the first makes servant 2
    // finished without making it running.
    ASSERT_EQ(mslave_methods::write_protocol_file(vars().slavefinishedfile[1], "Finished"), 0);
    EXPECT_TRUE(mslave_methods::kvisslavejobfinished(2, errmes));
    EXPECT_FALSE(mslave_methods::isslavejobrunning(2, errmes));
}

TEST_F(servant_directories, RunningFileOfTheServant) {
    vars().thisslaverunningfile = "servant-running.ms0";
    mslave_methods::writeslaverunningfile(errmes);
    EXPECT_EQ(test_support::read_file(scratch.file("servant-running.ms0")), "Running\n");
    EXPECT_EQ(entries().size(), 1u);  // no temporary file left

    // The folder is missing, so the file cannot be created; unlike write_protocol_file, which
    // returns an error code, this call ends the run.
    vars().thisslaverunningfile = "no-such-dir/servant-running.ms0";
    const auto o = run_state::must_stop([&] { mslave_methods::writeslaverunningfile(errmes); });
    EXPECT_TRUE(run_state::contains(o.out, "E-Could not open Servant Running file")) << o.out;
}

TEST_F(servant_directories, ProtocolFileReplacesWholeAndFailsCleanly) {
    ASSERT_EQ(mslave_methods::write_protocol_file("flag", "first line"), 0);
    // The second text is shorter on purpose: written over the first in place, "second" and its
    // line end would leave "ine" behind.
    ASSERT_EQ(mslave_methods::write_protocol_file("flag", "second"), 0);
    EXPECT_EQ(test_support::read_file(scratch.file("flag")), "second\n");
    // A failure comes back as the system's error number, and the check below shows that no
    // temporary file remains and the earlier one is still there.
    EXPECT_EQ(mslave_methods::write_protocol_file("missing/flag", "x"), ENOENT);
    EXPECT_EQ(entries(), std::vector<std::string>{"flag"});
}

// A reader that tests for the file and reads it never gets part of a line.
TEST_F(servant_directories, ProtocolFileIsNeverSeenHalfWritten) {
    // A line of 2 + 68 = 70 characters, 71 bytes with the line end that write_protocol_file adds.
    const std::string line = "E-" + std::string(68, 'x');
    std::atomic<bool> done{false};
    std::atomic<int> seen{0};
    std::atomic<int> partial{0};
    std::thread reader([&] {
        while (!done) {
            std::ifstream in(scratch.file("master-stop"), std::ios::binary);
            if (!in) continue;  // not there: fine, an empty or short file is not
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            ++seen;
            // Any difference counts, an empty file included, because a reader that finds the file
            // must find the full line in it.
            if (text != line + "\n") ++partial;
        }
    });
    // On a loaded machine the reader may start late: write until it has looked at a few files.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // At least 300 writes, then more until the reader has opened the file 20 times or 20 seconds
    // have passed, so a stalled reader cannot hold the test for ever.
    for (int i = 0; i < 300 || (seen < 20 && std::chrono::steady_clock::now() < give_up); ++i) {
        std::error_code ec;
        // Removed before each write, so that the reader meets the moment of creation and not just
        // a replacement. The error code form keeps a failed removal from throwing.
        fs::remove(scratch.path() / "master-stop", ec);
        ASSERT_EQ(mslave_methods::write_protocol_file("master-stop", line), 0);
    }
    // Set before the join, as the reader's loop ends on nothing else.
    done = true;
    reader.join();
    // Without one successful read, a count of 0 partial reads would prove nothing.
    EXPECT_GT(seen.load(), 0);
    EXPECT_EQ(partial.load(), 0);
}

}  // namespace
