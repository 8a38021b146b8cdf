/*
 * Writes real, integer and character arrays to a header-array file, each as a header with one data
 * block called DATA. The real and integer routines all end in put_matrix and the character ones in
 * putcv; both describe the wanted block to an iterator, point a data_arrays view at the values and
 * call register_and_write. Numbers are viewed in the caller's own memory, so the link to it is
 * dropped before the return. A size that does not fit stops the run. The log report comes after
 * the write and depends on the echo setting, and for strings also on a shared flag.
 */
#include "har/put_routines.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <vector>

#include "base/fixed_text.h"
#include "base/indexing_types.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/kvbas1_variables.h"
#include "base/run_control.h"
#include "base/termination.h"
#include "har/create_header_methods.h"
#include "har/data_container_types.h"
#include "har/har_data_write.h"
#include "har/har_files.h"
#include "har/put_echo.h"

namespace {

using data_container_types::data_arrays;

[[noreturn]] void internal_stop(std::string_view caller, std::string_view text) {
    termination::error_stop(caller, text, termination::internal_error);
}

// The writers only read the caller's array; the container's view is mutable because reads
// use the same view.
template <class T>
std::span<T> writable(std::span<const T> s) {
    return {const_cast<T*>(s.data()), s.size()};
}

// The put routine's own hold on its iterator, given back on every way out.
struct held_indexer {
    // Null until block_of or putcv sets it up. Copying is ruled out because two holders would
    // release the same iterator.
    indexing_types::indexer* ix = nullptr;
    held_indexer() = default;
    held_indexer(const held_indexer&) = delete;
    held_indexer& operator=(const held_indexer&) = delete;
    ~held_indexer() { indexing_types::indexer_release(ix); }
};

// Registers the block of `arrays` that the held iterator visits as the header's data, adds the long
// name, writes the header, and drops the link so that nothing refers to the caller's
// array after the return.
void register_and_write(int32_t unit, std::string_view header, char type, const data_arrays& arrays,
                        held_indexer& held, std::string_view lname) {
    // The data go in under the header's name first; the long name is then attached by that name,
    // and its key is what links it to DATA.
    create_header_methods::set_header_data_obj(unit, header, type, "DATA", arrays, held.ix, std::nullopt);
    m_str::str key;
    create_header_methods::set_header_lname_via_hname(unit, header, lname, key);
    create_header_methods::add_header_friend(unit, header, "DATA", key.chars());
    har_data_write::write_header_to_file(unit, header);
    header_info_types::header_info_ref data;
    har_files::get_subheader_info(unit, header, "DATA", data);
    // Has to follow the write, which still needs the values. For putcv the view points at a local
    // string that is gone once putcv returns.
    if (data) data_container_types::data_container_destroy(data->in_data);
}

// The block (rowst, colst), (nrow, ncol) of an rdim x cdim matrix.
void block_of(held_indexer& held, std::size_t declared, int32_t rdim, int32_t cdim, int32_t rowst, int32_t colst,
              int32_t nrow, int32_t ncol, std::string_view caller) {
    // Multiplied in 64 bits: 50000 x 50000 is 2500000000, more than an int32_t holds.
    if (static_cast<int64_t>(rdim) * cdim > static_cast<int64_t>(declared)) {
        return internal_stop(caller, "Array smaller than its dimensions");
    }
    const std::array<int32_t, 2> dims{rdim, cdim};
    // Starts count from 1, so the block at the top left is (1, 1).
    const std::array<int32_t, 2> start{rowst, colst};
    const std::array<int32_t, 2> counts{nrow, ncol};
    indexing_types::indexer_init(held.ix, dims, start, counts);
}

// Common path of the six real and integer routines; the element type selects the view, the type
// letter and the wording of the report. Messages about sizes name PUTRS or PUTIS even when another
// of the six was called.
template <class T>
void put_matrix(int32_t unit, std::string_view header, std::span<const T> arr, int32_t rdim, int32_t cdim,
                int32_t rowst, int32_t colst, int32_t nrow, int32_t ncol, std::string_view lname) {
    constexpr bool real = std::is_same_v<T, float>;
    held_indexer held;
    block_of(held, arr.size(), rdim, cdim, rowst, colst, nrow, ncol, real ? "PUTRS" : "PUTIS");
    data_arrays a;
    if constexpr (real) {
        a.rdat = writable(arr);
    } else {
        a.idat = writable(arr);
    }
    register_and_write(unit, header, real ? 'r' : 'i', a, held, lname);
    // Reached only after the header is written, so the echo setting has no bearing on the file.
    if (put_echo::is_bookkeeping(header) || !put_echo::echo_on()) return;
    const std::string name(fixed::trim(header));
    const std::string sizes = std::to_string(nrow) + " rows and " + std::to_string(ncol) + " columns written. Header ";
    if (real) {
        kv_output::kv_to_out('t', 0, "  Real matrix with ", sizes, "'" + name + "'");
    } else {
        kv_output::kv_to_out('t', 0, "  Integer matrix with ", sizes, "\"" + name + "\"");
    }
}

}  // namespace

void putrs(int32_t unitnr, std::string_view header, std::span<const float> arr, int32_t rdim, int32_t cdim,
           int32_t rowst, int32_t colst, int32_t nrow, int32_t ncol, std::string_view lname, std::string& /*errmes*/) {
    put_matrix(unitnr, header, arr, rdim, cdim, rowst, colst, nrow, ncol, lname);
}

// The block starts at (1, 1), but rdim must still be the declared number of rows: with nrow
// smaller than rdim, the columns lie rdim apart in memory.
void putrm(int32_t unit, std::string_view header, std::span<const float> arr, int32_t rdim, int32_t cdim,
           int32_t nrow, int32_t ncol, std::string_view lname, std::string& /*errmes*/) {
    put_matrix(unit, header, arr, rdim, cdim, 1, 1, nrow, ncol, lname);
}

// A vector is a dimarr x 1 matrix: a second column would lie beyond it, so the block
// description refuses ncol other than 1.
void putrv(int32_t unitnr, std::string_view header, std::span<const float> arr, int32_t dimarr, int32_t arrst,
           int32_t nrow, int32_t ncol, std::string_view lname, std::string& /*errmes*/) {
    put_matrix(unitnr, header, arr, dimarr, 1, arrst, 1, nrow, ncol, lname);
}

void putis(int32_t unitnr, std::string_view header, std::span<const int32_t> arr, int32_t rdim, int32_t cdim,
           int32_t rowst, int32_t colst, int32_t nrow, int32_t ncol, std::string_view lname, std::string& /*errmes*/) {
    put_matrix(unitnr, header, arr, rdim, cdim, rowst, colst, nrow, ncol, lname);
}

void putim(int32_t unit, std::string_view header, std::span<const int32_t> arr, int32_t rdim, int32_t cdim,
           int32_t nrow, int32_t ncol, std::string_view lname, std::string& /*errmes*/) {
    put_matrix(unit, header, arr, rdim, cdim, 1, 1, nrow, ncol, lname);
}

// As with putrv, ncol has to be 1.
void putiv(int32_t unitnr, std::string_view header, std::span<const int32_t> arr, int32_t dimarr, int32_t arrst,
           int32_t nrow, int32_t ncol, std::string_view lname, std::string& /*errmes*/) {
    put_matrix(unitnr, header, arr, dimarr, 1, arrst, 1, nrow, ncol, lname);
}

void putcv(int32_t unitnr, std::string_view header, std::span<const std::string> arr, int32_t dimarr,
           int32_t arrst, int32_t nput, int32_t chl, std::string_view lname, std::string& errmes) {
    // The first string's width stands for all of them.
    const int32_t declared = arr.empty() ? 0 : static_cast<int32_t>(arr.front().size());
    // With nput 0 the length is not checked, and a negative chl becomes width 0 below.
    if (nput > 0 && (chl < 1 || chl > declared)) {
        termination::error_stop("PUTCV ", errmes, termination::ordinary_error);
    }
    if (dimarr < 0 || static_cast<std::size_t>(dimarr) > arr.size()) {
        return internal_stop("PUTCV ", "Array smaller than its dimensions");
    }
    // The first chl characters of every string, one string after another: the character
    // writers take whole strings of the memory's width.
    const int32_t width = std::max(chl, 0);
    std::string chars;
    chars.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(dimarr));
    for (int32_t k = 0; k < dimarr; ++k) {
        // String k starts at k * width: with width 3, "ABCDE" and "FGHIJ" give "ABCFGH".
        chars += fixed::make(std::string_view(arr[static_cast<std::size_t>(k)]).substr(0, static_cast<std::size_t>(width)),
                             static_cast<std::size_t>(width));
    }
    held_indexer held;
    if (nput > 0) {
        // The characters form a matrix of width rows with one string to a column, so arrst and
        // nput pick whole strings.
        block_of(held, chars.size(), width, dimarr, 1, arrst, width, nput, "PUTCV ");
    } else {
        // No strings: only the string length matters, the array itself is not touched.
        const std::array<int32_t, 2> dims{width, 0};
        const std::array<int32_t, 2> start{1, 1};
        // dims serves as the counts too, which makes a block of no columns.
        indexing_types::indexer_init(held.ix, dims, start, dims);
    }
    data_arrays a;
    a.cdat = std::span<char>(chars.data(), chars.size());
    register_and_write(unitnr, header, 'c', a, held, lname);
    // wrhist clears this flag to keep its own call out of the log.
    if (!kvbas1_variables::vars().putcv_write_log_report || !put_echo::echo_on()) return;
    kv_output::kv_to_out('t', 0, std::to_string(nput), " character strings, each of length ", std::to_string(chl),
                         " written. Header \"" + std::string(fixed::trim(header)) + "\".");
}

// Cuts one string into pieces of maxlen characters and writes them as a vector of strings, ten at
// the most.
void putcsha(std::string_view thisstring, int32_t thisunit, std::string_view header, std::string_view longname,
             int32_t maxlen, std::string& errmes) {
    static const kv_callinfo::routine_name name{"PUTCSHA"};
    kv_callinfo::call_frame frame(name);
    constexpr int32_t most_pieces = 10;
    constexpr int32_t longest_piece = 1024;
    std::vector<std::string> pieces(most_pieces, std::string(longest_piece, ' '));
    // Trailing blanks do not count towards the length, so they never call for a piece of their
    // own.
    const auto n = static_cast<int32_t>(fixed::trimmed_length(thisstring));
    int32_t p = 1;
    // A blank or one-character string still makes one piece.
    if (n < 2) {
        fixed::assign(pieces[0], thisstring.substr(0, 1));
    } else if (maxlen >= 1) {  // a length below 1 is refused by putcv
        // Rounds up: 25 characters with maxlen 10 make 3 pieces of 10, 10 and 5.
        p = (n - 1) / maxlen + 1;
        if (p > most_pieces) return internal_stop("PUTCSHA", "E-LocalMaxNumStrings is too small");
        // A shorter string passes here even with a larger maxlen, but putcv then refuses it, since
        // the pieces are declared 1024 wide.
        if (n > longest_piece && maxlen > longest_piece) return internal_stop("PUTCSHA", "E-LocalMaxLen is too small");
        for (int32_t i = 0; i < p; ++i) {
            const auto from = static_cast<std::size_t>(maxlen) * static_cast<std::size_t>(i);
            const std::size_t len = std::min(static_cast<std::size_t>(maxlen), static_cast<std::size_t>(n) - from);
            fixed::assign(pieces[static_cast<std::size_t>(i)], thisstring.substr(from, len));
        }
    }
    // All ten pieces are handed over as the declared array, and only the first p are written.
    putcv(thisunit, header, pieces, most_pieces, 1, p, maxlen, longname, errmes);
}

void wrhist(int32_t unit, int32_t mmhist, std::span<const std::string> hist, int32_t nhist, std::string& errmes) {
    static const kv_callinfo::routine_name name{"WRHIST"};
    kv_callinfo::call_frame frame(name);
    constexpr std::size_t history_length = 60;
    for (const std::string& h : hist) {
        // Every record is checked, because putcv looks at the width of the first one only.
        if (h.size() != history_length) {
            constexpr std::string_view text = "E-UNEXPECTED LENGTH OF HISTORY RECORDS";
            fixed::assign(errmes, text);
            termination::error_stop("WRHIST", text, termination::ordinary_error);
        }
    }
    bool& report = kvbas1_variables::vars().putcv_write_log_report;
    // The flag is shared by all callers of putcv, so it is switched on again straight after the
    // call.
    report = false;
    putcv(unit, history_header, hist, mmhist, 1, nhist, static_cast<int32_t>(history_length),
          "HISTORY OF THIS HEADER ARRAY FILE", errmes);
    report = true;
}

void kvwpri(int32_t thisunit, std::string& errmes) {
    static const kv_callinfo::routine_name name{"KVWPRI"};
    kv_callinfo::call_frame frame(name);
    std::array<int32_t, 2> versions{};
    kvpvi(versions[0], errmes);
    constexpr int32_t release_element = 14;  // of the run-control integers
    versions[1] = run_control::flags().element(release_element);
    // Written as a vector of two from element 1. The name begins with XX, so put_matrix does not
    // echo it.
    putiv(thisunit, "XXPR", versions, 2, 1, 2, 1, "Program and KORVINE Release version integers", errmes);
}
