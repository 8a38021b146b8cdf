#include "base/char_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/run_state.h"

namespace {

using run_state::run;

class CharHelpers : public run_state::dir_test {
protected:
    std::string errmes = fixed::blanks(60);
};

TEST_F(CharHelpers, CaseTranslation) {
    struct row {
        std::string type, in, out;
    };
    for (const row& r : std::vector<row>{{"upper", "a3b-Z", "A3B-Z"},
                                         {"UPPER", "xy \xE4z", "XY \xE4Z"},
                                         {"lower", "A3B-z", "a3b-z"},
                                         {"LOWER ", "QRS", "qrs"}}) {
        std::string s = r.in;
        mrtrcs(s, r.type, errmes);
        EXPECT_EQ(s, r.out) << r.type;
    }
    std::string empty;
    EXPECT_EQ(run([&] { mrtrcs(empty, "Upper", errmes); }).status, -1);
}

TEST_F(CharHelpers, CaseTranslationRefusesOtherTypes) {
    struct row {
        std::string type, message;
    };
    for (const row& r :
         std::vector<row>{{"Upper", "E - Invalid TYPE of case translation"}, {"", "E - Empty TYPE"}}) {
        SCOPED_TRACE(r.type);
        run_control::flags().reset();
        std::string s = "abc";
        errmes = fixed::blanks(60);
        EXPECT_EQ(run([&] { mrtrcs(s, r.type, errmes); }).status, 1);
        EXPECT_EQ(fixed::trim(errmes), r.message);
        EXPECT_EQ(s, "abc");
    }
}

TEST_F(CharHelpers, CharacterTests) {
    struct row {
        char ch;
        bool digit, letter;
    };
    for (const row& r : std::vector<row>{{'0', true, false},
                                         {'9', true, false},
                                         {'a', false, true},
                                         {'Z', false, true},
                                         {' ', false, false},
                                         {'_', false, false},
                                         {static_cast<char>(200), false, false}}) {
        bool digit = !r.digit;
        bool letter = !r.letter;
        kvisdg(r.ch, digit, errmes);
        kvislt(r.ch, letter, errmes);
        EXPECT_EQ(digit, r.digit) << static_cast<int>(r.ch);
        EXPECT_EQ(letter, r.letter) << static_cast<int>(r.ch);
    }
    struct text_row {
        std::string text;
        bool all_digits;
    };
    for (const text_row& r : std::vector<text_row>{{"0123", true},
                                                   {"0123   ", true},
                                                   {"12 3", false},
                                                   {"   ", false},
                                                   {"", false},
                                                   {"12a", false}}) {
        bool answer = !r.all_digits;
        kvalldg(r.text, answer, errmes);
        EXPECT_EQ(answer, r.all_digits) << "'" << r.text << "'";
    }
}

TEST_F(CharHelpers, ReplacingCharacters) {
    std::string path = "C:\\a\\b";
    kvrcst(path, "\\", "/", errmes);
    EXPECT_EQ(path, "C:/a/b");
    std::string spaced = "a b  ";
    kvrcst(spaced, " ", "_", errmes);
    EXPECT_EQ(spaced, "a_b  ");  // trailing blanks are never replaced

    std::string filled = "abcd";
    initch(filled, "-", errmes);
    EXPECT_EQ(filled, "----");

    EXPECT_EQ(run([&] { kvrcst(path, "ab", "/", errmes); }).status, 1);
    EXPECT_EQ(fixed::trim(errmes), "E-Expect InChar and OutChar to be single characters");
    run_control::flags().reset();
    EXPECT_EQ(run([&] { initch(filled, "", errmes); }).status, 1);
    EXPECT_EQ(fixed::trim(errmes), "E-LEN(CH) not 1");
}

TEST_F(CharHelpers, ControlCharacters) {
    struct row {
        std::string what, in, spstr, igstr;
        std::string out;
        bool anycc;
        int32_t fstpos;
    };
    const std::vector<row> rows = {
        {"tab blanked", "ab\tc", "", "", "ab c", true, 3},
        {"tab tolerated", "ab\tc", "", "\t", "ab\tc", false, 0},
        {"listed characters blanked silently", "a|b\x01", "|", "", "a b ", true, 4},
        {"delete is a control character",
         "\x7f"
         "ab",
         "", "", " ab", true, 1},
        {"codes above 127 are kept", "a\xE4", "", "", "a\xE4", false, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        std::string out = fixed::blanks(r.in.size() + 2);
        bool anycc = !r.anycc;
        int32_t fstpos = -1;
        kvrmcc(r.in, r.spstr, r.igstr, out, anycc, fstpos, errmes);
        EXPECT_EQ(out, r.out + "  ");
        EXPECT_EQ(anycc, r.anycc);
        EXPECT_EQ(fstpos, r.fstpos);
    }

    std::string untouched = "keep";
    bool anycc = false;
    int32_t fstpos = 0;
    int32_t numcc = 0;
    kvrmcc2("\x01x\x7f\x02", "", "", '?', false, untouched, anycc, fstpos, numcc, errmes);
    EXPECT_EQ(untouched, "keep");
    EXPECT_EQ(numcc, 3);
    EXPECT_EQ(fstpos, 1);

    std::string short_out = "ab";
    EXPECT_EQ(run([&] { kvrmcc("abc", "", "", short_out, anycc, fstpos, errmes); }).status, 4);
    EXPECT_EQ(fixed::trim(errmes), "E-OUTSTR not long enough");
}

TEST_F(CharHelpers, LastOccurrence) {
    struct row {
        std::string chstr, desch;
        int32_t pos;
    };
    for (const row& r : std::vector<row>{{"a.b.c", ".", 4},
                                         {"aaa", "aa", 2},
                                         {"abc", "z", 0},
                                         {"ab  ", " ", 4},
                                         {"ab", "abc", 0},
                                         {"x.y", "", 0}}) {
        bool found = r.pos == 0;
        int32_t pos = -1;
        kvfplc(r.chstr, r.desch, found, pos, errmes);
        EXPECT_EQ(pos, r.pos) << r.chstr << " / " << r.desch;
        EXPECT_EQ(found, r.pos != 0);
    }
}

TEST_F(CharHelpers, CaseBlindComparison) {
    struct row {
        std::string a, b;
        bool iccheq, icceq2;
    };
    for (const row& r : std::vector<row>{{"abc", "ABC", true, true},
                                         {"abc ", "ABC", false, true},
                                         {"aBc", "AbC  ", false, true},
                                         {"ab1", "AB2", false, false},
                                         {"a_[", "A_{", false, false},
                                         {"abc", "abd", false, false},
                                         {"", "", true, true}}) {
        bool answer = !r.iccheq;
        iccheq(r.a, r.b, answer, errmes);
        EXPECT_EQ(answer, r.iccheq) << r.a << " / " << r.b;
        answer = !r.icceq2;
        icceq2(r.a, r.b, answer, errmes);
        EXPECT_EQ(answer, r.icceq2) << r.a << " / " << r.b;
    }
}

TEST_F(CharHelpers, SiteCodeToErrorText) {
    struct row {
        std::string errval, errmes;
    };
    for (const row& r : std::vector<row>{{"E 1 110", "E--TYPE: 1  POSITION: 110"},
                                         {"E 41234", "E--TYPE: 4  POSITION:1234"},
                                         {"W", "W"},
                                         {"E5", "E- TYPE:5"},
                                         {"E12", "E- TYPE:12"},
                                         {"", "untouched"}}) {
        std::string e = fixed::make("untouched", 30);
        dcdev(r.errval, e);
        EXPECT_EQ(e, fixed::make(r.errmes, 30)) << r.errval;
    }
    std::string short_errmes = fixed::blanks(10);
    dcdev("E 1 110", short_errmes);
    EXPECT_EQ(short_errmes, "E--TYPE: 1");
}

}  // namespace
