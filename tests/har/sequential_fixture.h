// Sequential "4b" files for the tests: a unit opened for sequential or stream access in a
// fresh directory, raw records written and read back, and counters of a record body.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/units.h"
#include "support/run_state.h"

namespace sequential_fixture {

using run_state::contains;

constexpr int32_t unit = 60;
constexpr std::string_view blanks4 = "    ";

inline std::string int4(int32_t v) {
    std::string s(4, '\0');
    std::memcpy(s.data(), &v, 4);
    return s;
}
inline std::string real4(float v) {
    std::string s(4, '\0');
    std::memcpy(s.data(), &v, 4);
    return s;
}
inline std::string int8(int64_t v) {
    std::string s(8, '\0');
    std::memcpy(s.data(), &v, 8);
    return s;
}
inline int32_t int4_at(const std::string& body, std::size_t offset) {
    int32_t v = 0;
    std::memcpy(&v, body.data() + offset, 4);
    return v;
}

// A block record with fill: fill, counter, total, count, then the value bytes.
inline std::string block(int32_t to_come, int32_t total, int32_t count, const std::string& values = "",
                         std::string_view fill = blanks4) {
    return std::string(fill) + int4(to_come) + int4(total) + int4(count) + values;
}

// The int4 values one after another, and as a one-record run of a vector.
inline std::string ints(const std::vector<int32_t>& values) {
    std::string s;
    for (const int32_t v : values) s += int4(v);
    return s;
}
inline std::string run_of(const std::vector<int32_t>& values) {
    const auto n = static_cast<int32_t>(values.size());
    return block(1, n, n, ints(values));
}

class test : public run_state::dir_test {
protected:
    std::string errmes = fixed::blanks(70);
    std::string tfilpb = fixed::blanks(4);

    static units::open_options options(units::file_status status, units::file_access access) {
        units::open_options o;
        o.status = status;
        o.form = units::file_form::unformatted;
        o.access = access;
        return o;
    }
    // The file "f.bin" opened for writing, sequential access.
    void create(const std::string& name = "f.bin") {
        units::close(unit, units::close_mode::keep);
        errmes = fixed::blanks(70);
        ASSERT_EQ(units::open(unit, name, options(units::file_status::replace, units::file_access::sequential)), 0)
            << units::message();
    }
    // Closes the unit and opens the file again for reading.
    void reopen(bool stream = false, const std::string& name = "f.bin") {
        units::close(unit, units::close_mode::keep);
        ASSERT_EQ(units::open(unit, name,
                              options(units::file_status::old_file,
                                      stream ? units::file_access::stream : units::file_access::sequential)),
                  0)
            << units::message();
    }
    static void record(const std::string& body) {
        ASSERT_EQ(units::write_record(unit, std::as_bytes(std::span(body.data(), body.size()))), 0);
    }
    // A file made of the given record bodies, open for reading.
    void file_of(const std::vector<std::string>& bodies, bool stream = false) {
        create();
        for (const auto& b : bodies) record(b);
        reopen(stream);
    }
    // The bodies of the records that remain on the (sequential) unit.
    static std::vector<std::string> remaining_records() {
        std::vector<std::string> out;
        std::vector<std::byte> bytes;
        while (units::read_record(unit, bytes) == 0) {
            out.emplace_back(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
        return out;
    }
    // The body of the next record of a sequential unit ("" at the end).
    static std::string next_record() {
        std::vector<std::byte> bytes;
        if (units::read_record(unit, bytes) != 0) return "<end>";
        return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
    }
    static void stream_to(int64_t pos) {
        std::size_t got = 0;
        ASSERT_EQ(units::read_stream(unit, pos, {}, got), 0);
    }
    static int64_t stream_pos() {
        int64_t p = 0;
        units::stream_position(unit, p);
        return p;
    }
};

}  // namespace sequential_fixture
