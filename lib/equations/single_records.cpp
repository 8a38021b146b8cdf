// Tag and value records of "4b" LU files.
#include "equations/single_records.h"

#include <cstring>
#include <span>
#include <vector>

#include "base/units.h"
#include "files/io_failures.h"
#include "har/sequential_blocks_common.h"

namespace single_records {

namespace {

// Goes ahead of the value in a count record and is skipped on reading, so a record with a
// four-byte value is eight bytes long.
constexpr std::string_view fill = "    ";

// Joins the pieces into one record. A nonzero status goes to the write report, so callers have no
// status to test.
void write(int32_t unit, std::string_view caller, std::initializer_list<std::span<const std::byte>> pieces,
           std::string& errmes) {
    if (const int32_t ios = sequential_blocks::write_next_record(unit, pieces); ios != 0) {
        stop_on_write_failure(caller, "E-Write error", ios, unit, errmes);
    }
}

template <typename T>
void write_value(int32_t unit, std::string_view caller, T value, std::string& errmes) {
    // The value goes out as its bytes in memory, with no conversion to text, so read_value must be
    // used with the same type.
    write(unit, caller, {std::as_bytes(std::span(fill)), std::as_bytes(std::span(&value, 1))}, errmes);
}

// The next record, at least `least` bytes long.
std::vector<std::byte> read_record(int32_t unit, std::string_view caller, std::size_t least, std::string& errmes) {
    std::vector<std::byte> record;
    int32_t ios = sequential_blocks::read_next_record(unit, record);
    // A record that is too short is turned into a read error here. Without this test the
    // fixed-size copies in read_value and read_tag could run past the end of the buffer. A longer
    // record is accepted and its extra bytes are ignored.
    if (ios == 0 && record.size() < least) ios = units::iostat_bad_record;
    if (ios != 0) read_failure(caller, ios, unit, errmes);
    return record;
}

template <typename T>
T read_value(int32_t unit, std::string_view caller, std::string& errmes) {
    const std::vector<std::byte> record = read_record(unit, caller, fill.size() + sizeof(T), errmes);
    T value;
    // Copied byte by byte because the value starts four bytes into a byte buffer, which cannot
    // simply be read as an object of type T.
    std::memcpy(&value, record.data() + fill.size(), sizeof value);
    return value;
}

}  // namespace

// The tag is written at its own length without padding, so it must have four characters for
// read_tag to accept it.
void write_tag(int32_t unit, std::string_view caller, std::string_view tag, std::string& errmes) {
    write(unit, caller, {std::as_bytes(std::span(tag))}, errmes);
}
void write_int(int32_t unit, std::string_view caller, int32_t value, std::string& errmes) {
    write_value(unit, caller, value, errmes);
}
void write_real(int32_t unit, std::string_view caller, float value, std::string& errmes) {
    write_value(unit, caller, value, errmes);
}
// Needs only the first four bytes, so a count record also passes and gives four blanks.
std::string read_tag(int32_t unit, std::string_view caller, std::string& errmes) {
    const std::vector<std::byte> record = read_record(unit, caller, fill.size(), errmes);
    return {reinterpret_cast<const char*>(record.data()), fill.size()};
}
int32_t read_int(int32_t unit, std::string_view caller, std::string& errmes) {
    return read_value<int32_t>(unit, caller, errmes);
}
float read_real(int32_t unit, std::string_view caller, std::string& errmes) {
    return read_value<float>(unit, caller, errmes);
}

void read_failure(std::string_view caller, int32_t iostat, int32_t unit, std::string& errmes) {
    stop_on_read_failure(caller,
                         iostat == units::iostat_end_of_file ? "E--END OF FILE DURING READ" : "E--READ ERROR", iostat,
                         unit, errmes);
}

}  // namespace single_records
