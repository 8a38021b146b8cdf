// The value part of shock statements: uniform values, lists with repeats, text and
// header-array files (headers, slices, the file kept open), coefficients with and without
// arguments, "select from", the checks of number, order and shape, and the echo.
#include "shocks/shock_values.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "extra/statement_store.h"
#include "har/labelled_files.h"
#include "har/oracle_files.h"
#include "rwd/rwd_data_fixture.h"
#include "tables/condensation_tables.h"

namespace {

using rwd_data_fixture::contains;
using rwd_data_model::data;

// A filler that no test expects as a value, so a place in the shock list that was not written
// shows up in a comparison.
constexpr float unset = -7.0f;

// Condensed variables of these tests: 1 xtrade(REG,COM) percentage change, 6 components;
// 2 ycost(COM) change, 2 components. REG is usa, eu, row; COM food, mfg; SREG usa, eu.
class ShockValues : public rwd_data_fixture::test {
protected:
    void SetUp() override {
        rwd_data_fixture::test::SetUp();
        auto& c = pvinc1::vars();
        // Both counts must agree with the lists below: two names, two component counts, two
        // argument counts and two type letters.
        c.numcvc = c.mmncvc = 2;
        c.cvcnam = {fixed::make("xtrade", 15), fixed::make("ycost", 15)};
        c.cvcncp = {6, 2};
        c.cvcnin = {2, 1};
        // The argument sets of all variables one after the other, split by the counts in cvcnin:
        // the first two entries (1, 2) belong to xtrade, the third (2) to ycost.
        c.cvcstn = {1, 2, 2};
        c.cvctp = {std::string("p"), std::string("c")};
        // The first argument runs fastest, so V(usa,mfg) is value 1 + 3*1 = 4. Components of
        // xtrade are numbered in the same way, which lets whole-variable reads be compared value
        // by value.
        data().v = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};  // V(usa,food), V(eu,food), ... V(row,mfg)
        int32_t unit = 0;
        kvunit("new", unit, errmes);
        file.shkun = unit;
    }

    // The statement `text` as statement 1 of the store; its value part starts after "=".
    shock_statement statement(const std::string& text, int32_t vnum, char which, std::vector<int32_t> chosen = {}) {
        // Replaces the whole store, so the statement is number 1 each time. The text must hold a
        // blank after its keyword and an "=", since both are searched for below.
        kvcm::vars().store = statement_store_test::store_of({text});
        shock_statement s;
        s.cmdnum = 1;
        // find counts from 0 and the position from 1. In "change ycost = 4 -5 ;" the "=" has index
        // 13, which makes it character 14, and the value part starts at 15.
        s.position = static_cast<int32_t>(text.find('=')) + 2;
        // Held in the fixture, so the characters outlive this function even if the statement only
        // refers to them. The next call overwrites them.
        keyword = text.substr(0, text.find(' '));
        s.keyword = keyword;
        s.vnum = vnum;
        s.vname = vnum == 1 ? "xtrade" : "ycost";
        s.which = which;
        s.numucs = 5;
        // Eight places cover the largest variable here (6 components). With 'a' nothing is copied
        // in and the zeros stay for the reader to replace.
        comps.assign(8, 0);
        std::copy(chosen.begin(), chosen.end(), comps.begin());
        s.number = static_cast<int32_t>(chosen.size());
        // With 'a' the count comes from exocom at this moment, so a test that changes exocom must
        // do so before it builds the statement.
        s.ncsh = which == 'a' ? exocom[static_cast<std::size_t>(vnum - 1)] : s.number;
        // An empty list counts as sorted, so statements for all components pass the order check;
        // {4, 2} does not.
        s.isinc = std::is_sorted(chosen.begin(), chosen.end());
        return s;
    }

    // Reads the value part with one earlier shock in the list; the values read, or the stop.
    run_state::outcome read(const shock_statement& s) {
        // A statement for n components uses places up to 1 + 2n, at most 13 here, so 16 are
        // enough. Refilling on each read keeps values of an earlier read from passing as new ones.
        shock.assign(16, unset);
        shock[0] = 0.5f;
        // The final 1 is the number of shocks already in the list; it matches shock[0] above and
        // the single shock counted in shkcmp.
        shock_lists lists{exocom, exolis, static_cast<int32_t>(exolis.size()), shkcmp, shock, 1};
        errmes = fixed::blanks(256);
        // The status is -1 when the lambda returns and 1 when the reader stops the run. After a
        // stop, part keeps its former value and the file state is rebuilt with only its unit
        // number, so the next read can open a file again.
        const auto o = run_state::run([&] { part = read_shock_values(s, comps, lists, file, errmes); });
        // A stop has closed every file of the run.
        if (o.status != -1) file = shock_file{file.shkun};
        return o;
    }
    // The statement's values (after tshock 1 and ncsh free places).
    std::vector<float> values(const shock_statement& s) const {
        // With ncsh = 2 the places 1 and 2 are skipped and the values are taken from places 3 and
        // 4.
        return std::vector<float>(shock.begin() + 1 + s.ncsh, shock.begin() + 1 + 2 * s.ncsh);
    }

    std::string keyword;
    std::vector<int32_t> exocom{6, 2};
    // Empty while every component is exogenous. Component numbers are listed only for variables
    // that are exogenous in part, as in the "select from" test.
    std::vector<int32_t> exolis;
    std::vector<int32_t> shkcmp{1, 0};
    std::vector<float> shock;
    std::vector<int32_t> comps;
    // Kept from one read to the next, because a header-array file stays open between statements.
    shock_file file;
    shock_value_part part;
};

TEST_F(ShockValues, UniformValuesAndListsWithRepeats) {
    shock_statement s = statement("shock xtrade 2 4 = uniform 3 ;", 1, 's', {2, 4});
    auto o = read(s);
    EXPECT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(values(s), (std::vector<float>{3.0f, 3.0f}));
    EXPECT_TRUE(contains(o.out, "  All 2 are equal to 3.000000")) << o.out;

    // The repeat 2*3 stands for two values of 3, so with 1.5 it fills exactly the three chosen
    // components.
    s = statement("shock xtrade 1 3 5 = 1.5 2*3 ;", 1, 's', {1, 3, 5});
    o = read(s);
    EXPECT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(values(s), (std::vector<float>{1.5f, 3.0f, 3.0f}));
    // The echo puts two components on a line, so the third one starts a line of its own.
    EXPECT_TRUE(contains(o.out, " Component 1, value 1.500000 ;  component 3, value 3.000000")) << o.out;
    EXPECT_TRUE(contains(o.out, " Component 5,  value 3.000000")) << o.out;
    EXPECT_EQ(shock[0], 0.5f) << "earlier shocks stay";

    // All exogenous components of a variable: the components are listed for the caller.
    s = statement("change ycost = 4 -5 ;", 2, 'a');
    // No component numbers were passed in, so the 1 and 2 checked below are written by the reader.
    o = read(s);
    EXPECT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(values(s), (std::vector<float>{4.0f, -5.0f}));
    EXPECT_EQ(std::vector<int32_t>(comps.begin(), comps.begin() + 2), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(contains(o.out, "Change values:")) << o.out;
}

TEST_F(ShockValues, WrongNumbersOrderAndWordsAreRefused) {
    struct refusal {
        std::string text;
        std::vector<int32_t> chosen;
        std::vector<std::string> messages;
    };
    // Each text breaks one rule. In the first, 1.5 and 2*3 make 1 + 2 = 3 values for two
    // components; in the last, -100.5 is the second value and so falls on component 4, the second
    // one chosen.
    const std::vector<refusal> cases{
        {"shock xtrade 2 4 = 1.5 2*3 ;", {2, 4},
         {"Expected to find 2 shock values for 'xtrade', but found at least 3.", "E-Too many shock values"}},
        {"shock xtrade 2 4 = 1.5 ;", {2, 4},
         {"but found only 1.", "use the word \"uniform\" as in", "E-Too few shock values"}},
        {"shock xtrade 4 2 = 1 2 ;", {4, 2},
         {"The components of 'xtrade' are not in increasing order.", "E-Component numbers not in increasing order"}},
        {"shock xtrade 2 4 = uniform x1 ;", {2, 4},
         {"Expected a real number but found \"x1\".", "E-problem converting string to real in shock command [1]"}},
        {"final_level xtrade 2 4 = rate% 5 ;", {2, 4}, {"E-Rate% only allowed in shock statements"}},
        {"shock xtrade 2 4 = coefficient V ;", {2, 4}, {"E-Var comp numbers not allowed with shock from coeff"}},
        {"shock xtrade 2 4 = 1 -100.5 ;", {2, 4},
         {"component 4 of the percentage-change variable 'xtrade'", "E-Percentage shock below -100%"}},
    };
    for (const refusal& c : cases) {
        const auto o = read(statement(c.text, 1, 's', c.chosen));
        EXPECT_EQ(o.status, 1) << c.text << "\n" << o.out;
        for (const std::string& m : c.messages) EXPECT_TRUE(contains(o.out, m)) << c.text << "\n" << o.out;
    }
    // A level may fall to zero, not below.
    EXPECT_EQ(read(statement("shock xtrade 2 4 = 1 -100 ;", 1, 's', {2, 4})).status, -1);
    // Uniform values do not need the order; a change variable may fall by any amount.
    EXPECT_EQ(read(statement("shock xtrade 4 2 = uniform 1 ;", 1, 's', {4, 2})).status, -1);
    EXPECT_EQ(read(statement("shock ycost 2 = -500 ;", 2, 's', {2})).status, -1);
}

TEST_F(ShockValues, SelectFromPicksTheExogenousComponents) {
    // Three of xtrade's six components are exogenous, so exolis must name them; ycost has both of
    // its two and adds nothing to the list. This comes before statement(), which takes ncsh from
    // exocom.
    exocom = {3, 2};
    exolis = {2, 4, 6};
    // One value is given for each of the six components, and those at positions 2, 4 and 6 are
    // kept: 20, 40 and 60.
    shock_statement s = statement("shock xtrade = select from 10 20 30 40 50 60 ;", 1, 'a');
    const auto o = read(s);
    EXPECT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(part.select);
    EXPECT_EQ(values(s), (std::vector<float>{20.0f, 40.0f, 60.0f}));
    EXPECT_EQ(std::vector<int32_t>(comps.begin(), comps.begin() + 3), (std::vector<int32_t>{2, 4, 6}));
    // The free places in front of the values end as zeros, not as the filler.
    EXPECT_EQ(std::vector<float>(shock.begin() + 1, shock.begin() + 4), std::vector<float>(3, 0.0f));

    s = statement("shock xtrade 5 1 = select from 10 20 30 40 50 60 ;", 1, 's', {5, 1});
    EXPECT_EQ(read(s).status, 1) << "numbers out of order";
}

TEST_F(ShockValues, TextFiles) {
    // The temporary stream is closed at the end of this line, so the whole text is on disk before
    // the reader opens it.
    std::ofstream("shk.txt") << "6 ;\n1 2 3\n4 5 6\n";
    shock_statement s = statement("shock xtrade = file shk.txt ;", 1, 'a');
    auto o = read(s);
    EXPECT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(values(s), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(file.shkop) << "a text file is closed after its statement";

    std::ofstream("short.txt") << "4 ;\n1 2 3 4\n";
    o = read(statement("shock xtrade = file short.txt ;", 1, 'a'));
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "Expected 6 values on shock file \"short.txt\" but found 4.")) << o.out;

    // The whole variable over REG x COM (3 x 2) from a 2 x 3 array: the shape does not fit.
    std::ofstream("shape.txt") << "2 3 ;\n1 2 3\n4 5 6\n";
    // The array has the right number of values, 2 x 3 = 6, so the stop comes from the shape and
    // not from the count.
    o = read(statement("shock xtrade = file shape.txt ;", 1, 'a'));
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "E-Error reading shocks")) << o.out;
}

TEST_F(ShockValues, HeaderArrayFilesHeadersAndSlices) {
    using labelled_files::arg;
    const arg reg{"REG", 'k', {"usa", "eu", "row"}};
    const arg com{"COM", 'k', {"food", "mfg"}};
    // Both headers vary their first set fastest. SH is COM by REG, so its values run (food,usa) 7,
    // (mfg,usa) 8, (food,eu) 9, (mfg,eu) 10.
    har_test::oracle_write(scratch.str(), "shk.har",
                           "[" + labelled_files::oracle_re("SHK1", "SHK1", {reg, com}, {1, 2, 3, 4, 5, 6}) + "," +
                               labelled_files::oracle_re("SH", "SH", {com, reg}, {7, 8, 9, 10, 11, 12}) + "]");
    shock_statement s = statement("shock xtrade = file shk.har header \"SHK1\" ;", 1, 'a');
    auto o = read(s);
    EXPECT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(values(s), (std::vector<float>{1, 2, 3, 4, 5, 6}));
    // Unlike a text file, this one is still open after its statement, and the next statement reads
    // from it again.
    EXPECT_TRUE(file.header_file_open);

    // The header written close to its keyword, a slice of it at REG's "eu": SH(food,eu), SH(mfg,eu).
    s = statement("shock ycost = file shk.har header\"SH\" slice \"eu\" ;", 2, 'a');
    o = read(s);
    EXPECT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(values(s), (std::vector<float>{9, 10}));

    // The first name is longer than the four characters a header may have, the second is well
    // formed but absent, and the third exists with 6 values where ycost takes 2.
    const std::vector<std::pair<std::string, std::string>> refusals{
        {"shock ycost = file shk.har header \"ABCDE\" ;", "Incorrect syntax for header name [\"ABCDE\"]"},
        {"shock ycost = file shk.har header \"NONE\" ;", "E - Header not found on shock file"},
        {"shock ycost = file shk.har header \"SHK1\" ;", "Expected 2 values at header \"SHK1\" on file \"shk.har\" but found 6."},
    };
    for (const auto& [text, message] : refusals) {
        o = read(statement(text, 2, 'a'));
        EXPECT_EQ(o.status, 1) << text;
        EXPECT_TRUE(contains(o.out, message)) << o.out;
    }
    close_shock_file(file, errmes);
    EXPECT_FALSE(file.shkop);
}

TEST_F(ShockValues, CoefficientValues) {
    shock_statement s = statement("shock xtrade = coefficient V ;", 1, 'a');
    auto o = read(s);
    EXPECT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(values(s), (std::vector<float>{1, 2, 3, 4, 5, 6}));

    // xtrade(SREG,"mfg") from V(SREG,"mfg"): components 4 and 5, V(usa,mfg) and V(eu,mfg).
    s = statement("shock xtrade(SREG,\"mfg\") = coefficient V(SREG,\"mfg\") ;", 1, 's', {4, 5});
    // The components 4 and 5 are xtrade(usa,mfg) and xtrade(eu,mfg). This flag lets a coefficient
    // supply them, although plain component numbers are refused with one.
    s.by_arguments = true;
    s.argument_sets = {3};
    // Stands in for the parsed arguments of the statement: set number 3 (SREG) first, then set 0
    // with the element name "mfg".
    s.arguments = [](std::string_view, std::string&) {
        return std::vector<statement_argument>{{3, ""}, {0, "mfg"}};
    };
    o = read(s);
    EXPECT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(values(s), (std::vector<float>{4, 5}));

    // V has two arguments and ycost only one, so the first statement fails on the match of
    // arguments; the second fails on the name alone.
    const std::vector<std::pair<std::string, std::string>> refusals{
        {"shock ycost = coefficient V ;", "E-Var and coeff args do not match"},
        {"shock ycost = coefficient NOPE ;", "    Sorry, \"NOPE\" is not a Coefficient."},
    };
    for (const auto& [text, message] : refusals) {
        o = read(statement(text, 2, 'a'));
        EXPECT_EQ(o.status, 1) << text;
        EXPECT_TRUE(contains(o.out, message)) << o.out;
    }
}

}  // namespace
