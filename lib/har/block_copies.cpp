// Copies of a block of an array in memory into another array, converting each element:
// "nogaps" packs the values one after another, "gaps" keeps each at its place in the
// layout of the target.
#include <algorithm>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "har/block_walk.h"
#include "har/har_data_write_methods.h"
#include "har/typed_blocks.h"
#include "har/value_conversions.h"

namespace {

using typed_blocks::copy_block;

// Takes the first n entries, so v must hold at least n.
std::vector<int32_t> narrow(std::span<const int64_t> v, int32_t n) {
    std::vector<int32_t> out;
    for (int32_t k = 0; k < n; ++k) out.push_back(static_cast<int32_t>(v[k]));
    return out;
}

// An indexer over `extents` for the block's positions.
struct block_iterator : block_walk::scoped_indexer {
    // Source and target are walked by two of these with the same start, counts and maps but
    // different extents. Step for step they therefore stand on the same element of the block, each
    // at the offset that its own array gives it.
    block_iterator(std::span<const int64_t> extents, const std::vector<int64_t>& first, const copy_block& b,
                   const std::vector<indexing_types::mappings>& maps) {
        const std::vector<int32_t> dims = narrow(extents, b.acdim);
        const std::vector<int32_t> from = narrow(first, b.acdim);
        const std::vector<int32_t> counts = narrow(b.numtousearray, b.acdim);
        indexing_types::indexer_init(ix, dims, from, counts, maps);
    }
};

// S is the element type read and T the one written. The source is walked in runs of adjacent
// elements: "nogaps" appends each run to the one before, while "gaps" moves a second iterator over
// the target in step with the first. letters ends up in the caller name of error stops, such as
// "copy_Header_r_d".
template <class S, class T>
void copy(const copy_block& b, std::span<const S> array, std::span<T> outarray, std::string_view letters) {
    const std::string caller = "copy_Header_" + std::string(letters);
    int64_t all = 1;
    for (const int64_t n : b.numtousearray) all *= n;
    // A count of 0 makes the block empty, and the call returns before the style or the other
    // arguments are checked.
    if (all == 0) return;
    const std::string_view style = fixed::trim(b.copystyle);
    bool gaps = style == "gaps";
    if (!gaps && style != "nogaps") termination::error_stop(caller, "Invalid Copy Style", termination::internal_error);
    har_data_write_methods::test_copy_input(b.acdim, gaps, b.nssmap, b.stposarray, b.dimarray, b.numtousearray,
                                            b.dimoutarray, b.stposoutarray, b.sizeoutarray);
    std::vector<indexing_types::mappings> mapping;
    std::vector<int64_t> offset;
    indexing_types::process_mapping(b.acdim, b.nssmap, b.ssdecn, b.ssmp, b.ssmpst, b.ssios, b.stposarray,
                                    b.numtousearray, mapping, offset);
    const block_iterator source(b.dimarray, offset, b, mapping);
    // The smaller of the real span and the size stated in the block, so the checks below respect
    // both. A span of 100 with sizeoutarray 80 gives 80.
    const auto out_size = std::min(static_cast<int64_t>(outarray.size()), b.sizeoutarray);
    const auto in_size = static_cast<int64_t>(array.size());
    // stposoutarray counts from 1, while outarray is indexed from 0: a start of 5 gives 4.
    const int64_t outoffs = b.stposoutarray - 1;
    if (!gaps) {
        // Values packed so far. With a start of 5 and runs of 3, the first run fills indexes 4 to
        // 6 and the second begins at 4 + 3 = 7.
        int64_t icount = 0;
        block_walk::runs(source.ix, in_size, caller, [&](int64_t i0, int64_t n) {
            // outside() is given the position counted from 1, as in the gaps branch, although i0
            // is an index from 0.
            if (block_walk::outside(b.stposoutarray + icount, n, out_size, caller)) return false;
            for (int64_t k = 0; k < n; ++k) {
                outarray[outoffs + icount + k] = value_conversions::convert<T>(array[i0 + k]);
            }
            icount += n;
            return true;
        });
        return;
    }
    const block_iterator target(b.dimoutarray, offset, b, mapping);
    indexing_types::indexer* in = source.ix;
    indexing_types::indexer* out = target.ix;
    // The leading dimensions whole in both arrays form one run per step of both iterators.
    const int32_t whole = std::min(har_data_write_methods::determine_mem_cont_dim(b.acdim, b.numtousearray, b.dimarray,
                                                                                  b.nssmap, b.stposarray),
                                   out->nmemcontdim);
    // Elements moved per step. Counts of 3, 4 and 2 with whole = 2 give runs of 12.
    int64_t ncont = 1;
    for (int32_t i = 0; i < whole; ++i) ncont *= b.numtousearray[static_cast<std::size_t>(i)];
    // The dimensions inside a run are copied by the inner loop, so both iterators advance at the
    // first level above them. Both must use the same level, or the runs would no longer pair up.
    indexing_types::index_sub& in_step = in->level(whole + 1);
    indexing_types::index_sub& out_step = out->level(whole + 1);
    while (!in->at_end && !out->at_end) {
        // Both offsets count from 1, hence the -1 where the arrays are indexed. With outoffs 4 and
        // an offset of 1, position 5 is checked and index 4 is written.
        if (block_walk::outside(in->offset, ncont, in_size, caller) ||
            block_walk::outside(outoffs + out->offset, ncont, out_size, caller)) {
            return;
        }
        for (int64_t j = 0; j < ncont; ++j) {
            outarray[outoffs + out->offset - 1 + j] = value_conversions::convert<T>(array[in->offset - 1 + j]);
        }
        in_step.do_increment();
        out_step.do_increment();
    }
    // The loop ends as soon as one iterator is done. Equal counts should finish both on the same
    // step, so a difference means that the two walks did not cover the same block.
    if (in->at_end != out->at_end) termination::error_stop(caller, "Only one iterator finshed", termination::internal_error);
}

}  // namespace

namespace har_data_write_r_r {
// The wrappers below fix the element types, source letter first: r is float, d is double and i is
// int32_t.
void copy_header_r_r(const copy_block& b, std::span<const float> a, std::span<float> out) { copy(b, a, out, "r_r"); }
}  // namespace har_data_write_r_r
namespace har_data_write_d_d {
void copy_header_d_d(const copy_block& b, std::span<const double> a, std::span<double> out) { copy(b, a, out, "d_d"); }
}  // namespace har_data_write_d_d
namespace har_data_write_i_i {
void copy_header_i_i(const copy_block& b, std::span<const int32_t> a, std::span<int32_t> out) {
    copy(b, a, out, "i_i");
}
}  // namespace har_data_write_i_i
namespace har_data_write_r_d {
void copy_header_r_d(const copy_block& b, std::span<const float> a, std::span<double> out) { copy(b, a, out, "r_d"); }
}  // namespace har_data_write_r_d
namespace har_data_write_i_d {
void copy_header_i_d(const copy_block& b, std::span<const int32_t> a, std::span<double> out) {
    copy(b, a, out, "i_d");
}
}  // namespace har_data_write_i_d
namespace har_data_write_i_r {
// A float holds whole numbers exactly up to 16777216; larger int32_t values may not survive the
// conversion unchanged.
void copy_header_i_r(const copy_block& b, std::span<const int32_t> a, std::span<float> out) { copy(b, a, out, "i_r"); }
}  // namespace har_data_write_i_r
namespace har_data_write_d_r {
void copy_header_d_r(const copy_block& b, std::span<const double> a, std::span<float> out) { copy(b, a, out, "d_r"); }
}  // namespace har_data_write_d_r
