// Makes the bad iterator call named by the first argument. The run is expected to end
// in the call; returning is reported with status 99.
#include <cstdint>
#include <string>
#include <vector>

#include "base/indexing_types.h"
#include "base/kv_callinfo.h"

#include "support/child_programs.h"

using indexing_types::mappings;

// With an argument count other than two this returns 2 before any call is made, so that status is
// apart from the 99 of a call that came back.
int child_programs::iterator_bad_call(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string which = argv[1];
    kv_callinfo::init_callinfo(0.05f, false, 55);
    indexing_types::indexer* d = nullptr;
    const std::vector<int32_t> dims{3, 4};
    const std::vector<int32_t> first{1, 1};
    if (which == "box") {
        // The second axis starts at 3 and takes 3 places, so it reaches 3 + 3 - 1 = 5 in a
        // dimension of 4.
        indexing_types::indexer_init(d, dims, std::vector<int32_t>{1, 3}, std::vector<int32_t>{3, 3});
    } else if (which == "map") {
        // The map has the 2 entries the block asks for, but its entry 4 lies beyond the first
        // dimension of 3.
        const std::vector<mappings> maps{mappings{std::vector<int64_t>{1, 4}}, mappings{}};
        indexing_types::indexer_init(d, dims, first, std::vector<int32_t>{2, 4}, maps);
    } else if (which == "maplength") {
        // Both entries are in range here, but there are 2 of them for a block size of 3.
        const std::vector<mappings> maps{mappings{std::vector<int64_t>{1, 3}}, mappings{}};
        indexing_types::indexer_init(d, dims, first, std::vector<int32_t>{3, 4}, maps);
    } else if (which == "order") {
        // The order names axis 2 twice and axis 1 not at all, so it is no permutation.
        indexing_types::indexer_init(d, dims, first, dims, {}, std::vector<int32_t>{2, 2});
    } else if (which == "lengths") {
        indexing_types::indexer_init(d, dims, first, std::vector<int32_t>{3});
    } else if (which == "vecoffset") {
        indexing_types::indexer_init(d, dims, first, dims, {}, {}, 0);
    } else if (which == "notempty") {
        // The first call is valid and sets d up; the second is the bad one, as it gets an indexer
        // already in use.
        indexing_types::indexer_init(d, dims, first, dims);
        indexing_types::indexer_init(d, dims, first, dims);
    } else if (which == "ssmp") {
        const std::vector<int64_t> ssmp(20, 1);
        const std::vector<int64_t> ssmpst{20};
        const std::vector<int64_t> ssios{0};
        std::vector<mappings> mapping;
        std::vector<int64_t> offset;
        indexing_types::process_mapping(1, std::vector<int32_t>{1}, std::vector<int32_t>{1}, ssmp, ssmpst, ssios,
                                        std::vector<int64_t>{1}, std::vector<int64_t>{2}, mapping, offset);
    }
    // A name that matches no branch also comes here.
    return 99;
}
