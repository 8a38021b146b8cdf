// The run's tables of statements, sets and subsets have room, counted at the start, for the
// model's own and the Command file's extra statements (an extra SET for itself and the subsets
// it implies, a POSTSIM statement for itself, a DISPLAY for seven sets of one element and a
// WRITE(TABLE) for seven more for each later name), with a margin that debug option 165 leaves
// out.
#include <gtest/gtest.h>

#include <string>

#include "support/child.h"
#include "small_view_run.h"
#include "view_database.h"

namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The Command file's statements before the extra ones: with the debug option, the first
// extra one is number 5.
const std::string inputs = "file VIEWSETS = sets.har ;\nfile VIEWDATA = data.har ;\nfile VIEWOUT = view.har ;\n";
const std::string no_margins = inputs + "debug options = 165 ;\n";

// An extra SET of the union of the first n of these sets implies n subsets.
std::string union_of(int n) {
    static const char* const sets[] = {"LANDS",    "MAKERS",   "GOODS",    "CARRIAGE", "PLAINGOODS",
                                       "FACTORS",  "SLOWFACT", "DEMANDED", "GDPPARTS", "INCPARTS"};
    std::string text = sets[0];
    for (int k = 1; k < n; ++k) text += std::string(" union ") + sets[k];
    return text;
}

class ormaview_table_room : public view_test::small_view_run {};

// Each Command file once passed the room of one table, when the start counted no POSTSIM
// statement and two implied subsets for any SET of an expression; the start now counts each
// POSTSIM statement and as many subsets as the expression has sets, and each runs. Every extra
// statement is counted by its first word, a SET for the subsets it implies, a WRITE or DISPLAY
// for seven sets of one element (one object has at most seven arguments), a WRITE(TABLE) for
// seven more for each later name (below), and the subsets that SUBSET statements imply grow the
// tables as they need.
TEST_F(ormaview_table_room, statements_once_past_the_room_now_run) {
    const std::string display = "xdisplay SAVING ;\n";
    const std::string cases[] = {
        no_margins + "xset THREE = " + union_of(3) + " ;\n",
        no_margins + display + "xset TEN = " + union_of(10) + " ;\n",
        no_margins + display + "xset TEN = " + union_of(10) + " ;\nxsubset GOODS is subset of GOODS ;\n",
        no_margins + "xpostsim (begin) ;\nxpostsim (end) ;\n",
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c);
        const auto r = run(c);
        EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_FALSE(contains(r.out, "the run has room for")) << r.out;
        EXPECT_FALSE(contains(r.out, "Parameter problem")) << r.out;
    }
}

// The subsets a chain of SUBSET statements implies grow the tables of subsets and statements as
// they need; when they fill one exactly, the next statement grows it too. A chain of n sets and
// a difference of its ends: without the margin (debug option 165) the chain of 4 filled the
// statements' room and the chain of 5 the subsets' room, with it the chain of 80 filled the
// subsets' room, and the next statement stopped the run at that room; the chains beside them
// ran.
TEST_F(ormaview_table_room, a_chain_whose_implied_subsets_fill_a_table_exactly_runs) {
    const struct {
        const std::string& head;
        int sets;
    } cases[] = {{no_margins, 4}, {no_margins, 5}, {no_margins, 6}, {inputs, 79}, {inputs, 80}, {inputs, 81}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sets) + (&c.head == &no_margins ? " without the margin" : ""));
        std::string chain;
        for (int k = 1; k <= c.sets; ++k) chain += "xset CH" + std::to_string(k) + " (a) ;\n";
        for (int k = 1; k < c.sets; ++k) {
            chain += "xsubset CH" + std::to_string(k) + " is subset of CH" + std::to_string(k + 1) + " ;\n";
        }
        const auto r = run(c.head + chain + "xset ENDS = CH" + std::to_string(c.sets) + " - CH1 ;\n");
        EXPECT_EQ(r.exit_status, 0) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0) << r.err;
        EXPECT_FALSE(contains(r.out, "the run has room for")) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
        EXPECT_TRUE(contains(r.out, "'ENDS' as a subset of 'CH" + std::to_string(c.sets) + "'")) << r.out.substr(0, 3000);
    }
}

// 3051 POSTSIM statements passed the margin of 3050 statements; counted at the start, many
// more run, with the margin and without it.
TEST_F(ormaview_table_room, many_postsim_statements_run) {
    std::string postsims;
    for (int k = 1; k <= 2000; ++k) postsims += "xpostsim (begin) ;\nxpostsim (end) ;\n";
    for (const std::string& head : {inputs, no_margins}) {
        const auto r = run(head + postsims);
        EXPECT_EQ(r.exit_status, 0) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0) << r.err;
        EXPECT_FALSE(contains(r.out, "the run has room for")) << r.out.substr(0, 3000);
    }
}

// A WRITE(TABLE) adds a set of one element for each element of its first name and each set
// read at run time that a later name has at that argument. Over elements that the factors
// share with the goods, and the makers with the lands, FACTOWN("f1","m1","east") : IMPFIRM :
// EXPMKT : VFP : SUMMARY (debug option 232 takes the first name's three arguments) adds eight,
// one more than a WRITE is counted for by its first word. The start counts seven more for
// each later name, so that such writes run, without the margin (debug option 165) or with it,
// and so does a SET after one of them; each ended the run at the room of the sets, the write
// itself or the SET after it.
TEST_F(ormaview_table_room, sets_of_one_element_of_table_writes_fit_the_room) {
    auto sets = view_test::small_sets();
    for (const char* k : {"1", "2", "3"}) {
        for (const char* h : {"FACT", "GOOD"}) sets[h].push_back(std::string("f") + k);
        for (const char* h : {"MAKR", "LNDS"}) sets[h].push_back(std::string("m") + k);
    }
    view_test::write_files(view_test::database_over(sets), dir.str());
    const std::string table_file = "xfile (new, text, spreadsheet) XT ;\nfile XT = t.txt ;\n";
    const auto table = [](const std::string& k) {
        return "xwrite (table) FACTOWN(\"f" + k + "\",\"m" + k +
               "\",\"east\") : IMPFIRM : EXPMKT : VFP : SUMMARY to file XT ;\n";
    };
    const std::string three = table("1") + table("2") + table("3");
    struct room_case {
        std::string what, cmf;
    };
    const room_case cases[] = {
        {"a table write without the margin", inputs + "debug options = 165 232 ;\n" + table_file + table("1")},
        {"a set after a table write", inputs + "debug options = 165 232 ;\n" + table_file + table("1") +
                                          "xset BOTH = LANDS union MAKERS ;\n"},
        {"three table writes without the margin", inputs + "debug options = 165 232 ;\n" + table_file + three},
        {"three table writes with the margin", inputs + "debug options = 232 ;\n" + table_file + three},
    };
    for (const room_case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = run(c.cmf);
        EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
        EXPECT_FALSE(contains(r.out, "the run has room for")) << r.out;
        EXPECT_FALSE(contains(r.out, "Parameter problem")) << r.out;
        // The eighth set of the first write: "m1" of the columns, named apart from the first "m1".
        EXPECT_TRUE(contains(r.out, "'S@xxxx5' as a subset of 'COLUMNS'")) << r.out;
    }
}

// 51 table writes of elements that no set of the database has passed the margin of 50 sets,
// each adding eight; now within the room, the run checks the sets of one element they add and
// refuses the first as the user's error.
TEST_F(ormaview_table_room, table_writes_once_past_the_margin_reach_the_check_of_their_elements) {
    std::string cmf = inputs + "debug options = 232 ;\nxfile (new, text, spreadsheet) XT ;\nfile XT = t.txt ;\n";
    for (int k = 1; k <= 51; ++k) {
        const std::string n = std::to_string(k);
        cmf += "xwrite (table) FACTOWN(\"a" + n + "\",\"b" + n + "\",\"c" + n +
               "\") : IMPFIRM : EXPMKT : VFP : SUMMARY to file XT ;\n";
    }
    const auto r = run(cmf);
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_FALSE(contains(r.out, "the run has room for")) << r.out;
    EXPECT_TRUE(contains(r.out, "Must stop because set 'S@a1' is not")) << r.out;
    EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
}

}  // namespace
