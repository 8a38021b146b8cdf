/*
 * Builds the index of a header array file held by a unit, and uses it to read a header's values or
 * copy a header to another file. Indexing calls parse_next_header in a loop: a 4-byte name record
 * and a type record come first, and the type code then picks the old-style or new-style parser.
 * Both parsers work through the unit's file position, so records must be taken in file order, and
 * each call leaves the unit on the next name record. Values of the DATA subheader stay on file;
 * read_header_data later seeks to the stored data_pos. The index also collects max_rec_len, the
 * longest data record met, which the old-style reader needs.
 */
#include "har/read_header_methods.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "base/units.h"
#include "har/block_records.h"
#include "har/block_walk.h"
#include "har/create_header_methods.h"
#include "har/har_data_read.h"
#include "har/har_files.h"
#include "har/har_records.h"
#include "har/putheaders_v1.h"
#include "har/read_write_error_handler.h"

namespace read_header_methods {
namespace {

using header_index_types::header_index;
using header_index_types::header_index_ref;
using header_info_types::header_info_ref;
namespace rec = har_records;

// RE and RL type records must carry exactly this many dimensions, and a set/element record may
// name at most as many arguments. That is why dims[i] can be indexed by argument number further
// down.
constexpr int32_t v1_dims = 7;
constexpr int32_t name_width = 12;

[[noreturn]] void internal_stop(std::string_view caller, std::string_view text) {
    termination::error_stop(caller, text, termination::internal_error);
}
// Ordinary errors concern the files at hand, such as a file that is no header array file or a
// header already present on the target. Broken expectations about the program's own state go to
// internal_stop instead.
[[noreturn]] void plain_stop(std::string_view caller, std::string_view text) {
    termination::error_stop(caller, text, termination::ordinary_error);
}

// The decoded type record that follows a header's name. For code 1C, dims holds the number of
// strings and then their length; for the other old-style codes it holds the array's extents.
struct type_record {
    std::string code;
    std::string storage;
    std::string long_name;
    std::vector<int32_t> dims;
};

// Decodes the fixed part by offset: 4 bytes skipped, code 2, storage 4, long name 70, dimension
// count 4, which makes 84. The dimensions follow at 4 bytes each, so a record with 7 of them is 84
// + 28 = 112 bytes long.
type_record parse_main_header(int32_t unit) {
    constexpr std::string_view caller = "parse_main_header";
    std::vector<std::byte> body;
    rec::read(unit, body, caller, 194, 4);
    // The count sits in bytes 80 to 83, so this minimum has to hold before it can be read. The
    // exact length can only be checked afterwards, once the count is known.
    if (body.size() < 84) rec::expect_length(body, 84, caller, 198);
    rec::body_reader r(body, 4);
    type_record t;
    t.code = r.chars(2);
    t.storage = r.chars(4);
    t.long_name = r.chars(70);
    const int32_t k = r.i4();
    // The bound comes before the size arithmetic: a negative count cast to size_t would turn into
    // a huge expected length.
    if (k < 0 || k > 1000) block_records::damaged(caller, 198, "type record of " + std::to_string(k) + " dimensions");
    rec::expect_length(body, 84 + 4 * static_cast<std::size_t>(k), caller, 198);
    for (int32_t j = 0; j < k; ++j) t.dims.push_back(r.i4());
    return t;
}

// Fixes the shape that the later steps of parse_v1 rely on without testing again: two dimensions
// for 1C, 2I and 2R, seven for RE and RL, none negative. Only the seven-dimension types may be
// sparse (SPSE).
void check_consistentcy_v1(const type_record& t) {
    constexpr std::string_view caller = "check_consistentcy_v1";
    if (t.code == "1C" || t.code == "2I" || t.code == "2R") {
        if (t.dims.size() != 2) return read_write_error_handler::refuse_header(caller, 199, "Number of dimensions on Header /= 2");
        if (t.storage != "FULL") return read_write_error_handler::refuse_header(caller, 199, "Storage Type /= FULL");
    } else {
        if (t.dims.size() != v1_dims) return read_write_error_handler::refuse_header(caller, 199, "Number of dimensions on Header /= 7");
        if (t.storage != "FULL" && t.storage != "SPSE") return read_write_error_handler::refuse_header(caller, 199, "Storage Type Unknown");
    }
    for (const int32_t d : t.dims) {
        if (d < 0) block_records::damaged(caller, 199, "negative dimension " + std::to_string(d));
    }
}

// A full array has every value in the file: dims[0] strings of dims[1] characters, or
// 4-byte values.
void check_values_in_file(int32_t unit, const type_record& t) {
    constexpr std::string_view caller = "check_values_in_file";
    // Sparse storage does not keep every value on file, so the product of the dimensions says
    // nothing about the bytes to expect.
    if (t.storage != "FULL") return;
    if (t.code == "1C") {
        // Only the string count goes in as a dimension, with the string length as the item width:
        // dims {3, 12} means 3 items of 12 bytes, 36 in all. An RE array of 2 by 5 is 10 items of
        // 4 bytes.
        block_records::refuse_beyond_file(unit, "header", std::span<const int32_t>(t.dims.data(), 1), t.dims[1], caller,
                                          199);
    } else {
        block_records::refuse_beyond_file(unit, "header", t.dims, 4, caller, 199);
    }
}

// The set/element record of an RE header and its element-name blocks; returns the number
// of dimensions on file when the record gives it.
std::optional<int32_t> parse_set_el_v1(int32_t unit, const header_index_ref& h, header_info_types::header_info& data,
                                       const type_record& t) {
    constexpr std::string_view caller = "parse_set_el_v1";
    std::vector<std::byte> body;
    rec::read(unit, body, caller, 382, 4);
    // With no arguments and no elements the record has 32 fixed bytes plus the 4-byte element
    // count, hence 36 as the least length.
    if (body.size() < 36) rec::expect_length(body, 36, caller, 389);
    rec::body_reader r(body, 4);
    const int32_t nunique = r.i4();
    const bool dims_known = r.i4() != 0;
    const int32_t n = r.i4();
    const std::string coefficient = r.chars(name_width);
    const bool set_info = r.i4() != 0;
    // This range check must precede the offsets below, which are computed from n.
    if (n < 0 || n > v1_dims) block_records::damaged(caller, 389, "set/element record of " + std::to_string(n) + " arguments");
    const auto nargs = static_cast<std::size_t>(std::max(n, 0));
    // Each argument takes 17 bytes: a 12-character set name, 1 status character and a 4-byte
    // element number. The element count m stands after them and is read ahead of its turn, to
    // check the full length first. For n = 2 and m = 1, m stands at 32 + 34 = 66 and the record is
    // 66 + 4 + 12 = 82 bytes long.
    const std::size_t m_at = 32 + 17 * nargs;
    if (body.size() < m_at + 4) rec::expect_length(body, m_at + 4, caller, 395);
    const int32_t m = rec::body_reader(body, m_at).i4();
    if (m < 0 || m > n) block_records::damaged(caller, 395, "set/element record of " + std::to_string(m) + " elements");
    rec::expect_length(body, m_at + 4 + 12 * static_cast<std::size_t>(m), caller, 395);

    m_str::str key;
    // The coefficient name is stored before the set_info test below, so a header without set
    // information still keeps it.
    create_header_methods::set_header_sname_via_hindex(h, coefficient, key);
    kv_list_str::list_str_append(data.friends_list, key);

    std::vector<std::string> setnames;
    for (std::size_t i = 0; i < nargs; ++i) setnames.push_back(r.chars(name_width));
    const std::string argstatus = r.chars(nargs);
    std::vector<int32_t> elementnums;
    for (std::size_t i = 0; i < nargs; ++i) elementnums.push_back(r.i4());
    // Steps over the element count, already read through m_at, so that the names that follow are
    // read from the right offset.
    r.i4();
    std::vector<std::string> elementnames;
    for (int32_t e = 0; e < m; ++e) elementnames.push_back(r.chars(name_width));
    const std::optional<int32_t> ndims = dims_known ? std::optional<int32_t>(n) : std::nullopt;
    // Without set information no name blocks are read here, so nunique is not compared with
    // anything.
    if (!set_info) return ndims;

    std::string elements;
    // For each argument, the 1-based number of its first name within `elements`, or 0 where it has
    // no names. Take set A with 3 known elements, a single element, then set A again: the
    // addresses are 1, 4, 1, and one name block is read.
    std::vector<int64_t> elementadd(nargs, 0);
    int64_t next_name = 1;
    std::size_t next_element = 0;
    int32_t blocks = 0;
    for (std::size_t i = 0; i < nargs; ++i) {
        const char status = argstatus[i];
        // Status 'e' is an argument fixed to one element, whose name comes from the set/element
        // record itself. The names are used up in argument order, so next_element must move on
        // once for each such argument.
        if (status == 'e') {
            for (std::size_t j = 0; j < i; ++j) {
                if (argstatus[j] == 'u' && setnames[j] == setnames[i]) {
                    block_records::damaged(caller, 396, "an element of a set that has no element names");
                }
            }
            if (next_element >= elementnames.size()) {
                block_records::damaged(caller, 396, "more element arguments than element names");
            }
            elements += elementnames[next_element++];
            elementadd[i] = next_name++;
            continue;
        }
        if (status != 'k' && status != 'u') read_write_error_handler::refuse_header(caller, 396, "Bad ArgStatus");
        // Looks for an earlier argument over the same set, passing over single elements. A set's
        // names stand on file once, at its first use, so a repeat must not read a block: doing so
        // would consume the next set's names or the data.
        std::size_t j = 0;
        while (j < i && (argstatus[j] == 'e' || setnames[j] != setnames[i])) ++j;
        if (j < i) {
            if (t.dims[j] != t.dims[i]) {
                block_records::damaged(caller, 396, "Two sets with different different number of elements");
            }
            // A difference in status is reported but does not stop the run. A repeat with status
            // 'k' takes over the earlier argument's address, which is 0 if that one had status
            // 'u'.
            if (argstatus[j] != status) {
                kv_output::kv_to_out('t', 0, " Set '", std::string(fixed::trim(setnames[i])),
                                     "' on File was defined multiple times but elements status is inconsistent");
                kv_output::kv_to_out('t', 0, " Program will continue but you might want to investigate Header '",
                                     h->header_name, "'.");
            }
            if (status == 'k') elementadd[i] = elementadd[j];
            continue;
        }
        if (status == 'u') continue;
        // Held in 64 bits because the product with the name width can pass the int32 range:
        // 200,000,000 names make 2,400,000,000 bytes. The check below also runs before the buffer
        // is allocated.
        const int64_t d = t.dims[i];
        // Element names stand in the file: more of them than the file could hold is damage.
        if (d * name_width > rec::file_size(unit)) {
            block_records::damaged(caller, 397, "set of " + std::to_string(d) + " element names");
        }
        std::vector<char> names(static_cast<std::size_t>(d * name_width), ' ');
        // The indexer covers the whole buffer, from (1, 1) to (12, d), with the character position
        // as the first dimension. Names therefore lie end to end and can be appended to `elements`
        // as they are.
        const std::array<int32_t, 2> shape{name_width, static_cast<int32_t>(d)};
        const std::array<int32_t, 2> first{1, 1};
        block_walk::scoped_indexer walk;
        indexing_types::indexer_init(walk.ix, shape, first, shape);
        putheaders_v1::read_header_1c(unit, names, walk.ix, h->max_rec_len);
        // The address is taken before next_name advances by d, so it points at the first name of
        // this block.
        elementadd[i] = next_name;
        elements.append(names.begin(), names.end());
        next_name += d;
        ++blocks;
    }
    create_header_methods::setel_info info;
    info.setnames = setnames;
    info.argstatus = argstatus;
    info.elements = elements;
    info.lenelements = name_width;
    info.elemaddr = elementadd;
    // Only the dimensions that belong to arguments are passed on; the type record's remaining
    // ones, up to seven, are left out.
    info.arraydims.assign(t.dims.begin(), t.dims.begin() + static_cast<std::ptrdiff_t>(nargs));
    info.elementnums = elementnums;
    info.from_file = true;
    create_header_methods::set_header_setel_info_via_hindex(h, info, key);
    kv_list_str::list_str_append(data.friends_list, key);
    // nunique is the file's own count of name blocks, one for each distinct set with status 'k'. A
    // mismatch means the unit is not standing where the data begins.
    if (blocks != nunique) block_records::damaged(caller, 398, "nunique /= nread");
    return ndims;
}

// Registers the long name and a DATA subheader, then describes the data without reading it. Keys
// of the companion subheaders are gathered in friends_list of DATA.
void parse_v1(int32_t unit, const header_index_ref& h, const type_record& t) {
    check_consistentcy_v1(t);
    m_str::str lname_key;
    create_header_methods::set_header_lname_via_hindex(h, t.long_name, lname_key);
    header_info_ref data;
    header_info_types::header_info_init(data);
    kv_list_str::list_str_append(data->friends_list, lname_key);
    h->hinfo_dict->set(m_str::str("DATA"), data);
    data->role = m_str::str("DATA");
    std::optional<int32_t> ndims;
    // Only RE headers have a set/element record. It has to be consumed here, since the data start
    // is taken from the unit's position at the end of this function.
    if (t.code == "RE") ndims = parse_set_el_v1(unit, h, *data, t);
    check_values_in_file(unit, t);
    data->onfile_dtype = t.code;
    data->onfile_storage = t.storage;
    data->issparse = t.storage == "SPSE";
    data->data_type = t.code == "1C" ? 'c' : t.code == "2I" ? 'i' : 'r';
    if (t.code == "1C") {
        data->onfile_dim = std::vector<int32_t>{t.dims[0]};
        data->onfile_clen = t.dims[1];
    } else {
        // When the record states the number of dimensions, the surplus ones are dropped: {2, 5, 1,
        // 1, 1, 1, 1} with n = 2 becomes {2, 5}, and n = 0 leaves no dimensions. Otherwise all
        // dimensions of the type record are kept.
        const std::size_t used = ndims ? static_cast<std::size_t>(*ndims) : t.dims.size();
        data->onfile_dim = std::vector<int32_t>(t.dims.begin(), t.dims.begin() + static_cast<std::ptrdiff_t>(used));
    }
    data->data_pos = rec::position(unit);
}

// Old-style data records open with 4 blanks and the count of records still to come in the
// header, the last counting 1; the records of a new-style data block with 8 blanks and an
// 8-byte count.
constexpr std::size_t v1_head_width = 8;
constexpr std::size_t v3_blank_width = 8;

// Passes over the records of a data block by their length words and records-to-come counts.
void skip_data_block_v3(int32_t unit, header_index& h) {
    constexpr std::string_view caller = "skip_data_block_v3";
    rec::record_walk walk(unit, caller, 285, v3_blank_width + 8);
    // Zero marks the first record, whose count may be any positive number. Each later count must
    // be one lower, so a block of three records reads 3, 2, 1, and the walk ends after the record
    // that counts 1.
    int64_t previous = 0;
    while (true) {
        int64_t n = 0;
        std::span<const std::byte> head;
        if (!walk.next(n, head)) read_write_error_handler::check_read(caller, 279, -1, 0, 0, "");
        h.max_rec_len = std::max(h.max_rec_len, n);
        // A shorter record could not hold both the 8 blanks and the 8-byte count read below.
        if (n < 16) read_write_error_handler::check_read(caller, 285, 0, 16, static_cast<int32_t>(n), "");
        const std::string_view blanks(reinterpret_cast<const char*>(head.data()), v3_blank_width);
        read_write_error_handler::check_read(caller, 285, 0, 0, 0, blanks);
        const int64_t t = rec::body_reader(head, 8).i8();
        if (previous != 0 && t != previous - 1) return block_records::damaged(caller, 286, "nrec problem");
        if (t < 1) block_records::damaged(caller, 286, "records-to-come count " + std::to_string(t));
        if (t == 1) return walk.stop_after();
        previous = t;
    }
}

// An old-style header's last data record counts 1 record to come. A header whose data
// records stop before it (the file cut after the header's own records or among its data) is
// damaged, and so would be its copy in another file.
void refuse_cut_v1_data(int32_t unit, header_index& h) {
    constexpr std::string_view caller = "transfer_header";
    rec::seek(unit, header_index_types::subheader(h, m_str::str("DATA"))->data_pos);
    rec::record_walk walk(unit, caller, 304, v1_head_width);
    int64_t length = 0;
    std::span<const std::byte> head;
    // Keeps the count of the latest record seen. Counts of 2 then 1 before the next name record
    // pass; a lone 2 is refused, and so is a header with no data records, because the value is
    // still 0.
    int64_t to_come = 0;
    while (walk.next(length, head) && length != 4) {
        const bool counted = head.size() == v1_head_width &&
                             fixed::is_blank(std::string_view(reinterpret_cast<const char*>(head.data()), 4));
        to_come = counted ? rec::body_reader(head, 4).i4() : 0;
    }
    if (to_come != 1) block_records::damaged(caller, 304, "the header's data records end before its last one");
}

}  // namespace

// Reads subheaders until the key "END ". Each key record is 8 bytes, 4 of them the key, and its
// start position k is handed on with the key so the subheader can be rebuilt from the file.
void parse_header_v3(int32_t unitnr, header_index& hindex) {
    constexpr std::string_view caller = "parse_header_v3";
    std::vector<std::byte> body;
    header_index_ref holder;
    while (true) {
        const int64_t k = rec::position(unitnr);
        rec::read(unitnr, body, caller, 240, 4);
        rec::expect_length(body, 8, caller, 240);
        const m_str::str key(rec::body_reader(body, 4).chars(4));
        if (fixed::is_blank(key.chars())) {
            return block_records::damaged(caller, 240, "Problem blanks when subhead expected");
        }
        if (key.chars() == "END ") {
            // Every reader takes a header's values from its DATA subheader, which every writer
            // writes: a header without one is damaged.
            if (!header_index_types::subheader(hindex, m_str::str("DATA"))) {
                return block_records::damaged(caller, 240, "new-style header without its DATA subheader");
            }
            return;
        }
        create_header_methods::replicate_header_from_file(unitnr, hindex, key, k);
        const header_info_ref info = header_index_types::subheader(hindex, key);
        // A subheader of this type has no data block to pass over; the next record is already
        // another key.
        if (info->data_type == 'v') continue;
        if (key.chars() == "DATA") {
            // The values of DATA may be large, so only their record lengths and counts are looked
            // at. Other subheaders have their values stored in memory straight away.
            skip_data_block_v3(unitnr, hindex);
            continue;
        }
        create_header_methods::store_data_from_file(unitnr, hindex, key);
        // A damaged record met later in the header is reported under the header's full name.
        if (key.chars() == "HNAM") read_write_error_handler::set_error_info(unitnr, hindex.header_name.chars());
        // A reader stops once its array is full; the next subheader follows the last block.
        const int64_t largest = hindex.max_rec_len;
        rec::seek(unitnr, info->data_pos);
        skip_data_block_v3(unitnr, hindex);
        // The walk over an already stored block raises max_rec_len as a side effect; this puts
        // back the value from before the walk.
        hindex.max_rec_len = largest;
    }
}

// Fills hindex from the header at the unit's current position and reports through at_end whether
// another one follows. Requires an associated hindex and a unit opened for stream access, since
// the parsers seek freely.
void parse_next_header(int32_t unitnr, const header_index_ref& hindex, bool& at_end) {
    static const kv_callinfo::routine_name name{"parse_next_header"};
    kv_callinfo::call_frame frame(name);
    constexpr std::string_view caller = "parse_next_header";
    read_write_error_handler::set_error_info(unitnr, "To be identified");
    if (!hindex) return internal_stop(caller, "Problem hinfo not associated");
    const int64_t p = rec::position(unitnr);
    const auto options = units::options(unitnr);
    if (!options || options->access != units::file_access::stream) {
        return internal_stop(caller, "Problem access /= STREAM");
    }
    int64_t n = 0;
    const bool present = rec::next_length(unitnr, n, caller, 155);
    if (!present) read_write_error_handler::check_read(caller, 155, -1, 0, 0, "");
    // The length is examined before the body is read: a header must open with its 4-character
    // name, so any other length means the file is not of this kind or the position is wrong.
    if (n != 4) {
        return plain_stop(caller,
                          "Not a header array file or corrupted file " + std::string(fixed::trim(units::file_name(unitnr))));
    }
    std::vector<std::byte> body;
    rec::read_body(unitnr, n, body, caller, 160, 0);
    const std::string header(reinterpret_cast<const char*>(body.data()), body.size());
    read_write_error_handler::set_error_info(unitnr, header);
    // The position of the name record itself, from which transfer_header starts copying.
    hindex->pos = p;
    hindex->header_name = m_str::str(fixed::trim(header));

    const type_record t = parse_main_header(unitnr);
    // Old-style codes name the data type directly, while V3 and V4 headers describe it in their
    // subheaders. The version set here later selects the reader in read_header_data.
    if (t.code == "1C" || t.code == "2I" || t.code == "2R" || t.code == "RE" || t.code == "RL") {
        hindex->headerversion = 1;
        parse_v1(unitnr, hindex, t);
    } else if (t.code == "V3" || t.code == "V4") {
        hindex->headerversion = 3;
        parse_header_v3(unitnr, *hindex);
    } else if (t.code == "03" || t.code == "DE" || t.code == "DL") {
        return read_write_error_handler::refuse_header("parse_main_header", 175, "Found previous attempted version " + t.code);
    } else if (t.code[0] == 'V' && t.code[1] >= '0' && t.code[1] <= '9') {
        kv_output::kv_to_out('t', 0, "A more recent version of this program is required to read files containing version ",
                             std::string(1, t.code[1]), " Headers.");
        return read_write_error_handler::refuse_header("parse_main_header", 175, "This program is too old to deal with files header Type " + t.code);
    } else {
        return read_write_error_handler::refuse_header("parse_main_header", 175, "Unknown Header Type " + t.code);
    }

    // The header's data records up to the next name record (length 4) or the end of the file.
    rec::record_walk walk(unitnr, caller, 175, 0);
    int64_t length = 0;
    std::span<const std::byte> head;
    // Stays true when the walk runs out of records without meeting a name record of length 4.
    at_end = true;
    while (walk.next(length, head)) {
        if (length == 4) {
            at_end = false;
            break;
        }
        hindex->max_rec_len = std::max(hindex->max_rec_len, length);
    }
    // The name record just found must stay unread, because the next call expects to begin with it.
    walk.stop_before();
}

// Starts at the unit's current position, not at the beginning of the file. If nothing lies beyond
// it the loop is skipped and the file still has its index, with no headers added.
void create_har_file_index(int32_t unitnr) {
    static const kv_callinfo::routine_name name{"create_har_file_index"};
    kv_callinfo::call_frame frame(name);
    const int64_t p = rec::position(unitnr);
    const int64_t s = rec::file_size(unitnr);
    har_files::ensure_har_file_index(unitnr);
    bool at_end = p >= s;
    while (!at_end) {
        header_index_ref h;
        header_index_types::header_index_init(h);
        parse_next_header(unitnr, h, at_end);
        har_files::add_header_to_har_file(unitnr, h);
    }
}

// Returns without reading when the header is not in the index, whereas a missing subheader or a
// negative data position stops the run as an internal error. Without a subheader argument, DATA is
// read.
void read_header_data(int32_t unitnr, std::string_view header, std::optional<std::string_view> subheader) {
    static const kv_callinfo::routine_name name{"read_header_data"};
    kv_callinfo::call_frame frame(name);
    read_write_error_handler::set_error_info(unitnr, header);
    header_index_ref h;
    har_files::get_header_index(unitnr, header, h, false);
    if (!h) return;
    const header_info_ref info =
        header_index_types::subheader(*h, m_str::str(fixed::trim(subheader.value_or("DATA"))));
    if (!info) return internal_stop("read_header_data", "Subheader does not exist");
    if (info->data_pos < 0) return internal_stop("read_header_data", "POS <0");
    rec::seek(unitnr, info->data_pos);
    if (h->headerversion == 3) {
        har_data_read::read_data_v3(unitnr, *info);
    } else {
        har_data_read::read_data_v1(unitnr, *info, h->max_rec_len);
    }
}

// Appends a header to another file record by record, without decoding the values. All checks come
// before the first write, so a refused transfer leaves the target file as it was.
void transfer_header(std::string_view header, int32_t inunit, int32_t outunit) {
    static const kv_callinfo::routine_name name{"transfer_header"};
    kv_callinfo::call_frame frame(name);
    constexpr std::string_view caller = "transfer_header";
    if (!har_files::file_has_header(inunit, header)) return plain_stop(caller, "Header Not on Infile upon transfer");
    if (har_files::file_has_header(outunit, header)) {
        return plain_stop(caller, "Header already on Outfile upon transfer");
    }
    header_index_ref h;
    har_files::get_header_index(inunit, header, h, false);
    read_write_error_handler::set_error_info(inunit, header);
    // New-style headers need no such test here: skip_data_block_v3 already follows their blocks to
    // the record counting 1 when they are parsed.
    if (h->headerversion == 1) refuse_cut_v1_data(inunit, *h);
    const int64_t o = rec::file_size(outunit) + 1;
    // The cut test above moves the input unit, so the seek to the name record has to come after
    // it.
    rec::seek(inunit, h->pos);
    std::vector<std::byte> body;
    rec::read(inunit, body, caller, 301, 0);
    if (body.size() != 4) return internal_stop(caller, "Not at Header ???");
    rec::seek(outunit, o);
    // The first record is the name record, itself 4 bytes long, so it is written before the length
    // is tested. The loop then ends at the next header's name record, which is not written, or at
    // the end of the file.
    do {
        rec::write(outunit, {rec::bytes(body)}, caller, 302);
    } while (rec::read(inunit, body, caller, 303, 0, true) && body.size() != 4);
    // The index entry for the target comes from parsing the bytes just written, so its positions
    // refer to the target file and not to the source.
    rec::seek(outunit, o);
    header_index_ref copy;
    header_index_types::header_index_init(copy);
    bool at_end = false;
    parse_next_header(outunit, copy, at_end);
    har_files::add_header_to_har_file(outunit, copy);
}

}  // namespace read_header_methods
