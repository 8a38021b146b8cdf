/*
 * Checks numbered file units from the outside, by the status number each call returns and by the
 * bytes left on disk. A test opens a unit on a name in its own scratch directory, writes or reads
 * lines by unit number, then rewinds, closes or inquires. Status 0 is success, and system errors
 * such as ENOENT come back unchanged. The connections live behind free functions and not in the
 * fixture, so opening a number that is still connected is refused, and units open together need
 * different numbers.
 */
#include "base/units.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/run_state.h"
#include "support/scratch_dir.h"

namespace {

using units::file_status;
using units::open_options;

// GoogleTest builds a new fixture object for each test, so dir is a different object each time and
// names such as "a.txt" can be reused between tests.
class Units : public run_state::test {
protected:
    std::string path(const std::string& name) const { return dir.file(name); }

    void write_file(const std::string& name, const std::string& bytes) const {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a unit opens it. Binary mode keeps "\r\n" and "\n" exactly as given.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

    std::vector<std::string> read_all(int32_t unit) {
        std::vector<std::string> lines;
        std::string line;
        // Any nonzero status ends the loop, so a read error cannot make it run forever. The check
        // after it tells the normal end from an error; a wrong status is recorded as a failure,
        // and the lines read so far are still returned.
        int32_t ios;
        while ((ios = units::read_line(unit, line)) == 0) lines.push_back(line);
        EXPECT_EQ(ios, units::iostat_end_of_file);
        return lines;
    }

    test_support::scratch_dir dir;
};

// Sets status and action only; the other options keep their defaults, so a test that needs another
// form must set it on the result.
open_options with(file_status status, units::file_action action = units::file_action::readwrite) {
    open_options o;
    o.status = status;
    o.action = action;
    return o;
}

TEST_F(Units, LinesSurviveARoundTripExactly) {
    const std::vector<std::string> lines{"first", "", "  leading and trailing  ", "tab\there", "last"};
    ASSERT_EQ(units::open(60, path("a.txt"), with(file_status::new_file)), 0);
    for (const auto& l : lines) ASSERT_EQ(units::write_line(60, l), 0);
    ASSERT_EQ(units::close(60, units::close_mode::keep), 0);
    EXPECT_EQ(test_support::read_file(path("a.txt")), "first\n\n  leading and trailing  \ntab\there\nlast\n");

    ASSERT_EQ(units::open(61, path("a.txt"), with(file_status::old_file, units::file_action::read)), 0);
    EXPECT_EQ(read_all(61), lines);
    // The string starts nonempty so that the check below proves a read at the end of the file
    // clears it and does not just leave it alone.
    std::string line = "x";
    EXPECT_EQ(units::read_line(61, line), units::iostat_end_of_file) << "end of file stays the end";
    EXPECT_EQ(line, "");
}

TEST_F(Units, CrLfEndsAndAMissingLastLineEndAreRead) {
    // Four lines are expected: the "\r\n" straight after that of "two" is an empty line, and
    // "three" counts although the file stops without a line end.
    write_file("dos.txt", "one\r\ntwo\r\n\r\nthree");
    ASSERT_EQ(units::open(60, path("dos.txt"), with(file_status::old_file, units::file_action::read)), 0);
    EXPECT_EQ(read_all(60), (std::vector<std::string>{"one", "two", "", "three"}));
}

TEST_F(Units, ManyLinesCrossTheBufferBoundaries) {
    ASSERT_EQ(units::open(60, path("big.txt"), with(file_status::replace)), 0);
    // With their line ends these lines come to 538,890 bytes. Each one carries its own number, so
    // a line lost, doubled or split on the way shifts the values checked below.
    for (int i = 0; i < 50000; ++i) ASSERT_EQ(units::write_line(60, "line " + std::to_string(i)), 0);
    ASSERT_EQ(units::rewind(60), 0);
    const auto lines = read_all(60);
    ASSERT_EQ(lines.size(), 50000u);
    EXPECT_EQ(lines[0], "line 0");
    EXPECT_EQ(lines[12345], "line 12345");
    EXPECT_EQ(lines.back(), "line 49999");
}

TEST_F(Units, StatusWordsDecideWhatHappensToTheFile) {
    struct row {
        const char* what;
        file_status status;
        bool exists_before;
        int32_t expected_ios;
        const char* content_after;  // after writing "new" and closing; nullptr when the open fails
    };
    // An existing file holds two old lines, so the result shows where writing began: "new\n" alone
    // means the old content was dropped, while append puts the line after "old 2". Opening an old
    // file and writing at once also leaves just the new line, since a write ends the file after
    // itself.
    const std::vector<row> rows{
        {"old, missing", file_status::old_file, false, ENOENT, nullptr},
        {"old, existing", file_status::old_file, true, 0, "new\n"},
        {"new, existing", file_status::new_file, true, EEXIST, nullptr},
        {"new, missing", file_status::new_file, false, 0, "new\n"},
        {"replace, existing", file_status::replace, true, 0, "new\n"},
        {"unknown, missing", file_status::unknown, false, 0, "new\n"},
        {"append, existing", file_status::append, true, 0, "old 1\nold 2\nnew\n"},
        {"append, missing", file_status::append, false, 0, "new\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // Removing a missing file is no error, so this works in the first row too. Without it the
        // file left by one row would spoil the "missing" rows after it.
        std::filesystem::remove(path("s.txt"));
        if (r.exists_before) write_file("s.txt", "old 1\nold 2\n");
        const int32_t ios = units::open(70, path("s.txt"), with(r.status));
        EXPECT_EQ(ios, r.expected_ios);
        // A failed open must leave the unit unconnected, otherwise the next row could not use
        // number 70 again.
        EXPECT_EQ(units::is_open(70), ios == 0);
        if (ios != 0) {
            EXPECT_FALSE(units::message().empty());
            continue;
        }
        ASSERT_EQ(units::write_line(70, "new"), 0);
        ASSERT_EQ(units::close(70, units::close_mode::keep), 0);
        EXPECT_EQ(test_support::read_file(path("s.txt")), r.content_after);
    }
}

TEST_F(Units, AWriteAfterReadingEndsTheFileThere) {
    write_file("seq.txt", "1\n2\n3\n");
    ASSERT_EQ(units::open(60, path("seq.txt"), with(file_status::old_file)), 0);
    std::string line;
    ASSERT_EQ(units::read_line(60, line), 0);
    // The position is after "1", so this line takes the place of "2", and "3" is cut off as well:
    // the file becomes "1\ntwo\n".
    ASSERT_EQ(units::write_line(60, "two"), 0);
    ASSERT_EQ(units::rewind(60), 0);
    EXPECT_EQ(read_all(60), (std::vector<std::string>{"1", "two"}));
}

TEST_F(Units, ScratchFilesAreFreshAndGoneAfterClosing) {
    // For a scratch file the name argument is the directory to put it in; the unit makes up the
    // file name itself, and differently for each unit.
    ASSERT_EQ(units::open(60, dir.str(), with(file_status::scratch)), 0);
    ASSERT_EQ(units::open(61, dir.str(), with(file_status::scratch)), 0);
    // The name has to be fetched while the unit is connected, because the check after the close
    // still needs it.
    const std::string first = units::file_name(60);
    EXPECT_NE(first, units::file_name(61));
    EXPECT_EQ(std::filesystem::path(first).parent_path(), dir.path());
    ASSERT_EQ(units::write_line(60, "scratch"), 0);
    ASSERT_EQ(units::rewind(60), 0);
    std::string line;
    ASSERT_EQ(units::read_line(60, line), 0);
    EXPECT_EQ(line, "scratch");
    // Even keep does not save a scratch file.
    ASSERT_EQ(units::close(60, units::close_mode::keep), 0);
    EXPECT_FALSE(std::filesystem::exists(first)) << "a scratch file never outlives its unit";
}

TEST_F(Units, MisuseIsReportedByStatusNumbers) {
    write_file("r.txt", "x\n");
    ASSERT_EQ(units::open(60, path("r.txt"), with(file_status::old_file, units::file_action::read)), 0);
    ASSERT_EQ(units::open(61, path("w.txt"), with(file_status::replace, units::file_action::write)), 0);
    std::string line;
    EXPECT_EQ(units::write_line(60, "no"), units::iostat_wrong_action);
    EXPECT_EQ(units::read_line(61, line), units::iostat_wrong_action);
    EXPECT_EQ(units::write_line(62, "no"), units::iostat_not_connected);
    EXPECT_EQ(units::read_line(62, line), units::iostat_not_connected);
    EXPECT_EQ(units::open(60, path("other.txt"), with(file_status::replace)), units::iostat_unit_in_use);
    // The file is already connected to unit 60, and a second unit may not have it, even though
    // unit 60 only reads.
    EXPECT_EQ(units::open(63, path("r.txt"), with(file_status::old_file)), units::iostat_file_in_use);
    EXPECT_EQ(units::open(-1, path("x.txt"), with(file_status::replace)), units::iostat_bad_unit);
    open_options binary = with(file_status::replace);
    binary.form = units::file_form::unformatted;
    ASSERT_EQ(units::open(64, path("b.bin"), binary), 0);
    EXPECT_EQ(units::write_line(64, "no"), units::iostat_wrong_kind) << "a line on a record file";
    EXPECT_EQ(units::read_line(64, line), units::iostat_wrong_kind);
    EXPECT_EQ(units::close(65, units::close_mode::keep), 0) << "closing an unconnected unit is no error";
}

TEST_F(Units, InquiriesByNameCompareFilesNotTexts) {
    write_file("in.txt", "x\n");
    ASSERT_EQ(units::open(60, path("in.txt"), with(file_status::old_file)), 0);
    // The extra "/./" makes the text differ from the name used in the open, yet it leads to the
    // same file and so to unit 60.
    EXPECT_EQ(units::unit_of_file(dir.str() + "/./in.txt"), 60);
    EXPECT_EQ(units::unit_of_file(path("missing.txt")), std::nullopt);
    EXPECT_TRUE(units::file_exists(path("in.txt")));
    EXPECT_EQ(units::file_name(60), path("in.txt"));
    EXPECT_EQ(units::file_name(61), "");
    ASSERT_EQ(units::close(60, units::close_mode::remove), 0);
    EXPECT_FALSE(units::file_exists(path("in.txt")));
    EXPECT_EQ(units::unit_of_file(path("in.txt")), std::nullopt);
}

TEST_F(Units, InjectedCloseFailuresLeaveTheUnitConnected) {
    ASSERT_EQ(units::open(60, path("c.txt"), with(file_status::replace)), 0);
    ASSERT_EQ(units::write_line(60, "kept"), 0);
    // The count of 2 makes the next two closes fail; the third goes through. The line written
    // before must survive both failures and reach the file.
    units::inject_failures(units::fault_point::close, 2);
    EXPECT_EQ(units::close(60, units::close_mode::keep), units::iostat_injected);
    EXPECT_EQ(units::close(60, units::close_mode::keep), units::iostat_injected);
    EXPECT_TRUE(units::is_open(60));
    EXPECT_EQ(units::close(60, units::close_mode::keep), 0);
    EXPECT_EQ(test_support::read_file(path("c.txt")), "kept\n");
}

TEST_F(Units, AtTheEndOfTheProcessOutputIsWrittenAndScratchFilesGo) {
    const auto r = test_support::run_child_program("units_exit_flush", {"out.txt"}, dir.str());
    EXPECT_EQ(r.exit_status, 3);
    EXPECT_EQ(test_support::read_file(path("out.txt")), "written before exit\n");
    // Must stop the test when the child printed nothing: size() - 1 would wrap around on an empty
    // string.
    ASSERT_FALSE(r.out.empty());
    // The child prints the name of its scratch file; the last character of the output is dropped
    // to get the bare name.
    const std::string scratch = r.out.substr(0, r.out.size() - 1);
    EXPECT_NE(scratch.find("kvscratch_"), std::string::npos) << scratch;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / scratch)) << scratch;
}

}  // namespace
