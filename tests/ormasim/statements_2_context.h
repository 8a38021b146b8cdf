// Plain arrays for the statement routines of the trade, welfare, summary and balance-check
// sequencers: the condensation tests' coefficient store, a second store of the same kind for
// the variables' solution arrays (shaped from tools/ormasim/shapes.txt), the two integer
// mappings, and a context that runs a generated body over them with the zero-divide defaults
// and their counts, and records the first refused division as a frame would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "condensation_context.h"
#include "ormasim/routine_support.h"

namespace statements_2_test {

using condensation_test::store;

// The variables' shapes: (set number or 0, fixed extent or 0) per dimension.
inline const std::map<int32_t, std::vector<condensation_test::dim>>& variable_shapes() {
    static const std::map<int32_t, std::vector<condensation_test::dim>> s =
        body_test::dims_of(body_test::shapes().v, false);
    return s;
}

// Allocates variable vcno in a store that holds variables (its set sizes are the model's).
inline void allocate_variable(store& vars, int32_t vcno, float fill) {
    const auto it = variable_shapes().find(vcno);
    ASSERT_NE(it, variable_shapes().end()) << "no variable " << vcno;
    std::vector<int64_t> e;
    int64_t n = 1;
    for (const auto& d : it->second) {
        e.push_back(d.fixed > 0 ? d.fixed : std::max(vars.size(d.setno), 0));
        n *= e.back();
    }
    vars.extents[vcno] = e;
    vars.values[vcno].assign(static_cast<std::size_t>(n), fill);
}

// The arrays a body runs over: coefficients, variables (same set sizes and maps) and the
// integer mappings of coefficients 367 and 368.
struct arrays {
    store c;
    store v;
    std::map<int32_t, std::vector<int32_t>> ints;
};

class context : public body_test::zero_divide_defaults,
                public body_test::refusal_record,
                public body_test::quotient_one_when_refused<context, body_test::at> {
public:
    using at = body_test::at;
    explicit context(arrays& a) : a_(a) {}

    int32_t size(int32_t setno) const { return a_.c.size(setno); }
    float& c(int32_t csno, std::initializer_list<int32_t> idx = {}) { return a_.c.at(csno, idx); }
    float& v(int32_t vcno, std::initializer_list<int32_t> idx = {}) { return a_.v.at(vcno, idx); }
    float& u(int32_t csno, std::initializer_list<int32_t> idx = {}) {
        ADD_FAILURE() << "no change array here";
        return a_.c.at(csno, idx);
    }
    int32_t& ci(int32_t csno, std::initializer_list<int32_t> idx = {}) {
        return body_test::integer_at(a_.ints, csno, idx);
    }
    int32_t map(int32_t ssno, int32_t k) const { return a_.c.map(ssno, k); }
    int32_t first(int32_t ssno) const { return a_.c.map(ssno, 1); }
    int32_t add(int32_t a, int32_t b) const { return a + b; }
    int32_t subtract(int32_t a, int32_t b) const { return a - b; }

    // +0 and -0 divisors are zero; a NaN divisor divides; a NaN dividend is not zero.
    double divide(double x, double y, ormasim::gen::allow rule, int32_t divno, std::initializer_list<at> where) {
        if (y != 0.0 || y != y) return x / y;
        double value = 0.0;
        if (by_default(x, rule, value)) return value;
        refuse(divno, x, y, where);
        throw ormasim::gen::refused{};
    }
    double log(double x, int32_t, std::initializer_list<at>) {
        ADD_FAILURE() << "no logarithm here";
        return x;
    }
    void assertion_fails(std::initializer_list<std::pair<int32_t, int32_t>>) { ADD_FAILURE() << "no assertion here"; }
    void flag(int32_t, bool) { ADD_FAILURE() << "no set formula here"; }

private:
    arrays& a_;
};

// Set sizes and subset maps of a test store: a plain layout and two with empty sets.
struct layout {
    std::string name;
    std::map<int32_t, int32_t> sizes;
    std::map<int32_t, std::vector<int32_t>> maps;
};

inline std::vector<layout> layouts() {
    layout a{"plain", {}, {}};
    a.sizes = {{1, 2}, {2, 3}, {3, 2}, {4, 1}, {5, 2}, {6, 2}, {17, 2}, {36, 4}, {53, 4}, {56, 2}, {63, 3},
               {73, 4}, {105, 2}, {106, 9}, {107, 7}, {111, 2}, {112, 2}, {113, 6}, {117, 3}, {118, 4},
               {119, 4}, {123, 5}, {124, 4}};
    a.maps = {{1, {3, 1}}, {2, {2}}, {30, {2, 3}}, {49, {4, 1, 3}}, {86, {2, 4, 1}}, {105, {3, 1}},
              {107, {3, 2, 1}}, {127, {1, 4, 2}}, {212, {1, 3}}, {213, {6, 2}}, {214, {4, 5}},
              {232, {2, 4}}, {240, {1, 3}}, {248, {1}}, {249, {3}}, {250, {5}}, {251, {4}}};
    layout b = a;
    b.name = "no S3, S5, S111";
    b.sizes[3] = 0;
    b.sizes[5] = 0;
    b.sizes[111] = 0;
    b.maps[1] = {};
    b.maps[213] = {};
    layout c = a;
    c.name = "no S2, S56";
    for (const int32_t s : {2, 3, 4, 17, 56, 112}) c.sizes[s] = 0;
    for (const int32_t m : {1, 2, 30, 49, 86, 105, 107, 127, 214}) c.maps[m] = {};
    return {a, b, c};
}

inline arrays make(const layout& l, uint32_t seed) {
    arrays x;
    x.c.sizes = x.v.sizes = l.sizes;
    x.c.maps = x.v.maps = l.maps;
    std::mt19937 g(seed);
    std::uniform_real_distribution<float> pos(0.5f, 2.0f), any(-5.0f, 5.0f);
    for (const auto& [csno, dims] : condensation_test::shapes()) {
        x.c.allocate(csno, 0.0f);
        for (float& e : x.c.values[csno]) e = pos(g);
    }
    for (const auto& [vcno, dims] : variable_shapes()) {
        allocate_variable(x.v, vcno, 0.0f);
        for (float& e : x.v.values[vcno]) e = vcno == 227 || vcno == 228 ? pos(g) : vcno == 229 ? -pos(g) : any(g);
    }
    x.c.at(9, {}) = 0.25f;  // RNREG
    x.ints[367].assign(static_cast<std::size_t>(std::max(l.sizes.at(112), 0)), 1);
    x.ints[368].assign(static_cast<std::size_t>(std::max(l.sizes.at(111), 0)), 1);
    return x;
}

}  // namespace statements_2_test
