// Header-array files written by the independent writer har_oracle.py, for tests that read
// them through the library.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/child.h"

namespace har_test {

inline std::string oracle_script() { return HAR_ORACLE; }

// Writes the headers of the JSON list into dir/file.
inline void oracle_write(const std::string& dir, const std::string& file, const std::string& json) {
    const auto r = test_support::run_child("/usr/bin/python3", {oracle_script(), "write", file}, dir, json);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
}

// The oracle's dump of dir/file: one line per header, label and value list.
inline std::string oracle_dump(const std::string& dir, const std::string& file) {
    const auto r = test_support::run_child("/usr/bin/python3", {oracle_script(), "dump", file}, dir);
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    return r.out;
}

inline std::vector<std::string> oracle_dump_lines(const std::string& dir, const std::string& file) {
    return test_support::lines_of(oracle_dump(dir, file));
}

// A real value as the oracle writes and dumps it: the hexadecimal bit pattern.
inline std::string hex_of(float v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", std::bit_cast<uint32_t>(v));
    return buf;
}
inline std::string hex_of(double v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(std::bit_cast<uint64_t>(v)));
    return buf;
}

// A JSON list of texts: ["a","b"]; of reals as bit patterns; of integers; of JSON items.
inline std::string json_texts(const std::vector<std::string>& v) {
    std::string s = "[";
    for (std::size_t k = 0; k < v.size(); ++k) {
        s.append(k ? ",\"" : "\"").append(v[k]).append("\"");
    }
    return s.append("]");
}
inline std::string json_reals(const std::vector<float>& v) {
    std::vector<std::string> t;
    for (const float x : v) t.push_back(hex_of(x));
    return json_texts(t);
}
inline std::string json_ints(const std::vector<int32_t>& v) {
    std::string s = "[";
    for (std::size_t k = 0; k < v.size(); ++k) s.append(k ? "," : "").append(std::to_string(v[k]));
    return s.append("]");
}

inline std::string json_list(const std::vector<std::string>& items) {
    std::string s = "[";
    for (std::size_t k = 0; k < items.size(); ++k) s.append(k ? "," : "").append(items[k]);
    return s.append("]");
}

}  // namespace har_test
