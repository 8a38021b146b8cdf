// Pieces shared by the typed block routines: the installation's record limits, the
// blank-headed record prefixes of new-style blocks, loading values from a record body
// and the refusal of a damaged record.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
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
// position (none when none is left; records are read as needed), scatter() stores the
// entries of the record at hand that fall before `end` (scatter_entries). Elements without
// an entry are zero; each element is written once.
template <class M, class Source>
void place_sparse_run(M* run, int64_t first, int64_t count, Source& source) {
    const int64_t end = first + count;
    int64_t filled = first;
    // A position on file may be any number, 0 too: only the source says when none is left.
    for (std::optional<int64_t> pos = source.next_position(); pos && *pos < end; pos = source.next_position()) {
        source.scatter(run, first, end, filled);
    }
    std::fill(run + (filled - first), run + count, M(0));
}

// Where the entries of one sparse record lie in its body: `count` positions of type P
// from byte `positions`, then as many values of type V from byte `values`.
template <class P, class V>
struct sparse_record {
    const std::byte* positions;
    const std::byte* values;
    int64_t count;
};

// Stores entries j, j+1 ... of the record that fall before `end` into the run (the element
// of ordinal `first` at run[0]); the elements from ordinal `filled` up to the record's last
// entry are zeroed first (one record's span of a large array stays in the cache until its
// entries are stored), so that every element is set once per record. Positions must
// increase past `last`: refuse(position) reports one that does not and ends the run.
// Returns the first entry not stored. The values are converted to M as convert does, or
// `truncating` as convert_truncating does.
template <bool truncating = false, class M, class P, class V, class Refuse>
int64_t scatter_entries(const sparse_record<P, V>& r, int64_t j, M* run, int64_t first, int64_t end,
                        int64_t& filled, int64_t& last, Refuse refuse) {
    auto position = [&r](int64_t k) {
        P p;
        std::memcpy(&p, r.positions + static_cast<std::size_t>(k) * sizeof(P), sizeof(P));
        return static_cast<int64_t>(p);
    };
    if (j >= r.count) return j;
    const int64_t reach = std::min(position(r.count - 1) + 1, end);
    // Zeroed in short pieces: a long fill would go past the cache, and the entries stored
    // next would have to fetch their lines back.
    constexpr int64_t piece = 256;
    for (int64_t from = filled; from < reach; from += piece) {
        std::fill(run + (from - first), run + (std::min(from + piece, reach) - first), M(0));
    }
    filled = std::max(filled, reach);
    // Locals, not the references, in the loop: the stores into the run could alias them.
    const int64_t count = r.count;
    const int64_t limit = filled;
    int64_t previous = last;
    for (; j < count; ++j) {
        const int64_t pos = position(j);
        if (pos >= end) break;
        if (pos <= previous || pos >= limit) {
            last = previous;
            refuse(pos);
            return count;
        }
        previous = pos;
        V v;
        std::memcpy(&v, r.values + static_cast<std::size_t>(j) * sizeof(V), sizeof(V));
        if constexpr (truncating) {
            run[pos - first] = value_conversions::convert_truncating<M>(v);
        } else {
            run[pos - first] = value_conversions::convert<M>(v);
        }
    }
    last = previous;
    return j;
}

// A damaged record: the record-check report naming file and header, then the stop.
void damaged(std::string_view caller, int32_t site, const std::string& what);

// The values of a full array (`what`) over `dims`, each at least `width` bytes in the file,
// are all in the file: dimensions that claim more than the file's bytes could hold are
// damage, refused before any size taken from them is used.
void refuse_beyond_file(int32_t unit, std::string_view what, std::span<const int32_t> dims, int64_t width,
                        std::string_view caller, int32_t site);

// Records of a block beyond those its values need: a damaged record.
void left_unread(std::string_view caller, int32_t site);

// Records-to-come counters: the first record may carry any count from 1 on, each later
// one exactly one less than the record before it.
void check_countdown(int64_t previous, int64_t current, std::string_view caller, int32_t site);

// The end of a block write: every value written and the records-to-come count run down to 0.
void end_checks(int64_t total, int64_t size, int64_t nrec, std::string_view caller);

}  // namespace block_records
