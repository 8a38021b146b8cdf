// The history of new output files: the records by kind of file, method and Command-file
// name, header XXHS read back by the independent reader, the comment lines of a text file.
#include "simfiles/history_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "base/run_control.h"
#include "base/units.h"
#include "har/har_test_files.h"
#include "har/oracle_files.h"
#include "support/child.h"
#include "support/run_state.h"

namespace {

using run_state::contains;
using texts = std::vector<std::string>;

// A fixed time lets the second record be compared in full. Only the tests that call
// history_records directly can pass it in; mgwhs is not handed a time.
constexpr std::string_view when = "at 10:11:12 on 03-MAR-2031";

class HistoryRecords : public run_state::dir_test {
protected:
    // The count passed on is taken from the size of `steps`, so the two agree in each call made
    // here. Leading blanks survive the trim, which is why expected texts such as "  ormasim 4.2."
    // begin with them.
    texts records(std::string_view ftype, std::vector<int32_t> steps, std::string_view method, bool cmd = false,
                  std::string_view cmdfil = "") {
        texts out;
        for (const auto& r : history_records(ftype, when, "ormasim 4.2", static_cast<int32_t>(steps.size()), steps,
                                             method, cmd, cmdfil, errmes)) {
            // The width has to be checked before the trim, which removes the padding that makes up
            // the 60 characters.
            EXPECT_EQ(r.size(), 60u);
            out.emplace_back(fixed::trim(r));
        }
        return out;
    }
    std::string errmes = fixed::blanks(70);
};

TEST_F(HistoryRecords, FirstThreeRecordsByKindOfFile) {
    struct row {
        const char* ftype;
        const char* first;
        std::size_t count;  // the method record only for data and Solution files
    };
    for (const row& r : {row{"header", "This updated data file was created", 4}, row{"text", "This updated data file was created", 4},
                         row{"eq4", "This Equations file was created", 3}, row{"slc", "This SLC file was created", 3},
                         row{"sl4", "This Solution file was created", 4}}) {
        const texts h = records(r.ftype, {4, 8}, "euler");
        // An assertion and not an expectation, since the lines below index the first three
        // records.
        ASSERT_EQ(h.size(), r.count) << r.ftype;
        EXPECT_EQ(h[0], r.first);
        EXPECT_EQ(h[1], " at 10:11:12 on 03-MAR-2031 by the program");
        EXPECT_EQ(h[2], "  ormasim 4.2.");
    }
    // The trailing blank of the first record is part of it (60 characters anyway).
    const auto raw = history_records("eq4", when, "p", 0, {}, "euler", false, "", errmes);
    EXPECT_EQ(raw[0].substr(0, 32), "This Equations file was created ");
    EXPECT_EQ(raw[2], fixed::make("  p.", 60));
}

// A single step count of 1 is reported as Johansen's method whatever the method name, so even
// "nonsense" passes there. The list decides, not its values alone: {1, 1} is described as a
// 1,1-step Euler run, and an empty list leaves nothing before "-step".
TEST_F(HistoryRecords, MethodRecord) {
    struct row {
        std::vector<int32_t> steps;
        const char* method;
        const char* text;
    };
    for (const row& r : {row{{1}, "gragg", "Simulation used Johansen's method."},
                         row{{1}, "nonsense", "Simulation used Johansen's method."},
                         row{{2}, "euler", "A 2-step simulation using Euler's method."},
                         row{{2, 4, 6}, "midpt", "A 2,4,6-step simulation using the midpoint method."},
                         row{{10, 20}, "gragg", "A 10,20-step simulation using Gragg's method."},
                         row{{16}, "RK", "A 16-step simulation using a Runge Kutta method."},
                         row{{}, "euler", "A -step simulation using Euler's method."},
                         row{{1, 1}, "euler", "A 1,1-step simulation using Euler's method."}}) {
        // On a Solution file the method record is the fourth, index 3, after the three records on
        // kind of file, time and program.
        EXPECT_EQ(records("sl4", r.steps, r.method)[3], r.text);
    }
}

TEST_F(HistoryRecords, CommandFileName) {
    // The longest name that fits on one record has 41 characters: 18 for the words up to the
    // opening quote, 41 for the name and 1 for the closing quote make 60. With 42 the name moves
    // to a record of its own, without quotes.
    const std::string n41(41, 'c'), n42(42, 'd');
    const texts a = records("eq4", {}, "euler", true, n41);
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[3], "Command file was \"" + n41 + "\"");
    EXPECT_EQ(a[3].size(), 60u);
    // The blanks after the name must not count towards its length nor appear in a record.
    const texts b = records("eq4", {}, "euler", true, n42 + "   ");
    // The first three records are compared with themselves, so this checks just the number of
    // records and the last two.
    EXPECT_EQ(b, (texts{b[0], b[1], b[2], "Command file was:", n42}));
    std::string n130;
    // The letters repeat every 26 characters, so the pieces at 0, 60 and 120 begin with 'a', 'i'
    // and 'q', and pieces out of order would show.
    for (int k = 0; k < 130; ++k) n130 += static_cast<char>('a' + k % 26);
    const texts c = records("sl4", {3}, "euler", true, n130);
    // Three opening records, the method, the heading and pieces of 60, 60 and 10 characters make
    // 8.
    ASSERT_EQ(c.size(), 8u);
    EXPECT_EQ(c[4], "Command file was:");
    EXPECT_EQ(c[5], n130.substr(0, 60));
    EXPECT_EQ(c[6], n130.substr(60, 60));
    EXPECT_EQ(c[7], n130.substr(120));
    // With the Command-file flag off the name is ignored, even though one is given.
    EXPECT_EQ(records("eq4", {}, "euler", false, n41).size(), 3u);
}

TEST_F(HistoryRecords, Stops) {
    struct row {
        const char* ftype;
        std::vector<int32_t> steps;
        const char* method;
        std::string cmdfil;
        const char* text;
    };
    // 17 pieces of 60 characters after "Command file was:" are too many for 20 records.
    for (const row& r : {row{"data", {1}, "euler", "", "E-Unexpected FTYPE: data"},
                         row{"sl4", {2}, "newton", "", "E-Unexpected METHOD"},
                         row{"eq4", {}, "euler", std::string(17 * 60, 'x'), "MMHIST in MGWHS"}}) {
        const auto o = run_state::fresh_run([&] { records(r.ftype, r.steps, r.method, !r.cmdfil.empty(), r.cmdfil); });
        // A status of -1 means that the call came back normally; a stop gives another value.
        EXPECT_NE(o.status, -1) << r.text;
        EXPECT_TRUE(contains(o.out, r.text)) << o.out;
    }
    // 15 pieces still fit: 3 + 1 + 15 = 19 records.
    EXPECT_EQ(records("eq4", {}, "euler", true, std::string(15 * 60, 'x')).size(), 19u);
}

// Header XXHS on a Solution file, and the comment block of a text data file.
TEST_F(HistoryRecords, WrittenAsHeaderOrAsComments) {
    constexpr int32_t unit = 61;
    std::string e(5, ' ');
    // mgwhs takes no Command-file argument. The record about it comes from the program-wide state
    // prepared here, so this must be done before either call.
    run_control::flags().reset();
    kvscmf(true, e);
    kvbas1_variables::vars().cmdfil = fixed::make("orbit.cmf", 512);
    // The list has room for 4 counts, and the argument after that size says how many are in use: 3
    // in the first call gives "3,6,9", 1 in the second gives "3". The closing 0 must not show up
    // in the text.
    const std::vector<int32_t> steps{3, 6, 9, 0};
    har_test::open_har(unit, "run.sl4", true);
    mgwhs(unit, "sl4", "ormasim 4.2", 4, 3, steps, "gragg", errmes);
    har_test::close_har(unit);
    texts values;
    for (const auto& line : har_test::oracle_dump_lines(scratch.str(), "run.sl4")) {
        // Each header line of the dump must be this one, so a further header in the file would
        // fail here too.
        if (line.rfind("header ", 0) == 0) {
            EXPECT_EQ(line, "header XXHS layout=1C type=c storage=FULL dims=5");
        }
        if (line.rfind("values \"", 0) != 0) continue;
        // The reader shows each string trimmed and quoted, one blank between them.
        std::string rest = line.substr(8, line.size() - 9);
        for (std::size_t cut; (cut = rest.find("\" \"")) != std::string::npos; rest.erase(0, cut + 3)) {
            values.push_back(rest.substr(0, cut));
        }
        // The last string has no separator after it, so the loop leaves it in `rest`.
        values.push_back(rest);
    }
    ASSERT_EQ(values.size(), 5u) << har_test::oracle_dump(scratch.str(), "run.sl4");
    EXPECT_EQ(values[0], "This Solution file was created");
    // The time is not under the test's control here, so only the constant end of the record is
    // compared.
    EXPECT_TRUE(contains(values[1], " by the program")) << values[1];
    EXPECT_EQ(values[2], "  ormasim 4.2.");
    EXPECT_EQ(values[3], "A 3,6,9-step simulation using Gragg's method.");
    EXPECT_EQ(values[4], "Command file was \"orbit.cmf\"");

    units::open_options o;
    o.status = units::file_status::replace;
    o.form = units::file_form::formatted;
    ASSERT_EQ(units::open(unit, "upd.txt", o), 0) << units::message();
    mgwhs(unit, "text", "ormasim 4.2", 4, 1, steps, "euler", errmes);
    units::close(unit, units::close_mode::keep);
    const texts lines = test_support::lines_of(test_support::read_file("upd.txt"));
    // One empty line before and one after the five records. The line at index 2 holds the time and
    // is not compared.
    ASSERT_EQ(lines.size(), 7u);
    // The output routine drops trailing blanks: the lines of one blank come out empty.
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], " ! This updated data file was created");
    EXPECT_EQ(lines[3], " !   ormasim 4.2.");
    EXPECT_EQ(lines[4], " ! A 3-step simulation using Euler's method.");
    EXPECT_EQ(lines[5], " ! Command file was \"orbit.cmf\"");
    EXPECT_EQ(lines[6], "");
}

}  // namespace
