// Pieces shared by the block-record writers and readers: the leading fields of a record,
// clamped arguments of the integer checks, and the stop that follows a failed check.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sequential_blocks {

// The three int4 counters after the fill.
struct counters {
    int32_t records_to_come = 0;
    int32_t total = 0;
    int32_t count = 0;
};
constexpr std::size_t counters_size = 12;

inline int32_t load_int4(const std::byte* p) {
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline counters load_counters(const std::byte* p) {
    return {load_int4(p), load_int4(p + 4), load_int4(p + 8)};
}

// A 64-bit size or position as an argument of the int4 checks; values beyond the int4
// range are cut to its ends, which keeps every comparison's outcome.
inline int32_t clamp4(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Reads the next record whole. On a stream unit (a header-array file opened for byte
// access) the record is found by its length words, which must agree, and the unit is left
// at the start of the following record.
int32_t read_next_record(int32_t unit, std::vector<std::byte>& record);

// Writes one record made of the pieces; on a stream unit with its length words written at
// the current position, so that a "4b" file may be open for either access.
int32_t write_next_record(int32_t unit, std::initializer_list<std::span<const std::byte>> pieces);

// After the checks of a routine: an error left in errmes ends the run as a plain error.
void stop_on_error_text(std::string_view caller, std::string& errmes);

// The line that names the file of a unit whose records do not hold what they say, and the
// header whose tag was last found on it.
void name_file(int32_t unit);
// A run whose counters or fill its records do not bear out: the file is named and the run
// ends as the user's error (a damaged file), with the check's text.
[[noreturn]] void refuse_run(std::string_view caller, int32_t unit, std::string_view text, std::string& errmes);

}  // namespace sequential_blocks
