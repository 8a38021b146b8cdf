// The "how much data" line: grammar, defaults, comments and line rules, failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "startup/input_support.h"
#include "support/run_state.h"
#include "textdata/hmd_parser.h"

namespace {

using run_state::contains;

// Feeds small text files to the parser of the "how much data" line and checks both the values it
// fills in and what it prints. A test calls parse, which sets up a new state, writes the file,
// opens it and reads the first line; next then reads on from where the open unit stands. The
// results stay in the fixture's fields, and knowtp and dattp also serve as input to the following
// call. Accepted lines, refused lines in recovery mode, and calls that end the run are covered
// separately.
class HmdParser : public input_support::prompted_test {
protected:
    // Parses the first line of a file holding text.
    run_state::outcome parse(const std::string& text, bool recovery = true) {
        fresh();
        // Recovery mode decides what a refused line does: when it is on the call returns with isok
        // false, when it is off the run ends. It is set after fresh() so that the new state
        // carries it.
        kvsrec(recovery, errmes);
        input_support::write_text("data.txt", text);
        unit = open_file("data.txt", units::file_status::old_file);
        return next();
    }
    // Parses the next line of the open file.
    run_state::outcome next() {
        // The first two numbers are the longest header and long name accepted, 4 and 20
        // characters. Building a new object keeps results of the last parse out of this one; dattp
        // is left alone because it is an input when knowtp is true.
        found = hmd_found(4, 20, 12);
        dftopt = "   ";
        errmes = fixed::blanks(70);
        return run_state::run([&] { txhmdf(unit, knowtp, dattp, dftopt, found, false, errmes); });
    }
    std::vector<int32_t> sizes() const {
        // Entries past numdim are filler, so just the first numdim are compared.
        return {found.dimsz.begin(), found.dimsz.begin() + found.numdim};
    }

    int32_t unit = 0;
    bool knowtp = false;
    char dattp = ' ';
    std::string dftopt;
    hmd_found found{4, 20, 12};
};

// An empty header or lname means that the clause is absent, and the test then expects its found
// flag to be false.
struct valid_case {
    std::string text;
    std::vector<int32_t> sizes;
    char dattp;
    std::string order;
    int32_t length;
    std::string header;
    std::string lname;
};

TEST_F(HmdParser, ValidLines) {
    // Twelve sizes is the largest number accepted; thirteen is among the failures below.
    const std::string twelve = "1 2 3 4 5 6 7 8 9 10 11 12 ;";
    // 4 + 480 + 2 + 30 = 516 characters, more than the 500 allowed, but the comment does not
    // count: the 484 characters before the "!" are within the limit.
    const std::string long_with_comment = "2 ; " + std::string(480, ' ') + "! " + std::string(30, 'x');
    // Words are accepted in either case, commas separate like blanks, and the statement may run
    // over several lines until its semicolon. Type and order default to real and row. A repeated
    // header is no error, unlike a repeated type or order: the last one, "XYZW", stands.
    const std::vector<valid_case> cases{
        {"2 3 real row_order ;", {2, 3}, 'r', "row", 0, "", ""},
        {"5 integer ;", {5}, 'i', "row", 0, "", ""},
        {"10 strings length 12 ;", {10}, 'c', "row", 12, "", ""},
        {"10 STRING Length 3 col_order;", {10}, 'c', "col", 3, "", ""},
        {"3 ;", {3}, 'r', "row", 0, "", ""},
        {"2 3 REAL Col_Order ;", {2, 3}, 'r', "col", 0, "", ""},
        {"\n! heading\n   \n\t2 3 ! sizes\nreal\n;\n", {2, 3}, 'r', "row", 0, "", ""},
        {"2,3, real, header \"AB!!\" longname \"a, b; c !! d  \" ;", {2, 3}, 'r', "row", 0, "AB!", "a, b; c ! d"},
        {"4 5 spreadsheet header \"ab\" header \"XYZW\";1 2 3", {4, 5}, 'r', "sso", 0, "XYZW", ""},
        {twelve, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 'r', "row", 0, "", ""},
        {"0 integer ;", {0}, 'i', "row", 0, "", ""},
        {long_with_comment, {2}, 'r', "row", 0, "", ""},
        {"3 real ;\r", {3}, 'r', "row", 0, "", ""},
        {"3 longname \"                   x   \" ;", {3}, 'r', "row", 0, "", "                   x"},
    };
    for (const auto& c : cases) {
        const auto r = parse(c.text);
        EXPECT_EQ(r.status, -1) << r.out;
        EXPECT_TRUE(found.isok) << c.text << r.out;
        EXPECT_FALSE(found.imeof);
        EXPECT_EQ(sizes(), c.sizes) << c.text;
        // The entry after the last size must be 1. For the twelve-size case this is index 12, so
        // the array has to be longer than the largest number of sizes.
        EXPECT_EQ(found.dimsz[static_cast<std::size_t>(found.numdim)], 1);
        EXPECT_EQ(dattp, c.dattp) << c.text;
        EXPECT_EQ(dftopt, c.order) << c.text;
        EXPECT_EQ(found.lengthstrings, c.length) << c.text;
        EXPECT_EQ(found.hdfnd, !c.header.empty()) << c.text;
        EXPECT_EQ(fixed::trim(found.header), c.header) << c.text;
        EXPECT_EQ(found.lnfnd, !c.lname.empty()) << c.text;
        EXPECT_EQ(fixed::trim(found.lname), c.lname) << c.text;
        EXPECT_TRUE(fixed::is_blank(errmes)) << c.text;
        EXPECT_EQ(r.out, "") << c.text;
    }
}

TEST_F(HmdParser, CoefficientClause) {
    // The name and its bracketed arguments are stored apart, "C" and "(REG,COM)", and this clause
    // also prints a line on the terminal, unlike the valid lines above.
    const auto r = parse("3 4 real spreadsheet coefficient C(REG,COM) ;");
    EXPECT_TRUE(found.isok) << r.out;
    EXPECT_TRUE(found.cffnd);
    EXPECT_EQ(fixed::trim(found.csname), "C");
    EXPECT_TRUE(found.argfound);
    EXPECT_EQ(fixed::trim(found.argstring), "(REG,COM)");
    EXPECT_EQ(r.out, " \n  Coefficient = C (REG,COM).\n");
}

TEST_F(HmdParser, ArraysOneAfterAnother) {
    parse("2 ; values\n1.0 2.0\n3 integer ;\n");
    EXPECT_EQ(sizes(), std::vector<int32_t>{2});
    std::string values;
    // The parser stops after its own line, so the values are next in the file. They must be read
    // before the following call, which would otherwise take "1.0 2.0" for sizes.
    EXPECT_EQ(units::read_line(unit, values), 0);
    EXPECT_EQ(values, "1.0 2.0");
    next();
    EXPECT_EQ(sizes(), std::vector<int32_t>{3});
    EXPECT_EQ(dattp, 'i');
    // The file is used up. That is reported through imeof with isok still true, so a caller
    // looping over arrays must test imeof as well.
    next();
    EXPECT_TRUE(found.imeof);
    EXPECT_TRUE(found.isok);
}

TEST_F(HmdParser, NoLineBeforeTheEndOfTheFile) {
    // Blank and comment lines do not start a statement, so the end of the file is no error here.
    // After "3 real" without a semicolon it is one.
    const auto r = parse("\n! only a comment\n  \n");
    EXPECT_TRUE(found.imeof);
    EXPECT_TRUE(found.isok);
    EXPECT_EQ(r.out, "");
}

struct failure_case {
    std::string text;
    std::string message;
};

TEST_F(HmdParser, FailuresInRecoveryMode) {
    // Blanks inside the quotes count towards a header's four characters, so "ABC  " is refused as
    // five. The doubled-type cases differ in wording: "strings" after another type has a message
    // of its own.
    const std::vector<failure_case> cases{
        {"3 rea ;", "  encountered unexpected word 'rea'."},
        {"1 2 3 4 5 6 7 8 9 10 11 12 13 ;", "  found more than 12 sizes."},
        {"-3 ;", "  encountered unexpected word '-3'."},
        {"3 real 4 ;", "  found an integer after one of order, type etc was specified."},
        {"3 header \"ab\" 4 ;", "  found an integer after one of order, type etc was specified."},
        {"3 strings ;", "  expecting 'length'."},
        {"3 strings length x ;", "  expecting integer to indicate length of each string."},
        {"strings length 4 ;", "  no sizes were specified."},
        {";", "  no sizes were specified."},
        {"3 real integer ;", "  type was specified twice."},
        {"3 strings length 2 real ;", "  type was specified twice."},
        {"3 real strings length 2 ;", "  Type already specified in character case."},
        {"3 row_order spreadsheet ;", "  order found specified twice."},
        {"3 header ABC ;", "  was expecting \"."},
        {"3 header \"ABC ;", "  was expecting closing \"."},
        {"3 header \"", "  was expecting closing \"."},
        {"3 header \"\" ;", "  did not expect two adjacent \"."},
        {"3 header \"ABCDE\" ;", "  found header name with more than 4 characters."},
        {"3 header \"ABC  \" ;", "  found header name with more than 4 characters."},
        {"3 longname \"" + std::string(21, 'x') + "\" ;", "  found a long name with more than 20 characters."},
        {"3 coefficient ;", "  no coefficient name was specified."},
        {"3 coefficient C( ;", " Expecting closing )"},
        {"3 coefficient C() ;", " Did not expect adjacent brackets ()"},
        {"3 real\n", " End of file reached unexpectedly while reading data from a text file."},
        {std::string(501, '3') + " ;", " above line from the file has more than 500 characters."},
    };
    for (const auto& c : cases) {
        const auto r = parse(c.text);
        EXPECT_EQ(r.status, -1) << r.out;
        EXPECT_FALSE(found.isok) << c.text;
        // A refused line leaves marker values in the type and order, so a caller that ignores isok
        // does not get a usable default. This holds while knowtp is false.
        EXPECT_EQ(dattp, 'x') << c.text;
        EXPECT_EQ(dftopt, "xxx") << c.text;
        EXPECT_TRUE(contains(r.out, c.message)) << c.text << "\n" << r.out;
        EXPECT_TRUE(contains(r.out, " Line: ")) << r.out;
    }
}

TEST_F(HmdParser, HelpTextFollowsTheType) {
    // The help printed depends on the type read before the error: strings brings the character
    // format, integer the numeric one, and a line that fails before any type brings both.
    auto r = parse("3 strings length 2 x ;");
    EXPECT_TRUE(contains(r.out, " For character string data, the expected format is")) << r.out;
    EXPECT_FALSE(contains(r.out, " For real or integer data")) << r.out;
    EXPECT_TRUE(contains(r.out, " In all cases a semicolon ';' is required at the end.")) << r.out;
    EXPECT_TRUE(contains(r.out, "  When reading \"amount of data\" information from a text file,\n"
                                "   encountered unexpected word 'x'.\n Line: 3 strings length 2 x ;")) << r.out;
    r = parse("3 integer x ;");
    EXPECT_TRUE(contains(r.out, " For real or integer data")) << r.out;
    EXPECT_FALSE(contains(r.out, " For character string data")) << r.out;
    r = parse("3 x ;");
    EXPECT_TRUE(contains(r.out, " For real or integer data")) << r.out;
    EXPECT_TRUE(contains(r.out, " For character string data")) << r.out;
}

TEST_F(HmdParser, KnownTypeIsCheckedExactly) {
    // parse and next do not reset these two fields, so they hold for each of the parses below.
    knowtp = true;
    dattp = 'r';
    auto r = parse("3 ;");
    EXPECT_TRUE(found.isok) << r.out;
    EXPECT_EQ(dattp, 'r');
    r = parse("3 integer ;");
    EXPECT_FALSE(found.isok);
    // With a known type the caller's value survives the failure, where an unknown one would become
    // 'x'.
    EXPECT_EQ(dattp, 'r');
    EXPECT_TRUE(contains(r.out, "Expected real data but found integer data on the file.")) << r.out;
    EXPECT_TRUE(contains(r.out, " Line: 3 integer ;")) << r.out;
    EXPECT_FALSE(contains(r.out, "expected format")) << r.out;
    dattp = 'c';
    // Leaving out the type counts as real, so a caller expecting character data is refused.
    r = parse("3 ;");
    EXPECT_FALSE(found.isok);
    EXPECT_TRUE(contains(r.out, "Expected character data but found real data")) << r.out;
}

TEST_F(HmdParser, ControlCharactersWarnButDoNotStopTheParse) {
    // The control characters come after the semicolon and are still counted, because the whole
    // line is examined. The warning stays in errmes although the parse succeeds.
    const auto r = parse("3 real ; \x01\x02\n");
    EXPECT_TRUE(found.isok);
    EXPECT_EQ(fixed::trim(errmes), "W-Is this really a text file?");
    EXPECT_TRUE(contains(r.out, "?? The \"how much data\" line contains 2 control characters.")) << r.out;
}

TEST_F(HmdParser, FailureOutsideRecoveryModeStopsTheRun) {
    const auto r = parse("3 rea ;", false);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(contains(r.out, "E-Unexpected input in non-recovery mode")) << r.out;
    EXPECT_TRUE(contains(r.out, "TXHMDF2")) << r.out;
}

TEST_F(HmdParser, FrontEnds) {
    // An empty file is enough here: it supplies an open unit, so the call below is stopped by its
    // true flag.
    parse("");
    auto r = run_state::must_stop([&] { txhmdf(unit, false, dattp, dftopt, found, true, errmes); });
    EXPECT_EQ(r.status, 4);
    EXPECT_TRUE(contains(r.out, "E-Expect to call TXHMDF2 directly when CFCHK is true")) << r.out;
    run_state::reset_exit_settings();
    r = run_state::must_stop([&] { txhmdf(0, false, dattp, dftopt, found, false, errmes); });
    EXPECT_TRUE(contains(r.out, "E-Unexpected ACTUN")) << r.out;

    parse("  4 5 6 real ;\n");
    // parse has already consumed the line, so the unit goes back to the start for txhmd2 to read
    // it again.
    units::rewind(unit);
    size_array4 dimsz{};
    int32_t numdim = 0;
    char tp = 'r';
    r = run_state::run([&] { txhmd2(unit, true, tp, numdim, dimsz, errmes); });
    EXPECT_EQ(r.status, -1) << r.out;
    EXPECT_EQ(numdim, 3);
    EXPECT_EQ(dimsz[2], 6);
    EXPECT_EQ(dimsz[3], 1);
    // The single line has been read, so this call meets the end of the file. txhmdf would return
    // with imeof set; txhmd2 has no such result and ends the run, even with recovery mode on.
    r = run_state::must_stop([&] { txhmd2(unit, true, tp, numdim, dimsz, errmes); });
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.out, "E-Error reading how much data is on text file")) << r.out;
}

}  // namespace
