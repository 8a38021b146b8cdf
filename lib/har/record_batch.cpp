#include "har/record_batch.h"

#include <algorithm>
#include <cstring>

#include "base/units.h"
#include "har/har_records.h"
#include "har/read_write_error_handler.h"

namespace har_records {

record_batch::record_batch(int32_t unit, std::string_view caller, int32_t site)
    : unit_(unit), caller_(caller), site_(site) {}

std::size_t record_batch::records_per_read(std::size_t length) {
    constexpr std::size_t transfer_bytes = std::size_t{1} << 20;
    return std::max<std::size_t>(1, transfer_bytes / (length + 8));
}

int32_t record_batch::word(std::size_t at) const {
    int32_t w = 0;
    std::memcpy(&w, buffer_.data() + at, sizeof w);
    return w;
}

// Whole records lie in the buffer one after another, framing words included. Split ones
// keep per record the trailing word of the one before, the leading word and the head, so
// that each record costs two pieces of the transfer (many tiny pieces make it slow).
void record_batch::read(std::size_t n, std::size_t length, std::size_t head, std::byte* rest) {
    start_ = position(unit_);
    length_ = length;
    split_ = rest != nullptr;
    head_ = split_ ? head : length;
    slot_ = split_ ? 8 + head : 8 + length;
    if (buffer_.size() < n * slot_ + 4) buffer_.resize(n * slot_ + 4);
    std::vector<std::span<std::byte>> parts;
    if (split_) {
        const std::size_t tail = length - head;
        parts.reserve(2 * n + 1);
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t from = k == 0 ? 4 : 0;
            parts.emplace_back(buffer_.data() + k * slot_ + from, slot_ - from);
            parts.emplace_back(rest + k * tail, tail);
        }
        parts.emplace_back(buffer_.data() + n * slot_, 4);
    } else {
        parts.emplace_back(buffer_.data(), n * slot_);
    }
    count_held(n, transfer(parts));
}

std::size_t record_batch::transfer(std::span<const std::span<std::byte>> parts) const {
    std::size_t got = 0;
    if (const int32_t e = units::read_stream_scatter(unit_, start_, parts, got); e != 0) {
        read_write_error_handler::check_read(caller_, site_, e, 0, 0, "");
    }
    return got;
}

void record_batch::count_held(std::size_t n, std::size_t got) {
    held_ = 0;
    const auto expected = static_cast<int32_t>(length_);
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t lead = split_ ? k * slot_ + 4 : k * slot_;
        const std::size_t trail = split_ ? (k + 1) * slot_ : k * slot_ + 4 + length_;
        if ((k + 1) * (length_ + 8) > got || word(lead) != expected || word(trail) != expected) break;
        held_ = k + 1;
    }
}

std::span<const std::byte> record_batch::head(std::size_t k) const {
    return {buffer_.data() + k * slot_ + (split_ ? 8 : 4), head_};
}

void record_batch::resume_at(std::size_t k) const { seek(unit_, start_ + static_cast<int64_t>(k * (length_ + 8))); }

record_reader::record_reader(int32_t unit, std::string_view caller, int32_t site, std::size_t blank_width)
    : batch_(unit, caller, site), unit_(unit), caller_(caller), site_(site), blank_width_(blank_width) {}

bool record_reader::read_ahead(int64_t alike) {
    if (!guessing_ || alike < 2 || length_ < blank_width_) return false;
    const std::size_t n = std::min(static_cast<std::size_t>(alike), record_batch::records_per_read(length_));
    batch_.read(n, length_, 0, nullptr);
    held_ = 0;
    while (batch_.held(held_)) ++held_;
    taken_ = 0;
    if (held_ < n) {
        guessing_ = false;
        batch_.resume_at(held_);
    }
    return held_ > 0;
}

std::span<const std::byte> record_reader::next(int64_t alike) {
    if (taken_ < held_ || read_ahead(alike)) {
        const std::span<const std::byte> body = batch_.head(taken_++);
        const auto words = static_cast<int32_t>(length_);
        const std::string_view lead(reinterpret_cast<const char*>(body.data()), blank_width_);
        read_write_error_handler::check_read(caller_, site_, 0, words, words, lead);
        return body;
    }
    read(unit_, body_, caller_, site_, blank_width_);
    length_ = body_.size();
    return body_;
}

}  // namespace har_records
