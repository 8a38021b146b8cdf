// The menu that chooses components at the terminal, driven by stored answers: every
// answer of the menu, the sub-dialogues it opens, wrong answers in and out of recovery
// mode, and the listings of a choice.
#include "closure/choice_menu.h"
#include "closure/choice_dialogues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "closure/closure_model.h"
#include "startup/input_support.h"

namespace {

using run_state::contains;

// Drives the component menu chss with typed answers and checks the choice it builds from an older
// one. A session pairs the letters offered and the answers with the expected counts per variable,
// the list of component numbers, the order of choice and some printed texts. The fixture's choose
// stores the answers, resets the results and runs the menu; expect then compares everything. The
// last test calls avlc directly, the routine that tells which components of one variable are
// eligible.
struct session {
    const char* what;
    const char* globan;
    const char* answers;
    // One count for each variable, in the order xflow, pzone, gdpx, hole, tstep.
    std::vector<int32_t> newcom;
    // Component numbers of the partly chosen variables only, one variable after another; a
    // variable chosen whole or not at all adds none.
    std::vector<int32_t> newlis;
    std::vector<int32_t> vord;  // the order of choice
    std::vector<const char*> says;
};

// The old choice (exogenous): xflow 1, 4, 5 (bolt east, bolt west, nail west), all of
// pzone and gdpx, tstep 2; hole has no components.
class ChoiceMenu : public input_support::prompted_test {
protected:
    void SetUp() override {
        prompted_test::SetUp();
        closure_model::fill();
    }
    // Leaves the model and the old choice as they are, so a test can change oldcom first, and a
    // test that runs several cases must refill the model itself.
    run_state::outcome choose(std::string_view globan, const std::string& typed, bool recovery = false) {
        answers(typed, recovery);
        const auto table = closure_tables::condensed_variables(false, true);
        const terminal_choice::menu_args a{.olddes = "exogenous",
                                           .newdes = "shocked",
                                           .table = table,
                                           .ssinav = true,
                                           .oldcom = oldcom,
                                           .totold = static_cast<int32_t>(oldlis.size()),
                                           .oldlis = oldlis};
        // The -1 fillers show whether the menu sets a count for every variable, including a 0 for
        // those not chosen.
        newcom.assign(5, -1);
        newlis.assign(8, 0);
        vord.assign(5, 0);
        // The order of choice is asked for here; vord is lent to the menu, and nvch starts at -1
        // so that an unset count can be told from 0.
        order = {.remord = true, .vord = vord, .nvch = -1};
        return run_state::run([&] { chss(a, globan, newcom, totnew, newlis, totalc, order, errmes); });
    }
    void expect(const session& s, const run_state::outcome& o) {
        EXPECT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(newcom, s.newcom) << o.out;
        // Only the first totnew entries are results; the list is longer than that and the rest
        // stays unchecked.
        EXPECT_EQ(std::vector<int32_t>(newlis.begin(), newlis.begin() + totnew), s.newlis);
        int32_t sum = 0;
        for (const int32_t c : s.newcom) sum += c;
        // The total counts components, not variables: choosing all gives 3 + 2 + 1 + 0 + 1 = 7,
        // though only four variables have any.
        EXPECT_EQ(totalc, sum);
        // A count still at -1 is read as 0, since a negative one would give an invalid range.
        EXPECT_EQ(std::vector<int32_t>(vord.begin(), vord.begin() + std::max(order.nvch, 0)), s.vord);
        for (const char* text : s.says) EXPECT_TRUE(contains(o.out, text)) << text << "\n" << o.out;
    }

    std::vector<int32_t> oldcom{3, 2, 1, 0, 1};
    // Entries 1, 4, 5 belong to xflow and the 2 to tstep. pzone and gdpx are complete, so their
    // counts in oldcom say enough.
    std::vector<int32_t> oldlis{1, 4, 5, 2};
    std::vector<int32_t> newcom, newlis, vord;
    int32_t totnew = 0, totalc = 0;
    terminal_choice::choice_order order;
};

TEST_F(ChoiceMenu, EveryAnswerOfTheMenu) {
    // In "some, asking which" the first "s" picks the menu item. For xflow, "w" lists its
    // components and the question returns; "s", "2" and "4 5" then take two of them. pzone gets
    // "n", gdpx "a", and tstep "w" and then "a". hole is never asked about, as it has no
    // components. In "a few" the order of choice follows the typing, 2, 3, 1, while the component
    // list stays in the order of the variables.
    const std::vector<session> sessions{
        {"all",
         "amn1fsLw",
         "a\n",
         {3, 2, 1, 0, 1},
         {1, 4, 5, 2},
         {1, 2, 3, 5},
         {"CHOICE OF WHICH exogenous VARIABLES YOU WANT", " Make ONE of the following choices:",
          "  a     ALL components of ALL", " Enter your choice now. ('L' is the default.)",
          "   be shocked is 7."}},
        {"none", "amn1fsLw", "n\n", {0, 0, 0, 0, 0}, {}, {}, {"   be shocked is 0."}},
        {"macros", "amn1fsLw", "M\n", {0, 0, 1, 0, 0}, {}, {3}, {}},
        {"one", "amn1fsLw", "1\ntstep\n", {0, 0, 0, 0, 1}, {2}, {5}, {" Enter the NAME of the vector to be shocked."}},
        {"a few",
         "amn1fsLw",
         "f\n3\npzone\nGDPX\nxflow\n",
         {3, 2, 1, 0, 0},
         {1, 4, 5},
         {2, 3, 1},
         {"Type in the NUMBER of exogenous vector variables you", "Type in the 3 NAMES of the vectors you want",
          " Enter the NAME of the first vector to be shocked.", " Enter the NAME of the next vector to be shocked.",
          " Enter the NAME of the last vector to be shocked."}},
        {"some, asking which",
         "amn1fsLw",
         "s\nw\ns\n2\n4 5\nn\na\nw\na\n",
         {2, 0, 1, 0, 1},
         {4, 5, 2},
         {1, 3, 5},
         {" What follows is a list of all the exogenous variables.",
          " Just 3 of the 6 components of variable 'xflow' are\n    exogenous. These are components numbered:\n  1, 4, 5\n",
          " Just 1 of the 3 components of variable 'tstep' are\n    exogenous. These are components numbered:\n  2\n",
          " Now enter a response  (a/s/n)  for variable 'tstep'."}},
        {"lists",
         "amn1fsLw",
         "\na pzone\ns xflow\n2\n1 5\nc\nw\nf\n",
         {2, 2, 0, 0, 0},
         {1, 5},
         {2, 1},
         {"TOTAL NUMBER OF shocked VARIABLES (SO FAR) IS 4.", " All 2 components of 'pzone'",
          " Just 2 of the 6 components of 'xflow' -- namely components:", "TOTAL NUMBER OF exogenous VARIABLES IS 7."}},
        {"which, then all", "amn1fsLw", "w\na\n", {3, 2, 1, 0, 1}, {1, 4, 5, 2}, {1, 2, 3, 5},
         {"You will now be asked again to choose the"}},
        {"lists by macros and a pattern", "Lw", "\nm\na (WARE,ZONE)\nf\n", {3, 0, 1, 0, 0}, {1, 4, 5}, {3, 1}, {}},
    };
    for (const session& s : sessions) {
        SCOPED_TRACE(s.what);
        // SetUp runs once per test, so each session calls fresh() and then fills the model again
        // before its answers are stored.
        fresh();
        closure_model::fill();
        expect(s, choose(s.globan, s.answers));
    }
}

TEST_F(ChoiceMenu, WrongAnswersAreAskedAgainInRecoveryMode) {
    // Not offered; LISTS: quit not confirmed, a word that is no command, help, finish with
    // nothing chosen (no "n" offered: the menu again); LISTS quit confirmed (the attempt
    // fails); then one variable.
    const session s{"recovery",
                    "1fsLw",
                    "m\nL\nq\nn\nx y\nn\n?\nf\nL\nq\ny\n1\ngdpx\n",
                    {0, 0, 1, 0, 0},
                    {},
                    {3},
                    {" Are you sure [y/n] ?", " This is not one of the expected commands.",
                     " Do you want a list of the legal commands?   [Y/n]", "The commands are:",
                     "This is not a valid choice since there must be at least one.", " Please make your choice again."}};
    // The attempt that was quit must leave no trace: only gdpx, chosen afterwards with "1",
    // appears in the result.
    expect(s, choose(s.globan, s.answers, true));
}

TEST_F(ChoiceMenu, FailedAttemptsEndTheRunOutsideRecoveryMode) {
    struct row {
        const char* globan;
        const char* answers;
        const char* says;
    };
    // gdpx, the only macro in the model, is taken out of the old choice, so that "m" has nothing
    // to offer. oldlis needs no change because gdpx had no entries in it.
    oldcom = {3, 2, 0, 0, 1};
    const row rows[] = {
        {"amn1fsLw", "m\n", "None of the exogenous variables are macros."},
        {"amn1fsLw", "\nq\n", " > Next command (or ? for help)"},
        {"amn1fsLw", "\nm xflow\n", " This is not one of the expected commands."},
        {"amn1fsLw", "f\n2\npzone\npzone\n", "This is a repetition since vector 'pzone' has"},
        {"amn1fsLw", "1\nhole\n", "No components of 'hole' are shocked."},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.answers);
        fresh();
        closure_model::fill();
        const auto o = choose(r.globan, r.answers);
        // Recovery is off in choose by default, so the first wrong answer ends the run with status
        // 1 instead of a new question.
        EXPECT_EQ(o.status, 1) << o.out;
        EXPECT_TRUE(contains(o.out, r.says)) << o.out;
    }
}

TEST_F(ChoiceMenu, NothingToChooseFromAsksNothing) {
    // Both the counts and the list are emptied, since totold is taken from the length of the list.
    oldcom = {0, 0, 0, 0, 0};
    oldlis.clear();
    for (const char* answer : {"f\n", "s\n"}) {
        fresh();
        closure_model::fill();
        const auto o = choose("fsn", answer);
        EXPECT_EQ(o.status, -1) << o.out;
        EXPECT_FALSE(contains(o.out, "Type in the NUMBER")) << o.out;
        // All counts must be set to 0, not left at the -1 that choose put there.
        EXPECT_EQ(newcom, oldcom);
        EXPECT_TRUE(contains(o.out, "   be shocked is 0.")) << o.out;
    }
}

TEST_F(ChoiceMenu, OneLetterAndBriefMenus) {
    // "s" alone: the heading and at once the questions, no menu.
    auto o = choose("s", "n\nn\na\na\n");
    EXPECT_TRUE(contains(o.out, "CHOICE OF WHICH exogenous VARIABLES YOU WANT")) << o.out;
    EXPECT_FALSE(contains(o.out, "Make ONE of the following choices")) << o.out;
    // The four answers go to xflow, pzone, gdpx and tstep in turn; hole is passed over, so the two
    // "a" answers fall on gdpx and tstep.
    EXPECT_EQ(newcom, (std::vector<int32_t>{0, 0, 1, 0, 1}));
    // "a" alone: no heading and no question.
    fresh();
    closure_model::fill();
    // No answers are stored at all, so this passes only if the menu reads nothing.
    o = choose("a", "");
    EXPECT_EQ(o.status, -1) << o.out;
    EXPECT_FALSE(contains(o.out, "CHOICE OF WHICH")) << o.out;
    EXPECT_EQ(newcom, oldcom);
    // Brief prompts: one line of items, "L" first; a blank answer opens the lists.
    fresh();
    closure_model::fill();
    // The switch to brief prompts comes after fresh() and before the run that has to show them.
    kvsfpr(false, errmes);
    // The blank opens the lists, "f" with nothing chosen leads back to the menu because "n" is not
    // offered, and "a" then takes everything.
    o = choose("am1fsLw", "\nf\na\n");
    EXPECT_TRUE(contains(o.out, "\n   L(ists - the default) A(ll) M(acros) 1(one) F(ew) S(ome) W(hich)\n")) << o.out;
    EXPECT_TRUE(contains(o.out, " > Next command (or ? for help)")) << o.out;
    EXPECT_EQ(newcom, oldcom);
}

TEST_F(ChoiceMenu, EligibleComponentsOfOneVariable) {
    const auto table = closure_tables::condensed_variables(false, true);
    struct row {
        int32_t wanted;
        const char* desc;
        const char* says;
    };
    // The list holds entries of the partly eligible variables only: tstep's is the fourth.
    const row rows[] = {
        {2, "exogenous", " All 2 components of variable 'pzone' are\n      exogenous.\n"},
        {2, "original", " Variable 'pzone' has 2 components.\n"},
        {3, " ", " Variable 'gdpx' has 1 components.\n"},
        {5, "exogenous", " Just 1 of the 3 components of variable 'tstep' are\n    exogenous. These are components numbered:\n  2\n"},
    };
    for (const row& r : rows) {
        // This is the number of list entries that precede the variable's own: xflow's three come
        // before tstep's. The other rows are complete variables, for which no entries are needed,
        // so 0 serves.
        const int32_t nlistu = r.wanted == 5 ? 3 : 0;
        const auto o = run_state::run(
            [&] { avlc(r.desc, table, r.wanted, oldcom, 4, oldlis, nlistu, 80, errmes); });
        EXPECT_TRUE(contains(o.out, r.says)) << o.out;
    }
    // The terminal puts a blank before every line. A variable with nothing eligible is the
    // caller's fault.
    const auto o = run_state::run([&] { avlc("exogenous", table, 4, oldcom, 4, oldlis, 0, 80, errmes); });
    // Variable 4 is hole, whose count in oldcom is 0, and the call must not return normally.
    EXPECT_NE(o.status, -1);
}

}  // namespace
