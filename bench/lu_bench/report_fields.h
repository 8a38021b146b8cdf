// The fields of lu_bench's report lines: a value in its format or NA where it could not be had.
#pragma once

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace lu_bench {

inline std::optional<double> median(std::vector<double> seconds) {
    if (seconds.empty()) return std::nullopt;
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

inline std::string shown(const std::optional<double>& value, const char* format) {
    if (!value) return "NA";
    char text[64];
    std::snprintf(text, sizeof text, format, *value);
    return text;
}

inline std::optional<double> ratio(const std::optional<double>& a, const std::optional<double>& b) {
    if (!a || !b) return std::nullopt;
    return *a / *b;
}

// The solvers a run is limited to (--only).
struct selection {
    std::string only;  // ",name,name," or empty for all
    bool wanted(const char* name) const {
        return only.empty() || only.find("," + std::string(name) + ",") != std::string::npos;
    }
};

}  // namespace lu_bench
