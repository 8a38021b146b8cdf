// The record layer of header-array files: records framed by their length as a 4-byte
// word before and after, read and written at 1-based positions of a stream unit (the
// unit layer buffers the transfers), and the encoding of the fields inside a record body
// (little-endian integers and IEEE reals, blank-padded characters).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace har_records {

static_assert(std::endian::native == std::endian::little, "header-array values are stored as in memory");

using bytes = std::span<const std::byte>;

template <class T>
bytes as_bytes(std::span<const T> values) {
    return std::as_bytes(values);
}
inline bytes as_bytes(std::string_view text) {
    return {reinterpret_cast<const std::byte*>(text.data()), text.size()};
}

// 1-based position of the unit's next transfer; the size of the file; a move to a
// position. A failure of the unit layer ends the run (as a read error of the file).
int64_t position(int32_t unit);
int64_t file_size(int32_t unit);
void seek(int32_t unit, int64_t pos);

// One record written from its pieces; the write is checked under `caller` and `site`.
void write(int32_t unit, std::initializer_list<bytes> pieces, std::string_view caller, int32_t site);

// Reads the next record into `body` and checks it: a negative length word, the end of the
// file inside a record, length words that differ, a body shorter than `blank_width` or one
// whose first `blank_width` bytes are not blank end the run. Returns false only at a
// clean end of the file when `end_allowed`.
bool read(int32_t unit, std::vector<std::byte>& body, std::string_view caller, int32_t site,
          std::size_t blank_width, bool end_allowed = false);

// The two halves of read(): the leading length word (false at a clean end of the file;
// a negative word ends the run), then the body, of which only the first `keep` bytes are
// read (the rest is passed over), and the trailing length word.
bool next_length(int32_t unit, int64_t& length, std::string_view caller, int32_t site);
void read_body(int32_t unit, int64_t length, std::vector<std::byte>& body, std::string_view caller, int32_t site,
               std::size_t blank_width, std::size_t keep = SIZE_MAX);

// Passes over records from the unit's position by their length words: each boundary
// between two records (trailing word, next leading word and the first bytes of the next
// body) is one read straight from the file, so that the values of large headers are not
// read when a file is indexed. A negative length, a record that runs past the end of the
// file and length words that differ end the run as read() does.
class record_walk {
public:
    record_walk(int32_t unit, std::string_view caller, int32_t site, std::size_t head_width);
    // The next record: false at a clean end of the file. `head` receives the first
    // head_width bytes of its body (fewer when the record is shorter).
    bool next(int64_t& length, std::span<const std::byte>& head);
    // Leaves the unit at the start of the record last given by next() (at the end of the
    // file after a false), or after it once its trailing word is checked.
    void stop_before() const;
    void stop_after();

private:
    std::size_t read_at(int64_t pos, std::size_t n);
    int32_t unit_;
    std::string caller_;
    int32_t site_;
    std::size_t width_;
    int64_t size_;
    int64_t start_;       // 1-based position of the current record
    int64_t length_ = -1; // its length (-1 before the first)
    std::vector<std::byte> buffer_;
};

// A body whose length is not `expected` is read as the file's layout would be: the
// trailing length word does not match.
void expect_length(std::span<const std::byte> body, std::size_t expected, std::string_view caller,
                   int32_t site);

// Fields of a record body, read from the front. The caller has checked the length first;
// a field beyond the body reads as zero bytes.
class body_reader {
public:
    explicit body_reader(std::span<const std::byte> body, std::size_t start = 0) : body_(body), at_(start) {}
    int32_t i4() { return value<int32_t>(); }
    int64_t i8() { return value<int64_t>(); }
    std::string chars(std::size_t n);
    bytes take(std::size_t n);
    void skip(std::size_t n) { at_ += n; }
    std::size_t at() const { return at_; }
    std::size_t remaining() const { return at_ < body_.size() ? body_.size() - at_ : 0; }

private:
    template <class T>
    T value() {
        T v{};
        const bytes b = take(sizeof(T));
        if (b.size() == sizeof(T)) std::memcpy(&v, b.data(), sizeof(T));
        return v;
    }
    std::span<const std::byte> body_;
    std::size_t at_;
};

// A record body built field by field.
class body_builder {
public:
    body_builder& i4(int32_t v) { return raw(&v, sizeof v); }
    body_builder& i8(int64_t v) { return raw(&v, sizeof v); }
    body_builder& blanks(std::size_t n) {
        out_.insert(out_.end(), n, std::byte{' '});
        return *this;
    }
    // `text` cut or blank-filled to `width` characters.
    body_builder& chars(std::string_view text, std::size_t width);
    // Appended by insert, not by a resize and a copy into the new end: the compiler cannot
    // prove that size plus n does not wrap and warns of an overflowing copy.
    body_builder& raw(const void* p, std::size_t n) {
        const auto* first = static_cast<const std::byte*>(p);
        out_.insert(out_.end(), first, first + n);
        return *this;
    }
    bytes view() const { return out_; }
    std::size_t size() const { return out_.size(); }
    void clear() { out_.clear(); }

private:
    std::vector<std::byte> out_;
};

}  // namespace har_records
