// The help of the command loop for choosing a set of variables.
#include "closure/choice_help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/run_state.h"

namespace {

using run_state::contains;

// Asks chhlp for help on lines as a user would type them and compares the printed text. A bare
// question mark should give the whole table, and a question mark followed by words should give one
// detailed text for each known command. The fixture passes the same two set descriptions each
// time, so the tests can look for them inside the sentences.
const std::vector<std::string> commands{"a", "s", "w", "f", "q", "m", "c", "?"};

class ChoiceHelp : public run_state::test {
protected:
    std::string help(const std::string& line) {
        // The descriptions carry trailing blanks on purpose: the expected texts have a single
        // blank after "exogenous" and "shocked", so the padding must be dropped. The 8 equals the
        // number of entries in commands.
        return run_state::run([&] { chhlp(line, 2, "exogenous   ", "shocked  ", 8, commands, errmes); }).out;
    }
    std::string errmes = fixed::blanks(70);
};

TEST_F(ChoiceHelp, QuestionMarkAloneGivesTheTableNamingBothSets) {
    // Blanks after the question mark must not count as a word to look up.
    for (const char* line : {"?", "?    "}) {
        const std::string out = help(line);
        EXPECT_TRUE(contains(out, "The commands are:\n COMMAND          MEANING\n")) << out;
        EXPECT_TRUE(contains(out, "a <list>         All  exogenous components of")) << out;
        EXPECT_TRUE(contains(out, "c                Which are the shocked variables (so far)?")) << out;
        EXPECT_TRUE(contains(out, "? <list>         Detailed help for the specified commands.")) << out;
        EXPECT_FALSE(contains(out, "There is no command")) << out;
    }
}

TEST_F(ChoiceHelp, DetailedHelpOfEachLetterInTurn) {
    const std::string out = help("? A q");
    const auto all = out.find("TO CHOOSE ALL exogenous COMPONENTS OF A VARIABLE");
    const auto quit = out.find("TO QUIT THIS ATTEMPT AT CHOOSING A SET OF VARIABLES");
    ASSERT_NE(all, std::string::npos) << out;
    ASSERT_NE(quit, std::string::npos) << out;
    // The texts follow the order of the words typed, and the capital A finds the command "a".
    EXPECT_LT(all, quit);
    EXPECT_TRUE(contains(out, "is the variables which are to have all components selected.")) << out;
    EXPECT_TRUE(contains(out, "and will be able to start choosing a set of variables again.)")) << out;
    EXPECT_FALSE(contains(out, "The commands are:")) << out;
}

TEST_F(ChoiceHelp, UnknownWordsAndQuestionMark) {
    EXPECT_TRUE(contains(help("? x"), "There is no command called 'x'."));
    // A word has to match a command in full; "all" is not shortened to "a".
    EXPECT_TRUE(contains(help("? all"), "There is no command called 'all'."));
    EXPECT_TRUE(contains(help("? c"), "HAVE ALREADY BEEN CHOSEN AS shocked"));
    // Asking for help on the question mark itself prints nothing, neither a text nor a complaint.
    EXPECT_EQ(help("? ?"), "");
}

}  // namespace
