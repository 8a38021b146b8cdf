// Results appear only when a run completes: a re-run that fails (a mistyped shock element)
// leaves the first run's Solution file, updated data, model output and SLC file byte for
// byte, and no part of its own; a complete re-run replaces them. An output that is a link
// keeps its target's bytes; a complete run replaces the link itself, and a dangling link
// never makes a file appear at its target. A re-run whose results cannot all take their names
// leaves every earlier result byte for byte.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ormasim/simulation_fixture.h"
#include "support/directory_listing.h"

namespace ormasim_run {
namespace {

using directory_listing = std::map<std::string, std::string>;

// The directory's own files, but those whose names end in one of `skip`.
directory_listing list_files(const fs::path& dir, const std::vector<std::string>& skip) {
    directory_listing files = test_support::listing(dir);
    std::erase_if(files, [&](const auto& entry) {
        const std::string& name = entry.first;
        if (name.find('/') != std::string::npos || entry.second == "directory") return true;
        return std::any_of(skip.begin(), skip.end(), [&](const std::string& end) { return name.ends_with(end); });
    });
    return files;
}

// The log and the Command file are written by each run.
directory_listing list(const fs::path& dir) { return list_files(dir, {".log", ".cmf"}); }

const std::string good_shock = "shock tm(\"naphtha\",\"basalt\") = 5 ;\n";
const std::string other_shock = "shock tm(\"naphtha\",\"basalt\") = 7 ;\n";
const std::string mistyped_shock = "shock tm(\"naphtha\",\"basalx\") = 5 ;\n";

TEST_F(simulation, a_failed_rerun_leaves_the_first_runs_results_and_a_complete_one_replaces_them) {
    const fs::path here = in("rerun");
    const auto first = run("keep", command_file("keep", "euler", "1", good_shock), {}, "rerun");
    ASSERT_EQ(first.exit_status, 0) << first.out;
    const directory_listing before = list(here);
    for (const char* f : {"keep.sl4", "keep-out.har", "keep-upd.har", "keep.slc"}) {
        EXPECT_TRUE(before.contains(f)) << f;
    }

    const auto failed = run("keep", command_file("keep", "euler", "1", mistyped_shock), {}, "rerun");
    EXPECT_EQ(failed.exit_status, 1) << failed.out;
    EXPECT_EQ(list(here), before) << "only the log may differ";
    // Only the run's own temporary went, and the run says so.
    EXPECT_TRUE(contains(failed.out, "(Ran with error so new file keep-out.har is not kept;\n"
                                     "  the earlier file of that name stays as it was.)"))
        << failed.out;

    const auto again = run("keep", command_file("keep", "euler", "1", other_shock), {}, "rerun");
    ASSERT_EQ(again.exit_status, 0) << again.out;
    const directory_listing after = list(here);
    EXPECT_EQ(after.size(), before.size()) << "no temporary left";
    EXPECT_NE(after.at("keep.sl4"), before.at("keep.sl4")) << "replaced by the complete run";
    EXPECT_NE(after.at("keep-upd.har"), before.at("keep-upd.har"));
}

TEST_F(simulation, an_output_link_keeps_its_target_and_a_dangling_one_makes_nothing) {
    struct case_ {
        const char* sub;
        bool dangling;
    };
    for (const case_ c : {case_{"linked", false}, case_{"dangling", true}}) {
        SCOPED_TRACE(c.sub);
        const fs::path here = in(c.sub);
        fs::create_directories(here);
        if (!c.dangling) std::ofstream(here / "target.har") << "the link's target\n";
        fs::create_symlink("target.har", here / "link-out.har");
        // The inputs are copied in by each run.
        const auto outputs = [&] { return list_files(here, {".log", ".cmf", "sets.har", "data.har", "par.har"}); };
        const directory_listing before = outputs();

        const auto failed = run("link", command_file("link", "euler", "1", mistyped_shock), {}, c.sub);
        EXPECT_EQ(failed.exit_status, 1) << failed.out;
        EXPECT_EQ(outputs(), before) << "the link and its target as they were";

        const auto done = run("link", command_file("link", "euler", "1", good_shock), {}, c.sub);
        ASSERT_EQ(done.exit_status, 0) << done.out;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(here / "link-out.har"))) << "the link itself replaced";
        EXPECT_FALSE(headers("link-out.har", c.sub).empty()) << "the model output is where the link was";
        if (c.dangling) {
            EXPECT_FALSE(fs::exists(here / "target.har")) << "nothing made at the dangling link's target";
        } else {
            EXPECT_EQ(test_support::read_file((here / "target.har").string()), "the link's target\n");
        }
    }
}

// Every file of the directory but the log and the Command file, which each run writes.
directory_listing outputs(const fs::path& dir) { return test_support::listing(dir, {"keep.log", "keep.cmf"}); }

TEST_F(simulation, an_output_named_as_a_folder_leaves_every_earlier_result) {
    const fs::path here = in("folder");
    const auto first = run("keep", command_file("keep", "euler", "1", good_shock), {}, "folder");
    ASSERT_EQ(first.exit_status, 0) << first.out;
    fs::create_directories(here / "results");
    std::ofstream(here / "results" / "kept.txt") << "kept\n";
    const directory_listing before = outputs(here);
    for (const char* folder : {"results", "."}) {
        SCOPED_TRACE(folder);
        std::string cmf = command_file("keep", "euler", "1", other_shock);
        const std::string out = "ORMAOUT = keep-out.har";
        cmf.replace(cmf.find(out), out.size(), std::string("ORMAOUT = ") + folder);
        const auto r = run("keep", cmf, {}, "folder");
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(contains(r.out, "E-File name conflict")) << r.out;
        EXPECT_TRUE(contains(r.out, std::string("'") + folder + "' is that of a folder")) << r.out;
        EXPECT_EQ(outputs(here), before);
    }
}

// An earlier result that cannot be moved (an immutable file) when the results take their
// names, after others have taken theirs: those are taken back, every earlier one as it was.
class immutable_file {
public:
    explicit immutable_file(const fs::path& path) : path_(path) { made_ = set(true); }
    ~immutable_file() {
        if (made_) set(false);
    }
    bool made() const { return made_; }

private:
    bool set(bool on) {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }
    fs::path path_;
    bool made_ = false;
};

TEST_F(simulation, a_result_that_cannot_take_its_name_puts_back_those_renamed_before_it) {
    const fs::path here = in("immutable");
    const auto first = run("keep", command_file("keep", "euler", "1", good_shock), {}, "immutable");
    ASSERT_EQ(first.exit_status, 0) << first.out;
    const directory_listing before = outputs(here);
    const immutable_file fixed_in_place(here / "keep-upd.har");
    if (!fixed_in_place.made()) GTEST_SKIP() << "the file system cannot make a file immutable here";

    const auto r = run("keep", command_file("keep", "euler", "1", other_shock), {}, "immutable");
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(contains(r.out, "E-Unable to rename result file")) << r.out;
    EXPECT_TRUE(contains(r.out, "keep-upd.har")) << r.out;
    EXPECT_TRUE(contains(r.out, "the earlier files are as they were")) << r.out;
    EXPECT_EQ(outputs(here), before) << "the Solution file and model output put back, no backup left";
}

}  // namespace
}  // namespace ormasim_run
