// Unformatted sequential records: the bytes framed by their length as a 4-byte
// little-endian word before and after.
#include "base/unit_connection.h"

#include <cstring>
#include <string>

namespace units {
using namespace detail;

namespace {

constexpr std::size_t word = 4;

// Shifting the bytes out one by one fixes their order in the file whatever the machine's own order
// is: 1000 (0x3e8) gives e8 03 00 00.
std::array<char, word> length_word(uint32_t n) {
    return {static_cast<char>(n & 0xff), static_cast<char>((n >> 8) & 0xff), static_cast<char>((n >> 16) & 0xff),
            static_cast<char>((n >> 24) & 0xff)};
}

// The bytes are read as unsigned so that values above 127 do not spread their sign into the higher
// bits. The result is signed: a word with its top bit set comes out negative, which the readers
// treat as damage.
int32_t decode(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}

// Makes every check before the first byte of the record is put, so a refused record leaves nothing
// in the file.
connection* for_record_write(int32_t unit, std::size_t length, int32_t& status) {
    connection* c = for_writing(unit, status);
    if (c == nullptr) return nullptr;
    if (!is_sequential(*c, file_form::unformatted)) {
        status = wrong_kind("an unformatted sequential file");
        return nullptr;
    }
    if (length > max_record_length) {
        status = fail(iostat_record_too_long, "Record of " + std::to_string(length) + " bytes is too long for file '" +
                                                  c->name + "'");
        return nullptr;
    }
    if (injected(fault_point::write)) {
        status = injected_failure();
        return nullptr;
    }
    if ((status = switch_to(*c, direction::writing)) != 0) return nullptr;
    return c;
}

// The narrowing relies on for_record_write having held the length to max_record_length.
int32_t put_word(connection& c, std::size_t length) {
    const auto w = length_word(static_cast<uint32_t>(length));
    return put(c, std::string_view(w.data(), w.size()));
}

// Reads the leading length word of the next record and checks that the record fits the
// file. End of file before the word: iostat_end_of_file.
int32_t read_head(connection& c, std::size_t& length) {
    // Kept for the damage messages, which name the offset of the record's leading word even after
    // the position has moved on.
    const off_t start = c.pos;
    if (const int32_t e = fill(c, word); e != 0) return e;
    // No bytes at all is the ordinary end after the last record; one to three bytes are a broken
    // word.
    if (available(c) == 0) return fail(iostat_end_of_file, "End of file");
    if (available(c) < word) return fail_damaged(c, start, "the file ends inside a length word");
    const int32_t head = decode(c.in.data() + c.in_pos);
    if (head < 0) return fail_damaged(c, start, "length word " + std::to_string(head) + " is negative");
    length = static_cast<std::size_t>(head);
    // in_pos and pos move together, so that pos remains the file offset of the next buffered byte.
    c.in_pos += word;
    c.pos += word;
    // The file's size is asked for only when the record and its closing word are not already
    // buffered, which spares short records that call. A length of 100 needs 104 more bytes after
    // the leading word.
    if (length + word > available(c)) {
        off_t size = 0;
        if (const int32_t e = file_size(c, size); e != 0) return e;
        if (static_cast<off_t>(length + word) > size - c.pos) {
            return fail_damaged(c, start, "record length " + std::to_string(length) + " runs past the end of the file");
        }
    }
    return 0;
}

// Takes the record's bytes (the first `keep` into `dest`) and checks the trailing word.
int32_t read_body(connection& c, std::size_t length, std::byte* dest, std::size_t keep) {
    const off_t start = c.pos - static_cast<off_t>(word);
    std::size_t got = 0;
    if (const int32_t e = take(c, dest, keep, got); e != 0) return e;
    std::size_t skipped = 0;
    // If the kept part came up short the file has ended, so there is nothing to skip and the
    // length test below reports it.
    if (got == keep) {
        if (const int32_t e = take(c, nullptr, length - keep, skipped); e != 0) return e;
    }
    if (got + skipped < length) return fail_damaged(c, start, "the file ends inside a record");
    if (const int32_t e = fill(c, word); e != 0) return e;
    if (available(c) < word) return fail_damaged(c, start, "the file ends before the record's closing length word");
    const int32_t tail = decode(c.in.data() + c.in_pos);
    // The closing word is consumed only when it agrees with the leading one.
    if (tail != static_cast<int32_t>(length)) {
        return fail_damaged(c, start, "length words " + std::to_string(length) + " and " + std::to_string(tail) +
                                          " disagree");
    }
    c.in_pos += word;
    c.pos += word;
    return 0;
}

connection* for_record_read(int32_t unit, int32_t& status) {
    connection* c = for_reading(unit, status);
    if (c == nullptr) return nullptr;
    if (!is_sequential(*c, file_form::unformatted)) {
        status = wrong_kind("an unformatted sequential file");
        return nullptr;
    }
    if ((status = switch_to(*c, direction::reading)) != 0) return nullptr;
    return c;
}

}  // namespace

// The length goes in front of the data, so the pieces are summed before anything is put. Pieces of
// 8 and 12 bytes make one record: the word 20, the 20 bytes, and the word 20 again, 28 bytes in
// the file.
int32_t write_record(int32_t unit, std::initializer_list<std::span<const std::byte>> pieces) {
    std::size_t length = 0;
    for (const auto& p : pieces) length += p.size();
    int32_t status = 0;
    connection* c = for_record_write(unit, length, status);
    if (c == nullptr) return status;
    if (const int32_t e = put_word(*c, length); e != 0) return e;
    for (const auto& p : pieces) {
        if (const int32_t e = put(*c, as_text(p)); e != 0) return e;
    }
    if (const int32_t e = put_word(*c, length); e != 0) return e;
    return ok();
}

int32_t write_record(int32_t unit, std::span<const std::byte> bytes) { return write_record(unit, {bytes}); }

// length is the record's full length even when the buffer is smaller: a 100-byte record read into
// 40 bytes stores the first 40, gives 100 and leaves the position at the next record. A larger
// buffer keeps its remaining bytes unchanged.
int32_t read_record(int32_t unit, std::span<std::byte> buffer, std::size_t& length) {
    int32_t status = 0;
    connection* c = for_record_read(unit, status);
    if (c == nullptr) return status;
    length = 0;
    if (const int32_t e = read_head(*c, length); e != 0) return e;
    if (const int32_t e = read_body(*c, length, buffer.data(), std::min(length, buffer.size())); e != 0) return e;
    return ok();
}

int32_t read_record(int32_t unit, std::vector<std::byte>& bytes) {
    int32_t status = 0;
    connection* c = for_record_read(unit, status);
    if (c == nullptr) return status;
    std::size_t length = 0;
    if (const int32_t e = read_head(*c, length); e != 0) return e;
    // The vector grows only after read_head has found that the file can hold the record, so a
    // damaged length word does not lead to a huge allocation.
    bytes.resize(length);
    if (const int32_t e = read_body(*c, length, bytes.data(), length); e != 0) return e;
    return ok();
}

// An empty buffer keeps nothing, yet both length words are still checked on the way past.
int32_t skip_record(int32_t unit) {
    std::size_t length = 0;
    return read_record(unit, std::span<std::byte>(), length);
}

namespace detail {

// Finds the record that ends at c.pos by its closing word. It reads at explicit offsets and leaves
// the connection's position alone; start is set only on success.
int32_t previous_record_start(const connection& c, off_t& start) {
    char w[word];
    // Even an empty record takes two words, 8 bytes.
    if (c.pos < static_cast<off_t>(2 * word)) return fail_damaged(c, 0, "no complete record before the position");
    if (const int32_t e = read_at(c, c.pos - static_cast<off_t>(word), w, word); e != 0) return e;
    const int32_t tail = decode(w);
    // With c.pos 128 and a closing word of 100, the record starts at 128 - 8 - 100 = 20.
    const off_t from = c.pos - static_cast<off_t>(2 * word) - tail;
    if (tail < 0 || from < 0) {
        return fail_damaged(c, c.pos - static_cast<off_t>(word), "closing length word " + std::to_string(tail) +
                                                                     " does not fit the file");
    }
    // The leading word must repeat the closing one; otherwise the position was not at the end of a
    // record or the record is damaged.
    if (const int32_t e = read_at(c, from, w, word); e != 0) return e;
    if (decode(w) != tail) {
        return fail_damaged(c, from, "length words " + std::to_string(decode(w)) + " and " + std::to_string(tail) +
                                         " disagree");
    }
    start = from;
    return 0;
}

}  // namespace detail
}  // namespace units
