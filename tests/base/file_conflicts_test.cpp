/*
 * Checks that different names leading to one file are recognised as the same file, and that a file
 * noted as read is then refused for writing. The fixture makes real files, symbolic links and a
 * hard link, because the comparison has to follow the file system and not just the spelling.
 */
#include "base/file_conflicts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/run_state.h"

namespace {

namespace fs = std::filesystem;

class FileConflicts : public run_state::dir_test {
protected:
    // The base set-up comes first, since everything below is made by relative name. The hard link
    // needs data.har to exist already.
    void SetUp() override {
        run_state::dir_test::SetUp();
        fs::create_directories("sub");
        std::ofstream("data.har") << "data";
        std::ofstream("other.har") << "data";
        fs::create_symlink("data.har", "link.har");
        fs::create_symlink("sub", "via");
        fs::create_hard_link("data.har", "sub/hard.har");
    }
};

// The names cover dot components, links to the file and to its folder, a second hard link, and
// trailing blanks, which do not count as part of a name.
TEST_F(FileConflicts, OneFileUnderAnyOfItsNamesIsTheSameFile) {
    for (const char* name : {"data.har", "./data.har", "sub/../data.har", "link.har", "sub/hard.har",
                             "via/hard.har", "data.har   "}) {
        EXPECT_TRUE(file_conflicts::same_file(name, "data.har")) << name;
    }
    EXPECT_TRUE(file_conflicts::same_file((fs::current_path() / "data.har").string(), "./link.har"));
    // A file of the same content, a file not there yet, and no name at all are other files.
    for (const char* name : {"other.har", "new.har", "sub/data.har", "  "}) {
        EXPECT_FALSE(file_conflicts::same_file(name, "data.har")) << name;
    }
    // A name not there yet is the same as itself by any way of writing it.
    EXPECT_TRUE(file_conflicts::same_file("via/new.har", "./sub/new.har"));
}

TEST_F(FileConflicts, AFileTheRunReadsIsRefusedForWritingNamingBothUses) {
    file_conflicts::reads("data.har", "data file with logical name 'STOCKS'");
    file_conflicts::reads("  ", "no file");
    // The blank name was not recorded, so one entry remains.
    EXPECT_EQ(file_conflicts::vars().read.size(), 1u);
    EXPECT_EQ(run_state::run([] { file_conflicts::refuse_if_read("new.har", "log file"); }).status, -1);
    const auto o = run_state::run([] { file_conflicts::refuse_if_read("link.har", "log file"); });
    EXPECT_EQ(o.status, 1) << o.out;
    for (const char* part : {"the log file", "'link.har'", "data file with logical name 'STOCKS'", "'data.har'",
                             "E-File name conflict"}) {
        EXPECT_TRUE(run_state::contains(o.out, part)) << part << "\n" << o.out;
    }
    // run.cmf was never noted as read; the extra list names it for this call alone. The file does
    // not exist either, so the match rests on the path.
    const auto also = run_state::run(
        [] { file_conflicts::refuse_if_read("run.cmf", "new file", {{"./run.cmf", "Command file"}}); });
    EXPECT_EQ(also.status, 1) << also.out;
    EXPECT_TRUE(run_state::contains(also.out, "the Command file")) << also.out;
}

}  // namespace
