// The sequential files' records as tests read them back: each record framed by its 4-byte
// length before and after.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/child.h"

namespace test_support {

// Where the body of each length-framed record of a file's bytes starts.
inline std::vector<std::size_t> record_bodies(const std::string& bytes) {
    std::vector<std::size_t> at;
    for (std::size_t p = 0; p + 4 <= bytes.size();) {
        int32_t n = 0;
        std::memcpy(&n, bytes.data() + p, 4);
        at.push_back(p + 4);
        p += static_cast<std::size_t>(n) + 8;
    }
    return at;
}

// Where the body of the record `records_on` records after the first record that holds
// exactly `body` (a header's name, a marker) starts; a test failure when there is none.
inline std::size_t body_after_record(const std::string& bytes, const std::string& body, std::size_t records_on = 1) {
    const std::vector<std::size_t> at = record_bodies(bytes);
    for (std::size_t k = 0; k + records_on < at.size(); ++k) {
        int32_t n = 0;
        std::memcpy(&n, bytes.data() + at[k] - 4, 4);
        if (static_cast<std::size_t>(n) == body.size() && bytes.compare(at[k], body.size(), body) == 0) {
            return at[k + records_on];
        }
    }
    ADD_FAILURE() << "no record \"" << body << "\"";
    return 0;
}

// A file's records in the other compiler family's marked convention, encoded here from its
// description alone: a length word holds value * 4 + k in 1 + k bytes, k growing at 63, 16383
// and 4194303; the leading word is least significant byte first, the trailing one (value
// L + 1 + k) most significant first; the file begins with the byte 0xFD.
inline std::string marked_word(uint32_t value, bool leading) {
    const uint32_t k = value <= 63 ? 0 : value <= 16383 ? 1 : value <= 4194303 ? 2 : 3;
    const uint32_t w = value * 4 + k;
    std::string bytes;
    for (uint32_t i = 0; i <= k; ++i) bytes.push_back(static_cast<char>((w >> (8 * i)) & 0xff));
    if (!leading) bytes.assign(bytes.rbegin(), bytes.rend());
    return bytes;
}

inline std::string marked_file(const std::vector<std::string>& records) {
    std::string file("\xFD");
    for (const auto& r : records) {
        const auto n = static_cast<uint32_t>(r.size());
        const std::string lead = marked_word(n, true);
        file += lead + r + marked_word(n + static_cast<uint32_t>(lead.size()), false);
    }
    return file;
}

// Puts a 4-byte integer at a byte offset (a test's damage to a file).
inline void set_word(std::string& bytes, std::size_t at, int32_t w) { std::memcpy(bytes.data() + at, &w, 4); }

// The bodies of the length-framed records of a file's bytes.
inline std::vector<std::string> framed_records_of(const std::string& data) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at + 4 <= data.size();) {
        int32_t n = 0;
        std::memcpy(&n, data.data() + at, 4);
        out.push_back(data.substr(at + 4, static_cast<std::size_t>(n)));
        at += 8 + static_cast<std::size_t>(n);
    }
    return out;
}

// The bodies of the length-framed records of a file.
inline std::vector<std::string> framed_records(const std::string& path) {
    return framed_records_of(read_file(path));
}

// The 4-byte integer at a byte offset of a record's body.
inline int32_t int_at(const std::string& body, std::size_t offset) {
    int32_t v = 0;
    std::memcpy(&v, body.data() + offset, 4);
    return v;
}

// The values of the first block-record run after the tag record `tag`: records of four
// blanks, the records-to-come counter, the vector's length, this record's count and the
// values; runs of other shapes (a dimension record, say) are passed over.
inline std::vector<float> reals_after(const std::vector<std::string>& records, const std::string& tag,
                                      int32_t expected_length) {
    std::vector<float> values;
    std::size_t at = 0;
    while (at < records.size() && records[at] != tag) ++at;
    for (++at; at < records.size(); ++at) {
        const std::string& r = records[at];
        if (r.substr(0, 4) != "    ") break;  // the next tag
        if (r.size() < 16) continue;
        const int32_t length = int_at(r, 8);
        const int32_t count = int_at(r, 12);
        if (length != expected_length || r.size() != 16 + 4 * static_cast<std::size_t>(count)) continue;
        for (int32_t i = 0; i < count; ++i) {
            float v = 0.0f;
            std::memcpy(&v, r.data() + 16 + 4 * i, 4);
            values.push_back(v);
        }
        if (int_at(r, 4) == 1) return values;
    }
    return values;
}

}  // namespace test_support
