// Closing new header-array files: duplicate header names (letter case aside) are found on
// the file, reported, and judged by the run's duplicate-header policy.
#include "har/new_file_close.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/kv_dict_str_int.h"
#include "base/termination.h"
#include "har/duplicate_headers.h"
#include "har/put_routines.h"
#include "put_fixture.h"

namespace {

using namespace put_test;

// The warning table of a file whose headers 1 and 3 are ABCD and abcd.
const std::string table_1_3 =
    " \n  %%WARNING.   This Header Array file contains two or more\n   different arrays with headers which are "
    "identical (apart\n    from possible differences between upper and lower case\n     letters).\n \n  NOTE that "
    "a Header Array file should not contain two such\n   headers because results of reading data from such a "
    "file\n    are unpredictable.\n \n  Details of such duplicate headers are displayed below.\n \n \n  **** "
    "Below are details of two (or more) identical headers. ***\n \n    POSITION ON FILE        HEADER\n  \n"
    "        1                  ABCD\n        3                  abcd\n"
    " **** END OF WARNING about duplicate headers.  ********\n  \n"
    " (Headers above are on file 'dup.har'.)\n";

// Gives each test a fresh warning count and helpers for one routine: set the policy, write a file
// with duplicates, close it, then look at the output, errmes and the file on disk.
class NewFileClose : public put_test::put_test {
protected:
    void SetUp() override {
        put_test::SetUp();
        termination::kvwrn("st", 0);
    }
    // The policy belongs to the run, not to a file, so it has to be set before the close that is
    // to follow it: 'd' deletes, 'k' keeps but fails, 'w' warns, 'i' ignores.
    void set_policy(char policy) {
        char occurrence = 'n';
        kvdphs("s", policy, occurrence, 0, errmes);
    }
    // Reads the shared count kept by the termination module, so it adds up over all files closed
    // since the last reset.
    int32_t warnings() {
        return kv_dict_str_int::dict_str_int_get(termination::module_state().warning_count, m_str::str("general"));
    }
    // A new file holding ABCD, XXCR and abcd; the third put writes a second header of the
    // first one's name.
    void write_duplicates(const std::string& file) {
        // XXCR stands between the two so that the duplicates are at positions 1 and 3, as the
        // expected table says. Another put before the last one would shift those numbers.
        open_new(file);
        putiv(unit, "ABCD", first, 2, 1, 2, 1, "first", errmes);
        putiv(unit, "XXCR", first, 2, 1, 1, 1, "bookkeeping", errmes);
        putiv(unit, "abcd", second, 2, 1, 2, 1, "second", errmes);
    }
    std::vector<int32_t> first{1, 2};
    // Differs from the values of the first header, so a dump shows which of the two same-named
    // arrays it holds.
    std::vector<int32_t> second{30, 40};
};

TEST_F(NewFileClose, FatalPoliciesDeleteOrKeepTheFile) {
    struct policy_case {
        char policy;
        bool kept;
        std::string message;
    };
    // Both policies fail the close with the same table and error; they differ in the sentence
    // after it and in whether the file survives.
    for (const policy_case& c :
         {policy_case{'d', false, " This new Header Array file deleted because of the above errors.\n"},
          policy_case{'k', true, " This new Header Array file kept despite the above errors.\n"}}) {
        SCOPED_TRACE(c.policy);
        // The second pass needs a clean start, because the first has left an error text and a
        // warning count behind.
        fresh();
        termination::kvwrn("st", 0);
        set_policy(c.policy);
        write_duplicates("dup.har");
        const auto o = run([&] { close_new(); });
        EXPECT_EQ(o.status, -1) << "the caller ends the run";
        // The whole output is compared, so the order is fixed too: the table, then what became of
        // the file, then the routine that returned the error.
        EXPECT_EQ(o.out, table_1_3 + c.message + "   (ERROR RETURN FROM ROUTINE: CLNW4BH4)\n");
        EXPECT_EQ(fixed::trim(errmes), "E-Duplicate headers");
        EXPECT_EQ(std::filesystem::exists(scratch.file("dup.har")), c.kept);
        EXPECT_EQ(run_control::flags().position(18), 'y');
    }
}

TEST_F(NewFileClose, WarnPolicyKeepsTheFileAndNamesItAtTheEnd) {
    set_policy('w');
    write_duplicates("dup.har");
    // The later header of the name is the one the open file reads.
    std::vector<int32_t> got(2);
    const auto o = run([&] { close_new(); });
    // Unlike the fatal policies, a warning adds no sentence about the file and no error return;
    // the table is all that is printed.
    EXPECT_EQ(o.out, table_1_3);
    EXPECT_EQ(fixed::trim(errmes), "W-Duplicate headers");
    EXPECT_EQ(warnings(), 1);
    ASSERT_TRUE(std::filesystem::exists(scratch.file("dup.har")));
    const std::vector<std::string> dump_lines = dump("dup.har");
    ASSERT_EQ(dump_lines.size(), 9u);
    // 30 and 40 come from the third put, so the last array in the file is the later abcd.
    EXPECT_EQ(dump_lines[8], "values 30 40");

    // A second file with duplicates is not the one named.
    errmes = fixed::blanks(70);
    write_duplicates("later.har");
    run([&] { close_new(); });
    errmes = fixed::blanks(70);
    char policy = ' ';
    char occurrence = ' ';
    // Mode "m" gives the report for the end of the run. It names the first file that had
    // duplicates, dup.har, and not the later one.
    const auto end = run([&] { kvdphs("m", policy, occurrence, 0, errmes); });
    EXPECT_TRUE(contains(end.out, " First such file is\n")) << end.out;
    EXPECT_TRUE(contains(end.out, "dup.har\n")) << end.out;
    EXPECT_FALSE(contains(end.out, "later.har")) << end.out;
    // The count was 1 after the first close, so the second close and the final report together add
    // 2.
    EXPECT_EQ(warnings(), 3);
}

TEST_F(NewFileClose, IgnorePolicyIsSilent) {
    set_policy('i');
    write_duplicates("dup.har");
    const auto o = run([&] { close_new(); });
    EXPECT_EQ(o.out, "");
    EXPECT_TRUE(fixed::is_blank(errmes));
    EXPECT_EQ(warnings(), 0);
    EXPECT_TRUE(std::filesystem::exists(scratch.file("dup.har")));
    char policy = ' ';
    char occurrence = ' ';
    // Ignored duplicates are not remembered either, so the final report has nothing to say.
    EXPECT_EQ(run([&] { kvdphs("m", policy, occurrence, 0, errmes); }).out, "");
}

TEST_F(NewFileClose, LongNamesAreComparedInFull) {
    set_policy('w');
    open_new("long.har");
    // The first two names share their first eight characters and differ in the ninth. A comparison
    // that stopped at eight would report all three headers; just 1 and 3 may appear.
    putiv(unit, "LONGNAME1", first, 2, 1, 2, 1, "", errmes);
    putiv(unit, "LONGNAME2", first, 2, 1, 2, 1, "", errmes);
    putiv(unit, "longname1", second, 2, 1, 2, 1, "", errmes);
    const auto o = run([&] { close_new(); });
    EXPECT_TRUE(contains(o.out, "        1                  LONGNAME1\n        3                  longname1\n")) << o.out;
    EXPECT_FALSE(contains(o.out, "LONGNAME2")) << o.out;
}

TEST_F(NewFileClose, DistinctNamesOrADeletedFileAreNotExamined) {
    open_new("ok.har");
    putiv(unit, "ABCD", first, 2, 1, 2, 1, "", errmes);
    putiv(unit, "ABCE", first, 2, 1, 2, 1, "", errmes);
    auto o = run([&] { close_new(); });
    EXPECT_EQ(o.out, "");
    EXPECT_TRUE(fixed::is_blank(errmes));
    EXPECT_TRUE(std::filesystem::exists(scratch.file("ok.har")));

    write_duplicates("gone.har");
    // The file does hold duplicates, but it is being deleted, so the close prints no table and
    // sets no error.
    o = run([&] { close_new("DELETE  "); });
    EXPECT_EQ(o.out, "");
    EXPECT_TRUE(fixed::is_blank(errmes));
    EXPECT_FALSE(std::filesystem::exists(scratch.file("gone.har")));
}

TEST_F(NewFileClose, OneBlockPerRepeatedName) {
    // Three spellings of NAME stand at 2, 5 and 7, and B at 3 and 8. Blocks come in the order in
    // which each name first appears, and A, C and D are not listed.
    const std::vector<std::string> names{"A", "NAME", "B", "C", "name", "D", "Name", "B"};
    bool distinct = true;
    const auto o = run([&] { duphd(8, 8, names, distinct, errmes); });
    EXPECT_FALSE(distinct);
    // One warning is counted for the call, although it prints two blocks.
    EXPECT_EQ(warnings(), 1);
    const std::vector<std::string> lines = test_support::lines_of(o.out);
    std::vector<std::string> positions;
    int titles = 0;
    for (const std::string& l : lines) {
        // Rows with a position start with eight blanks, which sets them apart from the titles and
        // the column heading.
        if (l.rfind("        ", 0) == 0) positions.push_back(l);
        if (contains(l, "Below are details")) ++titles;
    }
    EXPECT_EQ(titles, 2);
    EXPECT_EQ(positions, (std::vector<std::string>{"        2                  NAME", "        5                  name",
                                                   "        7                  Name", "        3                  B",
                                                   "        8                  B"}));

    const std::vector<std::string> one{"ABCD"};
    errmes = fixed::blanks(70);
    // The flag is still false from the call above, so this also shows that a list without
    // duplicates sets it back to true.
    EXPECT_EQ(run([&] { duphd(1, 1, one, distinct, errmes); }).out, "");
    EXPECT_TRUE(distinct);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(NewFileClose, OnlyHeaderArrayUnitsAreClosedHere) {
    bool ok = false;
    opflpn(unit, "plain.txt", "new", "formatted", ok, errmes);
    // If the open failed, a stop below would prove nothing about the close, so the test ends here
    // in that case.
    ASSERT_TRUE(ok);
    const auto o = must_stop([&] { close_new(); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-Expect IsHAFile to be true")) << o.out;
}

}  // namespace

namespace {

// These paths end the process, so each case runs in a separate program and is judged by its exit
// status and output. Duplicates give status 1 here, while the close routine itself returns to its
// caller with -1.
TEST(PutFatalPaths, EndTheRunWithTheirMessages) {
    struct fatal_case {
        std::string which;
        int status;
        std::string text;
    };
    for (const fatal_case& c : {fatal_case{"not-ha", 4, "E-Expect IsHAFile to be true"},
                                fatal_case{"chl", 1, "PUTCV"},
                                fatal_case{"history", 1, "E-UNEXPECTED LENGTH OF HISTORY RECORDS"},
                                fatal_case{"duplicates", 1, "E-Duplicate headers"}}) {
        SCOPED_TRACE(c.which);
        const auto r = test_support::run_test_program("put_fatal_paths", {c.which});
        EXPECT_EQ(r.exit_status, c.status) << r.out << r.err;
        EXPECT_TRUE(put_test::contains(r.out, c.text)) << r.out;
    }
}

}  // namespace
