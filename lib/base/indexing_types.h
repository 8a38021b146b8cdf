// The iterator over the elements of a multi-dimensional array stored as one flat vector,
// first dimension fastest: a box (first position and count per dimension) or, in some
// dimensions, the positions of an element map, in any loop order. It tells callers how
// many leading levels are contiguous in memory so that they can move whole runs.
//
// Use: choose the number k of levels covered by the caller (nmemcontdim for runs of
// nmemcontel elements, 0 for single elements); while !d->at_end, handle the run starting
// at element d->offset of the vector, then d->level(k + 1).do_increment(); finally call
// indexer_restart so that the next user starts at the first element.
//
// Offsets are 1-based positions in the flat vector, held in 64 bits.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace indexing_types {

// The element map of one dimension: 1-based positions within the dimension, or none.
struct mappings {
    std::optional<std::vector<int64_t>> map;
};

// Which step operation a level performs.
enum class step_kind : uint8_t { plain, mapped, end };

// One loop level. Copying a level copies its map increments.
struct index_sub {
    int64_t* offset = nullptr;   // the indexer's current offset
    int64_t increment = 0;       // distance between neighbouring positions of this level
    int64_t full_decrement = 0;  // what a reset takes off the offset
    std::vector<int64_t> it_map; // per-position increments (mapped levels), it_map[pos - 1]
    int64_t pos = 0;             // the position the next step moves to (1-based)
    int64_t dim_size = 0;        // number of positions of this level
    bool* at_end = nullptr;      // the indexer's end flag
    index_sub* parent = nullptr; // the next outer level
    step_kind kind = step_kind::plain;

    inline void do_increment();
    inline void do_reset();
};

inline void reset(index_sub& l) {
    *l.offset -= l.full_decrement;
    l.pos = 1;
}

inline void finalize(index_sub& l) { *l.at_end = true; }

inline void increment(index_sub& l) {
    if (l.pos > l.dim_size) {
        l.parent->do_increment();
        l.do_reset();
    }
    *l.offset += l.increment;
    ++l.pos;
}

inline void increment_map(index_sub& l) {
    if (l.pos > l.dim_size) {
        l.parent->do_increment();
        l.do_reset();
    }
    *l.offset += l.it_map[static_cast<std::size_t>(l.pos - 1)];
    ++l.pos;
}

inline void index_sub::do_increment() {
    switch (kind) {
        case step_kind::plain: indexing_types::increment(*this); break;
        case step_kind::mapped: indexing_types::increment_map(*this); break;
        case step_kind::end: indexing_types::finalize(*this); break;
    }
}

inline void index_sub::do_reset() { indexing_types::reset(*this); }

// An indexer lives on the heap and is shared by the references that hold it
// (indexer_retain, indexer_release). Its levels point into it, so it never moves.
struct indexer {
    int32_t ref_count = 1;
    int32_t ndim = 0;
    int64_t initial_offset = 1;     // offset of the first element
    int32_t nmemcontdim = 0;        // leading levels that together are contiguous
    int64_t nmemcontel = 1;         // elements of such a contiguous run
    int64_t nitertot = 0;           // product of the counts (0: nothing to visit)
    std::vector<int64_t> dims;      // extents
    std::vector<index_sub> inds;    // levels 1..ndim+1; level ndim+1 ends the iteration
    std::vector<int64_t> increments;  // stride of each array dimension
    int64_t offset = 1;             // current offset, shared by the levels
    bool at_end = false;            // end flag, shared by the levels

    indexer() = default;
    indexer(const indexer&) = delete;
    indexer& operator=(const indexer&) = delete;

    // Level i (1..ndim+1), level 1 being the fastest.
    index_sub& level(int32_t i) { return inds.at(static_cast<std::size_t>(i - 1)); }
};

// Creates an indexer in `d`, which must be empty. `dims`, `offset` and `ntodo` give per
// dimension the extent, the first position and the number of positions to visit.
// `maps_in` (empty: none) has one entry per dimension; a present map replaces the box in
// its dimension (its offset entry is ignored; its count must equal the map's length).
// `loop_order_in` (empty: 1, 2, ...) names for each level the dimension it steps.
// `vec_offset` is the position in the flat vector where the array begins (default 1).
// Arguments that do not describe a part of the array are an internal error; should the
// error exit return, `d` visits nothing.
void indexer_init(indexer*& d, std::span<const int32_t> dims, std::span<const int32_t> offset,
                  std::span<const int32_t> ntodo, std::span<const mappings> maps_in = {},
                  std::span<const int32_t> loop_order_in = {},
                  std::optional<int32_t> vec_offset = std::nullopt);

// Puts the indexer back at its first element.
void indexer_restart(indexer* d);

// Makes d_out a further holder of d_in's indexer (d_out gives up what it held first).
void indexer_retain(indexer*& d_out, indexer* d_in);

// Gives up one holding; the last holder frees the indexer. d is empty afterwards.
void indexer_release(indexer*& d);

// Element maps and first positions of `acdim` dimensions of a block from the subset
// tables. nssmap(j): > 0 a chain of that many subset maps in dimension j, < 0 that many
// intertemporal offsets, 0 none; ssdecn lists the subset numbers of all dimensions one
// after another. `mapping` must be empty; it receives acdim entries. `offset` receives
// acdim first positions. The tables ssmp, ssmpst and ssios are numbered from 1: their entry
// n is element n - 1 of the span (the 0-based stores of the model tables); an entry outside
// them is an internal error.
void process_mapping(int32_t acdim, std::span<const int32_t> nssmap, std::span<const int32_t> ssdecn,
                     std::span<const int64_t> ssmp, std::span<const int64_t> ssmpst,
                     std::span<const int64_t> ssios, std::span<const int64_t> stposarray,
                     std::span<const int64_t> numtousearray, std::vector<mappings>& mapping,
                     std::vector<int64_t>& offset);

}  // namespace indexing_types
