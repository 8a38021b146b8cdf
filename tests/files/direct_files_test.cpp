/*
 * Opens direct-access files through opdpfn and checks the record length, the notes printed and the
 * refusals. The fixture's open() makes the call inside run_state::run and keeps the outcome in
 * last, so a test can look at the returned flag, the status and the output of the same call.
 * Contents are read back from disk only after units::reset() has let go of the files.
 */
#include "files/direct_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/files_fixture.h"
#include "base/units.h"
#include "support/child.h"

namespace {

using files_fixture::contains;
using files_fixture::run;

class DirectFiles : public files_fixture::files_test {
protected:
    bool open(const std::string& name, std::string_view status, std::string_view type, int32_t numc, int32_t numi,
              int32_t numr) {
        // ok starts as false, so a call that ends the run before setting it counts as not opened.
        bool ok = false;
        last = run([&] { opdpfn(unit, name, status, type, numc, numi, numr, ok, errmes); });
        return ok;
    }
    // One unit serves the successive opens of a test until the test takes another.
    int32_t unit = take("DIRECT");
    run_state::outcome last;
};

TEST_F(DirectFiles, RecordLengthsComeFromWhatARecordHolds) {
    ASSERT_TRUE(open("u.dat", "NEW", "unformatted", 10, 3, 2));
    // A record holds 10 characters, 3 integers and 2 reals of 4 bytes each: 10 + 12 + 8 = 30.
    EXPECT_EQ(units::options(unit)->recl, 30);
    EXPECT_EQ(registrations(unit), 1);
    EXPECT_TRUE(contains(last.out, "(Opened new file 'u.dat'.)")) << last.out;
    const std::string record(30, 'r');
    EXPECT_EQ(units::write_direct(unit, 2, std::as_bytes(std::span(record.data(), record.size()))), 0);
    // One byte more than the record length must be refused. Reading 31 bytes is allowed here
    // because a string's data ends with a null character after its 30 letters. Record 1 thus stays
    // unwritten and reads back as 30 zero bytes before record 2.
    EXPECT_NE(units::write_direct(unit, 1, std::as_bytes(std::span(record.data(), 31))), 0);
    units::reset();
    EXPECT_EQ(test_support::read_file("u.dat"), std::string(30, '\0') + record);

    ASSERT_TRUE(open("f.dat", "new", "formatted", 80, 3, 2));
    EXPECT_EQ(units::options(unit)->recl, 80) << "a text record holds its characters only";
}

TEST_F(DirectFiles, ANewFileReplacesAnOldOneWithANote) {
    write_file("d.dat", "old contents");
    ASSERT_TRUE(open("d.dat", "new", "unformatted", 4, 0, 0));
    EXPECT_TRUE(contains(last.out, "  (Existing file 'd.dat' has been deleted.)")) << last.out;
    units::reset();
    EXPECT_EQ(test_support::read_file("d.dat"), "");

    ASSERT_TRUE(open("fresh.dat", "new", "unformatted", 4, 0, 0));
    EXPECT_FALSE(contains(last.out, "has been deleted")) << last.out;

    // A file that this run has open is never replaced.
    const int32_t holder = unit;
    // The old number is kept because the message must name the unit that holds the file, and the
    // second open needs a unit of its own.
    unit = take();
    EXPECT_FALSE(open("fresh.dat", "new", "unformatted", 4, 0, 0));
    EXPECT_EQ(last.status, 1);
    EXPECT_TRUE(contains(last.out, "this run has it open on unit " + std::to_string(holder))) << last.out;
    // Refused before anything was opened; the run that ends there removes the work file it made.
    EXPECT_FALSE(std::filesystem::exists("fresh.dat"));
}

TEST_F(DirectFiles, FailuresAreExplainedAndWrongWordsEndTheRun) {
    EXPECT_FALSE(open("missing.dat", "old", "unformatted", 4, 0, 0));
    // A file that cannot be opened gives false and an explanation but lets the run go on. A status
    // word that is not known, as below, ends the run with 1 and sets errmes.
    EXPECT_EQ(last.status, -1);
    EXPECT_TRUE(contains(last.out, "      (IOSTAT value is 2.)\n")) << last.out;
    EXPECT_TRUE(contains(last.out, "  **UNABLE TO OPEN FILE 'missing.dat'.\n")) << last.out;
    EXPECT_TRUE(contains(last.out, "   for one of several other reasons.")) << last.out;
    EXPECT_TRUE(fixed::is_blank(errmes)) << "the caller decides";

    EXPECT_FALSE(open("x.dat", "wro", "unformatted", 4, 0, 0));
    EXPECT_EQ(last.status, 1);
    EXPECT_EQ(fixed::trim(errmes), "E-UNEXPECTED STATUS OR TYPE");
}

}  // namespace
