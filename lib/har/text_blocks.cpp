// New-style text blocks, full and sparse: each string stored as its length and its
// characters. Character memory drops trailing blanks; string memory keeps each string whole.
#include <algorithm>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "har/block_records.h"
#include "har/block_walk.h"
#include "har/typed_blocks.h"

namespace {

using block_records::block_prefix;
using block_records::damaged;
using block_records::end_checks;
using indexing_types::indexer;
namespace rec = har_records;

constexpr int64_t character_budget = 29996;

// Collects the strings of one block and writes its records.
class text_writer {
public:
    text_writer(int32_t unit, std::string caller, int64_t size, int64_t per_record, bool sparse)
        : unit_(unit), caller_(std::move(caller)), size_(size), per_(per_record), sparse_(sparse),
          nrec_(std::max<int64_t>(size - 1, 0) / per_record + 1) {}

    void add(std::string_view s, int64_t position) {
        if (n_ == per_) put();
        const auto len = static_cast<int32_t>(s.size());
        entries_.insert(entries_.end(), reinterpret_cast<const std::byte*>(&len),
                        reinterpret_cast<const std::byte*>(&len) + sizeof len);
        entries_.insert(entries_.end(), reinterpret_cast<const std::byte*>(s.data()),
                        reinterpret_cast<const std::byte*>(s.data()) + s.size());
        if (sparse_) positions_.push_back(position);
        ++n_;
    }

    void finish() {
        if (size_ == 0 || n_ > 0) put();
        end_checks(total_, size_, nrec_, caller_);
    }

private:
    void put() {
        block_prefix p;
        p.records_to_come = nrec_;
        p.count = n_;
        p.first = total_ + 1;
        rec::write(unit_, {p.view(), rec::as_bytes(std::span<const int64_t>(positions_)), rec::bytes(entries_)},
                   caller_, 41);
        total_ += n_;
        --nrec_;
        n_ = 0;
        entries_.clear();
        positions_.clear();
    }

    int32_t unit_;
    std::string caller_;
    int64_t size_;
    int64_t per_;
    bool sparse_;
    int64_t nrec_;
    int64_t n_ = 0;
    int64_t total_ = 0;
    std::vector<std::byte> entries_;
    std::vector<int64_t> positions_;
};

int64_t per_record(int64_t size, int64_t budget, int64_t entry_overhead, int64_t len) {
    return std::max<int64_t>(1, std::min(size, budget / (len + entry_overhead)));
}

// The strings of one record as a reader takes them: countdown, counts and lengths checked.
class text_source {
public:
    text_source(int32_t unit, std::string caller, int64_t capacity, int64_t slot, bool sparse)
        : unit_(unit), caller_(std::move(caller)), capacity_(capacity), slot_(slot), sparse_(sparse) {}

    void next() {
        rec::read(unit_, body_, caller_, 42, 8);
        rec::body_reader r(body_, 8);
        const int64_t rtc = r.i8();
        count_ = r.i8();
        r.i8();
        block_records::check_countdown(records_to_come_, rtc, caller_, 43);
        records_to_come_ = rtc;
        if (count_ < 0 || count_ > capacity_) {
            damaged(caller_, 44, "text record of " + std::to_string(count_) + " strings, more than a record can hold");
        }
        positions_.clear();
        strings_.clear();
        if (sparse_) {
            if (r.remaining() < static_cast<std::size_t>(8 * count_)) rec::expect_length(body_, r.at() + 8 * count_, caller_, 45);
            for (int64_t j = 0; j < count_; ++j) {
                const int64_t pos = r.i8();
                if (pos <= last_position_) damaged(caller_, 46, "sparse position " + std::to_string(pos) + " out of order");
                last_position_ = pos;
                positions_.push_back(pos);
            }
        }
        for (int64_t j = 0; j < count_; ++j) {
            if (r.remaining() < 4) rec::expect_length(body_, r.at() + 4, caller_, 47);
            const int32_t len = r.i4();
            if (len < 0 || len > slot_) damaged(caller_, 48, "string of " + std::to_string(len) + " characters");
            if (r.remaining() < static_cast<std::size_t>(len)) rec::expect_length(body_, r.at() + len, caller_, 49);
            const rec::bytes b = r.take(static_cast<std::size_t>(len));
            strings_.emplace_back(reinterpret_cast<const char*>(b.data()), b.size());
        }
        rec::expect_length(body_, r.at(), caller_, 50);
        next_ = 0;
    }
    bool used_up() const { return next_ == count_; }
    bool more() const { return records_to_come_ != 1; }
    int64_t records_to_come() const { return records_to_come_; }
    int64_t count() const { return count_; }
    // For sparse records: the position of the next entry (0 when none is left).
    int64_t next_position() const { return next_ < count_ ? positions_[static_cast<std::size_t>(next_)] : 0; }
    std::string_view take() { return strings_[static_cast<std::size_t>(next_++)]; }
    const std::string& caller() const { return caller_; }

private:
    int32_t unit_;
    std::string caller_;
    int64_t capacity_;
    int64_t slot_;
    bool sparse_;
    std::vector<std::byte> body_;
    std::vector<int64_t> positions_;
    std::vector<std::string_view> strings_;
    int64_t count_ = 0;
    int64_t next_ = 0;
    int64_t records_to_come_ = 0;
    int64_t last_position_ = 0;
};

// Sparse reading: every visited string is given the entry at its position or the empty value.
template <class Place>
void read_sparse_strings(text_source& src, int64_t& ordinal, Place place) {
    ++ordinal;
    while (src.used_up() && src.more()) src.next();
    if (src.next_position() == ordinal) {
        place(src.take());
    } else {
        place(std::string_view());
    }
}

void sparse_end_checks(text_source& src, std::string_view caller) {
    if (!src.used_up()) damaged(caller, 55, "Not all data_used");
    if (src.more()) block_records::left_unread(caller, 56);
}

// A string read goes into the first `count` characters of its place, blank-filled to them; the
// characters of the place past the count read keep what they held.
void place_characters(std::span<char> array, int64_t at, int64_t count, std::string_view s) {
    const int64_t taken = std::min(static_cast<int64_t>(s.size()), count);
    std::copy(s.begin(), s.begin() + taken, array.begin() + at);
    std::fill(array.begin() + at + taken, array.begin() + at + count, ' ');
}

}  // namespace

namespace har_data_write_c_c {

void write_header_c_c(int32_t unitnr, std::span<const char> array, indexer* index, int64_t nnon_zero, bool issparse) {
    const int64_t len = index->level(1).dim_size;
    const int64_t strings = len > 0 ? block_walk::positions(index) / len : 0;
    const int64_t size = issparse ? nnon_zero : strings;
    const std::string caller = issparse ? "write_header_c_c_cparse" : "write_header_c_c_full";
    text_writer out(unitnr, caller, size, per_record(size, character_budget, issparse ? 12 : 4, len), issparse);
    int64_t p = 0;
    block_walk::strings(index, static_cast<int64_t>(array.size()), len, caller, [&](int64_t at) {
        ++p;
        const std::string_view s = fixed::trim(std::string_view(array.data() + at, static_cast<std::size_t>(len)));
        if (!issparse || !s.empty()) out.add(s, p);
        return true;
    });
    out.finish();
    indexing_types::indexer_restart(index);
}

void read_header_c_c(int32_t unitnr, std::span<char> array, indexer* index, bool issparse, int32_t max_len) {
    const int64_t width = index->dims.empty() ? 0 : index->dims[0];
    const int64_t slot = std::min<int64_t>(max_len, width);
    if (block_walk::positions(index) == 0) return;
    const int64_t count = index->level(1).dim_size;  // the characters read of each string
    if (issparse) {
        text_source src(unitnr, "read_header_c_c_Sparse", 32000 / std::max(max_len, 1), slot, true);
        src.next();
        int64_t ordinal = 0;
        block_walk::strings(index, static_cast<int64_t>(array.size()), width, src.caller(), [&](int64_t at) {
            read_sparse_strings(src, ordinal, [&](std::string_view s) { place_characters(array, at, count, s); });
            return true;
        });
        sparse_end_checks(src, "read_header_c_c_cparse");
    } else {
        text_source src(unitnr, "read_header_c_c_full", 36000 / std::max(max_len, 1), slot, false);
        bool started = false;
        block_walk::strings(index, static_cast<int64_t>(array.size()), width, src.caller(), [&](int64_t at) {
            if (src.used_up()) {
                if (started && !src.more()) damaged(src.caller(), 51, "fewer strings than the header's dimensions");
                src.next();
                started = true;
                if (src.count() == 0) damaged(src.caller(), 52, "a record without strings inside the data");
            }
            place_characters(array, at, count, src.take());
            return true;
        });
        if (src.more()) block_records::left_unread("read_Header_c_c", 57);
    }
    indexing_types::indexer_restart(index);
}

void compute_sparsity_c(std::span<const char> array, indexer* index, int64_t& nnon_zero) {
    const int64_t len = index->level(1).dim_size;
    int64_t count = 0;
    block_walk::strings(index, static_cast<int64_t>(array.size()), len, "compute_sparsity_c", [&](int64_t at) {
        if (!fixed::is_blank(std::string_view(array.data() + at, static_cast<std::size_t>(len)))) ++count;
        return true;
    });
    nnon_zero = count;
    indexing_types::indexer_restart(index);
}

}  // namespace har_data_write_c_c

namespace har_data_write_s_c {

void write_header_s_c(int32_t unitnr, std::span<const m_str::str> array, indexer* index, int64_t nnon_zero,
                      bool issparse, int32_t max_len) {
    const int64_t size = issparse ? nnon_zero : block_walk::positions(index);
    const int64_t budget = block_records::installation_limit("mmrlch") - 4;
    const std::string caller = issparse ? "write_header_s_c_sparse" : "write_header_s_c_full";
    text_writer out(unitnr, caller, size, per_record(size, budget, issparse ? 12 : 4, max_len), issparse);
    int64_t p = 0;
    block_walk::runs(index, static_cast<int64_t>(array.size()), caller, [&](int64_t i0, int64_t n) {
        for (int64_t k = 0; k < n; ++k) {
            ++p;
            const std::string& s = array[i0 + k].chars();
            if (!issparse || !s.empty()) out.add(s, p);
        }
        return true;
    });
    out.finish();
    indexing_types::indexer_restart(index);
}

void read_header_c_s(int32_t unitnr, std::span<m_str::str> array, indexer* index, bool issparse, int32_t max_len) {
    const int64_t capacity = 32000 / std::max(max_len, 1);
    auto place = [&](int64_t i) { return [&array, i](std::string_view s) { array[i] = m_str::str(s); }; };
    if (issparse) {
        if (block_walk::positions(index) == 0) return;
        text_source src(unitnr, "read_header_c_s_Sparse", capacity, max_len, true);
        src.next();
        int64_t ordinal = 0;
        block_walk::runs(index, static_cast<int64_t>(array.size()), src.caller(), [&](int64_t i0, int64_t n) {
            for (int64_t k = 0; k < n; ++k) read_sparse_strings(src, ordinal, place(i0 + k));
            return true;
        });
        sparse_end_checks(src, "read_header_c_s_Sparse");
    } else {
        text_source src(unitnr, "read_header_c_s_full", capacity, max_len, false);
        if (array.empty()) {
            src.next();
        } else if (block_walk::positions(index) == 0) {
            termination::error_stop(src.caller(), "Nothing to visit in an array of strings", termination::internal_error);
        } else {
            bool started = false;
            block_walk::runs(index, static_cast<int64_t>(array.size()), src.caller(), [&](int64_t i0, int64_t n) {
                for (int64_t k = 0; k < n; ++k) {
                    if (src.used_up()) {
                        if (started && !src.more()) damaged(src.caller(), 53, "fewer strings than the header's dimensions");
                        src.next();
                        started = true;
                        if (src.count() == 0) damaged(src.caller(), 54, "a record without strings inside the data");
                    }
                    place(i0 + k)(src.take());
                }
                return true;
            });
            if (src.more()) block_records::left_unread(src.caller(), 58);
        }
    }
    indexing_types::indexer_restart(index);
}

void compute_sparsity_s(std::span<const m_str::str> array, indexer* index, int64_t& nnon_zero, int32_t& max_len) {
    int64_t count = 0;
    int32_t longest = 0;
    block_walk::runs(index, static_cast<int64_t>(array.size()), "compute_sparsity_s", [&](int64_t i0, int64_t n) {
        for (int64_t k = 0; k < n; ++k) {
            const int32_t len = array[i0 + k].length();
            if (len != 0) ++count;
            longest = std::max(longest, len);
        }
        return true;
    });
    nnon_zero = count;
    max_len = longest;
    indexing_types::indexer_restart(index);
}

}  // namespace har_data_write_s_c
