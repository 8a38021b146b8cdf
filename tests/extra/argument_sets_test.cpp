/*
 * Runs mrsgsea on short statements and checks how a bracketed list of set names and quoted
 * elements ends up in two parallel arrays. The fixture declares two sets, and its read helper
 * tokenises a text, makes the call and returns every output with the messages written meanwhile.
 * The tests go from a good list to semantic errors, which leave syer false, then to syntax errors,
 * which set it, and to a token already refused by the tokeniser.
 */
#include "extra/argument_sets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "names_fixture.h"

namespace {

constexpr int32_t dimarrays = 15;

class argument_sets_test : public names_fixture::names_test {
protected:
    // The starting values differ from what a good list leaves, so an output that mrsgsea does not
    // write fails the comparison.
    struct list {
        int32_t numargfound = -1;
        std::vector<int32_t> setnumbers = std::vector<int32_t>(dimarrays, 7);
        std::vector<std::string> elements = std::vector<std::string>(dimarrays, std::string(64, 'x'));
        bool syer = true;
        bool eof = true;
        int32_t sttok = 0;
        std::string messages;
    };

    void SetUp() override {
        names_test::SetUp();
        // Declaration order gives the set numbers expected below: REG is 1 and COM is 2.
        sets({{"REG", "n", "f", {"usa"}}, {"COM", "n", "f", {"food"}}});
    }

    list read(const std::string& text, bool allowelements = true) {
        const auto st = statement(text);
        // Taken just before the call, so that messages of earlier reads in the same test are cut
        // off.
        const std::string before = inf_text();
        list l;
        mrsgsea(allowelements, l.sttok, l.numargfound, dimarrays, l.setnumbers, l.elements, l.syer, l.eof, st,
                errmes);
        l.messages = inf_text().substr(before.size());
        return l;
    }
};

TEST_F(argument_sets_test, sets_and_elements_fill_parallel_arrays) {
    const auto l = read("(reg, \"usa\", COM) ;");
    EXPECT_FALSE(l.syer);
    EXPECT_FALSE(l.eof);
    EXPECT_EQ(l.numargfound, 3);
    std::vector<int32_t> numbers(dimarrays, -100);
    // An element has set number 0 and its name at the same index; a set has its number and a blank
    // element. Unused slots hold -100.
    numbers[0] = 1, numbers[1] = 0, numbers[2] = 2;
    EXPECT_EQ(l.setnumbers, numbers);
    std::vector<std::string> elements(dimarrays, fixed::blanks(64));
    elements[1] = fixed::make("usa", 64);
    EXPECT_EQ(l.elements, elements);
    EXPECT_EQ(l.sttok, 17);  // the closing parenthesis
    EXPECT_EQ(l.messages, "");
    EXPECT_TRUE(parser_state::vars().semok);
}

TEST_F(argument_sets_test, unknown_set_is_left_out_and_the_list_goes_on) {
    const auto l = read("(REG, REGS, COM) ;");
    EXPECT_FALSE(l.syer);
    EXPECT_EQ(l.numargfound, 2);
    EXPECT_EQ(l.setnumbers[0], 1);
    // COM moves up into the slot REGS would have taken, so the arrays have no gap.
    EXPECT_EQ(l.setnumbers[1], 2);
    EXPECT_EQ(l.messages, "Unknown set name.\n");
    EXPECT_EQ(parser_state::vars().nsmer, 1);
}

TEST_F(argument_sets_test, one_entry_too_many_is_a_semantic_error) {
    std::string text = "(";
    for (int32_t k = 1; k <= dimarrays + 1; ++k) text += k == 1 ? "REG" : ", COM";
    const auto l = read(text + ") ;");
    EXPECT_FALSE(l.syer);
    // The count goes on to 16 although the arrays hold 15, so after this error it is no bound for
    // indexing them.
    EXPECT_EQ(l.numargfound, dimarrays + 1);
    EXPECT_EQ(l.setnumbers[dimarrays - 1], 2);
    EXPECT_EQ(l.messages, "At most 15 arguments are allowed here.\n");
    EXPECT_FALSE(parser_state::vars().semok);
}

TEST_F(argument_sets_test, syntax_errors_name_what_was_expected) {
    struct bad {
        std::string text;
        bool allowelements;
        std::string message;
        bool eof;
    };
    const std::vector<bad> cases = {
        {"REG) ;", true, " Expecting \"(\" as start of list of sets and elements.\n", false},
        {"() ;", true, " Expecting set or element name.\n", false},
        {"(REG,,COM) ;", true, " Expecting set or element name.\n", false},
        {"(REG COM) ;", true, " Expecting \",\" or \")\".\n", false},
        {"(\"usa\") ;", false, " Expecting set or element name.\n", false},
        {"(REG,", true, " Expecting set or element name.\n", true},
    };
    for (const bad& c : cases) {
        SCOPED_TRACE(c.text);
        // The error count runs on from case to case, so only its increase by one is checked.
        const int32_t nsyer = parser_state::vars().nsyer;
        const auto l = read(c.text, c.allowelements);
        EXPECT_TRUE(l.syer);
        EXPECT_EQ(l.eof, c.eof);
        EXPECT_EQ(l.messages, c.message);
        EXPECT_EQ(parser_state::vars().nsyer, nsyer + 1);
    }
}

TEST_F(argument_sets_test, a_token_the_tokeniser_refused_ends_the_list_quietly) {
    const auto l = read("(REG, %) ;");
    EXPECT_FALSE(l.syer);
    EXPECT_FALSE(l.eof);
    EXPECT_EQ(l.numargfound, 1);
    EXPECT_EQ(parser_state::vars().nsyer, 1);  // the tokeniser's own report
    EXPECT_EQ(l.messages, " Unexpected character '%'.\n   [ICHAR value is 37.]\n");
}

}  // namespace
