#include "har/get_routines.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "base/units.h"
#include "har/block_walk.h"
#include "har/create_header_methods.h"
#include "har/data_container_types.h"
#include "har/har_files.h"
#include "har/kv_header_interface.h"
#include "har/read_header_methods.h"

namespace {

using kv_callinfo::call_frame;
using kv_callinfo::routine_name;

std::string name_of(std::string_view header) { return std::string(fixed::trim(header)); }
std::string text(int64_t n) { return std::to_string(n); }

[[noreturn]] void stop(std::string_view caller, std::string_view errtext, int32_t kind) {
    termination::error_stop(caller, errtext, kind);
}

// The header must be on the file before anything is written into the array.
bool has_header(std::string_view caller, int32_t unit, std::string_view header) {
    if (har_files::file_has_header(unit, header)) return true;
    kv_output::kv_to_out('t', 0, "\\\\n There is no header '", name_of(header), "' on the file.");
    stop(caller, "E-HEADER NOT FOUND", termination::ordinary_error);
}

struct header_facts {
    std::vector<int32_t> dims;
    int32_t c_len = 0;
    int64_t d1 = 1;
    int64_t d2 = 1;
    int64_t values = 1;  // product of the dimensions
};

header_facts facts_of(int32_t unit, std::string_view header, std::string& lname) {
    header_facts f;
    kv_header_interface::header_info_request request;
    request.lname = &lname;
    request.dims = &f.dims;
    request.c_len = &f.c_len;
    kv_header_interface::get_header_info(unit, header, std::nullopt, request);
    if (!f.dims.empty()) f.d1 = f.dims[0];
    if (f.dims.size() >= 2) f.d2 = f.dims[1];
    f.values = data_container_types::product(f.dims);
    return f;
}

// The read is echoed unless the header is a bookkeeping one (its name begins with XX).
bool echo_wanted(std::string_view header) {
    const std::string_view name = fixed::trim(header);
    if (name.size() >= 2 && (name[0] == 'X' || name[0] == 'x') && (name[1] == 'X' || name[1] == 'x')) return false;
    std::string eha(5, ' ');
    std::string errmes(80, ' ');
    kveha(eha, errmes);
    return fixed::trim(eha) == "on" || fixed::trim(eha) == "local";
}

data_container_types::data_arrays arrays_of(std::span<int32_t> a) {
    data_container_types::data_arrays arrays;
    arrays.idat = a;
    return arrays;
}
data_container_types::data_arrays arrays_of(std::span<float> a) {
    data_container_types::data_arrays arrays;
    arrays.rdat = a;
    return arrays;
}
data_container_types::data_arrays arrays_of(std::span<char> a) {
    data_container_types::data_arrays arrays;
    arrays.cdat = a;
    return arrays;
}

// Reads the header's data through a two-dimensional view of `memory`; the link to the
// memory is dropped again afterwards.
template <class T>
void read_through_view(int32_t unit, std::string_view header, std::span<T> memory,
                       const std::array<int32_t, 2>& extents, const std::array<int32_t, 2>& start,
                       const std::array<int32_t, 2>& counts) {
    block_walk::scoped_indexer view;
    indexing_types::indexer_init(view.ix, extents, start, counts);
    create_header_methods::register_header_data_obj(unit, header, std::nullopt, arrays_of(memory), view.ix,
                                                    std::nullopt);
    read_header_methods::read_header_data(unit, header);
    header_info_types::header_info_ref data;
    har_files::get_subheader_info(unit, header, std::nullopt, data);
    if (data) data_container_types::data_container_destroy(data->in_data);
}

// Sizes that a 4-byte integer cannot hold end the run rather than being cut.
bool fits_int4(std::string_view caller, std::string_view header, int64_t value) {
    if (value <= std::numeric_limits<int32_t>::max()) return true;
    kv_output::kv_to_out('t', 0, "\\\\n Header '", name_of(header), "' has ", text(value),
                         " values: too many for this array.");
    stop(caller, "E-Header too large for array", termination::ordinary_error);
}

// Where the header's values go in the caller's array: value (i, j) at row `row` + i - 1
// of column `column` + j - 1, columns holding `rows` elements. A matrix has `columns`
// columns; a vector takes as many as its elements reach.
struct placement {
    int64_t rows = 0;
    int64_t columns = 0;
    int64_t row = 1;
    int64_t column = 1;
    bool vector_form = false;
    // The sizes the caller expects (specnr x specnc); none for the vector forms, which
    // return the sizes they found.
    std::optional<std::array<int64_t, 2>> expected;
};

// Declared sizes beyond the array, or a start before its first element, are a fault of the
// caller; a header too large for the room from the start is a fault of the data. Either
// ends the run before anything is written.
bool fits(std::string_view caller, int32_t unit, std::string_view header, const placement& p, int64_t size,
          const header_facts& f) {
    const bool vector_form = p.vector_form;
    const int64_t declared = vector_form ? p.rows : p.rows * p.columns;
    if (p.rows < 0 || p.columns < 0 || declared > size || p.row < 1 || p.column < 1) {
        stop(caller, "E-Array arguments do not describe the array", termination::internal_error);
    }
    if (f.d1 * f.d2 == 0) return true;
    const int64_t last_row = p.row + f.d1 - 1;
    const int64_t last_column = p.column + f.d2 - 1;
    const int64_t columns = vector_form ? (p.rows == 0 ? 0 : size / p.rows) : p.columns;
    const bool inside = last_row <= p.rows &&
                        (vector_form ? (last_column - 1) * p.rows + last_row <= size : last_column <= p.columns);
    if (inside) return true;
    kv_output::kv_to_out('t', 0, "\\\\n Header '", name_of(header), "' does not fit the array.");
    kv_output::kv_to_out('t', 0, "    Its ", text(f.d1), " x ", text(f.d2), " values from row ", text(p.row),
                         ", column ", text(p.column), " need ", text(last_row), " x ", text(last_column),
                         " but the array is ", text(p.rows), " x ", text(columns));
    kv_output::kv_to_out('t', 0, "    (The header is on file '", units::file_name(unit), "'.)");
    stop(caller, "E-Header does not fit array", termination::ordinary_error);
}

[[noreturn]] void refuse_other_size(std::string_view caller, int32_t unit, std::string_view header,
                                    const std::string& found, const std::string& expected) {
    kv_output::kv_to_out('t', 0, "\\\\n Header '", name_of(header), "' holds ", found, " where ", expected,
                         " are expected.");
    kv_output::kv_to_out('t', 0, "    (The header is on file '", units::file_name(unit), "'.)");
    stop(caller, "E-Header of another size than expected", termination::ordinary_error);
}

// A header read into an array of the size its caller expects holds exactly that many values
// in that shape: one that holds fewer (a dimension 0 among them) is refused, never read as
// fewer values with the rest left as they were. A header of more than two dimensions is
// left to the reader, which refuses it.
bool sized_as_expected(std::string_view caller, int32_t unit, std::string_view header, const header_facts& f,
                       const placement& p) {
    if (!p.expected || f.dims.size() > 2) return true;
    const auto [rows, columns] = *p.expected;
    if (f.d1 == rows && f.d2 == columns) return true;
    refuse_other_size(caller, unit, header, text(f.d1) + " x " + text(f.d2) + " values",
                      text(rows) + " x " + text(columns));
}

template <class T>
void read_matrix(std::string_view caller, std::string_view kind, int32_t unit, std::string_view header,
                 std::span<T> array, const placement& p, std::string& lname, int32_t& nrread, int32_t& ncread) {
    if (!has_header(caller, unit, header)) return;
    const header_facts f = facts_of(unit, header, lname);
    if (!fits_int4(caller, header, f.values) || !fits(caller, unit, header, p, std::ssize(array), f) ||
        !sized_as_expected(caller, unit, header, f, p)) {
        return;
    }
    const int64_t columns = p.vector_form ? p.column + f.d2 - 1 : p.columns;
    const int64_t used = p.vector_form ? std::ssize(array) : p.rows * p.columns;
    // A header of no values (a dimension 0) leaves the array as it is.
    if (f.d1 * f.d2 > 0) {
        read_through_view(unit, header, array.first(static_cast<std::size_t>(used)),
                          {static_cast<int32_t>(p.rows), static_cast<int32_t>(columns)},
                          {static_cast<int32_t>(p.row), static_cast<int32_t>(p.column)},
                          {static_cast<int32_t>(f.d1), static_cast<int32_t>(f.d2)});
    }
    nrread = static_cast<int32_t>(f.d1);
    ncread = static_cast<int32_t>(f.d2);
    if (echo_wanted(header)) {
        kv_output::kv_to_out('t', 0, "  (", std::string(kind), " matrix with ", text(f.d1), " rows and ",
                             text(f.d2), " columns read. Header '", name_of(header), "')");
    }
}

template <class T>
void read_section(std::string_view caller, std::string_view kind, int32_t unit, std::string_view header,
                  std::span<T> array, int32_t rdim, int32_t cdim, int32_t rowst, int32_t colst, int32_t specnr,
                  int32_t specnc, std::string& lname) {
    int32_t nrread = 0;
    int32_t ncread = 0;
    read_matrix(caller, kind, unit, header, array,
                placement{rdim, cdim, rowst, colst, false, std::array<int64_t, 2>{specnr, specnc}}, lname, nrread,
                ncread);
}

template <class T>
void read_vector(std::string_view caller, std::string_view kind, int32_t unit, std::string_view header,
                 std::span<T> array, int32_t dimarr, int32_t arrst, int32_t& nrread, int32_t& ncread,
                 std::string& lname) {
    read_matrix(caller, kind, unit, header, array, placement{dimarr, 0, arrst, 1, true}, lname, nrread, ncread);
}

// getcvn's tests, which getcvc makes too: the strings must be long enough and there must
// be room for all of them from arrst.
bool strings_fit(std::string_view caller, std::string_view header, int64_t declared_length, int32_t chl,
                 int64_t room, int64_t count) {
    if (declared_length < chl) {
        kv_output::kv_to_out('t', 0, "\\\\n Incompatible string length no header '", name_of(header), "'.");
        kv_output::kv_to_out('t', 0, "    Expected a maximum length of ", text(declared_length),
                             " but length on file is ", text(chl));
    } else if (count > room) {
        kv_output::kv_to_out('t', 0, "\\\\n Incompatible number of strings on '", name_of(header), "'.");
        kv_output::kv_to_out('t', 0, "    Expected a maximum of ", text(room), " but foun", text(count), " on file");
    } else {
        return true;
    }
    stop(caller, "E-Incompatible character header dimension", termination::ordinary_error);
}

// Reads the strings of the header into array(arrst ...): the first chl characters of each.
// `expected`: the number of strings the caller expects (getcvc's specns), none for getcvn.
bool read_strings(std::string_view caller, int32_t unit, std::string_view header, std::span<std::string> array,
                  int32_t dimarr, int32_t arrst, std::optional<int32_t> expected, int32_t& nsread, int32_t& chl,
                  std::string& lname) {
    if (!has_header(caller, unit, header)) return false;
    const header_facts f = facts_of(unit, header, lname);
    if (!fits_int4(caller, header, f.values)) return false;
    if (dimarr < 0 || dimarr > std::ssize(array) || arrst < 1) {
        stop(caller, "E-Array arguments do not describe the array", termination::internal_error);
    }
    const auto targets = array.first(static_cast<std::size_t>(dimarr));
    std::size_t declared_length = 0;
    if (!targets.empty()) {
        declared_length = std::min_element(targets.begin(), targets.end(), [](const auto& a, const auto& b) {
                              return a.size() < b.size();
                          })->size();
    }
    const int64_t room = static_cast<int64_t>(dimarr) - arrst + 1;
    if (!strings_fit(caller, header, static_cast<int64_t>(declared_length), f.c_len, room, f.values)) return false;
    if (expected && f.values != *expected) {
        refuse_other_size(caller, unit, header, text(f.values) + " strings", text(*expected));
    }
    nsread = static_cast<int32_t>(f.values);
    chl = f.c_len;
    // Non-character data reach the engine's own refusal through a view of width 1.
    const int32_t width = std::max(f.c_len, 1);
    std::vector<char> chars(static_cast<std::size_t>(width) * static_cast<std::size_t>(nsread), ' ');
    read_through_view(unit, header, std::span<char>(chars), {width, nsread}, {1, 1}, {width, nsread});
    for (int32_t k = 0; k < nsread; ++k) {
        std::copy_n(chars.begin() + static_cast<std::ptrdiff_t>(k) * width, chl,
                    targets[static_cast<std::size_t>(arrst - 1 + k)].begin());
    }
    return true;
}

}  // namespace

void require_header(std::string_view caller, int32_t unit, std::string_view header) {
    has_header(caller, unit, header);
}

void getcvc(int32_t unit, std::string_view header, std::span<std::string> array, int32_t dimarr, int32_t arrst,
            int32_t specns, int32_t spchl, std::string& lname, std::string& /*errmes*/) {
    static const routine_name name{"GETCVC"};
    call_frame frame(name);
    int32_t nsread = 0;
    int32_t chl = 0;
    if (!read_strings("GETCVC", unit, header, array, dimarr, arrst, specns, nsread, chl, lname)) return;
    if (echo_wanted(header)) {
        kv_output::kv_to_out('t', 0, "  (", text(nsread), " character strings, each of length ", text(spchl),
                             " read. Header \"", name_of(header), "\")");
    }
}

void getcvn(int32_t unit, std::string_view header, std::span<std::string> array, int32_t dimarr, int32_t arrst,
            int32_t& nsread, int32_t& chl, std::string& lname, std::string& /*errmes*/) {
    static const routine_name name{"GETCVN"};
    call_frame frame(name);
    read_strings("GETCVN", unit, header, array, dimarr, arrst, std::nullopt, nsread, chl, lname);
}

void getisc(int32_t unit, std::string_view header, std::span<int32_t> array, int32_t rdim, int32_t cdim,
            int32_t rowst, int32_t colst, int32_t specnr, int32_t specnc, std::string& lname,
            std::string& /*errmes*/) {
    static const routine_name name{"GETISC"};
    call_frame frame(name);
    read_section("GETISC", "Integer", unit, header, array, rdim, cdim, rowst, colst, specnr, specnc, lname);
}

void getimc(int32_t unit, std::string_view header, std::span<int32_t> array, int32_t rdim, int32_t cdim,
            int32_t specnr, int32_t specnc, std::string& lname, std::string& errmes) {
    static const routine_name name{"GETIMC"};
    call_frame frame(name);
    getisc(unit, header, array, rdim, cdim, 1, 1, specnr, specnc, lname, errmes);
}

void getimc1d(int32_t unit, std::string_view header, std::span<int32_t> array, int32_t rdim, int32_t cdim,
              int32_t specnr, int32_t specnc, std::string& lname, std::string& errmes) {
    getimc(unit, header, array, rdim, cdim, specnr, specnc, lname, errmes);
}

void getimc0d(int32_t unit, std::string_view header, int32_t& value, int32_t rdim, int32_t cdim, int32_t specnr,
              int32_t specnc, std::string& lname, std::string& errmes) {
    getimc(unit, header, std::span<int32_t>(&value, 1), rdim, cdim, specnr, specnc, lname, errmes);
}

void getivn(int32_t unit, std::string_view header, std::span<int32_t> array, int32_t dimarr, int32_t arrst,
            int32_t& nrread, int32_t& ncread, std::string& lname, std::string& /*errmes*/) {
    static const routine_name name{"GETIVN"};
    call_frame frame(name);
    read_vector("GETIVN", "Integer", unit, header, array, dimarr, arrst, nrread, ncread, lname);
}

void getrsc(int32_t unit, std::string_view header, std::span<float> array, int32_t rdim, int32_t cdim, int32_t rowst,
            int32_t colst, int32_t specnr, int32_t specnc, std::string& lname, std::string& /*errmes*/) {
    static const routine_name name{"GETRSC"};
    call_frame frame(name);
    read_section("GETRSC", "Real", unit, header, array, rdim, cdim, rowst, colst, specnr, specnc, lname);
}

void getrmc(int32_t unit, std::string_view header, std::span<float> array, int32_t rdim, int32_t cdim,
            int32_t specnr, int32_t specnc, std::string& lname, std::string& errmes) {
    static const routine_name name{"GETRMC"};
    call_frame frame(name);
    getrsc(unit, header, array, rdim, cdim, 1, 1, specnr, specnc, lname, errmes);
}

void getrvn(int32_t unit, std::string_view header, std::span<float> array, int32_t dimarr, int32_t arrst,
            int32_t& nrread, int32_t& ncread, std::string& lname, std::string& /*errmes*/) {
    static const routine_name name{"GETRVN"};
    call_frame frame(name);
    read_vector("GETRVN", "Real", unit, header, array, dimarr, arrst, nrread, ncread, lname);
}
