/*
 * Checks the two error reports, mrsse2 for syntax and mrsme2 for semantics, and the name lookup
 * mrsmcv. The reports are given a position in the whole store and must turn it into one within the
 * statement, while counting the error and clearing flags in the shared parser state. Further tests
 * cover the conditions under which a report stops the run or hands over to another routine.
 */
#include "extra/parser_reports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parser_state_fixture.h"
#include "tables/program_hooks.h"

namespace {

using run_state::contains;

class reports : public parser_state_test::fixture {};

TEST_F(reports, syntax_and_semantic_reports_count_and_clear_their_flags) {
    const auto text = statement("abc def ;");
    auto& s = parser_state::vars();
    auto o = run_state::run([&] { mrsse2(0, body_pos(5), text, errmes); });
    EXPECT_EQ(s.nsyer, 1);
    EXPECT_FALSE(s.kvok);
    EXPECT_FALSE(s.kvsyok);
    EXPECT_FALSE(s.semok);
    // The excerpt with its marker under "d", and the position within the statement.
    EXPECT_TRUE(contains(o.out, "  xset abc def ;\n"));
    // The marker line has 2 blanks of margin and 9 more for "xset abc ", which puts the "?" under
    // the "d".
    EXPECT_TRUE(contains(o.out, "\n" + std::string(11, ' ') + "?\n"));
    EXPECT_TRUE(contains(o.out, "Semantic error in Command file statement number 2 near"));
    // "xset " takes 5 characters, so character 5 of the body is number 10 of the statement; the
    // second report, at body character 1, gives 6.
    EXPECT_TRUE(contains(o.out, "character number 10."));
    EXPECT_TRUE(fixed::is_blank(errmes));

    // The first report cleared all three flags. They are set again to show that a semantic report
    // leaves kvsyok alone.
    s.kvok = true;
    s.kvsyok = true;
    s.semok = true;
    o = run_state::run([&] { mrsme2(0, body_pos(1), text, errmes); });
    EXPECT_EQ(s.nsmer, 1);
    EXPECT_EQ(s.nsyer, 1);
    EXPECT_FALSE(s.kvok);
    EXPECT_FALSE(s.semok);
    EXPECT_TRUE(s.kvsyok);
    EXPECT_TRUE(contains(o.out, "character number 6."));
    // The reports write nothing of their own to the Information file.
    EXPECT_EQ(inf_text(), "");
}

TEST_F(reports, a_position_outside_the_statement_stops) {
    const auto text = statement("abc ;");
    // Four positions past the end of statement 2, which is also the last in the store.
    const auto o = run_state::must_stop([&] { mrsse2(0, store.en(2) + 4, text, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-CMCHPS is out of range"));
}

TEST_F(reports, semantic_report_without_semantic_checks_stops) {
    const auto text = statement("abc ;");
    parser_state::vars().semchk = false;
    const auto o = run_state::must_stop([&] { mrsme2(0, body_pos(1), text, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-Cannot be semantic error if SEMCHK is FALSE"));
    // The stop comes before the error is counted.
    EXPECT_EQ(parser_state::vars().nsmer, 0);
}

TEST_F(reports, line_mode_hands_over_to_the_compiler) {
    auto text = statement("abc ;");
    text.extras = false;
    for (const bool syntax : {true, false}) {
        // The first pass leaves its text in errmes, which would otherwise satisfy the check of the
        // second pass.
        errmes = fixed::blanks(70);
        const auto o = run_state::run([&] {
            if (syntax) {
                mrsse2(7, 1, text, errmes);
            } else {
                mrsme2(7, 1, text, errmes);
            }
        });
        EXPECT_TRUE(contains(o.out, syntax ? "MRSSE" : "MRSME"));
        EXPECT_EQ(fixed::trim(errmes), "E-Routine should not be called");
    }
    // Handing over counts nothing here.
    EXPECT_EQ(parser_state::vars().nsyer, 0);
    EXPECT_EQ(parser_state::vars().nsmer, 0);
}

// Coefficients are searched before variables, so "Both", present in both lists, comes back as 'c'.
// Letter case and trailing blanks do not matter, but "pr" shows that the start of a name is not
// enough.
TEST_F(reports, coefficient_or_variable_lookup) {
    const std::vector<std::string> csnam = {"PRICE       ", "BOTH        ", "LATE        ", "HIDDEN      "};
    const std::vector<std::string> vcnam = {"p           ", "both        ", "HIDDEN      "};
    // Only coefficient 3, LATE, is post-sim; a variable or an unknown name gets a blank instead of
    // a letter.
    program_hooks::vars().mrscsp = [](int32_t csno, std::string& ch, std::string&) { ch = csno == 3 ? "y" : "n"; };
    struct case_ {
        std::string name;
        bool found;
        char which;
        int32_t pos;
        char postsimch;
    };
    // Only 3 coefficients and 2 variables are in use.
    const std::vector<case_> cases = {
        {"price", true, 'c', 1, 'n'},   {"Both", true, 'c', 2, 'n'}, {"late  ", true, 'c', 3, 'y'},
        {"P", true, 'v', 1, ' '},       {"pr", false, ' ', 0, ' '},  {"HIDDEN", false, ' ', 0, ' '},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        // Each result starts with a value the case does not expect, so one that mrsmcv fails to
        // set is noticed.
        bool found = !c.found;
        char which = 'x';
        int32_t pos = -1;
        char postsimch = 'x';
        mrsmcv(c.name, found, which, pos, 3, csnam, 2, vcnam, postsimch, errmes);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(which, c.which);
        EXPECT_EQ(pos, c.pos);
        EXPECT_EQ(postsimch, c.postsimch);
    }
}

}  // namespace
