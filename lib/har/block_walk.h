// The walk of the typed block routines over the caller's memory: the positions that an
// indexer visits, as runs of consecutive elements (whole leading dimensions at once) or
// one by one, each checked against the size of the array it addresses.
#pragma once

#include <cstdint>
#include <string>

#include "base/indexing_types.h"
#include "base/termination.h"

namespace block_walk {

// An indexer held for one scope (given back on every way out, an ended run included).
class scoped_indexer {
public:
    scoped_indexer() = default;
    ~scoped_indexer() { indexing_types::indexer_release(ix); }
    scoped_indexer(const scoped_indexer&) = delete;
    scoped_indexer& operator=(const scoped_indexer&) = delete;
    indexing_types::indexer* ix = nullptr;
};

// Positions the indexer visits (1 for an indexer without dimensions).
inline int64_t positions(const indexing_types::indexer* ix) { return ix->nitertot; }

// Stops the run when a run of `count` elements at 1-based `offset` leaves an array of
// `size` elements.
inline bool outside(int64_t offset, int64_t count, int64_t size, std::string_view caller) {
    if (offset >= 1 && offset - 1 + count <= size) return false;
    termination::error_stop(caller,
                            "Array of " + std::to_string(size) + " elements too small for its iterator (position " +
                                std::to_string(offset + count - 1) + ")",
                            termination::internal_error);
    return true;
}

// Calls run(index0, count) for each run the indexer visits from where it stands, index0
// being the 0-based element of the array; a run returning false ends the walk there.
template <class Run>
void runs(indexing_types::indexer* ix, int64_t size, std::string_view caller, Run run) {
    indexing_types::index_sub& step = ix->level(ix->nmemcontdim + 1);
    const int64_t n = ix->nmemcontdim == 0 ? 1 : ix->nmemcontel;
    while (!ix->at_end) {
        if (outside(ix->offset, n, size, caller)) return;
        if (!run(ix->offset - 1, n)) return;
        step.do_increment();
    }
}

// Calls visit(index0) for every string of character memory: the strings are the steps of
// level 2, each starting at the current offset; a visit returning false ends the walk.
template <class Visit>
void strings(indexing_types::indexer* ix, int64_t size, int64_t width, std::string_view caller, Visit visit) {
    indexing_types::index_sub& step = ix->level(2);
    while (!ix->at_end) {
        if (outside(ix->offset, width, size, caller)) return;
        if (!visit(ix->offset - 1)) return;
        step.do_increment();
    }
}

}  // namespace block_walk
