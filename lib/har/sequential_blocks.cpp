// The writers of block-record runs.
#include "har/sequential_blocks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "base/error_text.h"
#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kv_output.h"
#include "base/termination.h"
#include "base/units.h"
#include "files/io_failures.h"
#include "har/read_write_error_handler.h"
#include "har/sequential_blocks_common.h"

namespace sequential_blocks {

int32_t read_next_record(int32_t unit, std::vector<std::byte>& record) {
    const std::optional<units::open_options> options = units::options(unit);
    if (!options || options->access != units::file_access::stream) return units::read_record(unit, record);
    int64_t pos = 0;
    int64_t size = 0;
    int32_t ios = units::stream_position(unit, pos);
    if (ios == 0) ios = units::size(unit, size);
    if (ios != 0) return ios;
    std::byte word[4];
    std::size_t got = 0;
    if (ios = units::read_stream(unit, pos, word, got); ios != 0) return ios;
    const int32_t length = load_int4(word);
    if (length < 0 || pos + 7 + int64_t{length} > size) return units::iostat_bad_record;
    record.resize(static_cast<std::size_t>(length));
    if (ios = units::read_stream(unit, record, got); ios != 0) return ios;
    if (ios = units::read_stream(unit, word, got); ios != 0) return ios;
    return load_int4(word) == length ? 0 : units::iostat_bad_record;
}

int32_t write_next_record(int32_t unit, std::initializer_list<std::span<const std::byte>> pieces) {
    const std::optional<units::open_options> options = units::options(unit);
    if (!options || options->access != units::file_access::stream) return units::write_record(unit, pieces);
    std::size_t length = 0;
    for (const auto& p : pieces) length += p.size();
    if (length > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) return units::iostat_bad_record;
    const auto word = static_cast<int32_t>(length);
    const auto word_bytes = std::as_bytes(std::span(&word, 1));
    int32_t ios = units::write_stream(unit, word_bytes);
    for (const auto& p : pieces) {
        if (ios == 0) ios = units::write_stream(unit, p);
    }
    return ios == 0 ? units::write_stream(unit, word_bytes) : ios;
}

void stop_on_error_text(std::string_view caller, std::string& errmes) {
    if (fixed::begins_with(errmes, 'E')) termination::error_stop(caller, errmes, termination::ordinary_error);
}

void name_file(int32_t unit) {
    kv_output::kv_to_out('t', 0, "\\\\n %% The records of file '", units::file_name(unit),
                         "' do not hold what they say: the file is damaged.");
    read_write_error_handler::say_header_read(unit);
}

void refuse_run(std::string_view caller, int32_t unit, std::string_view text, std::string& errmes) {
    name_file(unit);
    error_text::stop_with_errmes(caller, text, termination::reached_by_input, errmes);
}

}  // namespace sequential_blocks

namespace {

using sequential_blocks::clamp4;

// Writes elements arrst .. arrst + total - 1 as a run; values(first, count) gives the bytes
// of `count` elements from the 0-based element `first`.
template <class Values>
void write_run(std::string_view caller, int32_t unit, std::size_t dimarr, int32_t arrst, int32_t total,
               int64_t limit, std::string_view filpb, Values values, std::string& errmes) {
    const int64_t dim = static_cast<int64_t>(dimarr);
    if (total > 0) {
        tstlei(1, arrst, "E 1 110", errmes);
        tstlei(arrst, clamp4(dim), "E 1 120", errmes);
    }
    tstlei(0, total, "E 1 130", errmes);
    if (total > 0) tstlei(clamp4(int64_t{arrst} + total - 1), clamp4(dim), "E 1 140", errmes);
    tstlei(1, clamp4(limit), "E 1 150", errmes);
    sequential_blocks::stop_on_error_text(caller, errmes);

    int64_t to_do = total;
    int32_t records_to_come = total > 0 ? static_cast<int32_t>((total - 1) / limit + 1) : 1;
    int64_t next = arrst - 1;
    std::vector<std::byte> head(filpb.size() + sequential_blocks::counters_size);
    std::memcpy(head.data(), filpb.data(), filpb.size());
    do {
        const int32_t count = static_cast<int32_t>(std::min(limit, to_do));
        const std::array<int32_t, 3> fields{records_to_come, total, count};
        std::memcpy(head.data() + filpb.size(), fields.data(), sequential_blocks::counters_size);
        const std::span<const std::byte> body = total > 0 ? values(next, count) : std::span<const std::byte>();
        const int32_t ios = sequential_blocks::write_next_record(unit, {std::span<const std::byte>(head), body});
        if (ios != 0) {
            stop_on_write_failure(caller, std::string(errmes), ios, unit, errmes);
            return;
        }
        to_do -= count;
        next += count;
        --records_to_come;
    } while (to_do > 0);
    tsteqi(records_to_come, 0, "E 4 210", errmes);
    sequential_blocks::stop_on_error_text(caller, errmes);
}

template <class T>
auto number_values(std::span<const T> arr) {
    return [arr](int64_t first, int32_t count) {
        return std::as_bytes(arr.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
    };
}

}  // namespace

void wr1c1b(int32_t unit, std::span<const std::string> arr, int32_t lenarr, int32_t arrst, int32_t total,
            int32_t mrecl, std::string_view filpb, std::string& errmes) {
    static const kv_callinfo::routine_name name{"WR1C1B"};
    kv_callinfo::call_frame frame(name);
    // Strings of no length would make the limit unbounded; refused with the limit check.
    const int64_t limit = lenarr > 0 ? (int64_t{mrecl} - 4) / lenarr : 0;
    std::string text;
    const auto values = [&](int64_t first, int32_t count) {
        text.clear();
        for (int32_t k = 0; k < count; ++k) text += fixed::make(arr[static_cast<std::size_t>(first + k)], lenarr);
        return std::as_bytes(std::span<const char>(text));
    };
    write_run("WR1C1B", unit, arr.size(), arrst, total, limit, filpb, values, errmes);
}

void wr1i1b(int32_t unit, std::span<const int32_t> arr, int32_t arrst, int32_t total, int32_t mrecl,
            std::string_view filpb, std::string& errmes) {
    static const kv_callinfo::routine_name name{"WR1I1B"};
    kv_callinfo::call_frame frame(name);
    write_run("WR1I1B", unit, arr.size(), arrst, total, int64_t{mrecl} - 4, filpb, number_values(arr), errmes);
}

void wr1r1b(int32_t unit, std::span<const float> arr, int32_t arrst, int32_t total, int32_t mrecl,
            std::string_view filpb, std::string& errmes) {
    static const kv_callinfo::routine_name name{"WR1R1B"};
    kv_callinfo::call_frame frame(name);
    write_run("WR1R1B", unit, arr.size(), arrst, total, int64_t{mrecl} - 4, filpb, number_values(arr), errmes);
}

void wr1i1(int32_t unit, std::span<const int32_t> arr, int32_t arrst, int32_t total, int32_t mrecl,
           std::string& errmes) {
    static const kv_callinfo::routine_name name{"WR1I1"};
    kv_callinfo::call_frame frame(name);
    write_run("WR1I1", unit, arr.size(), arrst, total, int64_t{mrecl} - 3, "", number_values(arr), errmes);
}

void wr1r1(int32_t unit, std::span<const float> arr, int32_t arrst, int32_t total, int32_t mrecl,
           std::string& errmes) {
    static const kv_callinfo::routine_name name{"WR1R1"};
    kv_callinfo::call_frame frame(name);
    write_run("WR1R1", unit, arr.size(), arrst, total, int64_t{mrecl} - 3, "", number_values(arr), errmes);
}
