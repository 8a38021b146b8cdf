// Reading one run of block records (the three counters, optionally after a fill, then the
// values) into a caller's array, shared by the block-record readers and the work-file readers.
#pragma once

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error_text.h"
#include "base/memory_checks.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/io_failures.h"
#include "har/sequential_blocks_common.h"

namespace sequential_blocks {

// How the first record's total is checked against the caller's array.
enum class capacity_check { parameter, assertion };

// Reads a run into the 0-based elements from arrst - 1 on; store(first, src, n) stores n
// elements from the record bytes at src. Values past the end of the array are passed over.
template <class Store>
void read_run(std::string_view caller, capacity_check check, std::string_view dimnam, int32_t unit,
              std::size_t dimarr, std::size_t element_size, int32_t arrst, int32_t& total, std::string_view filpb,
              std::string& tfilpb, Store store, std::string& errmes) {
    const int64_t dim = static_cast<int64_t>(dimarr);
    tstlei(1, arrst, "E 1 110", errmes);
    tstlei(arrst, clamp4(dim), "E 1 120", errmes);
    tsteqi(static_cast<int32_t>(filpb.size()), static_cast<int32_t>(tfilpb.size()), "E 1 130", errmes);
    stop_on_error_text(caller, errmes);

    const std::size_t head = filpb.size() + counters_size;
    std::vector<std::byte> record;
    bool first = true;
    int64_t read_so_far = 0;
    int64_t next = arrst;
    int32_t previous = 0;
    counters c;
    // Counters or a fill the records do not bear out come from a damaged file.
    const auto expect = [&](bool holds, std::string_view text) {
        if (!holds) refuse_run(caller, unit, text, errmes);
    };
    do {
        int32_t ios = read_next_record(unit, record);
        // A record shorter than its leading fields, or than the values to be stored, is a
        // read error.
        int64_t n_store = 0;
        if (ios == 0 && record.size() < head) ios = units::iostat_bad_record;
        if (ios == 0) {
            const int32_t count = load_int4(record.data() + filpb.size() + 8);
            n_store = std::clamp<int64_t>(dim - next + 1, 0, std::max(count, 0));
            if (record.size() < head + static_cast<std::size_t>(n_store) * element_size) {
                ios = units::iostat_bad_record;
            }
        }
        if (ios != 0) {
            stop_on_read_failure(caller, std::string(errmes), ios, unit, errmes);
            return;
        }
        std::memcpy(tfilpb.data(), record.data(), filpb.size());
        c = load_counters(record.data() + filpb.size());
        store(next - 1, record.data() + head, n_store);

        expect(c.count >= 0, "E--TYPE: 1  POSITION: 210");
        expect(c.count <= c.total, "E--TYPE: 1  POSITION: 220");
        expect(tfilpb == filpb, "E--TYPE: 2  POSITION: 225");
        if (first) {
            total = c.total;
            const int64_t needed = int64_t{arrst} + total - 1;
            if (check == capacity_check::parameter) {
                if (needed > dim) name_file(unit);
                incpar(needed, dim, dimnam, errmes, termination::reached_by_input);
            } else {
                expect(needed <= dim, "E--TYPE: 3  POSITION: 240");
            }
        } else {
            expect(c.records_to_come == previous - 1, "E--TYPE: 2  POSITION: 230");
        }
        expect(c.total == total, "E--TYPE: 4  POSITION: 250");
        stop_on_error_text(caller, errmes);
        first = false;
        read_so_far += c.count;
        next += c.count;
        previous = c.records_to_come;
    } while (c.records_to_come > 1);
    expect(read_so_far == total, "E--TYPE: 4  POSITION: 260");
    stop_on_error_text(caller, errmes);
}

template <class T>
auto number_store(std::span<T> arr) {
    return [arr](int64_t first, const std::byte* src, int64_t n) {
        if (n > 0) std::memcpy(arr.data() + first, src, static_cast<std::size_t>(n) * sizeof(T));
    };
}

// Stores strings of `length` characters from the record bytes.
inline auto string_store(std::span<std::string> arr, std::size_t length) {
    return [arr, length](int64_t first, const std::byte* src, int64_t n) {
        const char* chars = reinterpret_cast<const char*>(src);
        for (int64_t k = 0; k < n; ++k) {
            arr[static_cast<std::size_t>(first + k)].assign(chars + static_cast<std::size_t>(k) * length, length);
        }
    };
}

}  // namespace sequential_blocks
