// Plain arrays for the generated backsolve and update bodies: coefficient, solution and change
// arrays shaped as tools/ormasim/shapes.txt gives them over the test's own set sizes, subset
// maps, and a context with which the body templates run over them. The reference side reads
// the same arrays widened to double through `term`, which also carries the magnitude of what
// an expression adds up, so that a tolerance can be stated against it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "body_test_context.h"
#include "ormasim/routine_support.h"

namespace backsolves_test {

struct dims {
    bool integer = false;
    std::vector<int32_t> sets;  // set number per dimension; a fixed extent as -extent
};

struct shapes_table {
    std::map<int32_t, dims> c, v;
};

inline const shapes_table& shapes() {
    static const shapes_table t = [] {
        shapes_table s;
        for (auto [from, to] : {std::pair{&body_test::shapes().c, &s.c}, std::pair{&body_test::shapes().v, &s.v}})
            for (const auto& [no, sh] : *from) {
                dims d;
                d.integer = sh.integer;
                for (const body_test::extent& e : sh.dims) d.sets.push_back(e.fixed > 0 ? -e.fixed : e.setno);
                (*to)[no] = d;
            }
        return s;
    }();
    return t;
}

// A value of the reference in double, with the sum of the magnitudes of everything that went
// into it: the rounding of a single-precision evaluation stays within a small multiple of it.
struct term {
    double v = 0.0;
    double mag = 0.0;
    term() = default;
    term(double x) : v(x), mag(std::fabs(x)) {}  // NOLINT: a constant or an array element
    term(double x, double m) : v(x), mag(m) {}
};
inline term operator+(term a, term b) { return {a.v + b.v, a.mag + b.mag}; }
inline term operator-(term a, term b) { return {a.v - b.v, a.mag + b.mag}; }
inline term operator-(term a) { return {-a.v, a.mag}; }
inline term operator*(term a, term b) { return {a.v * b.v, a.mag * b.mag}; }
inline term operator/(term a, double d) { return {a.v / d, a.mag / std::fabs(d)}; }
// IF(condition, x) of the formulas: 0 times x when the condition fails (0 times Inf is NaN).
inline term when(bool cond, term x) { return {(cond ? 1.0 : 0.0) * x.v, cond ? x.mag : 0.0}; }

class store {
public:
    std::map<int32_t, int32_t> sizes;               // a set not listed has size 0
    std::map<int32_t, std::vector<int32_t>> maps;   // subset: big-set position of each small element
    std::map<int32_t, std::vector<float>> cr, vr, ur;
    std::map<int32_t, std::vector<int32_t>> ci_;

    int32_t size(int32_t setno) const {
        const auto it = sizes.find(setno);
        return it == sizes.end() ? 0 : std::max(it->second, 0);
    }
    int64_t count(const dims& d) const {
        int64_t n = 1;
        for (const int32_t s : d.sets) n *= s < 0 ? -s : size(s);
        return n;
    }
    // Position of an element, first index fastest; outside the array: a test failure and -1.
    int64_t position(const dims& d, std::initializer_list<int32_t> at, const char* what, int32_t no) const {
        if (at.size() != d.sets.size()) {
            ADD_FAILURE() << what << no << ": rank " << at.size() << " for " << d.sets.size();
            return -1;
        }
        int64_t pos = 0, stride = 1;
        std::size_t k = 0;
        for (const int32_t i : at) {
            const int32_t s = d.sets[k++];
            const int32_t n = s < 0 ? -s : size(s);
            if (i < 1 || i > n) {
                ADD_FAILURE() << what << no << ": index " << i << " outside 1.." << n << " of dimension " << k;
                return -1;
            }
            pos += (i - 1) * stride;
            stride *= n;
        }
        return pos;
    }
    float& real(std::map<int32_t, std::vector<float>>& m, const std::map<int32_t, dims>& sh, const char* what,
                int32_t no, std::initializer_list<int32_t> at) {
        static float nowhere = 0.0f;
        const auto s = sh.find(no);
        if (s == sh.end()) {
            ADD_FAILURE() << "no array " << what << no;
            return nowhere;
        }
        auto& a = m[no];
        if (a.empty()) a.assign(static_cast<std::size_t>(count(s->second)), 0.0f);
        const int64_t p = position(s->second, at, what, no);
        return p < 0 ? nowhere : a[static_cast<std::size_t>(p)];
    }

    // The context's accessors (what the generated bodies call).
    float& c(int32_t no, std::initializer_list<int32_t> at = {}) { return real(cr, shapes().c, "c", no, at); }
    float& v(int32_t no, std::initializer_list<int32_t> at = {}) { return real(vr, shapes().v, "v", no, at); }
    float& u(int32_t no, std::initializer_list<int32_t> at = {}) { return real(ur, shapes().c, "u", no, at); }
    int32_t& ci(int32_t no, std::initializer_list<int32_t> at = {}) {
        static int32_t nowhere = 1;
        auto& a = ci_[no];
        const dims& d = shapes().c.at(no);
        if (a.empty()) a.assign(static_cast<std::size_t>(count(d)), 1);
        const int64_t p = position(d, at, "ci", no);
        return p < 0 ? nowhere : a[static_cast<std::size_t>(p)];
    }
    int32_t map(int32_t ssno, int32_t k) const {
        const auto it = maps.find(ssno);
        if (it == maps.end() || k < 1 || k > static_cast<int32_t>(it->second.size())) {
            ADD_FAILURE() << "map " << ssno << " at " << k;
            return 1;
        }
        return it->second[static_cast<std::size_t>(k - 1)];
    }
    int32_t first(int32_t ssno) const { return map(ssno, 1); }
    int32_t add(int32_t a, int32_t b) const { return a + b; }
    int32_t subtract(int32_t a, int32_t b) const { return a - b; }
    using at = ::statement_frame::active_index;
    double divide(double, double, ormasim::gen::allow, int32_t, std::initializer_list<at>) {
        ADD_FAILURE() << "no backsolve or update divides";
        return 1.0;
    }
    double log(double, int32_t, std::initializer_list<at>) {
        ADD_FAILURE() << "no backsolve or update takes a logarithm";
        return 1.0;
    }

    // The reference's view: an element widened.
    term C(int32_t no, std::initializer_list<int32_t> at = {}) { return term(c(no, at)); }
    term V(int32_t no, std::initializer_list<int32_t> at = {}) { return term(v(no, at)); }

    // Every real coefficient and every variable of the storage with random values (variables
    // of both signs), c00008 with positions in set 78, each subset map with random positions
    // in its big set (not in order, repeats allowed).
    void fill(uint32_t seed, const std::map<int32_t, std::pair<int32_t, int32_t>>& subsets) {
        std::mt19937 gen(seed);
        std::uniform_real_distribution<float> pos(0.25f, 1.75f), any(-2.0f, 2.0f);
        cr.clear(); vr.clear(); ur.clear(); ci_.clear(); maps.clear();
        for (const auto& [no, d] : shapes().c) {
            const auto n = static_cast<std::size_t>(count(d));
            if (d.integer) {
                auto& a = ci_[no];
                a.assign(n, 1);
                if (no == 8 && size(78) > 0)
                    for (auto& x : a) x = std::uniform_int_distribution<int32_t>(1, size(78))(gen);
            } else {
                auto& a = cr[no];
                a.resize(n);
                for (auto& x : a) x = pos(gen);
            }
        }
        for (const auto& [no, d] : shapes().v) {
            auto& a = vr[no];
            a.resize(static_cast<std::size_t>(count(d)));
            for (auto& x : a) x = any(gen);
        }
        for (const auto& [ssno, sb] : subsets) {
            auto& m = maps[ssno];
            m.resize(static_cast<std::size_t>(size(sb.first)));
            for (auto& x : m) x = std::uniform_int_distribution<int32_t>(1, std::max(size(sb.second), 1))(gen);
        }
    }
};

// Set sizes of a test run, named in its messages.
struct sizes_case {
    const char* name;
    std::map<int32_t, int32_t> sizes;
};

// The sizes m with the given ones changed.
inline std::map<int32_t, int32_t> with(std::map<int32_t, int32_t> m,
                                       std::initializer_list<std::pair<const int32_t, int32_t>> w) {
    for (const auto& [k, v] : w) m[k] = v;
    return m;
}

using ix = std::vector<int32_t>;

// Every element of an array of the given dimensions (set sizes of the store), first index fastest.
inline void each_element(const store& s, const std::vector<int32_t>& sets, const std::function<void(const ix&)>& f) {
    ix d(sets.size(), 1);
    for (const int32_t setno : sets)
        if ((setno < 0 ? -setno : s.size(setno)) == 0) return;
    while (true) {
        f(d);
        std::size_t k = 0;
        for (; k < d.size(); ++k) {
            const int32_t n = sets[k] < 0 ? -sets[k] : s.size(sets[k]);
            if (++d[k] <= n) break;
            d[k] = 1;
        }
        if (k == d.size()) return;
    }
}

// Agreement of a single-precision result with the reference: within rel times the magnitude
// of what the reference added up, plus a small absolute floor.
inline ::testing::AssertionResult close(float got, term want, double rel = 2e-5, double floor = 1e-6) {
    if (std::isnan(want.v)) {
        if (std::isnan(got)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "got " << got << ", want NaN";
    }
    const double err = std::fabs(static_cast<double>(got) - want.v);
    if (err <= rel * want.mag + floor) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got << ", want " << want.v << " (magnitude " << want.mag
                                         << ", error " << err << ")";
}

}  // namespace backsolves_test
