// Plain arrays for the generated submatrix bodies of the equation sequencers m00058-m00075, and a
// row builder for the reference evaluators written in the tests. The storage's shapes come from
// tools/ormasim/shapes.txt; set sizes, subset maps and array values are the test's own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "body_test_context.h"
#include "ormasim/routine_support.h"

namespace equations_2 {

using body_test::extent;
using body_test::shape;
using body_test::shapes;
using body_test::shapes_table;

// A subset: its number, its small set and its big set.
struct subset {
    int32_t ssno, small, big;
};

// One index active at a refused division or logarithm, as the bodies name it.
struct active {
    const char* name;
    int32_t setno;
    int32_t value;
};

struct failure {
    int32_t code = 0;  // 2: zero divisor, 32: logarithm of a value not above 0
    int32_t number = 0;
    double x = 0.0, y = 0.0;
    std::vector<std::pair<std::string, int32_t>> where;  // index name, value
};

struct log_stop {};  // a logarithm's failure ends the run at once

// Every real coefficient of the storage filled with random values, the integer ones with element
// numbers of their value set (given per test), over the test's set sizes.
class plain_data {
public:
    std::map<int32_t, int32_t> sizes;
    std::map<int32_t, std::vector<int32_t>> maps;
    std::map<int32_t, std::vector<float>> reals;
    std::map<int32_t, std::vector<int32_t>> ints;

    int32_t size(int32_t setno) const {
        const auto it = sizes.find(setno);
        return it == sizes.end() ? 2 : it->second;
    }
    int32_t extent_of(const extent& e) const { return e.fixed > 0 ? e.fixed : size(e.setno); }
    int64_t count(const shape& sh) const {
        int64_t n = 1;
        for (const auto& e : sh.dims) n *= extent_of(e);
        return n;
    }
    int64_t position(const shape& sh, std::initializer_list<int32_t> at) const {
        if (at.size() != sh.dims.size()) throw std::out_of_range("rank");
        int64_t pos = 0, stride = 1;
        std::size_t k = 0;
        for (const int32_t i : at) {
            const int32_t n = extent_of(sh.dims[k++]);
            if (i < 1 || i > n) throw std::out_of_range("index");
            pos += (i - 1) * stride;
            stride *= n;
        }
        return pos;
    }
    float& c(int32_t csno, std::initializer_list<int32_t> at = {}) {
        return reals.at(csno).at(static_cast<std::size_t>(position(shapes().c.at(csno), at)));
    }
    int32_t& ci(int32_t csno, std::initializer_list<int32_t> at = {}) {
        return ints.at(csno).at(static_cast<std::size_t>(position(shapes().c.at(csno), at)));
    }
    // The reference's view: the same element, widened.
    double r(int32_t csno, std::initializer_list<int32_t> at = {}) { return c(csno, at); }
    int32_t map(int32_t ssno, int32_t k) const { return maps.at(ssno).at(static_cast<std::size_t>(k - 1)); }
    int32_t first(int32_t ssno) const { return map(ssno, 1); }
    // Integer sums and differences: directly while the first operand of a sum (the second of a
    // difference) lies within +-1e9 and the result fits; otherwise through the overflow check,
    // where a result outside the integer range, or any result once the flag is set, gives 1.
    mutable bool integer_overflow = false;
    int32_t add(int32_t a, int32_t b) const { return direct(a, int64_t{a} + b); }
    int32_t subtract(int32_t a, int32_t b) const { return direct(b, int64_t{a} - b); }
    int32_t direct(int32_t operand, int64_t v) const {
        if (operand >= -1000000000 && operand <= 1000000000 && v >= INT32_MIN && v <= INT32_MAX) {
            return static_cast<int32_t>(v);
        }
        return checked(v);
    }
    int32_t checked(int64_t v) const {
        if (integer_overflow || v < INT32_MIN || v > INT32_MAX) {
            integer_overflow = true;
            return 1;
        }
        return static_cast<int32_t>(v);
    }

    // Random values in [lo, hi) for every real coefficient; integer coefficients from 1 to the
    // size of value_set[csno] (0 for those not given).
    void fill(uint32_t seed, const std::vector<subset>& subsets, const std::map<int32_t, int32_t>& value_set,
              float lo = 0.25f, float hi = 1.75f) {
        std::mt19937 gen(seed);
        std::uniform_real_distribution<float> u(lo, hi);
        for (const auto& [csno, sh] : shapes().c) {
            const auto n = static_cast<std::size_t>(count(sh));
            if (sh.integer) {
                auto& a = ints[csno];
                a.assign(n, 0);
                const auto it = value_set.find(csno);
                if (it != value_set.end() && size(it->second) > 0) {
                    std::uniform_int_distribution<int32_t> pick(1, size(it->second));
                    for (auto& x : a) x = pick(gen);
                }
            } else {
                auto& a = reals[csno];
                a.resize(n);
                for (auto& x : a) x = u(gen);
            }
        }
        for (const auto& s : subsets) {
            std::vector<int32_t> big(static_cast<std::size_t>(size(s.big)));
            for (std::size_t k = 0; k < big.size(); ++k) big[k] = static_cast<int32_t>(k + 1);
            std::shuffle(big.begin(), big.end(), gen);
            big.resize(static_cast<std::size_t>(std::min(size(s.small), size(s.big))));
            maps[s.ssno] = big;
        }
    }
};

struct entry {
    int32_t col;
    double value;
};
using rows = std::vector<std::vector<entry>>;

// The context of a generated submatrix body: the frame's keep rule (zero test unless kzc, none
// for constants), its merge by the last row that took a column, rows handed over one by one.
class submatrix_data : public plain_data, public body_test::quotient_one_when_refused<submatrix_data, active> {
public:
    using at = active;
    int32_t vcno = 0;
    bool kzc = false;
    rows out;
    std::vector<entry> current;
    std::map<int32_t, std::pair<std::size_t, std::size_t>> marks;  // column: row, position
    failure failed;

    int32_t component(std::initializer_list<int32_t> at) const {
        return static_cast<int32_t>(position(shapes().v.at(vcno), at) + 1);
    }
    void term(int32_t col, float value) {
        if (value != 0.0f || kzc) place(col, value, false);
    }
    void constant(int32_t col, float value) { place(col, value, false); }
    void append(int32_t col, float value) {
        if (value != 0.0f || kzc) place(col, value, true);
    }
    void merge(int32_t col, float value) {
        if (!(value != 0.0f || kzc)) return;
        const auto it = marks.find(col);
        if (it != marks.end() && it->second.first == out.size()) {
            float& e = entries.at(it->second.second);
            e += value;  // single precision, as the row buffer holds it
            current.at(it->second.second).value = e;
        } else {
            place(col, value, true);
        }
    }
    void end_row() {
        out.push_back(current);
        current.clear();
        entries.clear();
    }
    double divide(double x, double y, ormasim::gen::allow, int32_t divno, std::initializer_list<active> where) {
        if (y != 0.0) return x / y;
        record(2, divno, x, y, where);
        throw ormasim::gen::refused{};
    }
    double log(double x, int32_t logno, std::initializer_list<active> where) {
        if (x <= 0.0) {
            record(32, logno, x, 0.0, where);
            throw log_stop{};
        }
        return std::log(x);
    }

private:
    std::vector<float> entries;
    void place(int32_t col, float value, bool mark) {
        current.push_back({col, value});
        entries.push_back(value);
        if (mark) marks[col] = {out.size(), current.size() - 1};
    }
    void record(int32_t code, int32_t no, double x, double y, std::initializer_list<active> where) {
        if (failed.code != 0) return;
        failed.code = code;
        failed.number = no;
        failed.x = x;
        failed.y = y;
        for (const auto& a : where) failed.where.emplace_back(a.name, a.value);
    }
};

// The reference's rows, in double: the same keep rule on the value rounded once, a merge into
// the entry the row already holds for the column.
class reference_rows {
public:
    bool kzc = false;
    rows out;
    std::vector<entry> current;
    void term(int32_t col, double v) {
        if (static_cast<float>(v) != 0.0f || kzc) current.push_back({col, v});
    }
    void constant(int32_t col, double v) { current.push_back({col, v}); }
    void merge(int32_t col, double v) {
        if (!(static_cast<float>(v) != 0.0f || kzc)) return;
        for (auto& e : current) {
            if (e.col == col) {
                e.value += v;
                return;
            }
        }
        current.push_back({col, v});
    }
    void end_row() {
        out.push_back(current);
        current.clear();
    }
};

// The quotient as the submatrix frame forms it: a zero divisor gives 1.
inline double quotient(double x, double y) { return y == 0.0 ? 1.0 : x / y; }

// Column number of (i, j, ...) over the given extents, first index fastest, from 1.
inline int32_t column(std::initializer_list<std::pair<int32_t, int32_t>> index_and_extent) {
    int32_t pos = 0, stride = 1;
    for (const auto& [i, n] : index_and_extent) {
        pos += (i - 1) * stride;
        stride *= n;
    }
    return pos + 1;
}

inline void expect_same_rows(const rows& got, const rows& want, const std::string& what, double rel = 1e-5,
                             double abs_floor = 1e-6) {
    ASSERT_EQ(got.size(), want.size()) << what << ": rows";
    for (std::size_t r = 0; r < want.size(); ++r) {
        ASSERT_EQ(got[r].size(), want[r].size()) << what << ": entries of row " << r + 1;
        for (std::size_t k = 0; k < want[r].size(); ++k) {
            EXPECT_EQ(got[r][k].col, want[r][k].col) << what << ": row " << r + 1 << " entry " << k + 1;
            const double g = got[r][k].value, w = want[r][k].value;
            if (std::isnan(w)) {
                EXPECT_TRUE(std::isnan(g)) << what << ": row " << r + 1 << " entry " << k + 1;
            } else {
                EXPECT_LE(std::abs(g - w), rel * std::abs(w) + abs_floor)
                    << what << ": row " << r + 1 << " entry " << k + 1 << " got " << g << " want " << w;
            }
        }
    }
}

// One routine of a sequencer: its number, its variable, the generated body and the reference.
struct routine_case {
    const char* name;
    int32_t vcno;
    std::function<void(submatrix_data&)> body;
    std::function<void(plain_data&, reference_rows&)> reference;
};

// A column of variable vcno by its component (i, j, ...), first index fastest over the
// variable's argument sets.
inline int32_t col(const plain_data& x, int32_t vcno, std::initializer_list<int32_t> at) {
    return static_cast<int32_t>(x.position(shapes().v.at(vcno), at) + 1);
}

using candidates = std::function<void(plain_data&, reference_rows&, int32_t)>;
using candidates2 = std::function<void(plain_data&, reference_rows&, int32_t, int32_t)>;

// Readies x for one case: its variable and keep rule, no rows, marks or failure yet.
inline void prepare(submatrix_data& x, const routine_case& rc, bool kzc) {
    x.vcno = rc.vcno;
    x.kzc = kzc;
    x.out.clear();
    x.current.clear();
    x.marks.clear();
    x.failed = {};
}

// The case's reference rows over the data x holds now.
inline reference_rows reference_of(plain_data& x, const routine_case& rc, bool kzc) {
    reference_rows want;
    want.kzc = kzc;
    rc.reference(x, want);
    return want;
}

// A routine whose rows run over one set: cand(x, w, row element) gives a row's candidates.
inline routine_case rows_over(const char* name, int32_t vcno, std::function<void(submatrix_data&)> body,
                              int32_t rowset, candidates cand) {
    return {name, vcno, std::move(body), [rowset, cand](plain_data& x, reference_rows& w) {
                for (int32_t r = 1; r <= x.size(rowset); ++r) {
                    cand(x, w, r);
                    w.end_row();
                }
            }};
}

// Rows over (inner, outer), the inner element fastest: cand(x, w, inner, outer).
inline routine_case rows_over2(const char* name, int32_t vcno, std::function<void(submatrix_data&)> body,
                               int32_t inner, int32_t outer, candidates2 cand) {
    return {name, vcno, std::move(body), [inner, outer, cand](plain_data& x, reference_rows& w) {
                for (int32_t o = 1; o <= x.size(outer); ++o)
                    for (int32_t i = 1; i <= x.size(inner); ++i) {
                        cand(x, w, i, o);
                        w.end_row();
                    }
            }};
}

// A routine of one row.
inline routine_case single_row(const char* name, int32_t vcno, std::function<void(submatrix_data&)> body,
                               std::function<void(plain_data&, reference_rows&)> cand) {
    return {name, vcno, std::move(body), [cand](plain_data& x, reference_rows& w) {
                cand(x, w);
                w.end_row();
            }};
}

// Runs every case over the same data and compares it with its reference.
inline void check_routines(const std::vector<routine_case>& cases, const std::vector<subset>& subsets,
                           const std::map<int32_t, int32_t>& sizes, const std::map<int32_t, int32_t>& value_set,
                           uint32_t seed, bool kzc = false) {
    submatrix_data x;
    x.sizes = sizes;
    x.fill(seed, subsets, value_set);
    for (const auto& rc : cases) {
        prepare(x, rc, kzc);
        rc.body(x);
        const reference_rows want = reference_of(x, rc, kzc);
        EXPECT_TRUE(x.current.empty()) << rc.name << ": entries after the last row";
        EXPECT_EQ(x.failed.code, 0) << rc.name;
        expect_same_rows(x.out, want.out, std::string(rc.name) + " seed " + std::to_string(seed));
    }
}

}  // namespace equations_2
