// How the rows of a displayed table are laid out on the Display file's pages (for each page,
// the first column of its block and the first and last row printed on it, read from the
// file the run wrote), and a page too short for a table.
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

// A run without a simulation on the example writer's database of 3 lands and `goods`, whose
// Command file displays at width 70 and `length` with `statements`.
test_support::child_result display_run(const test_support::scratch_dir& dir, int goods, int length,
                                       const std::string& statements) {
    write_database(dir.path(), 3, goods);
    if (::testing::Test::HasFatalFailure()) return {};
    std::ofstream(dir.path() / "pages.cmf")
        << "file ORMASETS = sets.har ;\nfile ORMADATA = data.har ;\nfile ORMAPARM = par.har ;\n"
           "file ORMAOUT = pages-out.har ;\nlog file = pages.log ;\nsimulation = no ;\n"
           "display file = pages.dis ;\ndisplay width = 70 ;\ndisplay length = "
        << length << " ;\n" << statements;
    return test_support::run_child(ORMASIM_PROGRAM, {"-cmf", "pages.cmf"}, dir.str());
}

std::vector<page_rows> pages_of(int goods, int length, const std::string& part) {
    test_support::scratch_dir dir;
    const auto r = display_run(dir, goods, length, "DPN = no ;\nxdisplay " + part + " ;\n");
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

// Subsets named with 12 characters at width 70 break the submatrix heading over four lines:
// the eight heading lines and the nine rows kept together need more than the 13 body lines of
// a display 20 lines long, so the run stops as the user's error and keeps no file it made; 40
// lines hold them.
TEST(display_pages, a_page_too_short_for_the_headings_and_the_kept_rows_ends_the_run) {
    const std::string statements =
        "xset ONECARRIERXY # one carrier # (haulage) ;\nxsubset ONECARRIERXY is subset of CARRIAGE ;\n"
        "xset THREEGOODSQZ # three goods # (peat, naphtha, marshgas) ;\n"
        "xsubset THREEGOODSQZ is subset of GOODS ;\n"
        "xset TWOLANDSPICK # two lands # (amber, basalt) ;\nxsubset TWOLANDSPICK is subset of LANDS ;\n"
        "xdisplay VTMFSD(ONECARRIERXY,THREEGOODSQZ,TWOLANDSPICK,\"cedar\") ;\n";
    {
        test_support::scratch_dir dir;
        const auto r = display_run(dir, 7, 20, statements);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, " (ERROR RETURN FROM ROUTINE:WR2DMT)\n (E-Page length too small)")) << r.out;
        EXPECT_FALSE(fs::exists(dir.file("pages-out.har")));
    }
    test_support::scratch_dir dir;
    const auto r = display_run(dir, 7, 40, statements);
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string display = test_support::read_file(dir.file("pages.dis"));
    EXPECT_TRUE(contains(display, "VTMFSD(ONECARRIERXY,THREEGOODSQZ,TWOLANDSPICK,\"cedar\")")) << display;
}

}  // namespace
