// The expression text rebuilder: statement text from token streams, brackets, sums and
// conditions, line breaks, and its errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/kv_dict_str_int.h"
#include "base/mrunits.h"
#include "base/termination.h"
#include "base/units.h"
#include "extra/expression_text.h"
#include "model/expression_stacks.h"
#include "statements/aritherror.h"
#include "support/child.h"
#include "support/run_state.h"
#include "token_streams.h"

namespace {

using run_state::contains;
using run_state::must_stop;
using token_records::records;
using token_streams::num;
using token_streams::op;
using token_streams::txt;

// Fixture for the rebuilder's terminal output. The tests hand print() or text_of() a short token
// list and compare the text that comes back; those that expect a stop or no output call mrcndm2
// themselves, because print() insists on a normal return and a closing blank line.
class ExpressionText : public run_state::test {
protected:
    token_streams::small_model model;
    // Handed to every call and blank at the start, so a test can tell a silent run (still 70
    // blanks) from one that left a message.
    std::string errmes = std::string(70, ' ');

    // The terminal lines of the text of the whole stream, without the blank line that
    // follows each.
    std::vector<std::string> print(const records& r, std::string_view caller = "mgpv") {
        // The stretch to print is given by its first and last record, counted from 1, so 1 to
        // r.size() covers the whole stream.
        const auto o = run_state::run([&] {
            mrcndm2(caller, 0, static_cast<int32_t>(r.size()), r, 1, static_cast<int32_t>(r.size()), "TER", 0,
                    model.tables(), errmes);
        });
        // Status -1 means that the call returned; a run that was ended carries its exit status
        // instead.
        EXPECT_EQ(o.status, -1) << o.out;
        std::vector<std::string> text;
        for (const auto& line : test_support::lines_of(o.out)) {
            // Warnings are kept as lines of their own, so a caller sees them beside the statement
            // text.
            if (fixed::is_blank(line)) continue;
            text.push_back(line);
        }
        // The loop has dropped the blank lines, so the closing one, two blanks wide, has to be
        // looked for in the raw output.
        EXPECT_TRUE(contains(o.out, "\n  \n")) << o.out;
        return text;
    }
    // For statements short enough for one terminal line. With no line at all the expectation fails
    // and an empty string is returned, so lines[0] is not read from an empty vector.
    std::string text_of(const std::vector<token_streams::token>& tokens) {
        const auto lines = print(token_streams::stream(tokens));
        EXPECT_EQ(lines.size(), 1u);
        return lines.empty() ? "" : lines[0];
    }
};

struct text_case {
    std::string what;
    std::vector<token_streams::token> tokens;
    std::string text;
};

TEST_F(ExpressionText, StatementsReadAsTheyWereWritten) {
    // In these cases index 1 prints as r and 2 as c, and an element prints as its quoted name
    // while the set token after it adds nothing. An offset binds to what precedes it: after np 3
    // the 2 lands outside the mapping, MAPREG(r)+2, while after jn 1 the -1 lands inside,
    // MAPREG(r-1). Brackets go by depth, starting with { then [ then (, and the fourth level is {
    // again; this is why the single bracket after LOGE prints as a brace.
    const std::vector<text_case> cases = {
        {"formula",
         {op("BFM"), num("rv", 1), num("in", 1), num("in", 2), op(":="), num("rv", 2), op("*"), num("rv", 1),
          num("in", 1), num("el", 2), num("st", 1), op("EFM")},
         "VALUE(r,c) = SCALAR * VALUE(r,\"eu\")"},
        {"scalar", {num("rv", 2)}, "SCALAR"},
        {"mapping and offsets",
         {num("rv", 1), num("np", 3), num("os", 2), num("in", 1), num("jn", 2), num("os", 1)},
         "VALUE(MAPREG(r)+2,c+1)"},
        {"mapped index with offset", {num("rv", 1), num("mp", 3), num("jn", 1), num("os", -1), num("in", 2)},
         "VALUE(MAPREG(r-1),c)"},
        {"parentheses", {op("("), op("("), op("("), op("("), num("rv", 2), op(")"), op(")"), op(")"), op(")")},
         "{[({SCALAR})]}"},
        {"three levels", {op("("), op("("), op("("), num("rv", 2), op(")"), op(")"), op(")")}, "{[(SCALAR)]}"},
        {"sum with condition",
         {op("RSUM"), num("in", 1), num("st", 1), op("BCOND"), num("rv", 2), op("GT"), txt("rc", "0"),
          op("ECOND"), num("rv", 1), num("in", 1), num("in", 2), op("ESUM")},
         "SUM(r,REG: SCALAR GT 0 , VALUE(r,c))"},
        {"integer sum", {op("ISUM"), num("in", 1), num("st", 1), num("rv", 2), op("ESUM")}, "SUM(r,REG,SCALAR)"},
        {"product, maximum, minimum",
         {op("IPROD"), num("in", 2), num("st", 2), num("rv", 2), op("EPROD"), op("R+"), op("MAXS"), num("in", 1),
          num("st", 1), num("rv", 2), op("EMAXS"), op("R-"), op("IMINS"), num("in", 1), num("st", 1), num("rv", 2),
          op("EMINS")},
         "PROD(c,COM,SCALAR) + MAXS(r,REG,SCALAR) - MINS(r,REG,SCALAR)"},
        {"index pointer argument", {num("rv", 1), num("i*", 3), num("in", 2)}, "VALUE(*03,c)"},
        {"index pointer sum", {op("RPROD"), num("i*", 3), num("st", 1), num("rv", 2), op("EPROD")},
         "SUM(*03,REG,SCALAR)"},
        {"quantifier with condition",
         {op("ALL"), num("in", 1), num("st", 1), op("BCOND"), num("rv", 2), op("NE"), txt("rc", "1.5"),
          op("ECOND"), num("rv", 2), op("EALL")},
         "(ALL,r,REG:  SCALAR NE 1.5 ) SCALAR"},
        {"quantifier", {op("ALL"), num("in", 2), num("st", 2), num("rv", 2)}, "(ALL,c,COM) SCALAR"},
        {"conditional expression",
         {op("BICE"), op("BCOND"), num("rv", 2), op("LE"), txt("rc", "0"), op("ECOND"), num("rv", 2), op("ECE")},
         " IF( SCALAR LE 0 , SCALAR)"},
        {"logic", {op("NOT"), num("rv", 2), op("AND"), num("rv", 2), op("OR"), num("rv", 2)},
         " NOT SCALAR AND SCALAR OR  SCALAR"},
        {"function and power",
         {txt("fn", "LOGE"), op("("), num("rv", 2), op(")"), op("^"), txt("rc", "2"), op("/"), op("RN"),
          num("rv", 2)},
         "LOGE{SCALAR}^2 / -SCALAR"},
        {"position", {txt("$p", ""), num("in", 1), num("st", 1)}, "$POS(r , REG )"},
        {"lone element", {num("el", 3), num("st", 1), op("IN"), num("st", 1)}, "\"row\" IN REG"},
        {"variables", {num("vv", 1), num("in", 1), op("V+"), num("vv", 2), op("SM"), num("rv", 2)},
         "p_x(r) + Zero * SCALAR"},
        {"separators", {num("rv", 2), op(","), num("rv", 2), op(";"), num("rv", 2), op("!"), op("RP")},
         "SCALAR , SCALAR ; SCALAR !"},
        {"markers print nothing",
         {op("BEQ"), op("BUD"), op("BFARG"), num("rv", 2), op("EFARG"), op("EUD"), op("EEQ")}, "SCALAR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The seven blanks are the left margin of a terminal line; leading blanks in a case's own
        // text, as before IF and NOT, come on top of it.
        EXPECT_EQ(text_of(c.tokens), "       " + c.text);
    }
    // Checked once after the loop, since a message left by any of the cases would still show here
    // unless a later one blanked it.
    EXPECT_EQ(errmes, std::string(70, ' '));
}

TEST_F(ExpressionText, ConditionArraysAreNamedByTheStatementKind) {
    // A negative rv number stands for a condition array, which has no header name to print. Its
    // name comes from the statement kind in the shared aritherror state, so that has to be set
    // before each call.
    const std::vector<token_streams::token> tokens = {num("rv", -1), num("in", 1)};
    aritherror::vars().currentigtp = "as";
    EXPECT_EQ(text_of(tokens), "       Assertion(r)");
    aritherror::vars().currentigtp = "st";
    EXPECT_EQ(text_of(tokens), "       Data dependent set(r)");
    aritherror::vars().currentigtp = "fm";
    const records r = token_streams::stream(tokens);
    // The same two tokens that printed above now stop the run, as kind "fm" has no name for such
    // an array.
    const auto o = must_stop([&] { mrcndm2("mgpv", 0, 2, r, 1, 2, "TER", 0, model.tables(), errmes); });
    EXPECT_TRUE(contains(o.out, "E-unexpected currentIGTP with tkint<0")) << o.out;
}

TEST_F(ExpressionText, LongStatementsBreakBetweenPiecesOnly) {
    // Builds a sum of 12 equal terms, both as tokens and as the one long line it would be without
    // breaks. That line has 13 + 12 * 31 + 11 * 3 = 418 characters, far more than three terminal
    // lines can hold.
    std::vector<token_streams::token> tokens = {num("rv", 1), num("in", 1), num("in", 2), op(":=")};
    std::string single = "VALUE(r,c) = ";
    for (int32_t i = 0; i < 12; ++i) {
        if (i > 0) {
            tokens.push_back(op("R+"));
            single += " + ";
        }
        tokens.insert(tokens.end(), {num("rv", 2), op("*"), num("rv", 1), num("mp", 3), num("in", 1), num("el", 1),
                                     num("st", 1)});
        single += "SCALAR * VALUE(MAPREG(r),\"usa\")";
    }
    const auto lines = print(token_streams::stream(tokens));
    // Ends the test here when the text was not broken up, because the checks below would then say
    // nothing about breaks.
    ASSERT_GT(lines.size(), 3u);
    std::string joined;
    for (const auto& line : lines) {
        EXPECT_LE(line.size(), 77u) << line;  // the terminal's blank, then 75 columns
        EXPECT_EQ(line.substr(0, 7), "       ") << line;
        // A continuation line starts right at the margin: the blank that leads an operator such as
        // " + " must not push it one column in.
        EXPECT_NE(line[7], ' ') << line;
        joined += line.substr(7);
    }
    // Pieces end or begin with the blanks of their operators, which a break drops at a line's end.
    std::string compact = single;
    std::erase(compact, ' ');
    std::erase(joined, ' ');
    // With blanks removed on both sides, equality shows that no piece was lost, doubled or moved
    // at a break.
    EXPECT_EQ(joined, compact);
}

TEST_F(ExpressionText, NothingIsPrintedForAnEmptyStretch) {
    const records r = token_streams::stream({num("rv", 2)});
    // The first record (2) lies after the last (1), which is a valid empty stretch: the call
    // returns without even the blank line that otherwise closes a statement, so print() cannot be
    // used here.
    const auto o = run_state::run([&] { mrcndm2("mgpv", 0, 1, r, 2, 1, "TER", 0, model.tables(), errmes); });
    EXPECT_EQ(o.status, -1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(errmes, std::string(70, ' '));
}

TEST_F(ExpressionText, UnexpectedTokensAreSkippedWithAWarning) {
    // Three of the six tokens cannot be part of a statement: records 2, 4 and 5, counted from 1.
    // The other three must still join up to a complete text.
    const auto lines = print(token_streams::stream(
        {num("rv", 2), num("ln", 1), op("R+"), op("EREAD"), txt("hd", "ABCD"), num("rv", 2)}));
    // Joined again into one string, so the checks do not depend on where among the lines the
    // warnings stand.
    const std::string out = [&] {
        std::string s;
        for (const auto& l : lines) s += l + "\n";
        return s;
    }();
    EXPECT_TRUE(contains(out, "%W Record number 2 ignored. TKTP is 'ln'.")) << out;
    // For an operator the type 'op' alone would not tell which one was skipped, so the warning
    // also quotes it.
    EXPECT_TRUE(contains(out, "%W Record number 4 ignored. TKTP is 'op'.  [TKOP=\"EREAD\"]")) << out;
    EXPECT_TRUE(contains(out, "%W Record number 5 ignored. TKTP is 'hd'.")) << out;
    EXPECT_TRUE(contains(out, "       SCALAR + SCALAR")) << out;
    // Skipping tokens does not end the run; the caller learns of it through this message alone,
    // which is the same however many were skipped.
    EXPECT_EQ(fixed::trim(errmes), "W-Unexpected token encountered in MRCNDM2");
    // One general warning is counted for each skipped token, hence 3.
    EXPECT_EQ(kv_dict_str_int::dict_str_int_get(termination::module_state().warning_count, m_str::str("general")), 3);
}

TEST_F(ExpressionText, BadCallsAndBrokenConstructsStop) {
    struct bad {
        std::vector<token_streams::token> tokens;
        std::string caller, mode, message;
    };
    // The first three cases use a token that prints well, so only the caller or the mode can cause
    // the stop. BCOND needs a sum, quantifier or conditional expression open before it, and ECOND
    // needs its BCOND. The negative rv number is refused outright for caller "mirta", whereas
    // "mgpv" would look up a name. The constant of 76 digits is one longer than the 75 columns of
    // a line, so no break can make room for it.
    const std::vector<bad> cases = {
        {{num("rv", 2)}, "other", "TER", "E-unexpected caller: other"},
        {{num("rv", 2)}, "mgpv", "XXX", "E-Invalid MODE value: XXX"},
        {{num("rv", 2)}, "mgpv", "FIL", "E-Invalid MODE value for mirta: FIL"},
        {{op("BCOND")}, "mgpv", "TER", "E-Expect TPMOSK > 0"},
        {{op("ECOND")}, "mgpv", "TER", "E-MOSK problem"},
        {{num("rv", -1), num("in", 1)}, "mirta", "TER", "E-Expecting tkint greater than 0"},
        {{txt("rc", std::string(76, '9'))}, "mgpv", "TER", "E-No room for continuation"},
    };
    for (const auto& c : cases) {
        const records r = token_streams::stream(c.tokens);
        const auto o = must_stop([&] {
            mrcndm2(c.caller, 0, static_cast<int32_t>(r.size()), r, 1, static_cast<int32_t>(r.size()), c.mode, 0,
                    model.tables(), errmes);
        });
        EXPECT_TRUE(contains(o.out, c.message)) << c.message << "\n" << o.out;
    }
}

TEST_F(ExpressionText, MappedElementsAndElementPositions) {
    // The offset belongs to the mapping, not to the element it maps.
    EXPECT_EQ(text_of({num("rv", 1), num("np", 3), num("os", 1), num("el", 1), num("st", 1), num("in", 2)}),
              "       VALUE(MAPREG(\"usa\")+1,c)");
    // Built from element 3 of set 1, which prints as "row" while the set keeps its own start; only
    // the changed start below makes it fail.
    const records r = token_streams::stream({num("rv", 1), num("el", 3), num("st", 1), num("in", 2)});
    model.stadd(1) = 2;  // element 3 of REG would lie past the store
    const auto o = must_stop([&] { mrcndm2("mgpv", 0, 4, r, 1, 4, "TER", 0, model.tables(), errmes); });
    EXPECT_TRUE(contains(o.out, "E-Unexpected eltpos")) << o.out;
}

class ExpressionTextFiles : public run_state::dir_test {};

TEST_F(ExpressionTextFiles, InformationFileLinesAndBoth) {
    token_streams::small_model model;
    units::open_options options;
    options.status = units::file_status::new_file;
    options.action = units::file_action::write;
    ASSERT_EQ(units::open(41, "run.inf", options), 0);
    // The modes INF and BOT find their unit here, not in the unit argument, which is 0 in both
    // calls.
    mrunits::vars().infun = 41;
    const records r = token_streams::stream({num("rv", 2), op("R+"), num("rv", 2)});
    std::string errmes(70, ' ');
    // INF writes to the Information file only and BOT to the terminal as well. The two calls
    // therefore leave one copy on the terminal and two in the file.
    const auto o = run_state::run([&] {
        mrcndm2("mgpv", 0, 3, r, 1, 3, "INF", 0, model.tables(), errmes);
        mrcndm2("mgpv", 0, 3, r, 1, 3, "BOT", 0, model.tables(), errmes);
    });
    EXPECT_EQ(o.out, "       SCALAR + SCALAR\n  \n");
    // Closed before it is read, so that all that was written is on disk.
    units::close(41, units::close_mode::keep);
    // The file has a deeper margin than the terminal, and its closing line is empty where the
    // terminal's holds two blanks.
    EXPECT_EQ(test_support::read_file("run.inf"), "          SCALAR + SCALAR\n\n          SCALAR + SCALAR\n\n");

    // The compiler's own output file.
    ASSERT_EQ(units::open(42, "out.txt", options), 0);
    // Mode FIL belongs to caller "mirta" and is refused for "mgpv". It writes to the unit passed
    // in, 42, and not to the Information file, with a narrower margin and no blank line after the
    // text.
    mrcndm2("mirta", 0, 3, r, 1, 3, "FIL", 42, model.tables(), errmes);
    units::close(42, units::close_mode::keep);
    EXPECT_EQ(test_support::read_file("out.txt"), "     SCALAR + SCALAR\n");
}

}  // namespace
