/*
 * Writes character arrays to work files as groups of counted records and reads character, integer
 * and real groups back. The writer splits a run into records that count down to 1, and the readers
 * share one routine that differs only in element size and in the store receiving the values. A
 * group must be read back in the order it was written, with the same item length for characters.
 */
#include "model/work_file_records.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/units.h"
#include "files/io_failures.h"
#include "har/sequential_blocks_common.h"
#include "har/sequential_runs.h"

namespace {

using sequential_blocks::clamp4;

// Work-file groups are block-record runs without a fill.
template <class Store>
void read_group(std::string_view caller, int32_t unit, std::size_t dimarr, std::size_t element_size,
                int32_t arrst, int32_t& total, Store store, std::string& errmes) {
    std::string no_fill;
    sequential_blocks::read_run(caller, sequential_blocks::capacity_check::assertion, "", unit, dimarr, element_size,
                                arrst, total, "", no_fill, store, errmes);
}

}  // namespace

void wr1c1(int32_t unit, std::span<const std::string> arr, int32_t lenarr, int32_t arrst, int32_t total,
           int32_t mrecl, std::string& errmes) {
    static const kv_callinfo::routine_name name{"WR1C1"};
    kv_callinfo::call_frame frame(name);
    const int64_t dim = static_cast<int64_t>(arr.size());
    // An empty run has no first position to check, so arrst is tested only when there are values.
    if (total > 0) {
        tstlei(1, arrst, "E 1 110", errmes);
        tstlei(arrst, clamp4(dim), "E 1 120", errmes);
    }
    tstlei(0, total, "E 1 130", errmes);
    // The last position is summed in 64 bits and clamped, so a large arrst plus total cannot wrap
    // round and pass the test.
    if (total > 0) tstlei(clamp4(int64_t{arrst} + total - 1), clamp4(dim), "E 1 140", errmes);
    // Items of no length would make the limit unbounded; refused with the limit check.
    const int64_t maxwrt = lenarr > 0 ? (int64_t{mrecl} - 3) / lenarr : 0;
    tstlei(1, clamp4(maxwrt), "E 1 150", errmes);
    // Must stay ahead of the division below, which needs maxwrt to be at least 1.
    sequential_blocks::stop_on_error_text("WR1C1", errmes);

    int64_t left = total;
    // With mrecl 1003 and lenarr 12, maxwrt is 1000 / 12 = 83. A total of 200 then gives krec =
    // 199 / 83 + 1 = 3, for records of 83, 83 and 34 items.
    int32_t krec = total > 0 ? static_cast<int32_t>((total - 1) / maxwrt + 1) : 1;
    int64_t next = arrst - 1;
    std::string text;
    // The body runs once even for total 0, so an empty run still leaves one record, with count 0,
    // for the reader to find.
    do {
        const int32_t nhere = static_cast<int32_t>(std::min(maxwrt, left));
        const std::array<int32_t, 3> fields{krec, total, nhere};
        text.clear();
        // Items are brought to exactly lenarr characters, because the record stores no lengths of
        // its own.
        for (int32_t k = 0; k < nhere; ++k) text += fixed::make(arr[static_cast<std::size_t>(next + k)], lenarr);
        const int32_t ios = units::write_record(unit, {std::as_bytes(std::span<const int32_t>(fields)),
                                                       std::as_bytes(std::span<const char>(text))});
        if (ios != 0) {
            stop_on_write_failure("WR1C1", std::string(errmes), ios, unit, errmes);
        }
        left -= nhere;
        next += nhere;
        --krec;
    } while (left > 0);
    // The countdown has to end at 0 together with the items; otherwise the record numbers already
    // written disagree with the data.
    tsteqi(krec, 0, "E 4 210", errmes);
    sequential_blocks::stop_on_error_text("WR1C1", errmes);
}

void rd1c1(int32_t unit, std::span<std::string> arr, int32_t lenarr, int32_t arrst, int32_t& total,
           std::string& errmes) {
    static const kv_callinfo::routine_name name{"RD1C1"};
    kv_callinfo::call_frame frame(name);
    const std::size_t length = static_cast<std::size_t>(std::max(lenarr, 0));
    read_group("RD1C1", unit, arr.size(), length, arrst, total, sequential_blocks::string_store(arr, length), errmes);
}

void rd1i1(int32_t unit, std::span<int32_t> arr, int32_t arrst, int32_t& total, std::string& errmes) {
    static const kv_callinfo::routine_name name{"RD1I1"};
    kv_callinfo::call_frame frame(name);
    read_group("RD1I1", unit, arr.size(), sizeof(int32_t), arrst, total, sequential_blocks::number_store(arr), errmes);
}

void rd1r1(int32_t unit, std::span<float> arr, int32_t arrst, int32_t& total, std::string& errmes) {
    static const kv_callinfo::routine_name name{"RD1R1"};
    kv_callinfo::call_frame frame(name);
    read_group("RD1R1", unit, arr.size(), sizeof(float), arrst, total, sequential_blocks::number_store(arr), errmes);
}
