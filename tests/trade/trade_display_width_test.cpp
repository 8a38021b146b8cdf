// The Display file at its narrowest width: every line fits the width and the submatrix
// headings, broken at blanks, keep every word they have at the widest width, while the
// tables themselves are the same.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/child.h"
#include "trade_fixture.h"

namespace trade_test {
namespace {

struct display_text {
    std::vector<std::string> lines;
    std::vector<std::string> headings;  // each submatrix heading, its lines joined by one blank
    std::vector<std::string> tables;    // the rest from the first column heading of each submatrix
};

// The heading runs from its "Next submatrix" line to the blank line before the table.
display_text read_display(const std::string& file) {
    display_text d;
    std::istringstream in(test_support::read_file(file));
    for (std::string line; std::getline(in, line);) d.lines.push_back(line);
    for (std::size_t k = 0; k < d.lines.size(); ++k) {
        if (!contains(d.lines[k], "Next submatrix")) {
            if (!d.tables.empty()) d.tables.back() += d.lines[k] + "\n";
            continue;
        }
        std::string heading = d.lines[k];
        for (++k; k < d.lines.size() && !d.lines[k].empty(); ++k)
            heading += " " + d.lines[k].substr(d.lines[k].find_first_not_of(' '));
        d.headings.push_back(heading);
        d.tables.emplace_back();
    }
    return d;
}

TEST_F(trade_run, display_headings_at_the_narrowest_width_lose_no_word) {
    std::vector<display_text> runs;
    for (const char* width : {"70", "131"}) {
        const std::string name = std::string("dsp") + width;
        const auto r = run(name, command_file(name, "gragg", "2 4 6", "shock supf(\"toil\",\"dale\") = 20 ;\n",
                                              "xdisplay VFLO ;\ndisplay file = " + name + ".dis ;\ndisplay width = " +
                                                  width + " ;\n"));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        runs.push_back(read_display(dir.file(name + ".dis")));
    }
    const display_text& narrow = runs[0];
    const display_text& wide = runs[1];
    for (const std::string& line : narrow.lines) EXPECT_LE(line.size(), 70u) << line;
    const std::vector<std::string> want = {
        " Next submatrix contains numbers from VFLO(WARE,AREA,\"dale\") part, which are positions (1-3,1-2,1) "
        "of VFLO(WARE,AREA,AREA).",
        " Next submatrix contains numbers from VFLO(WARE,AREA,\"fen\") part, which are positions (1-3,1-2,2) "
        "of VFLO(WARE,AREA,AREA).",
    };
    EXPECT_EQ(narrow.headings, want);
    EXPECT_EQ(wide.headings, want);
    // At the wide width each heading keeps its two lines as they were.
    EXPECT_TRUE(contains(test_support::read_file(dir.file("dsp131.dis")),
                         "\n Next submatrix contains numbers from VFLO(WARE,AREA,\"dale\") part, which are\n"
                         "  positions (1-3,1-2,1) of VFLO(WARE,AREA,AREA).\n"));
    EXPECT_EQ(narrow.tables, wide.tables);
}

}  // namespace
}  // namespace trade_test
