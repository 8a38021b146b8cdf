/*
 * Frames each record of a stream unit with its byte count before and after, and checks both words
 * when reading. The sequential path goes from leading_word through read_body to trailing_word, all
 * moving the unit's one current position, so they must run in that order. record_walk keeps its
 * own position instead and reads only the record boundaries, until a stop call puts the unit's
 * position back in step. Failures go to check_read or check_write with the caller and site passed
 * down. body_reader and body_builder handle the fields inside a body.
 */
#include "har/har_records.h"

#include <algorithm>
#include <cstdint>

#include "base/fixed_text.h"
#include "base/units.h"
#include "har/read_write_error_handler.h"

namespace har_records {
namespace {

using read_write_error_handler::check_read;

constexpr std::string_view layer_caller = "har_records";

// The status is forced positive because the record checks take -1 as the end of the file, and a
// failed position or size query must not be reported as that.
void unit_failure(int32_t status, int32_t site) { check_read(layer_caller, site, status > 0 ? status : 1, 0, 0, ""); }

// Reads `n` bytes at the current position; the status as the record checks take it
// (-1 when the file ends first). `got` receives the bytes there were.
int32_t take(int32_t unit, std::span<std::byte> dest, std::size_t& got) {
    const int32_t e = units::read_stream(unit, dest, got);
    return e == units::iostat_end_of_file ? -1 : e;
}

int32_t length_word(int32_t unit, int32_t& n, std::size_t& got) {
    return take(unit, std::as_writable_bytes(std::span<int32_t>(&n, 1)), got);
}

// The leading length word at the current position: false at a clean end of the file.
bool leading_word(int32_t unit, int64_t& n, std::string_view caller, int32_t site) {
    int32_t word = 0;
    std::size_t got = 0;
    const int32_t e = length_word(unit, word, got);
    // Only an end with no byte read is clean; one to three bytes of a length word are an end
    // inside a record and go on to the check.
    if (e < 0 && got == 0) return false;
    if (e != 0) check_read(caller, site, e, 0, 0, "");
    if (word < 0) {
        read_write_error_handler::refuse_damaged(caller, site, "negative length word " + std::to_string(word));
    }
    // A length that runs past the end of the file is the end of the file inside a record;
    // only lengths beyond any record of the format are compared with the file's size before
    // the record is read (the others meet the end of the file while they are read).
    constexpr int32_t largest_record = 1 << 20;
    // The position is already past the leading word, so position - 1 counts the bytes up to the
    // body. With a word of 2000000 in the file's first record that is 4 + 2000000 + 4, so the file
    // must hold at least 2000008 bytes.
    if (word > largest_record && position(unit) - 1 + static_cast<int64_t>(word) + 4 > file_size(unit)) {
        check_read(caller, site, -1, 0, 0, "");
    }
    n = word;
    return true;
}

void trailing_word(int32_t unit, int64_t n, std::string_view caller, int32_t site) {
    int32_t word = 0;
    std::size_t got = 0;
    const int32_t e = length_word(unit, word, got);
    // The leading length and the trailing word go in as a pair, so one call covers both a failed
    // read and words that differ.
    check_read(caller, site, e, static_cast<int32_t>(n), word, "");
}

}  // namespace

int64_t position(int32_t unit) {
    int64_t pos = 0;
    if (const int32_t e = units::stream_position(unit, pos); e != 0) unit_failure(e, 1);
    return pos;
}

int64_t file_size(int32_t unit) {
    int64_t size = 0;
    if (const int32_t e = units::size(unit, size); e != 0) unit_failure(e, 2);
    return size;
}

void seek(int32_t unit, int64_t pos) {
    std::size_t got = 0;
    // An empty read at `pos` moves the unit without transferring a byte.
    const int32_t e = units::read_stream(unit, pos, std::span<std::byte>(), got);
    if (e != 0) unit_failure(e, 3);
}

void write(int32_t unit, std::initializer_list<bytes> pieces, std::string_view caller, int32_t site) {
    std::size_t length = 0;
    for (const bytes& p : pieces) length += p.size();
    // The word counts the body alone: pieces of 4 and 16 bytes give 20 in both words and 28 bytes
    // on file.
    const auto word = static_cast<int32_t>(length);
    const bytes frame = std::as_bytes(std::span<const int32_t>(&word, 1));
    int32_t e = units::write_stream(unit, frame);
    for (const bytes& p : pieces) {
        // After a failure the remaining writes are skipped, so check_write below sees the first
        // status and not a later one.
        if (e == 0 && !p.empty()) e = units::write_stream(unit, p);
    }
    if (e == 0) e = units::write_stream(unit, frame);
    read_write_error_handler::check_write(caller, site, e);
}

bool next_length(int32_t unit, int64_t& length, std::string_view caller, int32_t site) {
    return leading_word(unit, length, caller, site);
}

void read_body(int32_t unit, int64_t length, std::vector<std::byte>& body, std::string_view caller, int32_t site,
               std::size_t blank_width, std::size_t keep) {
    const auto n = static_cast<std::size_t>(length);
    // `keep` must be at least `blank_width`, because the blank check below looks at that many
    // bytes of `body`.
    body.resize(n < keep ? n : keep);
    std::size_t got = 0;
    if (const int32_t e = take(unit, body, got); e != 0) check_read(caller, site, e, 0, 0, "");
    // Brings the unit to the trailing word when the body was cut: with a length of 1000 and a
    // `keep` of 100, the move is 900 bytes on from where the read stopped.
    if (body.size() < n) seek(unit, position(unit) + static_cast<int64_t>(n - body.size()));
    trailing_word(unit, length, caller, site);
    const auto words = static_cast<int32_t>(length);
    // A body too short for its blanks is passed as two unequal lengths, so it ends the run as a
    // length mismatch before `lead` is formed over bytes that are not there.
    if (n < blank_width) check_read(caller, site, 0, static_cast<int32_t>(blank_width), words, "");
    const std::string_view lead(reinterpret_cast<const char*>(body.data()), blank_width);
    check_read(caller, site, 0, words, words, lead);
}

bool read(int32_t unit, std::vector<std::byte>& body, std::string_view caller, int32_t site,
          std::size_t blank_width, bool end_allowed) {
    int64_t n = 0;
    if (!leading_word(unit, n, caller, site)) {
        if (end_allowed) return false;
        check_read(caller, site, -1, 0, 0, "");
    }
    read_body(unit, n, body, caller, site, blank_width);
    return true;
}

record_walk::record_walk(int32_t unit, std::string_view caller, int32_t site, std::size_t head_width)
    : unit_(unit), caller_(caller), site_(site), width_(head_width), size_(file_size(unit)), start_(position(unit)),
      buffer_(8 + head_width) {}

std::size_t record_walk::read_at(int64_t pos, std::size_t n) {
    std::size_t got = 0;
    const int32_t e = units::read_stream_direct(unit_, pos, std::span<std::byte>(buffer_.data(), n), got);
    // The end of the file is no error at this level; the short count is returned and the caller
    // decides whether it is a clean end. `n` must not exceed the buffer's 8 + head_width bytes.
    if (e != 0 && e != units::iostat_end_of_file) check_read(caller_, site_, e, 0, 0, "");
    return got;
}

bool record_walk::next(int64_t& length, std::span<const std::byte>& head) {
    std::size_t got = 0;
    std::size_t from = 0;
    if (length_ < 0) {
        got = read_at(start_, 4 + width_);
    } else {
        // A record starting at 1 with length 20 has its trailing word at 25, and the next record
        // starts at 29.
        const int64_t trailing_at = start_ + 4 + length_;
        got = read_at(trailing_at, 8 + width_);
        int32_t trailing = 0;
        if (got >= 4) std::memcpy(&trailing, buffer_.data(), 4);
        check_read(caller_, site_, got < 4 ? -1 : 0, static_cast<int32_t>(length_), trailing, "");
        start_ = trailing_at + 4;
        from = 4;
        // From here on `got` counts the bytes of the new record alone, as it does on the first
        // call, so the tests below serve both cases.
        got -= 4;
    }
    // start_ already stands past the last record, which is what lets stop_before() leave the unit
    // at the end of the file. length_ still belongs to the former record, so stop_after() does not
    // fit after a false.
    if (got == 0) return false;
    if (got < 4) check_read(caller_, site_, -1, 0, 0, "");
    int32_t word = 0;
    std::memcpy(&word, buffer_.data() + from, 4);
    if (word < 0) {
        read_write_error_handler::refuse_damaged(caller_, site_, "negative length word " + std::to_string(word));
    }
    // The whole frame must lie in the file: starting at 1, a word of 20 needs 28 bytes. This also
    // ensures that the head below was read in full.
    if (start_ - 1 + 8 + static_cast<int64_t>(word) > size_) check_read(caller_, site_, -1, 0, 0, "");
    length_ = word;
    length = word;
    // The head points into buffer_, so it holds only until the next call that reads. Its width is
    // cut to the record's length to keep the trailing word out of it.
    head = std::span<const std::byte>(buffer_.data() + from + 4, std::min(width_, static_cast<std::size_t>(word)));
    return true;
}

void record_walk::stop_before() const { seek(unit_, start_); }

void record_walk::stop_after() {
    // next() checks a record's trailing word only when it moves on to the following one, so the
    // record on which the walk stops is checked here.
    const int64_t trailing_at = start_ + 4 + length_;
    const std::size_t got = read_at(trailing_at, 4);
    int32_t trailing = 0;
    if (got == 4) std::memcpy(&trailing, buffer_.data(), 4);
    check_read(caller_, site_, got < 4 ? -1 : 0, static_cast<int32_t>(length_), trailing, "");
    seek(unit_, trailing_at + 4);
}

void expect_length(std::span<const std::byte> body, std::size_t expected, std::string_view caller,
                   int32_t site) {
    if (body.size() != expected) {
        check_read(caller, site, 0, static_cast<int32_t>(body.size()), static_cast<int32_t>(expected), "");
    }
}

std::string body_reader::chars(std::size_t n) {
    const bytes b = take(n);
    std::string s(reinterpret_cast<const char*>(b.data()), b.size());
    // A text field that runs past the body is filled with blanks, not zeros: 4 characters with 2
    // bytes left give those 2 and two blanks.
    s.resize(n, ' ');
    return s;
}

bytes body_reader::take(std::size_t n) {
    const std::size_t start = at_ < body_.size() ? at_ : body_.size();
    const std::size_t k = n < body_.size() - start ? n : body_.size() - start;
    // The full width is counted even when fewer bytes are left. In a body of 10 bytes at 8,
    // take(4) gives 2 bytes and moves to 12; later fields are then empty and remaining() stays 0.
    at_ += n;
    return body_.subspan(start, k);
}

body_builder& body_builder::chars(std::string_view text, std::size_t width) {
    const std::string padded = fixed::make(text, width);
    return raw(padded.data(), padded.size());
}

}  // namespace har_records
