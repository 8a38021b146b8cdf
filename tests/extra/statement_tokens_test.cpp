/*
 * Drives the scanner that cuts a Command-file statement into typed tokens, and compares type,
 * text, position and length with values worked out by hand. A body is put into the store by the
 * fixture's statement(), and next() then yields one token per call until the end token "f". The
 * counters and flags in parser_state::vars() outlast a call, so tests that scan several bodies
 * reset them or compare with an earlier count. The later tests call mrsnt2 and mrsxw directly, to
 * choose the token capacity, the keyword or the mode themselves.
 */
#include "extra/statement_tokens.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "parser_state_fixture.h"

namespace {

using parser_state_test::fixture;
using run_state::contains;

class tokens : public fixture {
protected:
    // The tokens up to and including the end token "f" (type letter and text).
    std::vector<std::pair<char, std::string>> stream(const parser_state::statement_text& text) {
        std::vector<std::pair<char, std::string>> out;
        // The bound makes a scanner that never gives "f" fail the comparison instead of hanging
        // the test. The longest stream in the cases below has 13 tokens, so 50 cuts nothing off.
        for (int k = 0; k < 50; ++k) {
            const statement_token tk = next(text);
            out.emplace_back(tk.type, std::string(tk.text()));
            if (tk.type == 'f') break;
        }
        return out;
    }
    std::vector<std::pair<char, std::string>> tokens_of(const std::string& body) {
        const auto text = statement(body);
        std::vector<std::pair<char, std::string>> out;
        run_state::run([&] { out = stream(text); });
        return out;
    }
};

struct stream_case {
    std::string body;
    std::vector<std::pair<char, std::string>> expected;  // before the final ";" and "f"
};

// Pins how neighbouring characters join. "<=" is one operator LE, but a blank inside "< =" splits
// it into LT and "=". "-+" and "++" stay whole, while "+-" and "--" give two operators each.
// Keywords are known in either case and come back in capitals, whereas ORE and IFs stay names as
// written. An empty string or long name comes back as one blank.
TEST_F(tokens, streams) {
    const std::vector<stream_case> cases = {
        {"x<=1", {{'n', "x"}, {'o', "LE"}, {'d', "1"}}},
        {"x< =1", {{'n', "x"}, {'o', "LT"}, {'o', "="}, {'d', "1"}}},
        {"a<>b", {{'n', "a"}, {'o', "NE"}, {'n', "b"}}},
        {"a>=b>c", {{'n', "a"}, {'o', "GE"}, {'n', "b"}, {'o', "GT"}, {'n', "c"}}},
        {"a+-b", {{'n', "a"}, {'o', "+"}, {'o', "-"}, {'n', "b"}}},
        {"a-+b++c--d", {{'n', "a"}, {'o', "-+"}, {'n', "b"}, {'o', "++"}, {'n', "c"}, {'o', "-"}, {'o', "-"}, {'n', "d"}}},
        {"a(i)<=b", {{'n', "a"}, {'o', "("}, {'n', "i"}, {'o', ")"}, {'o', "LE"}, {'n', "b"}}},
        {"12.50 2x 1. 007", {{'r', "12.50"}, {'n', "2x"}, {'r', "1."}, {'d', "007"}}},
        {".5e3", {{'r', ".5"}, {'n', "e3"}}},
        {"\"file.txt\" #long name; with ! in it#", {{'q', "file.txt"}, {'i', "long name; with ! in it"}}},
        {"\"\" ##", {{'q', " "}, {'i', " "}}},
        {"sum Or nOT maxs ORE prod mins IFs", {{'o', "SUM"}, {'o', "OR"}, {'o', "NOT"}, {'o', "MAXS"}, {'n', "ORE"}, {'o', "PROD"}, {'o', "MINS"}, {'n', "IFs"}}},
        {"$pos $POS a_b@c", {{'$', "$POS"}, {'$', "$POS"}, {'n', "a_b@c"}}},
        {"a\tb \t ", {{'n', "a"}, {'n', "b"}}},
        {"{}[]^:&*/\\,", {{'o', "{"}, {'o', "}"}, {'o', "["}, {'o', "]"}, {'o', "^"}, {'o', ":"}, {'o', "&"}, {'o', "*"}, {'o', "/"}, {'o', "\\"}, {'o', ","}}},
    };
    // Taken by value, because the two closing tokens are appended to the case's own list. "x<=1"
    // is scanned as "x<=1 ;" and must give n "x", o "LE", d "1", o ";" and f " ".
    for (stream_case c : cases) {
        c.expected.emplace_back('o', ";");
        c.expected.emplace_back('f', " ");
        EXPECT_EQ(tokens_of(c.body + " ;"), c.expected) << c.body;
    }
    // Nothing resets nsyer inside the loop, so this one check covers the bodies of all cases.
    EXPECT_EQ(parser_state::vars().nsyer, 0);
}

TEST_F(tokens, positions_and_lengths) {
    const auto text = statement("ab \"q r\" <= ;");
    statement_token tk = next(text);
    EXPECT_EQ(tk.sttok, body_pos(1));
    EXPECT_EQ(tk.ltoken, 2);
    tk = next(text);
    EXPECT_EQ(tk.type, 'q');
    EXPECT_EQ(tk.sttok, body_pos(4));  // the opening mark
    EXPECT_EQ(tk.ltoken, 3);
    // The read position rests on the closing mark, not after it: the string opens at 4, holds
    // three characters and closes at 8. The next call must therefore start one further on, or it
    // would take the mark as a new opening.
    EXPECT_EQ(parser_state::vars().rdcpos, body_pos(8));  // on the closing mark
    tk = next(text);
    EXPECT_EQ(tk.sttok, body_pos(10));
    EXPECT_EQ(tk.ltoken, 2);
    // The text is blank-padded to the token's full capacity, so ltoken, not the size of the
    // string, tells how much of it counts: 2 for "LE", followed by 253 blanks.
    EXPECT_EQ(tk.token.size(), 255u);
    EXPECT_EQ(tk.token.substr(2), std::string(253, ' '));
    tk = next(text);
    EXPECT_TRUE(tk.is('o', ";"));
    EXPECT_EQ(tk.sttok, store.en(2));
    // Asking again after the end is allowed: "f" is repeated and its position stays at the end of
    // the statement.
    for (int k = 0; k < 2; ++k) {
        tk = next(text);
        EXPECT_EQ(tk.type, 'f');
        EXPECT_EQ(tk.sttok, store.en(2));
        EXPECT_EQ(tk.ltoken, 1);
    }
}

struct error_case {
    std::string body;
    int32_t column;  // position within the body of the report
    std::string message;
    std::vector<std::pair<char, std::string>> expected;  // the whole stream before "f"
};

// After an error the scan goes on, and the faulty piece is replaced by one "e" token. In "1.2.3"
// the second dot, in column 4, is the error, "1.2" is lost and "3" follows as a whole number. An
// unclosed string or long name swallows the ";" as well, so only "f" comes after it.
TEST_F(tokens, errors_are_reported_once_with_their_message) {
    const std::pair<char, std::string> bad{'e', " "};
    const std::pair<char, std::string> end{'o', ";"};
    const std::vector<error_case> cases = {
        {"a ! note ;", 3, " MIRTA-like comments are not allowed in \"extra\" statements.", {{'n', "a"}, bad, {'n', "note"}, end}},
        {"% ;", 1, " Unexpected character '%'.\n   [ICHAR value is 37.]", {bad, end}},
        {"$position ;", 9, " Unexpected word.", {bad, end}},
        {"$del_newton ;", 11, " Unexpected word.", {bad, end}},
        {"$ ;", 1, " Unexpected word.", {bad, end}},
        {". x ;", 1, " Not a real number. (No digit before or after dot.)", {bad, {'n', "x"}, end}},
        {"abc.d ;", 4, " Not a real number. (No digit before or after dot.)", {{'n', "abc"}, bad, {'n', "d"}, end}},
        {"1.2.3 ;", 4, " Two decimal points.", {bad, {'d', "3"}, end}},
        {"\"abc ;", 6, " Expected '\"'.", {bad}},
        {"#abc\" ;", 7, " Expected '#'.", {bad}},
    };
    for (const error_case& c : cases) {
        SCOPED_TRACE(c.body);
        // Each case expects exactly one error and three flags turned false, so the state must
        // start afresh. semchk is set after the reset so that the reset cannot undo it.
        parser_state::vars().reset();
        parser_state::vars().semchk = true;
        const auto text = statement(c.body);
        const std::size_t inf_before = inf_text().size();
        std::vector<std::pair<char, std::string>> got;
        const auto o = run_state::run([&] { got = stream(text); });
        auto expected = c.expected;
        expected.emplace_back('f', " ");
        EXPECT_EQ(got, expected);
        const auto& s = parser_state::vars();
        EXPECT_EQ(s.nsyer, 1);
        EXPECT_FALSE(s.kvok);
        EXPECT_FALSE(s.kvsyok);
        EXPECT_FALSE(s.semok);
        EXPECT_TRUE(contains(o.out, "Semantic error in Command file statement number 2 near"));
        // Reported character numbers run five ahead of the column in the body: the "!" in column 3
        // of "a ! note ;" is reported as character 8.
        EXPECT_TRUE(contains(o.out, "character number " + std::to_string(c.column + 5) + "."));
        EXPECT_TRUE(contains(o.out, c.message.substr(0, c.message.find('\n'))));
        // The Information file gains the whole message and nothing else, both lines of it for "%",
        // while the terminal output is searched for the first line only.
        EXPECT_EQ(inf_text().substr(inf_before), c.message + "\n");
    }
}

TEST_F(tokens, debug_switch_84_keeps_the_newton_word_a_name) {
    // The array counts from 0, so index 83 is switch 84. Without it the same word is an error, as
    // the "$del_newton" case shows; with it the word keeps its own capitals too.
    parser_state::vars().debug[83] = 1;
    const auto text = statement("$DEL_Newton ;");
    const statement_token tk = next(text);
    EXPECT_EQ(tk.type, 'n');
    EXPECT_EQ(tk.text(), "$DEL_Newton");
}

// A token text of 8 characters: strings, names and numbers that fit are taken whole; one
// character more is a syntax error at the last character that fitted.
TEST_F(tokens, the_callers_capacity_limits_every_token) {
    struct capacity_case {
        std::string body;
        char type;
        std::string message;
    };
    const std::vector<capacity_case> cases = {
        {"\"12345678\" ;", 'q', ""},
        {"\"123456789\" ;", 'e', " Expected '\"'."},
        {"abcdefgh ;", 'n', ""},
        {"abcdefghi ;", 'e', " Word or number longer than 8 characters."},
        {"1234.678 ;", 'r', ""},
        {"1234.6789 ;", 'e', " Word or number longer than 8 characters."},
        {"12345678. ;", 'e', " Word or number longer than 8 characters."},
    };
    for (const capacity_case& c : cases) {
        SCOPED_TRACE(c.body);
        parser_state::vars().nsyer = 0;
        const auto text = statement(c.body);
        statement_token tk;
        // The size of the string handed in is the capacity. The scanner must leave that size at 8
        // whether the token fits or not.
        tk.token = std::string(8, ' ');
        const auto o = run_state::run([&] { mrsnt2(false, tk, text, errmes); });
        EXPECT_EQ(tk.type, c.type);
        EXPECT_EQ(tk.token.size(), 8u);
        if (c.message.empty()) {
            EXPECT_EQ(tk.ltoken, 8);
            EXPECT_EQ(parser_state::vars().nsyer, 0);
            continue;
        }
        EXPECT_EQ(tk.token, std::string(8, ' '));
        EXPECT_EQ(parser_state::vars().nsyer, 1);
        // The report points at the eighth character of the token's text.
        const int32_t first = c.body[0] == '"' ? 2 : 1;
        // The opening mark does not count towards the capacity. For "123456789" in marks the text
        // starts in column 2, so the error lies in column 9 and is reported as character 14; for
        // abcdefghi it is column 8 and character 13.
        EXPECT_EQ(parser_state::vars().rdcpos, body_pos(first + 7));
        EXPECT_TRUE(contains(o.out, "character number " + std::to_string(first + 7 + 5) + "."));
        EXPECT_TRUE(contains(o.out, c.message));
    }
}

TEST_F(tokens, keyword_check) {
    struct keyword_case {
        std::string token;
        char type;
        bool syer;
    };
    const std::vector<keyword_case> cases = {
        {"size", 'n', false}, {"SiZe", 'n', false}, {"siz", 'n', true}, {"sizes", 'n', true}, {"size", 'q', true},
    };
    const auto text = statement("size ;");
    for (const keyword_case& c : cases) {
        SCOPED_TRACE(c.token);
        // Starts as the opposite of the expected answer, so the case fails if mrsxw leaves the
        // flag untouched.
        bool syer = !c.syer;
        // Errors add up over the cases, hence the comparison with the count before the call. The
        // word must match in full, in either case, and be of type "n": "siz", "sizes" and a quoted
        // "size" each add one.
        const int before = parser_state::vars().nsyer;
        const auto o = run_state::run(
            [&] { mrsxw(c.token, c.type, 0, body_pos(1), "SIZE", parser_state_test::infun, syer, text, errmes); });
        EXPECT_EQ(syer, c.syer);
        EXPECT_EQ(parser_state::vars().nsyer, before + (c.syer ? 1 : 0));
        EXPECT_EQ(contains(o.out, " Expecting 'SIZE'.\n"), c.syer);
    }
    EXPECT_TRUE(contains(inf_text(), " Expecting 'SIZE'.\n"));
}

TEST_F(tokens, line_mode_hands_over_to_the_compiler) {
    auto text = statement("a ;");
    text.extras = false;
    statement_token tk;
    // With extras false no token is expected; the call must end in the error that names MRSGNT.
    const auto o = run_state::run([&] { mrsnt2(false, tk, text, errmes); });
    EXPECT_TRUE(contains(o.out, "MRSGNT"));
    EXPECT_EQ(fixed::trim(errmes), "E-Routine should not be called");
}

}  // namespace
