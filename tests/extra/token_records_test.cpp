// Token records: the encodings of every kind, written and read back, in memory and on a
// direct-access file, and the errors of the writers and the basic readers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/units.h"
#include "extra/token_readers.h"
#include "extra/token_writers.h"
#include "model/expression_stacks.h"
#include "support/run_state.h"
#include "token_streams.h"

namespace {

using namespace std::string_literals;
using run_state::contains;
using run_state::must_stop;
using token_records::records;

// Holds what one read gave back. The numbers start at -77 and the texts as question marks, so a
// test can tell a value the reader set from one it left alone: after an integer token chr is still
// 256 question marks, after a plain text tkop is still five.
struct read_back {
    int32_t nxtpos = 0;
    std::string tktp = "  ";
    int32_t tkint = -77;
    std::string tkop = std::string(5, '?');
    int32_t tkos = -77;
    std::string chr = std::string(256, '?');
    int32_t lchar = -77;
};

// Reads the token at stpos from a store in memory, which is what unit 0 stands for. A maxpos of 0
// or less means the whole store, so a limit of 0 cannot be tried through this helper. The renaming
// flag picks mrnxpt instead of mrnxpt2; both take the same arguments.
read_back read_at(const records& r, int32_t stpos, bool renaming = false, int32_t maxpos = 0) {
    read_back b;
    std::string errmes(70, ' ');
    const int32_t last = maxpos > 0 ? maxpos : static_cast<int32_t>(r.size());
    (renaming ? mrnxpt : mrnxpt2)(0, static_cast<int32_t>(r.size()), r, stpos, last, b.nxtpos, b.tktp, b.tkint,
                                   b.tkop, b.tkos, b.chr, b.lchar, errmes);
    return b;
}

// Writes one token at position 1 and cuts the store to the records it took, so that r.size() is
// also the end of the token when read_at uses it as its limit. The 100 records are room enough for
// the longest text accepted, 253 characters in 85 records.
records write_one(const token_streams::token& t, int32_t& nrec) {
    records r(100, "    ");
    std::string errmes(70, ' ');
    mrttk0(0, 100, "MMREC", r, 1, t.tktp, t.tkint, t.text, nrec, false, errmes);
    r.resize(static_cast<std::size_t>(nrec));
    return r;
}

class TokenRecords : public run_state::test {};

struct integer_case {
    std::string tktp;
    int32_t value;
    records expected;
    std::string read_as;
};

// A record is a kind letter and three characters. A longer value puts two characters and "*" in
// the first record and up to four more in the second: 12345 gives "C12*" and "345 ". The minus
// sign takes a place like a digit, so -12345 splits as "C-1*" and "2345", and the range ends at
// 999999 above and -99999 below.
TEST_F(TokenRecords, IntegersTakeOneOrTwoRecordsAndReadBack) {
    const std::vector<integer_case> cases = {
        {"in", 0, {"I0  "}, "in"},          {"in", -1, {"I-1 "}, "in"},
        {"in", 7, {"I7  "}, "in"},          {"in", 999, {"I999"}, "in"},
        {"in", 1000, {"I10*", "00  "}, "in"}, {"rv", 12345, {"C12*", "345 "}, "rv"},
        {"rv", -12345, {"C-1*", "2345"}, "rv"}, {"rv", 999999, {"C99*", "9999"}, "rv"},
        {"rv", -99999, {"C-9*", "9999"}, "rv"}, {"ar", 3, {"A3  "}, "ar"},
        {"vv", 12, {"V12 "}, "vv"},         {"ln", 2, {"F2  "}, "ln"},
        {"st", 4, {"S4  "}, "st"},          {"el", 5, {"E5  "}, "el"},
        {"i*", 6, {"i6  "}, "i*"},          {"ex", 1, {"e1  "}, "ex"},
        {"df", 1, {"d1  "}, "df"},          {"mp", 8, {"m8  "}, "mp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tktp + " " + std::to_string(c.value));
        int32_t nrec = 0;
        const records r = write_one(token_streams::num(c.tktp, c.value), nrec);
        EXPECT_EQ(r, c.expected);
        const read_back b = read_at(r, 1);
        EXPECT_EQ(b.tktp, c.read_as);
        EXPECT_EQ(b.tkint, c.value);
        EXPECT_EQ(b.tkos, 0);
        // An integer kind reports a text length of 1 although it leaves chr untouched, so lchar
        // alone does not show that a token has text.
        EXPECT_EQ(b.lchar, 1);
        EXPECT_EQ(b.tkop, "     ");                      // blank for integer kinds
        EXPECT_EQ(b.chr, std::string(256, '?'));         // text left as it was
        EXPECT_EQ(b.nxtpos, 1 + static_cast<int32_t>(c.expected.size()));
    }
}

// Values from -99 to 999 fit one record, and the loop goes through them and both edges one by one;
// further out it steps by 37. The store is kept from value to value, so when -99 follows -100 the
// third record can still hold the tail of the older number, and the reader must not take it in.
TEST_F(TokenRecords, EveryRepresentableIntegerRoundTrips) {
    records r(4, "    ");
    std::string errmes(70, ' ');
    for (int32_t v = -99999; v <= 999999; v += (v > -1000 && v < 1000) ? 1 : 37) {
        int32_t nrec = 0;
        mrttk0(0, 4, "MMREC", r, 2, "rv", v, "", nrec, false, errmes);
        std::string tktp(2, ' '), tkop(5, ' '), chr(8, ' ');
        int32_t nxtpos = 0, tkint = 0, tkos = 0, lchar = 0;
        mrnxpt2(0, 4, r, 2, 4, nxtpos, tktp, tkint, tkop, tkos, chr, lchar, errmes);
        // ASSERT rather than EXPECT, so the first wrong value ends the test instead of repeating
        // the failure for thousands of values.
        ASSERT_EQ(tkint, v);
        ASSERT_EQ(nxtpos, 2 + nrec);
    }
}

// The records are made by hand here, because write_one would give "I7  " for 7. The sign takes a
// place of its own, so +123 already needs a second record.
TEST_F(TokenRecords, APlusSignIsReadAlthoughNoWriterWritesOne) {
    EXPECT_EQ(read_at({"I+7 "}, 1).tkint, 7);
    EXPECT_EQ(read_at({"C+1*", "23  "}, 1).tkint, 123);
}

// The limit is six characters, sign included: 1000000 has seven digits, while -100000 has just six
// but needs a seventh place for its minus.
TEST_F(TokenRecords, IntegersBeyondSixDigitsAreRefused) {
    for (int32_t v : {1000000, -100000}) {
        const auto o = must_stop([&] {
            int32_t nrec = 0;
            write_one(token_streams::num("rv", v), nrec);
        });
        EXPECT_TRUE(contains(o.out, "E-TKINT too large")) << o.out;
    }
}

// One token, its records and what reading them gives. An empty tkop means the reader must leave
// the caller's operator text as it was.
struct text_case {
    token_streams::token token;
    records expected;
    std::string tktp;
    std::string text;   // as read back
    std::string tkop;   // for operators, as mrnxpt2 gives it
};

// Texts go three characters to a record, with "*" opening the later ones, and NUL fills the places
// left over. That is how real blanks survive: "AB  " becomes "HAB " and "* " with two NULs, and
// reads back four characters long. An operator of up to three characters has the letter O; a
// longer one has X and its first three characters, from which the reader finds the full name. The
// "$p" token drops its text and reads back as one blank.
TEST_F(TokenRecords, TextsAndOperatorsKeepTheirCharacters) {
    const std::string n(1, '\0');
    const std::vector<text_case> cases = {
        {token_streams::txt("rc", "1.0"), {"R1.0"}, "rc", "1.0", ""},
        {token_streams::txt("fn", "LOGE"), {"fLOG", "*E" + n + n}, "fn", "LOGE", ""},
        {token_streams::txt("hd", "AB  "), {"HAB ", "* " + n + n}, "hd", "AB  ", ""},
        {token_streams::txt("lg", "Values of A"), {"LVal", "*ues", "* of", "* A" + n}, "lg", "Values of A", ""},
        {token_streams::txt("$p", "ignored"), {"p " + n + n}, "$p", " ", ""},
        {token_streams::op("MAXS"), {"XMAX"}, "op", "MAX", "MAXS "},
        {token_streams::op("RSUM"), {"XRSU"}, "op", "RSU", "RSUM "},
        {token_streams::op("ALL"), {"OALL"}, "op", "ALL", "ALL  "},
        {token_streams::op("BCE  "), {"OBCE"}, "op", "BCE", "BCE  "},
        {token_streams::op("BCOND"), {"XBCO"}, "op", "BCO", "BCOND"},
        {token_streams::op("*"), {"O*  "}, "op", "*  ", "*    "},
        {token_streams::op("ISUM"), {"XISU"}, "op", "ISU", "ISUM "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token.tktp + " '" + c.token.text + "'");
        int32_t nrec = 0;
        const records r = write_one(c.token, nrec);
        EXPECT_EQ(r, c.expected);
        const read_back b = read_at(r, 1);
        EXPECT_EQ(b.tktp, c.tktp);
        // For an operator chr holds just the three stored characters, such as "MAX"; the complete
        // name is in tkop, padded to five.
        EXPECT_EQ(b.chr.substr(0, static_cast<std::size_t>(b.lchar)), c.text);
        EXPECT_EQ(b.tkint, 0);
        EXPECT_EQ(b.tkos, 0);
        EXPECT_EQ(b.tkop, c.tkop.empty() ? std::string(5, '?') : c.tkop);
        EXPECT_EQ(b.nxtpos, 1 + nrec);
    }
}

// The records keep the integer name, and the change is made on reading: the same "XISU" is ISUM
// through mrnxpt2 and RSUM through mrnxpt. Names without an integer form, such as VSUM, pass
// through both unchanged.
TEST_F(TokenRecords, IntegerOperatorsAreRenamedOnlyByTheRenamingReaders) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ISUM", "RSUM "}, {"IPROD", "RPROD"}, {"IMAXS", "MAXS "}, {"IMINS", "MINS "}, {"BICE", "BCE  "},
        {"RSUM", "RSUM "}, {"VSUM", "VSUM "}, {"EPROD", "EPROD"}};
    for (const auto& [name, renamed] : cases) {
        int32_t nrec = 0;
        const records r = write_one(token_streams::op(name), nrec);
        EXPECT_EQ(fixed::trim(read_at(r, 1).tkop), name);
        EXPECT_EQ(read_at(r, 1, true).tkop, renamed);
    }
}

// The record keeps three letters of a longer name, so those three must tell the names apart, as
// they do for this list: EMAXS is "EMA" and EMINS is "EMI". A new operator whose first three
// letters repeat one of these could not be read back.
TEST_F(TokenRecords, EveryExtendedOperatorReadsBackUnderItsName) {
    for (std::string name : {"RSUM", "VSUM", "ESUM", "EALL", "BREAD", "EREAD", "BWRIT", "EWRIT", "BDISP",
                             "EDISP", "BFARG", "EFARG", "BCOND", "ECOND", "RPROD", "EPROD", "MAXS", "EMAXS",
                             "MINS", "EMINS", "ISUM", "IPROD", "IMAXS", "IMINS", "BICE"}) {
        int32_t nrec = 0;
        const records r = write_one(token_streams::op(name), nrec);
        EXPECT_EQ(r[0], "X" + name.substr(0, 3));
        EXPECT_EQ(fixed::trim(read_at(r, 1).tkop), name);
    }
}

// The lengths lie on both sides of a full record. A text of 3 or 252 characters fills its last
// record and leaves no NUL to mark the end, so the reader has to stop where the store stops.
TEST_F(TokenRecords, TextLengthsUpTo253Characters) {
    for (int32_t length : {1, 2, 3, 4, 6, 7, 100, 252, 253}) {
        std::string text;
        for (int32_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
        text.back() = ' ';  // a blank at the end survives
        int32_t nrec = 0;
        const records r = write_one(token_streams::txt("hd", text), nrec);
        // Three characters to a record, rounded up: 252 characters take 84 records and 253 take
        // 85.
        EXPECT_EQ(nrec, (length - 1) / 3 + 1);
        const read_back b = read_at(r, 1);
        EXPECT_EQ(b.chr.substr(0, static_cast<std::size_t>(b.lchar)), text);
    }
    const auto o = must_stop([&] {
        int32_t nrec = 0;
        write_one(token_streams::txt("hd", std::string(254, 'x')), nrec);
    });
    EXPECT_TRUE(contains(o.out, "E-TKCHA2 too short")) << o.out;
}

// Record 3 is a proper continuation, but with maxpos 2 the reader leaves it alone and returns the
// first six characters without an error. The next position is then 3, in the middle of the text.
TEST_F(TokenRecords, ATextEndingTheStreamIsCutAtMaxpos) {
    const records r = {"Rabc", "*def", "*gh" + std::string(1, '\0')};
    const read_back b = read_at(r, 1, false, 2);
    EXPECT_EQ(b.chr.substr(0, static_cast<std::size_t>(b.lchar)), "abcdef");
    EXPECT_EQ(b.nxtpos, 3);
}

// Unlike a text, a number is not cut at maxpos: the "*" in its first record says that a second one
// belongs to it, and half a number would be a wrong value. So nxtpos can end up beyond maxpos + 1.
TEST_F(TokenRecords, ASecondIntegerRecordIsReadPastMaxpos) {
    const read_back b = read_at({"C12*", "345 "}, 1, false, 1);
    EXPECT_EQ(b.tkint, 12345);
    EXPECT_EQ(b.nxtpos, 3);
}

TEST_F(TokenRecords, IndexTokensWithOffsets) {
    struct index_case {
        bool ispt;
        int32_t index, offset;
        records expected;
        std::string read_as;
    };
    const std::vector<index_case> cases = {{false, 3, -2, {"J3  ", "o-2 "}, "in"},
                                           {true, 4, 1, {"j4  ", "o1  "}, "i*"},
                                           {false, 5, 0, {"I5  "}, "in"},
                                           {true, 6, 0, {"i6  "}, "i*"},
                                           {false, 1234, 12345, {"J12*", "34  ", "o12*", "345 "}, "in"}};
    for (const auto& c : cases) {
        records r(10, "    ");
        std::string errmes(70, ' ');
        int32_t nrec = 0;
        mrtio(0, 10, "MMREC", r, 2, c.ispt, c.index, c.offset, nrec, errmes);
        EXPECT_EQ(nrec, static_cast<int32_t>(c.expected.size()));
        // The token was written from position 2, so the comparison skips the first record.
        EXPECT_EQ(records(r.begin() + 1, r.begin() + 1 + nrec), c.expected);
        const read_back b = read_at(r, 2, false, 1 + nrec);
        EXPECT_EQ(b.tktp, c.read_as);
        EXPECT_EQ(b.tkint, c.index);
        EXPECT_EQ(b.tkos, c.offset);
        EXPECT_EQ(b.nxtpos, 2 + nrec);
    }
    // A mapping with an offset has its own letter, n, and reads back under the same kind as a
    // mapping without one.
    EXPECT_EQ(read_at({"n7  ", "o-1 "}, 1).tktp, "mp");
}

// The last flag of mrttk0 asks for the count alone. The steps share one store of four blank
// records, and the comparisons with blank records show that neither counting nor a refused write
// changes it.
TEST_F(TokenRecords, TheWritersRoomRules) {
    records r(4, "    ");
    std::string errmes(70, ' ');
    int32_t nrec = -1;
    // Counting alone writes nothing and checks no room; a file store counts nothing.
    mrttk0(0, 4, "MMREC", r, 5, "rv", 12345, "", nrec, true, errmes);
    // 12345 needs two records, and the count is given although position 5 is already outside the
    // store of four.
    EXPECT_EQ(nrec, 2);
    mrttk0(9, 0, "MMREC", r, 1, "rv", 12345, "", nrec, true, errmes);
    EXPECT_EQ(nrec, 0);
    EXPECT_EQ(r, records(4, "    "));
    // The position just after the store is a possible start, but the token does not fit.
    auto o = must_stop([&] { mrttk0(0, 4, "MMXX", r, 5, "in", 1, "", nrec, false, errmes); });
    EXPECT_TRUE(contains(o.out, "Parameter problem with 'MMXX'")) << o.out;
    // Position 6 leaves a gap after the last record, so it is refused as a start, with a different
    // message from the lack of room at position 5.
    o = must_stop([&] { mrttk0(0, 4, "MMREC", r, 6, "in", 1, "", nrec, false, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Impossible starting position")) << o.out;
    o = must_stop([&] { mrttk0(0, 4, "MMREC", r, 1, "zz", 1, "", nrec, false, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Unexpected TKTP")) << o.out;
    // The statement record array reports the position, the count and its capacity.
    o = must_stop([&] { mrttk(0, 4, "MMREC", r, 4, "rv", 12345, "", nrec, errmes); });
    // The value needs records 4 and 5 of a store of 4. The message gives the start and the count,
    // from which the needed size, 5, can be worked out.
    EXPECT_TRUE(contains(o.out, " MRTTK. STPOS=4, NREC0=2, DNAME=MMREC")) << o.out;
    EXPECT_TRUE(contains(o.out, " But DIM=4")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-Not enough room in REC [declared in MGPE3T?]")) << o.out;
    // Other stores in memory are the model compiler's.
    o = run_state::run([&] { mrttk(0, 4, "MMLOCAL", r, 1, "in", 1, "", nrec, errmes); });
    EXPECT_TRUE(contains(o.out, "Subroutine 'MRTTK9' should not be called in this setting.")) << o.out;
    // This error comes back in errmes and the call returns, so a caller has to look at errmes
    // here; it cannot count on the program stopping.
    EXPECT_EQ(fixed::trim(errmes), "E-Routine should not be called");
    EXPECT_EQ(r, records(4, "    "));
}

// The store name decides where the token goes: with "MMVESK" or "MMOESK" it is written to the
// stacks in mrstack, and the record array passed along stays empty. Writing two records from
// position 5 needs room for 6, so the capacity goes from 4 to 12.
TEST_F(TokenRecords, AFullValueStackGrowsToTwiceTheRoomNeeded) {
    std::string errmes(70, ' ');
    auto& s = mrstack::vars();
    mrstack::mravek("p", 4, 4, errmes);
    // Known contents in the old records let the test see that growing keeps them.
    for (int32_t i = 1; i <= 4; ++i) s.vesk(i) = "I" + std::to_string(i) + "  ";
    records unused;
    int32_t nrec = 0;
    mrttk(0, s.mmvesk, "MMVESK", unused, 5, "rv", 12345, "", nrec, errmes);
    EXPECT_EQ(nrec, 2);
    EXPECT_EQ(s.mmvesk, 12);
    EXPECT_EQ(s.vesk(4), "I4  ");
    EXPECT_EQ(s.vesk(5), "C12*");
    EXPECT_EQ(s.vesk(6), "345 ");
    // The operator records grow the same way.
    mrstack::mraoek("p", 1, 1, errmes);
    mrttk(0, s.mmoesk, "MMOESK", unused, 2, "op", 0, "RSUM", nrec, errmes);
    // One record at position 2 needs room for 2, which doubles to 4.
    EXPECT_EQ(s.mmoesk, 4);
    EXPECT_EQ(s.oesk(2), "XRSU");
}

// The writer keeps the length of the element it writes to: an empty one stays empty, so its token
// is lost without an error, and one of eight characters gets the record followed by four blanks.
TEST_F(TokenRecords, ElementsOfOtherLengthsTakeThePaddedOrCutRecord) {
    records r = {"", "12345678"};
    std::string errmes(70, ' ');
    int32_t nrec = 0;
    mrttk0(0, 2, "MMREC", r, 1, "in", 5, "", nrec, false, errmes);
    mrttk0(0, 2, "MMREC", r, 2, "st", 9, "", nrec, false, errmes);
    EXPECT_EQ(r[0], "");
    EXPECT_EQ(r[1], "S9      ");
    EXPECT_EQ(read_at({"S9"}, 1).tkint, 9);  // a short element reads as if blank-padded
}

TEST_F(TokenRecords, BadRecordsWhereATokenBegins) {
    struct bad {
        records r;
        std::string message;
    };
    // The letter "o" and the "*" are valid inside a token but cannot begin one. "J1  " must have
    // an offset next, so a plain index there is an error. "C12*" announces a second record that
    // the store does not have, and here the limit is the store itself, not maxpos.
    const std::vector<bad> cases = {
        {{"o1  "}, "E-Unexpected next token: \"o1  \""},
        {{"*abc"}, "E-Unexpected next token: \"*abc\""},
        {{"    "}, "E-Unexpected next token: \"    \""},
        {{"XZZZ"}, "E-Unexpected operator:ZZZ"},
        {{"XSUV"}, "E-Unexpected operator:SUV"},   // letters across two codes are no code
        {{"J1  ", "I2  "}, "E-Expected offset"},
        {{"I1x "}, "E-Digits expected in token record"},
        {{"C12*"}, "E-Token position outside the store"},
    };
    for (const auto& c : cases) {
        const auto o = must_stop([&] { read_at(c.r, 1); });
        EXPECT_TRUE(contains(o.out, c.message)) << c.message << "\n" << o.out;
    }
}

// The store does hold a token at position 2, but the start already lies past maxpos 1, and the
// reader stops for numbers and texts alike instead of returning an empty token.
TEST_F(TokenRecords, ReadingBeyondMaxposStops) {
    auto o = must_stop([&] { read_at({"I1  ", "I2  "}, 2, false, 1); });
    EXPECT_TRUE(contains(o.out, "MRNXTI. STPOS=2, MAXPOS=1, CURCON=\"I2\"")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-MAXPOS too small")) << o.out;
    o = must_stop([&] { read_at({"I1  ", "Rabc"}, 2, false, 1); });
    EXPECT_TRUE(contains(o.out, "E-MAXPOS too small")) << o.out;
}

TEST_F(TokenRecords, ATextLongerThanTheCallersTextStops) {
    const records r = token_streams::stream({token_streams::txt("hd", std::string(10, 'x'))});
    struct sized {
        std::size_t capacity;
        std::string message;
    };
    // Ten characters take four records. With room for 6 the text is full after two of them and the
    // third cannot be added. Room for exactly 10 is refused as well, with another message: the
    // four records have twelve places, two of them filled with NUL, so a caller needs more room
    // than the bare length.
    for (const auto& c : {sized{6, "E-No room for continuation"}, sized{10, "E-CHAR not long enough"}}) {
        const auto o = must_stop([&] {
            std::string tktp(2, ' '), tkop(5, ' '), chr(c.capacity, ' '), errmes(70, ' ');
            int32_t nxtpos = 0, tkint = 0, tkos = 0, lchar = 0;
            mrnxpt2(0, 4, r, 1, 4, nxtpos, tktp, tkint, tkop, tkos, chr, lchar, errmes);
        });
        EXPECT_TRUE(contains(o.out, c.message)) << o.out;
    }
}

class TokenFile : public run_state::dir_test {};

// On a file the position is the record number, which is why the record length is 4, and the store
// size passed is 0. The tokens take two, one and two records, so they start at 1, 3 and 4 and the
// next free position is 6.
TEST_F(TokenFile, TokensOnADirectAccessFileReadBackAsInMemory) {
    units::open_options options;
    options.status = units::file_status::new_file;
    options.form = units::file_form::unformatted;
    options.access = units::file_access::direct;
    options.recl = 4;
    ASSERT_EQ(units::open(31, "tokens.dat", options), 0);
    records unused;
    std::string errmes(70, ' ');
    int32_t position = 1, nrec = 0;
    for (const auto& t : {token_streams::num("rv", -12345), token_streams::op("MAXS"),
                          token_streams::txt("rc", "0.5E+2")}) {
        mrttk(31, 0, "MMREC", unused, position, t.tktp, t.tkint, t.text, nrec, errmes);
        // A real write to a file returns its record count, unlike the call that just counts, so
        // the position can be moved on by it.
        position += nrec;
    }
    EXPECT_EQ(position, 6);
    std::string record(4, ' ');
    mrgtrc(31, 3, record, errmes);
    EXPECT_EQ(record, "XMAX");
    std::string tktp(2, ' '), tkop(5, ' '), chr(24, ' ');
    int32_t next = 0, tkint = 0, tkos = 0, lchar = 0;
    mrnxpt2(31, 0, unused, 1, 5, next, tktp, tkint, tkop, tkos, chr, lchar, errmes);
    EXPECT_EQ(tkint, -12345);
    // The variable next goes in as the start and comes back as the position after the token, so
    // the three reads walk through the file in the order of writing.
    mrnxpt2(31, 0, unused, next, 5, next, tktp, tkint, tkop, tkos, chr, lchar, errmes);
    EXPECT_EQ(tkop, "MAXS ");
    mrnxpt2(31, 0, unused, next, 5, next, tktp, tkint, tkop, tkos, chr, lchar, errmes);
    EXPECT_EQ(chr.substr(0, static_cast<std::size_t>(lchar)), "0.5E+2");
    EXPECT_EQ(next, 6);
    // Record 9 was not written, and the failed read stops the program instead of handing back
    // blanks.
    const auto o = must_stop([&] { mrgtrc(31, 9, record, errmes); });
    EXPECT_TRUE(contains(o.out, "error during read from unit number 31")) << o.out;
}

}  // namespace
