// New-style numeric data blocks, full and sparse: writers, readers and nonzero counters.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "har/block_records.h"
#include "har/block_walk.h"
#include "har/record_batch.h"
#include "har/typed_blocks.h"
#include "har/value_conversions.h"

namespace {

using block_records::block_prefix;
using block_records::damaged;
using block_records::end_checks;
using indexing_types::indexer;
using value_conversions::convert;
namespace rec = har_records;

// A file type: its value, its record limit and, for logicals, the stored true.
struct file_r {
    using value = float;
    // The limit the writers ask installation_limit for. float and double share one key, so a full
    // record of doubles holds as many values as one of floats, in about twice the bytes.
    static constexpr std::string_view limit_key = "mmrlr";
};
struct file_d {
    using value = double;
    static constexpr std::string_view limit_key = "mmrlr";
};
struct file_i {
    using value = int32_t;
    static constexpr std::string_view limit_key = "mmrli";
};
// Value type and limit are those of file_i, but it must stay a type of its own: file_value tells
// logicals from integers by the type's identity alone.
struct file_l {
    using value = int32_t;
    static constexpr std::string_view limit_key = "mmrli";
};
struct file_q {
    using value = int64_t;
    static constexpr std::string_view limit_key = "mmrli";
};

// count_nonzero and write_sparse both decide by this test. If they differed, the count fixed in
// advance would not match the entries stored.
template <class M>
bool nonzero(M v) {
    return v != M(0);  // a NaN is nonzero, -0.0 is zero
}

// The value as the file stores it. A sparse logical is stored as 1 whatever its nonzero pattern in
// memory, so -1 becomes 1; in a full block logicals keep their pattern.
template <class F, class M>
typename F::value file_value(M v, bool sparse) {
    if constexpr (std::is_same_v<F, file_l>) {
        return sparse ? 1 : v;
    } else {
        return convert<typename F::value>(v);
    }
}

// Gathers the walk's values in a buffer one record long and sends it out behind a prefix with the
// countdown, the count and the 1-based ordinal of its first value. With a limit of 10 and 14
// values, maxwrt is 6: the records hold 6, 6 and 2 values, with countdowns 3, 2, 1 and first
// ordinals 1, 7, 13.
template <class F, class M>
void write_full(int32_t unit, std::span<const M> array, indexer* ix, std::string_view letters) {
    using V = typename F::value;
    const std::string caller = "write_header_" + std::string(letters) + "_full";
    const int64_t mmr = block_records::installation_limit(F::limit_key);
    const int64_t size = block_walk::positions(ix);
    // At least 1, so that an empty array neither divides by zero below nor leaves the buffer
    // without room.
    const int64_t maxwrt = std::max<int64_t>(1, std::min(mmr - 4, size));
    // Rounds up without going below one record: size 0 gives 0 / 1 + 1 = 1.
    int64_t nrec = std::max<int64_t>(size - 1, 0) / maxwrt + 1;
    std::vector<V> values(static_cast<std::size_t>(maxwrt));
    int64_t total = 0;
    int64_t n = 0;
    auto put = [&] {
        block_prefix p;
        p.records_to_come = nrec;
        p.count = n;
        p.first = total + 1;
        rec::write(unit, {p.view(), rec::as_bytes(std::span<const V>(values.data(), static_cast<std::size_t>(n)))},
                   caller, 1);
        // The prefix above is built from the total before this record, and nrec drops only after
        // the write, so the last record carries countdown 1, which the readers take as the end of
        // the block.
        total += n;
        --nrec;
        n = 0;
    };
    // Runs and records need not end together: a long run is cut over several records, and short
    // runs share one through the buffer.
    block_walk::runs(ix, static_cast<int64_t>(array.size()), caller, [&](int64_t i0, int64_t count) {
        for (int64_t k = 0; k < count;) {
            const int64_t take = std::min(count - k, maxwrt - n);
            for (int64_t j = 0; j < take; ++j) values[n + j] = file_value<F>(array[i0 + k + j], false);
            n += take;
            k += take;
            // Sent as soon as it is full, so the loop starts with room left and take is at least
            // 1; with a full buffer take would be 0 and k would stand still.
            if (n == maxwrt) put();
        }
        return true;
    });
    // The remainder, or for an empty array a single record with count 0.
    if (size == 0 || n > 0) put();
    // By now nrec should have come down to 0 and total up to size.
    end_checks(total, size, nrec, caller);
}

// Stores just the nonzero values, each with its 1-based ordinal in the walk, which is not its
// index in the array: a walk over 0, 5, 0, 7 gives positions 2, 4 and values 5, 7. nnon_zero must
// be the count for the same array and the same walk, since the number of records is settled from
// it before any value is looked at.
template <class F, class M>
void write_sparse(int32_t unit, std::span<const M> array, indexer* ix, int64_t nnon_zero, std::string_view letters) {
    using V = typename F::value;
    const std::string caller = "write_header_" + std::string(letters) + "_sparse";
    const int64_t mmr = block_records::installation_limit(F::limit_key);
    const int64_t size = nnon_zero;
    // An entry is a position and a value, and the limit is halved before the 4 come off: a limit
    // of 20 allows 6 entries here, against 16 values in a full record.
    const int64_t maxwrt = std::max<int64_t>(1, std::min(mmr / 2 - 4, size));
    // Without nonzeros the division gives -1 / 1 + 1 = 0, and the outer max raises it to the one
    // record that is still written.
    int64_t nrec = std::max<int64_t>(1, (size - 1) / maxwrt + 1);
    std::vector<V> values(static_cast<std::size_t>(maxwrt));
    std::vector<int64_t> positions(static_cast<std::size_t>(maxwrt));
    int64_t total = 0;
    int64_t n = 0;
    int64_t p = 0;
    auto put = [&] {
        block_prefix pre;
        pre.records_to_come = nrec;
        pre.count = n;
        pre.first = total + 1;
        const auto k = static_cast<std::size_t>(n);
        // The positions come first as a group, then the values; sparse_entries::scatter finds the
        // values by that layout.
        rec::write(unit,
                   {pre.view(), rec::as_bytes(std::span<const int64_t>(positions.data(), k)),
                    rec::as_bytes(std::span<const V>(values.data(), k))},
                   caller, 2);
        total += n;
        --nrec;
        n = 0;
    };
    block_walk::runs(ix, static_cast<int64_t>(array.size()), caller, [&](int64_t i0, int64_t count) {
        for (int64_t k = 0; k < count; ++k) {
            // Zeros are counted too, as a position is a place in the walk.
            ++p;
            const M v = array[i0 + k];
            if (!nonzero(v)) continue;
            if (n == maxwrt) put();  // a full buffer goes out once another entry needs the room
            positions[n] = p;
            values[n] = file_value<F>(v, true);
            ++n;
        }
        return true;
    });
    // A buffer that filled exactly on the last entry is still waiting here, because the loop sends
    // one only when a further entry turns up.
    if (size == 0 || n > 0) put();
    end_checks(total, size, nrec, caller);
}

template <class F, class M>
void write_block(int32_t unit, std::span<const M> array, indexer* ix, int64_t nnon_zero, bool issparse,
                 std::string_view letters) {
    if (issparse) {
        write_sparse<F>(unit, array, ix, nnon_zero, letters);
    } else {
        write_full<F>(unit, array, ix, letters);
    }
    // The walk has used the iterator up; restarting it lets the caller pass the same one to
    // another walk.
    indexing_types::indexer_restart(ix);
}

// The records of one block as a reader takes them: the countdown is checked, and a count
// beyond the reader's buffer or a length that does not fit the count is refused. The
// records between the first and the last of a block are alike (full ones of one length)
// in every file written as usual, so they are read many at a time.
class block_source {
public:
    // Members are initialised in the order they are declared, so both readers get caller before
    // caller_ moves it away; caller_ must stay declared after them. entry_width is the bytes one
    // entry takes: the value alone in a full block, 8 more for the position in a sparse one.
    block_source(int32_t unit, std::string caller, int64_t capacity, int64_t entry_width)
        : reader_(unit, caller, 3, 8), alike_(unit, caller, 3), caller_(std::move(caller)), capacity_(capacity),
          width_(entry_width) {}

    void next() {
        // The argument is how many records are still to come, the block's last left out: with
        // countdown 5 at hand these are 4, 3 and 2, so three. Before the first record it is -2.
        body_ = reader_.next(records_to_come_ - 2);
        rec::body_reader r(body_, 8);
        const int64_t rtc = r.i8();
        count_ = r.i8();
        // records_to_come_ still belongs to the record before, or is 0 ahead of the first one, so
        // the comparison has to come before it is overwritten.
        block_records::check_countdown(records_to_come_, rtc, caller_, 4);
        records_to_come_ = rtc;
        // Checked before the multiplication below, which a negative or huge count would spoil.
        if (count_ < 0 || count_ > capacity_) {
            damaged(caller_, 5, "block of " + std::to_string(count_) + " values, more than a record can hold");
        }
        // 32 bytes of prefix and then the entries: 100 floats of a full block make 432 bytes.
        rec::expect_length(body_, static_cast<std::size_t>(32 + count_ * width_), caller_, 6);
    }
    // Reads records alike the one at hand (not the block's last) with their values straight
    // into `dest`, which has room for `room` values of the file's type: the values taken.
    // Records not laid out as guessed are left to next().
    int64_t take_alike(std::byte* dest, int64_t room) {
        const int64_t c = count_;
        // No guess is made once one has failed, nor with a count of 0, which would divide room
        // below, nor while reader_ holds records read ahead, which come earlier in the block and
        // must be used first.
        if (!guessing_ || c <= 0 || reader_.holds_ahead()) return 0;
        const auto bytes = static_cast<std::size_t>(c * width_);
        constexpr std::size_t head = sizeof(block_records::block_prefix);
        // Whole records only, and never the block's last. With countdown 5, 100 values a record
        // and room for 250, the first two terms are 3 and 2, so at most two records are read.
        const int64_t n = std::min({records_to_come_ - 2, room / c,
                                    static_cast<int64_t>(rec::record_batch::records_per_read(head + bytes))});
        if (n < 1) return 0;
        // The prefixes are kept aside while the values are bound for dest before anything is
        // checked. Places beyond the count returned may thus hold bytes of a record that was
        // refused; read_full carries on from there and fills them again.
        alike_.read(static_cast<std::size_t>(n), head + bytes, head, dest);
        int64_t taken = 0;
        for (int64_t k = 0; k < n; ++k) {
            const auto j = static_cast<std::size_t>(k);
            block_records::block_prefix p;
            if (alike_.held(j)) std::memcpy(&p, alike_.head(j).data(), sizeof p);
            // A guess holds only if the record was held, begins with blanks, counts down by
            // exactly one and has the same number of values.
            if (!alike_.held(j) || !fixed::is_blank(std::string_view(p.blanks, 8)) ||
                p.records_to_come != records_to_come_ - 1 || p.count != c) {
                guessing_ = false;
                // next() takes over at the first record that did not fit, while the ones before it
                // stay taken.
                alike_.resume_at(j);
                break;
            }
            // count_ needs no update, as an accepted record has the same count.
            records_to_come_ = p.records_to_come;
            taken += c;
        }
        return taken;
    }
    int64_t count() const { return count_; }
    int64_t records_to_come() const { return records_to_come_; }
    // Countdown 1 marks the last record. Before the first record the countdown is 0 and this is
    // true as well, so read_full also asks whether it has started.
    bool more() const { return records_to_come_ != 1; }
    std::span<const std::byte> body() const { return body_; }
    const std::string& caller() const { return caller_; }

private:
    rec::record_reader reader_;
    rec::record_batch alike_;
    std::string caller_;
    int64_t capacity_;
    int64_t width_;
    std::span<const std::byte> body_;
    // Once false it stays so for the rest of the block.
    bool guessing_ = true;
    int64_t count_ = 0;
    int64_t records_to_come_ = 0;
};

// Fills the walk run by run and fetches a record only when the one at hand is used up; `next`
// counts the values used from it. With runs of 4 and records of 6, the second run takes 2 values
// from the first record and 2 from the second.
template <class F, class M>
void read_full(int32_t unit, std::span<M> array, indexer* ix, std::string_view letters) {
    using V = typename F::value;
    block_source src(unit, "read_header_" + std::string(letters) + "_full", block_records::full_capacity, sizeof(V));
    int64_t next = 0;
    bool started = false;
    block_walk::runs(ix, static_cast<int64_t>(array.size()), src.caller(), [&](int64_t i0, int64_t count) {
        for (int64_t k = 0; k < count;) {
            // Also true at the start, when both are 0, which brings in the first record.
            if (next == src.count()) {
                if (started && !src.more()) damaged(src.caller(), 7, "fewer values than the header's dimensions");
                // Bytes go into the array unconverted on this path, so it is open only where
                // memory and file have the same type.
                if constexpr (std::is_same_v<M, V>) {
                    const int64_t taken =
                        started ? src.take_alike(reinterpret_cast<std::byte*>(array.data() + i0 + k), count - k) : 0;
                    if (taken > 0) {
                        // `next` still equals the count, so the following round tries again or
                        // falls through to src.next().
                        k += taken;
                        continue;
                    }
                }
                src.next();
                started = true;
                // write_full writes an empty record only for an array without positions, and
                // read_block never comes here for one.
                if (src.count() == 0) damaged(src.caller(), 8, "a record without values inside the data");
                next = 0;
            }
            const int64_t n = std::min(count - k, src.count() - next);
            block_records::convert_run<M, V>(array.data() + i0 + k,
                                             src.body().data() + 32 + static_cast<std::size_t>(next) * sizeof(V), n);
            next += n;
            k += n;
        }
        return true;
    });
    // The array is full but the countdown has not reached 1.
    if (started && src.more()) block_records::left_unread("read_Header" + std::string(letters), 10);
}

// The entries of a sparse block in order, reading records as they are needed; positions
// must increase and stay within the walk.
template <class V>
class sparse_entries {
public:
    // Reads the first record at once; even a block without nonzeros has one.
    explicit sparse_entries(block_source& src) : src_(src) { src_.next(); }
    std::optional<int64_t> next_position() {
        // A loop, since a record without entries is passed over. The position returned is not used
        // up: only scatter moves next_ forward.
        while (next_ == src_.count() && src_.more()) {
            src_.next();
            next_ = 0;
        }
        if (next_ == src_.count()) return std::nullopt;
        return block_records::load<int64_t>(src_.body(), 32, next_);
    }
    // Stores the entries of the record at hand before `end`.
    template <class M>
    void scatter(M* run, int64_t first, int64_t end, int64_t& filled) {
        const std::byte* body = src_.body().data();
        const auto k = static_cast<std::size_t>(src_.count());
        // The values start behind all k positions: with 3 entries the positions begin at byte 32
        // and the values at byte 56.
        const block_records::sparse_record<int64_t, V> r{body + 32, body + 32 + 8 * k, src_.count()};
        next_ = block_records::scatter_entries(r, next_, run, first, end, filled, last_,
                                               [this](int64_t pos) { out_of_order(pos); });
    }
    // Entries left once the walk is complete lie beyond the array.
    void finish() {
        if (const std::optional<int64_t> pos = next_position()) out_of_order(*pos);
    }

private:
    void out_of_order(int64_t pos) {
        damaged(src_.caller(), 9, "sparse position " + std::to_string(pos) + " out of order or beyond the array");
    }
    // Held by reference, so the source must outlive this object; read_sparse declares it first.
    block_source& src_;
    int64_t next_ = 0;
    // The last position stored, kept across records and runs so that the order is checked over the
    // whole block. Positions start at 1, so 0 lies before them all.
    int64_t last_ = 0;
};

template <class F, class M>
void read_sparse(int32_t unit, std::span<M> array, indexer* ix, std::string_view letters) {
    using V = typename F::value;
    block_source src(unit, "read_header_" + std::string(letters) + "_sparse", block_records::sparse_capacity,
                     8 + sizeof(V));
    sparse_entries<V> entries(src);
    // The walk ordinal of the run's first element, counted from 1 as write_sparse counts: runs of
    // 4 start at 1, 5, 9.
    int64_t ordinal = 1;
    block_walk::runs(ix, static_cast<int64_t>(array.size()), src.caller(), [&](int64_t i0, int64_t count) {
        block_records::place_sparse_run(array.data() + i0, ordinal, count, entries);
        ordinal += count;
        return true;
    });
    // Only after the whole walk is it known that an entry left over has no place.
    entries.finish();
}

template <class F, class M>
void read_block(int32_t unit, std::span<M> array, indexer* ix, bool issparse, std::string_view letters) {
    // No record is read for an array without positions, although the writers put out an empty one
    // for it.
    if (block_walk::positions(ix) == 0) return;
    if (issparse) {
        read_sparse<F>(unit, array, ix, letters);
    } else {
        read_full<F>(unit, array, ix, letters);
    }
    indexing_types::indexer_restart(ix);
}

// Counts over the same walk the writer will make, then restarts the iterator so that it can serve
// for the write.
template <class M>
void count_nonzero(std::span<const M> array, indexer* ix, int64_t& nnon_zero) {
    int64_t count = 0;
    block_walk::runs(ix, static_cast<int64_t>(array.size()), "compute_sparsity", [&](int64_t i0, int64_t n) {
        for (int64_t k = 0; k < n; ++k) count += nonzero(array[i0 + k]) ? 1 : 0;
        return true;
    });
    nnon_zero = count;
    indexing_types::indexer_restart(ix);
}

}  // namespace

namespace har_data_write_r_r {
void write_header_r_r(int32_t u, std::span<const float> a, indexer* ix, int64_t nnz, bool sp) {
    write_block<file_r>(u, a, ix, nnz, sp, "r_r");
}
void read_header_r_r(int32_t u, std::span<float> a, indexer* ix, bool sp) { read_block<file_r>(u, a, ix, sp, "r_r"); }
// The count depends on the type in memory alone, so it serves a write of floats to either real
// file type.
void compute_sparsity_r(std::span<const float> a, indexer* ix, int64_t& nnz) { count_nonzero(a, ix, nnz); }
}  // namespace har_data_write_r_r

namespace har_data_write_r_d {
void write_header_r_d(int32_t u, std::span<const float> a, indexer* ix, int64_t nnz, bool sp) {
    write_block<file_d>(u, a, ix, nnz, sp, "r_d");
}
// The two letters run from source to destination: the r_d writer takes floats from memory and
// stores doubles, while this reader takes floats from the file and delivers doubles.
void read_header_r_d(int32_t u, std::span<double> a, indexer* ix, bool sp) { read_block<file_r>(u, a, ix, sp, "r_d"); }
}  // namespace har_data_write_r_d

namespace har_data_write_r_i {
// float and int32_t are equally wide but different types, so read_full converts each value and
// never reads straight into the array.
void read_header_r_i(int32_t u, std::span<int32_t> a, indexer* ix, bool sp) { read_block<file_r>(u, a, ix, sp, "r_i"); }
}  // namespace har_data_write_r_i

namespace har_data_write_d_d {
void write_header_d_d(int32_t u, std::span<const double> a, indexer* ix, int64_t nnz, bool sp) {
    write_block<file_d>(u, a, ix, nnz, sp, "d_d");
}
void read_header_d_d(int32_t u, std::span<double> a, indexer* ix, bool sp) { read_block<file_d>(u, a, ix, sp, "d_d"); }
void compute_sparsity_d(std::span<const double> a, indexer* ix, int64_t& nnz) { count_nonzero(a, ix, nnz); }
}  // namespace har_data_write_d_d

namespace har_data_write_d_r {
// The zero test sees the double and not the float it becomes, so count and entries agree even for
// a value too small for a float.
void write_header_d_r(int32_t u, std::span<const double> a, indexer* ix, int64_t nnz, bool sp) {
    write_block<file_r>(u, a, ix, nnz, sp, "d_r");
}
void read_header_d_r(int32_t u, std::span<float> a, indexer* ix, bool sp) { read_block<file_d>(u, a, ix, sp, "d_r"); }
}  // namespace har_data_write_d_r

namespace har_data_write_d_i {
void read_header_d_i(int32_t u, std::span<int32_t> a, indexer* ix, bool sp) { read_block<file_d>(u, a, ix, sp, "d_i"); }
}  // namespace har_data_write_d_i

namespace har_data_write_i_i {
void write_header_i_i(int32_t u, std::span<const int32_t> a, indexer* ix, int64_t nnz, bool sp) {
    write_block<file_i>(u, a, ix, nnz, sp, "i_i");
}
void read_header_i_i(int32_t u, std::span<int32_t> a, indexer* ix, bool sp) { read_block<file_i>(u, a, ix, sp, "i_i"); }
void compute_sparsity_i(std::span<const int32_t> a, indexer* ix, int64_t& nnz) { count_nonzero(a, ix, nnz); }
}  // namespace har_data_write_i_i

namespace har_data_write_i_r {
void write_header_i_r(int32_t u, std::span<const int32_t> a, indexer* ix, int64_t nnz, bool sp) {
    write_block<file_r>(u, a, ix, nnz, sp, "i_r");
}
void read_header_i_r(int32_t u, std::span<float> a, indexer* ix, bool sp) { read_block<file_i>(u, a, ix, sp, "i_r"); }
}  // namespace har_data_write_i_r

namespace har_data_write_i_d {
void write_header_i_d(int32_t u, std::span<const int32_t> a, indexer* ix, int64_t nnz, bool sp) {
    write_block<file_d>(u, a, ix, nnz, sp, "i_d");
}
void read_header_i_d(int32_t u, std::span<double> a, indexer* ix, bool sp) { read_block<file_i>(u, a, ix, sp, "i_d"); }
}  // namespace har_data_write_i_d

namespace har_data_write_l_l {
void write_header_l_l(int32_t u, std::span<const logical4> a, indexer* ix, int64_t nnz, bool sp) {
    write_block<file_l>(u, a, ix, nnz, sp, "l_l");
}
void read_header_l_l(int32_t u, std::span<logical4> a, indexer* ix, bool sp) { read_block<file_l>(u, a, ix, sp, "l_l"); }
void compute_sparsity_l(std::span<const logical4> a, indexer* ix, int64_t& nnz) { count_nonzero(a, ix, nnz); }
}  // namespace har_data_write_l_l

namespace har_data_write_q_q {
void write_header_q_q(int32_t u, std::span<const int64_t> a, indexer* ix, int64_t nnz, bool sp) {
    write_block<file_q>(u, a, ix, nnz, sp, "q_q");
}
void read_header_q_q(int32_t u, std::span<int64_t> a, indexer* ix, bool sp) { read_block<file_q>(u, a, ix, sp, "q_q"); }
void compute_sparsity_q(std::span<const int64_t> a, indexer* ix, int64_t& nnz) { count_nonzero(a, ix, nnz); }
}  // namespace har_data_write_q_q
