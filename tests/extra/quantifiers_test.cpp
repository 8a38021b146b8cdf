#include "extra/quantifiers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extra/token_readers.h"
#include "names_fixture.h"

namespace {

using subsets_fixture::set_row;

class quantifiers_test : public names_fixture::names_test {
protected:
    index_stack stack;
    token_records::records rec;  // starts empty: it grows as tokens are written
    int32_t tprec = 0;

    void SetUp() override {
        names_test::SetUp();
        sets({{"REG", "n", "f", {"usa", "eu"}}, {"COM", "n", "f", {"food"}}, {"PS", "n", "f", {"p1"}, "y"}});
    }

    // Parses the quantifiers at the start of text, as many as it holds before "=".
    std::vector<quantifier> parse(const std::string& text, const std::string& igtype = "wr", int32_t count = 1) {
        const auto st = statement(text);
        std::vector<quantifier> qs;
        for (int32_t k = 0; k < count; ++k) {
            quantifier q;
            mrsgq(igtype, false, false, q, rec, tprec, stack, st, errmes);
            qs.push_back(q);
            if (q.syer) break;
        }
        return qs;
    }
};

TEST_F(quantifiers_test, quantifier_pushes_its_index_and_writes_three_tokens) {
    const auto qs = parse("(all, i, reg) ;");
    ASSERT_EQ(qs.size(), 1u);
    const quantifier& q = qs[0];
    EXPECT_FALSE(q.syer);
    EXPECT_FALSE(q.eof);
    EXPECT_FALSE(q.iscond);
    EXPECT_EQ(q.index.substr(0, 2), "i ");
    EXPECT_EQ(q.lindex, 1);
    EXPECT_EQ(q.indno, 1);
    EXPECT_EQ(q.set.substr(0, 4), "reg ");
    EXPECT_EQ(q.lset, 3);
    EXPECT_EQ(q.setno, 1);
    EXPECT_EQ(stack.tpinsk, 1);
    EXPECT_EQ(stack.name(1).substr(0, 2), "i ");
    EXPECT_EQ(stack.number(1), 1);
    EXPECT_EQ(stack.set(1), 1);
    EXPECT_EQ(pvinc5::vars().numin, 1);
    EXPECT_EQ(pvinc5::vars().innam(1), fixed::make("i", 12));
    EXPECT_EQ(inf_text(), "");

    // The records read back as the operator ALL, index 1 and set 1.
    struct token {
        std::string tktp;
        int32_t tkint;
        std::string tkop;
    };
    const std::vector<token> expected = {{"op", 0, "ALL"}, {"in", 1, ""}, {"st", 1, ""}};
    int32_t pos = 1;
    for (const token& t : expected) {
        std::string tktp(2, ' '), tkop(5, ' '), chr(80, ' ');
        int32_t tkint = 0, tkos = 0, lchar = 0, nxtpos = 0;
        mrnxpt2(0, static_cast<int32_t>(rec.size()), rec, pos, tprec, nxtpos, tktp, tkint, tkop, tkos, chr, lchar,
                errmes);
        EXPECT_EQ(tktp, t.tktp);
        if (t.tktp == "op") {
            EXPECT_EQ(fixed::trim(tkop), t.tkop);
        } else {
            EXPECT_EQ(tkint, t.tkint);
        }
        pos = nxtpos;
    }
    EXPECT_EQ(pos, tprec + 1);
}

TEST_F(quantifiers_test, index_numbers_are_kept_across_statements) {
    parse("(ALL, i, REG)(ALL, j, COM) ;", "wr", 2);
    EXPECT_EQ(stack.tpinsk, 2);
    EXPECT_EQ(stack.number(2), 2);
    EXPECT_EQ(stack.set(2), 2);

    stack.clear();
    const auto qs = parse("(all, J, com)(all, k, reg) ;", "ds", 2);
    ASSERT_EQ(qs.size(), 2u);
    EXPECT_EQ(qs[0].indno, 2);  // the name used before, in any case
    EXPECT_EQ(qs[1].indno, 3);
    EXPECT_EQ(pvinc5::vars().numin, 3);
    EXPECT_TRUE(parser_state::vars().semok);
}

TEST_F(quantifiers_test, conditions_and_bad_indices_are_reported_and_parsing_goes_on) {
    struct bad {
        std::string text;
        int32_t count;
        std::string messages;
        int32_t tpinsk;  // indices pushed all the same
    };
    const std::vector<bad> cases = {
        {"(all, i, REG: i ne 1) ;", 1, " Conditionals not allowed here.\n", 1},
        {"(all, i, REG)(all, I, COM) ;", 2, " Index is already active.\n", 2},
        {"(all, _i, REG) ;", 1, " Index names must begin with a letter.\n", 1},
        {"(all, abcdefghijklm, REG) ;", 1, " Indices are limited to 12 characters.\n", 1},
        {"(all, i, REGS) ;", 1, " Unknown set.\n", 1},
        {"(all, i, ps) ;", 1, " This set \"PS\" is a Postsim one, so is  only allowed in Postsim statements.\n", 1},
    };
    for (const bad& c : cases) {
        SCOPED_TRACE(c.text);
        stack.clear();
        tprec = 0;
        parser_state::vars().semok = true;
        const std::string before = inf_text();
        const auto qs = parse(c.text, "wr", c.count);
        EXPECT_FALSE(qs.back().syer);
        EXPECT_EQ(inf_text().substr(before.size()), c.messages);
        EXPECT_EQ(stack.tpinsk, c.tpinsk);
        EXPECT_FALSE(parser_state::vars().semok);
        EXPECT_EQ(tprec, c.count == 2 ? 3 : 0);  // nothing written once the statement is wrong
    }
    stack.clear();
    const auto cond = parse("(all, i, REG: i ne 1) ;");
    EXPECT_TRUE(cond[0].iscond);
    const auto unknown = parse("(all, j, REGS) ;");
    EXPECT_EQ(unknown[0].setno, 0);
    EXPECT_EQ(stack.set(2), -1);
}

TEST_F(quantifiers_test, a_long_index_is_looked_up_by_its_first_twelve_characters) {
    parse("(all, abcdefghijklm, REG) ;");
    EXPECT_EQ(pvinc5::vars().innam(1), "abcdefghijkl");
    EXPECT_EQ(fixed::trim(stack.name(1)), "abcdefghijklm");
    stack.clear();
    const auto qs = parse("(all, ABCDEFGHIJKLx, REG) ;");
    EXPECT_EQ(qs[0].indno, 1);
}

TEST_F(quantifiers_test, conditions_are_allowed_in_formulas) {
    const auto qs = parse("(all, i, REG: i ne 1) ;", "fm");
    EXPECT_TRUE(qs[0].iscond);
    EXPECT_TRUE(parser_state::vars().semok);
    EXPECT_EQ(tprec, 3);
}

TEST_F(quantifiers_test, syntax_errors_name_what_was_expected) {
    struct bad {
        std::string text;
        std::string message;
        bool eof;
    };
    const std::vector<bad> cases = {
        {"all, i, REG) ;", " Expecting '(' as part of a quantifier.\n", false},
        {"(each, i, REG) ;", " Expecting 'ALL' as part of a quantifier.\n", false},
        {"(all i, REG) ;", " Expecting ',' as part of a quantifier.\n", false},
        {"(all, 3, REG) ;", " Expecting 'index name' as part of a quantifier.\n", false},
        {"(all, i REG) ;", " Expecting ',' as part of a quantifier.\n", false},
        {"(all, i, \"REG\") ;", " Expecting 'set name' as part of a quantifier.\n", false},
        {"(all, i, REG ;", " Expecting ')' as part of a quantifier.\n", false},
        {"(all, i", " Expecting ',' as part of a quantifier.\n", true},
        // The tokeniser reported the bad token; only the expectation follows.
        {"(all, i, %", " Unexpected character '%'.\n   [ICHAR value is 37.]\n"
                      " Expecting 'set name' as part of a quantifier.\n", false},
    };
    for (const bad& c : cases) {
        SCOPED_TRACE(c.text);
        stack.clear();
        const int32_t nsyer = parser_state::vars().nsyer;
        const std::string before = inf_text();
        const auto qs = parse(c.text);
        EXPECT_TRUE(qs[0].syer);
        EXPECT_EQ(qs[0].eof, c.eof);
        EXPECT_EQ(inf_text().substr(before.size()), c.message);
        EXPECT_EQ(parser_state::vars().nsyer, nsyer + 1);
    }
}

TEST_F(quantifiers_test, counting_mode_reports_nothing) {
    const auto st = statement("(all i, REG) ;");
    quantifier q;
    mrsgq("wr", true, false, q, rec, tprec, stack, st, errmes);
    EXPECT_TRUE(q.syer);
    EXPECT_EQ(inf_text(), "");
    EXPECT_EQ(parser_state::vars().nsyer, 0);
}

// One quantifier too many is refused at the statement; the index is not entered, and the
// quantifier before it keeps its set.
TEST_F(quantifiers_test, too_many_quantifiers_are_refused_at_the_statement) {
    stack = index_stack(1);
    const auto qs = parse("(all, i, REG)(all, j, COM) ;", "wr", 2);
    ASSERT_EQ(qs.size(), 2u);
    EXPECT_FALSE(qs[1].syer);
    EXPECT_EQ(qs[1].indno, 0);
    EXPECT_EQ(stack.tpinsk, 1);
    EXPECT_EQ(stack.set(1), qs[0].setno);
    EXPECT_FALSE(parser_state::vars().semok);
    EXPECT_NE(inf_text().find("At most 1 ALL quantifiers are allowed in one statement."), std::string::npos)
        << inf_text();
}

}  // namespace
