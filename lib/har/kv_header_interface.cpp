/*
 * Gathers what the index knows of a header into one meta record and translates that into the basic
 * and the set and element records its callers use. compile_har_meta_data follows the subheader's
 * friends by role; meta_to_basic and fill_setel_info then copy the result into records with fixed
 * limits. Element names of all arguments share one list, meta.stel, and startinstel holds the
 * 1-based place where an argument's names begin. translate_header_info runs these steps in order
 * and clears the meta record, while get_header_info reads single items straight from the index.
 */
#include "har/kv_header_interface.h"

#include <algorithm>

#include "base/fixed_text.h"
#include "base/termination.h"
#include "har/create_header_methods.h"
#include "har/ha_info_records.h"
#include "har/har_files.h"
#include "har/header_index_types.h"
#include "har/read_write_error_handler.h"

namespace kv_header_interface {
namespace {

using header_index_types::header_index;
using header_index_types::header_index_ref;
using header_info_types::header_info;
using header_info_types::header_info_ref;

[[noreturn]] void internal_stop(std::string_view caller, std::string_view text) {
    termination::error_stop(caller, text, termination::internal_error);
}

// The set and element description comes from the file: a description that does not agree
// with itself or with the data's dimensions is the user's damaged file (an ordinary error
// naming the file and the header, which compile_har_meta_data sets as the context).
[[noreturn]] void refuse_labelling(int32_t site, std::string_view text) {
    read_write_error_handler::refuse_header("compile_SE_info", site, text);
}

std::string first_string(const header_info& info) {
    // A subheader without strings gives an empty text, so callers need no test of their own.
    const std::vector<std::string> strings = create_header_methods::strings_of(info);
    return strings.empty() ? std::string() : strings.front();
}

int32_t length_of(const m_str::str& s) { return static_cast<int32_t>(s.chars().size()); }

// The decoding of one argument from its own subheader.
struct argument {
    // 'k' is a set whose element names are on file, 'u' a set without names, 'e' a single element.
    char status = ' ';
    // The element's address for 'e', otherwise 0.
    int32_t argpos = 0;
    std::vector<std::string> names;  // element names it adds to stel
};

// `dim` is the size on file of the dimension this argument describes. The subheader's role decides
// the status, and a role outside the three known ones ends the run.
argument decode_argument(header_index& h, const m_str::str& key, int64_t dim) {
    argument a;
    const header_info_ref info = header_index_types::subheader(h, key);
    if (!info) refuse_labelling(607, "SetElStruc names subheader " + key.chars() + ", which is not on the file");
    const std::string& role = info->role.chars();
    if (role == "ElementSet") {
        a.status = 'k';
        a.names = create_header_methods::strings_of(*info);
        // Each position along the dimension needs its name: a set of 3 names on a dimension of 4
        // is refused.
        if (static_cast<int64_t>(a.names.size()) != dim) refuse_labelling(601, "Dim does not match set size");
    } else if (role == "IntegerSet") {
        a.status = 'u';
    } else if (role == "ElementInd") {
        a.status = 'e';
        // A single element fills one position, so its dimension has to be 1.
        if (dim != 1) refuse_labelling(602, "Element Index with dim /= 1");
        a.names.push_back(first_string(*info));
        header_info_ref address;
        m_str::str address_key;
        // The address is not in the element's subheader but in a friend of it, which must hold
        // integers and at least one value; the first is used.
        header_index_types::get_header_friend_by_role(h, info->friends_list, "ElAddress", address, address_key);
        if (!address || address->in_data.thisdata != 'i' || address->in_data.i_dat.empty()) {
            refuse_labelling(603, "Element without address");
        }
        a.argpos = address->in_data.i_dat[0];
    } else {
        refuse_labelling(608, "SetElStruc names subheader " + key.chars() + " of role " + role +
                                  ", which describes no set or element");
    }
    return a;
}

m_str::str stel_name(har_meta_type& meta, int32_t position) {
    return kv_list_str::list_str_get(meta.stel, position);
}

// An argument whose set name repeats an earlier argument's: a set ("k" or "u") takes over
// the earliest decoding of that set, so that stel holds its names once; an element is
// decoded from its own subheader. Equally named arguments must agree.
bool take_over_repeated(har_meta_type& meta, std::size_t j, const argument& a) {
    const std::vector<m_str::str>& sets = *meta.setnames;
    bool taken = false;
    // The search runs back to the first argument without stopping at a match, so every earlier
    // argument of the same name is checked, and the assignments that remain are those from the
    // earliest one.
    for (std::size_t i = j; i-- > 0;) {
        if (sets[i] != sets[j]) continue;
        const char earlier = meta.argstatus[i];
        if (a.status == 'e' && earlier == 'e') {
            // Two elements of one set may differ, but the same address must carry the same name.
            if (meta.argpos[i] == a.argpos && stel_name(meta, meta.startinstel[i]) != m_str::str(a.names.front())) {
                refuse_labelling(604, "Two Elements with same ArgPos but different Names");
            }
        } else if ((a.status == 'k' && earlier == 'u') || (a.status == 'u' && earlier == 'k')) {
            refuse_labelling(605, "Found same set with different status");
        } else if (a.status == 'k' && earlier == 'k') {
            for (std::size_t t = 0; t < a.names.size(); ++t) {
                // The earlier set's names stand one after another in stel: with a start of 4, name
                // t = 2 is compared with entry 6. The size is tested first so that no entry past
                // the list's end is asked for.
                const auto at = meta.startinstel[i] + static_cast<int32_t>(t);
                if (at > kv_list_str::list_str_size(meta.stel) || stel_name(meta, at) != m_str::str(a.names[t])) {
                    refuse_labelling(606, "Two Sets with different Elements");
                }
            }
        }
        // Elements are left out, so a repeated element gets its own entry in stel. A set and an
        // element of the same name also stay separate and are not compared.
        if (a.status != 'e' && earlier == a.status) {
            meta.argstatus[j] = earlier;
            meta.argpos[j] = 0;
            meta.startinstel[j] = meta.startinstel[i];
            taken = true;
        }
    }
    return taken;
}

void decode_set_el_structure(har_meta_type& meta, header_index& h, const header_info& structure) {
    const std::vector<std::string> strings = create_header_methods::strings_of(structure);
    // The strings come in pairs of set name and subheader key: "COM", "0002", "REG", "0003"
    // describe two arguments.
    const std::size_t n = strings.size() / 2;
    // Needed before the loops, since argument j is decoded against meta.dims[j]. Fewer sets than
    // dimensions are accepted.
    if (n > meta.dims.size()) refuse_labelling(600, "More sets than dimensions");
    meta.setnames.emplace();
    // Sized in full beforehand because take_over_repeated and the loop below write these arrays by
    // index.
    meta.argstatus.assign(n, ' ');
    meta.argpos.assign(n, 0);
    meta.startinstel.assign(n, 0);
    meta.maxsetlen = 0;
    meta.maxellen = 0;
    for (std::size_t j = 0; j < n; ++j) {
        const m_str::str set(strings[2 * j]);
        meta.setnames->push_back(set);
        meta.maxsetlen = std::max(meta.maxsetlen, length_of(set));
    }
    for (std::size_t j = 0; j < n; ++j) {
        const argument a = decode_argument(h, m_str::str(strings[2 * j + 1]), meta.dims[j]);
        // Must come before the appends below: a set that is taken over already has its names in
        // stel and adds nothing.
        if (take_over_repeated(meta, j, a)) continue;
        meta.argstatus[j] = a.status;
        meta.argpos[j] = a.argpos;
        // Computed before the names are appended, so it is the place the first one will get: with
        // 3 names in stel, a new set of 2 starts at 4 and fills 4 and 5. A set without names gets
        // 0.
        meta.startinstel[j] = a.status == 'u' ? 0 : kv_list_str::list_str_size(meta.stel) + 1;
        for (const std::string& name : a.names) {
            kv_list_str::list_str_append(meta.stel, m_str::str(name));
            meta.maxellen = std::max(meta.maxellen, static_cast<int32_t>(name.size()));
        }
    }
}

// More arguments or dimensions than the records hold cannot be described by them.
bool fits_records(int32_t unitnr, const har_meta_type& meta) {
    // Both counts matter because sizes and set names are copied into separate arrays of the target
    // records.
    const std::size_t n = std::max(meta.dims.size(), meta.setnames ? meta.setnames->size() : std::size_t{0});
    if (n <= static_cast<std::size_t>(kvbas1_procedures::max_args)) return true;
    const std::string fault = "has " + std::to_string(n) + " dimensions: more than 15";
    read_write_error_handler::say_header_fault(unitnr, meta.headername.chars(), fault);
    // This call does not return, so the function gives true or ends the run.
    termination::error_stop("meta_to_basic", "Header " + meta.headername.chars() + " " + fault,
                            termination::ordinary_error);
}

void fill_setel_info(int32_t unitnr, har_meta_type& meta, kvbas1_procedures::tphasetandeltinfo& s) {
    std::string errmes(80, ' ');
    // The record is reset first; for a header without set information the fields set in the block
    // below then keep their initial values.
    kvbas1_procedures::inithasetandeltinfo(s, errmes);
    if (!meta.symname.chars().empty()) fixed::assign(s.csname, meta.symname.chars());
    if (meta.setnames && fits_records(unitnr, meta)) {
        const auto n = meta.setnames->size();
        s.coeffdimknown = true;
        s.setinfoknown = true;
        // The number of described arguments, which can be smaller than the number of dimensions on
        // file.
        s.coeffdim = static_cast<int32_t>(n);
        for (std::size_t i = 0; i < n; ++i) {
            fixed::assign(s.setnames[i], (*meta.setnames)[i].chars());
            s.argstatus[i] = meta.argstatus[i];
            s.argelno[i] = meta.argpos[i];
            s.argelad[i] = meta.startinstel[i];
        }
        const int32_t count = kv_list_str::list_str_size(meta.stel);
        s.numstringsinstel = count;
        s.lenstringsinstel = meta.maxellen;
        // The names are laid out as one block of equal-width slots: "wool" and "wheat" give width
        // 5 and size 10.
        s.totalsizestel = s.numstringsinstel * s.lenstringsinstel;
        s.stel.emplace(static_cast<std::size_t>(s.totalsizestel), ' ');
        const auto len = static_cast<std::size_t>(meta.maxellen);
        for (int32_t k = 1; k <= count; ++k) {
            const m_str::str name = kv_list_str::list_str_get(meta.stel, k);
            const std::string& chars = name.chars();
            // Name k starts at (k - 1) * len, so "wheat" as the second goes to offset 5. The block
            // was filled with blanks, which pad the shorter names.
            std::copy_n(chars.begin(), std::min(chars.size(), len),
                        s.stel->begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(k - 1) * len));
        }
        // The display text names an element argument by its element, so give it the name.
        int32_t element_args = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (s.argstatus[i] != 'e' || s.argelad[i] < 1 || s.argelad[i] > count) continue;
            // The names are packed in order of the element arguments, not by argument number: with
            // statuses 'k', 'e', 'e' the second and third arguments use slots 0 and 1.
            fixed::assign(s.argeltnames[static_cast<std::size_t>(element_args++)],
                          kv_list_str::list_str_get(meta.stel, static_cast<int32_t>(s.argelad[i])).chars());
        }
    }
    // This has to stay last, as the text is worked out from the set names and element names stored
    // above. It is built in a separate buffer of the field's size because the record itself is the
    // input.
    std::string text(s.coeffplusargsasstring.size(), ' ');
    kvbas1_procedures::workoutcoeffplusargsasstring(s, text, errmes);
    s.coeffplusargsasstring = text;
}

}  // namespace

// Sets most of `meta` anew but leaves setnames and the argument arrays alone when the header has
// no SetElStruc friend, so `meta` should come in fresh or cleared by destroy_meta.
void compile_har_meta_data(int32_t unitnr, std::string_view header, std::string_view subheader,
                           har_meta_type& meta) {
    header_index_ref h;
    har_files::get_header_index(unitnr, header, h, false);
    if (!h) return;
    const header_info_ref info = header_index_types::subheader(*h, m_str::str(fixed::trim(subheader)));
    if (!info) return internal_stop("compile_meta", "Subheader does not exist");
    // Must precede the loop over the friends: refuse_labelling passes no unit or header, and its
    // message takes them from this context.
    read_write_error_handler::set_error_info(unitnr, header);
    meta.headerversion = h->headerversion;
    meta.headername = m_str::str(header);
    meta.data_type = info->data_type;
    meta.dtype = info->onfile_dtype;
    meta.storage = info->onfile_storage;
    meta.max_str_len_data = info->onfile_clen;
    // The dimensions have to be in place before the friends are followed, because
    // decode_set_el_structure checks each argument against them.
    meta.dims.clear();
    for (const int32_t d : info->onfile_dim.value_or(std::vector<int32_t>())) meta.dims.push_back(d);
    meta.longname = m_str::str("");
    meta.symname = m_str::str("");
    meta.maxsetlen = 0;
    meta.maxellen = 0;
    meta.stel = kv_list_str::create_list_str(70, "Stel");
    for (int32_t k = 1; k <= kv_list_str::list_str_size(info->friends_list); ++k) {
        const header_info_ref f = header_index_types::subheader(*h, kv_list_str::list_str_get(info->friends_list, k));
        // A friend key without a subheader is skipped, and so is a role not named below. If a role
        // occurs twice, the later friend's text replaces the earlier one's.
        if (!f) continue;
        const std::string& role = f->role.chars();
        if (role == "LongName") {
            meta.longname = m_str::str(first_string(*f));
        } else if (role == "SymName") {
            meta.symname = m_str::str(first_string(*f));
        } else if (role == "SetElStruc") {
            decode_set_el_structure(meta, *h, *f);
        }
    }
}

void meta_to_basic(int32_t unitnr, const har_meta_type& meta, kvbas1_procedures::tphabasicinfo& b) {
    // Guards the copy into the fixed array sizearrayi8 below.
    if (!fits_records(unitnr, meta)) return;
    fixed::assign(b.header, meta.headername.chars());
    if (meta.headerversion == 1) {
        fixed::assign(b.datatype, meta.dtype);
    } else {
        // The new-style code is put together from the data type and the presence of set
        // information: 'r' gives "re" with sets and "rl" without.
        fixed::assign(b.datatype, std::string{meta.data_type, meta.setnames ? 'e' : 'l'});
    }
    fixed::assign(b.stmeth, meta.storage);
    // Unused dimensions must be 1, not 0, since the product below runs over the whole array: sizes
    // 3 and 4 give 3 * 4 * 1 and so on, 12.
    b.sizearrayi8.fill(1);
    std::copy(meta.dims.begin(), meta.dims.end(), b.sizearrayi8.begin());
    // With set information the described arguments are counted, even where the file has more
    // dimensions.
    b.numdims = static_cast<int32_t>(meta.setnames ? meta.setnames->size() : meta.dims.size());
    b.totalarraysizei8 = 1;
    for (const int64_t s : b.sizearrayi8) {
        // The builtin returns true when the product does not fit: three sizes of 4194304 multiply
        // to 2 to the power 66, and the run ends instead of going on with a wrapped count.
        if (__builtin_mul_overflow(b.totalarraysizei8, s, &b.totalarraysizei8)) {
            read_write_error_handler::say_header_fault(unitnr, meta.headername.chars(),
                                                       "has too many values: its sizes multiply past 64 bits");
            termination::error_stop("meta_to_basic", "Header " + meta.headername.chars() + " has too many values",
                                    termination::ordinary_error);
        }
    }
    fixed::assign(b.longname, meta.longname.chars());
    b.stringlength = meta.max_str_len_data;
    b.haversioninteger = meta.headerversion;
    b.knownumsetandelt = meta.setnames.has_value();
    b.maxlenseteltname = meta.maxellen;
    b.numseteltherei8 = std::max(kv_list_str::list_str_size(meta.stel), 0);
}

void destroy_meta(har_meta_type& meta) {
    meta.dims.clear();
    // Reset and not just emptied, because an engaged setnames means that set information is known.
    meta.setnames.reset();
    meta.argstatus.clear();
    meta.argpos.clear();
    meta.startinstel.clear();
    kv_list_str::list_str_destroy(meta.stel);
}

void translate_header_info(int32_t unitnr, std::string_view header, std::optional<std::string_view> subheader,
                           kvbas1_procedures::tphabasicinfo* basicinfo,
                           kvbas1_procedures::tphasetandeltinfo* setelinfo) {
    har_meta_type meta;
    compile_har_meta_data(unitnr, header, subheader.value_or("DATA"), meta);
    if (basicinfo != nullptr) meta_to_basic(unitnr, meta, *basicinfo);
    if (setelinfo != nullptr) fill_setel_info(unitnr, meta, *setelinfo);
    // Both targets are filled by now; either pointer may be null, and its translation is then left
    // out.
    destroy_meta(meta);
}

void get_header_info(int32_t unitnr, std::string_view header, std::optional<std::string_view> subheader,
                     const header_info_request& out) {
    // The header's own record is needed beside the subheader's: it holds the layout version and
    // the dictionary in which friend keys are looked up.
    header_index_ref h;
    har_files::get_header_index(unitnr, header, h, false);
    if (!h) return;
    header_info_ref info;
    har_files::get_subheader_info(unitnr, header, subheader, info);
    if (!info) return;
    if (out.dtype != nullptr) *out.dtype = info->onfile_dtype;
    if (out.data_type != nullptr) *out.data_type = info->data_type;
    if (out.dims != nullptr) *out.dims = info->onfile_dim.value_or(std::vector<int32_t>());
    if (out.c_len != nullptr) *out.c_len = info->onfile_clen;
    if (out.lname != nullptr) {
        // Blanked first, so a header without a LongName friend gives blanks and not what the
        // caller's text held before.
        fixed::assign(*out.lname, "");
        for (int32_t k = 1; k <= kv_list_str::list_str_size(info->friends_list); ++k) {
            const header_info_ref f =
                header_index_types::subheader(*h, kv_list_str::list_str_get(info->friends_list, k));
            if (f && f->role.chars() == "LongName") fixed::assign(*out.lname, first_string(*f));
        }
    }
    if (out.version != nullptr) *out.version = h->headerversion;
}

}  // namespace kv_header_interface
