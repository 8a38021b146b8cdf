/*
 * Checks how a statement is read: mrsgnc delivers one character, mrsiq looks ahead for the opening
 * of a quantifier, and mrssrp and mrsrrp save and restore the reading position. They share rdcpos
 * in the parser state, so each read goes on where the last one stopped. mrsiq consumes the tokens
 * it examines; a caller that wants them again has to save before it and restore after it.
 */
#include "extra/statement_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser_state_fixture.h"

namespace {

using run_state::contains;

class reading : public parser_state_test::fixture {};

TEST_F(reading, characters_up_to_the_end_of_the_statement) {
    const auto text = statement("a b;");
    std::string got;
    bool eof = false;
    bool eol = false;
    char ch = 'x';
    // The first character is the blank after the statement's first word.
    for (int k = 0; k < 5; ++k) {
        mrsgnc(false, eof, eol, ch, text, errmes);
        EXPECT_FALSE(eof);
        got += ch;
    }
    EXPECT_EQ(got, " a b;");
    // At the end the call can be repeated: it keeps returning a blank with eof set and leaves
    // rdcpos where it is.
    for (int k = 0; k < 2; ++k) {
        mrsgnc(true, eof, eol, ch, text, errmes);
        EXPECT_TRUE(eof);
        EXPECT_FALSE(eol);
        EXPECT_EQ(ch, ' ');
        EXPECT_EQ(parser_state::vars().rdcpos, store.en(2));
    }
}

TEST_F(reading, an_empty_statement_is_at_its_end_at_once) {
    const auto text = statement("");
    parser_state::vars().rdcpos = store.en(2);
    bool eof = false;
    bool eol = false;
    char ch = 'x';
    for (int k = 0; k < 2; ++k) {
        mrsgnc(false, eof, eol, ch, text, errmes);
        EXPECT_TRUE(eof);
        EXPECT_EQ(ch, ' ');
    }
    EXPECT_EQ(parser_state::vars().rdcpos, store.en(2));
}

TEST_F(reading, quantifier_look_ahead) {
    struct case_ {
        std::string body;
        // How many tokens of the sequence "(", ALL, "," to test, from 1 to 3. With 1, "(x)"
        // already answers true; with 3, "(each, c" answers false.
        int32_t nmchrq;
        bool answer;
        bool syer;
        // The look-ahead stops at the first token that does not fit: "(each" costs two tokens and
        // "x(all" one. A quoted "all" is not the keyword and also ends it after two.
        int32_t tokens_read;  // tokens consumed; -1 to the end of the statement
    };
    const std::vector<case_> cases = {
        {"(all, c, COM) ;", 3, true, false, 3},
        {"( ALL ,x) ;", 3, true, false, 3},
        {"(aLl;", 3, false, false, 3},
        {"(each, c, COM) ;", 3, false, false, 2},
        {"(all", 3, false, false, 2},
        {"x(all,c,COM) ;", 3, false, false, 1},
        {"(x) ;", 1, true, false, 1},
        {"(All x ;", 2, true, false, 2},
        {"(all %", 3, false, true, 3},
        {"", 3, false, false, -1},
        {"(\"all\", ;", 3, false, false, 2},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.body);
        const auto text = statement(c.body);
        const int32_t start = parser_state::vars().rdcpos;
        // Both start out opposite to the expected value, so a look-ahead that left one unset would
        // fail.
        bool syer = !c.syer;
        bool answer = !c.answer;
        run_state::run([&] { mrsiq(c.nmchrq, syer, answer, text, errmes); });
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(syer, c.syer);
        // Read the same number of tokens again from the start to find where it stopped.
        const int32_t stopped = parser_state::vars().rdcpos;
        if (c.tokens_read < 0) {
            EXPECT_EQ(stopped, store.en(2));
            continue;
        }
        parser_state::vars().rdcpos = start;
        for (int32_t k = 0; k < c.tokens_read; ++k) run_state::run([&] { next(text); });
        EXPECT_EQ(stopped, parser_state::vars().rdcpos);
    }
}

TEST_F(reading, saved_position_is_read_again_after_a_look_ahead) {
    const auto text = statement("(all, c, COM) x ;");
    bool syer = false;
    bool answer = false;
    mrssrp(errmes);
    mrsiq(3, syer, answer, text, errmes);
    ASSERT_TRUE(answer);
    mrsrrp(errmes);
    // The restore uses up the saved position; a_restore_needs_a_saved_position shows a second
    // restore stopping.
    EXPECT_FALSE(parser_state::vars().stok);
    const statement_token tk = next(text);
    EXPECT_TRUE(tk.is('o', "("));
    EXPECT_EQ(tk.sttok, body_pos(1));
}

// There is one saved position, not a stack: the second save stands before b, so the restore
// returns there and a is not read again.
TEST_F(reading, a_second_save_replaces_the_first) {
    const auto text = statement("a b c ;");
    mrssrp(errmes);
    next(text);
    mrssrp(errmes);
    next(text);
    mrsrrp(errmes);
    EXPECT_EQ(next(text).text(), "b");
}

TEST_F(reading, a_restore_needs_a_saved_position) {
    mrssrp(errmes);
    mrsrrp(errmes);
    const auto o = run_state::must_stop([&] { mrsrrp(errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-values not stored"));
    EXPECT_TRUE(contains(o.out, "MRSRRP"));
}

TEST_F(reading, look_ahead_of_an_unexpected_length_stops) {
    const auto text = statement("(all, c, COM) ;");
    // The values just outside the accepted 1 to 3.
    for (const int32_t n : {0, 4}) {
        bool syer = false;
        bool answer = false;
        const auto o = run_state::must_stop([&] { mrsiq(n, syer, answer, text, errmes); });
        EXPECT_EQ(o.status, 4);
        EXPECT_TRUE(contains(o.out, "E-Unexpected value of NMCHRQ"));
    }
}

// Line mode: the current line, its end as one blank, then the compiler's line reader.
TEST_F(reading, line_mode_reads_the_current_line) {
    auto text = statement("a ;");
    text.extras = false;
    auto& s = parser_state::vars();
    fixed::assign(s.rdlin, "xy");
    // With rdlen 2, two calls return x and y, and the third returns the line end as a blank with
    // rdcpos at rdlen + 1 = 3. The fourth needs a new line and goes to MRSGNL, which here only
    // reports.
    s.rdlen = 2;
    s.rdcpos = 0;
    bool eof = false;
    bool eol = false;
    char ch = ' ';
    std::string got;
    for (int k = 0; k < 2; ++k) {
        mrsgnc(false, eof, eol, ch, text, errmes);
        EXPECT_FALSE(eol);
        got += ch;
    }
    EXPECT_EQ(got, "xy");
    mrsgnc(false, eof, eol, ch, text, errmes);
    EXPECT_TRUE(eol);
    EXPECT_EQ(ch, ' ');
    EXPECT_EQ(s.rdcpos, 3);
    const auto o = run_state::run([&] { mrsgnc(false, eof, eol, ch, text, errmes); });
    EXPECT_TRUE(contains(o.out, "MRSGNL"));
    EXPECT_EQ(fixed::trim(errmes), "E-Routine should not be called");

    // Beyond rdlen + 1 = 3, the last position that reading this line reaches.
    s.rdcpos = 5;
    const auto bad = run_state::must_stop([&] { mrsgnc(false, eof, eol, ch, text, errmes); });
    EXPECT_EQ(bad.status, 4);
    EXPECT_TRUE(contains(bad.out, "E-Unexpected value of RDCPOS"));
}

}  // namespace
