// What the tests that run generated bodies over plain arrays share: the storage's shapes as
// tools/ormasim/shapes.txt gives them (coefficients and variables, each dimension over a set or
// of a fixed extent, integer or real), read once; the index a generated body names at a
// division or logarithm, the first refusal of a run as a frame records it, and the zero-divide
// defaults of a statement with their counts.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ormasim/routine_support.h"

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

// An element of an integer coefficient of one dimension (all those the statements read are);
// outside it, a test failure and a scratch element.
inline int32_t& integer_at(std::map<int32_t, std::vector<int32_t>>& values, int32_t csno,
                           std::initializer_list<int32_t> idx) {
    static int32_t nowhere = 0;
    auto it = values.find(csno);
    if (it == values.end() || idx.size() != 1) {
        ADD_FAILURE() << "integer c" << csno << " not there or not one index";
        return nowhere;
    }
    const int32_t i = *idx.begin();
    if (i < 1 || i > static_cast<int32_t>(it->second.size())) {
        ADD_FAILURE() << "integer c" << csno << " index " << i << " outside";
        return nowhere;
    }
    return it->second[static_cast<std::size_t>(i - 1)];
}

// One index active at a division or logarithm, as the bodies pass it.
struct at {
    std::string_view name;
    int32_t setno = 0;
    int32_t value = 0;
};

// The first refused division (or logarithm) of a run.
struct refusal {
    int32_t divno = 0;
    double x = 0.0, y = 0.0;
    std::vector<std::pair<std::string, int32_t>> where;  // (index name, element), as passed
    std::vector<int32_t> where_sets;
    bool log = false;
};

// The refusals of a run: their count and the first of them.
struct refusal_record {
    int32_t refusals = 0;
    refusal first_refused;
    void refuse(int32_t no, double x, double y, std::initializer_list<at> where, bool log = false) {
        if (refusals++ == 0) {
            first_refused = refusal{no, x, y, {}, {}, log};
            for (const at& w : where) {
                first_refused.where.emplace_back(std::string(w.name), w.value);
                first_refused.where_sets.push_back(w.setno);
            }
        }
    }
};

// A refused division recorded as the context's divide records it, its quotient 1 for the rest
// of the value (Where: the context's index record).
template <class Context, class Where>
struct quotient_one_when_refused {
    double divide_or_one(double x, double y, ormasim::gen::allow rule, int32_t divno,
                         std::initializer_list<Where> where) {
        try {
            return static_cast<Context&>(*this).divide(x, y, rule, divno, where);
        } catch (const ormasim::gen::refused&) {
            return 1.0;
        }
    }
};

// The zero-divide defaults a frame hands over (widened from single) and how often each was used.
struct zero_divide_defaults {
    double zdzval = 0.0, ndzval = 0.0;
    int32_t zero_by_zero = 0, nonzero_by_zero = 0;
    // x / 0 where the rule gives it a value: that value, counted; false where the division refuses.
    bool by_default(double x, ormasim::gen::allow rule, double& value) {
        using ormasim::gen::allow;
        const bool zz = x == 0.0;
        if (zz && (rule == allow::both || rule == allow::zero_by_zero)) {
            ++zero_by_zero;
            value = zdzval;
            return true;
        }
        if (!zz && (rule == allow::both || rule == allow::nonzero_by_zero)) {
            ++nonzero_by_zero;
            value = ndzval;
            return true;
        }
        return false;
    }
};

}  // namespace body_test
