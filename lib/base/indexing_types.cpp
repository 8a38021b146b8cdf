/*
 * Turns a box or a set of element maps over a flat array into a chain of loop levels that all move
 * one shared offset, and builds such maps from subset tables. indexer_init checks its arguments
 * before it allocates, because the steps themselves check nothing against the array. A level that
 * has run out steps its parent and then rewinds itself; the extra outermost level only raises the
 * end flag. Holders share an indexer through its reference count, and the last release deletes it.
 */
#include "base/indexing_types.h"

#include <string>

#include "base/termination.h"

namespace indexing_types {
namespace {

constexpr std::string_view init_name = "INDEXER_INIT";

// A call that does not describe a part of the array is an internal error. Should the
// error exit return, the callers give back results that visit nothing.
[[noreturn]] void report_bad_call(std::string_view caller, const std::string& text) {
    termination::error_stop(caller, "E-" + text, termination::internal_error);
}

// The checks of the arguments; an empty text when they describe a part of the array.
std::string argument_fault(std::span<const int32_t> dims, std::span<const int32_t> offset,
                           std::span<const int32_t> ntodo, std::span<const mappings> maps,
                           std::span<const int32_t> loop_order, std::optional<int32_t> vec_offset) {
    // The order of the checks matters: the lengths are compared before the loops below index all
    // the spans with the same t.
    const std::size_t n = dims.size();
    if (vec_offset && *vec_offset < 1) return "Indexer vector offset below 1";
    if (offset.size() != n || ntodo.size() != n || (!maps.empty() && maps.size() != n) ||
        (!loop_order.empty() && loop_order.size() != n)) {
        return "Indexer arguments differ in length";
    }
    if (!loop_order.empty()) {
        // With n entries, each within 1..n and none repeated, the loop order is a permutation, so
        // each dimension is stepped by exactly one level.
        std::vector<bool> seen(n, false);
        for (const int32_t t : loop_order) {
            if (t < 1 || static_cast<std::size_t>(t) > n || seen[t - 1]) return "Bad indexer loop order";
            seen[t - 1] = true;
        }
    }
    for (std::size_t t = 0; t < n; ++t) {
        const std::string dim = " in dimension " + std::to_string(t + 1);
        if (dims[t] < 0 || ntodo[t] < 0) return "Negative indexer extent or count" + dim;
        if (!maps.empty() && maps[t].map) {
            const std::vector<int64_t>& m = *maps[t].map;
            if (static_cast<int64_t>(m.size()) != ntodo[t]) return "Indexer map length differs from count" + dim;
            // Map positions need not ascend and may repeat; only their range is checked.
            for (const int64_t p : m) {
                if (p < 1 || p > dims[t]) return "Indexer map position outside the array" + dim;
            }
        } else if (ntodo[t] > 0 &&
                   (offset[t] < 1 || static_cast<int64_t>(offset[t]) + ntodo[t] - 1 > dims[t])) {
            return "Indexer box outside the array" + dim;
        }
    }
    return {};
}

// Product of the counts; the counts are checked non-negative, so overflow is the only fault.
bool count_product(std::span<const int32_t> ntodo, int64_t& product) {
    product = 1;
    for (const int32_t c : ntodo) {
        if (__builtin_mul_overflow(product, static_cast<int64_t>(c), &product)) return false;
    }
    return true;
}

indexer* make_levels(std::span<const int32_t> dims, int64_t nitertot) {
    auto* d = new indexer;
    d->ndim = static_cast<int32_t>(dims.size());
    d->dims.assign(dims.begin(), dims.end());
    d->nitertot = nitertot;
    d->increments.assign(dims.size(), 1);
    // The stride of a dimension is the product of the extents before it: extents 3, 4, 5 give
    // strides 1, 3, 12.
    for (std::size_t i = 1; i < dims.size(); ++i) d->increments[i] = d->dims[i - 1] * d->increments[i - 1];
    // One level more than there are dimensions. The vector must not be resized after this, since
    // the parent pointers set below point into it. With no dimensions only the end level remains,
    // and the single element is visited once.
    d->inds.resize(dims.size() + 1);
    for (std::size_t i = 0; i < d->inds.size(); ++i) {
        index_sub& l = d->inds[i];
        l.offset = &d->offset;
        l.at_end = &d->at_end;
        if (i + 1 < d->inds.size()) l.parent = &d->inds[i + 1];
    }
    d->inds.back().kind = step_kind::end;
    return d;
}

}  // namespace

void indexer_init(indexer*& d, std::span<const int32_t> dims, std::span<const int32_t> offset,
                  std::span<const int32_t> ntodo, std::span<const mappings> maps_in,
                  std::span<const int32_t> loop_order_in, std::optional<int32_t> vec_offset) {
    if (d != nullptr) {
        report_bad_call(init_name, "Indexer reference is not empty");
    }
    int64_t nitertot = 0;
    std::string fault = argument_fault(dims, offset, ntodo, maps_in, loop_order_in, vec_offset);
    if (fault.empty() && !count_product(ntodo, nitertot)) fault = "Indexer count too large";
    if (!fault.empty()) {
        report_bad_call(init_name, fault);
    }

    d = make_levels(dims, nitertot);
    d->offset = 1;
    bool contiguous = true;
    for (int32_t i = 1; i <= d->ndim; ++i) {
        const int32_t t = loop_order_in.empty() ? i : loop_order_in[i - 1];
        const std::size_t ti = static_cast<std::size_t>(t - 1);
        index_sub& l = d->level(i);
        // The offset already stands on position 1 of each level, so the first step moves to
        // position 2.
        l.pos = 2;
        l.increment = d->increments[ti];
        if (!maps_in.empty() && maps_in[ti].map) {
            const std::vector<int64_t>& m = *maps_in[ti].map;
            l.dim_size = static_cast<int64_t>(m.size());
            l.it_map.assign(m.size(), 0);
            // Entry 0 stays 0 because the first position is reached by the reset alone. Map 2, 5,
            // 3 with stride 1 gives steps 0, 3, -2 and a full decrement of 1: the offset goes from
            // 3 back to 2, and the step of 0 leaves it there.
            for (std::size_t j = 1; j < m.size(); ++j) l.it_map[j] = (m[j] - m[j - 1]) * l.increment;
            if (!m.empty()) {
                l.full_decrement = (m.back() - m.front()) * l.increment;
                d->offset += (m.front() - 1) * l.increment;
            }
            l.kind = step_kind::mapped;
            contiguous = false;
        } else {
            // A run can grow only while level i steps dimension i over its full extent; the first
            // partial, mapped or reordered level ends it for good. Extents 3, 4, 5 with counts 3,
            // 4, 2 give two contiguous levels and runs of 12 elements.
            contiguous = contiguous && i == t;
            if (contiguous && ntodo[ti] == dims[ti]) {
                ++d->nmemcontdim;
                d->nmemcontel *= ntodo[ti];
            } else {
                contiguous = false;
            }
            l.dim_size = ntodo[ti];
            // Unlike a mapped level, this takes off one stride more than the distance between
            // first and last position, because the step after a reset adds the stride again. Count
            // 3 with stride 1: from 3 back to 0, then on to 1.
            l.full_decrement = ntodo[ti] * l.increment;
            // An empty box has no first position; nothing is visited then.
            if (ntodo[ti] > 0) d->offset += (offset[ti] - 1) * l.increment;
            l.kind = step_kind::plain;
        }
    }
    if (vec_offset) d->offset += *vec_offset - 1;
    // Saved only after all levels and the vector offset have been added, as indexer_restart
    // returns to this value.
    d->initial_offset = d->offset;
    d->at_end = d->nitertot == 0;
}

void indexer_restart(indexer* d) {
    d->offset = d->initial_offset;
    d->at_end = d->nitertot == 0;
    // The positions must go back together with the offset; a level left part-way would wrap too
    // early and rewind by the wrong amount.
    for (int32_t i = 1; i <= d->ndim; ++i) d->level(i).pos = 2;
}

void indexer_retain(indexer*& d_out, indexer* d_in) {
    // Count the new holding first, so that retaining into a reference that already holds
    // the same indexer keeps it alive.
    if (d_in != nullptr) ++d_in->ref_count;
    indexer_release(d_out);
    d_out = d_in;
}

void indexer_release(indexer*& d) {
    if (d != nullptr && --d->ref_count == 0) delete d;
    d = nullptr;
}

namespace {

constexpr std::string_view mapping_name = "PROCESS_MAPPING";

// Entry n (from 1) of a subset table; an entry outside the table is an internal error
// (0 when the error exit returns).
int64_t table_entry(std::span<const int64_t> table, int64_t n, std::string_view table_name) {
    if (n < 1 || n > static_cast<int64_t>(table.size())) {
        report_bad_call(mapping_name,
                        "Entry " + std::to_string(n) + " outside " + std::string(table_name));
    }
    return table[static_cast<std::size_t>(n - 1)];
}

}  // namespace

void process_mapping(int32_t acdim, std::span<const int32_t> nssmap, std::span<const int32_t> ssdecn,
                     std::span<const int64_t> ssmp, std::span<const int64_t> ssmpst,
                     std::span<const int64_t> ssios, std::span<const int64_t> stposarray,
                     std::span<const int64_t> numtousearray, std::vector<mappings>& mapping,
                     std::vector<int64_t>& offset) {
    if (!mapping.empty()) report_bad_call(mapping_name, "Mapping is not empty");
    mapping.clear();
    offset.clear();
    const std::size_t n = acdim < 0 ? 0 : static_cast<std::size_t>(acdim);
    if (nssmap.size() < n || stposarray.size() < n || numtousearray.size() < n) {
        report_bad_call(mapping_name, "Mapping arguments shorter than ACDIM");
    }
    std::span<const int32_t> subsets = ssdecn;
    offset.assign(stposarray.begin(), stposarray.begin() + static_cast<std::ptrdiff_t>(n));
    mapping.assign(n, mappings{});
    for (std::size_t j = 0; j < n; ++j) {
        const int32_t count = nssmap[j];
        // The sign only selects the kind of entry; either way its magnitude is how many subset
        // numbers the dimension takes.
        const std::size_t used = static_cast<std::size_t>(count < 0 ? -count : count);
        if (used > subsets.size()) {
            report_bad_call(mapping_name, "Too few subset numbers");
        }
        const std::span<const int32_t> mine = subsets.first(used);
        // Each dimension consumes its numbers from the front of what is left. With nssmap 2, 0, -1
        // and ssdecn 5, 7, 3, dimension 1 takes 5 and 7, dimension 2 nothing and dimension 3 takes
        // 3.
        subsets = subsets.subspan(used);
        if (count > 0 && numtousearray[j] < 0) {
            report_bad_call(mapping_name, "Negative count of a mapped dimension");
        } else if (count > 0) {
            std::vector<int64_t>& m = mapping[j].map.emplace(static_cast<std::size_t>(numtousearray[j]));
            for (int64_t l = stposarray[j]; l < stposarray[j] + numtousearray[j]; ++l) {
                int64_t x = l;
                // Each subset's list begins in ssmp at its ssmpst entry, and the result of one map
                // is the position looked up in the next. If the list begins at 4 and x is 3, entry
                // 6 is read.
                for (const int32_t q : mine) x = table_entry(ssmp, table_entry(ssmpst, q, "SSMPST") + x - 1, "SSMP");
                m[static_cast<std::size_t>(l - stposarray[j])] = x;
            }
        } else {
            // A count of 0 makes this loop empty, so the first position stays as given in
            // stposarray.
            for (const int32_t q : mine) offset[j] += table_entry(ssios, q, "SSIOS");
        }
    }
}

}  // namespace indexing_types
