/*
 * Writes and reads arrays of strings (1C) and matrices of reals or integers (2R and 2I) as series
 * of records. Each record carries a countdown of the records still to come, itself included, so
 * the last one holds 1; readers use this to tell a short file from a long one. The indexer alone
 * decides which array element comes next, while the record bounds only say when to write or fetch
 * a record. A walk that reaches its end checks its totals and then restarts the indexer.
 */
#include "har/putheaders_v1.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "base/units.h"
#include "har/block_records.h"
#include "har/block_walk.h"
#include "har/har_data_write_methods.h"
#include "har/value_conversions.h"

namespace putheaders_v1 {
namespace {

using block_records::damaged;
namespace rec = har_records;

// Most characters put in one 1C record, which also makes it the longest string allowed. The reader
// uses it as the upper limit for the strings of one record.
constexpr int64_t string_budget = 29996;
// Most values asked for in one matrix record when writing. The readers go by
// block_records::full_capacity instead.
constexpr int64_t slice_limit = 3996;

// Collects the strings of a 1C array and writes them as records.
class strings_out {
public:
    // The total must be known at the start, because every record states it and counts down to the
    // last. The caller then adds exactly that many strings and calls finish once.
    strings_out(int32_t unit, std::string caller, int64_t total, int64_t len)
        : unit_(unit), caller_(std::move(caller)), total_(total), len_(len) {
        // Tested before the division below, which a length of 0 would break; a length above the
        // budget would give 0 strings to a record.
        if (len < 1 || len > string_budget) {
            // The length is that of the strings written, a string coefficient's declared one.
            kv_output::kv_to_out('t', 0, " %% Strings of ", std::to_string(len), " characters cannot be written to file '",
                                 units::file_name(unit), "': a header-array file holds strings of 1 to ",
                                 std::to_string(string_budget), " characters (the description must declare them shorter).");
            termination::error_stop(caller_, "String length " + std::to_string(len) + " does not fit a 1C record",
                                    termination::reached_by_input);
        }
        // With strings of 12 characters, 29996 / 12 gives 2499 to a record, so 5000 strings take
        // 4999 / 2499 + 1 = 3 records, holding 2499, 2499 and 2. The inner max keeps per_ at 1 or
        // more when there are no strings.
        per_ = std::min(string_budget / len, std::max<int64_t>(total, 1));
        // An empty array still gets one record, with no strings in it.
        nrec_ = total == 0 ? 1 : (total - 1) / per_ + 1;
    }
    void add(std::string_view s) {
        chars_.append(fixed::make(s, static_cast<std::size_t>(len_)));
        // A record goes out as soon as it is full, so between calls the buffer holds fewer than
        // per_ strings.
        if (++n_ == per_) put();
    }
    void finish() {
        // Writes the part-filled last record, or the one record of an empty array. When the last
        // record has just been filled, nothing is left and no extra one is written.
        if (total_ == 0 || n_ > 0) put();
        // Fewer or more strings than announced would leave the countdown or the total on file
        // wrong, so both must come out exactly.
        if (nrec_ != 0 || written_ != total_) termination::stop_with_text(caller_, "BAD 1C");
    }

private:
    void put() {
        rec::body_builder b;
        // Sixteen bytes stand before the characters: four blanks, the records to come, the strings
        // in the whole array and the strings in this record.
        b.blanks(4).i4(static_cast<int32_t>(nrec_)).i4(static_cast<int32_t>(total_)).i4(static_cast<int32_t>(n_));
        rec::write(unit_, {b.view(), rec::as_bytes(chars_)}, caller_, 61);
        // Lowered after the write, so that the last record carries 1 and not 0.
        --nrec_;
        written_ += n_;
        n_ = 0;
        chars_.clear();
    }
    int32_t unit_;
    std::string caller_;
    int64_t total_;
    int64_t len_;
    int64_t per_ = 1;
    int64_t nrec_ = 1;
    int64_t n_ = 0;
    int64_t written_ = 0;
    std::string chars_;
};

// The fields of a 2R or 2I record before its values.
struct matrix_head {
    // The struct is written byte for byte, so the order of its fields is the layout on file. d1
    // and d2 are the extents of the whole matrix; s1 to e1 and s2 to e2 are the rows and columns
    // of this record, counted from 1.
    char blanks[4];
    int32_t records_to_come, d1, d2, s1, e1, s2, e2;
    // The view points into the object, which must stay alive until the record has been written.
    har_records::bytes view() const { return {reinterpret_cast<const std::byte*>(this), sizeof *this}; }
};
// Guards against padding or an added field, either of which would move the values that the readers
// expect at byte 32.
static_assert(sizeof(matrix_head) == 32);

// Missing dimensions count as 1: no dimensions give 1 x 1, and a single one of 7 gives 7 x 1.
std::pair<int64_t, int64_t> matrix_dims(const header_info_types::header_info& hinfo) {
    const std::vector<int32_t> d = hinfo.onfile_dim.value_or(std::vector<int32_t>());
    return {d.empty() ? 1 : d[0], d.size() < 2 ? 1 : d[1]};
}

// The slices are fixed first, and the walk then fills them one after another. T must be a 4-byte
// type, as the record length below is reckoned with 4 bytes a value.
template <class T>
void write_matrix(int32_t unit, header_info_types::header_info& hinfo, std::span<const T> array, int64_t& max_rec_len,
                  std::string_view caller, std::string_view bad_count) {
    const std::pair<int64_t, int64_t> extents = matrix_dims(hinfo);
    const int64_t d1 = extents.first;
    const int64_t d2 = extents.second;
    indexing_types::indexer* ix = hinfo.in_data.index;
    auto head = [&](int32_t rtc, int32_t s1, int32_t e1, int32_t s2, int32_t e2) {
        return matrix_head{{' ', ' ', ' ', ' '}, rtc, static_cast<int32_t>(d1), static_cast<int32_t>(d2), s1, e1, s2, e2};
    };
    // An empty matrix is one record of a head alone. For 0 x 5 the rows run from 1 to 0 and the
    // columns from 1 to 5.
    if (d1 == 0 || d2 == 0) {
        const matrix_head empty = head(1, 1, static_cast<int32_t>(d1), 1, static_cast<int32_t>(d2));
        rec::write(unit, {empty.view()}, caller, 62);
        return;
    }
    // Both extents are 8 bytes wide here, so the product of two 4-byte sizes cannot overflow.
    const int64_t total = d1 * d2;
    const int64_t dims[2] = {d1, d2};
    std::vector<har_data_write_methods::slice_bounds> bounds;
    std::vector<int32_t> nwrites;
    int32_t nslice = 0;
    har_data_write_methods::compute_appropriate_slice(2, dims, std::min(total, slice_limit), bounds, nwrites, nslice);
    if (ix->at_end) termination::stop_with_text(caller, "BAD 1I");
    // Sized by the first slice and not grown later, so no slice may hold more values than the
    // first.
    std::vector<T> values(static_cast<std::size_t>(nwrites.front()));
    int64_t n = 0;
    int64_t written = 0;
    int64_t rtc = nslice;
    std::size_t slice = 0;
    block_walk::runs(ix, static_cast<int64_t>(array.size()), caller, [&](int64_t i0, int64_t count) {
        for (int64_t k = 0; k < count; ++k) {
            // Values are still coming although every slice has been written: the indexer covers
            // more than the dimensions on file.
            if (slice >= nwrites.size()) termination::stop_with_text(caller, bad_count);
            values[static_cast<std::size_t>(n++)] = array[i0 + k];
            // The record is written only once its slice is complete; until then the walk goes on
            // collecting, across runs if need be.
            if (n < nwrites[slice]) continue;
            const auto& b = bounds[slice];
            const auto h = head(static_cast<int32_t>(rtc), b[0], b[1], b[2], b[3]);
            rec::write(unit, {h.view(), rec::as_bytes(std::span<const T>(values.data(), static_cast<std::size_t>(n)))},
                       caller, 63);
            // A full slice of 3996 values gives 32 + 15984 = 16016 bytes. The caller's maximum is
            // raised, never lowered.
            max_rec_len = std::max<int64_t>(max_rec_len, static_cast<int64_t>(sizeof h) + 4 * n);
            written += n;
            n = 0;
            --rtc;
            ++slice;
        }
        return true;
    });
    // Values left in the buffer mean that the walk ended in the middle of a slice.
    if (n != 0) termination::stop_with_text(caller, bad_count);
    if (rtc != 0 || written != total) termination::stop_with_text(caller, "BAD 1I");
    indexing_types::indexer_restart(ix);
}

// The records of a 1C array as a reader takes them.
class strings_in {
public:
    strings_in(int32_t unit, std::string caller, int64_t len) : unit_(unit), caller_(std::move(caller)), len_(len) {}
    int64_t next(int64_t& max_rec_len) {
        // The record replaces the one in body_, so views handed out by take before this call no
        // longer hold.
        rec::read(unit_, body_, caller_, 64, 4);
        // The fixed fields must be there before they are read; the exact length can be checked
        // only once the string count is known.
        if (body_.size() < 16) rec::expect_length(body_, 16, caller_, 65);
        rec::body_reader r(body_, 4);
        const int64_t rtc = r.i4();
        // The total number of strings is passed over and not compared with the array.
        r.i4();
        here_ = r.i4();
        block_records::check_countdown(rtc_, rtc, caller_, 66);
        rtc_ = rtc;
        // Tested before the count enters the length below, where a negative one would become a
        // huge unsigned size.
        if (here_ < 0 || here_ > string_budget) damaged(caller_, 67, "1C record of " + std::to_string(here_) + " strings");
        // The length must match exactly: 2 strings of 12 characters make 16 + 24 = 40 bytes.
        rec::expect_length(body_, 16 + static_cast<std::size_t>(here_ * len_), caller_, 68);
        max_rec_len = std::max<int64_t>(max_rec_len, static_cast<int64_t>(body_.size()));
        next_ = 0;
        return here_;
    }
    // Also true before the first record, when both counters are 0, so the first request for a
    // string reads one.
    bool used_up() const { return next_ == here_; }
    int64_t records_to_come() const { return rtc_; }
    std::string_view take() {
        // The strings lie end to end after the 16 leading bytes, so the third of length 12 starts
        // at 16 + 24 = 40. The result is a view of the record, good until the next one is read.
        const auto* p = reinterpret_cast<const char*>(body_.data()) + 16 + next_++ * len_;
        return {p, static_cast<std::size_t>(len_)};
    }
    // Strings or records left once the array is full: the file holds more than its header says.
    void end_checks() const {
        if (!used_up()) damaged("read_1C_v1", 76, "Not fully processed");
        if (rtc_ != 1) damaged("read_1C_v1", 77, "IREC > 1, not all data read");
    }

private:
    int32_t unit_;
    std::string caller_;
    int64_t len_;
    std::vector<std::byte> body_;
    int64_t here_ = 0;
    int64_t next_ = 0;
    int64_t rtc_ = 0;
};

// Takes the next string, reading a record when the last one is used up.
std::string_view next_string(strings_in& in, int64_t& max_rec_len, bool& started) {
    // A loop and not a single test, because a record may hold no strings.
    while (in.used_up()) {
        // The record marked 1 was the last of this header. Reading on would take whatever follows
        // it in the file as more strings.
        if (started && in.records_to_come() == 1) {
            damaged("read_1C_v1", 69, "fewer strings than the header's dimensions");
        }
        in.next(max_rec_len);
        started = true;
    }
    return in.take();
}

template <class T>
void read_matrix(int32_t unit, std::span<T> array, indexing_types::indexer* ix, std::string_view caller,
                 std::string_view end_caller) {
    if (block_walk::positions(ix) == 0) return;
    std::vector<std::byte> body;
    int64_t rtc = 0;
    int64_t count = 0;
    int64_t next = 0;
    block_walk::runs(ix, static_cast<int64_t>(array.size()), caller, [&](int64_t i0, int64_t n) {
        for (int64_t k = 0; k < n; ++k) {
            // Both are 0 at the start, so the first value fetches the first record.
            if (next == count) {
                if (rtc == 1) damaged(caller, 70, "fewer values than the header's dimensions");
                rec::read(unit, body, caller, 71, 4);
                if (body.size() < 32) rec::expect_length(body, 32, caller, 72);
                rec::body_reader r(body, 4);
                const int64_t this_rtc = r.i4();
                block_records::check_countdown(rtc, this_rtc, caller, 73);
                rtc = this_rtc;
                // Skips the extents of the whole matrix; the number of values comes from the row
                // and column ranges alone.
                r.skip(8);
                const int64_t s1 = r.i4();
                const int64_t e1 = r.i4();
                const int64_t s2 = r.i4();
                const int64_t e2 = r.i4();
                // Rows 1 to 1000 and columns 1 to 3 give 3000 values. Each range is held at 0 or
                // more by itself, since two reversed ranges, say -2 and -3, would otherwise
                // multiply to a believable 6.
                count = std::max<int64_t>(0, e1 - s1 + 1) * std::max<int64_t>(0, e2 - s2 + 1);
                if (count == 0 || count > block_records::full_capacity) {
                    damaged(caller, 74, "matrix record of " + std::to_string(count) + " values");
                }
                rec::expect_length(body, 32 + 4 * static_cast<std::size_t>(count), caller, 75);
                next = 0;
            }
            using file_value = std::conditional_t<std::is_same_v<T, int32_t>, int32_t, float>;
            // The file holds 4-byte integers for an integer array and 4-byte reals for both real
            // types, so a double array gets widened single-precision values.
            array[i0 + k] = value_conversions::convert<T>(block_records::load<file_value>(body, 32, next++));
        }
        return true;
    });
    // The array is full, so a countdown other than 1 means that records of this header are still
    // unread.
    if (rtc != 1) block_records::left_unread(end_caller, 79);
    indexing_types::indexer_restart(ix);
}

}  // namespace

void write_header_1c(int32_t unitnr, header_info_types::header_info& hinfo) {
    indexing_types::indexer* ix = hinfo.in_data.index;
    // The strings on file are as long as the count written of the first dimension, which can be
    // less than their length in memory.
    const int64_t len = ix->ndim >= 1 ? ix->level(1).dim_size : 0;
    // Without a second level there is one string. If the walk yields another number of strings
    // than this, finish stops the run.
    const int64_t total = ix->ndim >= 2 ? ix->level(2).dim_size : 1;
    strings_out out(unitnr, "write_header_1C", total, len);
    const std::span<const char> chars = hinfo.in_data.c_dat;
    // An indexer already at its end would yield nothing although strings are due.
    if (total > 0 && ix->at_end) termination::stop_with_text("write_header_1C", "BAD 1C");
    block_walk::strings(ix, static_cast<int64_t>(chars.size()), len, "write_header_1C", [&](int64_t at) {
        out.add(std::string_view(chars.data() + at, static_cast<std::size_t>(len)));
        return true;
    });
    out.finish();
    indexing_types::indexer_restart(ix);
}

void write_header_1c_s(int32_t unitnr, header_info_types::header_info& hinfo, int32_t len_out) {
    indexing_types::indexer* ix = hinfo.in_data.index;
    const std::span<const m_str::str> strings = hinfo.in_data.str_dat;
    // Each element is a whole string here, so every position counts as one, and the length on file
    // has to come from the caller.
    strings_out out(unitnr, "write_header_1C_S", block_walk::positions(ix), len_out);
    block_walk::runs(ix, static_cast<int64_t>(strings.size()), "write_header_1C_S", [&](int64_t i0, int64_t n) {
        for (int64_t k = 0; k < n; ++k) out.add(strings[i0 + k].chars());
        return true;
    });
    out.finish();
    indexing_types::indexer_restart(ix);
}

// The 2R and 2I records share one layout and differ only in how the 4 bytes of a value are read.
void write_header_2r(int32_t unitnr, header_info_types::header_info& hinfo, int64_t& max_rec_len) {
    write_matrix<float>(unitnr, hinfo, hinfo.in_data.r_dat, max_rec_len, "write_header_2R", "BAD 2R Count");
}

void write_header_2i(int32_t unitnr, header_info_types::header_info& hinfo, int64_t& max_rec_len) {
    write_matrix<int32_t>(unitnr, hinfo, hinfo.in_data.i_dat, max_rec_len, "write_header_2I", "BAD 2I Count");
}

void read_header_1c(int32_t unitnr, std::span<char> cvec, indexer* index, int64_t& max_rec_len,
                    std::optional<int32_t> file_len) {
    const int64_t width = index->dims.empty() ? 0 : index->dims[0];
    // Without a length from the file, the strings are taken to be as long there as in memory.
    strings_in in(unitnr, "read_header_1C", file_len.value_or(static_cast<int32_t>(width)));
    if (block_walk::positions(index) == 0) {
        // The writer puts out one record even for an empty array; it is read here so that the file
        // stands after it.
        in.next(max_rec_len);
        return;
    }
    bool started = false;
    // The characters read of each string go to its first ones, blank-filled to their count; the
    // string's characters past the count keep what they held.
    const int64_t count = index->level(1).dim_size;
    block_walk::strings(index, static_cast<int64_t>(cvec.size()), width, "read_header_1C", [&](int64_t at) {
        const std::string_view s = next_string(in, max_rec_len, started);
        const std::size_t kept = std::min(s.size(), static_cast<std::size_t>(width));
        // Longer strings on file are accepted if the surplus is blank: with 12 characters on file
        // and 8 in memory, characters 9 to 12 must be blanks.
        if (!fixed::is_blank(s.substr(kept))) damaged("read_header_1C", 78, "String longer than the strings of the array");
        const std::size_t taken = std::min(kept, static_cast<std::size_t>(count));
        std::copy(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(taken), cvec.begin() + at);
        // With 12 characters in memory, 5 on file and a count of 8, 5 are copied, 3 are blanked
        // and the last 4 are left alone.
        std::fill(cvec.begin() + at + static_cast<std::ptrdiff_t>(taken), cvec.begin() + at + count, ' ');
        return true;
    });
    // The array is full; what remains is to make sure that the file has no more for it.
    in.end_checks();
    indexing_types::indexer_restart(index);
}

void read_header_1c_s(int32_t unitnr, std::span<m_str::str> svec, indexer* index, int32_t ch_len,
                      int64_t& max_rec_len) {
    strings_in in(unitnr, "read_header_1C_S", ch_len);
    if (block_walk::positions(index) == 0) {
        in.next(max_rec_len);
        return;
    }
    bool started = false;
    block_walk::runs(index, static_cast<int64_t>(svec.size()), "read_header_1C_S", [&](int64_t i0, int64_t n) {
        // Trimming takes off the blanks that filled each string up to ch_len on file.
        for (int64_t k = 0; k < n; ++k) svec[i0 + k] = m_str::str(fixed::trim(next_string(in, max_rec_len, started)));
        return true;
    });
    in.end_checks();
    indexing_types::indexer_restart(index);
}

void read_header_2r(int32_t unitnr, std::span<float> array, indexer* index, int64_t /*max_rec_len*/) {
    read_matrix(unitnr, array, index, "read_Header_2R", "read_Header_2R");
}

// The values on file are single precision, so 0.1 arrives as about 0.10000000149.
void read_header_2r_d(int32_t unitnr, std::span<double> array, indexer* index, int64_t /*max_rec_len*/) {
    read_matrix(unitnr, array, index, "read_header_2R_d", "read_Header_2R_d");
}

void read_header_2i(int32_t unitnr, std::span<int32_t> array, indexer* index, int64_t /*max_rec_len*/) {
    read_matrix(unitnr, array, index, "read_Header_2I", "read_Header_2I");
}

}  // namespace putheaders_v1
