// Results of a run: a "new" file is written under a temporary name beside its name, reached by
// its name inside the run, and renamed only when the run completes, all or none; a run that
// fails leaves the earlier file of the name as it was. No opening ever writes through an
// earlier file or a link, or at a name a device, FIFO, socket or folder holds: the write test
// "OPSEQ " goes into the file the opening created.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "base/fixed_text.h"
#include "base/process_exit.h"
#include "base/run_cleanup.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/result_files.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "support/child.h"
#include "support/directory_listing.h"
#include "support/run_state.h"
#include "support/node_names.h"

namespace {

namespace fs = std::filesystem;

class StagedResults : public run_state::dir_test {
protected:
    void SetUp() override {
        dir_test::SetUp();
        run_state::reset_all();
        int32_t u = 0;
        kvunit("begin", u, errmes);
        units::stage_results(true);
    }

    int32_t take() {
        int32_t u = 0;
        std::string undesc = fixed::make("", 6);
        kvuni2("new", u, undesc, errmes);
        return u;
    }

    bool open(int32_t unit, std::string_view name, std::string_view status) {
        int32_t acrecl = 0;
        bool ok = false;
        opseq(unit, name, status, "formatted", 0, acrecl, ok, errmes);
        return ok;
    }

    // The names in the directory (a link by its own name).
    static std::set<std::string> listing() {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(".")) names.insert(e.path().filename().string());
        return names;
    }

    static void write_file(const std::string& name, const std::string& text) { std::ofstream(name) << text; }

    std::string errmes = fixed::blanks(70);
};

// An interrupt undoes the run from a thread of its own while the run's thread goes on until
// the process ends: the result's name keeps leading to its removed temporary, so that a later
// opening or removal by that name never reaches the earlier file.
TEST_F(StagedResults, AfterAnInterruptsUndoTheNameNeverReachesTheEarlierFile) {
    write_file("out.txt", "earlier\n");
    const int32_t unit = take();
    ASSERT_TRUE(open(unit, "out.txt", "new"));
    ASSERT_EQ(units::write_line(unit, "later"), 0);
    run_cleanup::undo_run_at_exit();
    EXPECT_EQ(listing(), std::set<std::string>{"out.txt"}) << "the temporary is removed";

    units::open_options rewrite;
    rewrite.status = units::file_status::old_file;
    rewrite.action = units::file_action::readwrite;
    EXPECT_NE(units::open(take(), "out.txt", rewrite), 0);
    EXPECT_NE(units::remove_file("out.txt"), 0);
    EXPECT_FALSE(units::file_exists("out.txt"));
    EXPECT_EQ(test_support::read_file("out.txt"), "earlier\n");
    units::close(unit, units::close_mode::keep);
    run_cleanup::reset();
}

TEST_F(StagedResults, ANewFileKeepsItsNameInsideTheRunAndTakesItOnlyWhenPublished) {
    write_file("out.txt", "earlier\n");
    const int32_t unit = take();
    ASSERT_TRUE(open(unit, "out.txt", "new"));
    ASSERT_EQ(units::write_line(unit, "later"), 0);
    EXPECT_EQ(units::file_name(unit), "out.txt");
    EXPECT_EQ(units::unit_of_file("out.txt"), unit) << "the name reaches the temporary";
    EXPECT_EQ(units::unit_of_file("./out.txt"), unit) << "however it is spelt";
    EXPECT_TRUE(units::is_staged("out.txt"));
    clseq(unit, "keep", errmes);
    EXPECT_EQ(test_support::read_file("out.txt"), "earlier\n") << "untouched until the run completes";
    EXPECT_EQ(listing().size(), 2u) << "the earlier file and one temporary";

    // Read back by name, as a run reads its own results.
    const int32_t again = take();
    ASSERT_TRUE(open(again, "out.txt", "old"));
    std::string line;
    ASSERT_EQ(units::read_line(again, line), 0);
    EXPECT_EQ(line, "later");
    clseq(again, "keep", errmes);

    publish_results(errmes);
    EXPECT_TRUE(fixed::is_blank(errmes)) << errmes;
    EXPECT_EQ(test_support::read_file("out.txt"), "later\n");
    EXPECT_EQ(listing(), (std::set<std::string>{"out.txt"}));
    EXPECT_FALSE(units::is_staged("out.txt"));
}

TEST_F(StagedResults, ARunThatFailsLeavesTheEarlierFileAndNoTemporary) {
    write_file("out.txt", "earlier\n");
    const auto o = run_state::run([&] {
        const int32_t unit = take();
        ASSERT_TRUE(open(unit, "out.txt", "new"));
        ASSERT_EQ(units::write_line(unit, "half"), 0);
        termination::error_stop("TEST", "E-Stopped", termination::ordinary_error);
    });
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(test_support::read_file("out.txt"), "earlier\n");
    EXPECT_EQ(listing(), (std::set<std::string>{"out.txt"}));
    EXPECT_TRUE(run_cleanup::staged_files().empty());
}

// Every kind of earlier file at an output's name: opening it new (a result) or as a new work
// file never writes through it; publishing replaces the name itself.
TEST_F(StagedResults, NoOpeningWritesThroughAnEarlierFileOrLink) {
    struct case_ {
        const char* what;
        const char* status;
        bool dangling;
    };
    for (const case_ c : {case_{"result over a link", "new", false}, case_{"result over a dangling link", "new", true},
                          case_{"work file over a link", "nwk", false},
                          case_{"work file over a dangling link", "nwk", true}}) {
        SCOPED_TRACE(c.what);
        fs::remove_all("t");
        fs::create_directory("t");
        if (!c.dangling) write_file("t/target.txt", "the target\n");
        fs::create_symlink("target.txt", "t/out.txt");
        int32_t unit = take();
        ASSERT_TRUE(open(unit, "t/out.txt", c.status));
        ASSERT_EQ(units::write_line(unit, "written"), 0);
        clseq(unit, "keep", errmes);
        publish_results(errmes);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("t/out.txt"))) << "the link itself is replaced";
        EXPECT_EQ(test_support::read_file("t/out.txt"), "written\n");
        if (c.dangling) {
            EXPECT_FALSE(fs::exists("t/target.txt")) << "nothing is created at a dangling link's target";
        } else {
            EXPECT_EQ(test_support::read_file("t/target.txt"), "the target\n") << "the target is untouched";
        }
        kvunit("end", unit, errmes);
    }
}

TEST_F(StagedResults, OutsideARunANewFileIsWrittenAtItsNameWithoutTouchingALinkTarget) {
    units::stage_results(false);
    write_file("target.txt", "the target\n");
    fs::create_symlink("target.txt", "out.txt");
    const int32_t unit = take();
    ASSERT_TRUE(open(unit, "out.txt", "new"));
    ASSERT_EQ(units::write_line(unit, "written"), 0);
    clseq(unit, "keep", errmes);
    EXPECT_FALSE(units::is_staged("out.txt"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("out.txt")));
    EXPECT_EQ(test_support::read_file("out.txt"), "written\n");
    EXPECT_EQ(test_support::read_file("target.txt"), "the target\n");
}

TEST_F(StagedResults, AResultGetsTheUsualPermissionsAndAFailedRenameNamesTheFile) {
    fs::create_directory("d");
    const int32_t made = take();
    ASSERT_TRUE(open(made, "d/out.txt", "new"));
    clseq(made, "keep", errmes);
    const auto temporary = units::current_path("d/out.txt");
    const fs::perms p = fs::status(temporary).permissions();
    EXPECT_NE(p & fs::perms::group_read, fs::perms::none) << "0666 less the umask, not owner-only";
    // A temporary that has gone: the rename fails and says why.
    fs::remove(temporary);
    const auto o = run_state::run([&] { publish_results(errmes); });
    EXPECT_EQ(fixed::trim(errmes), "E-Unable to rename result file");
    EXPECT_TRUE(run_state::contains(o.out, "out.txt")) << o.out;
    EXPECT_TRUE(run_state::contains(o.out, "No such file or directory")) << o.out;
}

// A result never replaces a file the run has read (one named in a statement read after the
// result was opened, say): no result is renamed, the earlier files stay, the run fails.
TEST_F(StagedResults, NoResultTakesTheNameOfAFileTheRunHasRead) {
    write_file("in.txt", "input\n");
    const int32_t reader = take();
    ASSERT_TRUE(open(reader, "./in.txt", "old"));
    clseq(reader, "keep", errmes);
    for (const char* name : {"other.txt", "in.txt"}) {
        const int32_t unit = take();
        ASSERT_TRUE(open(unit, name, "new"));
        ASSERT_EQ(units::write_line(unit, "result"), 0);
        clseq(unit, "keep", errmes);
    }
    publish_results(errmes);
    EXPECT_EQ(fixed::trim(errmes), "E-File name conflict");
    EXPECT_NE(units::message().find("in.txt"), std::string::npos) << units::message();
    EXPECT_EQ(test_support::read_file("in.txt"), "input\n");
    EXPECT_FALSE(fs::exists("other.txt")) << "no result is renamed";
    run_cleanup::undo_run();
    EXPECT_EQ(listing(), (std::set<std::string>{"in.txt"}));
}

// Two results, the second of which cannot take its name (its temporary has gone): the first,
// already renamed, is taken back, so that every earlier file is as it was and the run still
// reaches its own new files by their names.
TEST_F(StagedResults, AFailedRenamePutsBackEveryResultAlreadyRenamed) {
    for (const bool earlier : {true, false}) {
        SCOPED_TRACE(earlier ? "over earlier files" : "at free names");
        fs::remove_all("t");
        fs::create_directory("t");
        if (earlier) {
            write_file("t/a.txt", "earlier a\n");
            write_file("t/b.txt", "earlier b\n");
        }
        for (const char* name : {"t/a.txt", "t/b.txt"}) {
            const int32_t unit = take();
            ASSERT_TRUE(open(unit, name, "new"));
            ASSERT_EQ(units::write_line(unit, std::string("new ") + name), 0);
            clseq(unit, "keep", errmes);
        }
        const auto before = test_support::listing("t");
        fs::remove(units::current_path("t/b.txt"));
        const auto o = run_state::run([&] { publish_results(errmes); });
        EXPECT_EQ(fixed::trim(errmes), "E-Unable to rename result file");
        EXPECT_TRUE(run_state::contains(o.out, "b.txt")) << o.out;
        EXPECT_TRUE(run_state::contains(o.out, "the earlier files are as they were")) << o.out;
        auto now = test_support::listing("t");
        EXPECT_EQ(now.size(), before.size() - 1) << "the gone temporary only, no backup left";
        for (const auto& [name, entry] : before) {
            if (fs::exists("t/" + name)) {
                EXPECT_EQ(now.at(name), entry) << name;
            }
        }
        EXPECT_TRUE(units::is_staged("t/a.txt")) << "the new file is the run's again";
        EXPECT_EQ(test_support::read_file(units::current_path("t/a.txt")), "new t/a.txt\n");
        run_cleanup::undo_run();
        const std::map<std::string, std::string> left = test_support::listing("t");
        EXPECT_EQ(left.size(), earlier ? 2u : 0u);
        if (earlier) {
            EXPECT_EQ(test_support::read_file("t/a.txt"), "earlier a\n");
            EXPECT_EQ(test_support::read_file("t/b.txt"), "earlier b\n");
        }
        errmes = fixed::blanks(70);
    }
}

// A name taken by a folder, a FIFO or another node while the run went on: no result is renamed.
TEST_F(StagedResults, EveryNameIsCheckedBeforeTheFirstRename) {
    for (const test_support::node_kind kind : test_support::makeable_kinds()) {
        SCOPED_TRACE(test_support::kind_name(kind));
        fs::remove_all("t");
        fs::create_directory("t");
        write_file("t/a.txt", "earlier a\n");
        for (const char* name : {"t/a.txt", "t/b.txt"}) {
            const int32_t unit = take();
            ASSERT_TRUE(open(unit, name, "new"));
            clseq(unit, "keep", errmes);
        }
        ASSERT_TRUE(test_support::make_node("t/b.txt", kind));
        const auto o = run_state::run([&] { publish_results(errmes); });
        EXPECT_EQ(fixed::trim(errmes), "E-File name conflict");
        EXPECT_TRUE(run_state::contains(o.out, "b.txt' would replace a")) << o.out;
        EXPECT_EQ(test_support::read_file("t/a.txt"), "earlier a\n") << "not renamed";
        run_cleanup::undo_run();
        EXPECT_EQ(test_support::listing("t").count("b.txt"), 1u) << "the node is still there";
        errmes = fixed::blanks(70);
    }
}

// No opening of a result or a work file replaces, or writes into, a node that is not a
// regular file, whoever asks for it.
TEST_F(StagedResults, NoOpeningWritesAtANodeThatIsNotARegularFile) {
    for (const test_support::node_kind kind : test_support::makeable_kinds()) {
        for (const char* status : {"new", "nwk"}) {
            SCOPED_TRACE(std::string(test_support::kind_name(kind)) + " opened " + status);
            fs::remove_all("t");
            fs::create_directory("t");
            ASSERT_TRUE(test_support::make_node("t/out.txt", kind));
            const auto before = test_support::listing("t");
            int32_t unit = take();
            EXPECT_FALSE(open(unit, "t/out.txt", status));
            EXPECT_EQ(oseq::vars().openiostat, units::iostat_not_regular);
            publish_results(errmes);
            EXPECT_EQ(test_support::listing("t"), before);
            kvunit("end", unit, errmes);
        }
    }
}

}  // namespace
