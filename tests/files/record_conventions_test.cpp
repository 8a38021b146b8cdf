/*
 * Exercises conversion between two record conventions: one frames records with four-byte length
 * words, the other with length words of varying size behind a leading 0xFD byte. Inputs are built
 * in memory, written to disk and passed to kvtclf or to the opener kvcvbf, and the copies are
 * compared byte for byte with independently framed data. An ordinary refusal comes back as a false
 * result, whereas damage that ends the run is caught by run(), which yields an exit status and the
 * captured output. Since a failed conversion must leave nothing behind, several tests also check
 * which files exist afterwards.
 */
#include "files/record_conventions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "files/files_fixture.h"
#include "base/units.h"
#include "support/child.h"
#include "support/framed_records.h"

namespace {

using files_fixture::contains;
using files_fixture::run;
using files_fixture::four_byte_framed;
using test_support::marked_file;

std::string four_byte_file(const std::vector<std::string>& records) {
    std::string file;
    for (const auto& r : records) file += four_byte_framed(r);
    return file;
}

class RecordConventions : public files_fixture::files_test {
protected:
    // Keeps two answers of kvtclf apart: doneok must be true whenever the call returns, even for a
    // refused file, and only result carries the verdict that the tests examine. Passing an empty
    // target convention and name checks the input without writing a copy.
    bool convert(std::string_view from, const std::string& in, std::string_view to, const std::string& out,
                 bool silent = true) {
        bool doneok = false;
        bool result = false;
        kvtclf(from, in, to, out, silent, doneok, result, errmes);
        EXPECT_TRUE(doneok);
        return result;
    }
    bool quick(std::string_view code, const std::string& in) { return convert(code, in, "", ""); }
};

// The length word before a record holds its length n; the one after it holds T = n plus the size
// of the leading word. Both store value * 4 + (bytes - 1), the leading word with its low byte
// first and the trailing one with its low byte last. For n = 64 the leading value is 64 * 4 + 1 =
// 0x0101, and T = 66 gives 66 * 4 + 1 = 0x0109, written 01 09.
TEST_F(RecordConventions, LengthWordsChangeSizeAtTheirBoundaries) {
    // Hand-made bytes of the cases named in the format's description.
    struct row {
        std::size_t length;
        std::string lead;
        std::string trail;
    };
    // Strings with embedded zero bytes need the explicit length, because a plain literal would end
    // at the first zero. The two words can differ in size: n = 16383 fits a two-byte leading word,
    // but T = 16385 already needs three bytes.
    const std::vector<row> rows{
        {62, "\xF8", "\xFC"},                          // T = 63 still fits one byte
        {63, "\xFC", std::string("\x01\x01", 2)},      // T = 64 needs two
        {64, std::string("\x01\x01", 2), std::string("\x01\x09", 2)},
        {16383, std::string("\xFD\xFF", 2), std::string("\x01\x00\x06", 3)},
        {16384, std::string("\x02\x00\x01", 3), std::string("\x01\x00\x0E", 3)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.length);
        const std::string body(r.length, 'b');
        write_file("in.bin", four_byte_framed(body));
        ASSERT_TRUE(convert("fuj", "in.bin", "lah", "out.bin"));
        EXPECT_EQ(test_support::read_file("out.bin"), "\xFD" + r.lead + body + r.trail);
    }
}

// The sizes surround each point where a length word grows: 64, 16384 and 4194304, which are 2 to
// the power of 6, 14 and 22. The empty record is included because it has framing but no body.
TEST_F(RecordConventions, FilesConvertByteForByteBothWays) {
    std::vector<std::string> records;
    for (const std::size_t n : {0u, 1u, 4u, 62u, 63u, 64u, 16382u, 16383u, 16384u, 4194302u, 4194303u, 4194304u}) {
        // Each record gets its own fill letter, from 'a' to 'l', so records that were swapped or
        // joined wrongly could not compare equal.
        records.push_back(std::string(n, static_cast<char>('a' + records.size())));
    }
    const std::string ours = four_byte_file(records);
    const std::string theirs = marked_file(records);
    write_file("ours.bin", ours);
    write_file("theirs.bin", theirs);

    ASSERT_TRUE(convert("fuj", "ours.bin", "lah", "to_marked.bin"));
    // Compared inside EXPECT_TRUE because a failing EXPECT_EQ would print both strings, which are
    // more than twelve million bytes long.
    EXPECT_TRUE(test_support::read_file("to_marked.bin") == theirs);
    ASSERT_TRUE(convert("lah", "theirs.bin", "fuj", "to_ours.bin"));
    EXPECT_TRUE(test_support::read_file("to_ours.bin") == ours);
    ASSERT_TRUE(convert("lah", "to_marked.bin", "", "")) << "a whole-file check without a copy";
    EXPECT_TRUE(units::is_open(51) == false && registrations(51) == 0) << "units and registrations given back";
}

// The quick codes judge a file by its start. The marked test accepts a first record of four bytes
// and refuses one of five, so a well-formed marked file can still fail it. Empty and missing files
// count as a plain no, not as an error that ends the run.
TEST_F(RecordConventions, QuickTestsLookAtTheFirstRecordOnly) {
    write_file("header.bin", four_byte_file({"ABCD", "rest"}));
    write_file("marked.bin", marked_file({"ABCD", std::string(100, 'x')}));
    write_file("marked5.bin", marked_file({"ABCDE"}));
    write_file("empty.bin", "");
    EXPECT_TRUE(quick("fuq", "header.bin"));
    EXPECT_FALSE(quick("laq", "header.bin"));
    EXPECT_TRUE(quick("laq", "marked.bin"));
    EXPECT_FALSE(quick("laq", "marked5.bin"));
    EXPECT_FALSE(quick("laq", "empty.bin"));
    EXPECT_FALSE(quick("fuq", "missing.bin"));

    // The same refusals again with silent off: the verdict stays the same, but the reason is now
    // printed.
    const auto o = run([&] { convert("laq", "empty.bin", "", "", false); });
    EXPECT_TRUE(contains(o.out, "This is an emtpy file")) << o.out;
    const auto m = run([&] { convert("fuq", "missing.bin", "", "", false); });
    EXPECT_TRUE(contains(m.out, "Unable to open old file missing.bin")) << m.out;
}

TEST_F(RecordConventions, DamageIsRefusedOrEndsTheRunAndNoPartialCopyStays) {
    std::string mismatched = marked_file({"abcd", "efgh"});
    // The trailing word of this four-byte record should hold T = 4 + 1, stored as 5 * 4 = 0x14.
    // The byte 0x20 decodes to 8 and so disagrees with the leading word, although the file has its
    // full length.
    mismatched.back() = static_cast<char>(0x20);  // trailing word of 8 instead of 6
    write_file("bad_trailer.bin", mismatched);
    EXPECT_FALSE(convert("lah", "bad_trailer.bin", "fuj", "copy1.bin"));
    EXPECT_FALSE(std::filesystem::exists("copy1.bin"));

    struct row {
        const char* what;
        std::string bytes;
        const char* code;
    };
    // The first record takes seven bytes: the 0xFD mark, one length byte, "abcd" and one trailing
    // byte. Cutting after eight bytes therefore leaves only the first half of the two-byte length
    // word for the 300-byte record. Cutting ten bytes off the end removes that record's trailing
    // word and eight bytes of its body.
    const std::string whole = marked_file({"abcd", std::string(300, 'z')});
    const std::vector<row> rows{
        {"marked, ends inside a record", whole.substr(0, whole.size() - 10), "lah"},
        {"marked, ends inside a length word", whole.substr(0, 8), "lah"},
        {"four-byte, length past the end", four_byte_file({"abcd"}) + std::string("\xff\xff\xff\x7f", 4), "fuj"},
        {"four-byte, negative length", std::string("\xfe\xff\xff\xff", 4) + "abcd", "fuj"},
        {"four-byte, a partial length word", four_byte_file({"abcd"}) + "\x01\x00", "fuj"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // The row before this one ended in a fatal exit, so each row starts again from a fresh
        // run.
        fresh();
        write_file("broken.bin", r.bytes);
        // The target is the convention that the source is not in, chosen by the first letter of
        // the code.
        const auto o = run([&] { convert(r.code, "broken.bin", r.code[0] == 'l' ? "fuj" : "lah", "copy2.bin"); });
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(contains(o.out, "broken.bin")) << "the report names the file\n" << o.out;
        EXPECT_FALSE(std::filesystem::exists("copy2.bin")) << "the fatal exit removes the partial copy";
    }
}

// A file already in the four-byte convention gets its own name back and no copy is made. A marked
// file is converted, and the name returned is that of the copy.
TEST_F(RecordConventions, TheOpenerConvertsIntoAFreshPrivateCopyInTemp) {
    std::filesystem::create_directory("tmp");
    const files_fixture::environment_setting temp("TEMP", (std::filesystem::current_path() / "tmp").string());
    write_file("theirs.har", marked_file({"ABCD", "data"}));
    write_file("ours.har", four_byte_file({"ABCD", "data"}));

    // Preset to the opposite of the expected answer, so the check fails if the call leaves it
    // untouched.
    bool isconv = true;
    std::string convnm(512, ' ');
    kvcvbf("ours.har", isconv, convnm, errmes);
    EXPECT_FALSE(isconv) << "a file in our convention is opened as it is";
    EXPECT_EQ(fixed::trim(convnm), "ours.har");
    EXPECT_TRUE(std::filesystem::is_empty("tmp"));

    const auto o = run([&] { kvcvbf("theirs.har", isconv, convnm, errmes); });
    ASSERT_TRUE(isconv) << o.out;
    const std::filesystem::path copy(std::string(fixed::trim(convnm)));
    EXPECT_EQ(copy.parent_path(), std::filesystem::current_path() / "tmp");
    const std::string base = copy.filename().string();
    // The 25 characters are "kv", 19 digits and ".tmg". The first non-digit after the prefix is
    // therefore at index 2 + 19 = 21.
    ASSERT_EQ(base.size(), 25u);
    EXPECT_EQ(base.substr(0, 2), "kv");
    EXPECT_EQ(base.find_first_not_of("0123456789", 2), 21u);
    EXPECT_EQ(base.substr(21), ".tmg");
    EXPECT_EQ(test_support::read_file(copy.string()), four_byte_file({"ABCD", "data"}));
    // Only the owner may read or write the copy; the mask covers the bits for group and others, so
    // any extra permission fails the comparison.
    EXPECT_EQ(std::filesystem::status(copy).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Switch "Y" (the default) reports the conversion.
    EXPECT_TRUE(contains(o.out, "[Converted Lahey file \"theirs.har\" to Fujitsu file \"" + copy.string() + "\".]"))
        << o.out;
}

// The first record is intact and passes a quick look, so the fault appears only once the
// conversion reaches the last trailing word. By then a copy has been started, and it must be gone
// when the run ends.
TEST_F(RecordConventions, AFileThatNeverConvertsLeavesNoCopiesBehind) {
    std::filesystem::create_directory("tmp");
    const files_fixture::environment_setting temp("TEMP", (std::filesystem::current_path() / "tmp").string());
    std::string bad = marked_file({"ABCD", "efgh"});
    bad.back() = static_cast<char>(0x20);  // the last trailing word disagrees
    write_file("bad.har", bad);
    bool isconv = false;
    std::string convnm(512, ' ');
    const auto o = run([&] { kvcvbf("bad.har", isconv, convnm, errmes); });
    // The user's damaged file, not an internal error: the reason, the file, after one try.
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "This is not a Lahey file")) << o.out;
    EXPECT_TRUE(contains(o.out, "%% Cannot convert binary file 'bad.har'.")) << o.out;
    EXPECT_FALSE(contains(o.out, "ThisTry=")) << o.out;
    EXPECT_EQ(fixed::trim(errmes), "E-Could not do file conversion");
    EXPECT_TRUE(std::filesystem::is_empty("tmp"));
}

TEST_F(RecordConventions, SwitchesDecideBetweenConvertingRefusingAndOpening) {
    write_file("theirs.bin", marked_file({"ABCD"}));
    struct row {
        char test_switch;
        char convert_switch;
        int32_t omess;
        bool converted;
    };
    for (const auto& r : std::vector<row>{{'y', 'n', 22, false}, {'n', 'n', 0, false}, {'n', 'y', 0, true}}) {
        // The extra parentheses are needed because the preprocessor would otherwise split the
        // macro argument at the comma inside the braces.
        SCOPED_TRACE((std::string{r.test_switch, r.convert_switch}));
        fresh();
        // Set after fresh(), so that resetting the run cannot undo the switches.
        run_control::flags().position(10) = r.test_switch;
        run_control::flags().position(12) = r.convert_switch;
        int32_t omess = 0;
        kvlahtbf("theirs.bin", omess, errmes);
        EXPECT_EQ(omess, r.omess);
        bool isconv = false;
        std::string convnm(512, ' ');
        const auto o = run([&] { kvcvbf("theirs.bin", isconv, convnm, errmes); });
        EXPECT_EQ(isconv, r.converted);
        EXPECT_EQ(o.out, "") << "switch y converts silently";
        // This test does not point TEMP at a directory of its own, so the converted copy is
        // deleted by hand.
        if (isconv) std::filesystem::remove(std::string(fixed::trim(convnm)));
    }

    fresh();
    run_control::flags().position(12) = 'x';
    bool convlf = true, echcon = true;
    const auto o = run([&] { kvclf(convlf, echcon, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(fixed::trim(errmes), "E-Unexpected Report info in KVRCON(12:12)");
    // The unknown letter is replaced by 'n' when it is refused and does not stay in the switch.
    EXPECT_EQ(run_control::flags().position(12), 'n');
}

TEST_F(RecordConventions, NoTemporaryNameInAMissingDirectoryEndsTheRun) {
    std::string name(512, ' ');
    // The lambda limits the life of the TEMP setting to this one call.
    const auto o = [&] {
        const files_fixture::environment_setting temp("TEMP", "/nonexistent/korvine-test");
        return run([&] { kvlahtmn(".tmg", name, errmes); });
    }();
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(fixed::trim(errmes), "E-Cannot find new temporary file name");
    EXPECT_TRUE(contains(o.out, "  [At present, it seems that TEMP points to\n    /nonexistent/korvine-test]")) << o.out;
}

}  // namespace
