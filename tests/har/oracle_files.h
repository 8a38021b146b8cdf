// Header-array files written by the independent writer har_oracle.py, for tests that read
// them through the library.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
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

// One header as the independent reader dumps it.
struct dumped {
    std::string head;                  // "header NAME layout=.. type=.. storage=.. dims=.."
    std::vector<std::string> details;  // longname, coefficient and set lines
    std::vector<std::string> values;
    std::vector<float> reals() const {
        std::vector<float> out;
        for (const auto& v : values) {
            out.push_back(std::bit_cast<float>(static_cast<uint32_t>(std::stoul(v, nullptr, 16))));
        }
        return out;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (std::string v : values) {
            v = v.substr(1, v.size() - 2);
            out.push_back(v.erase(v.find_last_not_of(' ') + 1));
        }
        return out;
    }
    bool has(const std::string& detail) const {
        return std::find(details.begin(), details.end(), detail) != details.end();
    }
};

// Every header of dir/file by name, as the independent reader sees it.
inline std::map<std::string, dumped> headers_of(const std::string& dir, const std::string& file) {
    std::map<std::string, dumped> out;
    dumped* h = nullptr;
    for (const auto& line : oracle_dump_lines(dir, file)) {
        if (line.rfind("header ", 0) == 0) {
            const std::string name = line.substr(7, line.find(' ', 7) - 7);
            h = &out[name];
            h->head = line;
        } else if (h && line.rfind("values", 0) == 0) {
            std::istringstream in(line.substr(6));
            std::string v;
            while (in >> v) h->values.push_back(v);
        } else if (h) {
            h->details.push_back(line);
        }
    }
    return out;
}

// The dump of dir/file without the headers that tell when and by what it was made ("XX...").
inline std::string dump_without_creation(const std::string& dir, const std::string& file) {
    std::string out;
    bool creation = false;
    for (const auto& line : oracle_dump_lines(dir, file)) {
        if (line.rfind("header ", 0) == 0) creation = line.rfind("header XX", 0) == 0;
        if (!creation) out += line + "\n";
    }
    return out;
}

// The strings of the character header `header` of dir/file as the independent reader dumps
// them (quoted, so that blanks inside a label stay).
inline std::vector<std::string> quoted_strings(const std::string& dir, const std::string& file,
                                               const std::string& header) {
    std::vector<std::string> out;
    bool in_header = false;
    for (const std::string& line : oracle_dump_lines(dir, file)) {
        if (line.rfind("header ", 0) == 0) in_header = line.rfind("header " + header + " ", 0) == 0;
        if (!in_header || line.rfind("values", 0) != 0) continue;
        for (std::size_t open = line.find('"'); open != std::string::npos; open = line.find('"', open + 1)) {
            const std::size_t close = line.find('"', open + 1);
            out.push_back(line.substr(open + 1, close - open - 1));
            open = close;
        }
    }
    return out;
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

// A header of integers as one column (dims n x 1), and a header of texts of one length.
inline std::string json_int_column(const std::string& name, const std::vector<int32_t>& v) {
    return R"({"name":")" + name + R"(","layout":"2I","dims":[)" + std::to_string(v.size()) +
           R"(,1],"type":"i","values":)" + json_ints(v) + "}";
}
inline std::string json_text_header(const std::string& name, int length, const std::vector<std::string>& v) {
    return R"({"name":")" + name + R"(","layout":"1C","dims":[)" + std::to_string(v.size()) + R"(],"strlen":)" +
           std::to_string(length) + R"(,"values":)" + json_texts(v) + "}";
}

inline std::string json_list(const std::vector<std::string>& items) {
    std::string s = "[";
    for (std::size_t k = 0; k < items.size(); ++k) s.append(k ? "," : "").append(items[k]);
    return s.append("]");
}

}  // namespace har_test
