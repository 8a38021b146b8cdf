/*
 * Describes a block of an array to the file index and has it written as one header, or copies the
 * block straight into another array. A write narrows the 8-byte sizes, lays an indexer over the
 * block, registers the data and its names and labelling under the header, and then calls the
 * header writer, which works from what is registered. So every registration has to come before
 * that call, and the indexer must live until it returns. Copying branches off early and registers
 * nothing.
 */
#include "har/putheaders.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <optional>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kvbas1_variables.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "har/block_storage.h"
#include "har/block_walk.h"
#include "har/create_header_methods.h"
#include "har/har_data_write.h"
#include "har/put_routines.h"
#include "har/typed_blocks.h"

namespace putheaders {
namespace {

using data_container_types::data_arrays;

// Length that put7re demands of its size, position and count vectors, and the most dimensions it
// will label.
constexpr int32_t v1_dims = 7;
// Upper bound on numdims and coeffdim, and on the number of sizes handed to the echo line.
constexpr int32_t most_dims = kvbas1_procedures::max_args;
constexpr int32_t echo_width = 78;

// The bool lets a check end in one return statement. The body has no return of its own, so it
// relies on error_stop not coming back.
bool stop(std::string_view caller, std::string_view text) {
    termination::error_stop(caller, text, termination::internal_error);
}

// A caller's vector must reach the dimensions it describes.
bool long_enough(std::size_t size, int64_t needed, std::string_view caller, std::string_view what) {
    // The size is made signed so that a needed count of 0 or less passes even for an empty vector,
    // instead of turning into a huge unsigned number.
    if (needed <= static_cast<int64_t>(size)) return true;
    return stop(caller, std::string(what) + " has " + std::to_string(size) + " entries, " + std::to_string(needed) +
                            " needed");
}

// The first n values in 4 bytes, as the iterator and the labelling take them.
std::optional<std::vector<int32_t>> narrowed(std::span<const int64_t> v, int32_t n, std::string_view caller,
                                             std::string_view what) {
    // A null result means that the check failed. An n of 0 gives an empty vector that is not null,
    // so callers test the optional and not the length.
    if (!long_enough(v.size(), n, caller, what)) return std::nullopt;
    std::vector<int32_t> out;
    for (int32_t k = 0; k < n; ++k) {
        const int64_t x = v[static_cast<std::size_t>(k)];
        // The range is tested before the cast, which would otherwise wrap silently: 3000000000
        // would become -1294967296.
        if (x < std::numeric_limits<int32_t>::min() || x > std::numeric_limits<int32_t>::max()) {
            stop(caller, std::string(what) + " value " + std::to_string(x) + " does not fit in 4 bytes");
            return std::nullopt;
        }
        out.push_back(static_cast<int32_t>(x));
    }
    return out;
}

// The registration only reads the caller's array; the container's views serve reads too.
template <class T>
std::span<T> writable(std::span<const T> s) {
    // Constness is dropped to fit the type of the container's views. Nothing may be stored through
    // the result, since the caller's array may really be constant.
    return {const_cast<T*>(s.data()), s.size()};
}

// DATA is the entry name both writers give set_header_data_obj, and both register it before the
// first call here. The name must stay the same in all these places.
void attach(int32_t unitnr, std::string_view header, const m_str::str& key) {
    create_header_methods::add_header_friend(unitnr, header, "DATA", key.chars());
}

void register_long_name(int32_t unitnr, std::string_view header, std::string_view lname) {
    m_str::str key;
    // The call fills key with the name of the stored part, so attach has to come after it. The two
    // functions below work the same way.
    create_header_methods::set_header_lname_via_hname(unitnr, header, lname, key);
    attach(unitnr, header, key);
}

void register_coefficient(int32_t unitnr, std::string_view header, std::string_view csname) {
    m_str::str key;
    create_header_methods::set_header_sname_via_hname(unitnr, header, csname, key);
    attach(unitnr, header, key);
}

void register_labelling(int32_t unitnr, std::string_view header, const create_header_methods::setel_info& s) {
    m_str::str key;
    create_header_methods::set_header_setel_info_via_hname(unitnr, header, s, key);
    attach(unitnr, header, key);
}

// Per-argument entries for `n` arguments: the first `given` values, 0 beyond.
template <class T, class U>
std::vector<T> padded(std::span<const U> v, int32_t given, int32_t n) {
    // given must lie within v. With the values 5 and 9, given 2 and n 4, the result is 5, 9, 0, 0.
    // A given above n is not cut back.
    std::vector<T> out(v.begin(), v.begin() + given);
    if (given < n) out.resize(static_cast<std::size_t>(n), T{0});
    return out;
}

// The labelling's counts, and the vectors reach what they describe.
bool labelling_fits(const put7re_args& a) {
    constexpr std::string_view caller = "put7re";
    // The counts are tested before the lengths because put7re uses them as iterator offsets and as
    // a loop bound.
    if (a.acdim < 0 || a.acdim > v1_dims || a.ddset < 0 || a.mmel < 0) {
        return stop(caller, "Bad labelling counts: acdim " + std::to_string(a.acdim) + ", ddset " +
                                std::to_string(a.ddset) + ", mmel " + std::to_string(a.mmel));
    }
    // With mmel above 0 this also ensures that stel has a first name, from which put7re takes the
    // name length.
    return long_enough(a.stname.size(), a.acdim, caller, "stname") &&
           long_enough(a.stelst.size(), a.acdim, caller, "stelst") &&
           long_enough(a.elno.size(), a.ddset, caller, "elno") && long_enough(a.elad.size(), a.ddset, caller, "elad") &&
           long_enough(a.stel.size(), a.mmel, caller, "stel");
}


// The letters of the flags that are set, in their places, moved left past leading blanks.
std::string type_field(std::initializer_list<std::pair<bool, char>> flags) {
    std::string f;
    for (const auto& [set, letter] : flags) f += set ? letter : ' ';
    // With only the second of four flags set, the field is a blank, d and two blanks; lead is 1
    // and the result is d and three blanks. When no flag is set the search gives npos, which min
    // turns into the full length, so the field stays blank. The number of blanks never changes,
    // and the caller counts the flags by it.
    const std::size_t lead = std::min(f.find_first_not_of(' '), f.size());
    return f.substr(lead) + std::string(lead, ' ');
}

// The source's letter (r, d, i, c) and the copy target's (r, d, i; blank for none).
bool determine_in_out_types(const putv3haess_args& a, char& in, char& out) {
    constexpr std::string_view caller = "determine_in_out_types";
    const std::string from = type_field(
        {{a.writefromsingle, 'r'}, {a.writefromdouble, 'd'}, {a.writefromint, 'i'}, {a.writefromchar, 'c'}});
    // One source leaves exactly three blanks. No source leaves four and two sources leave two, and
    // both stop the run.
    if (std::count(from.begin(), from.end(), ' ') != 3) return stop(caller, "Multiple From arguments: " + from);
    // The pair that is never set pads the field to four places, so the blanks count as they do for
    // the source. Four blanks are allowed here: out is then blank, which sends putv3haess on to
    // write the file.
    const std::string to = type_field(
        {{a.copytooutarray, 'r'}, {a.copytooutarraydbl, 'd'}, {a.copytooutintarray, 'i'}, {false, ' '}});
    if (std::count(to.begin(), to.end(), ' ') < 3) return stop(caller, "Multiple Copy arguments: " + to);
    in = from.front();
    out = to.front();
    return true;
}

// The block copy of each (source, target) pair; integer targets take integers only.
void copy_from(const typed_blocks::copy_block& b, std::span<const float> source, const putv3haess_args& a, char out) {
    if (out == 'r') return har_data_write_r_r::copy_header_r_r(b, source, a.outarray);
    if (out == 'd') return har_data_write_r_d::copy_header_r_d(b, source, a.outarraydbl);
    // Reached for an integer target, as the real targets have returned above.
    stop("PUTV3HAESS", "no real to int or char");
}

void copy_from(const typed_blocks::copy_block& b, std::span<const double> source, const putv3haess_args& a,
               char out) {
    if (out == 'd') return har_data_write_d_d::copy_header_d_d(b, source, a.outarraydbl);
    if (out == 'r') return har_data_write_d_r::copy_header_d_r(b, source, a.outarray);
    stop("PUTV3HAESS", "no double to int or char");
}

void copy_from(const typed_blocks::copy_block& b, std::span<const int32_t> source, const putv3haess_args& a,
               char out) {
    if (out == 'i') return har_data_write_i_i::copy_header_i_i(b, source, a.outintarray);
    if (out == 'r') return har_data_write_i_r::copy_header_i_r(b, source, a.outarray);
    // Only d is left here: out is r, d, i or blank, and blank never gets as far as a copy.
    har_data_write_i_d::copy_header_i_d(b, source, a.outarraydbl);
}

void copy_block_out(const putv3haess_args& a, char in, char out, std::span<const int32_t> nssmap) {
    if (in == 'c') {
        stop("putheaders", "String copy NYI");
        return;
    }
    // The target's extents are demanded for the gaps style alone, so a caller using the other
    // style may leave them empty.
    if (fixed::trim(a.copystyle) == "gaps" &&
        !long_enough(a.outarraydims.size(), a.numdims, "PUTV3HAESS", "outarraydims")) {
        return;
    }
    typed_blocks::copy_block b;
    b.acdim = a.numdims;
    b.copystyle = a.copystyle;
    b.nssmap = nssmap;
    b.ssdecn = a.ssdecn;
    b.ssmp = a.ssmp;
    b.ssmpst = a.ssmpst;
    b.ssios = a.ssios;
    b.numtousearray = a.hmtowritearray;
    b.dimarray = a.dimarray;
    b.stposarray = a.stposarray;
    b.dimoutarray = a.outarraydims;
    // Size and start position are set together, so that the start always belongs to the array
    // chosen. Each target type has its own start field in the arguments.
    const auto target = [&b](std::size_t size, int64_t start) {
        b.sizeoutarray = static_cast<int64_t>(size);
        b.stposoutarray = start;
    };
    if (out == 'r') {
        target(a.outarray.size(), a.outarraystartpos);
    } else if (out == 'd') {
        target(a.outarraydbl.size(), a.outarraydblstartpos);
    } else {
        target(a.outintarray.size(), a.outintarraystartpos);
    }
    switch (in) {
        case 'r': return copy_from(b, a.singlearr, a, out);
        case 'd': return copy_from(b, a.doublearr, a, out);
        // Only i can arrive here, since c has returned at the top.
        default: return copy_from(b, a.intarr, a, out);
    }
}

// The array of type `in` must hold the whole block of extents `dims` (the coefficient's).
bool fits_storage(const putheaders::putv3haess_args& a, char in, const std::vector<int32_t>& dims) {
    // The size is compared with the declared extents and not with the counts of the block. A 2 x 3
    // block of a 10 x 20 array still needs all 200 elements. For strings the unit is the
    // character.
    const std::size_t size = in == 'r' ? a.singlearr.size()
                             : in == 'd' ? a.doublearr.size()
                             : in == 'i' ? a.intarr.size()
                                         : a.chararr.size();
    // Starting from 1 makes an array without dimensions need one element.
    int64_t elements = 1;
    for (const int32_t e : dims) {
        // A negative extent counts as 0. The builtin returns true when the product leaves the
        // 8-byte range, so a wrapped product never reaches the comparison below.
        if (__builtin_mul_overflow(elements, static_cast<int64_t>(std::max(e, 0)), &elements)) {
            block_storage::beyond_storage("PUTV3HAESS", a.unitnr, a.header, a.lname, "block larger than 8-byte sizes");
        }
    }
    // The cast to unsigned is harmless: the extents are clamped at 0 and overflow is caught, so
    // elements is not negative.
    if (static_cast<uint64_t>(elements) <= size) return true;
    block_storage::beyond_storage("PUTV3HAESS", a.unitnr, a.header, a.lname,
                           "block of " + std::to_string(elements) + " elements from position 1 in an array of " +
                               std::to_string(size));
}

// The labelling of `hsei` for its coeffdim arguments.
bool labelling_of(const kvbas1_procedures::tphasetandeltinfo& h, std::span<const int64_t> counts,
                  create_header_methods::setel_info& s) {
    constexpr std::string_view caller = "PUTV3HAESS";
    // A negative coeffdim is taken as no arguments, which gives an empty labelling and no error.
    const int32_t n = std::max(h.coeffdim, 0);
    if (n > most_dims) return stop(caller, "coeffdim " + std::to_string(n) + " above " + std::to_string(most_dims));
    // The counts are those of the block being written, so the labelling describes what goes on
    // file and not the whole coefficient.
    const auto dims = narrowed(counts, n, caller, "hmtowritearray");
    const auto addresses = narrowed(h.argelad, n, caller, "argelad");
    const auto numbers = narrowed(h.argelno, n, caller, "argelno");
    if (!dims || !addresses || !numbers) return false;
    s.setnames.assign(h.setnames.begin(), h.setnames.begin() + n);
    s.argstatus.assign(h.argstatus.begin(), h.argstatus.begin() + n);
    // The names are one run of characters, cut every lenstringsinstel characters. A missing run or
    // a length below 1 means that there are no names.
    if (h.stel && h.lenstringsinstel >= 1) {
        s.elements = std::string_view(h.stel->data(), h.stel->size());
        s.lenelements = h.lenstringsinstel;
    } else {
        s.elements = {};  // no names: an argument that needs one is refused
        s.lenelements = 1;
    }
    // The addresses were narrowed for the range check and are widened again here, as put7re also
    // supplies them in 8 bytes.
    s.elemaddr.assign(addresses->begin(), addresses->end());
    s.arraydims = *dims;
    s.elementnums = *numbers;
    return true;
}

}  // namespace

void put7re(const put7re_args& a, std::string& errmes) {
    constexpr std::string_view caller = "put7re";
    // All seven entries of each vector are read, whatever acdim is, so dimensions that are not
    // labelled need an extent, a position and a count as well.
    const auto dims = narrowed(a.dimarr, v1_dims, caller, "dimarr");
    const auto first = narrowed(a.stposarray, v1_dims, caller, "stposarray");
    const auto counts = narrowed(a.hmtowritearray, v1_dims, caller, "hmtowritearray");
    if (!dims || !first || !counts) return;
    // Checked before the header is registered, and skipped without writse, when the labelling
    // fields are not read.
    if (a.writse && !labelling_fits(a)) return;

    block_walk::scoped_indexer iter;
    indexing_types::indexer_init(iter.ix, *dims, *first, *counts);
    data_arrays arrays;
    arrays.rdat = writable(a.arr);
    // The type r is both that of the array and that asked for on file. The indexer goes along
    // because the header writer walks the block through it.
    create_header_methods::set_header_data_obj(a.unitnr, a.header, 'r', "DATA", arrays, iter.ix, std::nullopt);
    register_coefficient(a.unitnr, a.header, a.csname);
    if (a.writse) {
        // The first name sets the length for all. Without names stel may be empty, so front must
        // not be called; joined is then empty too.
        const std::size_t len = a.mmel > 0 ? a.stel.front().size() : 12;
        std::string joined;
        // Each name is fitted to len, so name k, counted from 0, starts at k times len in joined:
        // with a length of 12 the third starts at offset 24. A name of another length would shift
        // all that follow.
        for (int32_t k = 0; k < a.mmel; ++k) joined += fixed::make(a.stel[static_cast<std::size_t>(k)], len);
        create_header_methods::setel_info s;
        s.setnames.assign(a.stname.begin(), a.stname.begin() + a.acdim);
        s.argstatus = a.stelst.substr(0, static_cast<std::size_t>(a.acdim));
        s.elements = joined;
        s.lenelements = static_cast<int32_t>(len);
        // ddset may be smaller than acdim. With acdim 3, ddset 1 and a first address of 4, the
        // labelling gets 4, 0, 0.
        s.elemaddr = padded<int64_t>(a.elad, a.ddset, a.acdim);
        s.arraydims.assign(counts->begin(), counts->begin() + a.acdim);
        s.elementnums = padded<int32_t>(a.elno, a.ddset, a.acdim);
        register_labelling(a.unitnr, a.header, s);
    }
    register_long_name(a.unitnr, a.header, a.lname);
    // Everything that is to go with the header must be registered by now.
    har_data_write::write_header_to_file(a.unitnr, a.header);
    // The header writer has walked the block through this indexer, so it cannot be released any
    // sooner.
    indexing_types::indexer_release(iter.ix);
    if (a.report) rprwhsv3("w", "r", v1_dims, a.hmtowritearray.first(v1_dims), 0, true, a.header, echo_width, errmes);
}


void putv3haess(const putv3haess_args& a, std::string& errmes) {
    static const kv_callinfo::routine_name name{"PUTV3HAESS"};
    kv_callinfo::call_frame frame(name);
    constexpr std::string_view caller = "PUTV3HAESS";
    char in = ' ';
    char out = ' ';
    if (!determine_in_out_types(a, in, out)) return;
    const int32_t n = a.numdims;
    if (n < 0 || n > most_dims) {
        stop(caller, "numdims " + std::to_string(n) + " outside 0 to " + std::to_string(most_dims));
        return;
    }
    // A map count of 0 marks a plain dimension, neither mapped nor shifted. The vector is a named
    // local because nssmap may be a view of it for the rest of the call.
    const std::vector<int32_t> no_maps(static_cast<std::size_t>(n), 0);
    const std::span<const int32_t> nssmap = a.nssmap.empty() ? std::span<const int32_t>(no_maps) : a.nssmap;
    // The copy and the write both take numdims entries from these vectors, so they are checked
    // before the two paths part.
    if (!long_enough(a.dimarray.size(), n, caller, "dimarray") ||
        !long_enough(a.stposarray.size(), n, caller, "stposarray") ||
        !long_enough(a.hmtowritearray.size(), n, caller, "hmtowritearray") ||
        !long_enough(nssmap.size(), n, caller, "nssmap")) {
        return;
    }
    if (out != ' ') return copy_block_out(a, in, out, nssmap);

    char type = in;
    // Only the type on file changes. The switch below still goes by in, so the values stay in the
    // double array and are narrowed when written.
    if (in == 'd' && (a.writeassingle || fixed::begins_with(kvbas1_variables::vars().writehav3char, 'n'))) type = 'r';

    std::vector<indexing_types::mappings> mapping;
    std::vector<int64_t> offset;
    // From here on the block starts at offset and not at stposarray; the maps and shifts are
    // worked into offset and mapping.
    indexing_types::process_mapping(n, nssmap, a.ssdecn, a.ssmp, a.ssmpst, a.ssios, a.stposarray, a.hmtowritearray,
                                    mapping, offset);
    auto dims = narrowed(a.dimarray, n, caller, "dimarray");
    auto first = narrowed(offset, n, caller, "first position");
    auto counts = narrowed(a.hmtowritearray, n, caller, "hmtowritearray");
    if (!dims || !first || !counts) return;
    data_arrays arrays;
    switch (in) {
        case 'r': arrays.rdat = writable(a.singlearr); break;
        case 'd': arrays.ddat = writable(a.doublearr); break;
        case 'i': arrays.idat = writable(a.intarr); break;
        default:
            // The characters of a string are one more, leading dimension.
            arrays.cdat = writable(a.chararr);
            // For 5 strings of 12 characters with 8 written, dims becomes 12, 5 and counts 8, 5.
            // All four lists must grow at the front together, or the maps would apply to the wrong
            // dimensions.
            dims->insert(dims->begin(), a.lenstringsinmemory);
            first->insert(first->begin(), 1);
            counts->insert(counts->begin(), a.lenstringstowrite);
            mapping.insert(mapping.begin(), indexing_types::mappings{});
    }
    // This has to follow the switch: for strings, dims now starts with their length, and the size
    // compared is in characters.
    if (!fits_storage(a, in, *dims)) return;
    block_walk::scoped_indexer iter;
    indexing_types::indexer_init(iter.ix, *dims, *first, *counts, mapping);
    create_header_methods::set_header_data_obj(a.unitnr, a.header, type, "DATA", arrays, iter.ix, std::nullopt);
    register_long_name(a.unitnr, a.header, a.lname);
    if (a.writse) {
        // A null hsei matters only when labelling is asked for.
        if (a.hsei == nullptr) {
            stop(caller, "No set and element information");
            return;
        }
        register_coefficient(a.unitnr, a.header, a.hsei->csname);
        create_header_methods::setel_info s;
        // The caller's counts are passed and not the local ones, which for strings begin with a
        // length that is no argument of the coefficient.
        if (!labelling_of(*a.hsei, a.hmtowritearray, s)) return;
        register_labelling(a.unitnr, a.header, s);
    }
    har_data_write::write_header_to_file(a.unitnr, a.header);
    if (a.report) {
        // The number of sizes shown follows the length of the caller's vector, up to most_dims,
        // and not numdims.
        const std::size_t shown = std::min<std::size_t>(a.hmtowritearray.size(), most_dims);
        rprwhsv3("w", std::string(1, type), static_cast<int32_t>(shown), a.hmtowritearray.first(shown),
                 a.lenstringstowrite, true, a.header, echo_width, errmes);
    }
}

}  // namespace putheaders
