/*
 * Reads a header's data straight into part of a caller's array, after proving that the part lies
 * inside it. The thin entry points pack their arguments into a block_target and block_shape and
 * pass them down to getv3hacessd, which does the work. There the header's labelling is fetched
 * first, then the block is turned into parallel lists of extents, firsts, counts and maps and
 * checked against the array. An indexer built from those lists is registered with the header, the
 * read follows it, and the link is dropped before returning. A block that does not fit ends the
 * run, so the checks must stay ahead of the registration.
 */
#include "har/labelled_reads.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "base/fixed_text.h"
#include "base/indexing_types.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "har/block_storage.h"
#include "har/block_walk.h"
#include "har/create_header_methods.h"
#include "har/data_container_types.h"
#include "har/har_files.h"
#include "har/kv_header_interface.h"
#include "har/put_routines.h"
#include "har/read_header_methods.h"

namespace {

// Errors of the shared path carry this name whichever entry point was called, so a bad block given
// to getv3dvc is also reported under it.
constexpr std::string_view block_caller = "GetV3HACESSD";
// Limit tested on 8-byte values before they are narrowed to int32_t for the indexer.
constexpr int64_t max_i4 = std::numeric_limits<int32_t>::max();

// Callers write "return internal(...)" although nothing comes back; the form just makes the end of
// the path visible.
[[noreturn]] void internal(std::string_view caller, std::string_view text) {
    termination::error_stop(caller, text, termination::internal_error);
}

std::string trimmed(std::string_view s) { return std::string(fixed::trim(s)); }

// A block that leaves the caller's storage: its extents are the coefficient's as the model's
// description gives them.
bool outside_block(int32_t unit, std::string_view header, const std::string& detail) {
    // The call ends the run, so no value is produced; the bool result exists to let the checks
    // write "return outside_block(...)".
    block_storage::beyond_storage(block_caller, unit, header, "", detail);
}

// The chosen array of the target as the engine links it, its size and start position.
struct chosen_array {
    // Just one member is set by choose; the size and start below count elements of that same
    // array, with start counted from 1.
    data_container_types::data_arrays arrays;
    int64_t size = 0;
    int64_t start = 1;
    char echo_type = 'r';
};

// The last branch takes characters without testing the flag, so it relies on the caller having
// checked that exactly one target is chosen.
chosen_array choose(const block_target& t) {
    chosen_array c;
    if (t.readintosingle) {
        c.arrays.rdat = t.singlearr;
        c.size = static_cast<int64_t>(t.singlearr.size());
        c.start = t.singlearrstpos;
    } else if (t.readintodouble) {
        c.arrays.ddat = t.doublearr;
        c.size = static_cast<int64_t>(t.doublearr.size());
        c.start = t.doublearrstpos;
    } else if (t.readintoint) {
        c.arrays.idat = t.intarr;
        c.size = static_cast<int64_t>(t.intarr.size());
        c.start = t.intarrstpos;
        c.echo_type = 'i';
    } else {
        c.arrays.cdat = t.chararr;
        // Size and start are in characters, not strings. This matches block_fits, where the string
        // length is the first extent and so is part of the element count.
        c.size = static_cast<int64_t>(t.chararr.size());
        c.start = t.chararrstpos;
        c.echo_type = 'c';
    }
    return c;
}

// Takes the index from 0 and names the dimension from 1. The string dimension of character data is
// not counted, so k = 0 is always the block's own first dimension.
std::string dim_text(std::size_t k) { return " in dimension " + std::to_string(k + 1); }

// Extents, first positions, counts and maps of the view of the first n block dimensions
// (characters: the string dimension in front), every one checked against the block.
struct view_lists {
    // Parallel lists with one entry per dimension of the view: n entries for numbers, n + 1 for
    // characters. Something must be pushed to all four for each dimension or they fall out of
    // step.
    std::vector<int32_t> extents, firsts, counts;
    std::vector<indexing_types::mappings> maps;
};

bool block_lists(const block_target& t, int32_t n, const block_shape& s, const block_subset_maps& m,
                 int32_t unit, std::string_view header, view_lists& v) {
    if (t.readintochar) {
        if (t.lenstringsinmemory < 0 || t.lenstringstoread < 0 || t.lenstringstoread > t.lenstringsinmemory) {
            return outside_block(unit, header, "strings of " + std::to_string(t.lenstringstoread) + " characters read into strings of " +
                                             std::to_string(t.lenstringsinmemory));
        }
        // With strings of 12 characters in memory and 8 to read, the entry is extent 12, first 1,
        // count 8: the view steps 12 characters from string to string and covers characters 1 to 8
        // of each.
        v.extents.push_back(t.lenstringsinmemory);
        v.firsts.push_back(1);
        v.counts.push_back(t.lenstringstoread);
        v.maps.emplace_back();
    }
    std::vector<indexing_types::mappings> mapping;
    std::vector<int64_t> offset;
    // Gives each dimension either a map of positions or a plain starting offset; the loop below
    // tests whichever applies.
    indexing_types::process_mapping(n, m.nssmap, m.ssdecn, m.ssmp, m.ssmpst, m.ssios, s.stposarray, s.hmtoreadarray,
                                    mapping, offset);
    if (mapping.size() != static_cast<std::size_t>(n) || offset.size() != static_cast<std::size_t>(n)) return false;
    for (std::size_t k = 0; k < mapping.size(); ++k) {
        const int64_t extent = s.dimarray[k];
        const int64_t count = s.hmtoreadarray[k];
        // Must come before the casts at the end of the loop, which would otherwise cut larger
        // values silently.
        if (extent < 0 || extent > max_i4 || count < 0 || count > max_i4) {
            return outside_block(unit, header, "extent " + std::to_string(extent) + " or count " + std::to_string(count) +
                                             " beyond 4 bytes" + dim_text(k));
        }
        if (mapping[k].map) {
            // Every entry of the map is tested, not just the first count of them. With extent 10,
            // a map 2, 5, 11 is refused at 11.
            for (const int64_t p : *mapping[k].map) {
                // Positions count from 1, so 0 is refused as well.
                if (p < 1 || p > extent) {
                    return outside_block(unit, header, "subset-map position " + std::to_string(p) + " not in 1.." +
                                                     std::to_string(extent) + dim_text(k));
                }
            }
        } else if (count > 0 && (offset[k] < 1 || offset[k] + count - 1 > extent)) {
            return outside_block(unit, header, "positions " + std::to_string(offset[k]) + " to " +
                                             std::to_string(offset[k] + count - 1) + " not in 1.." +
                                             std::to_string(extent) + dim_text(k));
        }
        v.extents.push_back(static_cast<int32_t>(extent));
        // A mapped dimension gets its positions from the map, so its first is 1. An empty one also
        // gets 1, because its offset was never checked and might not fit in 4 bytes.
        v.firsts.push_back(mapping[k].map || count == 0 ? 1 : static_cast<int32_t>(offset[k]));
        v.counts.push_back(static_cast<int32_t>(count));
        // The move comes last because the lines above still look at the map.
        v.maps.push_back(std::move(mapping[k]));
    }
    return true;
}

// The whole block, from the start position, must lie within the array.
bool block_fits(const chosen_array& c, const view_lists& v, int32_t unit, std::string_view header) {
    // Multiplies the full extents, not the counts, so the whole block must fit even when a small
    // part is read. Strings of 12 characters in a 4 by 3 block give 144.
    int64_t elements = 1;
    for (const int32_t e : v.extents) {
        if (__builtin_mul_overflow(elements, static_cast<int64_t>(e), &elements)) {
            return outside_block(unit, header, "block larger than 8-byte sizes");
        }
    }
    // For 50 elements in an array of 100, start 51 passes (50 > 50 is false) and start 52 is
    // refused. When the block is larger than the array the right side is negative, so no start
    // passes. The 4-byte limit is there because the start is narrowed for the indexer.
    if (c.start < 1 || c.start > max_i4 || c.start - 1 > c.size - elements) {
        return outside_block(unit, header, "block of " + std::to_string(elements) + " elements from position " +
                                         std::to_string(c.start) + " in an array of " + std::to_string(c.size));
    }
    return true;
}

// Gives up the link from the header's data subheader to the caller's array.
void release_target(int32_t unit, std::string_view header) {
    // Looks up the same default subheader that the registration used; if the lookup leaves the
    // reference empty there is nothing to release.
    header_info_types::header_info_ref info;
    har_files::get_subheader_info(unit, header, std::nullopt, info);
    if (info) data_container_types::data_container_destroy(info->in_data);
}

}  // namespace

void getv3hacessd(int32_t readunit, std::string_view header, const block_target& target, const block_shape& shape,
                  bool dumpv3data, int32_t /*dumpunit*/, const block_subset_maps& maps, bool report,
                  std::string& lname, int32_t& numdimonfile, bool /*readse*/,
                  kvbas1_procedures::tphasetandeltinfo& thishasetandeltinfo,
                  kvbas1_procedures::tphabasicinfo& thishabasicinfo, std::string& errmes) {
    static const kv_callinfo::routine_name name{"GetV3HACESSD"};
    kv_callinfo::call_frame frame(name);
    // The flags add up as 0 or 1 each, so this rejects both no target and several targets, as
    // choose requires.
    const int chosen = target.readintosingle + target.readintodouble + target.readintoint + target.readintochar;
    if (chosen != 1) return internal(block_caller, "E-Problem with ReadInto logicals");
    if (dumpv3data) return internal(block_caller, "E-Depracted call with dumpv3");
    if (!har_files::file_has_header(readunit, header)) {
        kv_output::kv_to_out('t', 0, "\\\\n There is no header \"", trimmed(header), "\" on the file.");
        termination::error_stop(block_caller, "E-HEADER NOT FOUND", termination::ordinary_error);
    }

    std::vector<int32_t> dims;
    kv_header_interface::header_info_request request;
    // Only the long name and the dimensions are asked for; the other outputs stay null and are
    // left alone.
    request.lname = &lname;
    request.dims = &dims;
    kv_header_interface::get_header_info(readunit, header, std::nullopt, request);
    numdimonfile = static_cast<int32_t>(dims.size());
    kv_header_interface::translate_header_info(readunit, header, std::nullopt, &thishabasicinfo, &thishasetandeltinfo);

    // The block may have more dimensions than the header. The search runs down from 15 to the last
    // extent above 1: a 2-dimensional header with extents 4, 3, 5, 1, ... gives n = 3, so the
    // first position in dimension 3 picks the slice to fill.
    int32_t n = numdimonfile;
    for (int32_t k = static_cast<int32_t>(shape.dimarray.size()); k > n; --k) {
        if (shape.dimarray[static_cast<std::size_t>(k - 1)] > 1) {
            n = k;
            break;
        }
    }
    // Only the header's own dimension count can trigger this. It guards the indexing of the
    // 15-entry arrays in block_lists.
    if (n > static_cast<int32_t>(shape.dimarray.size())) {
        return internal(block_caller, "E-Header '" + trimmed(header) + "' has more dimensions than a block holds");
    }

    const chosen_array array = choose(target);
    view_lists v;
    // The order matters: block_fits multiplies the extents that block_lists has just collected.
    if (!block_lists(target, n, shape, maps, readunit, header, v) || !block_fits(array, v, readunit, header)) return;
    block_walk::scoped_indexer view;
    indexing_types::indexer_init(view.ix, v.extents, v.firsts, v.counts, v.maps, {},
                                 static_cast<int32_t>(array.start));
    // The read below is given only the unit and the header, so the destination and the view have
    // to be attached to the header beforehand.
    create_header_methods::register_header_data_obj(readunit, header, std::nullopt, array.arrays, view.ix,
                                                    std::nullopt);
    read_header_methods::read_header_data(readunit, header);
    // Without this the header would stay linked to the caller's array after the call has returned.
    release_target(readunit, header);

    if (report) {
        // Reports the n dimensions of the view, which may exceed numdimonfile. Both real targets
        // are echoed as 'r'.
        rprwhsv3("r", std::string(1, array.echo_type), n, shape.hmtoreadarray, target.lenstringstoread, true, header,
                 78, errmes);
    }
}

void getv3hacess(int32_t readunit, std::string_view header, const block_target& target, const block_shape& shape,
                 const block_subset_maps& maps, bool report, std::string& lname, int32_t& numdimonfile, bool readse,
                 kvbas1_procedures::tphasetandeltinfo& thishasetandeltinfo,
                 kvbas1_procedures::tphabasicinfo& thishabasicinfo, std::string& errmes) {
    static const kv_callinfo::routine_name name{"GetV3HACESS"};
    kv_callinfo::call_frame frame(name);
    getv3hacessd(readunit, header, target, shape, false, 0, maps, report, lname, numdimonfile, readse,
                 thishasetandeltinfo, thishabasicinfo, errmes);
}

void getv3hace(int32_t readunit, std::string_view header, const block_target& target, const block_shape& shape,
               bool report, std::string& lname, int32_t& numdimonfile, bool readse,
               kvbas1_procedures::tphasetandeltinfo& thishasetandeltinfo,
               kvbas1_procedures::tphabasicinfo& thishabasicinfo, std::string& errmes) {
    static const kv_callinfo::routine_name name{"GetV3HACE"};
    kv_callinfo::call_frame frame(name);
    // The empty maps hold 0 for every dimension, so the first positions in shape are used without
    // maps or offsets.
    getv3hacess(readunit, header, target, shape, block_subset_maps{}, report, lname, numdimonfile, readse,
                thishasetandeltinfo, thishabasicinfo, errmes);
}

void getv3dvc(int32_t readunit, std::string_view header, const block_sizes& dimarray, std::span<double> doublearr,
              int64_t doublearrstpos, const block_sizes& stposarray, const block_sizes& hmtoreadarray, bool report,
              std::string& lname, std::string& errmes) {
    static const kv_callinfo::routine_name name{"GETV3DVC"};
    kv_callinfo::call_frame frame(name);
    block_target target;
    target.readintodouble = true;
    target.doublearr = doublearr;
    target.doublearrstpos = doublearrstpos;
    // The records are filled by the read in any case, so locals receive them and are dropped; the
    // long name still reaches the caller.
    kvbas1_procedures::tphasetandeltinfo setel;
    kvbas1_procedures::tphabasicinfo basic;
    int32_t numdim = 0;
    // The three arrays have the same type and are matched to block_shape by position, so a swapped
    // pair would still compile.
    getv3hacess(readunit, header, target, block_shape{dimarray, stposarray, hmtoreadarray}, block_subset_maps{},
                report, lname, numdim, false, setel, basic, errmes);
}

void getv3cvc(int32_t readunit, std::string_view header, const block_sizes& dimarray, int64_t sizechararray,
              int64_t chararrstpos, int32_t lenstringsinmemory, int32_t charstpos, int32_t lenstringstoread,
              const block_sizes& stposarray, const block_sizes& hmtoreadarray, bool report, std::string& lname,
              std::string& errmes, std::span<char> chararr) {
    static const kv_callinfo::routine_name name{"GETV3CVC"};
    kv_callinfo::call_frame frame(name);
    int64_t characters = 0;
    // Negative sizes are refused first, since two of them would multiply to a plausible positive
    // total. 10 strings of 12 characters need at least 120 characters in chararr.
    if (sizechararray < 0 || lenstringsinmemory < 0 ||
        __builtin_mul_overflow(sizechararray, static_cast<int64_t>(lenstringsinmemory), &characters) ||
        characters > static_cast<int64_t>(chararr.size())) {
        return internal("GETV3CVC", "E-Array of strings smaller than its declared size");
    }
    block_target target;
    target.readintochar = true;
    // Cuts the span to the declared size, so the block is checked against that and not against a
    // larger buffer. The test above guarantees that this many characters exist, which first()
    // requires.
    target.chararr = chararr.first(static_cast<std::size_t>(characters));
    target.chararrstpos = chararrstpos;
    target.lenstringsinmemory = lenstringsinmemory;
    target.charstpos = charstpos;
    target.lenstringstoread = lenstringstoread;
    kvbas1_procedures::tphasetandeltinfo setel;
    kvbas1_procedures::tphabasicinfo basic;
    int32_t numdim = 0;
    getv3hacess(readunit, header, target, block_shape{dimarray, stposarray, hmtoreadarray}, block_subset_maps{},
                report, lname, numdim, false, setel, basic, errmes);
}
