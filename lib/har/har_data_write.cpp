/*
 * Appends one indexed header to its file. write_header_to_file looks the header up, writes its
 * name record and hands over to write_v1 (one meta record, set records if labelled, then the DATA
 * values) or to write_v3 (a marker, then key, meta, friends and data for each subheader, then
 * END). Positions, storage and dimensions are stored back into the index on the way, through
 * set_hinfo_data_onfile among others, which has to run when the unit stands exactly where the data
 * begin. A data type and memory type without a writer end the run.
 */
#include "har/har_data_write.h"

#include <string>
#include <string_view>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/termination.h"
#include "har/create_header_methods.h"
#include "har/har_files.h"
#include "har/har_records.h"
#include "har/putheaders_v1.h"
#include "har/read_write_error_handler.h"
#include "har/typed_blocks.h"

namespace har_data_write {
namespace {

using header_index_types::header_index;
using header_index_types::header_index_ref;
using header_info_types::header_info;
using header_info_types::header_info_ref;
namespace rec = har_records;

// RE and RL meta records carry this many dimension words whatever the rank of the data.
constexpr int32_t v1_dims = 7;

[[noreturn]] void internal_stop(std::string_view caller, std::string_view text) {
    termination::error_stop(caller, text, termination::internal_error);
}

std::string quoted_pair(char a, char b) {
    std::string q = "'";
    q.append(1, a).append("' '").append(1, b).append("'");
    return q;
}

// Absent dimensions come back as an empty list, so callers treat them like a scalar's.
std::vector<int32_t> dims_of(const header_info& h) { return h.in_data.data_dim.value_or(std::vector<int32_t>()); }

std::string first_string(const header_info& h) {
    const std::vector<std::string> s = create_header_methods::strings_of(h);
    return s.empty() ? std::string() : s.front();
}

// What an old-style header carries besides its data.
struct v1_labels {
    std::string long_name;
    std::string coefficient;
    // Stays empty when the data have no friend of role SetElStruc.
    header_info_ref structure;
};

// Walks the friends list of the data, counted from 1, and sorts the friends by role. Friends whose
// subheader is not found are skipped, and of two friends with one role the later wins.
v1_labels labels_of(header_index& h, header_info& data) {
    v1_labels l;
    for (int32_t k = 1; k <= kv_list_str::list_str_size(data.friends_list); ++k) {
        const header_info_ref f = header_index_types::subheader(h, kv_list_str::list_str_get(data.friends_list, k));
        if (!f) continue;
        const std::string role = f->role.chars();
        if (role == "LongName") {
            const std::vector<std::string> s = create_header_methods::strings_of(*f);
            l.long_name = s.empty() ? std::string() : s.front();
        } else if (role == "SymName") {
            l.coefficient = first_string(*f);
        } else if (role == "SetElStruc") {
            l.structure = f;
        }
    }
    return l;
}

// Builds the record that names the sets of each dimension, then writes the element names of the
// distinct sets. For a 3-dimensional array over sets A, B and A, all of role ElementSet, the
// statuses are "kkk", the three numbers are 0, two sets are collected and no single element name
// is written.
void write_set_element_records(int32_t unit, header_index& h, const v1_labels& l) {
    constexpr std::string_view caller = "write_SE_record_v1";
    const std::vector<std::string> pairs =
        l.structure ? create_header_methods::strings_of(*l.structure) : std::vector<std::string>();
    // The strings alternate between a set name and the key of the subheader describing it. An odd
    // string at the end is dropped: 5 strings give 2 pairs.
    const std::size_t n = pairs.size() / 2;
    std::string setnames;
    std::string statuses;
    std::vector<int32_t> numbers;
    std::string element_names;
    std::vector<std::pair<std::string, header_info_ref>> collected;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string set = fixed::make(pairs[2 * i], 12);
        setnames += set;
        const header_info_ref sub = header_index_types::subheader(h, m_str::str(pairs[2 * i + 1]));
        const std::string role = sub ? sub->role.chars() : std::string();
        int32_t number = 0;
        if (role == "ElementSet") {
            statuses += 'k';
            bool known = false;
            for (const auto& [name, link] : collected) {
                if (name != set) continue;
                // A repeated set has its element names written once, so every use of it must link
                // to the same subheader.
                if (link != sub) internal_stop("write_SE_records_v1", "%%WARNING same set name uses different links");
                known = true;
            }
            if (!known) collected.emplace_back(set, sub);
        } else if (role == "IntegerSet") {
            statuses += 'u';
        } else {
            // A single element, or a key with no subheader, which then gets a blank name. Its
            // number is the first integer of the ElAddress friend, or 0 without one.
            statuses += 'e';
            element_names += fixed::make(sub ? first_string(*sub) : std::string(), 12);
            header_info_ref address;
            m_str::str address_key;
            if (sub) header_index_types::get_header_friend_by_role(h, sub->friends_list, "ElAddress", address, address_key);
            if (address && address->in_data.thisdata == 'i' && !address->in_data.i_dat.empty()) {
                number = address->in_data.i_dat[0];
            }
        }
        // Pushed for every dimension, also those of status k or u, to keep the numbers in step
        // with the statuses.
        numbers.push_back(number);
    }
    const int32_t known = l.structure ? 1 : 0;
    rec::body_builder b;
    b.blanks(4).i4(static_cast<int32_t>(collected.size())).i4(known).i4(static_cast<int32_t>(n));
    b.chars(l.coefficient, 12).i4(known).raw(setnames.data(), setnames.size()).raw(statuses.data(), statuses.size());
    for (const int32_t x : numbers) b.i4(x);
    // Only dimensions of status 'e' added a name, so this count can be lower than the number of
    // dimensions.
    b.i4(static_cast<int32_t>(element_names.size() / 12)).raw(element_names.data(), element_names.size());
    rec::write(unit, {b.view()}, caller, 401);
    // One block of 12-character names per distinct set, in order of first use, matching the count
    // at the head of the record above.
    for (const auto& [name, set] : collected) {
        header_info names;
        create_header_methods::own_strings(names, create_header_methods::strings_of(*set),
                                           {static_cast<int32_t>(create_header_methods::strings_of(*set).size())});
        putheaders_v1::write_header_1c_s(unit, names, 12);
    }
}

void write_v1(int32_t unit, header_index& h, header_info& data) {
    const v1_labels l = labels_of(h, data);
    const std::vector<int32_t> dims = dims_of(data);
    const char mem = data.in_data.thisdata;
    // Only real data can be labelled. A coefficient name or a set structure is enough, and either
    // one rules out the plain 2R code below.
    const bool labelled = data.data_type == 'r' && (!fixed::is_blank(l.coefficient) || l.structure);
    std::string_view code;
    std::string storage = "FULL";
    std::vector<int32_t> on_file;
    if (data.data_type == 'c') {
        code = "1C";
        // Number of strings, then their length. The length is at least 1 and is used again as
        // on_file[1] when string memory is written.
        on_file = {static_cast<int32_t>(data_container_types::product(dims)), std::max(data.in_data.c_len, 1)};
    } else if (data.data_type == 'i') {
        code = "2I";
        on_file = {dims.empty() ? 1 : dims[0], dims.size() < 2 ? 1 : dims[1]};
    } else if (data.data_type == 'r' && dims.size() <= 2 && !labelled && mem != 'd') {
        code = "2R";
        on_file = {dims.empty() ? 1 : dims[0], dims.size() < 2 ? 1 : dims[1]};
    } else {
        // Takes all that is left, whatever its data type; the values go out through the real
        // writers, chosen by memory type.
        code = labelled ? "RE" : "RL";
        if (data.issparse) storage = "SPSE";
        if (dims.size() > v1_dims) internal_stop("write_header_to_file", "More than 7 dimensions in an old-style header");
        // Unused dimensions are 1: a 4 by 3 array is described as 4 3 1 1 1 1 1.
        on_file.assign(v1_dims, 1);
        std::copy(dims.begin(), dims.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(dims.size(), v1_dims)),
                  on_file.begin());
    }
    rec::body_builder t;
    t.blanks(4).chars(code, 2).chars(storage, 4).chars(l.long_name, 70).i4(static_cast<int32_t>(on_file.size()));
    for (const int32_t d : on_file) t.i4(d);
    rec::write(unit, {t.view()}, "write_meta_record_v1", 402);
    // read_data_v1 picks its reader by onfile_dtype, so the index must hold the code just written.
    data.onfile_storage = storage;
    data.onfile_dtype = code;
    if (code == "RE") write_set_element_records(unit, h, l);
    // Has to follow the set records, since it takes the unit's current position as the start of
    // the data.
    set_hinfo_data_onfile(unit, data);
    if (code == "1C" && mem == 'c') return putheaders_v1::write_header_1c(unit, data);
    if (code == "1C" && mem == 's') return putheaders_v1::write_header_1c_s(unit, data, on_file[1]);
    if (code == "2I" && mem == 'i') return putheaders_v1::write_header_2i(unit, data, h.max_rec_len);
    if (code == "2R" && mem == 'r') return putheaders_v1::write_header_2r(unit, data, h.max_rec_len);
    auto& c = data.in_data;
    if (code == "RE" || code == "RL") {
        if (mem == 'i') return har_data_write_i_r::write_header_i_r_v1(unit, c.i_dat, c.index, c.nnon_zero, data.issparse);
        if (mem == 'r') return har_data_write_r_r::write_header_r_r_v1(unit, c.r_dat, c.index, c.nnon_zero, data.issparse);
        if (mem == 'd') return har_data_write_d_r::write_header_d_r_v1(unit, c.d_dat, c.index, c.nnon_zero, data.issparse);
        return internal_stop("write_data_v1", "Bad combination 'r' '" + std::string(1, mem) + "'");
    }
    internal_stop("write_data_v1", "Bad combination '" + std::string(code) + "' '" + std::string(1, mem) + "'");
}

// Accepts fewer pairs than read_data_v3: type 'i' on file is written from integer memory only,
// though it can be read into real memory too.
void write_subheader_data_v3(int32_t unit, header_info& s) {
    auto& c = s.in_data;
    const bool sp = s.issparse;
    const int64_t nz = c.nnon_zero;
    const char mem = c.thisdata;
    switch (s.data_type) {
        case 'v': return;
        case 'c':
            if (mem == 'c') return har_data_write_c_c::write_header_c_c(unit, c.c_dat, c.index, nz, sp);
            if (mem == 's') return har_data_write_s_c::write_header_s_c(unit, c.str_dat, c.index, nz, sp, c.c_len);
            break;
        case 'd':
            if (mem == 'i') return har_data_write_i_d::write_header_i_d(unit, c.i_dat, c.index, nz, sp);
            if (mem == 'r') return har_data_write_r_d::write_header_r_d(unit, c.r_dat, c.index, nz, sp);
            if (mem == 'd') return har_data_write_d_d::write_header_d_d(unit, c.d_dat, c.index, nz, sp);
            break;
        case 'i':
            if (mem == 'i') return har_data_write_i_i::write_header_i_i(unit, c.i_dat, c.index, nz, sp);
            break;
        case 'r':
            if (mem == 'i') return har_data_write_i_r::write_header_i_r(unit, c.i_dat, c.index, nz, sp);
            if (mem == 'r') return har_data_write_r_r::write_header_r_r(unit, c.r_dat, c.index, nz, sp);
            if (mem == 'd') return har_data_write_d_r::write_header_d_r(unit, c.d_dat, c.index, nz, sp);
            break;
        case 'l':
            if (mem == 'l') return har_data_write_l_l::write_header_l_l(unit, c.l_dat, c.index, nz, sp);
            break;
        case 'q':
            if (mem == 'q') return har_data_write_q_q::write_header_q_q(unit, c.q_dat, c.index, nz, sp);
            break;
        default: break;
    }
    internal_stop("write_subheader_data_v3", "Bad combination " + quoted_pair(s.data_type, mem));
}

void write_v3(int32_t unit, header_index& h) {
    constexpr std::string_view caller = "write_header_v3";
    rec::body_builder v;
    // Has the same field order as the meta record of write_v1, with V4 in the place of the type
    // code and no dimensions, so one read of this record tells the layouts apart.
    v.blanks(4).chars("V4", 2).chars("Ver4", 4).chars("This record only distinguishes V1 and V3 headers", 70).i4(0);
    rec::write(unit, {v.view()}, caller, 403);
    std::vector<m_str::str> keys;
    h.hinfo_dict->keys(keys);
    for (const m_str::str& key : keys) {
        const header_info_ref s = header_index_types::subheader(h, key);
        // Taken before the key record is written, so that pos points at that record;
        // file_has_header reports it for a named subheader.
        s->pos = rec::position(unit);
        rec::body_builder k;
        k.blanks(4).chars(key.chars(), 4);
        rec::write(unit, {k.view()}, caller, 404);
        std::vector<int32_t> words = dims_of(*s);
        // Character data put the string length ahead of the dimensions: five strings of 12
        // characters give the words 12 and 5.
        if (s->data_type == 'c') words.insert(words.begin(), s->in_data.c_len);
        rec::body_builder meta;
        meta.blanks(8).chars(std::string(1, s->data_type), 1).chars(std::string(1, s->transfer_type), 1);
        meta.chars(s->issparse ? "SPSE" : "FULL", 4).chars(s->role.chars(), 10).i4(static_cast<int32_t>(words.size()));
        for (const int32_t w : words) meta.i4(w);
        rec::write(unit, {meta.view()}, "write_subheader_v3", 405);
        rec::body_builder friends;
        // A subheader without friends still gets this record, with a count of 0.
        friends.blanks(8).i4(kv_list_str::list_str_size(s->friends_list));
        for (int32_t f = 1; f <= kv_list_str::list_str_size(s->friends_list); ++f) {
            friends.chars(kv_list_str::list_str_get(s->friends_list, f).chars(), 4);
        }
        rec::write(unit, {friends.view()}, "write_subheader_v3", 406);
        // Must stand between the friends record and the data, or data_pos would point at the wrong
        // record.
        set_hinfo_data_onfile(unit, *s);
        write_subheader_data_v3(unit, *s);
    }
    // Same shape as a key record, with END in the place of the key, to close the list of
    // subheaders.
    rec::body_builder end;
    end.blanks(4).chars("END ", 4);
    rec::write(unit, {end.view()}, caller, 407);
}

}  // namespace

void set_hinfo_data_onfile(int32_t unitnr, header_info& hinfo) {
    auto& c = hinfo.in_data;
    hinfo.data_pos = rec::position(unitnr);
    hinfo.onfile_clen = c.c_len;
    // Without an index the position and string length are updated but onfile_dim keeps its earlier
    // value.
    if (c.index == nullptr) return;
    std::vector<int32_t> dims;
    // For 'c' memory level 1 is left out, the character length being kept in onfile_clen: levels
    // of 12 and 5 give the single dimension 5.
    for (int32_t k = c.thisdata == 'c' ? 2 : 1; k <= c.index->ndim; ++k) {
        dims.push_back(static_cast<int32_t>(c.index->level(k).dim_size));
    }
    hinfo.onfile_dim = dims;
}

void write_header_to_file(int32_t unitnr, std::string_view header, std::optional<int32_t> forced_hversion) {
    static const kv_callinfo::routine_name name{"write_header_to_file"};
    kv_callinfo::call_frame frame(name);
    header_index_ref h;
    har_files::get_header_index(unitnr, header, h, false);
    if (!h) return;
    // The forced version is stored in the index, so it outlasts this call.
    if (forced_hversion) h->headerversion = *forced_hversion;
    // Positions count from 1: in a file of 100 bytes the header starts at 101.
    const int64_t pos = rec::file_size(unitnr) + 1;
    h->pos = pos;
    // Uses header_name, not the argument, because a name longer than 4 characters is indexed under
    // its full text but carries a short generated name.
    const std::string on_file = fixed::make(h->header_name.chars(), 4);
    // Set before the first write, so an error report can name this header.
    read_write_error_handler::set_error_info(unitnr, on_file);
    rec::seek(unitnr, pos);
    rec::write(unitnr, {rec::as_bytes(on_file)}, "write_header_to_file", 400);
    const header_info_ref data = header_index_types::subheader(*h, m_str::str("DATA"));
    // Integer arrays of 3 to 7 dimensions go to the old-style layout as reals, unless the
    // header's name needs the new-style one (the old-style name record would lose it).
    const std::size_t ndims = data ? dims_of(*data).size() : 0;
    // Comes after the forced version and overrides it: a 3-dimensional integer array named ABCD
    // goes out as version 1 even when 3 was asked for. Only data_type changes; the memory stays
    // integer and write_v1 sends it through write_header_i_r_v1.
    if (data && data->data_type == 'i' && ndims >= 3 && ndims <= 7 && fixed::trim(header).size() <= 4) {
        h->headerversion = 1;
        data->data_type = 'r';
    }
    if (h->headerversion == 1) {
        // Only the old-style layout needs DATA; write_v3 takes whatever subheaders the dictionary
        // holds.
        if (!data) return internal_stop("write_header_to_file", "Subheader does not exist");
        write_v1(unitnr, *h, *data);
    } else if (h->headerversion == 3) {
        write_v3(unitnr, *h);
    } else {
        internal_stop("write_header_to_file", "Bad Header version");
    }
}

}  // namespace har_data_write
