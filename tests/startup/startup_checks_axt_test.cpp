// The start-up checks read their headers from the table file the model compiler wrote.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/run_control.h"
#include "files/files_fixture.h"
#include "base/units.h"
#include "har/har_files.h"
#include "har/put_routines.h"
#include "har/read_header_methods.h"
#include "startup/startup_checks.h"

namespace {

using files_fixture::contains;
using files_fixture::run;

class TableFileHeaders : public files_fixture::files_test {
protected:
    // Serves writing and reading alike: the unit gets its header index straight after the open,
    // before a header is put or read through it.
    int32_t open_axt(units::file_status status) {
        const int32_t unit = take();
        units::open_options o;
        o.form = units::file_form::unformatted;
        o.access = units::file_access::stream;
        o.status = status;
        EXPECT_EQ(units::open(unit, "model.axt", o), 0) << units::message();
        read_header_methods::create_har_file_index(unit);
        return unit;
    }

    // A table file with the headers the checks read, less those named in `leave_out`.
    int32_t table_file(const std::vector<std::string>& leave_out) {
        const int32_t out = open_axt(units::file_status::replace);
        // Header names are compared whole; a name in leave_out is never written, which is how a
        // test makes a damaged or older table file.
        auto wanted = [&](const std::string& h) {
            for (const auto& l : leave_out) {
                if (l == h) return false;
            }
            return true;
        };
        const std::array<int32_t, 2> xxpr = {7, 122001};
        if (wanted("XXPR")) putiv(out, "XXPR", xxpr, 2, 1, 2, 1, "Program and release", errmes);
        const auto put_string = [&](const std::string& h, const std::string& value) {
            const std::array<std::string, 1> v = {value};
            // The string length on the file is that of the value, so "GFORT1" is stored with 6
            // characters and DTXT with its padded 40.
            if (wanted(h)) putcv(out, h, v, 1, 1, 1, static_cast<int32_t>(value.size()), "x", errmes);
        };
        put_string("XXCP", "GFORT1");
        put_string("DTXT", fixed::make("at 10:00:00 on 01-JAN-2025", 40));
        put_string("90CD", "y");
        // The second name is blank, the case of a run without an STI file, yet it still takes a
        // full 256 characters on the file.
        const std::array<std::string, 2> tsfn = {fixed::make("/models/small.mir", 256), fixed::make("", 256)};
        if (wanted("TSFN")) putcv(out, "TSFN", tsfn, 2, 1, 2, 256, "MIR and STI files", errmes);
        // The index belongs to the unit, so it is removed before the close. Reopening takes a new
        // unit with an index built from what is really on the file.
        har_files::remove_har_file_index(out);
        units::close(out, units::close_mode::keep);
        return open_axt(units::file_status::old_file);
    }

    startup_checks::table_file_headers axt;
};

TEST_F(TableFileHeaders, AreReadWithTheEchoOfTheirHeadersAsTheChecksWant) {
    const int32_t in = table_file({});
    // Echo is switched on first, so the silence about four of the headers below has to come from
    // the reading routine itself.
    kvseha("on", errmes);
    const auto o = run([&] { startup_checks::read_table_file_headers(in, axt, errmes); });
    // A status of -1 means the call returned normally. The checks after it need filled headers,
    // hence the assertion that stops the test.
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(axt.xxpr, (std::array<int32_t, 2>{7, 122001}));
    EXPECT_EQ(axt.xxcp, "GFORT1");
    EXPECT_EQ(fixed::trim(axt.dtxt), "at 10:00:00 on 01-JAN-2025");
    EXPECT_EQ(axt.ch90cd, 'y');
    ASSERT_TRUE(axt.has_tsfn);
    EXPECT_EQ(fixed::trim(axt.tsfn[0]), "/models/small.mir");
    // Reading keeps the trailing blanks: the name is 18 characters long, but its string stays at
    // 256.
    EXPECT_EQ(axt.tsfn[0].size(), 256u);
    EXPECT_TRUE(fixed::is_blank(axt.tsfn[1]));
    EXPECT_TRUE(contains(o.out, "DTXT")) << "DTXT is echoed: " << o.out;
    for (const char* quiet : {"XXPR", "XXCP", "90CD", "TSFN"}) EXPECT_FALSE(contains(o.out, quiet)) << quiet << o.out;
    std::string echo(5, ' ');
    kveha(echo, errmes);
    EXPECT_EQ(fixed::trim(echo), "on") << "the echo setting is restored";
}

// Without TSFN the read returns with has_tsfn false and the other headers filled; without DTXT it
// ends the run with status 1 and names the header.
TEST_F(TableFileHeaders, OnlyTsfnMayBeMissing) {
    int32_t in = table_file({"TSFN"});
    startup_checks::read_table_file_headers(in, axt, errmes);
    EXPECT_FALSE(axt.has_tsfn);
    EXPECT_EQ(axt.ch90cd, 'y');

    fresh();
    in = table_file({"DTXT"});
    const auto o = run([&] { startup_checks::read_table_file_headers(in, axt, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "There is no header 'DTXT' on the file.")) << o.out;
}

}  // namespace
