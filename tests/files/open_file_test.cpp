/*
 * Opens, rewinds and closes files by name through opflpn, kvrew and clseq, and checks the echoed
 * text together with the run-wide state left behind. The first fixture takes one unit straight
 * from the pool; the second builds on the shared files fixture and can start afresh within a test.
 * Units are numbered from 51, so the per-unit tables are indexed with unit - 51. An expected
 * status of -1 means that the call came back to its caller, while a positive status means that the
 * run was ended.
 */
#include "files/open_file.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/fatal_capture.h"
#include "base/fixed_text.h"
#include "base/io_error_reports.h"
#include "base/kvbas1_variables.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/files_fixture.h"
#include "files/sequential_files.h"
#include "files/unit_pool.h"
#include "har/har_files.h"
#include "har/put_routines.h"
#include "har/write_style.h"
#include "support/child.h"

namespace {

using fatal_capture::contains;
using fatal_capture::run;

class OpenFile : public fatal_capture::fatal_test {
protected:
    void SetUp() override {
        fatal_test::SetUp();
        // The pool is begun before a unit is requested from it, in the same order as in
        // files_test. The unit handed out here is 51, the number that the rewind message below
        // contains.
        kvunit("begin", unit, errmes);
        kvunit("new", unit, errmes);
    }
    int32_t unit = 0;
    std::string errmes = fixed::blanks(70);
};

TEST_F(OpenFile, FailedOpeningsAreExplainedByTheirReason) {
    // The flag starts as the opposite of the expected result, so that the check can only pass if
    // opflpn set it.
    bool ok = true;
    auto o = run([&] { opflpn(unit, "missing.txt", "old", "formatted", ok, errmes); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(o.status, -1);
    EXPECT_EQ(o.out, " \n  %% UNABLE TO OPEN FILE 'missing.txt'.\n   It seems that the file does not exist.\n");
    EXPECT_TRUE(fixed::is_blank(errmes)) << "the caller decides";

    o = run([&] { opflpn(unit, "no-dir/new.txt", "new", "formatted", ok, errmes); });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(contains(o.out, "  %% UNABLE TO CREATE NEW FILE 'no-dir/new.txt'.\n  This may be because")) << o.out;
    // 2 is ENOENT, the system's number for a missing directory in the path, so the explanation and
    // the IOSTAT value must agree.
    EXPECT_TRUE(contains(o.out, "No such file or directory\n \n      [IOSTAT value is 2.]\n")) << o.out;
}

TEST_F(OpenFile, ASuccessfulOpeningIsEchoed) {
    bool ok = false;
    // Status and type are accepted in any mixture of capitals seen here, and the echo gives them
    // in lower case.
    const auto o = run([&] { opflpn(unit, "made.txt", "NEW", "Print", ok, errmes); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(o.out, " (Opened new print file 'made.txt'.)\n");
    // A print file is not a header-array file, so the entry for this unit must stay false.
    EXPECT_FALSE(kvbas1_variables::vars().kvishafile[unit - 51]);
}

TEST_F(OpenFile, ArgumentErrorsAreInternalErrors) {
    struct row {
        std::string status, type, errmes;
    };
    // The first status is refused for its trailing blank, which the message repeats: one blank
    // from the status, one before OR. The second row has a status that is accepted by itself and
    // fails only in combination with a print file.
    for (const auto& r : std::vector<row>{{"old ", "formatted", "E-UNEXPECTED STATUS: old  OR TYPE: formatted"},
                                          {"wro", "print", "E-PRINT FILES CANNOT BE OLD FILES"}}) {
        // The message of the previous row would otherwise still be in errmes when the next call
        // starts.
        errmes = fixed::blanks(70);
        bool ok = true;
        const auto o = run([&] { opflpn(unit, "x.txt", r.status, r.type, ok, errmes); });
        // Status 4 sets a wrong argument apart from the status 1 expected where a new file would
        // replace an input.
        EXPECT_EQ(o.status, 4);
        EXPECT_EQ(fixed::trim(errmes), r.errmes);
    }
}

TEST_F(OpenFile, StatusExplanations) {
    auto o = run([] { kvtios(5008); });
    EXPECT_TRUE(contains(o.out, "\n Tried to read past end-of-file record\n \n")) << o.out;
    // Nothing is printed for 99 while iomsgstring is blank. This has to be checked before the
    // assignment below, because the text stays in the run-wide variables and is then printed for
    // the same number.
    EXPECT_EQ(run([] { kvtios(99); }).out, "");
    fixed::assign(kvbas1_variables::vars().iomsgstring, "the layer's own text");
    o = run([] { kvtios(99); });
    EXPECT_TRUE(contains(o.out, "\n the layer's own text\n")) << o.out;
}

TEST_F(OpenFile, RewindFailuresAreReturned) {
    bool ok = false;
    opflpn(unit, "r.txt", "new", "formatted", ok, errmes);
    ASSERT_TRUE(ok);
    // Injected after the opening, so that the single failure is there for kvrew. It is used up by
    // that call and has to be injected again for the second one.
    units::inject_failures(units::fault_point::rewind, 1);
    auto o = run([&] { kvrew(unit, errmes); });
    EXPECT_EQ(o.status, -1);
    EXPECT_TRUE(contains(o.out, "    ** ERROR rewinding file attached to unit number     51.\n")) << o.out;
    EXPECT_EQ(fixed::trim(errmes), "E-ERROR REWINDING FILE");

    // With a message already in errmes, kvrew prints nothing and keeps the earlier message, so the
    // first error of a run is not hidden by a later one.
    fixed::assign(errmes, "E-earlier");
    units::inject_failures(units::fault_point::rewind, 1);
    o = run([&] { kvrew(unit, errmes); });
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(fixed::trim(errmes), "E-earlier");
}

}  // namespace

namespace {

using files_fixture::four_byte_framed;

class OpenByName : public files_fixture::files_test {
protected:
    bool open(int32_t unit, const std::string& name, std::string_view status, std::string_view type) {
        // Starting from false, a true result can only come from opflpn. If the run ends inside the
        // call, nothing is returned and the caller's variable keeps its own starting value.
        bool ok = false;
        opflpn(unit, name, status, type, ok, errmes);
        return ok;
    }
};

TEST_F(OpenByName, AnExistingFileIsEchoedWithItsCreationInformation) {
    // The first three lines are the creation information; opening consumes them, so the first read
    // by the caller gives "data".
    write_file("in.txt", "CREI\nTHE WRITER\nTHE RELEASE\ndata\n");
    const int32_t unit = take();
    bool ok = false;
    const auto o = fatal_capture::run([&] { ok = open(unit, "in.txt", "old", "formatted"); });
    ASSERT_TRUE(ok) << o.out;
    EXPECT_TRUE(fatal_capture::contains(o.out, " (Opened, as text, existing file 'in.txt'.)\n")) << o.out;
    EXPECT_TRUE(fatal_capture::contains(o.out, "  !    THE WRITER\n")) << o.out;
    std::string line;
    ASSERT_EQ(units::read_line(unit, line), 0);
    EXPECT_EQ(line, "data") << "the caller reads after the creation information";
    // Without a conversion, convnm holds the very name that was asked for.
    EXPECT_EQ(fixed::trim(kvcvnm::vars().convch), "n");
    EXPECT_EQ(fixed::trim(kvcvnm::vars().convnm), "in.txt");
}

// The literal below is split after \x10 because a hex escape takes in all hex digits that follow,
// and A, B, C and D are hex digits.
TEST_F(OpenByName, AFileOfTheOtherConventionIsOpenedFromATemporaryCopy) {
    // One record "ABCD" in the marked convention: marker, length word 16, body, word 20.
    const std::string theirs = std::string("\xFD\x10") + "ABCD" + "\x14";
    write_file("theirs.bin", theirs);
    const int32_t unit = take();
    const auto o = fatal_capture::run([&] { EXPECT_TRUE(open(unit, "theirs.bin", "old", "unformatted")); });
    const auto& cv = kvcvnm::vars();
    EXPECT_EQ(fixed::trim(cv.convch), "y");
    // After a conversion the two names differ: convor keeps the name asked for, convnm the name of
    // the copy that the unit is really connected to.
    EXPECT_EQ(fixed::trim(cv.convor), "theirs.bin");
    const std::string copy(fixed::trim(cv.convnm));
    EXPECT_EQ(units::file_name(unit), copy);
    // The copy holds the same four characters between two length words of 4, which makes 12 bytes.
    EXPECT_EQ(test_support::read_file(copy), four_byte_framed("ABCD"));
    EXPECT_EQ(kvbas1_variables::vars().istempcopyopen[unit - 51], 'y');

    // Even "keep" removes the copy; only the original stays on disk.
    clseq(unit, "keep", errmes);
    EXPECT_FALSE(std::filesystem::exists(copy)) << "a temporary copy is deleted when it is closed";
    EXPECT_EQ(test_support::read_file("theirs.bin"), theirs) << "the file asked for is never changed";

    // Without conversion, the test of old binary files refuses it.
    fresh();
    // Set after fresh(), which puts the run-wide state back to that of a new run.
    run_control::flags().position(12) = 'n';
    bool ok = true;
    const auto refused = fatal_capture::run([&] { ok = open(take(), "theirs.bin", "old", "unformatted"); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(oseq::vars().omess, 22);
    EXPECT_TRUE(fatal_capture::contains(refused.out, "This file is a Lahey binary file. You need to convert it\n"))
        << refused.out;
}

TEST_F(OpenByName, ANewFileNeverReplacesAnInputOfTheRun) {
    write_file("input.txt", "precious\n");
    const int32_t in = take();
    ASSERT_TRUE(open(in, "input.txt", "old", "formatted"));
    kvsrec(false, errmes);  // in a batch run, where nobody is asked for another name
    // The name is spelled differently from the one opened above, so comparing the two texts alone
    // would not recognise the same file.
    const auto o = fatal_capture::run([&] { open(take(), "./input.txt", "new", "formatted"); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(fatal_capture::contains(o.out, "Cannot create new file")) << o.out;
    // Reading the bytes back shows that the input was not emptied before the run ended.
    EXPECT_EQ(test_support::read_file("input.txt"), "precious\n");
}

}  // namespace

namespace {

TEST_F(OpenByName, HeaderArrayFilesAreOpenedForStreamAccessAndIndexed) {
    const int32_t fresh_unit = take();
    ASSERT_TRUE(open(fresh_unit, "new.har", "new", "header"));
    EXPECT_EQ(units::options(fresh_unit)->access, units::file_access::stream);
    EXPECT_TRUE(kvbas1_variables::vars().kvishafile[fresh_unit - 51]);
    EXPECT_FALSE(har_files::file_has_header(fresh_unit, "XXCR")) << "a new file has an empty index";

    // A file of zero bytes is accepted as an old header file; it merely has no creation
    // information to echo.
    write_file("old.har", "");
    const int32_t old_unit = take();
    bool ok = false;
    const auto o = fatal_capture::run([&] { ok = open(old_unit, "old.har", "old", "Header"); });
    ASSERT_TRUE(ok) << o.out;
    EXPECT_TRUE(fatal_capture::contains(o.out, "(Opened, as header, existing file 'old.har'.)")) << o.out;
    EXPECT_TRUE(fatal_capture::contains(o.out, "(There is no CREATION information on this file.)")) << o.out;
}

// An old binary file is probed for the writing style recorded on it: a file written as a
// header-array file is taken as one (opened once, indexed, echoed and read as a header
// file); any other is opened again as binary records.
TEST_F(OpenByName, OldBinaryFilesWrittenAsHeaderArraysAreTakenAsHeaderFiles) {
    for (const char* style : {"ha", "4b"}) {
        SCOPED_TRACE(style);
        fresh();
        const bool ha = std::string(style) == "ha";
        const int32_t out = take();
        ASSERT_TRUE(open(out, "s.bin", "new", "header"));
        // The style given here is the only difference between the two passes: both files are
        // opened as header files and receive the same array.
        std::string written(style);
        kvflwt("wr", out, written, errmes);
        const std::array<std::string, 1> text = {"ONE VALUE"};
        putcv(out, "TEXT", text, 1, 1, 1, 9, fixed::make("a text", 70), errmes);
        clseq(out, "keep", errmes);

        const int32_t in = take();
        bool ok = false;
        // Both passes ask for "unformatted"; whether the unit ends up as a header file depends on
        // the style found on the file.
        const auto o = fatal_capture::run([&] { ok = open(in, "s.bin", "old", "unformatted"); });
        ASSERT_TRUE(ok) << o.out;
        EXPECT_EQ(kvbas1_variables::vars().kvishafile[in - 51], ha);
        // The helper walks the list of registers and counts the entries with this unit number, so
        // an entry left from the probing would make it 2.
        EXPECT_EQ(registrations(in), 1) << "closed and opened again, never registered twice";
        if (ha) {
            EXPECT_EQ(units::options(in)->access, units::file_access::stream);
            EXPECT_TRUE(har_files::file_has_header(in, "TEXT"));
            EXPECT_TRUE(fatal_capture::contains(o.out, "(Opened, as header, existing file 's.bin'.)")) << o.out;
            EXPECT_TRUE(fatal_capture::contains(o.out, "(There is no CREATION information on this file.)")) << o.out;
        } else {
            EXPECT_EQ(units::options(in)->access, units::file_access::sequential);
            EXPECT_TRUE(fatal_capture::contains(o.out, "(Opened, as binary, existing file 's.bin'.)")) << o.out;
            std::vector<std::byte> first;
            // The first record must be the array's name, which shows that the probing did not
            // leave the unit further on in the file.
            ASSERT_EQ(units::read_record(in, first), 0) << "read from the start as records";
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.data()), first.size()), "TEXT");
        }
        clseq(in, "keep", errmes);
    }
}

}  // namespace

namespace {

TEST_F(OpenByName, ANewFileThatCannotBeWrittenIsExplained) {
    for (const char* type : {"formatted", "unformatted", "header"}) {
        SCOPED_TRACE(type);
        fresh();
        units::inject_failures(units::fault_point::write, 4);  // the test record of every try
        // Starting from true, false shows that opflpn returned and reported the failure, rather
        // than the run ending inside the call.
        bool ok = true;
        const auto o = fatal_capture::run([&] { ok = open(take(), "w.dat", "new", type); });
        EXPECT_FALSE(ok);
        // All three types must give the same reason and text, although they are written in
        // different ways.
        EXPECT_EQ(oseq::vars().omess, 3);
        EXPECT_TRUE(fatal_capture::contains(o.out, "  Unable to write to new file \n w.dat\n")) << o.out;
    }
}

}  // namespace
