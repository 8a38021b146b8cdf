// The run's tables of statements and subsets have room, counted at the start, for the model's
// own and the Command file's extra statements (an extra SET for itself and two implied
// subsets, a DISPLAY for seven sets of one element), with a margin that debug option 165
// leaves out. A statement that needs more room than is left is the user's error (status 1),
// after a line naming the statement and the room, never an internal error.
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

// Each Command file is at the limit of one table; one statement or one implied subset more
// stops the run where it is needed: the subsets a SET implies, the SET or SUBSET statement
// after a SET that took its room, and a POSTSIM statement, which the start does not count.
TEST_F(ormaview_table_room, a_statement_past_the_room_is_the_users_error_at_its_place) {
    const std::string display = "xdisplay SAVING ;\n";
    const struct {
        std::string at_limit;
        std::string past;
        const char* room;  // the line naming the statement and the room, up to the count
        const char* capacity;
    } cases[] = {
        {no_margins + "xset TWO = " + union_of(2) + " ;\n", no_margins + "xset THREE = " + union_of(3) + " ;\n",
         "%% Command file statement number 5: the run has room for 344 statements in all", "MMNIG"},
        {no_margins + display + "xset NINE = " + union_of(9) + " ;\n",
         no_margins + display + "xset TEN = " + union_of(10) + " ;\n",
         "%% Command file statement number 6: the run has room for 34 subsets in all", "MMNSS"},
        {no_margins + display + "xset NINE = " + union_of(9) + " ;\nxsubset GOODS is subset of GOODS ;\n",
         no_margins + display + "xset TEN = " + union_of(10) + " ;\nxsubset GOODS is subset of GOODS ;\n",
         "%% Command file statement number 7: the run has room for 35 subsets in all", "MMNSS"},
        {no_margins, no_margins + "xpostsim (begin) ;\nxpostsim (end) ;\n",
         "%% Command file statement number 5: the run has room for 341 statements in all", "MMNIG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        const auto fits = run(c.at_limit);
        EXPECT_EQ(fits.exit_status, 0) << fits.out << fits.err;
        EXPECT_FALSE(contains(fits.out, "Parameter problem")) << fits.out;
        const auto r = run(c.past);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, c.room)) << r.out;
        EXPECT_TRUE(contains(r.out, ", counted at the start from the model and the extra statements (with a margin "
                                    "that debug option 165 leaves out); this statement needs more."))
            << r.out;
        EXPECT_TRUE(contains(r.out, std::string("(Parameter problem with '") + c.capacity + "'.)")) << r.out;
        EXPECT_TRUE(contains(r.out, "E-Parameter value problem")) << r.out;
        EXPECT_FALSE(contains(r.out, "INTERNAL")) << r.out;
    }
}

// Without the debug option the margin holds 3050 statements more than the start counts: as
// many POSTSIM statements run, one more is the user's error at its place.
TEST_F(ormaview_table_room, the_margin_of_statements_holds_3050_postsim_statements) {
    std::string postsims;
    for (int k = 1; k <= 1525; ++k) postsims += "xpostsim (begin) ;\nxpostsim (end) ;\n";
    const auto fits = run(inputs + postsims);
    EXPECT_EQ(fits.exit_status, 0) << fits.out << fits.err;
    const auto r = run(inputs + postsims + "xpostsim (begin) ;\n");
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "%% Command file statement number 3054: the run has room for 3391 statements in all"))
        << r.out;
    EXPECT_TRUE(contains(r.out, "(Parameter problem with 'MMNIG'.)")) << r.out;
    EXPECT_FALSE(contains(r.out, "INTERNAL")) << r.out;
}

}  // namespace
namespace {
TEST_F(ormaview_table_room, explore) {
    for (const std::string c : {"debug options = 165 ;\nxdisplay IMPHOME(\"wheat\",\"west\") ;\n",
                                "debug options = 165 ;\nxwrite (table) IMPHOME(\"wheat\",\"west\") : DOMHOME(\"wheat\",\"east\") : IMPSTATE(\"ships\",\"north\") to file VIEWOUT ;\n"}) {
        const auto r = run(inputs + c);
        std::cout << "=====" << r.exit_status << "\n" << r.out.substr(r.out.size() > 2500 ? r.out.size() - 2500 : 0) << r.err << "\n";
    }
}
}
