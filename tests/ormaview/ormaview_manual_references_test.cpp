// Pointers into the manual as a user of the view program sees them: a refused Command-file
// statement prints its reference with the notes on the missing local copy of the manual, and
// the help pages of the option screen place references in their own text, without the notes.
// The expected lines are worked out by hand from the table's rows and the layout rules (the
// output router puts one blank before every line).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/scratch_dir.h"

namespace {

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The lines of `expected`, one after the other, somewhere in `out`.
bool has_lines_in_order(const std::string& out, const std::vector<std::string>& expected) {
    const std::vector<std::string> lines = test_support::lines_of(out);
    for (std::size_t i = 0; i + expected.size() <= lines.size(); ++i) {
        if (std::equal(expected.begin(), expected.end(), lines.begin() + static_cast<std::ptrdiff_t>(i))) return true;
    }
    return false;
}

const std::vector<std::string> missing_local_copy = {
    "   The reference given above is for the version of KORVINE-MANUAL.HTM dated",
    "   01 December 2026. A local copy of KORVINE-MANUAL.HTM was not found. Download",
    "   the appropriate version at:",
    "     https://korvine.example/manual/editions.",
};

TEST(ormaview_manual_references, a_refused_statement_prints_its_reference_and_the_notes_on_the_local_copy) {
    if (std::filesystem::exists("/opt/korvine/korvine-manual.htm")) {
        GTEST_SKIP() << "the manual is installed here: the notes are those of its copy";
    }
    test_support::scratch_dir dir;
    std::ofstream(dir.file("run.cmf")) << "file VIEWSETS = sets.har ;\nfile VIEWDATA = data.har ;\n"
                                          "file VIEWOUT = view.har ;\nNSC = yes ;\n";
    const auto r = test_support::run_child(ORMAVIEW_PROGRAM, {"-cmf", "run.cmf"}, dir.str());
    EXPECT_EQ(r.exit_status, 1) << r.out;
    // Head and title do not fit 79 columns: the title breaks at its last blank that fits, and
    // line 2 (margin 3) takes the rest, the closing piece and the topic id.
    std::vector<std::string> expected = {
        "   [See Section 4.3.2 of the KORVINE Manual, \"Statements and options no longer",
        "    available\".][TopicID:kvd3.14.4]",
    };
    expected.insert(expected.end(), missing_local_copy.begin(), missing_local_copy.end());
    EXPECT_TRUE(has_lines_in_order(r.out, expected)) << r.out;
    EXPECT_NE(r.out.find("E-NSC/NSE statements no longer available"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("REZ-3"), std::string::npos) << "the caller's older text is not printed\n" << r.out;
}

// Typed at the option screen: "?bat" (a basic option), "?cmf", "?nsm" and "?iz1" (options of
// the program).
TEST(ormaview_manual_references, help_pages_place_references_in_two_lines_of_67_columns) {
    test_support::scratch_dir dir;
    const auto r = test_support::run_child(ORMAVIEW_PROGRAM, {}, dir.str(), "?bat\n?cmf\n?nsm\n?iz1\n\n");
    const std::vector<std::string> lines = test_support::lines_of(r.out);
    struct reference {
        const char* what;
        std::vector<std::string> lines;
    };
    const std::vector<reference> cases = {
        // break at the last blank within the 13 columns left after the head
        {"bat",
         {"            [See Section 2.2.1 of the KORVINE Manual, \"Batch runs",
          "             and Stored-input files\".][TopicID:kvd1.5.3]"}},
        {"cmf, first reference",
         {"            [See Section 2.1.1 of the KORVINE Manual, \"Running from",
          "             a Command file with option -cmf\".][TopicID:kvd1.2.8.1]"}},
        // the title fits, the topic id does not: alone on line 2, after the first line's margin;
        // a bare section number is a chapter
        {"cmf, second reference",
         {"            [See Chapter 4 of the KORVINE Manual, \"Command files\".]", "            [TopicID:kvd3.2]"}},
        // the rest of the title after its last blank leaves no room for the topic id, but a
        // break at column 67 does: line 1 is filled to 67 columns, inside a word
        {"iz1",
         {"            [See Section 9.3 of the KORVINE Manual, \"Zero coefficien",
          "             ts in the Equations matrix\".][TopicID:kvd3.12.5]"}},
        // neither break leaves room: no topic id, and line 2 is cut to end in "..." and the
        // closing piece at column 66
        {"nsm",
         {"            [See Section 7.1 of the KORVINE Manual, \"Leaving out",
          "             displays, writes, assertions, updates or the sim...\".]"}},
    };
    for (const reference& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(has_lines_in_order(r.out, c.lines)) << r.out;
        for (const std::string& l : c.lines) EXPECT_LE(l.size(), 1u + 67u);
    }
    // The notes on the local copy belong to printed references only.
    EXPECT_FALSE(has_line(lines, missing_local_copy[0])) << r.out;
    EXPECT_EQ(r.out.find("KVD-1"), std::string::npos) << "the older texts are not shown\n" << r.out;
}

}  // namespace
