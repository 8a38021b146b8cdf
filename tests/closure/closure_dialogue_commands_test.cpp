// Commands of the closure dialogue: a whole variable set to one type, which components have a type, and the help.
#include "closure/closure_dialogue_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/run_state.h"

namespace {

using run_state::contains;

// Exercises three routines of the closure dialogue: enchv sets a whole variable to one type, endec
// tells which of its components have a type, and enhlp prints the help. The closure is a string
// with one letter per column, 'x' for exogenous and 'n' for endogenous, and a variable is the
// stretch that begins after a given number of columns. The counts of each type are kept beside the
// string, so the tests check that both agree after a change.
class ClosureDialogueCommands : public run_state::test {
protected:
    std::string errmes = fixed::blanks(70);
};

// Two variables of three components after one column: "pz" (columns 2-4) exogenous and
// "qw" (columns 5-7) endogenous. Swapping them as the dialogue does: each set to the other's
// type, with the report.
TEST_F(ClosureDialogueCommands, SwapSetsEachVariableToTheOthersType) {
    // The offsets 1 and 4 passed below skip the columns before each variable. The first call turns
    // the string into "nnnnnnn" and the second into "nnnnxxx"; the leading column belongs to
    // neither and stays 'n'.
    std::string env = "nxxxnnn";
    int32_t pz_exog = 3, pz_endog = 0, qw_exog = 0, qw_endog = 3;
    const auto o = run_state::run([&] {
        enchv('n', true, "pz   ", 3, 1, 7, env, pz_exog, pz_endog, errmes);
        enchv('x', true, "qw", 3, 4, 7, env, qw_exog, qw_endog, errmes);
    });
    EXPECT_EQ(env, "nnnnxxx");
    // Each pair of counts must move with the letters, from 3 and 0 to 0 and 3 for pz and the
    // reverse for qw.
    EXPECT_EQ((std::vector<int32_t>{pz_exog, pz_endog, qw_exog, qw_endog}), (std::vector<int32_t>{0, 3, 3, 0}));
    EXPECT_EQ(o.out,
              " \n  All 3 component(s) of variable 'pz' set endogenous.\n"
              " \n  All 3 component(s) of variable 'qw' set exogenous.\n");
}

TEST_F(ClosureDialogueCommands, NothingToChangeIsAlwaysSaid) {
    struct Case {
        int32_t ncomp;
        bool report;
    };
    // The message is due even with the report switched off, and also for a variable of 0
    // components, where nothing can differ from the wanted type.
    for (const Case c : {Case{2, false}, Case{2, true}, Case{0, false}}) {
        std::string env = "xxn";
        // The string holds only two 'x', so 7 matches no real count, and a recount or an
        // adjustment would show.
        int32_t exog = 7, endog = 7;
        const auto o = run_state::run([&] { enchv('x', c.report, "rv", c.ncomp, 0, 3, env, exog, endog, errmes); });
        EXPECT_EQ(env, "xxn");
        EXPECT_EQ(exog, 7);
        EXPECT_TRUE(contains(
            o.out, "All " + std::to_string(c.ncomp) + " component(s) of variable 'rv' were already exogenous."))
            << o.out;
    }
    std::string env = "xxn";
    int32_t exog = 0, endog = 0;
    // Only 'x' and 'n' are types used here; 'y' must end the run with status 4.
    const auto o = run_state::fresh_run([&] { enchv('y', true, "rv", 2, 0, 3, env, exog, endog, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-invalid value for variable COMP.")) << o.out;
}

// Components 1, 2, 3 and 7 of a ten-component variable exogenous, after two columns.
TEST_F(ClosureDialogueCommands, WhichComponentsHaveAType) {
    const std::string env = "nnxxxnnnxnnn";
    // Room for one number per component of the ten.
    std::vector<int32_t> work(10);
    const auto tell = [&](char comp, int32_t exog, int32_t endog) {
        return run_state::run([&] { endec(comp, "exogenous  ", "pz", 12, env, exog, endog, 10, 2, work, errmes); }).out;
    };
    const std::string mixed = tell('x', 4, 6);
    EXPECT_TRUE(contains(mixed, "The following component(s) of 'pz' are exogenous.")) << mixed;
    // Component 7 is column 9 once the two columns before the variable are skipped. Neighbouring
    // numbers are joined into a range and a single one stands alone.
    EXPECT_TRUE(contains(mixed, "1 - 3, 7")) << mixed;
    // The string still holds four 'x' here, so the answers None and All come from the counts
    // passed in, not from the letters.
    EXPECT_TRUE(contains(tell('x', 0, 10), " None of the 10 component(s) of 'pz' are exogenous.")) << tell('x', 0, 10);
    // The word "exogenous" comes from the description that tell always passes, so it appears even
    // when the type asked about is 'n'.
    EXPECT_TRUE(contains(tell('n', 0, 10), " All of the 10 component(s) of 'pz' are exogenous."));
}

// The names are padded to four characters, yet the words typed below are matched without the
// padding.
const std::vector<std::string> commands{"sx  ", "sn  ", "a   ", "f   ", "sw  ", "sxs ",
                                        "sns ", "wx  ", "wn  ", "save", "?   "};

TEST_F(ClosureDialogueCommands, HelpTableOrDetailedHelpInTurn) {
    const auto help = [&](const std::string& line) {
        return run_state::run([&] { enhlp(line, 2, 11, commands, errmes); }).out;
    };
    const std::string table = help("?");
    EXPECT_TRUE(contains(table, "The commands are:\n \n COMMAND           MEANING")) << table;
    EXPECT_TRUE(contains(table, "a                 Abort (Give up this attempt to specify closure).")) << table;

    const std::string two = help("? sx SW");
    const auto sx = two.find("To set ALL components of a variable exogenous.");
    const auto sw = two.find("To SWAP two variables.");
    ASSERT_NE(sx, std::string::npos) << two;
    ASSERT_NE(sw, std::string::npos) << two;
    // Texts come in the order typed, and the capital SW finds "sw".
    EXPECT_LT(sx, sw);
    EXPECT_TRUE(contains(two, "(and vice-versa).")) << two;
    EXPECT_FALSE(contains(two, "The commands are:")) << two;

    // A longer word that merely begins with a command, as "swap" begins with "sw", is not accepted
    // for it.
    EXPECT_TRUE(contains(help("? swap"), "There is no command called 'swap'."));
    EXPECT_TRUE(contains(help("? sxs"), "To set SOME components of a variable exdogenous."));
    const std::string finish = help("? ? f");
    // Just three characters come before the text for "f", so the question mark asked about first
    // adds no table and no complaint.
    EXPECT_EQ(finish.find("To finish modification."), 3u) << finish;
}

}  // namespace
