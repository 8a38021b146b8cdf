/*
 * Builds the subheader records that describe a header in the index, for headers about to be
 * written and for headers found on a file. A writer registers the data first, which puts the
 * header, its "HNAM" and its "DATA" in the index; names and set labelling then look the header up
 * and add subheaders, handing back the new key for linking with `add_header_friend`. On the
 * reading side `replicate_header_from_file` makes a record from the file's meta and friends
 * records, and `store_data_from_file` later uses the position kept there to load the values. Along
 * the way `headerversion` is raised to 3, and nothing here lowers it.
 */
#include "har/create_header_methods.h"

#include <memory>

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/termination.h"
#include "har/block_records.h"
#include "har/har_data_read.h"
#include "har/har_files.h"
#include "har/har_records.h"
#include "har/read_write_error_handler.h"

namespace create_header_methods {
namespace {

using header_info_types::header_info;
using header_info_types::header_info_ref;
namespace rec = har_records;

// Longest long name and longest set, element or coefficient name that the old-style layout takes;
// a longer one is either cut to this width or moves the header to version 3.
constexpr std::size_t v1_long_name = 70;
constexpr std::size_t v1_name = 12;

// True when the setting starts with 'a'. Names are then kept at full length, doubles stay doubles,
// and headers with data go to version 3.
bool option_all() { return fixed::begins_with(kvbas1_variables::vars().writehav3char, 'a'); }

[[noreturn]] void internal_stop(std::string_view caller, std::string_view text) {
    termination::error_stop(caller, text, termination::internal_error);
}

// A labelling the index cannot take. One that a reader took from a file is the user's damaged
// file, after the report naming the file and the header being read; one that a writer passes
// is a fault of the program.
[[noreturn]] void refuse_labelling(bool from_file, std::string_view caller, std::string_view text) {
    // The bad labelling of a writer ends here, so the report of the file being read below is made
    // for a reader alone.
    if (!from_file) termination::error_stop(caller, text, termination::internal_error);
    read_write_error_handler::report_read(caller, 396);
    termination::error_stop(caller, text, termination::reached_by_input);
}

// Passes false where `set_header_data_obj` passes true to have an absent header created. The
// holder can therefore come back empty, and callers must test it before use.
header_index_ref find_header(int32_t unitnr, std::string_view header) {
    header_index_ref h;
    har_files::get_header_index(unitnr, header, h, false);
    return h;
}

// Makes `n` zeroed values and points the one span chosen by `member` at them. The span itself owns
// nothing: `owner` keeps the vector alive, so it has to travel with the arrays wherever they are
// stored.
template <class T>
data_arrays owned_array(std::size_t n, std::optional<std::span<T>> data_arrays::*member) {
    auto store = std::make_shared<std::vector<T>>(n);
    data_arrays a;
    a.*member = std::span<T>(*store);
    a.owner = store;
    return a;
}

// A generated subheader of file type `type` and role `role`.
header_info_ref new_subheader(header_index& h, char type, std::string_view role, m_str::str& key) {
    // The record enters the index before its type and role are set. `info` and the index hold the
    // same record, so what is filled in afterwards, here and by the callers, shows in the index
    // without storing it again.
    header_info_ref info;
    header_index_types::add_generic_subheader(h, info, key);
    header_info_types::set_header_info(info, std::string_view(&type, 1), role, std::nullopt, std::nullopt,
                                       std::nullopt);
    return info;
}

// The name of argument i's first element in the buffer, and its successors.
std::vector<std::string> buffer_names(const setel_info& s, std::size_t i, int64_t count) {
    const int64_t first = s.elemaddr[i];
    const auto len = static_cast<int64_t>(s.lenelements);
    // `first` counts from 1, and the last name wanted must end inside the buffer. With names of 12
    // characters, first 3 and count 2, the buffer needs (3 - 1 + 2) * 12 = 48 characters, and the
    // names start at offsets 24 and 36. The sum is done in 64 bits so that large counts from a
    // file do not wrap before the comparison.
    if (first < 1 || (first - 1 + count) * len > static_cast<int64_t>(s.elements.size())) {
        refuse_labelling(s.from_file, "set_header_setel_info", "Bad Dim for elements");
    }
    std::vector<std::string> names;
    for (int64_t t = 0; t < count; ++t) {
        names.emplace_back(fixed::trim(s.elements.substr(static_cast<std::size_t>((first - 1 + t) * len),
                                                         static_cast<std::size_t>(len))));
    }
    return names;
}

// The (set name, key) pairs of a structure up to the first pair still without a key.
std::vector<std::pair<std::string, std::string>> pairs_of(header_index& h, const m_str::str& structure) {
    std::vector<std::pair<std::string, std::string>> pairs;
    const header_info_ref s = header_index_types::subheader(h, structure);
    if (!s) return pairs;
    const std::vector<std::string> strings = strings_of(*s);
    for (std::size_t k = 0; k + 1 < strings.size(); k += 2) {
        // A structure is already listed while its arguments are still being resolved, so its later
        // keys can read "NONE". Stopping there gives just the finished pairs: "REG", "S1", "COM",
        // "NONE" yields one pair.
        if (strings[k + 1] == "NONE") break;
        pairs.emplace_back(strings[k], strings[k + 1]);
    }
    return pairs;
}

// The header's name for messages: a long name stands in full in "HNAM", while the record
// holds the generated name of the name record, whose bytes do not print.
std::string name_of(header_index& h) {
    const header_info_ref hnam = header_index_types::subheader(h, m_str::str("HNAM"));
    const std::vector<std::string> names = hnam ? strings_of(*hnam) : std::vector<std::string>();
    return names.empty() ? h.header_name.chars() : names.front();
}

// Compares through `m_str::str`, so that set and element names match by the same equality as the
// keys and header names of the index.
bool same_text(std::string_view a, std::string_view b) { return m_str::str(a) == m_str::str(b); }

void set_structure_key(header_info& structure, std::size_t argument, const m_str::str& key) {
    // The structure holds two strings per argument, set name then key, so argument 0 has its key
    // at index 1 and argument 1 at index 3. This needs a structure made by `own_strings`, whose
    // strings are held in `str_dat`.
    structure.in_data.str_dat[2 * argument + 1] = key;
}

// A header whose name (letter case aside) is already on the file is written again after
// it: a new record takes the earlier one's place in the index, and the closing of the new
// file finds the two on the file and judges them by the duplicate-header policy.
header_index_ref duplicate_of(int32_t unitnr, std::string_view header) {
    const m_str::str key(fixed::trim(header));
    std::vector<m_str::str> names;
    // The names are counted before the new record is added, because the count numbers the
    // generated name below: with 5 headers on the file a long name gets `generated_name(5)`.
    har_files::get_headers_on_file(unitnr, names);
    header_index_ref h;
    header_index_types::header_index_init(h);
    h->header_name = key;  // stored under its full name
    har_files::add_header_to_har_file(unitnr, h);
    // Done after the record is added, since the index must know it by its full name. Names of up
    // to 4 characters fit the name record and stay as they are.
    if (key.length() > 4) h->header_name = m_str::str(har_files::generated_name(static_cast<int32_t>(names.size())));
    return h;
}

}  // namespace

// Handles both ways text is held: 's' as separate strings, 'c' as one run of characters cut every
// `c_len`. Data of another kind, or a 'c' block without a positive length, gives an empty list.
std::vector<std::string> strings_of(const header_info& h) {
    std::vector<std::string> out;
    const auto& c = h.in_data;
    if (c.thisdata == 's') {
        for (const m_str::str& s : c.str_dat) out.emplace_back(fixed::trim(s.chars()));
    } else if (c.thisdata == 'c' && c.c_len > 0) {
        const auto len = static_cast<std::size_t>(c.c_len);
        // Takes whole strings only. With a length of 12 and 25 characters, it reads at 0 and 12
        // and leaves the last character out.
        for (std::size_t k = 0; k + len <= c.c_dat.size(); k += len) {
            out.emplace_back(fixed::trim(std::string_view(c.c_dat.data() + k, len)));
        }
    }
    return out;
}

// Copies the values into a vector that the record keeps alive through `owner`, so the caller's
// strings may go away. The product of `dims` should equal the number of values, which is not
// checked here.
void own_strings(header_info& hinfo, std::vector<std::string> values, std::vector<int32_t> dims) {
    auto store = std::make_shared<std::vector<m_str::str>>();
    for (const std::string& v : values) store->emplace_back(v);
    data_arrays a;
    a.strdat = std::span<m_str::str>(*store);
    a.owner = store;
    hinfo.data_type = 'c';
    header_info_types::set_header_data(hinfo, true, a, true, std::span<const int32_t>(dims), nullptr, std::nullopt);
}

void set_header_data_obj(int32_t unitnr, std::string_view header, char data_type,
                         std::optional<std::string_view> role, const data_arrays& arrays,
                         indexing_types::indexer* index, std::optional<std::span<const int32_t>> data_dim,
                         std::optional<int32_t> c_len) {
    header_index_ref h;
    har_files::get_header_index(unitnr, header, h, true);
    // Without a header there is nothing to attach the data to, and the call ends with no message.
    if (!h) return;
    // A position above 0 together with "DATA" means the header is already on the file, so a fresh
    // record is made for the second writing. "DATA" on a header that has no position yet is a
    // repeated registration and stops further down.
    if (h->pos > 0 && h->hinfo_dict->haskey(m_str::str("DATA"))) h = duplicate_of(unitnr, header);
    if (option_all() || data_type == 'l' || data_type == 'q') h->headerversion = 3;
    const m_str::str name_key("HNAM");
    const std::string_view name = fixed::trim(header);
    // "HNAM" is made just once per header and holds the name in full. The old-style name record
    // has room for 4 characters, so a name of 5 or more also moves the header to version 3.
    if (!h->hinfo_dict->haskey(name_key)) {
        header_info_ref hnam;
        header_info_types::set_header_info(hnam, std::nullopt, "HeaderName", std::nullopt, std::nullopt, std::nullopt);
        own_strings(*hnam, {std::string(name)}, {1});
        h->hinfo_dict->set(name_key, hnam);
        if (name.size() > 4) h->headerversion = 3;
    }
    const m_str::str data_key("DATA");
    if (h->hinfo_dict->haskey(data_key)) {
        return internal_stop("set_header_data", " DATA already present at Header \"" + std::string(name) + "\"");
    }
    header_info_ref data;
    header_info_types::set_header_info(data, std::string_view(&data_type, 1), role.value_or("DATA"), std::nullopt,
                                       std::nullopt, std::nullopt);
    // Doubles go to the file as reals unless the full option is on. The type of the record is
    // changed before `set_header_data` runs, while the caller's array stays double in memory.
    if (data_type == 'd') {
        if (option_all()) {
            h->headerversion = 3;
        } else {
            data->data_type = 'r';
        }
    }
    header_info_types::set_header_data(*data, true, arrays, false, data_dim, index, c_len);
    // The dimensions are read back from the record because `data_dim` may have been left out by
    // the caller; hence this test has to follow `set_header_data`.
    const auto ndims = static_cast<int32_t>(data->in_data.data_dim.value_or(std::vector<int32_t>()).size());
    // Text of two or more dimensions, integers of three or more and reals of eight or more need
    // the new layout. A real array with 7 dimensions keeps its version, one with 8 gets version 3.
    // The test uses the caller's type, so doubles that are written as reals count too.
    if ((data_type == 'c' && ndims >= 2) || (data_type == 'i' && ndims >= 3) ||
        ((data_type == 'r' || data_type == 'd') && ndims >= 8)) {
        h->headerversion = 3;
    }
    h->hinfo_dict->set(data_key, data);
}

void register_header_data_obj(int32_t unitnr, std::string_view header, std::optional<std::string_view> subheader,
                              const data_arrays& arrays, indexing_types::indexer* index,
                              std::optional<std::span<const int32_t>> data_dim, std::optional<int32_t> c_len) {
    header_info_ref info;
    har_files::get_subheader_info(unitnr, header, subheader, info);
    // A subheader that is not in the index leaves the array unattached without a message, so a
    // caller who needs the data must check for the header itself.
    if (info) header_info_types::set_header_data(*info, false, arrays, false, data_dim, index, c_len);
}

namespace {

void one_name_subheader(const header_index_ref& hindex, std::string_view text, std::size_t v1_width,
                        std::string_view role, std::string_view caller, m_str::str& subhead) {
    subhead = m_str::str("");
    if (!hindex) return internal_stop(caller, "hindex not associated");
    // With the full option the text is trimmed and kept whole, otherwise it is cut to the old
    // width. A long name of 90 characters keeps 90 and raises the version in the first case; in
    // the second it keeps 70 and the test below cannot be true.
    const std::string value = option_all() ? std::string(fixed::trim(text)) : std::string(text.substr(0, v1_width));
    if (value.size() > v1_width) hindex->headerversion = 3;
    // The new key goes out through `subhead`. On its own the subheader is not tied to the data;
    // that takes a call of `add_header_friend` with this key.
    header_info_ref info = new_subheader(*hindex, 'c', role, subhead);
    own_strings(*info, {value}, {1});
}

}  // namespace

void set_header_lname_via_hindex(const header_index_ref& hindex, std::string_view lname, m_str::str& subhead) {
    one_name_subheader(hindex, lname, v1_long_name, "LongName", "set_header_lname_via_hindex", subhead);
}

void set_header_sname_via_hindex(const header_index_ref& hindex, std::string_view sname, m_str::str& subhead) {
    one_name_subheader(hindex, sname, v1_name, "SymName", "set_header_sname_via_hindex", subhead);
}

// Looks the header up by name and hands on whatever holder results; an empty one is stopped as an
// internal error by the routine it calls. The header must therefore be registered first.
void set_header_lname_via_hname(int32_t unitnr, std::string_view header, std::string_view lname, m_str::str& subhead) {
    set_header_lname_via_hindex(find_header(unitnr, header), lname, subhead);
}

void set_header_sname_via_hname(int32_t unitnr, std::string_view header, std::string_view sname, m_str::str& subhead) {
    set_header_sname_via_hindex(find_header(unitnr, header), sname, subhead);
}

void set_header_setel_info_via_hname(int32_t unitnr, std::string_view header, const setel_info& info,
                                     m_str::str& subhead) {
    set_header_setel_info_via_hindex(find_header(unitnr, header), info, subhead);
}

// Gives the key of the subheader that describes a set. It walks the header's structures in order
// and takes the first described set of the same name; if there is none, it makes a new subheader.
// `found` tells the two apart, while `key` is filled in both cases.
void generate_set_match(header_index& hindex, std::string_view setname, const std::vector<std::string>* names,
                        std::string_view role, bool from_file, m_str::str& key, bool& found) {
    found = false;
    for (int32_t s = 1; s <= kv_list_str::list_str_size(hindex.sestructs); ++s) {
        for (const auto& [set, k] : pairs_of(hindex, kv_list_str::list_str_get(hindex.sestructs, s))) {
            const header_info_ref match = header_index_types::subheader(hindex, m_str::str(k));
            // An "ElementInd" subheader describes one element of the set and not the set, so it
            // cannot stand for the whole. Keys whose subheader is not in the index are passed over
            // too.
            if (!same_text(set, setname) || !match || match->role == m_str::str("ElementInd")) continue;
            // When one use of the set has element names and the other has none, a warning is
            // enough: the earlier description is reused as it is, and the names are not compared.
            if (match->role != m_str::str(role)) {
                kv_output::kv_to_out('t', 0, " Set '", std::string(fixed::trim(setname)),
                                     "' on File was defined multiple times but elements status is inconsistent");
                kv_output::kv_to_out('t', 0, " Program will continue but you might want to investigate Header '",
                                     name_of(hindex), "'.");
            } else if (names != nullptr) {
                const std::vector<std::string> earlier = strings_of(*match);
                // Count and order both matter. An earlier "a", "b" does not match a later "b",
                // "a", and the sizes are compared first so that the loop stays inside both lists.
                bool same = earlier.size() == names->size();
                for (std::size_t j = 0; same && j < earlier.size(); ++j) same = same_text(earlier[j], (*names)[j]);
                if (!same) refuse_labelling(from_file, "generate_set_match", "Elements in set do not match");
            }
            key = m_str::str(k);
            found = true;
            return;
        }
    }
    // A set with names stores them as text of type 'c'. A set without names gets a subheader of
    // type 'v' with dimension 0 and no array, so that it still has a key for the structure to
    // refer to.
    const bool with_names = role == "ElementSet";
    header_info_ref info = new_subheader(hindex, with_names ? 'c' : 'v', role, key);
    if (with_names) {
        const std::vector<std::string> values = names != nullptr ? *names : std::vector<std::string>();
        own_strings(*info, values, {static_cast<int32_t>(values.size())});
    } else {
        const std::vector<int32_t> none{0};
        header_info_types::set_header_data(*info, false, {}, false, std::span<const int32_t>(none), nullptr,
                                           std::nullopt);
    }
}

void set_header_setel_info_via_hindex(const header_index_ref& hindex, const setel_info& s, m_str::str& subhead) {
    subhead = m_str::str("");
    if (!hindex) return internal_stop("set_header_setel_info", "hindex not associated");
    header_index& h = *hindex;
    const std::size_t n = s.setnames.size();
    // The structure starts with "NONE" in place of each key. Arguments over REG and COM give
    // "REG", "NONE", "COM", "NONE" with dimensions 2 by 2, and the loop below replaces each "NONE"
    // in turn.
    std::vector<std::string> pairs;
    for (const std::string& set : s.setnames) {
        pairs.emplace_back(fixed::trim(set));
        pairs.emplace_back("NONE");
        if (pairs[pairs.size() - 2].size() > v1_name) h.headerversion = 3;
    }
    header_info_ref structure = new_subheader(h, 'c', "SetElStruc", subhead);
    own_strings(*structure, pairs, {2, static_cast<int32_t>(n)});
    // Listed before the arguments are resolved, so that a set used twice in this same structure is
    // found by the second use and shares one subheader.
    kv_list_str::list_str_append(h.sestructs, subhead);
    for (std::size_t i = 0; i < n; ++i) {
        // A missing status becomes a blank, which falls through to the stop for an unknown status
        // instead of reading past the string.
        const char status = i < s.argstatus.size() ? s.argstatus[i] : ' ';
        const std::string set(fixed::trim(s.setnames[i]));
        m_str::str key;
        bool found = false;
        if (status == 'k') {
            const std::vector<std::string> names = buffer_names(s, i, s.arraydims[i]);
            for (const std::string& name : names) {
                if (name.size() > v1_name) h.headerversion = 3;
            }
            generate_set_match(h, set, &names, "ElementSet", s.from_file, key, found);
        } else if (status == 'u') {
            generate_set_match(h, set, nullptr, "IntegerSet", s.from_file, key, found);
        } else if (status == 'e') {
            // A single element needs a set whose elements have names. The structures seen so far,
            // this one included, are searched for the same set described as "IntegerSet", and such
            // a pair is refused.
            for (int32_t t = 1; t <= kv_list_str::list_str_size(h.sestructs); ++t) {
                for (const auto& [other, k] : pairs_of(h, kv_list_str::list_str_get(h.sestructs, t))) {
                    const header_info_ref match = header_index_types::subheader(h, m_str::str(k));
                    if (same_text(other, set) && match && match->role == m_str::str("IntegerSet")) {
                        refuse_labelling(s.from_file, "generate_set_match", "Can not have element of IntegerSet");
                    }
                }
            }
            // A single element takes two subheaders: its number as an integer and its name as
            // text. The name's key goes into the structure, and the number is reached from there
            // through the friends list.
            m_str::str address_key;
            header_info_ref address = new_subheader(h, 'i', "ElAddress", address_key);
            data_arrays number = owned_array<int32_t>(1, &data_arrays::idat);
            (*number.idat)[0] = s.elementnums[i];
            const std::vector<int32_t> one{1};
            header_info_types::set_header_data(*address, true, number, true, std::span<const int32_t>(one), nullptr,
                                               std::nullopt);
            header_info_ref element = new_subheader(h, 'c', "ElementInd", key);
            own_strings(*element, buffer_names(s, i, 1), {1});
            kv_list_str::list_str_append(element->friends_list, address_key);
        } else {
            return internal_stop("set_header_setel_info", "Unknown Argument status " + std::string(1, status));
        }
        // Written as soon as the key is known, because the search for the next argument reads the
        // pairs of this structure up to the first "NONE".
        set_structure_key(*structure, i, key);
    }
    // A structure equal to an earlier one of the header is not kept twice.
    const std::vector<std::string> mine = strings_of(*structure);
    // The new structure is last in the list, and the loop stops short of it so that it is not
    // compared with itself. The comparison has to wait until the keys are in place, since two
    // structures are equal only if both set names and keys agree.
    for (int32_t t = 1; t < kv_list_str::list_str_size(h.sestructs); ++t) {
        const m_str::str earlier = kv_list_str::list_str_get(h.sestructs, t);
        const header_info_ref other = header_index_types::subheader(h, earlier);
        if (other && strings_of(*other) == mine) {
            // The subheader and its list entry go together, and the caller gets the earlier key.
            // Callers must therefore link friends by the `subhead` returned and not expect a new
            // key from each call.
            h.hinfo_dict->del(subhead);
            kv_list_str::list_str_delete(h.sestructs, kv_list_str::list_str_size(h.sestructs));
            subhead = earlier;
            return;
        }
    }
}

void add_header_friend(int32_t unitnr, std::string_view header, std::string_view parent, std::string_view friend_key) {
    const header_index_ref h = find_header(unitnr, header);
    // An absent header is passed over quietly, but a parent or friend key that the header lacks
    // stops the program. Both are checked before the list changes, so it holds no key without a
    // subheader.
    if (!h) return;
    const std::string name = name_of(*h);
    const header_info_ref p = header_index_types::subheader(*h, m_str::str(parent));
    if (!p) return internal_stop("add_header_friend", "Parent " + std::string(parent) + " not in header " + name);
    if (!header_index_types::subheader(*h, m_str::str(friend_key))) {
        return internal_stop("add_header_friend", "Friend " + std::string(friend_key) + " not in header " + name);
    }
    kv_list_str::list_str_append(p->friends_list, m_str::str(friend_key));
}

void replicate_header_from_file(int32_t unitnr, header_index& hindex, const m_str::str& subhead, int64_t ipos) {
    constexpr std::string_view caller = "replicate_header_from_file";
    constexpr int32_t most_dimensions = 64;
    std::vector<std::byte> body;
    rec::read(unitnr, body, caller, 81, 8);
    // The fixed fields end at 8 + 1 + 1 + 4 + 10 + 4 = 28 bytes. This first check lets them be
    // read; the exact length can be checked only once the number of dimension words is known, for
    // example 40 bytes for 3 words.
    if (body.size() < 28) rec::expect_length(body, 28, caller, 82);
    rec::body_reader meta(body, 8);
    const std::string type = meta.chars(1);
    const std::string transfer = meta.chars(1);
    const std::string storage = meta.chars(4);
    const std::string role = meta.chars(10);
    const int32_t nwords = meta.i4();
    // The count comes from the file and is bounded before it is used in the length and the loop.
    if (nwords < 0 || nwords > most_dimensions) {
        block_records::damaged(caller, 83, "subheader with " + std::to_string(nwords) + " dimension words");
    }
    rec::expect_length(body, 28 + 4 * static_cast<std::size_t>(nwords), caller, 84);
    std::vector<int32_t> words;
    for (int32_t k = 0; k < nwords; ++k) {
        words.push_back(meta.i4());
        if (words.back() < 0) block_records::damaged(caller, 85, "negative dimension " + std::to_string(words.back()));
    }
    const bool text = type == "c";
    // For text the first word is the string length and the rest are dimensions: 12, 5, 3 means 5
    // by 3 strings of 12 characters. Without any word, the span below would start past the end of
    // `words`.
    if (text && words.empty()) block_records::damaged(caller, 86, "text subheader without its string length");
    const std::span<const int32_t> dims(words.data() + (text ? 1 : 0), words.size() - (text ? 1 : 0));
    // A full subheader has every value in the file, a string at least its 4-byte length word.
    if (storage == "FULL") {
        block_records::refuse_beyond_file(unitnr, "subheader", dims, type == "d" || type == "q" ? 8 : 4, caller, 86);
    }

    // The buffer is used again for the friends record. That works because the fields above were
    // copied into their own strings and `words`.
    rec::read(unitnr, body, caller, 87, 8);
    if (body.size() < 12) rec::expect_length(body, 12, caller, 88);
    rec::body_reader friends(body, 8);
    const int32_t nfriends = friends.i4();
    // Dividing the space left by 4 bounds the count without multiplying a value from the file. Two
    // friends need 12 + 4 * 2 = 20 bytes.
    if (nfriends < 0 || static_cast<std::size_t>(nfriends) > (body.size() - 12) / 4) {
        block_records::damaged(caller, 89, "friends record of " + std::to_string(nfriends) + " keys");
    }
    rec::expect_length(body, 12 + 4 * static_cast<std::size_t>(nfriends), caller, 90);

    header_info_ref info;
    header_info_types::set_header_info(info, type, role, transfer, dims,
                                       text ? std::optional<int32_t>(words.front()) : std::nullopt);
    info->issparse = storage == "SPSE";
    info->pos = ipos;
    info->onfile_dtype = "03";
    for (int32_t k = 0; k < nfriends; ++k) kv_list_str::list_str_append(info->friends_list, m_str::str(friends.chars(4)));
    // Taken after both records have been read, so it marks the start of the data;
    // `store_data_from_file` returns to it however far the unit has moved since.
    info->data_pos = rec::position(unitnr);
    hindex.hinfo_dict->set(subhead, info);
}

void store_data_from_file(int32_t unitnr, header_index& hindex, const m_str::str& subhead) {
    const header_info_ref info = header_index_types::subheader(hindex, subhead);
    if (!info) return internal_stop("store_data_from_file", "Subheader does not exist");
    header_info& h = *info;
    const std::vector<int32_t> dims = h.onfile_dim.value_or(std::vector<int32_t>());
    const int64_t n = data_container_types::product(dims);
    // Values other than text are counted at 8 bytes, the widest type. The string length is taken
    // as at least 1, because `width` is a divisor below.
    const int64_t width = h.data_type == 'c' ? std::max(h.onfile_clen, 1) : 8;
    // Values held in memory while the file is open come from the file: more bytes than the
    // file could describe (a sparse header describes at most 64 times its own size) is a
    // damaged count or string length, not an allocation to attempt.
    constexpr int64_t small = 1 << 20;
    // A file of 100000 bytes allows 6400000 bytes, which is 533333 strings of 12 characters. Below
    // 16384 bytes the file's size gives less than the fixed 1048576, and that floor applies.
    // Comparing with a quotient keeps `n * width` from overflowing.
    const int64_t largest = std::max(small, 64 * rec::file_size(unitnr));
    if (n < 0 || n > largest / width) {
        block_records::damaged("store_data_from_file", 91, "subheader of " + std::to_string(n) + " values of " +
                                                               std::to_string(width) + " bytes");
    }
    const auto count = static_cast<std::size_t>(n);
    data_arrays a;
    switch (h.data_type) {
        case 'c': a = owned_array<char>(count * static_cast<std::size_t>(h.onfile_clen), &data_arrays::cdat); break;
        case 'd': a = owned_array<double>(count, &data_arrays::ddat); break;
        case 'i': a = owned_array<int32_t>(count, &data_arrays::idat); break;
        case 'l': a = owned_array<data_container_types::logical4>(count, &data_arrays::ldat); break;
        case 'q': a = owned_array<int64_t>(count, &data_arrays::qdat); break;
        case 'r': a = owned_array<float>(count, &data_arrays::rdat); break;
        // A type without values, such as the 'v' of a set without element names, gets no array.
        default: break;
    }
    const std::optional<int32_t> clen = h.data_type == 'c' ? std::optional<int32_t>(h.onfile_clen) : std::nullopt;
    // The storage is attached before reading, since the readers below receive just the record and
    // put the values where it points.
    header_info_types::set_header_data(h, false, a, true, std::span<const int32_t>(dims), nullptr, clen);
    // With no stored position the data is read from where the unit stands.
    if (h.data_pos > 0) rec::seek(unitnr, h.data_pos);
    if (hindex.headerversion == 1) {
        har_data_read::read_data_v1(unitnr, h, hindex.max_rec_len);
    } else {
        har_data_read::read_data_v3(unitnr, h);
    }
    if (subhead == m_str::str("HNAM")) {
        // The name on the file replaces the one in the index, so a long name takes over from the
        // generated one. An empty "HNAM" leaves the name unchanged.
        const std::vector<std::string> names = strings_of(h);
        if (!names.empty()) hindex.header_name = m_str::str(names.front());
    }
}

}  // namespace create_header_methods
