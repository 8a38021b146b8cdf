/*
 * Reads one slice of a numeric header, chosen by the name of a set element, into a caller's array
 * of 4-byte reals. The header's metadata is compiled first and searched for the element, which
 * gives a dimension and a position. The whole header is then read into a temporary vector, and an
 * indexer restricted to that position picks out the values to copy. Problems with the request come
 * back as text in the caller's message, while lack of room has a flag of its own and calls that
 * break the preconditions go to the error stop.
 */
#include "har/slice_reads.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "base/char_helpers.h"
#include "base/fixed_text.h"
#include "base/indexing_types.h"
#include "base/kv_callinfo.h"
#include "base/termination.h"
#include "har/block_walk.h"
#include "har/create_header_methods.h"
#include "har/data_container_types.h"
#include "har/har_files.h"
#include "har/kv_header_interface.h"
#include "har/read_header_methods.h"

namespace {

constexpr std::string_view caller = "GTRSLC";

using kv_header_interface::har_meta_type;

// The dimension (from 1) of the slice and the element's position in it, or why there is none.
struct slice_place {
    // Dimensions count from 1, so 0 marks a place that was not found, and `refusal` then holds the
    // reason.
    int32_t dim = 0;
    int32_t pos = 0;
    std::string refusal;
};

slice_place refuse(std::string text) { return slice_place{0, 0, std::move(text)}; }

// The search sets slicedim at the first match, as a refused second match leaves it.
slice_place find_slice(har_meta_type& meta, std::string_view header, std::string_view element, int32_t& slicedim,
                       bool knowslicedim) {
    if ((meta.data_type != 'r' && meta.data_type != 'd') || !meta.setnames) {
        return refuse(" Header must be numeric and contain full set and element labelling");
    }
    const int32_t nsets = static_cast<int32_t>(meta.setnames->size());
    // Each set name must have a dimension, since the loop below indexes dims with the set's
    // number.
    if (nsets > static_cast<int32_t>(meta.dims.size()) ||
        (knowslicedim && (slicedim < 1 || slicedim > nsets))) {
        termination::error_stop(caller, "E-Slice dimension not among the header's dimensions",
                                termination::internal_error);
        return refuse("");
    }
    // A known dimension narrows the search to that one set, so an unsuitable set elsewhere does
    // not lead to a refusal.
    const int32_t first = knowslicedim ? slicedim : 1;
    const int32_t last = knowslicedim ? slicedim : nsets;
    const std::string_view wanted = fixed::trim(element);
    slice_place found;
    std::string errmes;
    for (int32_t k = first; k <= last; ++k) {
        const std::size_t j = static_cast<std::size_t>(k - 1);
        if (meta.argstatus[j] == 'u') {
            return refuse(" All sets must have known elements but set " +
                          std::string(fixed::trim((*meta.setnames)[j].chars())) + " does not");
        }
        // A set's elements lie consecutively in stel from startinstel on: with a start of 11,
        // element 3 is entry 13.
        for (int64_t i = 1; i <= meta.dims[j]; ++i) {
            const m_str::str name = kv_list_str::list_str_get(meta.stel, static_cast<int32_t>(meta.startinstel[j] + i - 1));
            bool same = false;
            icceq2(name.chars(), wanted, same, errmes);
            if (!same) continue;
            // The search goes on after a match so that a second one, in the same set or another,
            // is refused as ambiguous.
            if (found.dim != 0) return refuse(" Found two slice elements in header.");
            found.dim = k;
            found.pos = static_cast<int32_t>(i);
            slicedim = k;
        }
    }
    if (found.dim == 0) return refuse(" Slice element not found in header \"" + std::string(header) + "\".");
    return found;
}

// The header's values as 4-byte reals, in its own shape.
std::vector<float> whole_header(int32_t unit, std::string_view header, const std::vector<int32_t>& dims) {
    std::vector<float> values;
    try {
        values.assign(static_cast<std::size_t>(data_container_types::product(dims)), 0.0f);
    } catch (const std::bad_alloc&) {
        termination::error_stop(caller, "E-No memory for the header's values", termination::allocation_error);
    }
    // The view covers the full shape, starting at 1 in each dimension, so the values arrive in the
    // order in which read_slice later indexes them.
    block_walk::scoped_indexer view;
    const std::vector<int32_t> firsts(dims.size(), 1);
    indexing_types::indexer_init(view.ix, dims, firsts, dims);
    data_container_types::data_arrays arrays;
    // The span points into `values`, so the vector must not be resized between here and the read.
    arrays.rdat = std::span<float>(values);
    create_header_methods::register_header_data_obj(unit, header, std::nullopt, arrays, view.ix, std::nullopt);
    read_header_methods::read_header_data(unit, header);
    header_info_types::header_info_ref info;
    har_files::get_subheader_info(unit, header, std::nullopt, info);
    if (info) data_container_types::data_container_destroy(info->in_data);
    return values;
}

// Steps 7 to 10 once the slice is found: room, read, copy and sizes. Returns why the slice
// cannot be read, or nothing.
std::string read_slice(int32_t unit, std::string_view header, const har_meta_type& meta, const slice_place& place,
                       std::span<float> array, int32_t arrst, std::span<int32_t> nels, bool& sliceok,
                       bool& okbutnotroomtoread) {
    std::vector<int32_t> dims(meta.dims.begin(), meta.dims.end());
    std::vector<int32_t> sizes = dims;
    // The sliced dimension stays with size 1 instead of being removed: dims 4, 3, 5 sliced in
    // dimension 2 give 4, 1, 5.
    sizes[static_cast<std::size_t>(place.dim - 1)] = 1;
    // The header comes from the user's file: a slice of more dimensions than the caller takes
    // is a problem with the request, not with the program.
    std::size_t used = sizes.size();
    while (used > 0 && sizes[used - 1] == 1) --used;
    // Trailing sizes of 1 are not counted, but inner ones are: 4, 3, 1 needs two entries in nels,
    // and 4, 1, 5 needs three.
    if (used > nels.size()) {
        return " Slice has " + std::to_string(used) + " dimensions but at most " + std::to_string(nels.size()) +
               " can be read.";
    }
    if (arrst < 1) {
        termination::error_stop(caller, "E-Slice start position below 1", termination::internal_error);
    }
    const int64_t count = data_container_types::product(sizes);
    // The signed difference may go negative when the slice is larger than the array. With 30
    // elements and a slice of 20, arrst may be at most 11. The check comes before the header's
    // values are read.
    if (arrst - 1 > static_cast<int64_t>(array.size()) - count) {
        okbutnotroomtoread = true;
        return {};
    }
    const std::vector<float> values = whole_header(unit, header, dims);
    std::vector<int32_t> firsts(dims.size(), 1);
    // The walk starts at the slice's position in its dimension and, with size 1 there, stays on
    // it.
    firsts[static_cast<std::size_t>(place.dim - 1)] = place.pos;
    block_walk::scoped_indexer walk;
    indexing_types::indexer_init(walk.ix, dims, firsts, sizes);
    std::size_t to = static_cast<std::size_t>(arrst - 1);
    while (!walk.ix->at_end) {
        // The indexer's offset counts from 1 within the whole header, while `to` runs through the
        // caller's array without gaps.
        array[to++] = values[static_cast<std::size_t>(walk.ix->offset - 1)];
        walk.ix->level(1).do_increment();
    }
    sliceok = true;
    // Entries beyond the slice's dimensions become 1, so the product of nels is the number of
    // values copied.
    std::fill(nels.begin(), nels.end(), 1);
    for (std::size_t k = 0; k < sizes.size() && k < nels.size(); ++k) nels[k] = sizes[k];
    return {};
}

}  // namespace

void gtrslc(int32_t unit, std::string_view header, std::string_view element, int32_t& slicedim, bool knowslicedim,
            std::span<float> array, std::string_view /*dname*/, int32_t arrst, std::span<int32_t> nels,
            std::string& lname, bool /*report*/, bool& sliceok, bool& okbutnotroomtoread, std::string& mes,
            std::string& /*errmes*/) {
    static const kv_callinfo::routine_name name{"GTRSLC"};
    kv_callinfo::call_frame frame(name);
    // Both flags are cleared first because a refused slice returns without setting them.
    sliceok = false;
    okbutnotroomtoread = false;
    fixed::assign(mes, "");
    har_meta_type meta;
    kv_header_interface::compile_har_meta_data(unit, header, "DATA", meta);
    fixed::assign(lname, meta.longname.chars());
    const slice_place place = find_slice(meta, header, element, slicedim, knowslicedim);
    if (place.dim == 0) {
        fixed::assign(mes, place.refusal);
    } else {
        // The text is empty on success and also when there is no room, so a caller has to look at
        // the flags to tell these two apart.
        fixed::assign(mes, read_slice(unit, header, meta, place, array, arrst, nels, sliceok, okbutnotroomtoread));
    }
    // Reached after a refusal as well as after a read, so the metadata is released on both paths.
    kv_header_interface::destroy_meta(meta);
}
