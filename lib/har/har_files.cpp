/*
 * Keeps the index of open files in memory: unit number to dictionary of headers, and header name
 * to header index. The outer dictionary lives in vars() and is reached through unit_headers by
 * nearly every function here. ensure_har_file_index must run for a unit before headers are added
 * or looked up, as those calls end the run on a unit without an index; has_index can ask first.
 */
#include "har/har_files.h"

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/run_state.h"
#include "base/termination.h"
#include "base/units.h"

namespace har_files {

module& vars() {
    static run_state::registered<module> m;
    return m;
}

namespace {

using header_index_types::header_index_ref;

m_str::str unit_key(int32_t unitnr) { return m_str::str(std::to_string(unitnr)); }

// The unit's dictionary of headers, or an empty holder.
m_dict_str_header_index::dict_ref unit_headers(int32_t unitnr) {
    m_dict_str_header_index::dict_ref headers;
    // Before the first file is indexed there is no outer dictionary; the holder then comes back
    // empty and the caller decides whether that is an error.
    if (vars().index) vars().index->get(unit_key(unitnr), headers);
    return headers;
}

[[noreturn]] void internal_stop(std::string_view caller, std::string_view text) {
    termination::error_stop(caller, text, termination::internal_error);
}

}  // namespace

// Packs n as three pairs of decimal digits into bytes from 128 up, behind an X: 12345 gives 1, 23,
// 45 and so the bytes 129, 151, 173. The result is four bytes long and distinct for n below
// 1000000.
std::string generated_name(int32_t n) {
    std::string name = "X";
    for (const int32_t digit : {(n / 10000) % 100, (n / 100) % 100, n % 100}) {
        name.push_back(static_cast<char>(128 + digit));
    }
    return name;
}

void ensure_har_file_index(int32_t unitnr) {
    auto& index = vars().index;
    if (!index) m_dict_str_dict_str_header_index::dict_str_dict_str_header_index_init(index);
    // Drops what was indexed for this unit, so a repeated call starts again with no headers.
    index->del(unit_key(unitnr));
    m_dict_str_header_index::dict_ref headers;
    m_dict_str_header_index::dict_str_header_index_init(headers, 20, "HINDEX", true);
    index->set(unit_key(unitnr), headers);
}

void add_header_to_har_file(int32_t unitnr, const header_index_ref& hindex) {
    if (!hindex) return internal_stop("add_header_to_HAR_file", "Problem hindex not associated");
    auto headers = unit_headers(unitnr);
    if (!headers) return internal_stop("add_header_to_HAR_file", "Unit not in Index");
    headers->set(hindex->header_name, hindex);
}

void get_header_index(int32_t unitnr, std::string_view header, header_index_ref& hindex, bool should_generate) {
    hindex.reset();
    auto headers = unit_headers(unitnr);
    if (!headers) return internal_stop("get_header_index", "Unit not in Index");
    // Trimmed, so "ABC" and "ABC " find the same header.
    const m_str::str key(fixed::trim(header));
    if (headers->haskey(key)) {
        headers->get(key, hindex);
        return;
    }
    if (!should_generate) {
        // The error text names no file: say which one it is.
        const std::string file = units::file_name(unitnr);
        if (!file.empty()) kv_output::kv_to_out('t', 0, "(Header ", key, " is not on file '", file, "'.)");
        termination::error_stop("get_header_index", "Header " + key.chars() + " not on file",
                                termination::ordinary_error);
    }
    header_index_types::header_index_init(hindex);
    // The full name stays the key, while a long one gets a generated name for the file. The size
    // is read before the entry is added, so the first header of a unit would get n = 0.
    hindex->header_name = key.length() <= 4 ? key : m_str::str(generated_name(headers->size()));
    headers->set(key, hindex);
}

// Without a subheader name it looks for DATA. A missing header or subheader ends the run.
void get_subheader_info(int32_t unitnr, std::string_view header, std::optional<std::string_view> subheader,
                        header_info_types::header_info_ref& hinfo) {
    hinfo.reset();
    header_index_ref hindex;
    get_header_index(unitnr, header, hindex, false);
    if (!hindex) return;
    const m_str::str key(fixed::trim(subheader.value_or("DATA")));
    hinfo = header_index_types::subheader(*hindex, key);
    if (!hinfo) internal_stop("get_subheader_info", "Subheader does not exist");
}

bool has_index(int32_t unitnr) { return static_cast<bool>(unit_headers(unitnr)); }

bool file_has_header(int32_t unitnr, std::string_view header, std::optional<std::string_view> subheader,
                     int64_t* headerpos) {
    // Cleared first, so the position is 0 whenever the answer is false.
    if (headerpos != nullptr) *headerpos = 0;
    auto headers = unit_headers(unitnr);
    if (!headers) {
        internal_stop("file_has_header", "File not in index");
    }
    header_index_ref hindex;
    headers->get(m_str::str(fixed::trim(header)), hindex);
    if (!hindex) return false;
    int64_t pos = hindex->pos;
    if (subheader) {
        const auto hinfo = header_index_types::subheader(*hindex, m_str::str(fixed::trim(*subheader)));
        if (!hinfo) return false;
        // With a subheader named, its own position replaces that of the header.
        pos = hinfo->pos;
    }
    if (headerpos != nullptr) *headerpos = pos;
    return true;
}

void get_headers_on_file(int32_t unitnr, std::vector<m_str::str>& headers) {
    headers.clear();
    auto dict = unit_headers(unitnr);
    if (!dict) return internal_stop("get_headers_on_file", "File not in index");
    dict->keys(headers);
}

void remove_har_file_index(int32_t unitnr) {
    auto& index = vars().index;
    if (!index) return;
    index->del(unit_key(unitnr));
    // Removing the last unit frees the outer dictionary too; ensure_har_file_index makes a new one
    // when needed.
    if (index->size() == 0) index.reset();
}

}  // namespace har_files
