/*
 * Runs the start-up checks on hand-built inputs and compares status, printed text and results. The
 * fixture fills table file headers that agree with the library, and a test then spoils one value
 * or builds headers of its own. Checks that may end the program go through fatal_capture::run,
 * which gives -1 for a normal return and 1 for a refusal. For the counting tests, statements are
 * first read into the shared kvcm store, some are marked as used by cmgnck, and mgcexs then counts
 * the rest. The store and debug switches are global, so the order of calls matters.
 */
#include "startup/startup_checks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/mgdebg.h"
#include "base/release_info.h"
#include "cmdfile/cmdfile_fixture.h"
#include "cmdfile/statement_lookup.h"
#include "tables/mrmgcom1.h"

namespace {

using cmdfile_test::contains;
using startup_checks::table_file_headers;

class StartupChecks : public cmdfile_test::fixture {
protected:
    // Called by the framework before each test and again by hand inside the compatibility loop, so
    // it must restore every header that a case can change.
    void SetUp() override {
        cmdfile_test::fixture::SetUp();
        mgbas1::vars().ismgprog = true;
        kvscmp(errmes);
        // The second number is the one compared with the library's release; taking it from
        // release_info keeps the baseline in agreement when the release changes.
        axt.xxpr = {1, release_info::release_number};
        fixed::assign(axt.xxcp, release_info::compiler_name);
        fixed::assign(axt.dtxt, stamp);
        axt.ch90cd = 'y';
    }
    // One text serves as the date of the program, of the auxiliary file and of the table file, so
    // the unchanged case has three equal dates.
    const std::string stamp = "at 10:00:00 on 01-JAN-2025";
    table_file_headers axt;
};

// One way to spoil a matching set: change edits the headers or either date in place, and status
// and printed say how the checks must then end. A status of -1 stands for acceptance.
struct compatibility_case {
    std::string what;
    std::function<void(table_file_headers&, std::string& datexs, std::string& datepg)> change;
    int status;
    std::string printed;
};

TEST_F(StartupChecks, ProgramAuxiliaryFilesAndLibraryMustBelongTogether) {
    // Every case after the first changes a single value, so the message it expects can be traced
    // to that value alone.
    const std::vector<compatibility_case> cases = {
        {"all equal", [](auto&, auto&, auto&) {}, -1, "[This MG-program was created by MIRTA at 10:00:00"},
        {"program date", [](auto&, auto&, std::string& pg) { pg = "at 11:00:00 on 01-JAN-2025"; }, 1,
         "E-PG date problem"},
        {"table file date", [](table_file_headers& h, auto&, auto&) { fixed::assign(h.dtxt, "later"); }, 1,
         "E-AX date problem"},
        {"older generation", [](table_file_headers& h, auto&, auto&) { h.ch90cd = 'n'; }, 1,
         "E-Program generated for older KORVINE libraries"},
        {"generation letter", [](table_file_headers& h, auto&, auto&) { h.ch90cd = 'x'; }, 1, "E-Unexpected CH90CD"},
        {"release", [](table_file_headers& h, auto&, auto&) { h.xxpr[1] = 121000; }, 1,
         "[Mirta Release number=121000, MG-program Library Release number=122001.]"},
        {"compiler", [](table_file_headers& h, auto&, auto&) { fixed::assign(h.xxcp, "OTHER"); }, 1,
         "E-MIRTA and EXE built with different compilers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the headers spoiled by one case would still be wrong in the next, and an
        // earlier check would refuse before the one under test is reached.
        SetUp();
        std::string datexs = stamp;
        std::string datepg = stamp;
        c.change(axt, datexs, datepg);
        std::string datext(40, '?');
        // Dates and generation letter are checked together with release and compiler in one
        // captured run, so a refusal by either routine gives the status of the case.
        const auto o = fatal_capture::run([&] {
            mgcaxd("mg", datexs, datext, axt, datepg, errmes);
            mgcgrn(60, axt, errmes);
        });
        EXPECT_EQ(o.status, c.status) << o.out;
        EXPECT_TRUE(contains(o.out, c.printed)) << o.out;
        // The releases agree in this case, so a message about release numbers would blame the
        // wrong thing.
        if (c.what == "compiler") {
            EXPECT_FALSE(contains(o.out, "Release number"));
        }
    }
}

TEST_F(StartupChecks, ExtraStatementsAreCountedForSizing) {
    ASSERT_EQ(read("xset big = a union b ;\nxset list (r1, r2, r3) ;\nxset range (c1 - c9) ;\nxfile f1 ;\n"
                   "xset all = a UNION b union c union d ;\n"
                   "xwrite x to file f1 ;\nxpostsim (begin) ;\nxsubset s is subset of big ;\nxdisplay x ;\n"
                   "xtransfer h from file f1 ;\nxfile used ;")
                  .status,
              -1);
    int32_t used = 0;
    // Marks the second XFILE statement as used. Two are read, but nexfl must come out as 1 because
    // a used statement is no longer an extra one.
    cmgnck("xfile used", used, kvcm::vars().store, errmes);
    startup_checks::extra_statement_counts n;
    // Debug option 81 is on for the printed counts that are checked at the end of this call.
    mgdebg::debg(81) = 1;
    const auto o = fatal_capture::run([&] { mgcexs(true, kvcm::vars().store, n, mgdebg::vars().debg, errmes); });
    // The four XSET statements: big, list, range and all. The XSUBSET is not among them; it adds
    // to nexss instead.
    EXPECT_EQ(n.nexst, 4);
    // A union of two sets, a range, one SUBSET, and a union of four sets, each a subset of it.
    EXPECT_EQ(n.nexss, 2 + 1 + 1 + 4);
    EXPECT_EQ(n.nexfl, 1);
    // One XWRITE, one XDISPLAY and one XTRANSFER; checking the sum leaves open which of the three
    // a statement was counted under.
    EXPECT_EQ(n.nexwr + n.nexds + n.nextr, 3);
    EXPECT_EQ(n.nexps, 1);
    // The total of the counts above: 4 sets + 8 subsets + 1 file + 3 writes, displays and
    // transfers + 1 postsim = 17.
    EXPECT_EQ(n.nexig, 17);
    EXPECT_TRUE(contains(o.out, " NEXFL=1, NEXIG=17")) << o.out;
    EXPECT_TRUE(contains(o.out, " NEXPS=1")) << o.out;
    // The same n goes in again while it still holds 17, so a result of 0 shows that the count is
    // cleared and not merely left alone.
    mgcexs(false, kvcm::vars().store, n, mgdebg::vars().debg, errmes);
    EXPECT_EQ(n.nexig, 0);
}

// The names after the first of the unused extra WRITEs, each ":" of one counted: a WRITE(TABLE)
// separates its names by ":", and a ":" within a quoted text only over-counts.
TEST_F(StartupChecks, EachColonOfAnUnusedWriteIsALaterName) {
    struct names_case {
        std::string statements;
        int32_t later;
    };
    const names_case cases[] = {
        {"xwrite (table) VALA(\"r1\",\"c1\") : VALB : VALC to file XT ;", 2},
        {"xwrite VALA to file XT ;\nxdisplay VALA(\"r1\",\"c1\") ;", 0},
        {"xwrite (table) VALA : VALB to file XT ;\nxset ONE = TWO union THREE ;\n"
         "xwrite (table) VALA(\"r2\",\"c2\") : VALB : VALC : VALD to file XT header \"TW:O\" ;",
         1 + 3 + 1},  // the ":" of the header's name over-counts
    };
    for (const names_case& c : cases) {
        SCOPED_TRACE(c.statements);
        // Statements add up in the shared store; without the reset the colons of an earlier case
        // would be counted again in this one.
        kvcm::vars().reset();
        ASSERT_EQ(read(c.statements).status, -1);
        startup_checks::extra_statement_counts n;
        mgcexs(true, kvcm::vars().store, n, mgdebg::vars().debg, errmes);
        EXPECT_EQ(n.nexwrnames, c.later);
    }
}

TEST_F(StartupChecks, AUsedWriteHasNoLaterNames) {
    ASSERT_EQ(read("xwrite (table) VALA : VALB to file XT ;\nxwrite (table) VALA : VALB : VALC to file XT ;").status,
              -1);
    int32_t used = 0;
    // Marks the first WRITE as used, which takes its one colon out of the count. The second has
    // two colons, so the answer is 2 and not 3.
    cmgnck("xwrite (table) VALA : VALB to file XT", used, kvcm::vars().store, errmes);
    startup_checks::extra_statement_counts n;
    mgcexs(true, kvcm::vars().store, n, mgdebg::vars().debg, errmes);
    EXPECT_EQ(n.nexwrnames, 2);
}

TEST_F(StartupChecks, AutomaticAccuracyRefusesWhatItCannotWorkWith) {
    struct row {
        bool usenwt, lowmem, doud;
        char sup;
        std::string text;
    };
    // The first row sets both usenwt and lowmem and expects the Newton message, which fixes the
    // order of those two checks. The later rows leave just one obstacle each, and the last, with
    // an empty text, must be accepted.
    for (const row& r : {row{true, true, true, 'n', "E-Aut acc and Newton incompatible"},
                         row{false, true, true, 'n', "E-Aut acc and low memory options incompatible"},
                         row{false, false, false, 'n', "E-Aut acc and NUD incompatible"},
                         row{false, false, true, 'a', "E-Aut acc and SUP,SSL incompatible"},
                         row{false, false, true, 'n', ""}}) {
        SCOPED_TRACE(r.text);
        const auto o = fatal_capture::run([&] { mgcaa(r.usenwt, r.lowmem, false, false, false, r.doud, r.sup, 'n', errmes); });
        EXPECT_EQ(o.status, r.text.empty() ? -1 : 1);
        if (!r.text.empty()) {
            EXPECT_TRUE(contains(o.out, r.text));
        }
    }
}

// The output is mostly compared whole, so a line for an action with a zero count would fail the
// test as surely as a missing line.
TEST_F(StartupChecks, WhatTheProgramCanDo) {
    auto o = fatal_capture::run([&] { mrcdpd(0, 0, 0, 0, 0, 0, 0, 3, true, false, true, errmes); });
    EXPECT_EQ(o.status, -1);
    EXPECT_EQ(o.out, "      o can carry out 3 TRANSFERs\n");
    // With no actions at all, the last flag decides: false prints the "as yet" line and returns,
    // while true, in the next call, ends the run with an error.
    o = fatal_capture::run([&] { mrcdpd(0, 0, 0, 0, 0, 0, 0, 0, true, false, false, errmes); });
    EXPECT_EQ(o.out, "      o can carry out no actions (as yet)\n");
    o = fatal_capture::run([&] { mrcdpd(0, 0, 0, 0, 0, 0, 0, 0, true, false, true, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "E-No actions to carry out"));
    // Of the numbers 5, 9, 7 and 2 just the last appears in the text, as the count of DISPLAYs.
    o = fatal_capture::run([&] { mrcdpd(0, 5, 9, 7, 2, 0, 0, 0, true, true, true, errmes); });
    EXPECT_EQ(o.out, "      o can create the Equations file (for the condensed system)\n      o can produce 2 DISPLAYs\n"
                     "      o can carry out multi-step simulations\n");
}

TEST_F(StartupChecks, ProgramNamesItself) {
    const std::string prognv = "<ormasim 01-JAN-2025 (a MIRTA-generated program)>";
    std::string abbreviated(70, ' ');
    // Shortening drops the bracketed remark after the date and keeps the closing ">". A text
    // without that remark comes back unchanged, as the second call shows.
    abtpnv("mg", prognv, abbreviated, errmes);
    EXPECT_EQ(std::string(fixed::trim(abbreviated)), "<ormasim 01-JAN-2025>");
    abtpnv("mg", "<other text>", abbreviated, errmes);
    EXPECT_EQ(std::string(fixed::trim(abbreviated)), "<other text>");

    // An empty expected text marks the row whose STI name is shortened; it is checked by length
    // and by its two ends instead of letter by letter.
    struct row {
        std::string mir, sti, expected;
    };
    const std::string a = "<ormasim 01-JAN-2025>";
    // The field has 70 places. The short program name takes 21 and " [" with "]" another 3, which
    // leaves 46. In the third row the MIR name takes 40 and the comma 1, so 5 remain, exactly
    // enough for "<sti>". In the last row "model.mir" and the comma take 10, hence the 36.
    // Directories are dropped before the names are measured.
    const std::vector<row> rows = {
        {"C:/models/model.mir", "", a + " [model.mir]"},
        {"model.mir", "dir/run.sti", a + " [model.mir,run.sti]"},
        {std::string(36, 'm') + ".mir", "run.sti", a + " [" + std::string(36, 'm') + ".mir,<sti>]"},
        {"model.mir", std::string(40, 's') + ".sti", ""},  // shortened into the 36 places left
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.sti);
        table_file_headers h;
        h.has_tsfn = true;
        fixed::assign(h.tsfn[0], r.mir);
        fixed::assign(h.tsfn[1], r.sti);
        std::string informative(70, '?');
        const auto o = fatal_capture::run([&] { mgipnv("mg", prognv, h, informative, errmes); });
        EXPECT_EQ(o.status, -1);
        EXPECT_TRUE(contains(o.out, "[MIRTA file used here is \"" + r.mir + "\".]"));
        EXPECT_TRUE(contains(o.out, r.sti.empty() ? "[No MIRTA STI file used when MIRTA was run.]" : "[MIRTA STI file"));
        if (!r.expected.empty()) {
            EXPECT_EQ(std::string(fixed::trim(informative)), r.expected);
        } else {
            const std::string got(fixed::trim(informative));
            // A shortened name must use up the whole field: 21 + 2 + 10 + 36 + 1 = 70.
            EXPECT_EQ(got.size(), 70u) << got;
            EXPECT_TRUE(contains(got, "..")) << got;
            EXPECT_TRUE(contains(got, ".sti]")) << got;
        }
        // The global copy keeps the name with its directory, unlike the text in square brackets.
        EXPECT_EQ(std::string(fixed::trim(mgbas1::vars().mirfilename)), r.mir);
    }
    // A program name that leaves 2 places for the names of the files: the name alone, since
    // kvptcs2 refuses a field of 2.
    {
        // Shortened, this name has 1 + 45 + 1 + 11 + 1 = 59 characters. The brackets and their
        // blank take 3 of the 11 places left, and ",<sti>" takes 6 more, which leaves the 2 for
        // the MIR name.
        const std::string long_name = "<" + std::string(45, 'p') + " 01-JAN-2025 (a MIRTA-generated program)>";
        table_file_headers h;
        h.has_tsfn = true;
        fixed::assign(h.tsfn[0], "model.mir");
        fixed::assign(h.tsfn[1], "run.sti");
        std::string informative(70, '?');
        const auto o = fatal_capture::run([&] { mgipnv("mg", long_name, h, informative, errmes); });
        EXPECT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(std::string(fixed::trim(informative)), "<" + std::string(45, 'p') + " 01-JAN-2025>");
    }
    // A table file without TSFN is damaged: an input error that names it.
    table_file_headers none;
    // has_tsfn keeps its default here, and the file name is set because the message has to quote
    // it.
    none.file = "m.axt";
    std::string informative(70, ' ');
    const auto o = fatal_capture::run([&] { mgipnv("mg", prognv, none, informative, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "There is no header 'TSFN' on auxiliary table file 'm.axt'.")) << o.out;
}

TEST(MonthNames, ShortForms) {
    std::string errmes(70, ' ');
    struct row {
        std::string in;
        bool found;
        std::string out;
    };
    // A name that is not found still gives its first three letters with the case adjusted, as
    // "Month" gives "Mon", whereas the two letters of "ja" are merely padded with a blank.
    for (const row& r : {row{"AUGUST", true, "Aug"}, row{"dec", true, "Dec"}, row{"Month", false, "Mon"},
                         row{"ja", false, "ja "}}) {
        // Starts as the opposite of the expected answer, so the test fails if ssmnth leaves the
        // flag untouched.
        bool found = !r.found;
        std::string shortmonth(3, '?');
        ssmnth(r.in, found, shortmonth, errmes);
        EXPECT_EQ(found, r.found) << r.in;
        EXPECT_EQ(shortmonth, r.out) << r.in;
    }
}

}  // namespace
