/*
 * Tests how a manual file in the package directory changes the references made from the built-in
 * table. The fixture installs a two-row edition and points the package directory at a scratch
 * directory; a test then writes korvine-manual.htm and asks for references through manreftt. The
 * file is looked for at the first reference, so it has to be written before that. Its date decides
 * what follows: the same date means its rows are used, another date means a comparison by id and
 * title, and a missing or damaged file leaves the built-in text with notes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/fatal_capture.h"
#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "manual/kvmanref.h"
#include "manual_edition.h"

namespace {

using fatal_capture::contains;
using fatal_capture::run;

// A local file with exactly this date counts as the same edition.
constexpr int32_t built_in_date = 20261201;

// Fixed columns: the id in 1 to 20, the section number in 21 to 32, the title from 33 on.
std::string row_line(const std::string& id, const std::string& sectionno, const std::string& title) {
    return fixed::make(id, 20) + fixed::make(sectionno, 12) + title;
}

// Row count, date, then the widths of the three columns, as in "   1  20261201  20  12  70". The
// widths have to agree with row_line.
std::string count_line(int32_t rows, int32_t date) {
    char line[40];
    std::snprintf(line, sizeof line, "%4d  %8d  20  12  70", rows, date);
    return line;
}

// A manual file: some HTML, the table between its markers, more HTML.
std::vector<std::string> manual(int32_t date, const std::vector<std::string>& rows) {
    // The count line has index 2 and the first row index 3, so with one row the end marker has
    // index 4. The damaged files below are made by replacing lines at these positions.
    std::vector<std::string> lines{"<html><body>", "<!-- BeginHelpIDs",
                                   count_line(static_cast<int32_t>(rows.size()), date)};
    lines.insert(lines.end(), rows.begin(), rows.end());
    lines.insert(lines.end(), {"EndHelpIDs -->", "</body></html>"});
    return lines;
}

class LocalManual : public fatal_capture::fatal_test {
protected:
    void SetUp() override {
        fatal_test::SetUp();
        manual_edition::install({{{"a1", "1", "Getting started"}, {"a2", "1.1", "Options of a run"}},
                                 -1,
                                 built_in_date});
        use_package_dir(scratch.str());
    }
    // Sets the flag together with the text, so that the directory counts as already determined.
    static void use_package_dir(const std::string& dir) {
        auto& b = kvbas1_variables::vars();
        b.envvaluekvdirknown = true;
        fixed::assign(b.envvaluekvdirasstring, dir);
    }
    void write_manual(const std::vector<std::string>& lines, const std::string& dir = "") {
        std::ofstream out((dir.empty() ? scratch.path() : std::filesystem::path(dir)) / "korvine-manual.htm");
        for (const std::string& l : lines) out << l << '\n';
    }
    // Fails the test if the run stops; "[old]" would appear in the output if the id were missing
    // from the table.
    std::string reference(const std::string& id) {
        const auto o = run([&] { kvmanref::manreftt(id, "[old]", errmes); });
        EXPECT_EQ(o.status, -1) << o.out;
        return o.out;
    }
    std::string errmes = fixed::blanks(80);
};

const std::string case_a_tail =
    "   The reference given above is for the version of KORVINE-MANUAL.HTM dated\n"
    "   01 December 2026. A local copy of KORVINE-MANUAL.HTM was not found. Download\n"
    "   the appropriate version at:\n"
    "     https://korvine.example/manual/editions.\n";

TEST_F(LocalManual, SameEditionTakesTheLocalRowsAtTheBuiltInPositions) {
    write_manual(manual(built_in_date, {row_line("x1", "7.7", "Local first"), row_line("x2", "7.8", "Local second")}));
    // "a2" is the second built-in row, so it takes the second local row although the id there is
    // "x2". The topic id printed is still the one asked for.
    EXPECT_EQ(reference("a2"), "   [See Section 7.8 of the KORVINE Manual, \"Local second\".][TopicID:a2]\n");
    EXPECT_TRUE(kvmanref::vars().havehtmmanrefs);
}

TEST_F(LocalManual, OtherEditionWithTheSameTitleGivesTheLocalSectionNumber) {
    // Rows beyond the built-in row count are found too.
    write_manual(manual(20240930, {row_line("z1", "2", "Else"), row_line("z2", "3", "More"),
                                   row_line("a2", "4.2", "OPTIONS of a RUN   ")}));
    // The titles match despite letter case and trailing blanks. Just the section number comes from
    // the file; the title is printed as the built-in table has it.
    EXPECT_EQ(reference("a2"), "   [See Section 4.2 of the KORVINE Manual, \"Options of a run\".][TopicID:a2]\n");
}

TEST_F(LocalManual, OtherEditionWithAnotherTitleOrWithoutTheIdAddsNotes) {
    // A long directory name is cut in its line of the notes.
    const std::filesystem::path dir = scratch.path() / std::string(60, 'd');
    std::filesystem::create_directory(dir);
    use_package_dir(dir.string());
    write_manual(manual(20240930, {row_line("a1", "5", "Starting out")}), dir.string());
    const std::string full = (dir / "korvine-manual.htm").string();
    // Makes sure that the name is long enough to be cut, or the 76-character limit would not be
    // tested.
    ASSERT_GT(full.size(), 76u);
    const std::string notes = "   The reference given above is for the version of KORVINE-MANUAL.HTM dated\n"
                              "   01 December 2026. The local file\n"
                              "     " + full.substr(0, 76) + "\n";
    // "a1" is in the file under another title, so the notes say that it may differ; "a2" is not in
    // the file and gets the other wording.
    EXPECT_EQ(reference("a1"), "   [See Chapter 1 of the KORVINE Manual, \"Getting started\".][TopicID:a1]\n" + notes +
                                   "   is dated 30 September 2024 and may be significantly different at the\n"
                                   "   given reference. Download the appropriate version at:\n"
                                   "     https://korvine.example/manual/editions.\n");
    EXPECT_EQ(reference("a2"),
              "   [See Section 1.1 of the KORVINE Manual, \"Options of a run\".][TopicID:a2]\n" + notes +
                  "   is dated 30 September 2024 and does not contain the reference given above.\n"
                  "   Download the appropriate version at:\n"
                  "     https://korvine.example/manual/editions.\n");
}

TEST_F(LocalManual, NoLocalCopy) {
    int32_t before = 0;
    std::string description = "TEST";
    // Takes a unit and returns it at once, to learn which number the pool hands out next. Getting
    // the same number after the reference shows that none was kept.
    kvuni2("new", before, description, errmes);
    kvunit("end", before, errmes);
    EXPECT_EQ(reference("a1"),
              "   [See Chapter 1 of the KORVINE Manual, \"Getting started\".][TopicID:a1]\n" + case_a_tail);
    // The unit taken for the search is back in the pool.
    int32_t after = 0;
    kvuni2("new", after, description, errmes);
    EXPECT_EQ(after, before);
    kvunit("end", after, errmes);
    // Only the first reference of the run looks: a file that appears later is not read.
    write_manual(manual(built_in_date, {row_line("a1", "9", "Late")}));
    EXPECT_TRUE(contains(reference("a1"), "Chapter 1"));
}

// A damaged file gives the warning once, at the load, and is not used; it never ends the run.
TEST_F(LocalManual, DamagedFilesAreWarnedAboutAndNotUsed) {
    // Section 9 differs from the built-in chapter 1, so a row taken from a damaged file would show
    // in the output.
    const std::string good_row = row_line("a1", "9", "Somewhere else");
    struct damaged {
        std::string name;
        std::vector<std::string> lines;
    };
    std::vector<std::string> beyond_200 = manual(built_in_date, {good_row});
    // 195 blanks and the five characters "<!-- " put the marker word at column 201.
    beyond_200[1] = std::string(195, ' ') + "<!-- BeginHelpIDs";
    std::vector<std::string> too_many = manual(built_in_date, {good_row});
    too_many[2] = count_line(2001, built_in_date);
    std::vector<std::string> no_end = manual(built_in_date, {good_row});
    no_end[4] = "</table>";
    std::vector<std::string> not_numbers = manual(built_in_date, {good_row});
    not_numbers[2] = "   one  20261201  20  12  70";
    const std::vector<damaged> cases{
        {"no marker", {"<html>", "</html>"}},
        {"marker beyond column 200", beyond_200},
        {"row count 2001", too_many},
        {"row line of 32 characters", manual(built_in_date, {row_line("a1", "9", "").substr(0, 31) + "x"})},
        {"no end marker after the rows", no_end},
        {"end of file after the count line", {"BeginHelpIDs", count_line(1, built_in_date)}},
        {"count line not numbers", not_numbers},
        {"date without a month", manual(20261301, {good_row})},
    };
    for (const damaged& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the table and the result of the previous search; otherwise the next file would not
        // be looked at.
        kvmanref::vars().reset();
        manual_edition::install({{{"a1", "1", "Getting started"}}, -1, built_in_date});
        std::filesystem::remove(scratch.path() / "korvine-manual.htm");
        write_manual(c.lines);
        const std::string first = reference("a1");
        const std::string warning = "  %%WARNING. Corrupt KORVINE-MANUAL.HTM file. An error occurred reading\n     " +
                                    scratch.file("korvine-manual.htm") +
                                    ".  To fix this please re-install the manual using the korvine-manual-setup "
                                    "install\n   program. You can download the KORVINE manual from\n"
                                    "     https://korvine.example/manual/editions.\n";
        EXPECT_TRUE(contains(first, warning)) << first;
        // After the warning the notes are the same as when no local copy exists.
        EXPECT_TRUE(first.ends_with("[TopicID:a1]\n" + case_a_tail)) << first;
        EXPECT_FALSE(contains(reference("a1"), "WARNING"));
        EXPECT_FALSE(kvmanref::vars().havehtmmanrefs);
    }
}

}  // namespace
