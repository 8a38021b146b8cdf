/*
 * Checks the wording and the effects of the error trail lines, the case swap and the small
 * consistency checks on integers and texts. Each call runs inside run, which captures the output
 * and gives status -1 when the call returned without ending the run. A failed check leaves its
 * outcome in three places that must agree: the exit status, the printed explanation and errmes.
 */
#include "base/error_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "support/run_state.h"

namespace {

using run_state::contains;
using run_state::run;

class ErrorText : public run_state::dir_test {};

// With 31 characters before the name and one after it, a name of 48 makes a line of exactly 80.
// One character more and the message about the failed write takes the line's place.
TEST_F(ErrorText, TrailLineFitsNamesUpTo48Characters) {
    const std::string name48(48, 'N');
    EXPECT_EQ(run([&] { peret(name48); }).out, "   (ERROR RETURN FROM ROUTINE: " + name48 + ")\n");
    EXPECT_EQ(run([&] { peret(name48 + "N"); }).out, "  **ERROR during internal write in PERET.\n");
    // Trailing blanks of the name stay inside the parentheses.
    EXPECT_EQ(run([] { peret("KVREC "); }).out, "   (ERROR RETURN FROM ROUTINE: KVREC )\n");
}

// The error text loses its trailing blanks, but an entirely blank one still shows as one blank.
// Its line also ends at 80 characters: 4 before the text, 75 of text and 1 after. A text that is
// too long loses just its own line, whereas a name that is too long loses all three.
TEST_F(ErrorText, TrailWithErrorText) {
    EXPECT_EQ(run([] { peretm("SUB", fixed::make("E-Insufficient memory", 40)); }).out,
              " \n   (ERROR RETURN FROM ROUTINE: SUB)\n   (E-Insufficient memory)\n");
    EXPECT_EQ(run([] { peretm("SUB", fixed::blanks(40)); }).out,
              " \n   (ERROR RETURN FROM ROUTINE: SUB)\n   ( )\n");
    const std::string e75 = "E-" + std::string(73, 'x');
    EXPECT_EQ(run([&] { peretm("SUB", e75); }).out,
              " \n   (ERROR RETURN FROM ROUTINE: SUB)\n   (" + e75 + ")\n");
    EXPECT_EQ(run([&] { peretm("SUB", e75 + "x"); }).out,
              " \n   (ERROR RETURN FROM ROUTINE: SUB)\n  **ERROR during internal write in PERETM.\n");
    EXPECT_EQ(run([] { peretm(std::string(49, 'N'), "E-x"); }).out,
              "  **ERROR during internal write in PERETM.\n");
}

// Only as many characters as the shorter text has are changed: five of the six z are replaced in
// the first call, and the third letter of abc is dropped in the second.
TEST_F(ErrorText, CaseSwapCoversTheShorterLength) {
    std::string errmes = fixed::blanks(20);
    std::string final = "zzzzzz";
    chcs("aB1 _", final, errmes);
    EXPECT_EQ(final, "Ab1 _z");
    std::string shorter = "zz";
    chcs("abc", shorter, errmes);
    EXPECT_EQ(shorter, "AB");
    char c = ' ';
    chcs1('\xC4', c, errmes);  // codes above 127 are not letters
    EXPECT_EQ(c, '\xC4');
}

TEST_F(ErrorText, EqualIntegersPassQuietly) {
    std::string errmes = fixed::blanks(40);
    const auto o = run([&] {
        tsteqi(4, 4, "E 1 410", errmes);
        tstlei(5, 5, "E 1 420", errmes);
        tstlei(-3, 5, "E 1 430", errmes);
        tsteqc("ab", "ab", "E 1 440", errmes);
    });
    EXPECT_EQ(o.status, -1);
    EXPECT_EQ(o.out, "");
    EXPECT_TRUE(fixed::is_blank(errmes));
}

// Each failure prints its explanation first and ends with status 4. The site code is split up for
// errmes: "E 1 410" becomes type 1, position 410.
TEST_F(ErrorText, FailedChecksExplainAndEndAsInternalError) {
    struct check_case {
        std::string what;
        std::function<void(std::string&)> check;
        std::string explanation;
    };
    const std::vector<check_case> cases = {
        {"tsteqi", [](std::string& e) { tsteqi(3, 4, "E 1 410", e); },
         " \n  %% Two unequal integers should have been equal.\n   Their values are 3 and 4.\n  \n"},
        {"tstlei", [](std::string& e) { tstlei(6, 5, "E 1 410", e); },
         " \n  %% One integer with value 6  should not have been greater than 5.\n  \n"},
        {"tsteqc", [](std::string& e) { tsteqc("ab ", "AB ", "E 1 410", e); },
         // The first soft break lies 81 positions into the message: due, although a hard
         // new line came before it.
         " \n  %% Unequal character variables should have been equal.\n   Their values are \n 'ab' and "
         "'AB'.\n  \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The flags outlast a single call, so each case starts from reset ones and not from what
        // the previous stop left.
        run_control::flags().reset();
        std::string errmes = fixed::blanks(40);
        const auto o = run([&] { c.check(errmes); });
        EXPECT_EQ(o.status, 4);
        // Only the start of the output is compared, so whatever the stop itself prints afterwards
        // does not matter.
        EXPECT_EQ(o.out.substr(0, c.explanation.size()), c.explanation);
        EXPECT_EQ(fixed::trim(errmes), "E--TYPE: 1  POSITION: 410");
    }
}

TEST_F(ErrorText, SiteCodeNotAnErrorIsAFaultOfTheCaller) {
    std::string errmes = fixed::blanks(40);
    // The two integers are equal, so it is the site code alone, not beginning with E, that ends
    // the run here.
    auto o = run([&] { tsteqi(1, 1, "X", errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(fixed::trim(errmes), "E-invalid third argument in TSTEQI");
    EXPECT_TRUE(contains(o.out, "TSTEQI")) << o.out;

    // tstlei and tsteqc warn, mark errmes and compare nothing.
    run_control::flags().reset();
    errmes = fixed::make("xyz", 10);
    // 9 is greater than 1 and would fail the check, so status -1 shows that no comparison took
    // place.
    o = run([&] { tstlei(9, 1, "W 1 410", errmes); });
    EXPECT_EQ(o.status, -1);
    EXPECT_EQ(o.out, "  %%WARNING in subroutine 'TSTLEI'\n   ERRVAL is 'W 1 410'.\n");
    // Only the first character of errmes is overwritten; the rest of the old text stays.
    EXPECT_EQ(errmes, "Eyz       ");

    errmes = fixed::blanks(10);
    o = run([&] { tsteqc("a", "b", "W", errmes); });
    EXPECT_EQ(o.status, -1);
    EXPECT_EQ(o.out, "  %%WARNING in subroutine 'TSTEQC'\n   ERRVAL is 'W'.\n");
    EXPECT_EQ(errmes, "E         ");
}

// Texts that differ only in trailing blanks count as equal, so the call returns after the warning.
// The warning reaches errmes only when no error is waiting there.
TEST_F(ErrorText, TextsOfUnequalLengthsWarnThenCompare) {
    std::string errmes = fixed::blanks(30);
    auto o = run([&] { tsteqc("ab", "ab  ", "E 1 110", errmes); });
    EXPECT_EQ(o.status, -1);
    EXPECT_EQ(o.out, "  %%WARNING in subroutine 'TSTEQC'\n   Unequal lengths 2 and 4.\n");
    EXPECT_EQ(fixed::trim(errmes), "W-Warning in TSTEQC");

    // A pending error is kept.
    errmes = fixed::make("E-earlier", 30);
    o = run([&] { tsteqc("ab", "ab  ", "E 1 110", errmes); });
    EXPECT_EQ(fixed::trim(errmes), "E-earlier");
}

}  // namespace
