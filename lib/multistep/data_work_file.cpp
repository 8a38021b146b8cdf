/*
 * Stores vectors of floats or doubles as blocks of direct-access records and reads them back with
 * checks. A block is a header record with the record and value counts, followed by data records
 * that each carry a countdown, their number of values and their start position. mgwdwk walks the
 * coefficients and hands those with a position to wrvda; rdvda fetches one block again. Both sides
 * take the block layout from values_per_record, so a file must be read under the setting it was
 * written with. The width of the values is not stored, so the reader has to ask for the type that
 * was written.
 */
#include "multistep/data_work_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/fixed_text.h"
#include "base/installation_constants.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/m_str.h"
#include "base/termination.h"
#include "base/units.h"
#include "statements/coefficient_views.h"
#include "tables/mrmgcom1.h"
#include "tables/object_sizes.h"
#include "tables/run_options.h"

namespace {

constexpr std::size_t header_bytes = 16;  // int64 records, int64 values
// The fields sit at offsets 0, 8 and 12 without padding, and the values follow at 20. put, get and
// both block routines depend on these offsets.
constexpr std::size_t data_head = 20;     // int64 krec, int32 numhere, int64 stpos

[[noreturn]] void internal(std::string_view caller, std::string_view text, std::string& errmes) {
    fixed::assign(errmes, text);
    termination::error_stop(caller, text, termination::internal_error);
}

// Copies bytes rather than casting a pointer, because the start position at offset 12 is not
// aligned for an int64. There is no bounds check here: the field must fit in rec.
template <class T>
void put(std::vector<std::byte>& rec, std::size_t at, T value) {
    std::memcpy(rec.data() + at, &value, sizeof value);
}

template <class T>
T get(const std::vector<std::byte>& rec, std::size_t at) {
    T value{};
    std::memcpy(&value, rec.data() + at, sizeof value);
    return value;
}

// The checks both halves make of their arguments; also that the chosen vector holds n.
void check_arguments(std::string_view caller, bool single, int64_t single_size, std::size_t single_span,
                     bool dbl, int64_t double_size, std::size_t double_span, int64_t n, std::string& errmes) {
    // Equality catches both wrong cases at once: neither vector chosen, or both.
    if (single == dbl) internal(caller, "E-Error specifying logicals", errmes);
    if (single && single_size != n) internal(caller, "E-Size error, single case", errmes);
    if (dbl && double_size != n) internal(caller, "E-Size error, double case", errmes);
    const std::size_t held = single ? single_span : double_span;
    // Needed before the callers cut the span with first(n), which is undefined for an n beyond its
    // length.
    if (n < 0 || static_cast<uint64_t>(n) > held) internal(caller, "E-Vector shorter than its size", errmes);
}

// Record length of the unit: the records the file was opened with, at least what a block needs.
std::size_t record_length(std::string_view caller, int32_t unit, std::size_t value_bytes, bool writing,
                          std::string& errmes) {
    const auto opts = units::options(unit);
    const std::size_t needed = data_head + static_cast<std::size_t>(data_work_file::values_per_record()) * value_bytes;
    if (!opts || opts->access != units::file_access::direct) {
        // The status tells a unit that is not connected from one connected with another kind of
        // access.
        termination::error_stop(caller, errmes, writing ? termination::write_error : termination::read_error,
                                opts ? units::iostat_wrong_kind : units::iostat_not_connected, unit);
    }
    // A longer record is accepted. At 180 values per record floats need 740 bytes and doubles
    // 1460, so a file opened for doubles can take floats as well.
    if (static_cast<std::size_t>(opts->recl) < needed) internal(caller, "E-Record length too short", errmes);
    return static_cast<std::size_t>(opts->recl);
}

// Writes the header at dirst and the data records right behind it. With 400 values and 180 per
// record the header holds 4 and 400; the data records count down 3, 2, 1, carry 180, 180 and 40
// values and start at 1, 181 and 361.
template <class T>
void write_block(int32_t unit, int64_t dirst, std::span<const T> values, std::string& errmes) {
    static constexpr std::string_view caller = "WRVDA";
    const int64_t n = static_cast<int64_t>(values.size());
    const int64_t w = data_work_file::values_per_record();
    const int64_t nrec = data_work_file::block_records(n);
    const std::size_t recl = record_length(caller, unit, sizeof(T), true, errmes);
    std::vector<std::byte> rec(recl, std::byte{0});
    auto write = [&](int64_t at, std::size_t used) {
        const int32_t ios = units::write_direct(unit, at, std::span<const std::byte>(rec.data(), used));
        if (ios != 0) termination::error_stop(caller, errmes, termination::write_error, ios, unit);
    };
    // The count includes the header record itself, so the first data record carries one less.
    put<int64_t>(rec, 0, nrec);
    put<int64_t>(rec, 8, n);
    write(dirst, header_bytes);
    int64_t left = n, done = 0, at = dirst, krec = nrec;
    // The body runs once even for an empty vector: the block then has one data record with no
    // values, matching the two records that block_records(0) gives.
    do {
        --krec;
        const int64_t numhere = std::min(left, w);
        ++at;
        std::fill(rec.begin(), rec.end(), std::byte{0});
        put<int64_t>(rec, 0, krec);
        put<int32_t>(rec, 8, static_cast<int32_t>(numhere));
        // Start positions count from 1, while done counts from 0.
        put<int64_t>(rec, 12, done + 1);
        if (numhere > 0) {
            std::memcpy(rec.data() + data_head, values.data() + done, static_cast<std::size_t>(numhere) * sizeof(T));
        }
        write(at, data_head + static_cast<std::size_t>(numhere) * sizeof(T));
        left -= numhere;
        done += numhere;
    } while (left > 0);
    // Confirms that the loop wrote as many records as the header announced; the two numbers come
    // from separate calculations.
    if (krec != 1) internal(caller, "E-Expect KREC=1", errmes);
}

// Reads the block at dirst into values, whose length must equal the count in the header. Each
// record is checked before its values are copied; a mismatch ends the run, by which time values
// may be partly filled.
template <class T>
void read_block(int32_t unit, int64_t dirst, std::span<T> values, std::string& errmes) {
    static constexpr std::string_view caller = "RDVDA";
    const int64_t n = static_cast<int64_t>(values.size());
    const std::size_t recl = record_length(caller, unit, sizeof(T), false, errmes);
    // Taken from the actual record length, so that a bad count in a record cannot make the copy
    // below read past rec.
    const int64_t capacity = static_cast<int64_t>((recl - data_head) / sizeof(T));
    std::vector<std::byte> rec(recl, std::byte{0});
    auto read = [&](int64_t at) {
        const int32_t ios = units::read_direct(unit, at, rec);
        if (ios != 0) termination::error_stop(caller, errmes, termination::read_error, ios, unit);
    };
    if (dirst < 1) internal(caller, "E-Expect DIRST>=1", errmes);
    read(dirst);
    const int64_t krec0 = get<int64_t>(rec, 0);
    const int64_t total = get<int64_t>(rec, 8);
    if (total != n) {
        kv_output::kv_to_out('t', 0, "TotalNumHere=", m_str::str_from_int8(total), ", TotalSizeVectorToRead=",
                             m_str::str_from_int8(n));
        internal(caller, "E-Expect TotalNumHere=TotalSizeVectorToRead", errmes);
    }
    // The header's record count bounds the walk: a damaged count cannot run it past the block.
    if (krec0 < 2 || krec0 != data_work_file::block_records(n)) internal(caller, "E-Unexpected block length", errmes);
    // previous starts as the header's count, so the first data record has to carry krec0 - 1.
    int64_t numleft = total, previous = krec0, at = dirst;
    for (;;) {
        ++at;
        read(at);
        const int64_t krec = get<int64_t>(rec, 0);
        const int64_t numhere = get<int32_t>(rec, 8);
        const int64_t stpos = get<int64_t>(rec, 12);
        if (krec != previous - 1) internal(caller, "E-Expect KREC to decrease by 1", errmes);
        if (numhere < 0 || numhere > capacity || stpos < 1) internal(caller, "E-Bad record of the block", errmes);
        // Keeps the copy inside values. In a block of 400, a record starting at 361 with 40 values
        // ends at exactly 400 and passes; 41 values would stop the run.
        if (stpos + numhere - 1 > n) internal(caller, "E-Too many numbers on the file", errmes);
        if (numhere > 0) {
            std::memcpy(values.data() + (stpos - 1), rec.data() + data_head, static_cast<std::size_t>(numhere) * sizeof(T));
        }
        previous = krec;
        if (numleft - numhere > 0) {
            numleft -= numhere;
            continue;
        }
        if (numleft - numhere == 0) {
            // The values are complete, so the countdown must have arrived at 1 as well; otherwise
            // header and records disagree.
            if (krec != 1) internal(caller, "E-Expect KREC=1 at the end", errmes);
            return;
        }
        // Reached when a record holds more values than were still outstanding.
        internal(caller, "E-Expect NumLeft>=0", errmes);
    }
}

}  // namespace

namespace data_work_file {

// If kvbnf1 leaves the 200 as it is, a record carries 180 values. The result fixes both the record
// length needed and the number of records in a block.
int64_t values_per_record() {
    int32_t mmrdr = 200;
    std::string errmes;
    kvbnf1("mmrdr", mmrdr, errmes);
    return static_cast<int64_t>(mmrdr) - 20;
}

// One header record plus the data records, rounded up: 180 values at 180 per record give 2
// records, 181 give 3. For n = 0 the division truncates -1/180 to 0, which still leaves 2.
int64_t block_records(int64_t n) { return (n - 1) / values_per_record() + 2; }

}  // namespace data_work_file

// Exactly one of the two vectors is chosen, and its size must equal totalsizevectortowrite.
// Arguments are checked before the first record is written, so a bad call leaves the file
// untouched.
void wrvda(int32_t outunit, int64_t dirst, int64_t totalsizevectortowrite, bool writesinglevector,
           int64_t totalsizesinglevector, std::span<const float> singlevector, bool writedoublevector,
           int64_t totalsizedoublevector, std::span<const double> doublevector, std::string& errmes) {
    static const kv_callinfo::routine_name name{"WRVDA"};
    kv_callinfo::call_frame frame(name);
    check_arguments("WRVDA", writesinglevector, totalsizesinglevector, singlevector.size(), writedoublevector,
                    totalsizedoublevector, doublevector.size(), totalsizevectortowrite, errmes);
    if (dirst < 1) internal("WRVDA", "E-Expect DIRST>=1", errmes);
    const auto n = static_cast<std::size_t>(totalsizevectortowrite);
    if (writesinglevector) {
        write_block<float>(outunit, dirst, singlevector.first(n), errmes);
    } else {
        write_block<double>(outunit, dirst, doublevector.first(n), errmes);
    }
}

// Mirror of wrvda with the same argument checks; the test of dirst is made in read_block.
void rdvda(int32_t readunit, int64_t dirst, int64_t totalsizevectortoread, bool readsinglevector,
           int64_t totalsizesinglevector, std::span<float> singlevector, bool readdoublevector,
           int64_t totalsizedoublevector, std::span<double> doublevector, std::string& errmes) {
    static const kv_callinfo::routine_name name{"RDVDA"};
    kv_callinfo::call_frame frame(name);
    check_arguments("RDVDA", readsinglevector, totalsizesinglevector, singlevector.size(), readdoublevector,
                    totalsizedoublevector, doublevector.size(), totalsizevectortoread, errmes);
    const auto n = static_cast<std::size_t>(totalsizevectortoread);
    if (readsinglevector) {
        read_block<float>(readunit, dirst, singlevector.first(n), errmes);
    } else {
        read_block<double>(readunit, dirst, doublevector.first(n), errmes);
    }
}

// Writes the current values of the coefficients to the blocks that mguda2 and mguda2dbl later read
// as the values of the pass before. The record size argument is ignored, as values_per_record
// supplies it.
void mgwdwk(int32_t dwkun, bool pcshm, int32_t /*mmrdr*/, bool echo1, std::string& errmes) {
    static const kv_callinfo::routine_name name{"MGWDWK"};
    kv_callinfo::call_frame frame(name);
    if (echo1) kv_output::kv_to_out_1('t', 0, m_str::str("\\\\n (Writing the Data Work file.)"));
    if (!pcshm) internal("MGWDWK", "E-Expect PCSHM to be true", errmes);
    const auto& m = mrmgcom1::vars();
    const bool dbl = mgbas1::vars().usedoublec;
    for (int32_t csno = 1; csno <= m.numcs; ++csno) {
        const int64_t pos = m.dwkpos(csno);
        // A position below 1 means that the coefficient has no block in the file. Records count
        // from 1, and wrvda would stop the run on such a position.
        if (pos < 1) continue;
        if (m.csow(csno)) internal("MGWDWK", "E-Expect CSOW false", errmes);
        coefficient_views::flat_values values;
        coefficient_views::fetch("cs", csno, values, errmes);
        int32_t ptrdim = 1;
        mgptrdim("cs", csno, ptrdim, errmes);
        if (ptrdim < 1 || ptrdim > 11) internal("MGWDWK", "E-Not implemented for PointerDim > 11", errmes);
        int64_t n = 0;
        mgcvsizi8("cs", csno, n, errmes);
        // One precision applies to the whole file. The size n comes from mgcvsizi8 and not from
        // the fetched values, so wrvda's length check also catches a disagreement between the two.
        if (dbl) {
            wrvda(dwkun, pos, n, false, 1, {}, true, n, values.doubles, errmes);
        } else {
            wrvda(dwkun, pos, n, true, n, values.reals, false, 1, {}, errmes);
        }
    }
}
