/*
 * Turns argument, component and set element numbers into readable texts for one small model, and
 * checks the texts that array sizes give. The fixture fills model with the set and variable tables
 * and store with the element names; the tests hand both to the routines. Results come back through
 * a text padded with blanks, a length and errmes, which stays blank on success. Calls expected to
 * end the run go through fresh_run, which gives back the exit status and the output. What happens
 * when the result text is too short differs between the routines: some stop, one cuts the name and
 * others let the text grow.
 */
#include "tables/element_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/run_state.h"

namespace {

using run_state::contains;
using run_state::fresh_run;

// Three sets: REG (names known: USA, EU), COMM (names known: food, "", mfg), TIME (names
// unknown, 4 elements). Variables x(COMM,REG), y(REG), z scalar and w(TIME,COMM,REG).
class ElementNames : public run_state::dir_test {
protected:
    // The tables refer to each other by numbers counted from 1, so a change to one of them usually
    // needs a matching change in the others and in the expected texts below.
    void SetUp() override {
        dir_test::SetUp();
        model.numst = 3;
        model.stnam = {"REG         ", "COMM        ", "TIME        "};
        model.stelst = {"k", "k", " "};
        // Position in stel of each set's first name: REG has 1 and 2, COMM has 3 to 5. TIME points
        // one past the five stored names, which is harmless because its blank stelst entry marks
        // the names as unknown.
        model.stadd = {1, 3, 6};
        model.ssz = {2, 3, 4};
        store.stel = {"USA         ", "EU          ", "food        ", "            ", "mfg         "};
        model.numvc = 4;
        model.vcnam = {"x              ", "y              ", "z              ", "w              "};
        model.vcnind = {2, 1, 0, 3};
        // The set numbers of all variables in one run, cut up by vcnind: 2, 1 for x, then 1 for y,
        // nothing for z, and 3, 2, 1 for w.
        model.vcstn = {2, 1, 1, 3, 2, 1};
    }
    mrmgcom1::variables model;
    pvinc3::variables store;
    std::string errmes = fixed::blanks(60);
};

// No argument gives "1", a single argument stands without parentheses, and two or more are
// enclosed and separated by sep. Each arg is an element number in the set at the same place in
// sets: element 1 of set 2 is entry 3 + 1 - 1 = 3 of stel, food. Quotes go round names but not
// round the numbers shown for TIME.
TEST_F(ElementNames, ArgumentLists) {
    struct row {
        std::vector<int32_t> arg;
        std::vector<int32_t> sets;
        std::string sep;
        bool addquo;
        std::string text;
    };
    const std::vector<row> rows = {
        {{}, {}, ",", false, "1"},
        {{3}, {3}, ",", false, "3"},
        {{1}, {2}, ",", false, "food"},
        {{1, 2}, {2, 1}, ",", false, "(food,EU)"},
        {{1, 4}, {2, 3}, ",", true, "(\"food\",4)"},
        {{2, 2, 4}, {2, 1, 3}, ", ", false, "( , EU, 4)"},  // a blank name shows as one blank
        {{2}, {2}, ",", true, "\" \""},
    };
    for (const row& r : rows) {
        // The question marks show that the unused end of the text is overwritten with blanks, and
        // the -1 that the length is really set.
        std::string text(30, '?');
        int32_t lchar = -1;
        kvatc2(static_cast<int32_t>(r.arg.size()), r.arg, r.sets, model, store, r.sep, r.addquo, text, lchar,
               errmes);
        EXPECT_EQ(text, fixed::make(r.text, 30)) << r.text;
        EXPECT_EQ(lchar, static_cast<int32_t>(r.text.size()));
    }
    // A negative count gives nothing and leaves the text.
    std::string kept = "kept";
    int32_t lchar = -1;
    kvatc2(-1, {}, {}, model, store, ",", false, kept, lchar, errmes);
    EXPECT_EQ(kept, "kept");
    EXPECT_EQ(lchar, 0);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

// The sets' tables come from the caller here instead of the model, with 40-character names. An
// argument of an "e" set takes its text from given, counted among the "e" arguments alone: the
// fourth argument is the second of them and gets "given two". Its own number, 9, plays no part.
TEST_F(ElementNames, ArgumentListsFromTheCallersStore) {
    // Set 1 has long names, set 2 stands for elements given by name, set 3 has numbers.
    const std::vector<std::string> stelst = {"k", "e", " "};
    const std::vector<std::string> stel = {fixed::make("first element of a long name", 40),
                                           fixed::make("second element of a long name", 40)};
    const std::vector<std::string> given = {"given one   ", "given two   "};
    const std::vector<int32_t> sets = {1, 2, 3, 2};
    std::string text(90, '?');
    int32_t lchar = -1;
    kvatc3i4(4, {2, 9, 7, 9}, true, sets, stelst, {1, 0, 0}, 40, stel, ",", true, true, given, text, lchar,
             errmes);
    const std::string expected = "(\"second element of a long name\",\"given one\",7,\"given two\")";
    EXPECT_EQ(text, fixed::make(expected, 90));
    EXPECT_EQ(lchar, static_cast<int32_t>(expected.size()));
    // With the third argument false the numbers are shown for every set, and the quotes asked for
    // have no effect.
    kvatc3i4(4, {2, 9, 7, 9}, false, sets, stelst, {1, 0, 0}, 40, stel, ", ", true, true, given, text, lchar,
             errmes);
    EXPECT_EQ(text, fixed::make("(2, 9, 7, 9)", 90));
    // The 64-bit form must carry an element number that does not fit in 32 bits.
    kvatc3i8(2, {1, 10000000000}, true, {1, 3}, stelst, {1, 0, 0}, 40, stel, ",", false, false, given, text,
             lchar, errmes);
    EXPECT_EQ(text, fixed::make("(first element of a long name,10000000000)", 90));
    EXPECT_TRUE(fixed::is_blank(errmes));

    struct row {
        int32_t lenstringsinstel;
        bool useargeltnam;
        std::string caller;
        std::string message;
    };
    // Both rows differ from the working calls above in one setting: a declared name length of 41
    // instead of 40, or an "e" set while the use of given names is switched off.
    for (const row& r : std::vector<row>{{41, true, "KVATC3I4", "E-ELTNAM is too short"},
                                         {40, false, "KVATC3I4", "E-STELST=\"e\" not allowed here"}}) {
        std::string err = fixed::blanks(60);
        const auto o = fresh_run([&] {
            kvatc3i4(2, {1, 1}, true, {1, 2}, stelst, {1, 0, 0}, r.lenstringsinstel, stel, ",", false,
                     r.useargeltnam, given, text, lchar, err);
        });
        EXPECT_EQ(o.status, 4);
        EXPECT_TRUE(contains(o.out, "(ERROR RETURN FROM ROUTINE:" + r.caller + ")\n (" + r.message + ")"))
            << o.out;
    }
}

// The first argument varies fastest. For w, with sizes 4, 3 and 2, component 14 has offset 13: 13
// mod 4 = 1 gives TIME element 2, 13 / 4 = 3 is left, 3 mod 3 = 0 gives food, and 3 / 3 = 1 gives
// EU. A variable without arguments shows its bare name.
TEST_F(ElementNames, ComponentNamesOfVariables) {
    struct row {
        int32_t vcno;
        int32_t cmpno;
        std::string text;
    };
    const std::vector<row> rows = {
        {1, 1, "x(food,USA)"}, {1, 6, "x(mfg,EU)"},     {1, 5, "x( ,EU)"},      {2, 2, "y(EU)"},
        {3, 1, "z"},           {4, 1, "w(1,food,USA)"}, {4, 24, "w(4,mfg,EU)"}, {4, 14, "w(2,food,EU)"},
    };
    for (const row& r : rows) {
        std::string text(40, '?');
        int32_t lchar = -1;
        kvcta2(r.vcno, r.cmpno, model, store, ",", false, text, lchar, errmes);
        EXPECT_EQ(text, fixed::make(r.text, 40)) << r.text;
        EXPECT_EQ(lchar, static_cast<int32_t>(r.text.size()));
    }
    // A short result text holds the start of the name; the length is what it holds.
    std::string shorter(5, '?');
    int32_t lchar = -1;
    // The full name would be x("food","USA"). Unlike kvatc2, kvcta2 cuts it without stopping, and
    // lchar counts the characters kept, not those needed.
    kvcta2(1, 1, model, store, ",", true, shorter, lchar, errmes);
    EXPECT_EQ(shorter, "x(\"fo");
    EXPECT_EQ(lchar, 5);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

// The last component, 3 * 4 * 5 = 60, has every argument at its set's size, so the result equals
// sizes. One more, or 0, is out of range.
TEST_F(ElementNames, ComponentNumberBounds) {
    const std::vector<int32_t> sizes = {3, 4, 5};
    // Room for seven arguments; kvcnta fills the first narg of them, and the row with narg 8 goes
    // beyond this.
    std::vector<int32_t> arg(7, 0);
    kvcnta(60, 3, sizes, arg, errmes);
    EXPECT_EQ(std::vector<int32_t>(arg.begin(), arg.begin() + 3), sizes);
    EXPECT_TRUE(fixed::is_blank(errmes));

    struct row {
        int32_t cmpno;
        int32_t narg;
        std::string message;
    };
    const std::vector<row> rows = {
        {61, 3, "E-CMPNO too big"},
        {0, 3, "E-Argument out of range"},
        {1, 8, "E-NARG too big"},
    };
    for (const row& r : rows) {
        std::string err = fixed::blanks(60);
        const auto o = fresh_run([&] { kvcnta(r.cmpno, r.narg, sizes, arg, err); });
        EXPECT_EQ(o.status, 4);
        EXPECT_TRUE(contains(o.out, "(ERROR RETURN FROM ROUTINE:KVCNTA)\n (" + r.message + ")")) << o.out;
    }
    // The values printed before the stop show the reason: N1 agrees with (61 - 1) / (3 * 4) = 5,
    // which has reached the last size, while component 60 would give 59 / 12, just below it.
    const auto o = fresh_run([&] { kvcnta(61, 3, sizes, arg, errmes); });
    EXPECT_TRUE(o.out.starts_with(" CMPNO=61, NARG=3, N1=5.000000, SETSZ(NARG)=5.000000\n")) << o.out;

    std::string err = fixed::blanks(60);
    std::string text(40, ' ');
    int32_t lchar = 0;
    // The model has numvc = 4 variables, so 5 is the first number beyond them.
    const auto bad_variable = fresh_run([&] { kvcta2(5, 1, model, store, ",", false, text, lchar, err); });
    EXPECT_EQ(bad_variable.status, 4);
    EXPECT_TRUE(contains(bad_variable.out, "(E-VCNO out of range)"));
}

// kvatc2 needs room for each piece as it adds it. The opening parenthesis and "food" in quotes
// take 7 characters, so width 6 fails at once; with the separator they fill width 8 and leave
// nothing for the second argument.
TEST_F(ElementNames, ResultTooShortIsRefused) {
    struct row {
        std::size_t width;
        std::vector<int32_t> arg;
        std::vector<int32_t> sets;
        std::string message;
    };
    const std::vector<row> rows = {
        {6, {1, 1}, {2, 1}, "(E-CHAR too short)"},  // no room for the quoted food
        {8, {1, 1}, {2, 1}, "(E-CHAR too short)"},  // no room for the quoted USA
        {3, {1}, {2}, "(E-CHAR too short)"},        // food itself
        {3, {1, 4}, {2, 3}, "(E-CHAR too short)"},
        {8, {1, 4}, {2, 3}, "(E-CHAR too short)"},  // no room for the number 4
    };
    for (const row& r : rows) {
        std::string err = fixed::blanks(60);
        std::string text(r.width, ' ');
        int32_t lchar = 0;
        const auto o = fresh_run([&] {
            kvatc2(static_cast<int32_t>(r.arg.size()), r.arg, r.sets, model, store, ",", true, text, lchar,
                   err);
        });
        // A short result text ends with status 1, unlike the range errors of kvcnta and kvcta2,
        // which end with 4.
        EXPECT_EQ(o.status, 1) << r.message;
        EXPECT_TRUE(contains(o.out, r.message)) << o.out;
        // The caller's text keeps its width here, whereas kvses3 enlarges a text that is too
        // short.
        EXPECT_EQ(text.size(), r.width);
    }
}

// Element 0 gives the set's own name, a positive element its quoted name, or its bare number where
// the names are unknown. A negative element gives % and a running count whatever its value: -1, 4,
// -5, -1 becomes %1, 4, %2, %3. An empty separator shows as one blank.
TEST_F(ElementNames, SetElementStrings) {
    struct row {
        std::vector<int32_t> sets;
        std::vector<int32_t> elements;
        std::string sep;
        std::string text;
    };
    const std::vector<row> rows = {
        {{1, 2, 3}, {0, 1, -1}, ",", "(REG,\"food\",%1)"},
        {{1}, {2}, ",", "(\"EU\")"},
        {{3, 3, 2, 1}, {-1, 4, -5, -1}, ":", "(%1:4:%2:%3)"},
        {{1, 2}, {0, 0}, "", "(REG COMM)"},
    };
    for (const row& r : rows) {
        const auto n = static_cast<int32_t>(r.sets.size());
        std::string text(30, '?');
        int32_t lsech = -1;
        kvses3(n, r.sep, r.sets, r.elements, model, store, text, lsech, errmes);
        EXPECT_EQ(text, fixed::make(r.text, 30));
        EXPECT_EQ(lsech, static_cast<int32_t>(r.text.size()));

        // The text is refilled before each variant, so a routine that wrote nothing could not pass
        // on the result of the one before.
        std::fill(text.begin(), text.end(), '?');
        kvses3i8(n, r.sep, r.sets, std::vector<int64_t>(r.elements.begin(), r.elements.end()), model, store,
                 text, lsech, errmes);
        EXPECT_EQ(text, fixed::make(r.text, 30));

        // kvses2 takes arrays of seven places; n says how many count, and the rest stay 0, which
        // would otherwise mean a set's own name.
        std::array<int32_t, 7> stn{};
        std::array<int32_t, 7> eln{};
        std::copy(r.sets.begin(), r.sets.end(), stn.begin());
        std::copy(r.elements.begin(), r.elements.end(), eln.begin());
        std::fill(text.begin(), text.end(), '?');
        kvses2(n, r.sep, stn, eln, model, store, text, lsech, errmes);
        EXPECT_EQ(text, fixed::make(r.text, 30));
    }
    std::string text(10, '?');
    int32_t lsech = -1;
    // The variants differ when there is nothing to list: kvses3 gives a blank text of length 1 for
    // a count of 0, but a lone "(" for a negative count, and kvses2 gives that "(" for 0 already.
    kvses3(0, ",", {}, {}, model, store, text, lsech, errmes);
    EXPECT_EQ(text, fixed::blanks(10));
    EXPECT_EQ(lsech, 1);
    kvses3(-2, ",", {}, {}, model, store, text, lsech, errmes);
    EXPECT_EQ(text, fixed::make("(", 10));
    kvses2(0, ",", {}, {}, model, store, text, lsech, errmes);
    EXPECT_EQ(text, fixed::make("(", 10));
    EXPECT_TRUE(fixed::is_blank(errmes));

    // Exactly full: the closing ")" takes the last position.
    std::string full(5, '?');
    kvses3(1, ",", {1}, {0}, model, store, full, lsech, errmes);
    EXPECT_EQ(full, "(REG)");
    EXPECT_EQ(lsech, 5);
    // Too short: the text grows to hold the string.
    std::string tight(4, '?');
    kvses3(1, ",", {1}, {0}, model, store, tight, lsech, errmes);
    EXPECT_EQ(tight, "(REG)");
    EXPECT_EQ(lsech, 5);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

// An acdim of -1 asks for the number of dimensions to be found: it runs to the last size that is
// neither 1 nor negative, and is at least 1. So 3, 1, 0, 1, -2, 1, 1 gives three, because the 0
// counts and the -2 does not. An acdim of 0 gives "1", and a positive one takes that many sizes as
// they stand.
TEST_F(ElementNames, SizeTexts) {
    struct row {
        int32_t acdim;
        std::array<int32_t, 7> sizes;
        std::string text;
        int32_t acdim_after;
    };
    const std::vector<row> rows = {
        {3, {3, 4, 5, 1, 1, 1, 1}, "3x4x5", 3},
        {-1, {3, 1, 1, 1, 1, 1, 1}, "3", 1},
        {-1, {1, 1, 1, 1, 1, 1, 1}, "1", 1},
        {-1, {3, 1, 0, 1, -2, 1, 1}, "3x1x0", 3},
        {-1, {1, 1, 1, 1, 1, 1, 7}, "1x1x1x1x1x1x7", 7},
        {0, {9, 9, 9, 9, 9, 9, 9}, "1", 1},
        {2, {3, 4, 5, 1, 1, 1, 1}, "3x4", 2},
    };
    for (const row& r : rows) {
        std::string text(20, '?');
        int32_t lchar = -1;
        int32_t acdim = r.acdim;
        kvcxsz2(acdim, r.sizes, text, lchar, errmes);
        EXPECT_EQ(text, fixed::make(r.text, 20));
        EXPECT_EQ(lchar, static_cast<int32_t>(r.text.size()));
        EXPECT_EQ(acdim, r.acdim_after);

        // The call before may have replaced acdim by the number it found, so the row's value is
        // put back before each variant.
        acdim = r.acdim;
        std::array<int64_t, 15> wide{};
        // The places beyond the row's seven sizes must hold 1; a 0 left there would count as a
        // size and lengthen the text when acdim is -1.
        std::fill(wide.begin(), wide.end(), 1);
        std::copy(r.sizes.begin(), r.sizes.end(), wide.begin());
        kvcxsz2i8(acdim, wide, text, lchar, errmes);
        EXPECT_EQ(text, fixed::make(r.text, 20));

        acdim = r.acdim;
        kvcxsz3(acdim, std::vector<int32_t>(r.sizes.begin(), r.sizes.end()), text, lchar, errmes);
        EXPECT_EQ(text, fixed::make(r.text, 20));

        // kvcxsz leaves its acdim unchanged and refuses a negative one, as SizeTextFailures shows.
        if (r.acdim < 0) continue;
        kvcxsz(r.acdim, r.sizes, text, lchar, errmes);
        EXPECT_EQ(text, fixed::make(r.text, 20));
    }
    std::array<int64_t, 15> huge{};
    huge.fill(1);
    huge[0] = 10000000000;
    // Place 12 is the last size other than 1, so twelve sizes are written although the array has
    // fifteen.
    huge[11] = 2;
    std::string text(40, ' ');
    int32_t lchar = 0;
    int32_t acdim = -1;
    kvcxsz2i8(acdim, huge, text, lchar, errmes);
    EXPECT_EQ(text, fixed::make("10000000000x1x1x1x1x1x1x1x1x1x1x2", 40));
    EXPECT_EQ(acdim, 12);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

// A text too short for the sizes grows to hold them: a file's header may have 15 sizes, all
// but one as large as their type holds when one is 0.
TEST_F(ElementNames, SizeTextGrowsItsText) {
    const std::array<int32_t, 7> sizes{3, 4, 5, 1, 1, 1, 1};
    // The result needs 5 characters, so each of these rooms is too small, the empty text included.
    for (const std::size_t room : {0, 3, 4}) {
        std::string text(room, ' ');
        int32_t lchar = 0;
        int32_t acdim = 3;
        kvcxsz2(acdim, sizes, text, lchar, errmes);
        // Only the first lchar characters are compared, which leaves open how far the text has
        // grown.
        EXPECT_EQ(text.substr(0, static_cast<std::size_t>(lchar)), "3x4x5");
    }
    std::array<int64_t, 15> widest{};
    // The largest 64-bit value has 19 digits, so the whole text takes 1 + 14 * 20 = 281
    // characters, far beyond the 64 given.
    widest.fill(std::numeric_limits<int64_t>::max());
    widest[0] = 0;
    std::string text(64, ' ');
    int32_t lchar = 0;
    int32_t acdim = 15;
    kvcxsz2i8(acdim, widest, text, lchar, errmes);
    std::string expected = "0";
    for (int k = 1; k < 15; ++k) expected += "x9223372036854775807";
    EXPECT_EQ(text.substr(0, static_cast<std::size_t>(lchar)), expected);
    std::vector<int32_t> wide(15, std::numeric_limits<int32_t>::max());
    wide[0] = 0;
    acdim = 15;
    std::string text4(4, ' ');
    kvcxsz3(acdim, wide, text4, lchar, errmes);
    // One digit for the 0, then fourteen times an "x" and the ten digits of 2147483647: 155
    // characters.
    EXPECT_EQ(lchar, 1 + 14 * 11);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

// Each row keeps its call for later, so that it runs inside fresh_run with an errmes of its own.
// The calls hold references to the texts, lchar and sizes, which therefore have to be declared
// before the rows and outlive them.
TEST_F(ElementNames, SizeTextFailures) {
    struct row {
        std::function<void(std::string&)> call;
        std::string caller;
        std::string message;
    };
    std::string text4(4, ' ');
    std::string text5(5, ' ');
    int32_t lchar = 0;
    const std::array<int32_t, 7> sizes{3, 4, 5, 1, 1, 1, 1};
    const std::vector<row> rows = {
        {[&](std::string& e) {
             // kvcxsz2 and kvcxsz3 write acdim back, so they need a variable here, while kvcxsz
             // accepts a plain number.
             int32_t a = 8;
             kvcxsz2(a, sizes, text4, lchar, e);
         },
         "KVCXSZ2", "E-Cannot handle ACDIM>7. Use KVCXSZ3 instead?"},
        {[&](std::string& e) { kvcxsz(8, sizes, text4, lchar, e); }, "KVCXSZ",
         "E-Cannot handle ACDIM>7. Use KVCXSZ3 instead?"},
        {[&](std::string& e) { kvcxsz(-1, sizes, text4, lchar, e); }, "KVCXSZ", "E-ACDIM is out of range"},
        {[&](std::string& e) {
             int32_t a = 4;
             // Four sizes are asked of a list that holds three.
             kvcxsz3(a, {3, 4, 5}, text5, lchar, e);
         },
         "KVCXSZ3", "E-ACDIM is out of range"},
    };
    for (const row& r : rows) {
        std::string err = fixed::blanks(60);
        const auto o = fresh_run([&] { r.call(err); });
        EXPECT_EQ(o.status, 4);
        EXPECT_TRUE(contains(o.out, "(ERROR RETURN FROM ROUTINE:" + r.caller + ")\n (" + r.message + ")"))
            << o.out;
    }
}

// Three colons separate a short name from a long one, and later double colons then stay as they
// are. With "::" alone the part before it is the short name, and the long name is the whole with
// one colon left: ab::cd gives ab and ab:cd. Without either mark the long name is the whole text
// and the short name its first 12 characters; a single colon is ordinary.
TEST_F(ElementNames, ShortAndLongElementNames) {
    struct row {
        std::string text;
        std::string shortname;
        std::string longname;
    };
    const std::vector<row> rows = {
        {"a:::b", "a", "b"},
        {"a:::", "a", ""},
        {"ab::cd", "ab", "ab:cd"},
        {"ab:::cd::ef", "ab", "cd::ef"},
        {"abcdefghijklmnopqrst", "abcdefghijkl", "abcdefghijklmnopqrst"},
        {"a:b", "a:b", "a:b"},
    };
    for (const row& r : rows) {
        std::string shortname(12, '?');
        std::string longname(40, '?');
        gshlngelt(r.text, shortname, longname, errmes);
        EXPECT_EQ(shortname, fixed::make(r.shortname, 12)) << r.text;
        EXPECT_EQ(longname, fixed::make(r.longname, 40)) << r.text;
    }
    EXPECT_TRUE(fixed::is_blank(errmes));
}

}  // namespace
