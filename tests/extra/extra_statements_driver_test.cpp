// The driver of the extra statements in process: which Command-file statements it takes,
// the statement numbers and PostSim characters it gives them, the refusal in a program
// generated without extra statements, and its work files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/mrunits.h"
#include "base/units.h"
#include "cmdfile/kvcm.h"
#include "extra/extra_statements.h"
#include "extra/parser_state.h"
#include "files/sequential_files.h"
#include "statement_store.h"
#include "support/run_state.h"
#include "tables/mrmgcom1.h"

namespace {

namespace fs = std::filesystem;

// Fixture that runs mgpeac on a statement store built in memory. A test calls commands() first and
// check() second, then reads the outcome from the shared tables, the parser state and the three
// exs members that mgpeac fills in.
class extra_statements_driver : public run_state::dir_test {
protected:
    void SetUp() override {
        // The base class goes first, because "tmp" below is a relative path and has to be made in
        // the test's own directory.
        dir_test::SetUp();
        int32_t unit = 0;
        kvunit("begin", unit, errmes);
        mrmgcom1::allig(20, errmes);
        // The room is recorded beside the allocation; the driver compares the statement count with
        // this value, and one test lowers it to force growth.
        mrmgcom1::vars().mmnig = 20;
        fs::create_directories("tmp");
        // An absolute path, so the work files land in "tmp", where a test can see whether they are
        // gone.
        setenv("TEMP", (fs::current_path() / "tmp").c_str(), 1);
    }
    void TearDown() override {
        // The environment belongs to the whole process, so TEMP must not stay set to a directory
        // of this test.
        unsetenv("TEMP");
        dir_test::TearDown();
    }
    // The statements in the store, each ending " ;"; a statement marked used has a negative start.
    void commands(const std::vector<std::string>& statements, int32_t used = 0) {
        store = statement_store_test::store_of(statements);
        // Statements count from 1, and 0 leaves them all free to be taken.
        if (used > 0) store.st(used) = -store.st(used);
    }
    // With allexs false the driver acts as in a program generated without extra statements: the
    // first one it meets ends the run.
    run_state::outcome check(bool allexs = true) {
        return run_state::run([&] { mgpeac(exsun, exsop, exsuse, allexs, store, 0, errmes); });
    }

    kvcm::statement_store store;
    std::string errmes = fixed::blanks(70);
    int32_t exsun = 0;
    bool exsop = false;
    bool exsuse = false;
};

TEST_F(extra_statements_driver, without_extra_statements_nothing_is_added_and_no_file_stays) {
    // The keyword "xsetx" only begins like an extra statement. If it were taken as one, this run
    // would be refused, since allexs is false.
    commands({"file INPUT = in.har ;", "xsetx NOT ;"});
    const run_state::outcome r = check(false);
    ASSERT_EQ(r.status, -1) << r.out;
    EXPECT_TRUE(run_state::contains(r.out, "[Starting to check \"extra\" statements on the Command file.]"));
    EXPECT_TRUE(run_state::contains(r.out, "[Finished checking \"extra\" statements on the Command file.]"));
    EXPECT_EQ(mrmgcom1::vars().numig, 0);
    // The work file is opened even though no statement needs it, so the test has to close it
    // before it can look for leftovers.
    EXPECT_TRUE(exsop);
    EXPECT_FALSE(exsuse);
    EXPECT_EQ(mrunits::vars().infun, 0);
    units::close(exsun, units::close_mode::keep);
    // Empty although the unit was closed with keep: the work file goes away on close whatever the
    // close mode.
    EXPECT_TRUE(fs::is_empty("tmp"));
    for (const auto& e : fs::directory_iterator(".")) EXPECT_EQ(e.path().filename(), "tmp");
}

TEST_F(extra_statements_driver, postsim_statements_mark_the_statements_between_them) {
    commands({"xpostsim ( begin ) ;", "xpostsim ( end ) ;", "xpostsim ( begin ) ;"});
    const run_state::outcome r = check();
    ASSERT_EQ(r.status, -1) << r.out;
    const auto& t = mrmgcom1::vars();
    ASSERT_EQ(t.numig, 3);
    for (int32_t ig = 1; ig <= 3; ++ig) EXPECT_EQ(t.igtp(ig), "ps");
    // A statement gets the character in force before it acts. The first begin is still "n" and
    // then switches to "y"; the end is therefore "y" and switches back; the second begin is "n"
    // again and leaves "y" as the final default.
    EXPECT_EQ(t.igpostsim(1), "n");
    EXPECT_EQ(t.igpostsim(2), "y");
    EXPECT_EQ(t.igpostsim(3), "n");
    EXPECT_EQ(parser_state::vars().dfpostsim, "y");
    EXPECT_FALSE(exsuse);  // no action for a POSTSIM statement
}

TEST_F(extra_statements_driver, a_statement_another_reader_took_is_left_alone) {
    // Statement 1, the begin, is marked as taken. It neither enters a row nor switches the PostSim
    // part on, so the end statement becomes row 1 with "n" instead of "y".
    commands({"xpostsim ( begin ) ;", "xpostsim ( end ) ;"}, 1);
    ASSERT_EQ(check().status, -1);
    EXPECT_EQ(mrmgcom1::vars().numig, 1);
    EXPECT_EQ(mrmgcom1::vars().igpostsim(1), "n");
}

TEST_F(extra_statements_driver, a_program_generated_without_them_refuses_the_first) {
    commands({"file INPUT = in.har ;", "xpostsim ( begin ) ;"});
    const run_state::outcome r = check(false);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(run_state::contains(r.out, "Cannot have \"extra\" statements here.")) << r.out;
    EXPECT_TRUE(run_state::contains(r.out, "E-Extra statements not allowed"));
    // The refusal comes before the statement is entered in the table.
    EXPECT_EQ(mrmgcom1::vars().numig, 0);
}

TEST_F(extra_statements_driver, errors_in_several_statements_stop_the_run_once_at_the_end) {
    // The first has an unknown word and the second lacks its brackets, while the third is correct.
    // The driver reads on after an error and stops only after the last statement.
    commands({"xpostsim ( middle ) ;", "xpostsim begin ;", "xpostsim ( end ) ;"});
    const run_state::outcome r = check();
    EXPECT_EQ(r.status, 1);
    // The sum is checked, so it does not matter which error counts as syntax and which as
    // semantic.
    EXPECT_EQ(parser_state::vars().nsyer + parser_state::vars().nsmer, 2) << r.out;
    EXPECT_TRUE(run_state::contains(r.out, "statement number 1")) << r.out;
    EXPECT_TRUE(run_state::contains(r.out, "statement number 2")) << r.out;
    EXPECT_TRUE(run_state::contains(r.out, "E-Errors found in \"extra\" statements on Command file"));
    EXPECT_FALSE(run_state::contains(r.out, "[Finished checking"));
    // Statements with errors keep their number, which lets the messages name them by position.
    EXPECT_EQ(mrmgcom1::vars().numig, 3);
}

// The table of statements grows for statements past its room, as for the subsets they imply.
TEST_F(extra_statements_driver, statements_past_the_table_s_room_grow_it) {
    // One row of room for two statements, so the second has to enlarge the table before it can be
    // entered.
    mrmgcom1::vars().mmnig = 1;
    commands({"xpostsim ( begin ) ;", "xpostsim ( end ) ;"});
    const run_state::outcome r = check();
    EXPECT_EQ(r.status, -1) << r.out;
    EXPECT_FALSE(run_state::contains(r.out, "MMNIG")) << r.out;
    EXPECT_EQ(mrmgcom1::vars().numig, 2);  // one statement each
    // Growth may add more rows than are needed, so only a lower bound is checked.
    EXPECT_GE(mrmgcom1::vars().mmnig, 2);
}

TEST_F(extra_statements_driver, a_set_neither_inside_nor_outside_the_postsim_part_is_an_internal_error) {
    auto& t = mrmgcom1::vars();
    mrmgcom1::allst("p", 2, errmes);
    // Set 1 has a valid character and set 2 has neither "y" nor "n", so the message must name set
    // 2 and leave set 1 out. The sets are checked even though the store holds no extra statement.
    t.numst = 2;
    fixed::assign(t.stnam(1), "GOOD");
    fixed::assign(t.stnam(2), "ODD");
    fixed::assign(t.stpostsim(1), "n");
    fixed::assign(t.stpostsim(2), "x");
    commands({"file INPUT = in.har ;"});
    const run_state::outcome r = check();
    // Status 4 sets this internal error apart from errors in the user's statements, which end with
    // 1.
    EXPECT_EQ(r.status, 4);
    EXPECT_TRUE(run_state::contains(r.out, "%% STPOSTSIM(2)=\"x\" - bad value - STNAM here is \"ODD\"")) << r.out;
    EXPECT_FALSE(run_state::contains(r.out, "STPOSTSIM(1)"));
    EXPECT_TRUE(run_state::contains(r.out, "E-Bad ST/SSPOSTSIM - see earlier messages"));
}

}  // namespace
