// Plain arrays for the statement routines' bodies of the reads-and-formulas sequencers: the
// condensation tests' store (real coefficients shaped as tools/ormasim/shapes.txt gives them)
// plus integer coefficients, and a context that runs a generated body over it with the
// zero-divide defaults, their counts, the first refused division, assertion failures and
// set-formula flags recorded as a frame would see them.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "condensation_context.h"
#include "ormasim/routine_support.h"

namespace statements_1_test {

using condensation_test::store;

// Integer coefficients: one dimension over a set (all those the statements read are).
struct integers {
    std::map<int32_t, std::vector<int32_t>> values;
    int32_t& at(int32_t csno, std::initializer_list<int32_t> idx) { return body_test::integer_at(values, csno, idx); }
};

class context : public body_test::zero_divide_defaults,
                public body_test::refusal_record,
                public body_test::quotient_one_when_refused<context, body_test::at> {
public:
    using at = body_test::at;
    context(store& s, integers& n) : s_(s), n_(n) {}

    int32_t size(int32_t setno) const { return s_.size(setno); }
    float& c(int32_t csno, std::initializer_list<int32_t> idx = {}) { return s_.at(csno, idx); }
    int32_t& ci(int32_t csno, std::initializer_list<int32_t> idx = {}) { return n_.at(csno, idx); }
    int32_t map(int32_t ssno, int32_t k) const { return s_.map(ssno, k); }
    int32_t first(int32_t ssno) const { return s_.map(ssno, 1); }
    int32_t add(int32_t a, int32_t b) const { return a + b; }
    int32_t subtract(int32_t a, int32_t b) const { return a - b; }

    // A zero divisor is +0 or -0; a NaN divisor divides.
    double divide(double x, double y, ormasim::gen::allow rule, int32_t divno, std::initializer_list<at> where) {
        if (y != 0.0) return x / y;
        double value = 0.0;
        if (by_default(x, rule, value)) return value;
        refuse(divno, x, y, where, false);
        throw ormasim::gen::refused{};
    }
    double log(double x, int32_t logno, std::initializer_list<at> where) {
        if (!(x > 0.0)) {
            refuse(logno, x, 0.0, where, true);
            throw ormasim::gen::refused{};
        }
        return std::log(x);
    }
    void assertion_fails(std::initializer_list<std::pair<int32_t, int32_t>> element) {
        failures.emplace_back(element);
    }
    void flag(int32_t k, bool member) {
        if (static_cast<int32_t>(flags.size()) < k) flags.resize(static_cast<std::size_t>(k), -1);
        flags[static_cast<std::size_t>(k - 1)] = member ? 1 : 0;
    }

    std::vector<std::vector<std::pair<int32_t, int32_t>>> failures;  // (element, set) per failure
    std::vector<int32_t> flags;

private:
    store& s_;
    integers& n_;
};

// The reference side reads and writes the other store in double, one narrowing per element.
struct reference {
    store& s;
    integers& n;
    double c(int32_t csno, std::initializer_list<int32_t> idx = {}) { return static_cast<double>(s.at(csno, idx)); }
    void put(int32_t csno, std::initializer_list<int32_t> idx, double v) { s.at(csno, idx) = static_cast<float>(v); }
    int32_t ci(int32_t csno, int32_t i) { return n.at(csno, {i}); }
    int32_t sz(int32_t setno) const { return s.size(setno); }
    int32_t p(int32_t ssno, int32_t k) const { return s.map(ssno, k); }
};

}  // namespace statements_1_test
