// Extra WRITE and DISPLAY statements of the view program's Command file over one, two and
// three indices (the model's own index names and names it never uses), checked against the
// database and the summaries worked out here, and the same files in the minimum-memory mode;
// the arithmetic-error report of a refused division, which prints the formula's
// expression from the description files; and a set element holding the layout marks of the
// Display file's heading lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "support/child.h"
#include "support/scratch_dir.h"
#include "support/text_search.h"
#include "view_database.h"

namespace {

// An empty part counts as found, because find returns 0 for it; a caller that wants a real check
// must pass text that is not empty.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// These are four statements, so the first statement a test appends is number 5 in the program's
// messages. The expected numbers in the refusal tests count from there, and adding or removing a
// line here shifts them all. The names sets.har and data.har must agree with the files the tests
// put beside run.cmf.
const std::string good_cmf =
    "file VIEWSETS = sets.har ;\nfile VIEWDATA = data.har ;\nfile VIEWOUT = view.har ;\nlog file = run.log ;\n";

// A value as the Display file prints it.
std::string shown(double v) {
    // The value is rounded to six decimals, so 12.5 becomes "12.500000" and 0.1234567 becomes
    // "0.123457". snprintf stops at the size of the buffer, so a very large value is cut to 31
    // characters and does not run past the array.
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", v);
    return text;
}

// GoogleTest builds a new fixture object for each TEST_F, so every test starts with its own
// scratch directory. Several runs inside one test share that directory, which is why the loops
// below remove an output before a run or expect it to be overwritten.
class ormaview_extra : public ::testing::Test {
protected:
    test_support::scratch_dir dir;

    // Writes the database and run.cmf into the scratch directory, then runs the program with that
    // directory passed on, so the plain file names in the Command file refer to it. Each call
    // writes the inputs again, which lets a test change its database between runs. The exit status
    // and output come back unjudged; the caller asserts on them.
    test_support::child_result run(const view_test::database& d, const std::string& cmf) {
        view_test::write_files(d, dir.str());
        // The stream is a temporary that is destroyed at the end of this statement, which flushes
        // and closes the file before the child process starts. A named stream could still hold the
        // text in its buffer when the program opens run.cmf.
        std::ofstream(dir.file("run.cmf")) << cmf;
        return test_support::run_child(ORMAVIEW_PROGRAM, {"-cmf", "run.cmf"}, dir.str());
    }
};

// One run covers both outputs: three WRITEs to a header-array file that are compared element by
// element, and three DISPLAYs whose titles and numbers are looked for in run.dis. The index names
// vary from statement to statement while the expected values depend only on the argument
// positions.
TEST_F(ormaview_extra, writes_and_displays_over_one_two_and_three_indices) {
    const view_test::database d = view_test::small_database();
    const std::string cmf = good_cmf +
                            "file XOUT = extra.har ;\nxfile (new) XOUT ;\n"
                            "xwrite (all,c,GOODS) IMPHOME(c,\"west\") to file XOUT header \"XW01\" ;\n"
                            "xwrite (all,g,GOODS) (all,r,LANDS) IMPHOME(g,r) to file XOUT header \"XW02\" ;\n"
                            "xwrite (all,q,GOODS) (all,w,MAKERS) (all,z,LANDS) rTO(q,w,z) to file XOUT "
                            "header \"XW03\" ;\n"
                            "xdisplay (all,r,LANDS) SAVING(r) ;\n"
                            "xdisplay (all,e,FACTORS) (all,r,LANDS) FACTOWN(e,\"shaping\",r) ;\n"
                            "xdisplay (all,c,GOODS) (all,a,MAKERS) (all,r,LANDS) MAKEMKT(c,a,r) ;\n";
    // The exit status is asserted and not merely expected, since reading extra.har and run.dis
    // after a failed run would only add misleading failures.
    const auto r = run(d, cmf);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "(The program has completed without error.)")) << r.out;

    auto h = har_test::headers_of(dir.str(), "extra.har");
    // The arrays hold the first argument fastest: element (c, r) of this matrix stands at c +
    // goods * r. The same order is used for each array in these tests, and the expected values are
    // built in it so that they can be compared position by position.
    const std::vector<float>& imphome = d.data.at("IHBY");
    const std::size_t goods = d.n("GOOD");
    std::vector<double> west;
    // The factor 1 is the position of "west", so this needs "west" to be the second land of the
    // small database. With 4 goods the column would be elements 4 to 7.
    for (std::size_t c = 0; c < goods; ++c) west.push_back(imphome[c + goods * 1]);
    // Plain auto takes a copy of the values, so they stay valid whatever becomes of the object
    // that expected returns.
    const auto rto = view_test::expected(d).at("RTO").values.v;
    const std::vector<std::pair<std::string, std::vector<double>>> want = {
        {"XW01", west},
        {"XW02", std::vector<double>(imphome.begin(), imphome.end())},
        {"XW03", rto},
    };
    // Presence is asserted before h[header] is used and the sizes before the values, so a missing
    // header or a short array ends the test with its name in the trace, and the inner loop cannot
    // index past the end of either vector.
    for (const auto& [header, values] : want) {
        SCOPED_TRACE(header);
        ASSERT_TRUE(h.contains(header));
        const std::vector<float> got = h[header].reals();
        ASSERT_EQ(got.size(), values.size()) << h[header].head;
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_TRUE(view_test::near(got[k], values[k], 100.0)) << k << ": " << got[k] << " where " << values[k];
        }
    }

    const std::string dis = test_support::read_file(dir.file("run.dis"));
    for (const char* what : {"Display of (all of) 'SAVING(LANDS)'", "FACTOWN(FACTORS,\"shaping\",LANDS)",
                             "Display of (all of) 'MAKEMKT(GOODS,MAKERS,LANDS)'"}) {
        EXPECT_TRUE(contains(dis, what)) << what << "\n" << dis;
    }
    // Gathers the numbers the three DISPLAYs should print: a copy of the whole SAVING array, the
    // "shaping" slice of FACTOWN, then the whole of MAKEMKT. They are looked up one at a time in
    // the text below, so their order in this vector has no effect.
    std::vector<float> displayed = d.data.at("NSAV");
    const std::vector<float>& factown = d.data.at("FOWN");
    const std::size_t factors = d.n("FACT"), makers = d.n("MAKR");
    for (std::size_t r = 0; r < d.n("LNDS"); ++r) {
        // The 1 is the position of "shaping" among the makers. In three dimensions element (e, a,
        // r) stands at e + factors * (a + makers * r); with 3 factors and 2 makers, e = 2 and r =
        // 1 give 2 + 3 * (1 + 2) = 11.
        for (std::size_t e = 0; e < factors; ++e) displayed.push_back(factown[e + factors * (1 + makers * r)]);
    }
    const std::vector<float>& makemkt = d.data.at("MKMK");
    displayed.insert(displayed.end(), makemkt.begin(), makemkt.end());
    for (float v : displayed) EXPECT_TRUE(contains(dis, shown(v))) << shown(v);
}

// A WRITE over a subset of a coefficient's set picks its values through the subset map, to a
// text file as to a header-array file: the rows of the carriage goods.
TEST_F(ormaview_extra, a_write_over_a_subset_takes_the_subsets_rows_in_either_file) {
    const view_test::database d = view_test::small_database();
    // The same part goes to a text file and to a header-array file in one run, so both can be held
    // against one list of expected values. The text write has no header, while the header-array
    // write must name one.
    const std::string cmf = good_cmf +
                            "xfile (new,text) XTXT ;\nfile XTXT = part.txt ;\nxfile (new) XOUT ;\n"
                            "file XOUT = part.har ;\n"
                            "xwrite (all,c,CARRIAGE) (all,l,LANDS) IMPHOME(c,l) to file XTXT ;\n"
                            "xwrite (all,c,CARRIAGE) (all,l,LANDS) IMPHOME(c,l) to file XOUT header \"XPRT\" ;\n";
    const auto r = run(d, cmf);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const auto& goods = d.s("GOOD");
    const auto& carriage = d.s("CARR");
    const std::vector<float>& imphome = d.data.at("IHBY");
    std::vector<float> want;
    // Lands form the outer loop and carriage goods the inner one, because the subset's index is
    // the first argument and so varies fastest in what is written. The goods position is looked up
    // by name, since the rows of the subset need not be adjacent or start at the first good.
    for (std::size_t l = 0; l < d.n("LNDS"); ++l) {
        for (const std::string& c : carriage) {
            const auto at = static_cast<std::size_t>(std::find(goods.begin(), goods.end(), c) - goods.begin());
            // A name that is not found gives at == goods.size(), which would read a value from the
            // next land's column. The assertion stops the test before that index is used.
            ASSERT_LT(at, goods.size()) << c;
            want.push_back(imphome[at + goods.size() * l]);
        }
    }
    auto h = har_test::headers_of(dir.str(), "part.har");
    ASSERT_TRUE(h.contains("XPRT"));
    // Values from the header-array file must equal the data exactly. Those from the text file have
    // passed through printed decimals, so they are compared with near further down.
    EXPECT_EQ(h["XPRT"].reals(), want);
    const std::string text = test_support::read_file(dir.file("part.txt"));
    EXPECT_TRUE(contains(text, "! Values of IMPHOME(CARRIAGE,LANDS)")) << text;
    // The values follow the size line, between comment lines that name the elements.
    std::istringstream lines(text.substr(text.rfind("real ;") + 6));
    // The text kept for parsing begins just after the last "real ;", the 6 being the length of
    // that mark. This leaves out the numbers in the comment and size lines that come before the
    // values.
    std::vector<float> got;
    for (std::string line; std::getline(lines, line);) {
        // A line with "!" anywhere is taken as a comment and dropped whole, so digits in the
        // element names cannot be read as values. From the other lines the numbers are read until
        // extraction fails, which also copes with blank lines and several values on a line.
        if (line.find('!') != std::string::npos) continue;
        std::istringstream numbers(line);
        for (float v; numbers >> v;) got.push_back(v);
    }
    ASSERT_EQ(got.size(), want.size()) << text;
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_TRUE(view_test::near(got[k], want[k], 100.0)) << k;
}

// A DISPLAY over a subset shows the part through the subset map, in continuous mode and, under
// "DPN = no ;", with a page of its own.
TEST_F(ormaview_extra, a_display_over_a_subset_shows_the_subsets_rows) {
    const view_test::database d = view_test::small_database();
    // Both modes use the same scratch directory and the same display file, so the old run.dis is
    // removed first. Without that, a second run that wrote no display could pass on the text left
    // by the first.
    for (const bool new_pages : {false, true}) {
        SCOPED_TRACE(new_pages ? "new pages" : "continuous");
        std::filesystem::remove(dir.file("run.dis"));
        const auto r = run(d, good_cmf + "xdisplay (all,c,CARRIAGE) (all,l,LANDS) IMPHOME(c,l) ;\n" +
                                  (new_pages ? "DPN = no ;\n" : ""));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const std::string dis = test_support::read_file(dir.file("run.dis"));
        // The two modes differ in how the title starts: a page number in one, a line break
        // directly before "Display of" in the other. The size is the number of subset elements by
        // the number of lands, so 2 carriage goods and 3 lands would give "2x3".
        const std::string title = std::string(new_pages ? "Page 1 of Display of " : "\nDisplay of ") +
                                  "the IMPHOME(CARRIAGE,LANDS) part of\n 'IMPHOME(GOODS,LANDS)'. This part is of size " +
                                  std::to_string(d.n("CARR")) + "x" + std::to_string(d.n("LNDS")) + ".";
        EXPECT_TRUE(contains(dis, title)) << dis;
        const auto& goods = d.s("GOOD");
        // Takes the first carriage good as the sample row and finds its place in the full set of
        // goods. Its value in each land is then looked for in the display, which shows that the
        // row was picked by name through the larger set.
        const auto at = static_cast<std::size_t>(std::find(goods.begin(), goods.end(), d.s("CARR")[0]) - goods.begin());
        for (std::size_t l = 0; l < d.n("LNDS"); ++l) {
            EXPECT_TRUE(contains(dis, shown(d.data.at("IHBY")[at + goods.size() * l]))) << l << "\n" << dis;
        }
    }
}

// A table's columns after the first are read by the same write: in a data job (low memory
// by default) they stay allocated for it, although the model's formulas used WEAROUT last
// long before. Every row carries the three values of its land.
TEST_F(ormaview_extra, a_table_keeps_its_later_columns_in_low_memory) {
    const view_test::database d = view_test::small_database();
    const auto r = run(d, good_cmf + "file XTAB = table.txt ;\nxfile (new, text, sse) XTAB ;\n"
                                     "xwrite (table) SAVING : CAPSTOCK : WEAROUT to file XTAB ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::vector<std::string> lines = test_support::lines_of(test_support::read_file(dir.file("table.txt")));
    const auto heading = std::find(lines.begin(), lines.end(), "     LANDS  , SAVING,  CAPSTOCK,  WEAROUT, ");
    ASSERT_NE(heading, lines.end());
    const view_test::strings& lands = d.s("LNDS");
    // The heading and one row per land must account for the rest of the file, so an extra line at
    // the end fails here as well as a missing one. With 3 lands the distance from the heading to
    // the end is 4.
    ASSERT_EQ(static_cast<std::size_t>(lines.end() - heading), lands.size() + 1);
    for (std::size_t k = 0; k < lands.size(); ++k) {
        const std::string& row = *(heading + 1 + static_cast<std::ptrdiff_t>(k));
        SCOPED_TRACE(row);
        // rfind with start 0 can match only at the beginning, so this is a test for a prefix. It
        // ties the row to its land by name and not merely by position.
        ASSERT_EQ(row.rfind("     " + lands[k] + " ,", 0), 0u);
        std::vector<float> got;
        // Each value starts after a comma, and stof reads from there, skipping blanks and stopping
        // at the next comma. The bound at + 1 < row.size() ends the loop at a comma that closes
        // the line, so " east ,1,2,3," gives three values and stof is not handed an empty string.
        for (std::size_t at = row.find(','); at != std::string::npos && at + 1 < row.size(); at = row.find(',', at + 1))
            got.push_back(std::stof(row.substr(at + 1)));
        ASSERT_EQ(got.size(), 3u);
        // These are the data headers for SAVING, CAPSTOCK and WEAROUT, in the order the statement
        // names them; the column number c indexes both this list and the parsed row.
        const char* headers[] = {"NSAV", "KSTK", "WEAR"};
        for (std::size_t c = 0; c < 3; ++c) EXPECT_TRUE(view_test::near(got[c], d.data.at(headers[c])[k], 0.0)) << c;
    }
}

// A coefficient written to a new text file in the two spreadsheet layouts: each row of the
// matrix one line of values joined by the separator; the labelled layout (sse) heads the
// columns with their element names and starts each line with the row's name.
TEST_F(ormaview_extra, a_matrix_written_in_a_spreadsheet_layout_has_one_line_per_row) {
    const view_test::database d = view_test::small_database();
    const view_test::strings& goods = d.s("GOOD");
    const view_test::strings& lands = d.s("LNDS");
    const std::vector<float>& imphome = d.data.at("IHBY");
    // The two layouts are written to the same sheet.csv in turn, the second run replacing the
    // first one's file. The labelled layout is given no separator and is read with a comma, while
    // the other asks for a tab, so both the default and the SEPARATOR qualifier are covered.
    for (const bool labelled : {true, false}) {
        SCOPED_TRACE(labelled ? "sse" : "spreadsheet");
        const auto r = run(d, good_cmf + "file XS = sheet.csv ;\nxfile (new, text, " +
                                  (labelled ? "sse" : "spreadsheet, separator = \"TAB\"") + ") XS ;\n"
                                  "xwrite IMPHOME to file XS ;\n");
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const std::string text = test_support::read_file(dir.file("sheet.csv"));
        const std::vector<std::string> lines = test_support::lines_of(text);
        const char separator = labelled ? ',' : '\t';
        const auto how_much = std::find(lines.begin(), lines.end(), "! Coefficient IMPHOME(GOODS,LANDS)");
        ASSERT_NE(how_much, lines.end()) << text;
        // The sizes line of the unlabelled layout has the separator after each size.
        if (!labelled) {
            const std::string sizes =
                " " + std::to_string(goods.size()) + "\t" + std::to_string(lands.size()) + "\t real spreadsheet;";
            EXPECT_NE(std::find(how_much, lines.end(), sizes), lines.end()) << text;
        }
        // Starts after the line that names the coefficient and passes over blank lines, comments
        // and the sizes line. The test for a blank line comes first because it also holds for an
        // empty line, and front() must not be called on an empty string.
        auto row = how_much + 1;
        while (row != lines.end() && (row->find_first_not_of(' ') == std::string::npos || row->front() == '!' ||
                                      contains(*row, " real spreadsheet;")))
            ++row;
        if (labelled) {
            // The two set names are joined by a colon in the corner cell, since a comma there
            // would count as a column separator. With lands east and west the heading is
            // "IMPHOME(GOODS:LANDS),east,west".
            std::string heading = "IMPHOME(GOODS:LANDS)";
            for (const std::string& land : lands) heading += std::string(1, separator) + land;
            ASSERT_NE(row, lines.end());
            EXPECT_EQ(*row, heading);
            ++row;
        }
        // The good and the line advance together, so the rows must follow one another without gaps
        // in the order of the set. The end is checked before the iterator is read.
        for (std::size_t g = 0; g < goods.size(); ++g, ++row) {
            ASSERT_NE(row, lines.end());
            std::vector<std::string> cells;
            // Splits by hand so that empty cells are kept: "a,,b" gives three cells and a
            // separator at the end of the line gives a last empty one. A stray or missing
            // separator therefore shows in the count asserted below, and stof sees only rows of
            // the right width.
            for (std::size_t at = 0;;) {
                const std::size_t next = row->find(separator, at);
                cells.push_back(row->substr(at, next == std::string::npos ? std::string::npos : next - at));
                if (next == std::string::npos) break;
                at = next + 1;
            }
            ASSERT_EQ(cells.size(), lands.size() + (labelled ? 1 : 0)) << *row << "\n" << text;
            if (labelled) {
                EXPECT_EQ(cells.front(), goods[g]);
            }
            for (std::size_t l = 0; l < lands.size(); ++l) {
                // In the labelled layout cell 0 is the good's name, so the value for land l is in
                // cell l + 1; in the other layout it is in cell l. A text row runs across the
                // lands, hence the step of goods.size() through the array.
                const float got = std::stof(cells[l + (labelled ? 1 : 0)]);
                EXPECT_TRUE(view_test::near(got, imphome[g + goods.size() * l], 0.0)) << *row;
            }
        }
    }
}

// Parts of coefficients written to a text file, each a run of values that are not together in
// the array: the values of the part, in order, after their sizes line.
TEST_F(ormaview_extra, parts_of_coefficients_written_to_a_text_file_hold_their_values) {
    // The first part fixes the last argument, so its values are one column of the array. The
    // second fixes the first two arguments, so its values lie factors * makers apart; with 3
    // factors and 2 makers that is every sixth element.
    const view_test::database d = view_test::small_database();
    const auto r = run(d, good_cmf + "file XT = parts.txt ;\nxfile (new, text) XT ;\n"
                                     "xwrite (all,c,GOODS) IMPHOME(c,\"west\") to file XT ;\n"
                                     "xwrite (all,r,LANDS) FACTOWN(\"labour\",\"shaping\",r) to file XT ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string text = test_support::read_file(dir.file("parts.txt"));
    const std::vector<std::string> lines = test_support::lines_of(text);
    // Returns the position of a name, or names.size() when it is not there. The names looked up
    // below must therefore exist in the small database, as the result goes straight into an array
    // index.
    const auto index_of = [](const view_test::strings& names, const std::string& name) {
        return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
    };
    const std::size_t goods = d.n("GOOD"), factors = d.n("FACT"), makers = d.n("MAKR");
    const std::size_t west = index_of(d.s("LNDS"), "west"), labour = index_of(d.s("FACT"), "labour"),
                      shaping = index_of(d.s("MAKR"), "shaping");
    std::vector<float> imphome, factown;
    for (std::size_t g = 0; g < goods; ++g) imphome.push_back(d.data.at("IHBY")[g + goods * west]);
    for (std::size_t r = 0; r < d.n("LNDS"); ++r)
        factown.push_back(d.data.at("FOWN")[labour + factors * (shaping + makers * r)]);
    // Holds what is looked for in the text for one written part: its comment line, the names along
    // the index that is left free, and the values. The names are a reference into the database,
    // which must outlive the list; it does, being declared at the top of the test.
    struct part {
        std::string comment;
        const view_test::strings& names;
        std::vector<float> values;
    };
    const part parts[] = {{"! Coefficient IMPHOME(GOODS,\"west\")", d.s("GOOD"), imphome},
                          {"! Coefficient FACTOWN(\"labour\",\"shaping\",LANDS)", d.s("LNDS"), factown}};
    for (const part& p : parts) {
        SCOPED_TRACE(p.comment);
        // Each search starts where the last one ended: the comment line of the part, its sizes
        // line such as " 4  real ;", then the comment with the element names. Going forward in
        // this way keeps the second part from being matched against lines of the first.
        auto at = std::find(lines.begin(), lines.end(), p.comment);
        ASSERT_NE(at, lines.end()) << text;
        at = std::find(at, lines.end(), " " + std::to_string(p.values.size()) + "  real ;");
        ASSERT_NE(at, lines.end()) << text;
        at = std::find_if(at, lines.end(), [](const std::string& l) { return l.rfind("!  ", 0) == 0; });
        ASSERT_NE(at, lines.end()) << text;
        for (const std::string& name : p.names) EXPECT_TRUE(contains(*at, " " + name)) << *at;
        // The values stand on the single line right after the names, so one step forward reaches
        // them. The check against the end must come before the line is read.
        ASSERT_NE(++at, lines.end());
        std::istringstream values(*at);
        std::vector<float> got;
        for (float v = 0; values >> v;) got.push_back(v);
        ASSERT_EQ(got.size(), p.values.size()) << *at;
        for (std::size_t k = 0; k < got.size(); ++k) EXPECT_TRUE(view_test::near(got[k], p.values[k], 0.0)) << k;
    }
}

// An array of three arguments goes to a text file as one matrix per element of the third:
// the shape line, then each matrix with its comment line naming that element (row layout) or
// its lines of values alone (spreadsheet layout), rows in the first argument's order.
TEST_F(ormaview_extra, an_array_of_three_arguments_is_written_as_matrices) {
    const view_test::database d = view_test::small_database();
    const auto r = run(d, good_cmf + "xfile (new, text) XT \"rows.txt\" ;\nxwrite FACTOWN to file XT ;\n"
                                     "xfile (new, text, spreadsheet) XS \"sheet.txt\" ;\nxwrite FACTOWN to file XS ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::size_t factors = d.n("FACT"), makers = d.n("MAKR"), lands = d.n("LNDS");
    // Both files state the shape in the same words, the third argument giving the number of
    // matrices and the first two their size. For 3 lands, 3 factors and 2 makers the text is "3
    // matrices - each of size 3x2.)".
    const std::string shape = std::to_string(lands) + " matrices - each of size " + std::to_string(factors) + "x" +
                              std::to_string(makers) + ".)";
    const std::string rows = test_support::read_file(dir.file("rows.txt"));
    EXPECT_TRUE(contains(rows, "\n! (This array is shown as " + shape + "\n \n")) << rows;
    // The position is kept from one land to the next, so each matrix is searched for from the
    // place of the one before. This requires the matrices to be in the order of the set, not
    // merely to be present.
    std::size_t at = 0;
    for (const std::string& land : d.s("LNDS")) {
        at = rows.find("! The matrix FACTOWN(%1,%2,\"" + land + "\")", at);
        ASSERT_NE(at, std::string::npos) << land << "\n" << rows;
        EXPECT_LT(rows.find("with %1 in FACTORS and %2 in MAKERS.", at), rows.find("! %2=", at)) << land;
    }
    const std::vector<std::string> lines = test_support::lines_of(test_support::read_file(dir.file("sheet.txt")));
    auto line = std::find(lines.begin(), lines.end(), "! (The next array is shown as " + shape);
    ASSERT_NE(line, lines.end());
    line = std::find_if(line, lines.end(), [](const std::string& l) { return l.find("real spreadsheet;") != l.npos; });
    ASSERT_NE(line, lines.end());
    // Steps over the sizes line just found and the one line after it, to the first row of the
    // first matrix.
    line += 2;
    const std::vector<float>& factown = d.data.at("FOWN");
    // The line moves in both loops: once for each factor's row, and once more in the outer loop
    // for the empty line that closes a matrix. With 3 factors each matrix takes 4 lines, so a
    // missing or doubled blank line shifts all that follows and fails.
    for (std::size_t z = 0; z < lands; ++z, ++line) {
        for (std::size_t f = 0; f < factors; ++f, ++line) {
            ASSERT_NE(line, lines.end());
            SCOPED_TRACE(*line);
            std::vector<float> got;
            std::istringstream cells(*line);
            // The cells are split at commas, and the count must equal the number of makers before
            // they are compared. One text row fixes the factor, so neighbouring cells lie
            // `factors` elements apart in the array.
            for (std::string cell; std::getline(cells, cell, ',');) got.push_back(std::stof(cell));
            ASSERT_EQ(got.size(), makers);
            for (std::size_t m = 0; m < makers; ++m) {
                EXPECT_TRUE(view_test::near(got[m], factown[f + factors * (m + makers * z)], 0.0)) << m;
            }
        }
        ASSERT_NE(line, lines.end());
        EXPECT_EQ(*line, "");  // the line after each matrix
    }
}

// FILE, WRITE, DISPLAY, TRANSFER, SUBSET and SET statements refused where they stand, each with
// what it expected there: the qualifiers and names of a FILE, a WRITE's or DISPLAY's qualifiers
// (one given twice, one of another statement, a second list), object, arguments, file,
// quantifier, index, long name and end, a TRANSFER's header, a set's name, size and range.
TEST_F(ormaview_extra, refused_statements_say_what_they_expected) {
    // Every case is run on its own, with the usual four statements in front. The three prefixes
    // below each add one valid XFILE statement, so a case that starts with one of them has its
    // refused statement at number 6 or later. They also name the output files whose absence is
    // checked after each run.
    const view_test::database d = view_test::small_database();
    const std::string har = "xfile (new) XS \"a.har\" ;\n";
    const std::string table = "xfile (new, text, sse) XT \"a.txt\" ;\n";
    const std::string gams = "xfile (new, gams) XG \"a.gms\" ;\n";
    // A WRITE(TABLE) of SAVING `names` times, one name a line.
    const auto savings = [](int names) {
        std::string statement = "xwrite (table) SAVING";
        // Counts from 1 because the opening text already holds the first name, so savings(200)
        // names SAVING 200 times and savings(201) is the shortest statement over the limit for one
        // table.
        for (int k = 1; k < names; ++k) statement += "\n : SAVING";
        return statement + " to file XT ;\n";
    };
    std::string tables_in_all = table;
    // Each of the 51 statements is within the limit of 200 names. The first 50 use up 50 * 200 =
    // 10000, which is just allowed in all, and the last one goes over. It is number 56: four usual
    // statements, one XFILE, then 51 tables.
    for (int k = 0; k < 51; ++k) tables_in_all += savings(200);
    // A case gives the statements, the number of the one refused and the texts that must appear.
    // The number counts the four statements of good_cmf: a single statement is 5, and one that
    // follows two valid ones is 7. Several messages are listed where one statement draws more than
    // one, as with a text file given where a Header Array file is needed.
    const struct {
        std::string statements;
        int number;  // of the refused statement
        std::vector<std::string> messages;
    } cases[] = {
        {"xfile (new, text, separator = \";\") XS ;", 5,
         {"This is only valid for a NEW, TEXT file with SPREADSHEET or SSE order."}},
        {"xfile (new, text, spreadsheet, separator = \":\") XS ;", 5,
         {"The separator ':' cannot be used in a SPREADSHEET file, which is read back: use ',', ' ' or \"TAB\"."}},
        {"xfile (new XS ;", 5, {"Expected ',' or ')'."}},
        {"xfile (new, text, sse, separator = \",\" XS ;", 5, {"Expected ')'."}},
        {"xfile (new, text, sse, separator XS ;", 5, {"Expected '=' following 'SEPARATOR'."}},
        {"xfile (new, text, sse, separator = tab) XS ;", 5, {"Expecting \"<ch>\" - SEPARATOR character."}},
        {"xfile (new, old) XS ;", 5, {"File origin [OLD/NEW] has already been specified."}},
        {"xfile (for_updates) XS ;", 5, {"File qualifier FOR_UPDATES is not allowed in \"extra\" statements."}},
        {"xfile (gams, new) XS ;", 5, {"This is only valid for a NEW file."}},
        {"xfile (sse, new, text) XS ;", 5, {"This is only valid for a NEW, TEXT file."}},
        {"xfile ;", 5, {"; is reserved as an operator. It cannot be used as the name of a FILE."}},
        {"xfile Viewdata ;", 5, {"This has already been used as a logical file name."}},
        {"xfile XS \"" + std::string(41, 'n') + "\" ;", 5, {"Actual file names are restricted to 40 characters."}},
        // A blank name names no file: once the run stopped at it as an internal error.
        {"xfile (new) XS \"\" ;\nxwrite SAVING to file XS header \"AB01\" ;", 5, {"The actual file name is blank."}},
        {"xfile XS \"a.txt\" \"b.txt\" ;", 5, {"More than one actual file name given. All but the first are ignored."}},
        {"xfile XS #one# #two# ;", 5, {"More than one lot of information given.  All but the first are ignored."}},
        {"xfile (new, text) XS \"a.txt\" ;\nxwrite (set LANDS to file XS ;", 6,
         {"Expecting ')' to end WRITE qualifier SET."}},
        {har + "xwrite SAVING to file ;", 6, {"Expecting a logical file name."}},
        {har + "xwrite (all,r) SAVING(r) to file XS header \"AB01\" ;", 6, {"Expecting ',' as part of a quantifier."}},
        {har + "xwrite (all,g,GOODS) SAVING(g) to file XS header \"AB01\" ;", 6,
         {"Expected index \"g\" to range over (a subset of) \"LANDS\"."}},
        {"xwrite SAVING to file VIEWOUT header \"AB01\" longname ;", 5, {"Expecting a long name."}},
        {"xtransfer NOSUCH from file VIEWDATA ;", 5,
         {"Expecting header or \"UNREAD\" or \"UNWRITTEN\" or \"(IFHEADEREXISTS)\"."}},
        {"xset ABCDEFGHIJKLMNOPQRSTUVWXYZ (a, b) ;", 5, {"Set names are restricted to 12 characters."}},
        {"xset MORE SIZE 0 ;", 5, {"At present, size zero is not allowed."}},
        {"xset MORE SIZE 1.5 ;", 5, {"Set sizes cannot contain a decimal point."}},
        {"xset MORE SIZE 1234567890 ;", 5, {"Set sizes are restricted to 9 characters."}},
        {"xset MORE SIZE NOSUCH ;", 5, {"Unknown coefficient."}},
        {"xset MORE SIZE SAVING ;", 5, {"This is not an integer coefficient."}},
        {"xset (sometimes) MORE (m1, m2) ;", 5,
         {"Unexpected SET qualifier. Expected 'INTERTEMPORAL' or 'NON_INTERTEMPORAL'."}},
        {"xset (intertemporal) TIMES (p[0] - q[3]) ;", 5, {"Intertemporal elements stems are different."}},
        {"xset (intertemporal) TIMES SIZE 5 ;", 5,
         {"Intertemporal sets must have fixed elements or intertemporal elements."}},
        {"xset Lands (m1, m2) ;", 5, {"This has already been used as a set."}},
        {"xset MORE = (LANDS + GOODS ;", 5, {"Bracket mismatch problem in set expression."}},
        {"xset MORE (m1, \"m2\") ;", 5, {"Quoted strings not allowed as set elements."}},
        {"xset MORE (m1, M1) ;", 5, {"The same name (ignoring case) "}},
        {"xset MORE (c01 - d10) ;", 5, {"Element names before and after this have no common stem."}},
        {"xset MORE (c05 - c01) ;", 5, {"After the common stem, expected first integer to be less than the second."}},
        {"xset MORE (c - c10) ;", 5, {"Expected at least one digit after common stem in names before and after this."}},
        {"xset SMALL maximum size 3.5 ;", 5, {"Set sizes cannot contain a decimal point."}},
        {"xfile (new, text, sse) XS \"a.txt\" ;\nxwrite (ShortSetElt, LongSetElt) SAVING to file XS ;", 6,
         {"At most one of \"ShortSetElt\", \"LongSetElt\", \"NoFirstCol\" is allowed .",
          "\"ShortSetElt\", \"LongSetElt\" and \"NoFirstCol\" only allowed\n   if qualifier \"TABLE\" also specified."}},
        {har + "xwrite (set, allsets) LANDS to file XS ;", 6,
         {"WRITE type [SET or ALLSETS or BY_ELEMENTS] has already been specified."}},
        {har + "xwrite (PostSim, postsim) SAVING to file XS header \"AB01\" ;", 6,
         {"Qualifier \"PostSim\" has already been specified."}},
        {"xfile (new, text, sse) XS \"a.txt\" ;\nxwrite (table, TABLE) SAVING to file XS ;", 6,
         {"Qualifier \"TABLE\" has already been specified."}},
        {har + "xwrite (sets) LANDS to file XS ;", 6, {"Expecting a WRITE qualifier SET/ALLSETS/BY_ELEMENTS/POSTSIM."}},
        {"xdisplay (set) LANDS ;", 5, {"Expecting the DISPLAY qualifier POSTSIM."}},
        {"xdisplay (postsim SAVING ;", 5, {"Expecting ')' to end a DISPLAY qualifier."}},
        {"xdisplay SAVING SAVING ;", 5, {"Expected information or ';'."}},
        {har + "xwrite (allsets) to file XS header \"AB01\" ;", 6,
         {"Expected labelling information or ';'.\n  (Neither header nor long name allowed here.)"}},
        {har + "xwrite SAVING to file XS header \"AB01\" SAVING ;", 6, {"Expected information, ';' or 'LONGNAME'."}},
        {"xwrite (postsim) (postsim) SAVING to terminal ;", 5, {"Looking for a quantifier or a coefficient name."}},
        {"xwrite 12 to terminal ;", 5, {"Looking for a quantifier or a coefficient name."}},
        // An unclosed information text met while looking ahead for a quantifier.
        {"xwrite (all,r,LANDS) (all #x ;", 5, {"Expected '#'.\n  Looking for a quantifier or a coefficient name."}},
        {"xwrite SAVING(LANDS to terminal ;", 5, {"Expecting \",\" or \")\"."}},
        {"xwrite SAVING(LANDS,LANDS,LANDS,LANDS,LANDS,LANDS,LANDS,LANDS,LANDS,LANDS,LANDS,LANDS,LANDS,LANDS,LANDS,"
         "LANDS) to terminal ;",
         5, {"At most 15 arguments are allowed here."}},
        {"xwrite SAVING(LANDS,,LANDS) to terminal ;", 5, {"Expecting set or element name."}},
        // Quantifiers.
        {"xwrite (all,1,LANDS) SAVING(r) to terminal ;", 5, {"Expecting 'index name' as part of a quantifier."}},
        {"xwrite (all,r LANDS) SAVING(r) to terminal ;", 5, {"Expecting ',' as part of a quantifier."}},
        {"xwrite (all,r,\"east\") SAVING(r) to terminal ;", 5, {"Expecting 'set name' as part of a quantifier."}},
        {"xwrite (all,r,LANDS SAVING(r) to terminal ;", 5, {"Expecting ')' as part of a quantifier."}},
        {"xwrite (all,r,LANDS:) SAVING(r) to terminal ;", 5, {"Conditionals not allowed here."}},
        {"xwrite (all,_r,LANDS) SAVING(_r) to terminal ;", 5, {"Index names must begin with a letter."}},
        {"xwrite (all,abcdefghijklm,LANDS) SAVING(abcdefghijklm) to terminal ;", 5,
         {"Indices are limited to 12 characters."}},
        {"xwrite (all,r,LANDS) (all,r,GOODS) IMPHOME(r,r) to terminal ;", 5, {"Index is already active."}},
        {"xwrite (all,a,LANDS) (all,b,LANDS) (all,c,LANDS) (all,d,LANDS) (all,e,LANDS) (all,f,LANDS) (all,g,LANDS)"
         " (all,h,LANDS) SAVING(a) to terminal ;",
         5, {"At most 7 ALL quantifiers are allowed in one statement."}},
        // Arguments under a quantifier.
        {"xwrite (all,r,LANDS) SAVING(q) to terminal ;", 5, {"Index is not active (or unknown set mapping)."}},
        {"xwrite (all,r,LANDS) SAVING(r,r,r,r,r,r,r,r,r) to terminal ;", 5,
         {"Number of arguments must not exceed 7.", "Expected 1 argument(s), but found 9."}},
        {"xwrite (all,c,GOODS) IMPHOME(c,c) to terminal ;", 5, {"Repeated indices not allowed here."}},
        {"xwrite (all,r,LANDS) IMPHOME(\"\",r) to terminal ;", 5, {"Expected an element name between the quotes \"\"."}},
        {"xwrite (all,r,LANDS) IMPHOME(r) to terminal ;", 5, {"Expected 2 argument(s), but found 1."}},
        {"xwrite (all,r,LANDS) (all,c,GOODS) SAVING to terminal ;", 5,
         {"ALL index 'r' expected in one argument.", "ALL index 'c' expected in one argument."}},
        {"xdisplay (all,r,LANDS) SAVING(CAPSTOCK) ;", 5, {"Set Mappings not allowed in Display statement."}},
        {"xdisplay (all,r,LANDS) SAVING(r+1) ;", 5, {"Index offsets not allowed in Display statement."}},
        {"xwrite (all,c,GOODS) IMPHOME(c,\"east\"+1) to terminal ;", 5,
         {"Integer offset not allowed after set element."}},
        {"xwrite (all,r,LANDS) SAVING() to terminal ;", 5, {"Expecting a set mapping, index or element name."}},
        {"xwrite (all,r,LANDS) SAVING(r ;", 5, {"Expecting ',' or ')' to end an argument."}},
        // Where from or to: the location clause.
        {"xwrite SAVING into file VIEWOUT ;", 5, {"Expecting 'TO'."}},
        {"xwrite SAVING to somewhere ;", 5, {"Expecting 'FILE' or 'TERMINAL'."}},
        {"xwrite SAVING to file VIEWOUT header ;", 5, {"Expecting a header."}},
        {"xwrite SAVING to file NOFILE header \"AB01\" ;", 5, {"Unknown logical file."}},
        {"xwrite SAVING to file VIEWDATA header \"AB01\" ;", 5, {"Wrong file type to write to."}},
        {"xset L2 read elements from file VIEWOUT header \"LNDS\" ;", 5, {"Wrong file type to read from."}},
        {"xset L2 read elements from terminal ;", 5, {"Header Array file required here."}},
        {table + "xset L2 read elements from file XT header \"LNDS\" ;", 6,
         {"Wrong file type to read from.", "Header Array file expected.",
          "Header specified but file is not Header Array file."}},
        {"xwrite SAVING to file VIEWOUT ;", 5, {"Header not specified but file is Header Array file."}},
        {"xwrite SAVING to file VIEWOUT header \"XXAB\" ;", 5, {"Headers beginning with XX are reserved for system use."}},
        {"xwrite SAVING to file VIEWOUT header \"  \" ;", 5, {"Headers must contain an nonblank character."}},
        {"xwrite SAVING to file VIEWOUT header \"ABCDE\" ;", 5, {"Headers must not have more than 4 characters."}},
        {"xwrite SAVING to file VIEWOUT header \"AB01\" longname \"" + std::string(71, 'n') + "\" ;", 5,
         {"Long names must not have more than 70 characters."}},
        {table + "xwrite SAVING to file XT header \"AB01\" longname \"x\" ;", 6,
         {"Longname specified but file is not Header Array file."}},
        // What is written, and where.
        {har + "xwrite (by_elements) SAVING to file XS header \"AB01\" ;", 6,
         {"Only set mappings can be read/written BY_ELEMENTS."}},
        {har + "xset SIZED size 3 ;\nxwrite (set) SIZED to file XS header \"AB01\" ;", 7,
         {"The elements of this set have not been specified."}},
        {har + "xwrite (set) (all,r,LANDS) LANDS to file XS header \"AB01\" ;", 6,
         {"No quantifiers are allowed when writing a set."}},
        {table + "xwrite (table) (all,r,LANDS) SAVING(r) : CAPSTOCK to file XT ;", 6,
         {"Quantifiers not allowed in WRITE(TABLE) statement."}},
        {table + "xwrite (table) SAVING : IMPHOME to file XT ;", 6,
         {"This Coeff/Var has 2 arguments but the first Coeff/Var\n   in this Write(TABLE) statement has a different "
          "number 1.\n  These two numbers are meant to be the same."}},
        {table + "xwrite (table) IMPHOME : CARRYSALE to file XT ;", 6,
         {"Argument number 1 of the first Coeff/Var \"GOODS\" is not a\n   subset of the corresponding argument "
          "\"CARRIAGE\" of this Coeff/Var."}},
        {table + "xwrite (table) SAVING : CAPSTOCK(LANDS) to file XT ;", 6,
         {"Argument are not allowed in WRITE(TABLE) after second or subsequent Coeff/Var names."}},
        {table + savings(201), 6, {"WRITE(TABLE) can write at most 200 Coeff/Var names."}},
        {tables_in_all, 56, {"The WRITE(TABLE) statements can write at most 10000 Coeff/Var names in all."}},
        {"xwrite (table) SAVING : CAPSTOCK to terminal ;", 5, {"Write(TABLE) to terminal is not allowed."}},
        {"xfile (new, text) XR \"a.txt\" ;\nxwrite (table) SAVING : CAPSTOCK to file XR ;", 6,
         {"Write(TABLE) only allowed to a NEW, TEXT file with SPREADSHEET or SSE order."}},
        {har + "xwrite SAVING to file XS header \"AB01\" ;\nxwrite (allsets) to file XS ;", 7,
         {"Cannot WRITE(ALLSETS) to this file since is\n   an earlier write to this same file."}},
        {har + "xwrite (allsets) to file XS ;\nxwrite SAVING to file XS header \"AB01\" ;", 7,
         {"Cannot write again to this file since is\n   an earlier WRITE(ALLSETS) to this file."}},
        {har + "xwrite SAVING to file XS header \"abcd\" ;\nxwrite CAPSTOCK to file XS header \"ABCD\" ;", 7,
         {"Header 'ABCD' has already been used on the WRITE file with\n   logical name 'XS'."}},
        {gams + "xwrite (all,r,LANDS) SAVING(r) to file XG ;", 6,
         {"No ALL quantifiers are allowed in WRITEs to a GAMS file."}},
        {gams + "xpostsim (begin) ;\nxwrite SAVING to file XG ;\nxpostsim (end) ;", 7,
         {"Writes to a GAMS file are not allowed in the Postsim of a MIR file."}},
        {"xwrite SAVING(\"east\",) to terminal ;", 5, {"Expecting set or element name."}},
        {"xsubset NOSUCH is subset of LANDS ;", 5, {"Unknown set."}},
        {"xsubset (by_rows) MAKERS is subset of LANDS ;", 5,
         {"Expecting a SUBSET qualifier (BY_ELEMENTS or BY_NUMBERS)."}},
        {"xsubset (by_elements) (by_numbers) MAKERS is subset of LANDS ;", 5, {"Expecting name of the small set."}},
        {"xset MORE (m1, m2) ;\nxsubset (by_numbers) MORE is subset of LANDS read element numbers from file "
         "VIEWDATA header \"MNUM\" ;",
         6, {"Cannot be 'BY_NUMBERS' as both sets have elements specified."}},
        {"xset (intertemporal) PLAN (p[0] - p[3]) ;\nxsubset LANDS is subset of PLAN ;", 6,
         {"Sets 'LANDS' and 'PLAN' are of different types; one is"}},
        {"xset (intertemporal) PLAN (p[0] - p[3]) ;\nxset (intertemporal) LONG (p[1] - p[6]) ;\n"
         "xsubset PLAN is subset of LONG ;",
         7, {"The first element of 'PLAN' is not in 'LONG'."}},
        {"xset (intertemporal) PLAN (q[0] - q[3]) ;\nxset (intertemporal) LONG (p[0] - p[6]) ;\n"
         "xsubset PLAN is subset of LONG ;",
         7, {"The sets have different intertemporal elements stems."}},
        {"xtransfer \"ABCD\" from file NOSUCH to file VIEWOUT ;", 5, {"Unknown logical file."}},
        {"xtransfer \"ABCD\" from file VIEWOUT to file VIEWOUT ;", 5, {"Old file required here."}},
        {"xtransfer \"ABCD\" from file VIEWDATA to file VIEWSETS ;", 5, {"New file required here."}},
        {"xtransfer \"ABCD\" from file ;", 5, {"Expecting logical name of file original data is on."}},
        {"xtransfer \"ABCD\" from file VIEWDATA to file ;", 5,
         {"Expecting logical name of file data is to be transferred to."}},
        {"xtransfer (ifheaderexists) from file VIEWDATA ;", 5,
         {"Expecting header after qualifier (IFHEADEREXISTS)."}},
        {"xtransfer \"ABCD\" from file VIEWDATA to file VIEWOUT ;\n"
         "xtransfer \"abcd\" from file VIEWDATA to file VIEWOUT ;",
         6, {"A previous TRANSFER statement writes to the\n   same header \"abcd\" on this file 'VIEWOUT'."}},
        {"xtransfer unread from file VIEWDATA to file VIEWOUT ;\nxtransfer UNREAD from file VIEWDATA to file VIEWOUT ;", 6,
         {"A previous TRANSFER statement already does this."}},
        {"xtransfer unwritten from file VIEWDATA to file VIEWOUT ;\n"
         "xtransfer unread from file VIEWDATA to file VIEWOUT ;",
         6, {"This transfers all unread from file \"VIEWDATA\" to file \"VIEWOUT\"."}},
        {"file XT = t.txt ;\nxfile (new, text) XT ;\nxtransfer \"ABCD\" from file VIEWDATA to file XT ;", 7,
         {"Transfer statements only apply to Header Array files."}},
        {"xpostsim begin ;", 5, {"Expected '('."}},
        {"xpostsim (begin ;", 5, {"Expected ')'."}},
        {"xpostsim (begin) now ;", 5, {"Expected ';'."}},
        {"xset NARROW (c01 - c5) ;", 5,
         {"Digits before and after the common stem do not match.\n    Expected 'c1 - c5'"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statements);
        const auto r = run(d, good_cmf + c.statements + "\n");
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        // The word "near" after the number makes the match exact at its end, so an error reported
        // for statement 56 cannot satisfy a case that expects 5.
        EXPECT_TRUE(contains(r.out, "error in Command file statement number " + std::to_string(c.number) + " near"))
            << r.out;
        for (const std::string& m : c.messages) EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
        EXPECT_TRUE(contains(r.out, "(E-Errors found in \"extra\" statements on Command file)")) << r.out;
        // Some cases hold a valid XFILE and even a valid WRITE before the refused statement, and
        // still no output may exist: an error in one extra statement keeps the others from being
        // carried out. The directory is shared by the cases, so a file left by one would also make
        // the later ones fail.
        EXPECT_FALSE(std::filesystem::exists(dir.file("a.har")));
        EXPECT_FALSE(std::filesystem::exists(dir.file("a.txt")));
        EXPECT_FALSE(std::filesystem::exists(dir.file("a.gms")));
    }
}

// A table over three arguments has no written form: the statement is refused where it stands,
// with the Command file's other errors, and nothing is written.
TEST_F(ormaview_extra, a_table_over_three_arguments_is_refused_at_its_statement) {
    const view_test::database d = view_test::small_database();
    // The first table has three arguments in its only name. In the second, the quoted element
    // leaves the first name with two free arguments, so the refusal has to come from the plain
    // FACTOWN after the colon. The unknown coefficient in the last statement shows that checking
    // goes on after both refusals.
    const auto r = run(d, good_cmf + "file XTAB = table.txt ;\nxfile (new, text, sse) XTAB ;\n"
                                     "xwrite (table) FACTOWN to file XTAB ;\n"
                                     "xwrite (table) FACTOWN(\"labour\",MAKERS,LANDS) : FACTOWN to file XTAB ;\n"
                                     "xdisplay NOSUCH ;\n");
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    const std::string refusal = "WRITE(TABLE) can only write Coeff/Var with at most 2 arguments,\n"
                                "   but this Coeff/Var has 3 arguments.";
    // Counts the refusals, moving on one character after each match. Exactly two are needed, one
    // for each table statement; a mere test for presence would not show whether both were caught.
    std::size_t refused = 0;
    for (std::size_t at = r.out.find(refusal); at != std::string::npos; at = r.out.find(refusal, at + 1)) ++refused;
    EXPECT_EQ(refused, 2u) << r.out;
    EXPECT_TRUE(contains(r.out, " Unknown coefficient.")) << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Errors found in \"extra\" statements on Command file)")) << r.out;
    EXPECT_FALSE(contains(r.out, "internal program error")) << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir.file("table.txt")));
}

// The read unit switches between three files and back, the write unit between a GAMS file
// and a header-array file three times: each file is reopened at its end and keeps what the
// earlier writes put there.
TEST_F(ormaview_extra, the_units_switch_between_files_and_each_keeps_what_it_holds) {
    const view_test::database d = view_test::small_database();
    // Puts a second copy of the sets in names.har, so that the set reads below can go from one
    // header-array file to another and back while asking for headers that exist in both.
    har_test::oracle_write(dir.str(), "names.har", d.sets_json());
    const auto r = run(d, good_cmf +
                              "file XN = names.har ;\nfile XG = out.gms ;\nfile XH = more.har ;\n"
                              "xfile (old) XN ;\nxfile (new, gams) XG ;\nxfile (new) XH ;\n"
                              "xset L2 read elements from file XN header \"LNDS\" ;\n"
                              "xset G2 read elements from file VIEWSETS header \"GOOD\" ;\n"
                              "xset M2 read elements from file XN header \"MAKR\" ;\n"
                              "xwrite IMPHOME to file XG ;\nxwrite SAVING to file XH header \"XS01\" ;\n"
                              "xwrite (set) L2 to file XG ;\nxwrite CAPSTOCK to file XH header \"XS02\" ;\n"
                              "xwrite SAVING to file XG ;\nxwrite (set) M2 to file XH header \"XS03\" ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    // Counts how often the output speaks of names.har as an existing file. The expected count
    // covers the return to this file after the read from VIEWSETS, which lies between the two
    // reads of names.har.
    std::size_t reopened = 0;
    for (std::size_t at = r.out.find("existing file 'names.har'"); at != std::string::npos;
         at = r.out.find("existing file 'names.har'", at + 1))
        ++reopened;
    EXPECT_EQ(reopened, 3u) << r.out;

    auto h = har_test::headers_of(dir.str(), "more.har");
    ASSERT_TRUE(h.contains("XS01") && h.contains("XS02") && h.contains("XS03"));
    // All three headers were written with a write to the GAMS file in between, so finding each
    // with its full contents shows that going back to more.har did not drop what was there. The
    // values are compared exactly.
    EXPECT_EQ(h["XS01"].reals(), d.data.at("NSAV"));
    EXPECT_EQ(h["XS02"].reals(), d.data.at("KSTK"));
    EXPECT_EQ(h["XS03"].texts(), d.s("MAKR"));

    // The GAMS file: both parameters and the set, in the order written.
    const std::vector<std::string> lines = test_support::lines_of(test_support::read_file(dir.file("out.gms")));
    // Gives the position of a line that matches in full, or the end when there is none. The
    // positions are iterators into one vector and can therefore be compared for order.
    const auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line); };
    const auto imphome = at("PARAMETER IMPHOME(GOODS,LANDS) Imported goods bought by households at their prices /");
    const auto set = at("SET L2 /");
    const auto saving = at("PARAMETER SAVING(LANDS) Net saving of each land /");
    // This one condition covers both order and presence: if the last position is not the end and
    // each of the others comes before the next, none of them can be the end.
    ASSERT_TRUE(imphome < set && set < saving && saving != lines.end());
    const view_test::strings& lands = d.s("LNDS");
    for (std::size_t k = 0; k < lands.size(); ++k) {
        // The first element is two lines below the declaration, hence the 2, and the elements
        // follow one to a line in the order of the set. The values of SAVING are laid out in the
        // same way.
        EXPECT_EQ(*(set + 2 + static_cast<std::ptrdiff_t>(k)), lands[k]);
        const std::string& value = *(saving + 2 + static_cast<std::ptrdiff_t>(k));
        // The quoted element, two blanks, and the value as a blank and an E20.12 field.
        const std::string label = "\"" + lands[k] + "\"  ";
        ASSERT_EQ(value.rfind(label, 0), 0u) << value;
        EXPECT_EQ(value.size(), label.size() + 21) << value;
        EXPECT_TRUE(view_test::near(std::stof(value.substr(label.size())), d.data.at("NSAV")[k], 0.0)) << value;
    }
}

// What a run wrote to a file, less what tells the time of the run: a header-array file's
// headers but its creation headers, a text file's lines but its creation line.
std::string written_without_time(const std::filesystem::path& dir, const std::string& file, bool header_array) {
    // Builds one string that two runs can be compared by. For a header-array file it joins each
    // header's description, detail lines and values, so a difference in shape or labelling counts
    // as much as one in a number. The result is empty when nothing but time-stamped content was
    // found, and the caller checks for that.
    std::string text;
    if (header_array) {
        for (const auto& [name, h] : har_test::headers_of(dir.string(), file)) {
            // Headers that begin with XX are left out by their prefix alone. The program refuses
            // such names in a user's WRITE as reserved for system use, so nothing the tests wrote
            // is lost by this.
            if (name.rfind("XX", 0) == 0) continue;
            text += h.head + "\n";
            for (const std::string& line : h.details) text += line + "\n";
            for (const std::string& value : h.values) text += value + " ";
            text += "\n";
        }
        return text;
    }
    for (const std::string& line : test_support::lines_of(test_support::read_file((dir / file).string()))) {
        if (!contains(line, "This file was created at")) text += line + "\n";
    }
    return text;
}

// Debug option 242 stamps the start and the end of each READ, WRITE and DISPLAY; the writes of
// sets, GAMS files and tables return before the end of a transfer of values, so they have a
// starting stamp only. The model's own statements end theirs.
TEST_F(ormaview_extra, debug_242_stamps_the_end_of_a_transfer_of_values_only) {
    // Pairs a statement with the number of starting stamps that have no ending stamp in its run.
    // It is 0 for a plain write of values and 1 for a statement that returns early.
    struct stamp_case {
        const char* statement;
        std::size_t unended;
    };
    const std::vector<stamp_case> cases = {
        {"xwrite SAVING to file XTXT ;\n", 0},
        {"xwrite (set) LANDS to file XTXT ;\n", 1},
        {"xwrite (set) LANDS to file XOUT header \"LNDS\" ;\n", 1},
        {"xwrite IMPHOME to file XG ;\n", 1},
        {"xwrite (table) IMPHOME : DOMHOME to file XTAB ;\n", 1},
    };
    // All four output files are declared in every run although each case writes to one of them,
    // which keeps the runs alike except for the statement under test.
    const std::string files = "file XTXT = extra.txt ;\nxfile (new, text) XTXT ;\nfile XOUT = extra.har ;\n"
                              "xfile (new) XOUT ;\nfile XG = extra.gms ;\nxfile (new, gams) XG ;\n"
                              "file XTAB = table.txt ;\nxfile (new, text, sse) XTAB ;\n";
    const auto count = [](const std::string& text, const std::string& part) {
        std::size_t n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    };
    for (const stamp_case& c : cases) {
        SCOPED_TRACE(c.statement);
        const auto r = run(view_test::small_database(), good_cmf + "debug options = 242 ;\n" + files + c.statement);
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const std::size_t started = count(r.out, " [Starting read/write/display ");
        // The model's own statements are stamped too, so there must be more starts than the case's
        // unended ones. This also keeps the unsigned subtraction below from wrapping round. With 7
        // starts and 1 unended, 6 ends are expected.
        EXPECT_GT(started, c.unended);
        EXPECT_EQ(count(r.out, " [Ended read/write/display "), started - c.unended) << r.out;
    }
}

// Debug option 236, the minimum-memory mode of a data run: the coefficients that the
// model's formulas use wait in scratch copies when the Command file's WRITEs and DISPLAYs
// (plain, GAMS and table) and the range check of the data come to them, and each of these
// writes the same file as a run in the usual memory. The copies are gone when the run ends.
TEST_F(ormaview_extra, writes_and_displays_the_same_in_minimum_memory) {
    // Gives the statements to run, the one output file to compare and whether it is a header-array
    // file, which decides how written_without_time reads it.
    struct write_case {
        const char* statements;
        const char* file;
        bool header_array;
    };
    const std::vector<write_case> cases = {
        {"file XOUT = extra.har ;\nxfile (new) XOUT ;\n"
         "xwrite IMPHOME to file XOUT header \"XW01\" ;\nxwrite rTO to file XOUT header \"XW02\" ;\n"
         "xwrite (all,r,LANDS) FACTOWN(\"labour\",\"shaping\",r) to file XOUT header \"XW03\" ;\n",
         "extra.har", true},
        {"file XTXT = extra.txt ;\nxfile (new, text) XTXT ;\nxwrite FACTBUY to file XTXT ;\n"
         "xwrite VPP to file XTXT ;\n",
         "extra.txt", false},
        {"xdisplay CARRYSALE ;\nxdisplay (all,c,GOODS) IMPFIRMMKT(c,\"shaping\",\"west\") ;\nxdisplay MAKEMKT ;\n",
         "run.dis", false},
        {"file XG = extra.gms ;\nxfile (new, gams) XG ;\nxwrite IMPHOME to file XG ;\nxwrite rTO to file XG ;\n",
         "extra.gms", false},
        {"file XTAB = table.txt ;\nxfile (new, text, sse) XTAB ;\n"
         "xwrite (table) CAPSTOCK : WEAROUT : SAVING to file XTAB ;\n"
         "xwrite (table) IMPHOME : DOMHOME to file XTAB ;\n",
         "table.txt", false},
        // Debug option 232 writes a table's first column as labelled lines.
        {"debug options = 232 ;\nfile XTAB = table.txt ;\nxfile (new, text, sse) XTAB ;\n"
         "xwrite (table) WEAROUT : SAVING to file XTAB ;\nxwrite (table) FACTBUY : FACTOWN to file XTAB ;\n",
         "table.txt", false},
    };
    const view_test::database d = view_test::small_database();
    // Every case is run twice, in two directories of its own, because both runs write files of the
    // same names. The fixture's run is not used, as it works in the scratch directory itself and
    // has no place for the extra command-line option.
    for (const write_case& c : cases) {
        SCOPED_TRACE(c.statements);
        std::map<std::string, std::string> written;
        for (const std::string mode : {"usual", "minimum"}) {
            const std::filesystem::path sub = dir.path() / mode;
            std::filesystem::create_directory(sub);
            har_test::oracle_write(sub.string(), "sets.har", d.sets_json());
            har_test::oracle_write(sub.string(), "data.har", d.data_json());
            // The temporary stream is closed at the end of the statement, before the program is
            // started on the file.
            std::ofstream((sub / "run.cmf").string()) << good_cmf << c.statements;
            std::vector<std::string> words = {"-cmf", "run.cmf"};
            // The two runs have the same Command file and the same data and differ in this option
            // alone, so a difference between the outputs comes from the memory mode.
            if (mode == "minimum") words.push_back("-deb=236");
            const auto r = test_support::run_child(ORMAVIEW_PROGRAM, words, sub.string());
            EXPECT_EQ(r.exit_status, 0) << mode << "\n" << r.out << r.err;
            EXPECT_FALSE(std::filesystem::exists(sub / "run-xxkvxxx")) << mode;
            // The output is stored only after a run that succeeded. After a failed one,
            // written[mode] below makes an empty string; the check that the usual text is not
            // empty then keeps two failed runs from passing as equal.
            if (r.exit_status == 0) written[mode] = written_without_time(sub, c.file, c.header_array);
        }
        EXPECT_FALSE(written["usual"].empty());
        EXPECT_EQ(written["usual"], written["minimum"]);
        // Both directories go at the end of a case, so the next one starts without files of this
        // one, and an output that was not written cannot be replaced by an older one of the same
        // name.
        std::filesystem::remove_all(dir.path() / "usual");
        std::filesystem::remove_all(dir.path() / "minimum");
    }
}

// The view program simulates nothing, so an xpostsim part is left out with one warning of the
// general kind, counted and named as such at the end.
TEST_F(ormaview_extra, an_xpostsim_part_is_left_out_with_one_general_warning) {
    // The part holds a statement that is valid in itself, and the run must still succeed. Leaving
    // the part out is thus a warning and not an error, unlike the badly formed XPOSTSIM statements
    // among the refused ones.
    const auto r = run(view_test::small_database(),
                       good_cmf + "xpostsim (begin) ;\nxdisplay SAVING ;\nxpostsim (end) ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "There are no EQUATIONs or UPDATEs so the postsim")) << r.out;
    // The count is matched with its line breaks and in the singular, so a second general warning
    // in the same run would fail here.
    EXPECT_TRUE(contains(r.out, "\n  (There was 1 general warning.)\n")) << r.out;
    EXPECT_FALSE(contains(r.out, "W-Postsim")) << r.out;
}

// A nonzero output at market prices over a zero basic value: the report names the division's
// two operands and the whole formula as the model states it.
TEST_F(ormaview_extra, a_refused_division_reports_the_formula_expression) {
    view_test::database d = view_test::small_database();
    // Only the first element, for the first good, maker and land, is made zero. The market value
    // at the same place is left as it was and must not be zero, because the message expected is
    // the one for a nonzero divided by zero.
    d.data["MKBS"][0] = 0.0f;
    const auto r = run(d, good_cmf);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    for (const char* text : {
             "Division of a nonzero by zero when this is not allowed.",
             "Expression for numerator is:",
             "Expression for the denominator is:",
             "Expression being evaluated is:",
         }) {
        EXPECT_TRUE(contains(r.out, text)) << text << "\n" << r.out;
    }
    // The line break after each operand means that it must end a line, as it does where the report
    // gives it alone. In the full formula both names are followed by more text, so that line
    // cannot satisfy these two checks.
    for (const char* text : {"MAKEMKT(c,a,r)\n", "MAKEBASIC(c,a,r)\n",
                             "(ALL,c,GOODS) (ALL,a,MAKERS) (ALL,r,LANDS) rTO(c,a,r) = 100 * {",
                             "MAKEMKT(c,a,r) / MAKEBASIC(c,a,r) - 1}"}) {
        EXPECT_TRUE(contains(r.out, text)) << text << "\n" << r.out;
    }
    // The expression of this formula is held in the description files, so the notice that it is
    // missing must not appear. The next test covers a formula for which it must.
    EXPECT_FALSE(contains(r.out, "is not on the auxiliary table file")) << r.out;
}

// A sum past the largest real in a formula whose expression the description files do not
// hold (only the rate formulas carry theirs): the arithmetic-problem report says so and is
// completed without it.
TEST_F(ormaview_extra, an_overflow_in_a_formula_without_its_expression_says_it_is_missing) {
    view_test::database d = view_test::small_database();
    // 3.0e38 is itself a valid single-precision value, the largest being about 3.4e38, so the data
    // can be read without trouble. Adding two of them gives 6.0e38, which does not fit, so the
    // error comes from the formula and not from the input.
    for (float& x : d.data["IHBY"]) x = 3.0e38f;
    for (float& x : d.data["DHBY"]) x = 3.0e38f;
    const auto r = run(d, good_cmf);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    // The last text stops after "(header" on purpose of the match: the name of the header that
    // follows is left open, and only the notice itself is required.
    for (const char* text : {"Arithmetic error report", "arithmetic overflow",
                             "This occurred doing formula for coefficient \"VPP\"",
                             "[The expression of this statement is not on the auxiliary table file (header"}) {
        EXPECT_TRUE(contains(r.out, text)) << text << "\n" << r.out;
    }
}

// Argument lists of set names that the model does not have: each name is reported and the run
// stops after the checks as for any faulty statement, never as an internal error.
TEST_F(ormaview_extra, unknown_sets_in_an_argument_list_are_errors_in_the_statement) {
    const view_test::database d = view_test::small_database();
    // The cases cover one unknown set in a WRITE, three in one DISPLAY, and a faulty DISPLAY after
    // a WRITE whose argument list is valid. The last one shows that a correct statement before it
    // does not keep the error from stopping the run.
    for (const char* statement : {"xwrite SAVING(NOLAND) to terminal ;\n",
                                  "xdisplay FACTOWN(NOFACT, NOGOOD, NOLAND) ;\n",
                                  "xwrite SAVING(LANDS) to terminal ;\nxdisplay SAVING(NOLAND) ;\n"}) {
        SCOPED_TRACE(statement);
        std::filesystem::remove(dir.file("run.log"));
        const auto r = run(d, good_cmf + statement);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "Unknown set name.")) << r.out;
        EXPECT_TRUE(contains(r.out, "(E-Errors found in \"extra\" statements on Command file)")) << r.out;
        // An exit status of 1 alone would not tell an orderly refusal from an internal stop, so
        // the output is searched for the wording of the latter as well.
        EXPECT_FALSE(contains(r.out, "internal program error")) << r.out;
    }
}

// Extra statements whose text the tokeniser cannot cut into tokens, as a user writes them:
// each run points at the place once, gives the tokeniser's reason once, counts the statement
// as wrong and stops once after the last extra statement, writing no view file. A bad
// character right after the object of a WRITE or DISPLAY, where the parser looks ahead for
// an argument list, is no exception.
TEST_F(ormaview_extra, text_that_cannot_be_cut_into_tokens_is_pointed_at) {
    // Pairs a statement with the reason expected for it. The reason keeps its leading blank and,
    // for a bad character, the second line with the character's code, which is 37 for "%" and 63
    // for "?" as in ASCII.
    struct token_case {
        const char* statement;
        std::string reason;
    };
    const token_case cases[] = {
        {"xset MORE size 1.2.3 (m1, m2) ;", " Two decimal points."},
        {"xset MORE size . (m1, m2) ;", " Not a real number. (No digit before or after dot.)"},
        {"xset MORE (m1, $position) ;", " Unexpected word."},
        {"xset MORE (m1, m2 % m3) ;", " Unexpected character '%'.\n    [ICHAR value is 37.]"},
        {"xset MORE # lands (m1, m2) ;", " Expected '#'."},
        {"xset MORE (m1, m2) !! a remark ;", " MIRTA-like comments are not allowed in \"extra\" statements."},
        {"xdisplay SAVING ? ;", " Unexpected character '?'.\n    [ICHAR value is 63.]"},
        {"xwrite (table) SAVING : SAVING ? to terminal ;", " Unexpected character '?'.\n    [ICHAR value is 63.]"},
    };
    const view_test::database d = view_test::small_database();
    for (const token_case& c : cases) {
        SCOPED_TRACE(c.statement);
        // The cases share one directory, so view.har is removed before each run; its absence
        // afterwards then speaks for this run. The statement under test is the fifth, after the
        // four usual ones.
        std::filesystem::remove(dir.file("view.har"));
        const auto r = run(d, good_cmf + c.statement + "\n");
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        // Both the heading and the reason are counted and must occur exactly once, since a parser
        // that tried to go on after the bad text could report it again. The two percent signs are
        // plain characters here, as the string is searched for and not used as a format.
        EXPECT_EQ(test_support::count_of(r.out, "%% Semantic error in Command file statement"), 1u) << r.out;
        EXPECT_TRUE(contains(r.out, "%% Semantic error in Command file statement number 5 near")) << r.out;
        EXPECT_EQ(test_support::count_of(r.out, c.reason), 1u) << r.out;
        EXPECT_TRUE(contains(r.out, "(E-Errors found in \"extra\" statements on Command file)")) << r.out;
        EXPECT_FALSE(std::filesystem::exists(dir.file("view.har")));
    }
}

// A set element read in the flexible style may hold "%" and the layout groups of the Display
// file's heading lines; a reference that runs to the end of a group (once "Negative integer not
// allowed in kvpitc", an internal stop) is written as plain text in the submatrix heading.
TEST_F(ormaview_extra, a_heading_reference_at_the_end_of_a_group_in_an_element_is_plain_text) {
    // Each element holds a group that opens with "%L(" and closes with "%L)". The heading shows
    // what must be left of it: in "n%L(%x%L)" the two marks go and the inner "%x" stays as it is,
    // giving "n%x". The second case does the same with a digit, "%1", which has the form of a
    // reference to an argument.
    const struct {
        const char* element;
        const char* heading;
    } cases[] = {{"n%L(%x%L)", "MAKEMKT(GOODS,MAKERS,\"n%x\") part"},
                 {"n%L(%1%L)", "MAKEMKT(GOODS,MAKERS,\"n%1\") part"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        view_test::database d = view_test::small_database();
        // Renames the third land and leaves the number of lands as it is, so the data arrays still
        // fit. The database is made anew for each case, which keeps the first name from carrying
        // over into the second.
        d.sets.at("LNDS")[2] = c.element;
        const auto r = run(d, good_cmf + "set elements read style = flexible ;\n"
                                         "xdisplay (all,c,GOODS) (all,a,MAKERS) (all,r,LANDS) MAKEMKT(c,a,r) ;\n");
        EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "(The program has completed without error.)")) << r.out;
        const std::string display = test_support::read_file(dir.file("run.dis"));
        // The heading is matched up to the word "part", with the closing quote directly after the
        // element. Marks left over in the name, or characters lost from it, would both break the
        // match.
        EXPECT_TRUE(contains(display, std::string(" Next submatrix contains numbers from ") + c.heading)) << display;
    }
}

}  // namespace

// A GAMS file declares an array under the first ten characters of its name: the run says so
// in its log when that cuts the name, and only then.
TEST_F(ormaview_extra, a_name_cut_for_a_gams_file_is_named_in_the_log) {
    // The fixture and helpers are in the unnamed namespace closed above, and their names can still
    // be used in the rest of this source file. IMPSTATEMKT has eleven characters and loses its
    // last one, while IMPHOME has seven and is written whole, so the two writes cover both sides
    // of the limit.
    const auto r = run(view_test::small_database(), good_cmf + "xfile (new, gams) XG \"long.gms\" ;\n"
                                                               "xwrite IMPSTATEMKT to file XG ;\n"
                                                               "xwrite IMPHOME to file XG ;\n");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string gams = test_support::read_file(dir.file("long.gms"));
    EXPECT_TRUE(contains(gams, "PARAMETER IMPSTATEMK(GOODS,LANDS) ")) << gams;
    EXPECT_TRUE(contains(gams, "PARAMETER IMPHOME(")) << gams;
    const std::string log = test_support::read_file(dir.file("run.log"));
    const std::string warning = "%%WARNING. 'IMPSTATEMKT' is declared as 'IMPSTATEMK' in the GAMS file";
    // The warning must appear once in the log, for the one write of the long name. The check after
    // it looks for the start of the same message with the short name, which must be absent.
    EXPECT_EQ(test_support::count_of(log, warning), 1u) << log;
    EXPECT_FALSE(contains(log, "'IMPHOME' is declared as")) << log;
}
