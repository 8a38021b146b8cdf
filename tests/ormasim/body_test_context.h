// What the tests that run generated bodies over plain arrays share: the storage's shapes as
// tools/ormasim/shapes.txt gives them (coefficients and variables, each dimension over a set or
// of a fixed extent, integer or real), read once.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace body_test {

// One dimension of an array's storage: over a set, or of a fixed extent.
struct extent {
    int32_t setno = 0;
    int32_t fixed = 0;
};

struct shape {
    bool integer = false;
    std::vector<extent> dims;
};

struct shapes_table {
    std::map<int32_t, shape> c, v;
};

inline const shapes_table& shapes() {
    static const shapes_table t = [] {
        shapes_table s;
        std::ifstream in(std::string(ORMASIM_SOURCE_DIR) + "/tools/ormasim/shapes.txt");
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream w(line);
            std::string kind, word;
            int32_t no = 0;
            if (!(w >> kind >> no) || (kind != "c" && kind != "v")) continue;
            shape sh;
            while (w >> word) {
                if (word == "integer") {
                    sh.integer = true;
                } else if (word[0] == 's') {
                    sh.dims.push_back({std::stoi(word.substr(1)), 0});
                } else if (word[0] == 'f') {
                    sh.dims.push_back({0, std::stoi(word.substr(1))});
                }
            }
            (kind == "c" ? s.c : s.v)[no] = sh;
        }
        return s;
    }();
    return t;
}

// The arrays of one kind as lists of dimensions, the integer or the real ones only.
inline std::map<int32_t, std::vector<extent>> dims_of(const std::map<int32_t, shape>& arrays, bool integer) {
    std::map<int32_t, std::vector<extent>> out;
    for (const auto& [no, sh] : arrays)
        if (sh.integer == integer) out[no] = sh.dims;
    return out;
}

}  // namespace body_test
