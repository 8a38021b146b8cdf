/*
 * Answers questions about a header file without handing over its data: the type and sizes of a
 * header, the number of its values, the names of the headers, and whether sizes from a file agree
 * with those required. The header queries share one routine that works in 8-byte sizes, and the
 * 4-byte forms narrow its results afterwards, ending the run when a size does not fit. Names come
 * from the file's index or from a pass over its records, and both ways leave the file rewound. The
 * size comparisons share one template for both integer widths and report a mismatch through flags
 * and messages, so the caller must test the flags.
 */
#include "har/metadata_queries.h"

#include <limits>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/memory_checks.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/io_failures.h"
#include "files/positioning.h"
#include "har/data_type_check.h"
#include "har/ha_info_records.h"
#include "har/har_files.h"
#include "har/kv_header_interface.h"
#include "har/read_write_error_handler.h"
#include "tables/element_names.h"

namespace {

// Must equal the length of the size arrays, which compare_sizes fixes at 15.
constexpr int32_t most_sizes = 15;

// The text is put in errmes as well as passed to the stop.
[[noreturn]] void stop(std::string_view caller, std::string_view text, int32_t kind, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop(caller, text, kind);
}

// hahmdv3 without its call-stack entry, so that hahmd7 reports under its own name.
void header_metadata(int32_t thisunit, std::string_view header, bool knowtp, char exdatatp1, char& founddatatp1,
                     int32_t& numdim, size_array8& dimsz, int64_t& totalhere,
                     kvbas1_procedures::tphabasicinfo& basic, int32_t& lenstrings, std::string& errmes) {
    kv_header_interface::har_meta_type meta;
    kv_header_interface::compile_har_meta_data(thisunit, header, "DATA", meta);
    kv_header_interface::meta_to_basic(thisunit, meta, basic);
    founddatatp1 = meta.data_type;
    lenstrings = meta.max_str_len_data;
    numdim = static_cast<int32_t>(meta.dims.size());
    // Dimensions the header does not have are reported as size 1, which leaves the product of all
    // 15 unchanged.
    dimsz.fill(1);
    for (int32_t k = 0; k < numdim && k < most_sizes; ++k) dimsz[k] = meta.dims[k];
    // meta_to_basic has refused more than 15 dimensions and an overflowing product.
    totalhere = basic.totalarraysizei8;
    // Type, string length and sizes have been copied out by now, so nothing below needs the
    // metadata any more.
    kv_header_interface::destroy_meta(meta);
    // Without knowtp any type is accepted and exdatatp1 is not looked at, which lets
    // count_of_values pass '?'.
    if (!knowtp) return;
    // An unknown type is reported as a fault of the file, before the comparison that would call it
    // merely unexpected.
    if (!data_type_known(founddatatp1)) {
        read_write_error_handler::say_header_fault(
            thisunit, header, "holds data of type '" + std::string(1, founddatatp1) + "', which cannot be read here");
    }
    bool dtok = false;
    kvcdt2(false, exdatatp1, founddatatp1, dtok, errmes);
    if (!dtok) stop("HAHMDV3", "E-Unexpected data type", termination::ordinary_error, errmes);
}

// A size that 4 bytes cannot hold ends the run instead of being cut.
int32_t to_int4(int64_t value, std::string_view header, std::string& errmes) {
    // The largest size that passes is 2147483647; one more ends the run.
    if (value <= std::numeric_limits<int32_t>::max()) return static_cast<int32_t>(value);
    kv_output::kv_to_out('t', 0, "\\\\n Header '", std::string(fixed::trim(header)), "' has a size of ",
                         std::to_string(value), ", too large for a 4-byte integer.");
    stop("HAHMD7", "E-Header size too large for 4-byte integers", termination::ordinary_error, errmes);
}

void count_of_values(int32_t unit, std::string_view header, int32_t& ndata, std::string& errmes) {
    char found = ' ';
    int32_t numdim = 0;
    size_array4 dimsz{};
    // Only the count is kept. It goes through hahmd7, so a count too large for 4 bytes ends the
    // run there.
    hahmd7(unit, header, false, false, false, '?', found, numdim, dimsz, ndata, errmes);
}

// The size text of kvcxsz3 for 4-byte sizes and of kvcxsz2i8 for 8-byte ones.
std::string size_text(const std::vector<int32_t>& sizes, std::string& errmes) {
    // The text is built in a buffer of 64 blanks, and only the length reported back is returned.
    std::string chr(64, ' ');
    int32_t acdim = static_cast<int32_t>(sizes.size());
    int32_t lchar = 0;
    kvcxsz3(acdim, sizes, chr, lchar, errmes);
    return chr.substr(0, static_cast<std::size_t>(std::max(lchar, 0)));
}
std::string size_text(const std::vector<int64_t>& sizes, std::string& errmes) {
    std::string chr(64, ' ');
    size_array8 all;
    // kvcxsz2i8 takes the full array of 15, so the places after the given sizes are set to 1.
    all.fill(1);
    std::copy(sizes.begin(), sizes.end(), all.begin());
    int32_t acdim = static_cast<int32_t>(sizes.size());
    int32_t lchar = 0;
    kvcxsz2i8(acdim, all, chr, lchar, errmes);
    return chr.substr(0, static_cast<std::size_t>(std::max(lchar, 0)));
}

template <class T>
void compare_sizes(const std::array<T, 15>& rqsz, int32_t fldim, const std::array<T, 15>& flsz,
                   std::string_view dataslicestring, bool& szok, bool& perfm, std::string& errmes) {
    // Keeps the loops inside the arrays if fldim is negative or above 15.
    const int32_t n = std::clamp(fldim, 0, most_sizes);
    perfm = true;
    // Sizes past the file's own dimensions count as 1 whatever flsz holds there, so a required 3,
    // 4, 1 matches a two-dimensional 3, 4 perfectly.
    for (int32_t k = 0; k < most_sizes; ++k) perfm = perfm && rqsz[k] == (k < n ? flsz[k] : T{1});
    szok = perfm;
    if (perfm) return;
    // Only sizes of 1 may be dropped: a 0 is an empty dimension, which matches no size
    // above 0 (nothing would be read for an array that holds values, or values for one
    // that holds none).
    std::vector<T> required;
    std::vector<T> found;
    for (const T s : rqsz) {
        // Order is kept. A required 3, 1, 4 and a found 3, 4 both reduce to 3, 4, so szok is true
        // while perfm stays false; 4, 3 against 3, 4 fails both.
        if (s != 1) required.push_back(s);
    }
    for (int32_t k = 0; k < n; ++k) {
        if (flsz[k] != 1) found.push_back(flsz[k]);
    }
    szok = required == found;
    if (szok) return;
    const std::string word(fixed::trim(dataslicestring));
    // The required sizes are shown without their 1s, while the file's sizes are shown in full.
    kv_output::kv_to_out('t', 0, "\\\\n Expecting ", word, " of size ", size_text(required, errmes), " but found");
    kv_output::kv_to_out('t', 0, "     ", word, " of size ",
                         size_text(std::vector<T>(flsz.begin(), flsz.begin() + n), errmes), " on the file.");
}

void list_headers_of_index(int32_t unit, bool counto, int32_t mmhead, std::string_view dname,
                           std::span<std::string> head, int32_t& nhead, std::string& errmes) {
    std::vector<m_str::str> names;
    har_files::get_headers_on_file(unit, names);
    nhead = static_cast<int32_t>(names.size());
    // When only counting, head is neither checked nor changed.
    if (counto) return;
    // The count is held against the caller's declared limit and then against the real length of
    // head, before any name is stored.
    incpar(nhead, mmhead, dname, errmes);
    incpar(nhead, static_cast<int64_t>(head.size()), dname, errmes);
    for (int32_t k = 0; k < nhead; ++k) fixed::assign(head[k], names[k].chars());
}

// The records of a sequential header file whose first 4 characters are not blank.
void list_headers_of_records(int32_t unit, bool counto, int32_t mmhead, std::string_view dname,
                             std::span<std::string> head, int32_t& nhead, std::string& errmes) {
    kvrew(unit, errmes);
    nhead = 0;
    while (true) {
        std::array<std::byte, 4> first{};
        // Blanked again for each record, so that a record shorter than 4 characters does not keep
        // the tail of the one before.
        first.fill(std::byte{' '});
        std::size_t length = 0;
        const int32_t ios = units::read_record(unit, first, length);
        if (ios == units::iostat_end_of_file) break;
        if (ios != 0) return stop_on_read_failure("LSTHD2", "E-Error reading header names", ios, unit, errmes);
        const std::string_view name(reinterpret_cast<const char*>(first.data()), first.size());
        // Records that start with four blanks do not carry a header name. They are passed over and
        // not counted.
        if (fixed::is_blank(name)) continue;
        ++nhead;
        if (counto) continue;
        // Checked before each name is stored, because the total is not known until the end of the
        // file.
        incpar(nhead, mmhead, dname, errmes);
        incpar(nhead, static_cast<int64_t>(head.size()), dname, errmes);
        fixed::assign(head[static_cast<std::size_t>(nhead - 1)], name);
    }
}

}  // namespace

void hahmdv3(int32_t thisunit, std::string_view header, bool /*findheaderfirst*/, bool /*backspaceatend*/,
             bool knowtp, char exdatatp1, char& founddatatp1, int32_t& numdim, size_array8& dimsz,
             int64_t& totalhere, kvbas1_procedures::tphabasicinfo& thishabasicinfo, int32_t& lenstrings,
             std::string& errmes) {
    static const kv_callinfo::routine_name name{"HAHMDV3"};
    kv_callinfo::call_frame frame(name);
    header_metadata(thisunit, header, knowtp, exdatatp1, founddatatp1, numdim, dimsz, totalhere, thishabasicinfo,
                    lenstrings, errmes);
}

void hahmd7(int32_t thisunit, std::string_view header, bool /*findheaderfirst*/, bool /*backspaceatend*/,
            bool knowtp, char exdatatp1, char& founddatatp1, int32_t& numdim, size_array4& dimsz,
            int32_t& totalhere, std::string& errmes) {
    static const kv_callinfo::routine_name name{"HAHMD7"};
    kv_callinfo::call_frame frame(name);
    kvbas1_procedures::tphabasicinfo basic;
    size_array8 sizes{};
    int64_t total = 0;
    int32_t lenstrings = 0;
    header_metadata(thisunit, header, knowtp, exdatatp1, founddatatp1, numdim, sizes, total, basic, lenstrings,
                    errmes);
    // All 15 sizes are narrowed, not only the first numdim; the unused ones are 1 and always fit.
    for (int32_t k = 0; k < most_sizes; ++k) dimsz[k] = to_int4(sizes[k], header, errmes);
    totalhere = to_int4(total, header, errmes);
    // Callers of this form see 'd' data as 'r'. The change comes last, so the check against
    // exdatatp1 has already seen the type found on the file.
    if (founddatatp1 == 'd') founddatatp1 = 'r';
}

void hahmd0(int32_t thisunit, std::string_view thisheader, int32_t& ndata, std::string& errmes) {
    static const kv_callinfo::routine_name name{"HAHMD0"};
    kv_callinfo::call_frame frame(name);
    count_of_values(thisunit, thisheader, ndata, errmes);
}

void hahmd1(int32_t unit, std::string_view header, int32_t& ndata, std::string& errmes) {
    static const kv_callinfo::routine_name name{"HAHMD1"};
    kv_callinfo::call_frame frame(name);
    count_of_values(unit, header, ndata, errmes);
}

void lsthd2(int32_t unit, bool counto, bool ishafile, int32_t mmhead, std::string_view dname,
            std::span<std::string> head, int32_t& nhead, std::string& errmes) {
    static const kv_callinfo::routine_name name{"LSTHD2"};
    kv_callinfo::call_frame frame(name);
    // The width of the entries matters only when names are stored, so a counting call may pass an
    // empty head.
    if (!counto) {
        for (const std::string& entry : head) {
            if (entry.size() < 40) {
                return stop("LSTHD2", "E-Strings in HEAD() array may be too short", termination::internal_error,
                            errmes);
            }
        }
    }
    if (ishafile) {
        list_headers_of_index(unit, counto, mmhead, dname, head, nhead, errmes);
    } else {
        list_headers_of_records(unit, counto, mmhead, dname, head, nhead, errmes);
    }
    // Both ways of listing may move the file's position, so the next reader is put back at the
    // start.
    kvrew(unit, errmes);
}

void kvchmd2(const size_array4& rqsz, int32_t fldim, const size_array4& flsz, std::string_view dataslicestring,
             bool& szok, bool& perfm, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVCHMD2"};
    kv_callinfo::call_frame frame(name);
    compare_sizes(rqsz, fldim, flsz, dataslicestring, szok, perfm, errmes);
}

void kvchmd(const size_array4& rqsz, int32_t fldim, const size_array4& flsz, bool& szok, bool& perfm,
            std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVCHMD"};
    kv_callinfo::call_frame frame(name);
    // The general wording "data" is all this form adds; it appears in the messages on a mismatch.
    kvchmd2(rqsz, fldim, flsz, "data", szok, perfm, errmes);
}

void kvchmd2i8(const size_array8& rqsz, int32_t fldim, size_array8& flsz, std::string_view dataslicestring,
               bool& szok, bool& perfm, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVCHMD2"};
    kv_callinfo::call_frame frame(name);
    // Changes the caller's array: places after the file's dimensions become 1, so with fldim 2 the
    // third to fifteenth are overwritten. The 4-byte form leaves its array alone.
    for (int32_t k = std::max(fldim, 0); k < most_sizes; ++k) flsz[k] = 1;
    compare_sizes(rqsz, fldim, flsz, dataslicestring, szok, perfm, errmes);
}

void kvchmdi8(const size_array8& rqsz, int32_t fldim, size_array8& flsz, bool& szok, bool& perfm,
              std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVCHMDI8"};
    kv_callinfo::call_frame frame(name);
    kvchmd2i8(rqsz, fldim, flsz, "data", szok, perfm, errmes);
}
