/*
 * Binds a container to an array in memory, records the shape of that array and measures how much
 * of it is nonzero. set_data drops any earlier link, takes the shape from an indexer or from plain
 * dimensions, then stores one typed view whose letter goes into thisdata. compute_data_sparsity
 * dispatches on that letter, so it relies on a finished set_data for both the view and the
 * iterator. data_container_destroy, also run by the destructor, blanks the letter so that the
 * container can be linked again.
 */
#include "har/data_container_types.h"

#include <limits>

#include "base/termination.h"
#include "har/typed_blocks.h"

namespace data_container_types {
namespace {

constexpr std::string_view caller = "set_header_data";

[[noreturn]] void stop(std::string_view text) { termination::error_stop(caller, text, termination::internal_error); }

// Levels are numbered from 1 and ndim is included; the result is empty when `from` exceeds ndim.
std::vector<int32_t> level_counts(indexing_types::indexer* ix, int32_t from) {
    std::vector<int32_t> counts;
    for (int32_t k = from; k <= ix->ndim; ++k) counts.push_back(static_cast<int32_t>(ix->level(k).dim_size));
    return counts;
}

// Links the first array present; v when there is none.
void link(data_container& c, const data_arrays& a) {
    // Presence of the optional decides, not its size: an empty span still counts as linked.
    if (a.rdat) {
        c.r_dat = *a.rdat;
        c.thisdata = 'r';
    } else if (a.ddat) {
        c.d_dat = *a.ddat;
        c.thisdata = 'd';
    } else if (a.idat) {
        c.i_dat = *a.idat;
        c.thisdata = 'i';
    } else if (a.qdat) {
        c.q_dat = *a.qdat;
        c.thisdata = 'q';
    } else if (a.ldat) {
        c.l_dat = *a.ldat;
        c.thisdata = 'l';
    } else if (a.cdat) {
        c.c_dat = *a.cdat;
        c.thisdata = 'c';
    } else if (a.strdat) {
        c.str_dat = *a.strdat;
        c.thisdata = 's';
    } else {
        // Not blank, so a container with dimensions only still counts as linked.
        c.thisdata = 'v';
    }
}

}  // namespace

data_container::~data_container() { data_container_destroy(*this); }

// With {3, 4} the result is 12.
int64_t product(std::span<const int32_t> dims) {
    int64_t p = 1;
    for (const int32_t d : dims) {
        if (__builtin_mul_overflow(p, static_cast<int64_t>(d), &p)) return std::numeric_limits<int64_t>::max();
    }
    return p;
}

void set_data(data_container& in_data, const data_arrays& arrays, std::optional<bool> should_release,
              std::optional<std::span<const int32_t>> data_dim, indexing_types::indexer* index,
              std::optional<int32_t> c_len) {
    if (arrays.cdat && data_dim && !c_len) return stop("Character data needs character length as additional input");
    if (in_data.index != nullptr || in_data.data_dim) data_container_destroy(in_data);
    // Set after the old link is dropped, because the destroy must act on the old link's flag.
    // Without a value the previous setting stays.
    if (should_release) in_data.should_release = *should_release;
    if (index != nullptr && data_dim) return stop("index and data_dim mutally exclusive");
    if (index != nullptr) {
        indexing_types::indexer_retain(in_data.index, index);
        if (arrays.cdat) {
            // For characters level 1 is the string length, so the dimensions start at level 2:
            // levels 8, 10, 5 give c_len 8 and data_dim {10, 5}.
            in_data.data_dim = level_counts(index, 2);
            in_data.c_len = index->ndim >= 1 ? static_cast<int32_t>(index->level(1).dim_size) : 0;
        } else {
            in_data.data_dim = level_counts(index, 1);
        }
    } else if (data_dim) {
        in_data.data_dim.emplace(data_dim->begin(), data_dim->end());
        std::vector<int32_t> extents(data_dim->begin(), data_dim->end());
        if (arrays.cdat) {
            // The iterator runs over characters, so the string length becomes its first extent,
            // while data_dim stays without it: {10, 5} with c_len 8 gives extents {8, 10, 5}.
            extents.insert(extents.begin(), *c_len);
            in_data.c_len = *c_len;
        }
        const std::vector<int32_t> first(extents.size(), 1);
        indexing_types::indexer_init(in_data.index, extents, first, extents);
    } else {
        return stop("Need either index or data_dim");
    }
    if (in_data.thisdata != ' ') return stop("Multiple Data not allowed");
    link(in_data, arrays);
    // Without should_release the container holds only a view, and the caller must keep the array
    // alive.
    in_data.owned = in_data.should_release ? arrays.owner : nullptr;
}

void compute_data_sparsity(data_container& c) {
    switch (c.thisdata) {
        case 'r': har_data_write_r_r::compute_sparsity_r(c.r_dat, c.index, c.nnon_zero); break;
        case 'd': har_data_write_d_d::compute_sparsity_d(c.d_dat, c.index, c.nnon_zero); break;
        case 'i': har_data_write_i_i::compute_sparsity_i(c.i_dat, c.index, c.nnon_zero); break;
        case 'q': har_data_write_q_q::compute_sparsity_q(c.q_dat, c.index, c.nnon_zero); break;
        case 'l': har_data_write_l_l::compute_sparsity_l(c.l_dat, c.index, c.nnon_zero); break;
        case 'c':
            har_data_write_c_c::compute_sparsity_c(c.c_dat, c.index, c.nnon_zero);
            c.c_len = c.index->ndim >= 1 ? static_cast<int32_t>(c.index->level(1).dim_size) : 0;
            break;
        case 's': har_data_write_s_c::compute_sparsity_s(c.str_dat, c.index, c.nnon_zero, c.c_len); break;
        default: break;  // v or blank: nothing counted; the sparsity follows the count kept
    }
    // For character data this is the number of strings, since data_dim leaves out their length.
    const int64_t p = c.data_dim ? product(*c.data_dim) : 1;
    // 25 nonzero of 100 gives 0.75. A zero product gives 0 rather than a division by zero.
    c.sparsity = p == 0 ? 0.0f : 1.0f - static_cast<float>(c.nnon_zero) / static_cast<float>(p);
}

void data_container_destroy(data_container& dat) {
    // Gives up this container's share only; the array lives on while another shared_ptr holds it.
    dat.owned.reset();
    if (dat.should_release) {
        dat.r_dat = {};
        dat.d_dat = {};
        dat.i_dat = {};
        dat.q_dat = {};
        dat.l_dat = {};
        dat.c_dat = {};
        dat.str_dat = {};
    }
    indexing_types::indexer_release(dat.index);
    dat.data_dim.reset();
    // set_data refuses a container whose letter is not blank.
    dat.thisdata = ' ';
}

}  // namespace data_container_types
