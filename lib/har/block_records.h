// Pieces shared by the typed block routines: the installation's record limits, the
// blank-headed record prefixes of new-style blocks, loading values from a record body
// and the refusal of a damaged record.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "har/har_records.h"
#include "har/value_conversions.h"

namespace block_records {

// Values of one array record ("mmrlr", 8000) and characters of one character record
// ("mmrlch", 30000) from the installation constants.
int32_t installation_limit(std::string_view key);

// What a reader holds of one record at most: numeric values of a full record, entries of a
// sparse one.
constexpr int64_t full_capacity = 10000;
constexpr int64_t sparse_capacity = 5000;

// The prefix of a new-style block record: 8 blanks, records to come, count, first.
struct block_prefix {
    char blanks[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    int64_t records_to_come = 0;
    int64_t count = 0;
    int64_t first = 0;
    har_records::bytes view() const { return {reinterpret_cast<const std::byte*>(this), sizeof *this}; }
};
static_assert(sizeof(block_prefix) == 32);

// Value k (from 0) of type T stored from byte `start` of a record body.
template <class T>
T load(std::span<const std::byte> body, std::size_t start, int64_t k) {
    T v;
    std::memcpy(&v, body.data() + start + static_cast<std::size_t>(k) * sizeof(T), sizeof(T));
    return v;
}

// Converts `n` values of type V stored from `src` into memory of type M.
template <class M, class V>
void convert_run(M* dest, const std::byte* src, int64_t n) {
    if constexpr (std::is_same_v<M, V>) {
        std::memcpy(dest, src, static_cast<std::size_t>(n) * sizeof(V));
    } else {
        for (int64_t k = 0; k < n; ++k) {
            V v;
            std::memcpy(&v, src + static_cast<std::size_t>(k) * sizeof(V), sizeof(V));
            dest[k] = value_conversions::convert<M>(v);
        }
    }
}

// Fills a run of the walk from sparse entries: `first` is the ordinal of the run's first
// element. `source` gives the entries in order: next_position() is the next entry's
// position (0 when none is left; records are read as needed), scatter() stores the
// entries of the record at hand that fall before `end`. Elements without an entry are zero.
template <class M, class Source>
void place_sparse_run(M* run, int64_t first, int64_t count, Source& source) {
    std::fill(run, run + count, M(0));
    const int64_t end = first + count;
    for (int64_t pos = source.next_position(); pos != 0 && pos < end; pos = source.next_position()) {
        source.scatter(run, first, end);
    }
}

// A damaged record: the record-check report naming file and header, then the stop.
void damaged(std::string_view caller, int32_t site, const std::string& what);

// Records-to-come counters: the first record may carry any count from 1 on, each later
// one exactly one less than the record before it.
void check_countdown(int64_t previous, int64_t current, std::string_view caller, int32_t site);

// The end of a block write: every value written and the records-to-come count run down to 0.
void end_checks(int64_t total, int64_t size, int64_t nrec, std::string_view caller);

}  // namespace block_records
