// Many records read in one transfer on the guess that they all have one length (the
// records of a block are alike but for the last): either whole into a buffer of the batch,
// or with the first bytes of each body (its head) kept in the batch and the rest sent
// straight to the caller's array. The caller takes the records in order while held() says
// that their length words were as guessed and their heads check out, then resume_at() the
// first that was not, which is read again the ordinary way (and refused there when damaged).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace har_records {

class record_batch {
public:
    record_batch(int32_t unit, std::string_view caller, int32_t site);
    // Records of one transfer for records of `length` bytes: about a megabyte (larger
    // transfers of many pieces were measured to be slower, not faster).
    static std::size_t records_per_read(std::size_t length);

    // Reads `n` records of `length` bytes from the unit's position. With `rest`, the body of
    // record k is split: its first `head` bytes stay in the batch, the others go to
    // rest[k * (length - head) ...]. Without, bodies stay whole in the batch.
    void read(std::size_t n, std::size_t length, std::size_t head, std::byte* rest);
    // Record k and those before it were all framed by length words equal to the guess.
    bool held(std::size_t k) const { return k < held_; }
    // The head (or the whole body) of record k as the batch holds it.
    std::span<const std::byte> head(std::size_t k) const;
    // Leaves the unit at the start of record k.
    void resume_at(std::size_t k) const;

private:
    std::size_t transfer(std::span<const std::span<std::byte>> parts) const;
    void count_held(std::size_t n, std::size_t got);
    int32_t word(std::size_t at) const;
    int32_t unit_;
    std::string caller_;
    int32_t site_;
    int64_t start_ = 0;
    std::size_t length_ = 0;
    std::size_t head_ = 0;
    std::size_t slot_ = 0;   // bytes per record in the buffer
    bool split_ = false;
    std::vector<std::byte> buffer_;
    std::size_t held_ = 0;
};

// The records of one block in order, each checked as read() checks it. When the caller
// says how many records from the next one on are alike the last one read (the same
// length), they are read ahead in one transfer.
class record_reader {
public:
    record_reader(int32_t unit, std::string_view caller, int32_t site, std::size_t blank_width);
    // The next record's body, valid until the next call.
    std::span<const std::byte> next(int64_t alike);
    // Records read ahead and not yet given out (the unit stands after them).
    bool holds_ahead() const { return taken_ < held_; }

private:
    bool read_ahead(int64_t alike);
    record_batch batch_;
    int32_t unit_;
    std::string caller_;
    int32_t site_;
    std::size_t blank_width_;
    std::vector<std::byte> body_;
    std::size_t length_ = 0;   // of the last record read
    bool guessing_ = true;     // off once a guess failed: the block is not laid out as usual
    std::size_t held_ = 0;     // records read ahead
    std::size_t taken_ = 0;    // of them, given out
};

}  // namespace har_records
