// The run's tables of statements and subsets have room, counted at the start, for the model's
// own and the Command file's extra statements (an extra SET for itself and the subsets it
// implies, a POSTSIM statement for itself, a DISPLAY for seven sets of one element), with a
// margin that debug option 165 leaves out.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/child.h"
#include "support/scratch_dir.h"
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

class ormaview_table_room : public ::testing::Test {
protected:
    test_support::scratch_dir dir;

    void SetUp() override { view_test::write_files(view_test::small_database(), dir.str()); }

    test_support::child_result run(const std::string& cmf) {
        std::ofstream(dir.file("run.cmf")) << cmf;
        return test_support::run_child(ORMAVIEW_PROGRAM, {"-cmf", "run.cmf"}, dir.str());
    }
};

// Each Command file once passed the room of one table, when the start counted no POSTSIM
// statement and two implied subsets for any SET of an expression; the start now counts each
// POSTSIM statement and as many subsets as the expression has sets, and each runs. Only a
// WRITE(TABLE) can now pass the room (below): every extra statement is counted by its first
// word, a SET for the subsets it implies, a WRITE or DISPLAY for seven sets of one element (one
// object has at most seven arguments), and the subsets that SUBSET statements imply grow the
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
// read at run time that a later name has at that argument: five names over three arguments
// (debug option 232 takes the first one's three) add eight, one more than a WRITE is counted
// for. Past the room, without the margin or past it, the statement that needs the set ends the
// run as the user's error, naming the statement and the room: the WRITE itself, or a SET after
// one that filled the room (the SET's two implied subsets leave room for the WRITE's subsets).
TEST_F(ormaview_table_room, sets_of_one_element_of_a_table_write_past_the_room_are_the_users_error) {
    const std::string table_file = "xfile (new, text, spreadsheet) XT ;\nfile XT = t.txt ;\n";
    const auto table = [](const std::string& suffix) {
        return "xwrite (table) FACTOWN(\"a" + suffix + "\",\"b" + suffix + "\",\"c" + suffix +
               "\") : IMPFIRM : EXPMKT : VFP : SUMMARY to file XT ;\n";
    };
    std::string tables;
    for (int k = 1; k <= 51; ++k) tables += table(std::to_string(k));
    struct room_case {
        std::string what, cmf;
        int statement, room;
    };
    const room_case cases[] = {
        {"a table write without the margin", inputs + "debug options = 165 232 ;\n" + table_file + table(""), 7, 39},
        {"a set after a table write that filled the room",
         inputs + "debug options = 165 232 ;\n" + table_file + table("") + "xset BOTH = LANDS union MAKERS ;\n", 8, 40},
        {"the 51st table write past the margin", inputs + "debug options = 232 ;\n" + table_file + tables, 57, 439},
    };
    for (const room_case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = run(c.cmf);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "  %% Command file statement number " + std::to_string(c.statement) +
                                        ": the run has room for " + std::to_string(c.room) + " sets in all,"))
            << r.out;
        EXPECT_TRUE(contains(r.out, "(Parameter problem with 'MMNST'.)")) << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
    }
}

}  // namespace
