/*
 * Checks how kvflwt stores a header-array file's two-letter style under the header XXWT and finds
 * it again. The fixture writes small files through one unit and reads them back through a freshly
 * opened one, so the answer comes from the file's contents. The first test covers where XXWT may
 * stand and when "4b" is the fallback; the second covers input that ends the run and the text left
 * in errmes.
 */
#include "har/write_style.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "files/files_fixture.h"
#include "base/units.h"
#include "har/har_files.h"
#include "har/put_routines.h"
#include "har/read_header_methods.h"

namespace {

using files_fixture::contains;
using files_fixture::four_byte_framed;
using files_fixture::run;

class WriteStyle : public files_fixture::files_test {
protected:
    // A failed open is recorded as a test failure but does not stop the helper, so the unit number
    // comes back either way; the caller closes it.
    int32_t open_file(const std::string& name, units::file_access access, units::file_status status) {
        const int32_t unit = take();
        units::open_options o;
        o.form = units::file_form::unformatted;
        o.access = access;
        o.status = status;
        EXPECT_EQ(units::open(unit, name, o), 0) << units::message();
        return unit;
    }

    // A header-array file with `before` one-string headers and then XXWT holding `style`.
    void write_file_with_style(const std::string& name, int before, std::string style) {
        const int32_t unit = open_file(name, units::file_access::stream, units::file_status::replace);
        read_header_methods::create_har_file_index(unit);
        const std::array<std::string, 1> value = {"abc"};
        for (int k = 0; k < before; ++k) {
            // Counting from 10 keeps the names at four characters: `before` = 5 gives HD10 to
            // HD14, which makes XXWT the sixth header.
            putcv(unit, "HD" + std::to_string(10 + k), value, 1, 1, 1, 3, "a header", errmes);
        }
        run([&] { kvflwt("wr", unit, style, errmes); });
        // The index belongs to the unit, so it goes before the unit is closed.
        har_files::remove_har_file_index(unit);
        units::close(unit, units::close_mode::keep);
    }

    std::string style_of(const std::string& name, units::file_access access = units::file_access::stream) {
        const int32_t unit = open_file(name, access, units::file_status::old_file);
        // Neither valid style, so a read that leaves the string untouched cannot pass for "ha" or
        // "4b".
        std::string style(2, '?');
        const auto o = run([&] { kvflwt("rd", unit, style, errmes); });
        // Status -1 means that the call returned instead of ending the run.
        EXPECT_EQ(o.status, -1) << o.out;
        int64_t pos = -1;
        EXPECT_EQ(units::position(unit, pos), 0);
        EXPECT_EQ(pos, 0) << "the unit is left at the start of the file";
        units::close(unit, units::close_mode::keep);
        return style;
    }
};

TEST_F(WriteStyle, XxwtAmongTheFirstSixHeadersGivesTheStyle) {
    write_file_with_style("five.har", 5, "ha");
    EXPECT_EQ(style_of("five.har"), "ha");
    EXPECT_EQ(style_of("five.har", units::file_access::sequential), "ha") << "records read one by one";
    write_file_with_style("six.har", 6, "ha");
    EXPECT_EQ(style_of("six.har"), "4b") << "the scan stops after six headers";
    write_file_with_style("plain.har", 2, "4b");
    EXPECT_EQ(style_of("plain.har"), "4b") << "a 4b file carries no XXWT";
    // With no record to read at all, the result is still "4b" and not an error.
    write_file("empty.bin", "");
    EXPECT_EQ(style_of("empty.bin"), "4b");
}

TEST_F(WriteStyle, BadStylesActionsAndRecordsEndTheRun) {
    std::string style = "zz";
    const int32_t unit = open_file("bad.har", units::file_access::stream, units::file_status::replace);
    read_header_methods::create_har_file_index(unit);
    auto o = run([&] { kvflwt("wr", unit, style, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(har_files::file_has_header(unit, "XXWT")) << "the style is checked after the write";
    EXPECT_EQ(fixed::trim(errmes), "E-Unexpected WriteType to write:zz");
    // Read back, the value is refused too, as the damaged file it is.
    errmes = fixed::blanks(errmes.size());
    // The unit is still open with its index, so this reads the "zz" that the refused write left in
    // the file.
    o = run_state::fresh_run([&] { kvflwt("rd", unit, style, errmes); });
    EXPECT_EQ(o.status, 1) << o.out;
    EXPECT_TRUE(contains(o.out, "%% Header 'XXWT' of file 'bad.har' says neither 'ha' nor '4b'.")) << o.out;
    EXPECT_EQ(fixed::trim(errmes), "E-Unexpected WriteType:zz");
    o = run([&] { kvflwt("xx", unit, style, errmes); });
    EXPECT_EQ(fixed::trim(errmes), "E-Unexpected ACTION:xx");
    har_files::remove_har_file_index(unit);
    units::close(unit, units::close_mode::keep);

    std::string damaged = four_byte_framed("ABCD") + four_byte_framed("    1234");
    // The last four bytes are the closing length of the second record; changing the low byte,
    // which comes first, turns 8 into 9 while the opening length stays 8.
    damaged[damaged.size() - 4] = 9;  // trailing word of a blank-headed record
    write_file("mismatch.bin", damaged);
    const int32_t in = open_file("mismatch.bin", units::file_access::stream, units::file_status::old_file);
    errmes = fixed::blanks(errmes.size());
    o = run_state::fresh_run([&] { kvflwt("rd", in, style, errmes); });
    EXPECT_EQ(o.status, 1) << o.out;
    EXPECT_TRUE(contains(o.out, " of file 'mismatch.bin' opens with length 8 but closes with 9")) << o.out;
    EXPECT_EQ(fixed::trim(errmes), "Mismatch in records length");
}

}  // namespace
