/*
 * Fills the records of single subheaders and ties them to the memory of their values.
 * set_header_info stores what is known of the layout on file; set_header_data then links the
 * arrays and either checks them against those dimensions or supplies them. The sparse flag is
 * worked out last, from the linked values.
 */
#include "har/header_info_types.h"

#include "base/fixed_text.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/termination.h"

namespace header_info_types {
namespace {

// Dimensions 3, 4 and 2 give "3 x 4 x 2"; none give an empty text.
std::string joined(std::span<const int32_t> dims) {
    std::string s;
    for (std::size_t k = 0; k < dims.size(); ++k) {
        if (k > 0) s += " x ";
        s += std::to_string(dims[k]);
    }
    return s;
}

char first_or_blank(std::string_view text) { return text.empty() ? ' ' : text.front(); }

}  // namespace

void header_info_init(header_info_ref& hinfo) { hinfo = header_info_ref::adopt(new header_info); }

void set_header_info(header_info_ref& hinfo, std::optional<std::string_view> data_type,
                     std::optional<std::string_view> role, std::optional<std::string_view> transfer,
                     std::optional<std::span<const int32_t>> onfile_dim, std::optional<int32_t> onfile_clen) {
    if (!hinfo) header_info_init(hinfo);
    header_info& h = *hinfo;
    // Only the first character is kept, and an empty text stores a blank; an item not given leaves
    // its field alone.
    if (data_type) h.data_type = first_or_blank(*data_type);
    if (role) h.role = m_str::str(fixed::trim(*role));
    if (transfer) h.transfer_type = first_or_blank(*transfer);
    if (onfile_dim) h.onfile_dim.emplace(onfile_dim->begin(), onfile_dim->end());
    if (onfile_clen) h.onfile_clen = *onfile_clen;
}

bool dimensions_match(std::span<const int32_t> on_file, std::span<const int32_t> data) {
    // Equal products alone are not enough: 2 x 6 and 3 x 4 both hold 12 values but fail below at 2
    // against 3. File sizes 3, 1, 4 match data sizes 3, 4 because the 1 is skipped.
    if (data_container_types::product(on_file) != data_container_types::product(data)) return false;
    std::size_t j = 0;
    for (const int32_t f : on_file) {
        if (f == 1) continue;
        while (j < data.size() && data[j] == 1) ++j;
        if (j == data.size()) return true;
        if (data[j++] != f) return false;
    }
    return true;
}

void set_header_data(header_info& hinfo, bool has_data, const data_container_types::data_arrays& arrays,
                     std::optional<bool> should_release, std::optional<std::span<const int32_t>> data_dim,
                     indexing_types::indexer* index, std::optional<int32_t> c_len) {
    data_container_types::data_container& c = hinfo.in_data;
    // The link comes first because the dimensions compared below are read back from the container.
    // The comparison runs even without `has_data`.
    data_container_types::set_data(c, arrays, should_release, data_dim, index, c_len);
    const std::vector<int32_t> dims = c.data_dim.value_or(std::vector<int32_t>());
    if (hinfo.onfile_dim) {
        if (!dimensions_match(*hinfo.onfile_dim, dims)) {
            kv_output::kv_to_out_1('t', 0, "   Mismatch between Header dimensions on file and coefficient dimensions.");
            kv_output::kv_to_out('t', 0, "   Dimensions on file       : ", joined(*hinfo.onfile_dim));
            kv_output::kv_to_out('t', 0, "   Dimensions of coefficient: ", joined(dims), "\\\\n");
            termination::error_stop("set_header_data", "Mismatch between on file dimensions and coefficient dimensions",
                                    termination::ordinary_error);
        }
    } else {
        hinfo.onfile_dim = dims;
    }
    if (!has_data) return;
    // Must precede the comparison below, which uses the sparsity it computes. Without `has_data`
    // the function has already returned and issparse keeps its earlier value.
    data_container_types::compute_data_sparsity(c);
    const auto& v = kvbas1_variables::vars();
    // A sparsity exactly at the limit leaves the header full.
    hinfo.issparse = v.writesparseha && c.sparsity > v.sparsehamaxfraction;
}

}  // namespace header_info_types
