// How the rows of a displayed table are laid out on the Display file's pages: for each page,
// the first column of its block and the first and last row printed on it, read from the
// file the run wrote.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ormasim/simulation_fixture.h"

namespace {

using namespace ormasim_run;

// One page's rows: the first column of the block, the first and the last row.
using page_rows = std::tuple<int, int, int>;

std::vector<page_rows> rows_by_page(const std::string& display) {
    static const std::regex row_line(R"(^ *(\d+) \S+ +[-0-9.])");
    std::vector<page_rows> pages;
    std::istringstream pages_in(display);
    std::string page;
    while (std::getline(pages_in, page, '\f')) {
        int column = 0, first = 0, last = 0;
        std::istringstream lines(page);
        std::string line;
        std::smatch m;
        while (std::getline(lines, line)) {
            if (line.starts_with("  COLUMN")) column = std::stoi(line.substr(8));
            if (std::regex_search(line, m, row_line)) {
                last = std::stoi(m[1]);
                if (first == 0) first = last;
            }
        }
        if (first != 0) pages.emplace_back(column, first, last);
    }
    return pages;
}

std::vector<page_rows> pages_of(int goods, int length, const std::string& part) {
    test_support::scratch_dir dir;
    write_database(dir.path(), 3, goods);
    if (::testing::Test::HasFatalFailure()) return {};
    std::ofstream(dir.path() / "pages.cmf")
        << "file ORMASETS = sets.har ;\nfile ORMADATA = data.har ;\nfile ORMAPARM = par.har ;\n"
           "file ORMAOUT = pages-out.har ;\nlog file = pages.log ;\nsimulation = no ;\n"
           "display file = pages.dis ;\ndisplay width = 70 ;\ndisplay length = "
        << length << " ;\nDPN = no ;\nxdisplay " << part << " ;\n";
    const auto r = test_support::run_child(ORMASIM_PROGRAM, {"-cmf", "pages.cmf"}, dir.str());
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    return rows_by_page(test_support::read_file(dir.file("pages.dis")));
}

// Near a page's foot the rows left of a block go to a new page together when too few of them
// would follow; a page that is short for the block's headings is filled, row after row, and
// longer pages break where they always did.
TEST(display_pages, rows_are_kept_together_only_where_a_new_page_holds_them) {
    const struct {
        int goods, length;
        std::vector<page_rows> pages;  // the pages of the first two column blocks
    } cases[] = {
        // Body of 13 lines, 11 of them headings: two rows a page, the last alone.
        {7, 20, {{1, 1, 2}, {1, 3, 4}, {1, 5, 6}, {1, 7, 7}, {5, 1, 2}, {5, 3, 4}, {5, 5, 6}, {5, 7, 7}}},
        // Room for 8 rows, 12 follow: all of them fit on the next page.
        {20, 30, {{1, 1, 8}, {1, 9, 20}, {5, 1, 8}, {5, 9, 20}}},
        // A longer page: the second page ends early so that 15 rows go to the third.
        {50, 40, {{1, 1, 22}, {1, 23, 35}, {1, 36, 50}, {5, 1, 22}, {5, 23, 35}, {5, 36, 50}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.goods) + " goods, length " + std::to_string(c.length));
        std::vector<page_rows> pages = pages_of(c.goods, c.length, "VDFB(GOODS,MADEGOODS,\"amber\")");
        pages.resize(std::min(pages.size(), c.pages.size()));
        EXPECT_EQ(pages, c.pages);
    }
}

}  // namespace
