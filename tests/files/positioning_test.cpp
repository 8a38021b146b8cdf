/*
 * Checks where a unit stands after kvbsp has stepped back over records or endseq has gone to the
 * end. The files are made from known bytes and connected through units directly, and the next read
 * or write then shows the position. Damaged framing must end the run with status 1 and a report
 * that names the file.
 */
#include "files/positioning.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/files_fixture.h"
#include "base/units.h"
#include "support/child.h"

namespace {

using files_fixture::contains;
using files_fixture::four_byte_framed;
using files_fixture::run;

// The result only views the characters, so the text must outlive its use; the literals passed
// below do.
std::span<const std::byte> bytes_of(std::string_view s) { return std::as_bytes(std::span(s.data(), s.size())); }

class Positioning : public files_fixture::files_test {
protected:
    // Connecting without opflpn keeps conversion and creation information out of these tests.
    int32_t open_unit(const std::string& name, units::file_form form,
                      units::file_access access = units::file_access::sequential) {
        const int32_t unit = take("TEST");
        units::open_options o;
        o.form = form;
        o.access = access;
        EXPECT_EQ(units::open(unit, name, o), 0) << units::message();
        return unit;
    }
    // Reading also moves the unit past the record, which the tests count on when they step back.
    std::string next_record(int32_t unit) {
        std::vector<std::byte> b;
        EXPECT_EQ(units::read_record(unit, b), 0) << units::message();
        return {reinterpret_cast<const char*>(b.data()), b.size()};
    }
};

TEST_F(Positioning, BackspaceStepsBackRecordsAndStopsTheRunOnDamage) {
    write_file("r.bin", four_byte_framed("one") + four_byte_framed("two") + four_byte_framed("three"));
    const int32_t unit = open_unit("r.bin", units::file_form::unformatted);
    for (int i = 0; i < 3; ++i) next_record(unit);
    // From behind "three", two steps back lead to the start of "two"; reading that leaves the unit
    // before "three".
    kvbsp(unit, 2, errmes);
    EXPECT_EQ(next_record(unit), "two");
    kvbsp(unit, 0, errmes);
    kvbsp(unit, -3, errmes);
    EXPECT_EQ(next_record(unit), "three") << "no movement for 0 or fewer";
    EXPECT_TRUE(fixed::is_blank(errmes));

    // A closing length word that points before the file.
    write_file("bad.bin", four_byte_framed("one") + std::string("\x09\x00\x00\x00", 4));
    const int32_t bad = open_unit("bad.bin", units::file_form::unformatted);
    // The framed "one" takes 4 + 3 + 4 = 11 bytes and the stray word 4 more, so 15 is the end of
    // the file. A closing length of 9 would put the start of its record at 15 - 4 - 9 - 4 = -2.
    ASSERT_EQ(units::seek(bad, 15), 0);
    const auto o = run([&] { kvbsp(bad, 1, errmes); });
    EXPECT_EQ(o.status, 1);
    // The number is 52 because the first file still holds unit 51.
    EXPECT_TRUE(contains(o.out, "  ** ERROR backspacing file attached to unit number 52.\n")) << o.out;
    EXPECT_TRUE(contains(o.out, "File is: bad.bin")) << o.out;
    EXPECT_TRUE(contains(o.out, "is damaged at byte")) << "the layer's own explanation\n" << o.out;
    EXPECT_EQ(fixed::trim(errmes), "E-ERROR backspacing file");
}

TEST_F(Positioning, AfterEndseqTheNextWriteAppends) {
    // The last line has no line end, yet the appended line must start on a line of its own.
    write_file("t.txt", "first\nlast without end");
    write_file("u.bin", four_byte_framed("one") + four_byte_framed("two"));
    write_file("h.bin", four_byte_framed("ABCD") + four_byte_framed("data"));
    write_file("empty.txt", "");

    bool endok = false;
    const int32_t text = open_unit("t.txt", units::file_form::formatted);
    endseq(text, "formatted", endok, errmes);
    EXPECT_TRUE(endok);
    ASSERT_EQ(units::write_line(text, "appended"), 0);

    const int32_t binary = open_unit("u.bin", units::file_form::unformatted);
    endseq(binary, "Unformatted", endok, errmes);
    ASSERT_EQ(units::write_record(binary, bytes_of("three")), 0);

    const int32_t header = open_unit("h.bin", units::file_form::unformatted, units::file_access::stream);
    endseq(header, "HEADER", endok, errmes);
    // Stream access adds no length words, so the two characters follow the last record bare.
    ASSERT_EQ(units::write_stream(header, bytes_of("++")), 0);

    const int32_t empty = open_unit("empty.txt", units::file_form::formatted);
    endseq(empty, "formatted", endok, errmes);
    EXPECT_TRUE(endok);
    // In an empty file the end is also the start, and reaching it at once is no error.
    int64_t pos = 0;
    ASSERT_EQ(units::position(empty, pos), 0);
    EXPECT_EQ(pos, 0);

    // Disconnects the units first, so that everything written is in the files before they are read
    // back.
    units::reset();
    EXPECT_EQ(test_support::read_file("t.txt"), "first\nlast without end\nappended\n");
    EXPECT_EQ(test_support::read_file("u.bin"),
              four_byte_framed("one") + four_byte_framed("two") + four_byte_framed("three"));
    EXPECT_EQ(test_support::read_file("h.bin"), four_byte_framed("ABCD") + four_byte_framed("data") + "++");
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(Positioning, EndseqRefusesUnknownTypesAndDamagedFiles) {
    write_file("t.txt", "x\n");
    const int32_t text = open_unit("t.txt", units::file_form::formatted);
    // Starts as true to show that endseq clears it even when the run ends.
    bool endok = true;
    auto o = run([&] { endseq(text, "text", endok, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_FALSE(endok);
    EXPECT_EQ(fixed::trim(errmes), "E-UNEXPECTED FILE TYPE");

    fresh();
    // The opening word announces 0x40 = 64 bytes but only two follow. The explicit length of 6 is
    // needed because the string would otherwise stop at the first zero byte.
    write_file("d.bin", four_byte_framed("one") + std::string("\x40\x00\x00\x00xy", 6));
    const int32_t damaged = open_unit("d.bin", units::file_form::unformatted);
    o = run([&] { endseq(damaged, "unformatted", endok, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_FALSE(endok);
    EXPECT_TRUE(contains(o.out, "error during read from unit number")) << o.out;
    EXPECT_TRUE(contains(o.out, "File is: d.bin")) << o.out;
}

}  // namespace
