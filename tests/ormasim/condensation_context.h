// Plain arrays for the condensation formulas' bodies: a store of coefficient arrays shaped as
// tools/ormasim/shapes.txt gives them (over the store's own set sizes), subset maps, and a
// context with which the generated body templates run over that store. The reference side
// reads and writes the same kind of store through plain accessors in double.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "body_test_context.h"
#include "ormasim/routine_support.h"

namespace condensation_test {

// One dimension of a coefficient's storage: over a set, or of a fixed extent.
using dim = body_test::extent;

// The real coefficients' dimensions.
inline const std::map<int32_t, std::vector<dim>>& shapes() {
    static const std::map<int32_t, std::vector<dim>> s = body_test::dims_of(body_test::shapes().c, false);
    return s;
}

// A set of coefficient arrays, first index fastest, each extent the current set size (or
// the fixed extent); an element outside its array fails the test instead of reading beyond.
class store {
public:
    std::map<int32_t, int32_t> sizes;                 // set sizes (a set not listed: 0)
    std::map<int32_t, std::vector<int32_t>> maps;     // subset: positions in its big set, from 1
    std::map<int32_t, std::vector<float>> values;
    std::map<int32_t, std::vector<int64_t>> extents;

    int32_t size(int32_t setno) const {
        const auto it = sizes.find(setno);
        return it == sizes.end() ? 0 : it->second;
    }

    void allocate(int32_t csno, float fill) {
        const auto it = shapes().find(csno);
        ASSERT_NE(it, shapes().end()) << "no real coefficient " << csno;
        std::vector<int64_t> e;
        int64_t n = 1;
        for (const dim& d : it->second) {
            e.push_back(d.fixed > 0 ? d.fixed : std::max(size(d.setno), 0));
            n *= e.back();
        }
        extents[csno] = e;
        values[csno].assign(static_cast<std::size_t>(n), fill);
    }

    float& at(int32_t csno, std::initializer_list<int32_t> idx) {
        static float nowhere = 0.0f;
        const auto e = extents.find(csno);
        if (e == extents.end()) {
            ADD_FAILURE() << "c" << csno << " not allocated";
            return nowhere;
        }
        if (idx.size() != e->second.size()) {
            ADD_FAILURE() << "c" << csno << " takes " << e->second.size() << " indices";
            return nowhere;
        }
        std::size_t pos = 0, stride = 1, k = 0;
        for (const int32_t i : idx) {
            if (i < 1 || i > e->second[k]) {
                ADD_FAILURE() << "c" << csno << " index " << k + 1 << " = " << i << " outside 1.." << e->second[k];
                return nowhere;
            }
            pos += static_cast<std::size_t>(i - 1) * stride;
            stride *= static_cast<std::size_t>(e->second[k]);
            ++k;
        }
        return values[csno][pos];
    }

    int32_t map(int32_t ssno, int32_t k) const {
        const auto it = maps.find(ssno);
        if (it == maps.end() || k < 1 || k > static_cast<int32_t>(it->second.size())) {
            ADD_FAILURE() << "subset " << ssno << " has no element " << k;
            return 1;
        }
        return it->second[static_cast<std::size_t>(k - 1)];
    }
};

using refusal = body_test::refusal;

// What a generated body needs of its context, over a store.
class context : public body_test::refusal_record {
public:
    using at = body_test::at;
    explicit context(store& s) : s_(s) {}
    int32_t size(int32_t setno) const { return s_.size(setno); }
    float& c(int32_t csno, std::initializer_list<int32_t> idx = {}) { return s_.at(csno, idx); }
    int32_t map(int32_t ssno, int32_t k) const { return s_.map(ssno, k); }
    int32_t first(int32_t ssno) const { return s_.map(ssno, 1); }
    int32_t add(int32_t a, int32_t b) const { return a + b; }
    double divide(double x, double y, ormasim::gen::allow rule, int32_t divno, std::initializer_list<at> where) {
        // The condensation formulas divide only without defaults: every zero divisor refuses.
        EXPECT_EQ(rule, ormasim::gen::allow::none);
        if (y == 0.0) {
            refuse(divno, x, y, where);
            throw ormasim::gen::refused{};
        }
        return x / y;
    }
    double log(double x, int32_t, std::initializer_list<at>) {
        if (!(x > 0.0)) throw ormasim::gen::refused{};
        return std::log(x);
    }

private:
    store& s_;
};

// The reference side: elements read as double, results stored once in single precision.
struct reference {
    store& s;
    double c(int32_t csno, std::initializer_list<int32_t> idx = {}) { return static_cast<double>(s.at(csno, idx)); }
    void put(int32_t csno, std::initializer_list<int32_t> idx, double v) { s.at(csno, idx) = static_cast<float>(v); }
    int32_t n(int32_t setno) const { return s.size(setno); }
    int32_t p(int32_t ssno, int32_t k) const { return s.map(ssno, k); }
    // Sum over the elements of a set in ascending order.
    double sum(int32_t setno, const std::function<double(int32_t)>& f) const {
        double t = 0.0;
        for (int32_t i = 1; i <= s.size(setno); ++i) t += f(i);
        return t;
    }
    // Every element of a coefficient over the listed sets, first index fastest.
    void each(std::initializer_list<int32_t> sets, const std::function<void(const std::vector<int32_t>&)>& f) const {
        std::vector<int32_t> ext(sets), idx(sets.size(), 1);
        for (auto& e : ext) e = s.size(e);
        for (auto e : ext)
            if (e <= 0) return;
        while (true) {
            f(idx);
            std::size_t k = 0;
            while (k < idx.size() && ++idx[k] > ext[k]) idx[k++] = 1;
            if (k == idx.size()) return;
        }
    }
};

// Element by element agreement of two stores over the listed coefficients.
inline void expect_agree(store& got, store& want, int32_t csno, double rel, double floor, const std::string& what) {
    const auto& g = got.values[csno];
    const auto& w = want.values[csno];
    ASSERT_EQ(g.size(), w.size()) << what << " c" << csno;
    int reported = 0;
    for (std::size_t i = 0; i < g.size(); ++i) {
        const double a = g[i], b = w[i];
        // A zero's sign is part of the value.
        const bool same = (std::isnan(a) && std::isnan(b)) || (a == b && (b != 0.0 || std::signbit(a) == std::signbit(b))) ||
                          (b != 0.0 && std::abs(a - b) <= rel * std::abs(b) + floor);
        if (!same && reported++ < 3) ADD_FAILURE() << what << " c" << csno << " element " << i << ": " << a << " vs " << b;
    }
}

}  // namespace condensation_test
