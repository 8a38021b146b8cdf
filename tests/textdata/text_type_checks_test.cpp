// Type checks, the order question, matrix comment lines and position texts of text data files.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "base/fixed_text.h"
#include "har/data_type_check.h"
#include "startup/input_support.h"
#include "support/run_state.h"
#include "tables/mrmgcom1.h"
#include "textdata/text_type_checks.h"

namespace {

using run_state::contains;

class TypeChecks : public run_state::test {
protected:
    std::string errmes = fixed::blanks(80);
};

TEST_F(TypeChecks, ExactCheckRefusesDoubleForRealThatTheLooseCheckTakes) {
    // Starts as true, so the refusal below has to be set by the check itself.
    bool dtok = true;
    auto r = run_state::run([&] { kvcdt('r', 'd', dtok, errmes); });
    EXPECT_FALSE(dtok);
    EXPECT_EQ(r.out, "  \n Expected real data but found double precision data on the file.\n");
    // The first argument asks for the exact check. With false, double data is taken where real is
    // expected, and nothing is printed.
    r = run_state::run([&] { kvcdt2(false, 'r', 'd', dtok, errmes); });
    EXPECT_TRUE(dtok);
    EXPECT_EQ(r.out, "");
    // Integer data for real is refused either way: the loose check forgives only the difference in
    // precision seen above.
    for (const bool exact : {true, false}) {
        r = run_state::run([&] { kvcdt2(exact, 'r', 'i', dtok, errmes); });
        EXPECT_FALSE(dtok);
        EXPECT_TRUE(contains(r.out, "Expected real data but found integer data")) << r.out;
    }
    // dtok is false after the loop, so the true expected here comes from this call.
    r = run_state::run([&] { kvcdt('c', 'c', dtok, errmes); });
    EXPECT_TRUE(dtok);
}

TEST_F(TypeChecks, UnknownExpectedTypeIsAnInternalError) {
    bool dtok = false;
    const auto r = run_state::must_stop([&] { kvcdt('x', 'r', dtok, errmes); });
    EXPECT_EQ(r.status, 4);
    EXPECT_TRUE(contains(r.out, "E-Unexpected EXTP: x")) << r.out;
    EXPECT_TRUE(contains(r.out, "KVCDT")) << r.out;
}

class OrderQuestion : public input_support::prompted_test {};

TEST_F(OrderQuestion, VectorsNeedNoQuestionAndTheAnswerChoosesTheOrder) {
    // A text that matches no order, so a call that leaves it alone is noticed.
    std::string dftopt = "xxx";
    auto r = run_state::run([&] { txortr(1, dftopt, errmes); });
    // A vector has no rows to choose between: the order is set to col and nothing is asked.
    EXPECT_EQ(dftopt, "col");
    EXPECT_EQ(r.out, "");
    // An empty line takes the default R shown in the prompt, and the answer may be in either case.
    const std::array<std::pair<std::string, std::string>, 3> cases{{{"\n", "row"}, {"c\n", "col"}, {"R\n", "row"}}};
    for (const auto& [answer, order] : cases) {
        // Each answer needs its own fresh start, followed by its input, before the question is
        // asked again.
        fresh();
        answers(answer);
        dftopt = "xxx";
        r = run_state::run([&] { txortr(2, dftopt, errmes); });
        EXPECT_EQ(r.status, -1) << r.out;
        EXPECT_EQ(dftopt, order) << answer;
        EXPECT_TRUE(contains(r.out, "Are you going to input the data in row order [R]")) << r.out;
    }
    // The order text keeps its length. With no characters there is no room for the answer, so it
    // stays empty after a call with three dimensions.
    std::string none;
    answers("c\n");
    run_state::run([&] { txortr(3, none, errmes); });
    EXPECT_TRUE(none.empty());
}

// s holds the start positions and n the sizes, argument by argument; acdim says how many of the
// seven are used.
struct position_case {
    int32_t acdim;
    std::array<int32_t, 7> s;
    std::array<int32_t, 7> n;
    std::string text;
};

TEST_F(TypeChecks, PositionTexts) {
    // A size of 1 prints the position alone, and a larger one prints start to start + size - 1, so
    // 1 and 5 give 1-5. A size of 0 prints 0. A negative start prints a % label numbered in order
    // of appearance: -4 and -9 become %1 and %2, whatever their sizes.
    const std::array<position_case, 5> cases{{
        {2, {3, 1}, {1, 5}, "(3, 1-5)"},
        {2, {-1, 1}, {1, 5}, "(%1, 1-5)"},
        {3, {-4, 2, -9}, {-1, 0, 7}, "(%1, 0, %2)"},
        {1, {10}, {1}, "(10)"},
        {7, {1, 1, 1, 1, 1, 1, 1}, {2, 1, 1, 1, 1, 1, 3}, "(1-2, 1, 1, 1, 1, 1, 1-3)"},
    }};
    for (const auto& c : cases) {
        std::string chr(40, ' ');
        int32_t lchar = 0;
        kvcpsz(c.acdim, c.s, c.n, chr, lchar, errmes);
        // lchar is the length of the text, and the rest of the 40 characters must stay blank, as
        // the trimmed comparison below confirms.
        EXPECT_EQ(chr.substr(0, static_cast<std::size_t>(lchar)), c.text);
        EXPECT_EQ(fixed::trim(chr), c.text);
        std::string chr2(40, ' ');
        int32_t lchar2 = 0;
        // This variant is also told the length of the arrays, 7, and must give the same text for
        // the same input.
        kvcpsz2(c.acdim, 7, c.s, c.n, chr2, lchar2, errmes);
        EXPECT_EQ(chr2, chr);
        EXPECT_EQ(lchar2, lchar);
    }
    // Above the int32_t limit of 2147483647. The end, 5000000000 + 3 - 1, has to be worked out in
    // 64 bits too.
    const std::array<int64_t, 2> starts{5000000000LL, 1};
    const std::array<int64_t, 2> sizes{3, 1};
    std::string chr(40, ' ');
    int32_t lchar = 0;
    kvcpsz3(2, 2, starts, sizes, chr, lchar, errmes);
    EXPECT_EQ(fixed::trim(chr), "(5000000000-5000000002, 1)");
}

TEST_F(TypeChecks, PositionTextStops) {
    struct stop_case {
        int32_t acdim;
        std::array<int32_t, 7> n;
        std::size_t room;
        std::string message;
        int status;
    };
    // The first three rows are bad arguments and stop with status 4. The last is valid, but "(1,
    // 1)" needs 6 characters and gets 5, which stops with status 1.
    const std::array<stop_case, 4> cases{{
        {0, {1}, 20, "E-Expected ACDIM at least 1", 4},
        {8, {1}, 20, "E-Cannot handle ACDIM>7. Use KVCPSZ2 instead?", 4},
        {1, {-2}, 20, "E-Unexpected N value", 4},
        {2, {1, 1}, 5, "E-CHAR not long enough", 1},
    }};
    for (const auto& c : cases) {
        std::string chr(c.room, ' ');
        int32_t lchar = 0;
        const auto r = run_state::must_stop([&] { kvcpsz(c.acdim, {1, 1}, c.n, chr, lchar, errmes); });
        EXPECT_EQ(r.status, c.status) << c.message;
        EXPECT_TRUE(contains(r.out, c.message)) << r.out;
        // The stop just tested must not affect the next case.
        run_state::reset_exit_settings();
    }
    std::string chr(20, ' ');
    int32_t lchar = 0;
    const std::array<int32_t, 1> s{1};
    // A size of -1 is refused here because the start is positive; in the table above it goes with
    // a negative start and is accepted.
    const std::array<int32_t, 1> n{-1};
    const auto r = run_state::must_stop([&] { kvcpsz2(1, 1, s, n, chr, lchar, errmes); });
    EXPECT_TRUE(contains(r.out, "E-Unexpected SizeArray value")) << r.out;
}

class MatrixComments : public run_state::test {
protected:
    void SetUp() override {
        run_state::test::SetUp();
        auto& m = mrmgcom1::vars();
        m.numst = 6;
        // Names have a fixed width of 12, which the four long ones fill exactly; REG and COM are
        // padded with blanks.
        m.stnam.assign(6, std::string(12, ' '));
        const std::array<std::string, 6> names{"REG", "COM", "SETNUMBER003", "SETNUMBER004", "SETNUMBER005",
                                               "SETNUMBER006"};
        for (int32_t s = 1; s <= 6; ++s) fixed::assign(m.stnam(s), names[static_cast<std::size_t>(s - 1)]);
    }
    std::string errmes = fixed::blanks(80);
    // Slot 0 is a filler: argument k counts from 1 and uses set k. The tests change meln and
    // csexp, and txsmhd writes to both.
    dimension_slots stn{0, 1, 2, 3, 4, 5, 6};
    dimension_slots meln{};
    size_array4 rqmap{1, 2, 3};
    size_array4 rqsz{3, 4, 5};
    std::string csexp = std::string(60, ' ');
    int32_t lcsexp = 0;
};

// Builds the expected line: text, gap blanks, then plus signs up to column 78. A text of 52
// characters with a gap of 1 gets 25 of them. Text and gap together must not exceed 78, or the
// unsigned subtraction wraps round.
std::string plus_line(std::string text, std::size_t gap) {
    text.append(gap, ' ');
    return text + std::string(78 - text.size(), '+');
}

TEST_F(MatrixComments, UnlabelledSubmatrixAtAnElementOfTheThirdDimension) {
    // Fixes the third argument at element 2, which the line shows in place of a label.
    meln[3] = 2;
    const auto r = run_state::run([&] {
        txsmhd(true, 0, 3, false, "C", ",", stn, meln, rqmap, rqsz, mrmgcom1::vars(), pvinc3::vars(), csexp, lcsexp,
               errmes);
    });
    EXPECT_EQ(r.out, " " + plus_line("! The (%1, %2, 2) submatrix with %1=1-3, %2=1-4.", 2) + "\n");
    // The call changes the caller's array: the two arguments that span the submatrix are marked
    // with -1, while the fixed third one keeps its element.
    EXPECT_EQ(meln[1], -1);
    EXPECT_EQ(meln[2], -1);
}

TEST_F(MatrixComments, LabelledLineAndCoefficientExpression) {
    const auto r = run_state::run([&] {
        txsmhd(true, 0, 2, true, "C", ",", stn, meln, rqmap, rqsz, mrmgcom1::vars(), pvinc3::vars(), csexp, lcsexp,
               errmes);
    });
    EXPECT_EQ(r.out, " " + plus_line("! The matrix C(%1,%2)  with %1 in REG and %2 in COM.", 1) + "\n");
    EXPECT_EQ(fixed::trim(csexp), "C(REG,COM)");
    // The length without the trailing blanks: C(REG,COM) is 10 characters.
    EXPECT_EQ(lcsexp, 10);
    // Unlike the unlabelled line, the labelled one leaves the slots at 0.
    EXPECT_EQ(meln[1], 0);
}

TEST_F(MatrixComments, LongLabelledLineIsSplitAndItsHeadCut) {
    // The full expression takes 73 characters, more than the 60 the fixture provides.
    csexp = std::string(100, ' ');
    const auto r = run_state::run([&] {
        txsmhd(true, 0, 6, true, "LONGCOEFNAME", ",", stn, meln, rqmap, rqsz, mrmgcom1::vars(), pvinc3::vars(),
               csexp, lcsexp, errmes);
    });
    // The first line is cut at 78 characters, in the middle of the last set name. Only the printed
    // line loses text; csexp still holds the whole expression.
    EXPECT_EQ(r.out,
              " ! The matrix LONGCOEFNAME(%1,%2,SETNUMBER003,SETNUMBER004,SETNUMBER005,SETNUMB\n " +
                  plus_line("!   with %1 in REG and %2 in COM.", 1) + "\n");
    EXPECT_EQ(fixed::trim(csexp), "LONGCOEFNAME(REG,COM,SETNUMBER003,SETNUMBER004,SETNUMBER005,SETNUMBER006)");
}

TEST_F(MatrixComments, ExpressionOnlyAndItsStops) {
    auto r = run_state::run([&] {
        // The first argument switches off the printed line, but the expression is still built.
        txsmhd(false, 0, 2, true, "C", ",", stn, meln, rqmap, rqsz, mrmgcom1::vars(), pvinc3::vars(), csexp, lcsexp,
               errmes);
    });
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(fixed::trim(csexp), "C(REG,COM)");
    // Five characters cannot hold the ten of C(REG,COM).
    std::string small(5, ' ');
    r = run_state::must_stop([&] {
        txsmhd(false, 0, 2, true, "C", ",", stn, meln, rqmap, rqsz, mrmgcom1::vars(), pvinc3::vars(), small, lcsexp,
               errmes);
    });
    EXPECT_TRUE(contains(r.out, "E-CSEXP too short")) << r.out;
    run_state::reset_exit_settings();
    // Four element numbers of eight digits bring the unlabelled line to 85 characters, past the 78
    // that fit. It is not split as the labelled line is, so the run stops.
    meln = {0, 0, 0, 11111111, 22222222, 33333333, 44444444};
    r = run_state::must_stop([&] {
        txsmhd(true, 0, 6, false, "C", ",", stn, meln, rqmap, rqsz, mrmgcom1::vars(), pvinc3::vars(), csexp, lcsexp,
               errmes);
    });
    EXPECT_TRUE(contains(r.out, "E-Line too long")) << r.out;
}

}  // namespace
