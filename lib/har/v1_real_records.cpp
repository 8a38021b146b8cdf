// Old-style RE and RL data records: real4 values on file, full (cut into slices) or sparse.
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "base/units.h"
#include "har/block_records.h"
#include "har/block_walk.h"
#include "har/har_data_write_methods.h"
#include "har/read_write_error_handler.h"
#include "har/record_batch.h"
#include "har/typed_blocks.h"
#include "har/value_conversions.h"

namespace {

using block_records::damaged;
using block_records::end_checks;
using indexing_types::indexer;
using value_conversions::convert;
namespace rec = har_records;

constexpr int32_t max_dims = 7;

// The seven extents of the walk (1 beyond its own dimensions).
std::array<int64_t, max_dims> extents_of(indexer* ix, std::string_view caller) {
    std::array<int64_t, max_dims> e;
    e.fill(1);
    if (ix->ndim > max_dims) {
        termination::error_stop(caller, "More than 7 dimensions for an RE or RL header", termination::internal_error);
    }
    for (int32_t k = 1; k <= std::min(ix->ndim, max_dims); ++k) e[k - 1] = ix->level(k).dim_size;
    return e;
}

// Old-style positions and counts are 4-byte integers.
void refuse_too_large(int64_t size, std::string_view caller) {
    if (size > std::numeric_limits<int32_t>::max()) {
        termination::error_stop(caller, "Array too large for an old-style RE or RL header", termination::ordinary_error);
    }
}

// Body of 12 + 7 * 4 = 40 bytes: blanks, countdown, the number of extents, then the extents.
// read_full takes the number from the record and demands exactly the length that follows from it.
// The casts to 4 bytes rely on refuse_too_large having run first.
void write_dimension_record(int32_t unit, int32_t rtc, const std::array<int64_t, max_dims>& e, std::string_view caller) {
    rec::body_builder b;
    b.blanks(4).i4(rtc).i4(max_dims);
    for (const int64_t x : e) b.i4(static_cast<int32_t>(x));
    rec::write(unit, {b.view()}, caller, 11);
}

// Always 64 bytes: blanks, countdown and seven pairs of first and last index. Both next(64, ...)
// in read_full and the framing test in take_alike depend on that length.
void write_slice_record(int32_t unit, int32_t rtc, const har_data_write_methods::slice_bounds& s,
                        std::string_view caller) {
    rec::body_builder b;
    b.blanks(4).i4(rtc);
    for (const int32_t x : s) b.i4(x);
    rec::write(unit, {b.view()}, caller, 12);
}

void write_value_record(int32_t unit, int32_t rtc, std::span<const float> values, std::string_view caller) {
    rec::body_builder b;
    b.blanks(4).i4(rtc);
    rec::write(unit, {b.view(), rec::as_bytes(values)}, caller, 13);
}

// Writes the dimension record, then a slice record and a value record for each slice, numbered
// downwards so that the last record carries 1. With 3 slices the countdown runs 7 for the
// dimensions, then 6 and 5, 4 and 3, 2 and 1.
template <class M>
void write_full(int32_t unit, std::span<const M> array, indexer* ix, std::string_view letters) {
    const std::string head = "write_header_" + std::string(letters) + "_v1";
    const std::string caller = head + "_full";
    const auto e = extents_of(ix, head);
    int64_t size = 1;
    for (const int64_t x : e) size *= x;
    refuse_too_large(size, head);
    // An array without values still gets one record of each kind, counted 3, 2, 1. An extent of 0
    // shows as the bounds 1 to 0, which slice_values counts as no values. Nothing is walked here,
    // so the indexer needs no restart.
    if (size == 0) {
        write_dimension_record(unit, 3, e, head);
        har_data_write_methods::slice_bounds s;
        for (int32_t k = 0; k < max_dims; ++k) {
            s[2 * k] = 1;
            s[2 * k + 1] = static_cast<int32_t>(e[k]);
        }
        write_slice_record(unit, 2, s, head);
        write_value_record(unit, 1, {}, head);
        return;
    }
    // At least 1 even when the limit is tiny, and no more than the whole array.
    const int64_t maxwrt = std::max<int64_t>(1, std::min<int64_t>(block_records::installation_limit("mmrlr") - 4, size));
    std::vector<har_data_write_methods::slice_bounds> bounds;
    std::vector<int32_t> nwrites;
    int32_t nslice = 0;
    har_data_write_methods::compute_appropriate_slice(std::max(ix->ndim, 0), e, maxwrt, bounds, nwrites, nslice);
    write_dimension_record(unit, 2 * nslice + 1, e, head);
    int64_t counter = 2 * static_cast<int64_t>(nslice);
    // One buffer serves all slices and is sized by the first, so no later slice may hold more
    // values than that one.
    std::vector<float> values(static_cast<std::size_t>(nwrites.front()));
    std::size_t slice = 0;
    int64_t n = 0;
    int64_t total = 0;
    // Runs of the walk and slices need not line up: with slices of 4 and a run of 6, four values
    // fill and write a slice, and the other two wait in the buffer for the next run. This is why
    // `n`, `slice` and `counter` live outside the lambda.
    block_walk::runs(ix, static_cast<int64_t>(array.size()), caller, [&](int64_t i0, int64_t count) {
        for (int64_t k = 0; k < count;) {
            if (slice >= nwrites.size()) return false;  // more values than the slices take: the end check reports it
            const int64_t take = std::min<int64_t>(count - k, nwrites[slice] - n);
            for (int64_t j = 0; j < take; ++j) values[n + j] = convert<float>(array[i0 + k + j]);
            n += take;
            k += take;
            if (n == nwrites[slice]) {
                // The slice record takes the even count and its values the odd count below it. The
                // bounds must come first, since the reader learns from them how many values to
                // expect.
                write_slice_record(unit, static_cast<int32_t>(counter), bounds[slice], caller);
                write_value_record(unit, static_cast<int32_t>(counter - 1),
                                   std::span<const float>(values.data(), static_cast<std::size_t>(n)), caller);
                total += n;
                counter -= 2;
                n = 0;
                ++slice;
            }
        }
        return true;
    });
    // `total` grows only when a slice is written, so values left in a part-filled buffer show up
    // as a shortfall against `size`. After the last slice `counter` has come down to 0.
    end_checks(total, size, counter, caller);
    indexing_types::indexer_restart(ix);
}

// Writes a head record, then records of up to `maxwrt` entries, each with its positions followed
// by its values. The count in `nnon_zero` must be known beforehand, because it fixes the countdown
// and goes into every record.
template <class M>
void write_sparse(int32_t unit, std::span<const M> array, indexer* ix, int64_t nnon_zero, std::string_view letters) {
    const std::string caller = "write_header_" + std::string(letters) + "_v1_sparse";
    refuse_too_large(block_walk::positions(ix), caller);
    const int64_t size = nnon_zero;
    // Half the limit, since each entry takes two 4-byte words, a position and a value.
    const int64_t maxwrt =
        std::max<int64_t>(1, std::min<int64_t>(block_records::installation_limit("mmrlr") / 2 - 4, size));
    // Rounds up: 10 entries at 4 per record give 9 / 4 + 1 = 3 records. With no entries the
    // quotient gives 0, and the maximum raises it to the one empty record that is written below.
    int64_t nrec = std::max<int64_t>(1, (size - 1) / maxwrt + 1);
    rec::body_builder head;
    // 96 bytes in all, the length read_sparse insists on. The second word is the number of
    // entries, not a countdown.
    head.blanks(4).i4(static_cast<int32_t>(size)).i4(4).i4(4).blanks(80);
    rec::write(unit, {head.view()}, caller, 14);
    std::vector<int32_t> positions(static_cast<std::size_t>(maxwrt));
    std::vector<float> values(static_cast<std::size_t>(maxwrt));
    int64_t n = 0;
    int64_t total = 0;
    int64_t p = 0;
    // Writes the buffered entries as one record of 16 + 8 * n bytes and empties the buffer. `nrec`
    // drops with each call, so the last record carries 1.
    auto put = [&] {
        rec::body_builder b;
        b.blanks(4).i4(static_cast<int32_t>(nrec)).i4(static_cast<int32_t>(size)).i4(static_cast<int32_t>(n));
        const auto k = static_cast<std::size_t>(n);
        rec::write(unit,
                   {b.view(), rec::as_bytes(std::span<const int32_t>(positions.data(), k)),
                    rec::as_bytes(std::span<const float>(values.data(), k))},
                   caller, 15);
        total += n;
        --nrec;
        n = 0;
    };
    block_walk::runs(ix, static_cast<int64_t>(array.size()), caller, [&](int64_t i0, int64_t count) {
        for (int64_t k = 0; k < count; ++k) {
            // Positions count from 1 and include the zeros passed over, so the values 0, 5, 0, 7
            // are stored at positions 2 and 4.
            ++p;
            const M v = array[i0 + k];
            // The test is made on the value in memory, before conversion: a double of 1e-60 is
            // still an entry although it becomes 0 as a 4-byte real.
            if (v == M(0)) continue;
            // A full buffer is written only when another entry arrives. With 8 entries at 4 per
            // record, the fifth triggers the first record and the call after the walk writes the
            // second.
            if (n == maxwrt) put();
            positions[n] = static_cast<int32_t>(p);
            values[n] = convert<float>(v);
            ++n;
        }
        return true;
    });
    if (size == 0 || n > 0) put();
    // Compares the entries written with the count promised in the head record; `nrec` is 0 when
    // the records came out as planned.
    end_checks(total, size, nrec, caller);
    indexing_types::indexer_restart(ix);
}

template <class M>
void write_v1(int32_t unit, std::span<const M> array, indexer* ix, int64_t nnon_zero, bool issparse,
              std::string_view letters) {
    if (issparse) {
        write_sparse(unit, array, ix, nnon_zero, letters);
    } else {
        write_full(unit, array, ix, letters);
    }
}

// Reads one record of the data and checks its countdown. Records alike the one before
// (sparse records but the last) are read ahead many at a time.
class v1_source {
public:
    v1_source(int32_t unit, std::string caller) : reader_(unit, caller, 16, 4), unit_(unit), caller_(std::move(caller)) {}

    // Returns a reader placed just after the blanks and the countdown, at byte 8. Each call
    // replaces what body() shows, so anything needed from the former record must be taken before
    // it.
    rec::body_reader next(std::size_t expected_min, bool alike) {
        // Of the records_to_come_ - 1 records still unread, the last may be shorter, which leaves
        // records_to_come_ - 2 that are alike.
        body_ = reader_.next(alike ? records_to_come_ - 2 : 0);
        if (body_.size() < expected_min) rec::expect_length(body_, expected_min, caller_, 17);
        rec::body_reader r(body_, 4);
        const int64_t rtc = r.i4();
        block_records::check_countdown(records_to_come_, rtc, caller_, 18);
        records_to_come_ = rtc;
        return r;
    }
    // Values in a slice: the product of the extents of its `c` dimensions.
    int64_t slice_values(rec::body_reader& s, int32_t c) const {
        int64_t values = 1;
        for (int32_t d = 0; d < c; ++d) {
            const int64_t first = s.i4();
            const int64_t last = s.i4();
            // Bounds 1 to 3 and 2 to 5 give 3 * 4 = 12; a last index below the first gives 0. The
            // cap at one above full_capacity stops the product growing with damaged bounds, yet
            // still lets read_full see that the slice is too large.
            values = std::min(values * std::max<int64_t>(0, last - first + 1), block_records::full_capacity + 1);
        }
        return values;
    }
    // Reads pairs of slice and value records alike the pair at hand (not the block's last)
    // with their values straight into `dest`, room for `room` values: the values taken.
    // Pairs not laid out as guessed are left to next().
    int64_t take_alike(std::byte* dest, int64_t room, int32_t c, int64_t per_slice) {
        // The read below goes directly to the unit's position, so it must not run while `reader_`
        // holds records read ahead.
        if (!guessing_ || per_slice <= 0 || reader_.holds_ahead()) return 0;
        const auto bytes = static_cast<std::size_t>(per_slice) * 4;
        // Per pair: trailing word of the record before, the slice record framed, the leading
        // word of the value record and its blanks and count; then its values; one trailing
        // word after the last pair.
        constexpr std::size_t slot = 4 + 4 + 64 + 4 + 4 + 8;
        // Keeps one read to about 1 MiB but at least one pair. For slices of 1000 values a pair
        // takes 88 + 4000 bytes, so 256 pairs are read at once.
        const std::size_t per_read = std::max<std::size_t>(1, (std::size_t{1} << 20) / (slot + bytes));
        // Leaves out the block's last pair, whose slice may be smaller: with 7 as the last count
        // read, the pairs 6-5, 4-3 and 2-1 remain and (7 - 3) / 2 = 2 are taken. Dividing `room`
        // admits whole slices only.
        const int64_t n = std::min({(records_to_come_ - 3) / 2, room / per_slice, static_cast<int64_t>(per_read)});
        if (n < 1) return 0;
        const auto pairs = static_cast<std::size_t>(n);
        // Zeroed on each call so that a short read cannot leave words of an earlier read to be
        // taken for valid framing.
        heads_.assign(pairs * slot + 4, std::byte{0});
        std::vector<std::span<std::byte>> parts;
        parts.reserve(2 * pairs + 1);
        for (std::size_t k = 0; k < pairs; ++k) {
            // For the first pair the trailing word of the record before has already been read, so
            // its part starts 4 bytes into the slot. The slots themselves keep one layout, and the
            // checks below can treat every pair the same way.
            parts.emplace_back(heads_.data() + k * slot + (k == 0 ? 4 : 0), slot - (k == 0 ? 4 : 0));
            parts.emplace_back(dest + k * bytes, bytes);
        }
        parts.emplace_back(heads_.data() + pairs * slot, 4);
        const int64_t start = rec::position(unit_);
        std::size_t got = 0;
        if (const int32_t e = units::read_stream_scatter(unit_, start, parts, got); e != 0) {
            read_write_error_handler::check_read(caller_, 16, e, 0, 0, "");
        }
        const auto values_length = static_cast<int32_t>(8 + bytes);
        int64_t taken = 0;
        for (std::size_t k = 0; k < pairs; ++k) {
            rec::body_reader h(std::span<const std::byte>(heads_).subspan(k * slot, slot + 4));
            // Counts the pair as present only if its closing length word was read too.
            const bool framed = (k + 1) * (64 + 8 + bytes + 16) <= got;
            h.skip(4);
            const bool slice_ok = h.i4() == 64 && fixed::is_blank(h.chars(4)) && h.i4() == records_to_come_ - 1;
            const bool values_in = slice_ok && slice_values(h, c) == per_slice;
            // Passes over the bounds of the dimensions beyond `c`, bringing the reader to the
            // closing length of the slice record.
            h.skip(4 * static_cast<std::size_t>(2 * (max_dims - c)));
            const bool held = framed && values_in && h.i4() == 64 && h.i4() == values_length &&
                              fixed::is_blank(h.chars(4)) && h.i4() == records_to_come_ - 2;
            int32_t trailing = 0;
            std::memcpy(&trailing, heads_.data() + (k + 1) * slot, 4);
            if (!held || trailing != values_length) {
                guessing_ = false;
                // Goes back to the start of the first pair that failed, so that next() reads it
                // again. Bytes of this and later pairs may already be in `dest`, but they are not
                // in the returned count, so the caller fills those elements anew.
                rec::seek(unit_, start + static_cast<int64_t>(k * (64 + 8 + bytes + 16)));
                break;
            }
            records_to_come_ -= 2;
            taken += per_slice;
        }
        return taken;
    }
    std::span<const std::byte> body() const { return body_; }
    const std::string& caller() const { return caller_; }
    int64_t records_to_come() const { return records_to_come_; }

private:
    // Declared before `caller_` so that it is initialised first, while the constructor's argument
    // has not yet been moved from.
    rec::record_reader reader_;
    int32_t unit_;
    std::string caller_;
    std::span<const std::byte> body_;
    std::vector<std::byte> heads_;
    // Once a guess fails it stays false, and the rest of the block goes record by record through
    // next().
    bool guessing_ = true;
    // The countdown of the record last accepted: 0 before the first one, 1 after the last.
    int64_t records_to_come_ = 0;
};

template <class M>
void read_full(int32_t unit, std::span<M> array, indexer* ix, std::string_view letters) {
    v1_source src(unit, "read_header_" + std::string(letters) + "_full_v1");
    rec::body_reader dim = src.next(12, false);
    const int32_t c = dim.i4();
    if (c < 0 || c > max_dims) damaged(src.caller(), 19, "dimension count " + std::to_string(c));
    rec::expect_length(src.body(), 12 + 4 * static_cast<std::size_t>(c), src.caller(), 20);
    bool empty = false;
    for (int32_t k = 0; k < c; ++k) empty = empty || dim.i4() <= 0;
    // read_v1 has already returned for a walk with dimensions but no positions, so values are
    // expected here.
    if (empty) damaged(src.caller(), 21, "no values where the header's dimensions have some");
    // `buffered` is the size of the slice at hand and `next` the number of its values already
    // used. Both outlive a run: with a slice of 5 and runs of 3, the second run takes the last two
    // values and then fetches a new pair.
    int64_t buffered = 0;
    int64_t next = 0;
    bool started = false;
    block_walk::runs(ix, static_cast<int64_t>(array.size()), src.caller(), [&](int64_t i0, int64_t count) {
        for (int64_t k = 0; k < count;) {
            if (next == buffered) {
                if (src.records_to_come() == 1) damaged(src.caller(), 22, "fewer values than the header's dimensions");
                // Only 4-byte reals can be read straight into the array; other element types need
                // convert_run.
                if constexpr (std::is_same_v<M, float>) {
                    // The first pair always goes through next(), which supplies the slice size
                    // that the following pairs are guessed to share. After a successful take
                    // `next` still equals `buffered`, so the loop comes back here for more.
                    const int64_t taken =
                        started ? src.take_alike(reinterpret_cast<std::byte*>(array.data() + i0 + k), count - k, c, buffered)
                                : 0;
                    if (taken > 0) {
                        k += taken;
                        continue;
                    }
                }
                rec::body_reader s = src.next(64, false);
                rec::expect_length(src.body(), 64, src.caller(), 23);
                // Must be computed before the next call to next(), which replaces the record
                // holding the bounds.
                buffered = src.slice_values(s, c);
                if (buffered > block_records::full_capacity) {
                    damaged(src.caller(), 24, "slice of " + std::to_string(buffered) + " values");
                }
                src.next(8, false);
                rec::expect_length(src.body(), 8 + 4 * static_cast<std::size_t>(buffered), src.caller(), 25);
                if (buffered == 0) damaged(src.caller(), 26, "a slice without values inside the data");
                started = true;
                next = 0;
            }
            const int64_t n = std::min(count - k, buffered - next);
            block_records::convert_run<M, float>(array.data() + i0 + k,
                                                 src.body().data() + 8 + static_cast<std::size_t>(next) * 4, n);
            next += n;
            k += n;
        }
        return true;
    });
    if (src.records_to_come() != 1) block_records::left_unread("read_Header_" + std::string(letters) + "_v1", 32);
}

// The entries of old-style sparse records in order, read as they are needed; positions
// must increase and stay within the walk.
class v1_entries {
public:
    // Reads the first record at once, which is there even when the array has no entries. The
    // source is held by reference and must outlive this object.
    v1_entries(v1_source& src, int64_t capacity) : src_(src), capacity_(capacity) { take_record(); }
    // Only looks: the same position comes back until scatter() moves past it. Records without
    // entries are skipped, and nothing is returned once the last record is used up.
    std::optional<int64_t> next_position() {
        while (next_ == count_ && src_.records_to_come() > 1) take_record();
        if (next_ == count_) return std::nullopt;
        return block_records::load<int32_t>(src_.body(), 16, next_);
    }
    // Stores the entries of the record at hand before `end`; into integers with the fraction
    // dropped (the full form rounds).
    template <class M>
    void scatter(M* run, int64_t first, int64_t end, int64_t& filled) {
        const std::byte* body = src_.body().data();
        const auto k = static_cast<std::size_t>(count_);
        // After the 16 leading bytes come all positions, then all values; with 3 entries the
        // values start at byte 28.
        const block_records::sparse_record<int32_t, float> r{body + 16, body + 16 + 4 * k, count_};
        next_ = block_records::scatter_entries<true>(r, next_, run, first, end, filled, last_,
                                                     [this](int64_t pos) { out_of_order(pos); });
    }
    // Entries left once the walk is complete lie beyond the array.
    void finish() {
        if (const std::optional<int64_t> pos = next_position()) out_of_order(*pos);
    }

private:
    void out_of_order(int64_t pos) {
        damaged(src_.caller(), 31, "sparse position " + std::to_string(pos) + " out of order or beyond the array");
    }
    void take_record() {
        rec::body_reader r = src_.next(16, true);
        r.i4();
        count_ = r.i4();
        next_ = 0;
        // Checked before the count is used in the length below, where a negative number would turn
        // into a huge unsigned one.
        if (count_ < 0 || count_ > capacity_) {
            damaged(src_.caller(), 29, "sparse record of " + std::to_string(count_) + " entries");
        }
        rec::expect_length(src_.body(), 16 + 8 * static_cast<std::size_t>(count_), src_.caller(), 30);
    }
    v1_source& src_;
    int64_t capacity_;
    int64_t count_ = 0;
    int64_t next_ = 0;
    // Carried from record to record, so the increasing order is also checked across their borders.
    int64_t last_ = 0;
};

template <class M>
void read_sparse(int32_t unit, std::span<M> array, indexer* ix, std::string_view letters) {
    const std::string caller = "read_header_" + std::string(letters) + "_sparse_v1";
    std::vector<std::byte> head;
    // Read apart from the source because this record has no countdown; the source starts with the
    // first record of entries.
    rec::read(unit, head, caller, 27, 4);
    rec::expect_length(head, 96, caller, 28);
    const int64_t stored = rec::body_reader(head, 4).i4();
    // Upper limit for the entries of any one record; a negative count in the head becomes 0.
    const int64_t capacity = std::min<int64_t>(std::max<int64_t>(stored, 0), block_records::sparse_capacity);
    v1_source src(unit, caller);
    v1_entries entries(src, capacity);
    // Position of the run's first element, counted from 1 as in write_sparse: after a run of 10
    // the next one starts at 11.
    int64_t ordinal = 1;
    block_walk::runs(ix, static_cast<int64_t>(array.size()), caller, [&](int64_t i0, int64_t count) {
        block_records::place_sparse_run(array.data() + i0, ordinal, count, entries);
        ordinal += count;
        return true;
    });
    entries.finish();
}

template <class M>
void read_v1(int32_t unit, std::span<M> array, indexer* ix, bool issparse, std::string_view letters) {
    // A walk with dimensions but no positions returns before any record is read.
    if (ix->ndim >= 1 && block_walk::positions(ix) == 0) return;
    if (issparse) {
        read_sparse(unit, array, ix, letters);
    } else {
        read_full(unit, array, ix, letters);
    }
    indexing_types::indexer_restart(ix);
}

}  // namespace

namespace har_data_write_r_r {
void write_header_r_r_v1(int32_t u, std::span<const float> a, indexer* ix, int64_t nnz, bool sp) {
    write_v1(u, a, ix, nnz, sp, "r_r");
}
void read_header_r_r_v1(int32_t u, std::span<float> a, indexer* ix, bool sp) { read_v1(u, a, ix, sp, "r_r"); }
}  // namespace har_data_write_r_r

namespace har_data_write_i_r {
// Integers beyond 2^24 may be rounded on their way to 4-byte reals: 16777217 is stored as
// 16777216.
void write_header_i_r_v1(int32_t u, std::span<const int32_t> a, indexer* ix, int64_t nnz, bool sp) {
    write_v1(u, a, ix, nnz, sp, "i_r");
}
}  // namespace har_data_write_i_r

namespace har_data_write_d_r {
// Doubles are narrowed to the nearest 4-byte real, and one such as 1e300 is stored as an infinity.
void write_header_d_r_v1(int32_t u, std::span<const double> a, indexer* ix, int64_t nnz, bool sp) {
    write_v1(u, a, ix, nnz, sp, "d_r");
}
}  // namespace har_data_write_d_r

namespace har_data_write_r_d {
void read_header_r_d_v1(int32_t u, std::span<double> a, indexer* ix, bool sp) { read_v1(u, a, ix, sp, "r_d"); }
}  // namespace har_data_write_r_d

namespace har_data_write_r_i {
// The form on file affects the result: 2.7 becomes 3 from a full header and 2 from a sparse one.
void read_header_r_i_v1(int32_t u, std::span<int32_t> a, indexer* ix, bool sp) { read_v1(u, a, ix, sp, "r_i"); }
}  // namespace har_data_write_r_i
