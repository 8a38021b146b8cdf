// The sequential files' records as tests read them back: each record framed by its 4-byte
// length before and after.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/child.h"

namespace test_support {

// The bodies of the length-framed records of a file.
inline std::vector<std::string> framed_records(const std::string& path) {
    const std::string data = read_file(path);
    std::vector<std::string> out;
    for (std::size_t at = 0; at + 4 <= data.size();) {
        int32_t n = 0;
        std::memcpy(&n, data.data() + at, 4);
        out.push_back(data.substr(at + 4, static_cast<std::size_t>(n)));
        at += 8 + static_cast<std::size_t>(n);
    }
    return out;
}

// The 4-byte integer at a byte offset of a record's body.
inline int32_t int_at(const std::string& body, std::size_t offset) {
    int32_t v = 0;
    std::memcpy(&v, body.data() + offset, 4);
    return v;
}

}  // namespace test_support
