#include "har/creation_info.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "base/kvbas1_variables.h"
#include "base/release_info.h"
#include "files/files_fixture.h"
#include "base/units.h"
#include "har/har_files.h"
#include "har/put_routines.h"
#include "har/read_header_methods.h"
#include "har/write_style.h"
#include "support/child.h"

namespace {

using files_fixture::contains;
using files_fixture::four_byte_framed;
using files_fixture::run;

const std::string program = "TESTPROG Version 3.1";

std::string release_text() {
    std::string release(70, ' ');
    std::string e(70, ' ');
    relinf(release, e);
    return release;
}

std::string padded(const std::string& s, std::size_t n = 70) { return fixed::make(s, n); }

class CreationInfo : public files_fixture::files_test {
protected:
    int32_t open_unit(const std::string& name, units::file_form form, units::file_status status) {
        const int32_t unit = take();
        units::open_options o;
        o.form = form;
        o.status = status;
        EXPECT_EQ(units::open(unit, name, o), 0) << units::message();
        return unit;
    }
    int32_t new_file(const std::string& name, units::file_form form) {
        return open_unit(name, form, units::file_status::new_file);
    }
    int32_t old_file(const std::string& name, units::file_form form) {
        return open_unit(name, form, units::file_status::old_file);
    }
    // A header-array file on a unit of the pool, indexed as the file layer opens one.
    int32_t header_file(const std::string& name, units::file_status status) {
        const int32_t unit = take();
        units::open_options o;
        o.form = units::file_form::unformatted;
        o.access = units::file_access::stream;
        o.status = status;
        EXPECT_EQ(units::open(unit, name, o), 0) << units::message();
        read_header_methods::create_har_file_index(unit);
        return unit;
    }
    static void close_header_file(int32_t unit) {
        har_files::remove_har_file_index(unit);
        units::close(unit, units::close_mode::keep);
    }
};

TEST_F(CreationInfo, TextFormRoundTripLeavesTheReaderAfterIt) {
    const int32_t out = new_file("c.txt", units::file_form::formatted);
    wrcref(out, program, "formatted", errmes);
    ASSERT_EQ(units::write_line(out, "first data line"), 0);
    units::close(out, units::close_mode::keep);
    EXPECT_EQ(test_support::read_file("c.txt"),
              "CREI\n" + padded(program) + "\n" + release_text() + "\nfirst data line\n");

    const int32_t in = old_file("c.txt", units::file_form::formatted);
    const auto o = run([&] { rcrepw(in, "Formatted", true, 0, errmes); });
    EXPECT_EQ(o.out, " \n  !  This file was created  by the program\n  !    " + program +
                         "\n  !  which accesses some of the routines in the KORVINE software release\n  !    " +
                         std::string(fixed::trim(release_text())) + "\n \n")
        << "the text form carries no date";
    std::string line;
    ASSERT_EQ(units::read_line(in, line), 0);
    EXPECT_EQ(line, "first data line");
}

TEST_F(CreationInfo, UnformattedFormsOldAndNewAreRead) {
    const int32_t out = new_file("c.bin", units::file_form::unformatted);
    wrcref(out, std::string(80, 'p'), "unformatted", errmes);
    const std::vector<char> data{'d', 'a', 't', 'a'};
    ASSERT_EQ(units::write_record(out, std::as_bytes(std::span(data))), 0);
    units::close(out, units::close_mode::keep);
    const std::string bytes = test_support::read_file("c.bin");
    ASSERT_EQ(bytes.size(), 12u + 222u + 12u);
    EXPECT_EQ(bytes.substr(0, 12), four_byte_framed("CREI"));
    EXPECT_EQ(bytes.substr(16, 74), "    " + std::string(70, 'p')) << "the program text is cut to 70";
    EXPECT_TRUE(std::regex_match(bytes.substr(160, 70), std::regex("at \\d\\d:\\d\\d:\\d\\d on \\d\\d-[A-Z]{3}-\\d{4} *")))
        << bytes.substr(160, 70);

    const int32_t in = old_file("c.bin", units::file_form::unformatted);
    auto o = run([&] { rcrepw(in, "unformatted", true, 0, errmes); });
    EXPECT_TRUE(contains(o.out, "This file was created at ")) << o.out;
    std::vector<std::byte> next;
    ASSERT_EQ(units::read_record(in, next), 0);
    EXPECT_EQ(next.size(), 4u);

    // An older file has a second record of 144 bytes and no date.
    write_file("old.bin", four_byte_framed("CREI") + four_byte_framed("    " + padded(program) + release_text()) +
                              four_byte_framed("data"));
    const int32_t older = old_file("old.bin", units::file_form::unformatted);
    o = run([&] { rcrepw(older, "unformatted", true, 0, errmes); });
    EXPECT_TRUE(contains(o.out, "!  This file was created  by the program\n  !    " + program)) << o.out;
    ASSERT_EQ(units::read_record(older, next), 0);
    EXPECT_EQ(next.size(), 4u) << "left after the second record";
}

TEST_F(CreationInfo, FilesWithoutItAreRewound) {
    struct row {
        const char* what;
        std::string bytes;
        units::file_form form;
        const char* type;
    };
    const std::vector<row> rows{
        {"text", "hello\nworld\n", units::file_form::formatted, "formatted"},
        {"empty text", "", units::file_form::formatted, "formatted"},
        {"binary", four_byte_framed("ABCD") + four_byte_framed("x"), units::file_form::unformatted, "unformatted"},
        {"short first record", four_byte_framed("AB"), units::file_form::unformatted, "unformatted"},
        // Opens like a header-array file, but no index of one was built.
        {"XXCR first, no header-array file", four_byte_framed("XXCR") + four_byte_framed("x"),
         units::file_form::unformatted, "unformatted"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        fresh();
        write_file("n.dat", r.bytes);
        const int32_t in = old_file("n.dat", r.form);
        auto o = run([&] { rcrepw(in, r.type, true, 0, errmes); });
        EXPECT_EQ(o.out, " \n  !  (There is no CREATION information on this file.)\n  \n");
        int64_t pos = -1;
        ASSERT_EQ(units::position(in, pos), 0);
        EXPECT_EQ(pos, 0);
        o = run([&] { rcrepw(in, r.type, false, 0, errmes); });
        EXPECT_EQ(o.out, "") << "nothing is reported without the echo";
    }

    // Only the first four characters of the first line are compared.
    write_file("crei.txt", "CREIxyz\nprog\nrel\nnext\n");
    const int32_t in = old_file("crei.txt", units::file_form::formatted);
    rcrepw(in, "formatted", false, 0, errmes);
    std::string line;
    ASSERT_EQ(units::read_line(in, line), 0);
    EXPECT_EQ(line, "next");
}

TEST_F(CreationInfo, ThePrintFormIsAShortComment) {
    const int32_t out = new_file("p.txt", units::file_form::formatted);
    wrcref(out, program + "     ", "print", errmes);
    units::close(out, units::close_mode::keep);
    const std::string text = test_support::read_file("p.txt");
    const std::regex form("\n ! This file was created at \\d\\d:\\d\\d:\\d\\d on \\d\\d-[A-Z]{3}-\\d{4} by the program\n"
                          " !  " + program + "\n"
                          " ! which accesses some of the routines in the KORVINE software release\n"
                          " !  " + std::string(fixed::trim(release_text())) + "\n \n");
    EXPECT_TRUE(std::regex_match(text, form)) << ::testing::PrintToString(text);
}

TEST_F(CreationInfo, WrongWordsAndUnreadableInformationEndTheRun) {
    struct row {
        const char* what;
        std::function<void(std::string&)> call;
        int status;
        std::string errmes;
    };
    const std::vector<row> rows{
        {"writer, trailing blank", [](std::string& e) { wrcref(51, "p", "header ", e); }, 4, "E-UNEXPECTED FILE TYPE"},
        {"reader, print", [](std::string& e) { rcrepw(51, "print", true, 0, e); }, 4,
         "E-Print file creation read error"},
        {"reader, other word", [](std::string& e) { rcrepw(51, "text", true, 0, e); }, 1,
         "E-UNEXPECTED FILE TYPE text"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        fresh();
        const auto o = run([&] { r.call(errmes); });
        EXPECT_EQ(o.status, r.status);
        EXPECT_EQ(fixed::trim(errmes), r.errmes);
    }

    fresh();
    write_file("cut.txt", "CREI\nprogram only\n");
    int32_t in = old_file("cut.txt", units::file_form::formatted);
    auto o = run([&] { rcrepw(in, "formatted", true, 0, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "**ERROR reading Creation Information from this file.\n     (FILE TYPE IS 'formatted'.)\n"
                                "  (IOSTAT value is -1.)"))
        << o.out;
    EXPECT_EQ(fixed::trim(errmes), "E--ERROR READING CREATION INFORMATION");

    fresh();
    write_file("blanks.bin", four_byte_framed("CREI") + four_byte_framed("xxxx" + std::string(210, ' ')));
    in = old_file("blanks.bin", units::file_form::unformatted);
    o = run([&] { rcrepw(in, "unformatted", false, 0, errmes); });
    EXPECT_EQ(o.status, 4) << "the four bytes before the program text must be blank";
}

TEST_F(CreationInfo, StampsInTextFiles) {
    const std::string stamp = padded("at 10:11:12 on 01-JAN-2025", 40);
    const int32_t out = new_file("s.txt", units::file_form::formatted);
    ASSERT_EQ(units::write_line(out, "other"), 0);
    wrtmdt(out, "formatted", stamp, "XXTD", "long name", errmes);
    units::close(out, units::close_mode::keep);
    EXPECT_EQ(test_support::read_file("s.txt"), "other\nXXTD\n" + stamp + "\n");

    const int32_t in = old_file("s.txt", units::file_form::formatted);
    bool found = false;
    std::string read_stamp(40, ' ');
    std::string lname(20, ' ');
    rdtmdt(in, "formatted  ", "XXTD", found, read_stamp, lname, errmes);
    EXPECT_TRUE(found);
    EXPECT_EQ(read_stamp, stamp);
    EXPECT_EQ(fixed::trim(lname), "?") << "text files carry no long name";

    rdtmdt(in, "formatted", "XXTT", found, read_stamp, lname, errmes);
    EXPECT_FALSE(found);
    EXPECT_EQ(fixed::trim(read_stamp), "??");

    std::string short_stamp(39, ' ');
    auto o = run([&] { rdtmdt(in, "formatted", "XXTD", found, short_stamp, lname, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(fixed::trim(errmes), "E-Unexpected TMDATE length");
    fresh();
    o = run([&] { wrtmdt(51, "text", stamp, "XXTD", "", errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(fixed::trim(errmes), "E-Unexpected FILTYP");

    fresh();
    write_file("cut.txt", "XXTD\n");
    const int32_t cut = old_file("cut.txt", units::file_form::formatted);
    o = run([&] { rdtmdt(cut, "formatted", "XXTD", found, read_stamp, lname, errmes); });
    EXPECT_EQ(o.status, 1) << "the stamp line is missing";
    EXPECT_TRUE(contains(o.out, "end of file")) << o.out;
}

}  // namespace

namespace {

std::string compiler_code() {
    std::string code(6, ' ');
    std::string e(70, ' ');
    kvccmp(code, e);
    return code;
}

TEST_F(CreationInfo, HeaderArrayFormsRoundTrip) {
    const std::string stamp = padded("at 10:11:12 on 01-JAN-2025", 40);
    bool& report = kvbas1_variables::vars().putcv_write_log_report;
    report = false;
    int32_t out = header_file("c.har", units::file_status::new_file);
    const auto written = run([&] {
        wrcref(out, program, "Header", errmes);
        wrtmdt(out, "unformatted", stamp, "XXTD", "Time and date stamp", errmes);
    });
    EXPECT_EQ(written.status, -1) << written.out;
    EXPECT_TRUE(report) << "the echo report is on after the writers, whatever it was before";
    close_header_file(out);

    const int32_t in = header_file("c.har", units::file_status::old_file);
    for (const char* name : {"XXCR", "XXCD", "XXCP", "XXTD"}) EXPECT_TRUE(har_files::file_has_header(in, name)) << name;
    auto o = run([&] { rcrepw(in, "header", true, 0, errmes); });
    const std::regex echo(" \n  !  This file was created at \\d\\d:\\d\\d:\\d\\d on \\d\\d-[A-Z]{3}-\\d{4} "
                          "by the program\n"
                          "  !    " + program + "\n"
                          "  !  which accesses some of the routines in the KORVINE software release\n"
                          "  !    " + std::string(fixed::trim(release_text())) + "\n"
                          "  !  \\[The program which created this file was compiled with " +
                          std::string(fixed::trim(compiler_code())) + "\\.\\]\n  \n");
    EXPECT_TRUE(std::regex_match(o.out, echo)) << ::testing::PrintToString(o.out);
    o = run([&] { rcrepw(in, "header", false, 0, errmes); });
    EXPECT_EQ(o.out, "") << "nothing is read without the echo";

    bool found = false;
    std::string read_stamp(40, ' ');
    std::string lname(70, ' ');
    rdtmdt(in, "unformatted", "XXTD", found, read_stamp, lname, errmes);
    EXPECT_TRUE(found);
    EXPECT_EQ(read_stamp, stamp);
    EXPECT_EQ(fixed::trim(lname), "Time and date stamp");
    rdtmdt(in, "unformatted", "XXSL", found, read_stamp, lname, errmes);
    EXPECT_FALSE(found);
    EXPECT_EQ(read_stamp, padded("??", 40));
    EXPECT_EQ(lname, padded("?"));
    close_header_file(in);
}

TEST_F(CreationInfo, HeaderArrayFilesWithPartialInformation) {
    // XXCR without XXCD and XXCP: an empty date and a blank second message.
    const int32_t out = header_file("p.har", units::file_status::new_file);
    const std::array<std::string, 2> texts = {padded("OLDPROG"), padded("OLD RELEASE")};
    putcv(out, "XXCR", texts, 2, 1, 2, 70, padded("CREATION INFORMATION"), errmes);
    close_header_file(out);
    const int32_t in = header_file("p.har", units::file_status::old_file);
    const auto o = run([&] { rcrepw(in, "header", true, 0, errmes); });
    EXPECT_EQ(o.out, " \n  !  This file was created  by the program\n  !    OLDPROG\n"
                     "  !  which accesses some of the routines in the KORVINE software release\n  !    OLD RELEASE\n"
                     " \n")
        << o.out;
    close_header_file(in);

    // A file without XXCR has no creation information.
    const int32_t bare_out = header_file("b.har", units::file_status::new_file);
    putcv(bare_out, "ABCD", texts, 2, 1, 2, 70, padded("other"), errmes);
    close_header_file(bare_out);
    const int32_t bare = header_file("b.har", units::file_status::old_file);
    EXPECT_EQ(run([&] { rcrepw(bare, "header", true, 0, errmes); }).out,
              " \n  !  (There is no CREATION information on this file.)\n  \n");
    close_header_file(bare);
}

// The style recorded on the file decides, not its name or how it was opened.
TEST_F(CreationInfo, UnformattedFilesWrittenInTheHeaderArrayStyleAreMarked) {
    for (const char* style : {"ha", "4b"}) {
        SCOPED_TRACE(style);
        fresh();
        const int32_t out = header_file("s.bin", units::file_status::replace);
        wrcref(out, program, "header", errmes);
        std::string written(style);
        kvflwt("wr", out, written, errmes);
        close_header_file(out);
        const int32_t in = old_file("s.bin", units::file_form::unformatted);
        setishaifmaybe(in, "s.bin", errmes);
        bool isha = false;
        kvbas1_procedures::getkvishafile(in, isha, errmes);
        EXPECT_EQ(isha, std::string(style) == "ha");
        units::close(in, units::close_mode::keep);
    }
}

}  // namespace
