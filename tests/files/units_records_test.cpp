// Unformatted sequential records, stream and direct access of the unit layer, checked
// against a small program built with the machine's Fortran compiler as an independent
// reader and writer of the same records.
#include "base/units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/fortran_peer.h"
#include "support/run_state.h"
#include "support/scratch_dir.h"

namespace {

using units::file_access;
using units::file_form;
using units::file_status;
using units::open_options;

// The span borrows the characters without copying; a temporary string passed in lives until the
// end of the full expression, so it may be used directly as a call's argument but its span must
// not be kept.
std::span<const std::byte> bytes_of(std::string_view s) { return std::as_bytes(std::span(s.data(), s.size())); }

// Gives the elements' bytes in the machine's own memory order, so three int32_t values become 12
// bytes.
template <class T>
std::span<const std::byte> bytes_of(const std::vector<T>& v) {
    return std::as_bytes(std::span(v));
}

std::string text_of(const std::vector<std::byte>& b) { return {reinterpret_cast<const char*>(b.data()), b.size()}; }

// Builds the expected file image of one record independently of the layer: the body between two
// copies of its length, low byte first. "abc" gives 03 00 00 00, the three letters, then 03 00 00
// 00 again, 11 bytes in all; an empty body gives 8 zero bytes.
std::string framed(std::string_view body) {
    std::string w(4, '\0');
    const auto n = static_cast<uint32_t>(body.size());
    for (int i = 0; i < 4; ++i) w[static_cast<std::size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xff);
    return w + std::string(body) + w;
}

open_options opts(file_status status, file_access access = file_access::sequential, int32_t recl = 0,
                  file_form form = file_form::unformatted) {
    open_options o;
    o.status = status;
    o.form = form;
    o.access = access;
    o.recl = recl;
    return o;
}

// Gives the tests a scratch directory and helpers for raw files. The tests choose units 60 and 61
// themselves rather than taking them from the pool.
class UnitRecords : public run_state::test {
protected:
    std::string path(const std::string& name) const { return dir.file(name); }
    void write_file(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

    // Every record of the unit, read whole.
    std::vector<std::string> read_all(int32_t unit) {
        // Reading starts at the unit's present position, so callers rewind first if they have
        // written or moved.
        std::vector<std::string> records;
        std::vector<std::byte> b;
        int32_t ios;
        while ((ios = units::read_record(unit, b)) == 0) records.push_back(text_of(b));
        // The loop stops at any non-zero status; only the end of the file is a proper stop, so a
        // damaged record cannot pass as a short list.
        EXPECT_EQ(ios, units::iostat_end_of_file) << units::message();
        return records;
    }

    test_support::scratch_dir dir;
};

TEST_F(UnitRecords, RecordsAreFramedByLittleEndianLengthsAndReadBack) {
    const std::string big(200000, 'x');  // longer than the layer's buffers
    // The bodies include an empty record and bytes that a text layer could treat specially. The
    // length 4 is spelt out because the literal starts with a NUL, which would otherwise end the
    // string at once.
    const std::vector<std::string> records{"", "abc", big, std::string("\0\xff\n\r", 4), "last"};
    ASSERT_EQ(units::open(60, path("r.bin"), opts(file_status::new_file)), 0);
    for (const auto& r : records) ASSERT_EQ(units::write_record(60, bytes_of(r)), 0);
    ASSERT_EQ(units::close(60, units::close_mode::keep), 0);

    std::string expected;
    for (const auto& r : records) expected += framed(r);
    EXPECT_EQ(test_support::read_file(path("r.bin")), expected);

    ASSERT_EQ(units::open(61, path("r.bin"), opts(file_status::old_file)), 0);
    EXPECT_EQ(read_all(61), records);
    std::vector<std::byte> b;
    EXPECT_EQ(units::read_record(61, b), units::iostat_end_of_file) << "the end stays the end";
}

TEST_F(UnitRecords, ARecordIsWrittenFromPiecesAndReadIntoShortOrLongBuffers) {
    // These 12 bytes are the middle piece of the first record; the pieces share one pair of length
    // words and leave no boundary in the file.
    const std::vector<int32_t> numbers{1, -2, 300000};
    ASSERT_EQ(units::open(60, path("p.bin"), opts(file_status::replace)), 0);
    ASSERT_EQ(units::write_record(60, {bytes_of("HEAD"), bytes_of(numbers), bytes_of(std::string(100000, 'z'))}), 0);
    ASSERT_EQ(units::write_record(60, bytes_of("next")), 0);
    ASSERT_EQ(units::rewind(60), 0);

    // 16 bytes hold just "HEAD" and the three numbers, so the z's must be counted and passed over
    // without being stored.
    std::vector<std::byte> buffer(16, std::byte{0x55});
    std::size_t length = 0;
    ASSERT_EQ(units::read_record(60, buffer, length), 0);
    EXPECT_EQ(length, 4u + 12u + 100000u) << "the full length, though only the buffer was filled";
    EXPECT_EQ(std::memcmp(buffer.data(), "HEAD", 4), 0);
    int32_t first[3];
    std::memcpy(first, buffer.data() + 4, 12);
    EXPECT_EQ(std::vector<int32_t>(first, first + 3), numbers);

    // The filler value shows which bytes a read has left alone: "next" fills 4 of the 10, so index
    // 4 must still hold it.
    buffer.assign(10, std::byte{0x55});
    ASSERT_EQ(units::read_record(60, buffer, length), 0) << "the rest of the first record was passed over";
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), 4), "next");
    EXPECT_EQ(buffer[4], std::byte{0x55}) << "bytes past the record are not touched";
}

TEST_F(UnitRecords, PositioningBackspaceSkipAndTheTruncationRule) {
    ASSERT_EQ(units::open(60, path("b.bin"), opts(file_status::replace)), 0);
    for (const char* r : {"one", "two", "three", "four"}) ASSERT_EQ(units::write_record(60, bytes_of(r)), 0);
    // Backspace straight after writing steps over the record just written.
    ASSERT_EQ(units::backspace(60), 0);
    std::vector<std::byte> b;
    ASSERT_EQ(units::read_record(60, b), 0);
    EXPECT_EQ(text_of(b), "four");

    ASSERT_EQ(units::rewind(60), 0);
    ASSERT_EQ(units::skip_record(60), 0);
    int64_t second = 0;
    ASSERT_EQ(units::position(60, second), 0);
    // Record positions count bytes from 0: "one" takes 4 + 3 + 4 = 11 bytes, so the second record
    // starts at 11. Stream positions, by contrast, count from 1.
    EXPECT_EQ(second, 11);
    ASSERT_EQ(units::skip_record(60), 0);
    // Two records were skipped, so the first backspace returns to "two", the second to "one", and
    // the third has nowhere to go.
    ASSERT_EQ(units::backspace(60), 0);
    ASSERT_EQ(units::backspace(60), 0);
    ASSERT_EQ(units::backspace(60), 0) << "at the start a backspace does nothing";
    ASSERT_EQ(units::read_record(60, b), 0);
    EXPECT_EQ(text_of(b), "one");

    // A write after a read makes the written record the last one.
    ASSERT_EQ(units::seek(60, second), 0);
    // Reading "two" moves from 11 to 22, where the write then replaces "three"; "four" after it is
    // cut off.
    ASSERT_EQ(units::read_record(60, b), 0);
    ASSERT_EQ(units::write_record(60, bytes_of("new third")), 0);
    ASSERT_EQ(units::rewind(60), 0);
    EXPECT_EQ(read_all(60), (std::vector<std::string>{"one", "two", "new third"}));

    ASSERT_EQ(units::seek(60, second), 0);
    // The end is set at byte 11, so only "one" remains.
    ASSERT_EQ(units::end_file(60), 0);
    ASSERT_EQ(units::rewind(60), 0);
    EXPECT_EQ(read_all(60), (std::vector<std::string>{"one"}));
    EXPECT_NE(units::seek(60, 1000), 0) << "a position past the end is refused";
}

TEST_F(UnitRecords, DamagedFramingIsReportedNamingTheFile) {
    const std::string good = framed("abcd");
    struct row {
        const char* what;
        std::string bytes;
        int32_t good_records;
    };
    // The framed text is 4 + 6 + 4 = 14 bytes, so index 10 is the low byte of the closing word; it
    // becomes 5 while the opening word still says 6.
    std::string mismatch = framed("abcdef");
    mismatch[mismatch.size() - 4] = 5;
    // The last field counts the sound records to be read before the damage. Of the 14 bytes of
    // "abcdef", 7 keep the opening word and 3 letters, and 10 keep the whole body but no closing
    // word. Four ff bytes are -1 as a signed length, and 00 00 00 70 is 1879048192, far more than
    // the file holds.
    const std::vector<row> rows{
        {"ends inside a length word", good + std::string("\x02\x00", 2), 1},
        {"ends inside a body", good + framed("abcdef").substr(0, 7), 1},
        {"ends before the closing word", good + framed("abcdef").substr(0, 10), 1},
        {"length words disagree", good + mismatch, 1},
        {"negative length", std::string("\xff\xff\xff\xff", 4) + good, 0},
        {"length far past the end", std::string("\x00\x00\x00\x70", 4) + good, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        write_file("d.bin", r.bytes);
        // Opening succeeds even for a damaged file; the framing is checked only as records are
        // read.
        ASSERT_EQ(units::open(60, path("d.bin"), opts(file_status::old_file)), 0);
        std::vector<std::byte> b;
        for (int32_t i = 0; i < r.good_records; ++i) ASSERT_EQ(units::read_record(60, b), 0);
        EXPECT_EQ(units::read_record(60, b), units::iostat_bad_record);
        EXPECT_NE(units::message().find(path("d.bin")), std::string::npos) << units::message();
        // The buffer's capacity shows whether memory was set aside on the word of a length that
        // the file cannot back.
        EXPECT_LT(b.capacity(), 1000u) << "no buffer sized from a bad length word";
        // The unit can still be closed after a bad record, which the next row needs to open it
        // again.
        ASSERT_EQ(units::close(60, units::close_mode::keep), 0);
    }

    // The sound record is 12 bytes, so the stray word ends at 16. Taken as a closing word of 9, it
    // would put the record's start at 16 - 9 - 8 = -1.
    write_file("t.bin", good + std::string("\x09\x00\x00\x00", 4));
    ASSERT_EQ(units::open(60, path("t.bin"), opts(file_status::old_file)), 0);
    ASSERT_EQ(units::seek(60, static_cast<int64_t>(good.size()) + 4), 0);
    EXPECT_EQ(units::backspace(60), units::iostat_bad_record) << "a closing word that points before the file";
}

TEST_F(UnitRecords, StreamAccessReadsAndWritesAtPositions) {
    ASSERT_EQ(units::open(60, path("s.bin"), opts(file_status::replace, file_access::stream)), 0);
    ASSERT_EQ(units::write_stream(60, bytes_of("0123456789")), 0);
    // Stream positions count from 1, so position 5 is the character "4"; "ab" replaces "45" and
    // the rest stays.
    ASSERT_EQ(units::write_stream(60, 5, bytes_of("ab")), 0);
    std::vector<std::byte> buf(3);
    std::size_t got = 0;
    // Positions 9 and 10 are the last two bytes. A short read reports the end of the file but
    // still delivers and counts what it found.
    ASSERT_EQ(units::read_stream(60, 9, buf, got), units::iostat_end_of_file) << "only 2 bytes left";
    EXPECT_EQ(got, 2u);
    ASSERT_EQ(units::read_stream(60, 2, buf, got), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buf.data()), 3), "123");
    ASSERT_EQ(units::read_stream(60, buf, got), 0) << "on from where the last read ended";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buf.data()), 3), "ab6");
    int64_t pos = 0, size = 0;
    ASSERT_EQ(units::stream_position(60, pos), 0);
    EXPECT_EQ(pos, 8);
    // The file ended at 10, so writing at 12 leaves byte 11 as a gap that reads as NUL and brings
    // the size to 12.
    ASSERT_EQ(units::write_stream(60, 12, bytes_of("Z")), 0);
    ASSERT_EQ(units::size(60, size), 0);
    EXPECT_EQ(size, 12);
    ASSERT_EQ(units::close(60, units::close_mode::keep), 0);
    EXPECT_EQ(test_support::read_file(path("s.bin")), std::string("0123ab6789\0Z", 12)) << "writes never cut";
}

// Large transfers bypass the read-ahead and direct reads never fill it; whatever mix of
// sizes and kinds of read, each byte comes back from where it stands in the file.
TEST_F(UnitRecords, DirectAndLargeStreamReadsAgreeWithTheFile) {
    std::string content(300000, ' ');
    // The k / 251 term shifts the letters by one every 251 bytes; without it the text would repeat
    // every 26 bytes, and a read misplaced by a multiple of 26 would look right.
    for (std::size_t k = 0; k < content.size(); ++k) content[k] = static_cast<char>('a' + (k * 7 + k / 251) % 26);
    ASSERT_EQ(units::open(61, path("big.bin"), opts(file_status::replace, file_access::stream)), 0);
    ASSERT_EQ(units::write_stream(61, bytes_of(content.substr(0, 1000))), 0);
    // Pending output is part of the file for a direct read.
    std::vector<std::byte> buf(70000);
    std::size_t got = 0;
    // Position 995 is index 994 of the text; the five bytes lie within the 1000 just written, with
    // no close or rewind in between.
    ASSERT_EQ(units::read_stream_direct(61, 995, std::span(buf).first(5), got), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buf.data()), 5), content.substr(994, 5));
    ASSERT_EQ(units::write_stream(61, 1001, bytes_of(content.substr(1000))), 0);

    struct step {
        bool direct;
        int64_t pos;  // 0: on from the last transfer
        std::size_t n;
    };
    // The order matters: small reads come before and after large ones and direct ones, so bytes
    // left over in a buffer from one step would show up in the next. The longest step, 65536, must
    // fit the 70000 bytes of buf.
    const std::vector<step> steps = {{false, 1, 4},     {false, 0, 30000}, {false, 0, 4},     {true, 70000, 12},
                                     {false, 0, 9000},  {false, 0, 3},     {true, 100, 8}, {false, 0, 20000},
                                     {false, 5, 65536}, {true, 299990, 10}};
    // The test's own count of the position, from 1. A step with pos 0 gives the layer no position,
    // so it proves that the layer's count agrees, also after a direct read: the 9000 bytes after
    // the read at 70000 must start at 70012.
    int64_t at = 1;
    for (const step& s : steps) {
        if (s.pos != 0) at = s.pos;
        const std::span<std::byte> part = std::span(buf).first(s.n);
        const int32_t ios = s.direct ? units::read_stream_direct(61, at, part, got)
                                     : (s.pos != 0 ? units::read_stream(61, at, part, got)
                                                   : units::read_stream(61, part, got));
        ASSERT_EQ(ios, 0) << units::message();
        ASSERT_EQ(got, s.n);
        ASSERT_EQ(std::string(reinterpret_cast<const char*>(buf.data()), s.n),
                  content.substr(static_cast<std::size_t>(at - 1), s.n))
            << "at " << at;
        at += static_cast<int64_t>(s.n);
        int64_t pos = 0;
        ASSERT_EQ(units::stream_position(61, pos), 0);
        ASSERT_EQ(pos, at);
    }
    // A scattered read fills its pieces in order (more of them than one system call takes,
    // empty ones among them); reads go on from where it ended; at the end of the file it
    // fills what there is.
    std::vector<std::span<std::byte>> pieces;
    std::size_t total = 0;
    for (std::size_t k = 0; k < 1500; ++k) {
        // Every third piece is empty, which leaves 1000 pieces of 7 bytes, 7000 in all. Each
        // starts where the one before ended, so the filled part of buf can be compared as one run.
        pieces.push_back(std::span(buf).subspan(total, k % 3 == 0 ? 0 : 7));
        total += pieces.back().size();
    }
    ASSERT_EQ(units::read_stream_scatter(61, 5000, pieces, got), 0) << units::message();
    EXPECT_EQ(got, total);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buf.data()), total), content.substr(4999, total));
    // The scattered read ended before position 5000 + 7000 = 12000, where this one must start.
    ASSERT_EQ(units::read_stream(61, std::span(buf).first(4), got), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buf.data()), 4), content.substr(4999 + total, 4));
    // 16 bytes are asked for at 299995, where 6 remain. The scattered read returns 0 and tells of
    // the shortage only in the count, while the two other kinds of read return the end-of-file
    // status; callers of the scattered read must compare the count.
    const std::span<std::byte> past[2] = {std::span(buf).first(8), std::span(buf).subspan(8, 8)};
    ASSERT_EQ(units::read_stream_scatter(61, 299995, past, got), 0);
    EXPECT_EQ(got, 6u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buf.data()), 6), content.substr(299994, 6));
    EXPECT_EQ(units::read_stream_direct(61, 299995, std::span(buf).first(10), got), units::iostat_end_of_file);
    EXPECT_EQ(got, 6u);
    EXPECT_EQ(units::read_stream(61, 299000, std::span(buf).first(20000), got), units::iostat_end_of_file);
    // Positions 299000 to 300000, both included, are 1001 bytes.
    EXPECT_EQ(got, 1001u);
    ASSERT_EQ(units::close(61, units::close_mode::keep), 0);
}

TEST_F(UnitRecords, DirectAccessPadsAndChecksRecords) {
    for (const auto form : {file_form::unformatted, file_form::formatted}) {
        // A short record is filled up with blanks in a formatted file and with NULs in an
        // unformatted one.
        const char pad = form == file_form::formatted ? ' ' : '\0';
        ASSERT_EQ(units::open(60, path("d.bin"), opts(file_status::replace, file_access::direct, 6, form)), 0);
        // Record 3 is written first, at byte 12 of the file, so records 1 and 2 start out as a
        // gap.
        ASSERT_EQ(units::write_direct(60, 3, bytes_of("third")), 0);
        ASSERT_EQ(units::write_direct(60, 1, bytes_of("first!")), 0);
        // Seven bytes do not fit a record of 6; the write is refused as a whole, not cut to fit.
        EXPECT_EQ(units::write_direct(60, 2, bytes_of("toolong")), units::iostat_record_too_long);
        // Record numbers start at 1.
        EXPECT_NE(units::write_direct(60, 0, bytes_of("x")), 0);
        std::vector<std::byte> buf(6);
        ASSERT_EQ(units::read_direct(60, 3, buf), 0);
        EXPECT_EQ(text_of(buf), std::string("third") + pad);
        EXPECT_EQ(units::read_direct(60, 4, buf), units::iostat_end_of_file);
        ASSERT_EQ(units::close(60, units::close_mode::keep), 0);
        // Record 2 was never written, so its 6 bytes are NULs in both forms; the blank padding
        // applies only to records that were written.
        EXPECT_EQ(test_support::read_file(path("d.bin")), std::string("first!") + std::string(6, '\0') + "third" + pad);
    }
}

TEST_F(UnitRecords, FormattedBackspaceStepsOverLines) {
    write_file("l.txt", "first\nsecond\n\nfourth");
    open_options o = opts(file_status::old_file, file_access::sequential, 0, file_form::formatted);
    ASSERT_EQ(units::open(60, path("l.txt"), o), 0);
    std::string line;
    // Reads all four lines, the empty third one included, which leaves the unit at the end of the
    // file.
    for (int i = 0; i < 4; ++i) ASSERT_EQ(units::read_line(60, line), 0);
    ASSERT_EQ(units::backspace(60), 0);
    ASSERT_EQ(units::read_line(60, line), 0);
    EXPECT_EQ(line, "fourth") << "a last line without a line end";
    // After "fourth" has been read, one backspace returns to its start and the next to the start
    // of the empty line.
    ASSERT_EQ(units::backspace(60), 0);
    ASSERT_EQ(units::backspace(60), 0);
    ASSERT_EQ(units::read_line(60, line), 0);
    EXPECT_EQ(line, "");
    // Reading the empty line moved past it, so the first backspace only undoes that read and the
    // second reaches "second".
    ASSERT_EQ(units::backspace(60), 0);
    ASSERT_EQ(units::backspace(60), 0);
    ASSERT_EQ(units::read_line(60, line), 0);
    EXPECT_EQ(line, "second");
}

// The Fortran peer: built once per run of this file from its committed source.
class FortranPeer : public UnitRecords {
protected:
    static void SetUpTestSuite() { peer_program.build(std::string(TEST_DATA_DIR) + "/record_peer.f90", "record_peer"); }
    static void TearDownTestSuite() { peer_program.release(); }
    void SetUp() override {
        UnitRecords::SetUp();
        // The skip leaves SetUp at once, so a machine without the compiler skips these tests,
        // while a compiler that is there but fails to build the program makes them fail.
        if (!peer_program.available()) GTEST_SKIP() << "gfortran is not installed (scripts/setup installs it)";
        ASSERT_EQ(peer_program.error(), "");
    }
    test_support::child_result peer(const std::string& mode) {
        // Both file names are passed in either mode, so the peer and the layer work on the same
        // two files.
        return test_support::run_child(peer_program.program(), {mode, path("seq.bin"), path("dir.bin")},
                                       dir.str());
    }

    // The records the peer writes and expects, written through the layer.
    void write_the_set() {
        std::vector<int32_t> big(25000);
        // Values run from 4 to 174997; as 25000 numbers of 4 bytes they make a record of 100000
        // bytes.
        for (int32_t i = 1; i <= 25000; ++i) big[static_cast<std::size_t>(i - 1)] = i * 7 - 3;
        const std::vector<double> doubles{1.5, -2.25};
        const std::vector<int32_t> seven{7};
        ASSERT_EQ(units::open(60, path("seq.bin"), opts(file_status::replace)), 0);
        ASSERT_EQ(units::write_record(60, std::span<const std::byte>()), 0);
        ASSERT_EQ(units::write_record(60, bytes_of("abc")), 0);
        ASSERT_EQ(units::write_record(60, bytes_of(big)), 0);
        ASSERT_EQ(units::write_record(60, bytes_of(doubles)), 0);
        ASSERT_EQ(units::write_record(60, bytes_of(seven)), 0);
        ASSERT_EQ(units::close(60, units::close_mode::keep), 0);
        // A record of 12 bytes holds three int32_t. Record 2 is left unwritten, so the later byte
        // comparison also covers how a gap is filled.
        ASSERT_EQ(units::open(61, path("dir.bin"), opts(file_status::replace, file_access::direct, 12)), 0);
        ASSERT_EQ(units::write_direct(61, 3, bytes_of(std::vector<int32_t>{21, 22, 23})), 0);
        ASSERT_EQ(units::write_direct(61, 1, bytes_of(std::vector<int32_t>{11, 12, 13})), 0);
        ASSERT_EQ(units::close(61, units::close_mode::keep), 0);
    }

    // Static because gtest makes a new fixture object for each test, while the built program has
    // to last for the whole suite.
    static test_support::fortran_peer peer_program;
};

test_support::fortran_peer FortranPeer::peer_program;

TEST_F(FortranPeer, ItReadsWhatTheLayerWrites) {
    write_the_set();
    const auto r = peer("read");
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out.find("FAILED"), std::string::npos) << r.out;
    // The line count catches a peer that stops early without printing a failure or returning an
    // error status.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 9) << r.out;
}

TEST_F(FortranPeer, TheLayerReadsWhatItWritesByteForByte) {
    const auto r = peer("write");
    ASSERT_EQ(r.exit_status, 0) << r.err;
    // Both files are kept in memory now, because write_the_set() later replaces them under the
    // same names.
    const std::string seq = test_support::read_file(path("seq.bin"));
    const std::string direct = test_support::read_file(path("dir.bin"));

    ASSERT_EQ(units::open(60, path("seq.bin"), opts(file_status::old_file)), 0);
    const auto records = read_all(60);
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0], "");
    EXPECT_EQ(records[1], "abc");
    ASSERT_EQ(records[2].size(), 100000u);
    int32_t last = 0;
    // The last of 25000 numbers starts at byte 4 * 24999 = 99996. Copying the bytes avoids reading
    // a number through a character pointer that may not be aligned for it.
    std::memcpy(&last, records[2].data() + 99996, 4);
    EXPECT_EQ(last, 25000 * 7 - 3);
    double second = 0;
    // The record holds two doubles, so the second starts at byte 8.
    std::memcpy(&second, records[3].data() + 8, 8);
    EXPECT_EQ(second, -2.25);
    ASSERT_EQ(units::close(60, units::close_mode::keep), 0);

    ASSERT_EQ(units::open(61, path("dir.bin"), opts(file_status::old_file, file_access::direct, 12)), 0);
    std::vector<int32_t> three(3);
    // The record is read straight into the numbers' own storage, whose 12 bytes match the record
    // length.
    ASSERT_EQ(units::read_direct(61, 3, std::as_writable_bytes(std::span(three))), 0);
    EXPECT_EQ(three, (std::vector<int32_t>{21, 22, 23}));
    ASSERT_EQ(units::close(61, units::close_mode::keep), 0);

    // Reading alone would accept any framing that the layer understands; writing the same values
    // again and comparing whole files shows that both produce identical bytes.
    write_the_set();
    EXPECT_EQ(test_support::read_file(path("seq.bin")), seq) << "the same bytes as the compiler's own";
    EXPECT_EQ(test_support::read_file(path("dir.bin")), direct);
}

}  // namespace
