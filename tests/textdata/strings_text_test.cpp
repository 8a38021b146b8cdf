// Strings and set mappings written as text data arrays: the "how much data" lines, one line
// per string or per domain element with its comment, and the checks that end the run.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/units.h"
#include "support/run_state.h"
#include "textdata/strings_text.h"

namespace {

using run_state::contains;

// Exercises txwcar, which writes a list of strings, and wrmptx, which writes a set mapping, and
// compares the text they produce character by character. Output is caught in two ways: on unit 31
// it goes to out.txt, which file_text closes and reads back, and on unit 0 it is captured by
// run_state as terminal text, whose lines begin with a blank. The fixture supplies the set tables
// for the mappings. Cases that must end the run go through fresh_run and check the message as well
// as the absence of heading text.
constexpr int32_t unit = 31;

// Lines at the terminal start with a blank.
std::string at_terminal(const std::string& lines) {
    // The flag is set again after a newline, so an empty line becomes a lone blank and nothing is
    // added after the last newline: "a\n\n" gives " a\n \n".
    std::string out;
    bool start = true;
    for (const char c : lines) {
        if (start) out += ' ';
        out += c;
        start = c == '\n';
    }
    return out;
}

class StringsText : public run_state::dir_test {
protected:
    // Blank buffer of 80 characters handed to the writers as their last argument.
    std::string errmes = std::string(80, ' ');

    void open_out() {
        units::open_options o;
        o.status = units::file_status::new_file;
        ASSERT_EQ(units::open(unit, "out.txt", o), 0);
    }
    // Closes the unit before reading, so that all the text is in the file. A test can write
    // nothing more to the unit after this call unless it opens it again.
    static std::string file_text() {
        units::close(unit, units::close_mode::keep);
        std::ifstream in("out.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Sets 1 REG (usa, eu, row), 2 AGG (dev, ldc), 3 NUM of three unnamed elements.
    std::vector<int32_t> ssz{3, 2, 3};
    std::vector<std::string> stnam{"REG         ", "AGG         ", "NUM         "};
    std::vector<std::string> stel{"usa         ", "eu          ", "row         ", "dev         ", "ldc         "};
    // Builds the tables from the members as they are at the time of the call, so a test that
    // changes ssz or stnam must do so before calling this. elad holds the position in stel, from
    // 1, of a set's first element: AGG starts at 4, so its element 2 is stel entry 5, "ldc". The 0
    // for NUM marks a set whose elements have no names.
    strings_text::set_tables sets() const {
        strings_text::set_tables t;
        t.ssz = ssz;
        t.stnam = stnam;
        t.elad = {1, 4, 0};
        t.stel = stel;
        return t;
    }
};

TEST_F(StringsText, SetNamesOneALineTrimmed) {
    const std::vector<std::string> names{"x           ", "usa         ", "eu          ", "            "};
    open_out();
    // Starts at entry 2 and takes three, so "x" is left out and the blank fourth entry still gets
    // its own empty line.
    txwcar(unit, names, 12, 2, 3, 12, false, "", "", errmes);
    EXPECT_EQ(file_text(), " 3 strings length 12 ;\nusa\neu\n\n");
}

TEST_F(StringsText, HeaderAndLongNameAndCutStrings) {
    const std::vector<std::string> names{"abcdef", "wow!  "};
    // The strings are cut before "!" is doubled: "wow!  " is cut to the four characters "wow!" and
    // then written as five, "wow!!". Status -1 is what a body that does not end the run gives.
    const auto r = run_state::run([&] { txwcar(0, names, 6, 1, 2, 4, true, "AB  ", "names: a!b", errmes); });
    EXPECT_EQ(r.status, -1);
    // "!" is doubled so that a reader does not take it for a comment.
    EXPECT_EQ(r.out, at_terminal(" 2 strings length 4 header \"AB\"  longname\n  \"names: a!!b\" ;\nabcd\nwow!!\n"));
    // With a count of zero the heading is still written in full, and a blank header is trimmed to
    // an empty pair of quotes.
    const auto blank = run_state::run([&] { txwcar(0, names, 6, 1, 0, 6, true, "    ", "", errmes); });
    EXPECT_EQ(blank.out, at_terminal(" 0 strings length 6 header \"\"  longname\n  \"\" ;\n"));
}

TEST_F(StringsText, BadCountsAndLengthsEndTheRun) {
    const std::vector<std::string> names(3, "abc ");
    struct row {
        int32_t arrst, nput, chl;
        const char* site;
    };
    // Each row breaks one rule: length 0, length 5 when the strings hold 4, start 0, a negative
    // count, and a start of 2 with three strings, which would need entry 4 of 3.
    for (const row& c : std::vector<row>{{1, 1, 0, "POSITION: 110"},
                                         {1, 1, 5, "POSITION: 120"},
                                         {0, 1, 4, "POSITION: 140"},
                                         {1, -1, 4, "POSITION: 150"},
                                         {2, 3, 4, "POSITION: 160"}}) {
        const auto r = run_state::fresh_run([&] { txwcar(0, names, 4, c.arrst, c.nput, c.chl, false, "", "", errmes); });
        EXPECT_NE(r.status, -1) << c.site;
        EXPECT_TRUE(contains(r.out, c.site)) << r.out;
        EXPECT_FALSE(contains(r.out, "strings length")) << r.out;
    }
    // The strings hold 2100 characters, so a length of 2049 passes the check against the held
    // length and runs into the separate upper limit.
    const std::vector<std::string> wide(1, std::string(2100, 'a'));
    const auto r = run_state::fresh_run([&] { txwcar(0, wide, 2100, 1, 1, 2049, false, "", "", errmes); });
    EXPECT_TRUE(contains(r.out, "POSITION: 130")) << r.out;
}

TEST_F(StringsText, MappingByNumbersWithItsComments) {
    // The mapping starts after an offset of 1, so the 9 is skipped; REG's size of 3 decides how
    // many values follow.
    const std::vector<int32_t> values{9, 1, 1, 2};
    open_out();
    wrmptx("i", unit, "MAPR", values, 1, 1, 2, sets(), errmes);
    EXPECT_EQ(file_text(),
              " 3 integer longname\n"
              " \"Mapping MAPR from REG(3) to AGG(2)\" ;\n"
              "1         ! usa maps to dev\n"
              "1         ! eu maps to dev\n"
              "2         ! row maps to ldc\n");
}

TEST_F(StringsText, MappingCommentsWhenNamesAreMissing) {
    const std::vector<int32_t> values{2, 0, 3};
    // Domain unnamed, codomain named; domain named, codomain unnamed; neither.
    auto r = run_state::run([&] { wrmptx("i", 0, "M", values, 0, 3, 2, sets(), errmes); });
    // In the integer form a value outside the codomain does not end the run: 0 and 3 are written
    // as they stand, with a remark in place of the element name.
    EXPECT_TRUE(contains(r.out, at_terminal("2         ! Element number 1 of set NUM maps to ldc\n"
                                            "0         ! %% Value not in the required range 1 to 2\n"
                                            "3         ! %% Value not in the required range 1 to 2\n")))
        << r.out;
    r = run_state::run([&] { wrmptx("i", 0, "M", values, 0, 1, 3, sets(), errmes); });
    // The domain name keeps its full 12 characters when the codomain has no names, whereas it is
    // trimmed when both sets are named.
    EXPECT_TRUE(contains(r.out, " 2         ! usa          maps to element number 2 of set NUM\n")) << r.out;
    r = run_state::run([&] { wrmptx("i", 0, "M", values, 0, 3, 3, sets(), errmes); });
    EXPECT_TRUE(contains(r.out, " 3         ! Element number 3 of set NUM maps to element number 3 of set NUM\n"))
        << r.out;
}

TEST_F(StringsText, MappingByNames) {
    const std::vector<int32_t> values{1, 1, 2};
    // With "c" the codomain's element names become the data: value 1 is written as "dev" in a
    // field of 12, followed by the mark in column 16.
    const auto r = run_state::run([&] { wrmptx("c", 0, "MAPR", values, 0, 1, 2, sets(), errmes); });
    EXPECT_EQ(r.out, at_terminal(" 3 strings length 12 longname\n"
                                 " \"Mapping MAPR from REG(3) to AGG(2)\" ;\n"
                                 "dev            ! usa maps to dev\n"
                                 "dev            ! eu maps to dev\n"
                                 "ldc            ! row maps to ldc\n"));
}

TEST_F(StringsText, EmptyDomainAndLongNameCutAt70) {
    // An empty domain gives a heading with no lines after it. Set names show at most 12
    // characters, so the first becomes AVERYLONGSET, and the cut at 70 drops the codomain's name
    // altogether.
    ssz[0] = 0;
    stnam[0] = "AVERYLONGSETNAMEINDEED";
    stnam[1] = "ANOTHERLONGNAME";
    const std::vector<int32_t> values;
    const auto r = run_state::run([&] {
        wrmptx("i", 0, "MAPPINGWITHAVERYLONGNAMEINDEEDTOOLONGX", values, 0, 1, 2, sets(), errmes);
    });
    const std::string lname = "Mapping MAPPINGWITHAVERYLONGNAMEINDEEDTOOLONGX from AVERYLONGSET(0) to";
    ASSERT_EQ(lname.size(), 70u);
    EXPECT_EQ(r.out, at_terminal(" 0 integer longname\n \"" + lname + "\" ;\n"));
}

TEST_F(StringsText, MappingFailuresEndTheRunBeforeAnyLine) {
    const std::vector<int32_t> values{1, 3, 2};
    struct row {
        const char* wrtp;
        int32_t cod;
        const char* message;
    };
    // The rows are an unknown form, a codomain without names to write, and a value of 3 for a set
    // of two elements. That last value is the second one, so the missing heading shows that the
    // values are checked before anything is written.
    for (const row& c : std::vector<row>{{"x", 2, "E-Unexpected WRTP"},
                                         {"c", 3, "E-Unexpected CODESK for WRTP c"},
                                         {"c", 2, "E-Mapping value outside its codomain"}}) {
        const auto r = run_state::fresh_run([&] { wrmptx(c.wrtp, 0, "M", values, 0, 1, c.cod, sets(), errmes); });
        EXPECT_EQ(r.status, 4) << c.message;
        EXPECT_TRUE(contains(r.out, c.message)) << r.out;
        EXPECT_FALSE(contains(r.out, "longname")) << r.out;
    }
}

}  // namespace
