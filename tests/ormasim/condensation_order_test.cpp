// The condensation formulas whose running sums take a summand's terms one after the other (a
// signed term subtracted by itself) and those that subtract a product formed in double: the
// generated bodies agree bit for bit with an oracle that follows the stated order step by step
// (each product and difference rounded to single, each step on the double accumulator), on
// random data where that order is distinguishable from the summand formed first in single.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "condensation_context.h"
#include "ormasim/generated/sequencers.h"
#include "ormasim/routine_support.h"

namespace condensation_order_copy::ormasim {
namespace gen = ::ormasim::gen;
}
namespace condensation_order_copy {
#include "ormasim/generated/m00039-m00045.cpp"  // NOLINT(bugprone-suspicious-include)
}  // namespace condensation_order_copy

namespace condensation_test {
namespace {

namespace g = condensation_order_copy::ormasim;

// Set sizes 2 (set 105 its fixed 2, set 106 9), subset 28 of set 2 at positions 2, 1, and every
// coefficient filled with values in [0.5, 2).
store order_store(uint32_t seed) {
    std::mt19937 gen(seed);
    store s;
    for (int32_t set = 1; set <= 200; ++set) s.sizes[set] = 2;
    s.sizes[106] = 9;
    s.maps[28] = {2, 1};
    std::uniform_real_distribution<float> val(0.5f, 2.0f);
    for (const auto& [csno, dims] : shapes()) {
        s.allocate(csno, 0.0f);
        for (float& v : s.values[csno]) v = val(gen);
    }
    return s;
}

double d(float v) { return static_cast<double>(v); }

// The oracle of one routine: writes the routine's coefficient into the store; `alt` forms each
// summand in single precision first (the order the case must tell apart).
using oracle = std::function<void(store&, bool alt)>;

struct order_case {
    const char* name;
    void (*body)(context&);
    int32_t csno;
    oracle reference;
    std::function<void(store&)> prepare = nullptr;
};

// c(i1, i2) = sum over k1 of [A(k1) then - D(k1)]: the two-step summands of C00666, C00671, C00672.
oracle two_steps(int32_t csno, std::function<float(store&, int32_t, int32_t, int32_t)> a,
                 std::function<float(store&, int32_t, int32_t, int32_t)> dd,
                 std::function<float(store&, int32_t, int32_t)> tail) {
    return [=](store& s, bool alt) {
        for (int32_t i2 = 1; i2 <= s.size(1); ++i2)
            for (int32_t i1 = 1; i1 <= s.size(2); ++i1) {
                double acc = 0.0;
                for (int32_t k1 = 1; k1 <= s.size(1); ++k1) {
                    const float av = a(s, i1, i2, k1), dv = dd(s, i1, i2, k1);
                    if (alt) {
                        acc += d(av - dv);
                    } else {
                        acc += d(av);
                        acc -= d(dv);
                    }
                }
                s.at(csno, {i1, i2}) = static_cast<float>(tail ? acc + d(tail(s, i1, i2)) : acc);
            }
    };
}

// c(i1) = sum over k1 of set 2 of [A(k1, i1) then - D(k1, i1)] (+ c_added(i1)): C00732, C00734.
oracle two_steps_1(int32_t csno, int32_t p, int32_t q, int32_t sub, int32_t added) {
    return [=](store& s, bool alt) {
        for (int32_t i1 = 1; i1 <= s.size(1); ++i1) {
            double acc = 0.0;
            for (int32_t k1 = 1; k1 <= s.size(2); ++k1) {
                const float a1 = s.at(p, {k1, i1}) * s.at(117, {k1, i1});
                const float av = a1 * s.at(q, {k1, i1});
                const float dv = s.at(sub, {k1, i1});
                if (alt) {
                    acc += d(av - dv);
                } else {
                    acc += d(av);
                    acc -= d(dv);
                }
            }
            s.at(csno, {i1}) = static_cast<float>(added ? acc + d(s.at(added, {i1})) : acc);
        }
    };
}

// C00742 and C00745: for each k1 an inner accumulator from which P x B, formed in double from the
// single-precision P and B, is subtracted for each k2; the inner total joins the outer one.
oracle products(int32_t csno, int32_t flow, bool second) {
    return [=](store& s, bool alt) {
        for (int32_t i1 = 1; i1 <= s.size(1); ++i1) {
            double outer = 0.0;
            for (int32_t k1 = 1; k1 <= s.size(5); ++k1) {
                double inner = 0.0;
                for (int32_t k2 = 1; k2 <= s.size(16); ++k2) {
                    const int32_t j = s.map(28, k2);
                    const float p1 = s.at(62, {i1, j}) * s.at(739, {i1, k2});
                    const float p = p1 * s.at(flow, {j, k1, i1});
                    const float c117 = s.at(117, {j, i1}), c118 = s.at(118, {j, k1, i1});
                    const float c258 = s.at(258, {j, k1, i1}), c259 = s.at(259, {j, k1, i1});
                    float b = 0.0f;
                    if (!second) {
                        const float t1 = (c117 * 100.0f) * c258;
                        const float t2 = ((c117 * c118) * 100.0f) * c259;
                        const float t3 = c258 * ((c117 * (1.0f - c118)) * 100.0f);
                        b = (t1 - t2) - t3;
                    } else {
                        const float t1 = ((c117 - c117 * c118) * 100.0f) * c259;
                        const float t2 = ((c117 * (1.0f - c118)) * 100.0f) * c258;
                        b = t1 - t2;
                    }
                    if (alt) {
                        inner += d(-(p * b));
                    } else {
                        inner -= d(p) * d(b);
                    }
                }
                outer += inner;
            }
            s.at(csno, {i1}) = static_cast<float>(second ? outer + d(s.at(742, {i1})) : outer);
        }
    };
}

std::vector<order_case> order_cases() {
    auto a717 = [](store& s, int32_t i1, int32_t i2, int32_t k1) {
        const float t = s.at(42, {i1, i2, k1}) * s.at(232, {i1, k1});
        return t * s.at(247, {i1, i2, k1});
    };
    auto d717 = [](store& s, int32_t i1, int32_t i2, int32_t k1) { return s.at(42, {i1, i2, k1}); };
    auto a722 = [](store& s, int32_t i1, int32_t i2, int32_t k1) {
        const float t1 = s.at(328, {i2}) * 0.01f;
        const float t2 = t1 * s.at(105, {i1, i2, k1});
        const float t3 = t2 * s.at(232, {i1, k1});
        return t3 * s.at(247, {i1, i2, k1});
    };
    auto d722 = [](store& s, int32_t i1, int32_t i2, int32_t k1) {
        const float t1 = s.at(328, {i2}) * 0.01f;
        return t1 * s.at(42, {i1, i2, k1});
    };
    auto tail722 = [](store& s, int32_t i1, int32_t i2) {
        const float t1 = s.at(328, {i2}) * 0.01f;
        const float t2 = t1 * (s.at(82, {i1, i2}) + s.at(84, {i1, i2}));
        const float t3 = t2 * s.at(117, {i1, i2});
        const float t4 = t3 * s.at(187, {i1, i2});
        return t4 + s.at(517, {i1, i2});
    };
    return {
        {"C00666", &g::body_s00717<context>, 666, two_steps(666, a717, d717, nullptr)},
        // the added term scaled down, so that it does not hide the sum's last bits
        {"C00671", &g::body_s00722<context>, 671, two_steps(671, a722, d722, tail722),
         [](store& s) {
             for (float& v : s.values[517]) v *= 0.001f;
         }},
        {"C00672", &g::body_s00723<context>, 672, two_steps(672, a722, d722, nullptr)},
        {"C00732", &g::body_s00783<context>, 732, two_steps_1(732, 87, 260, 31, 0)},
        {"C00734", &g::body_s00785<context>, 734, two_steps_1(734, 88, 262, 32, 732)},
        {"C00742", &g::body_s00793<context>, 742, products(742, 47, false)},
        {"C00745", &g::body_s00796<context>, 745, products(745, 49, true)},
    };
}

TEST(condensation_order, running_sums_and_double_products_are_bit_exact) {
    for (const order_case& c : order_cases()) {
        int32_t told_apart = 0;
        for (uint32_t seed = 1; seed <= 60; ++seed) {
            store got = order_store(seed);
            if (c.prepare) c.prepare(got);
            store want = got;
            store other = got;
            context x(got);
            c.body(x);
            c.reference(want, false);
            c.reference(other, true);
            const auto& a = got.values[c.csno];
            const auto& b = want.values[c.csno];
            ASSERT_EQ(a.size(), b.size()) << c.name;
            for (std::size_t i = 0; i < a.size(); ++i)
                EXPECT_EQ(std::bit_cast<uint32_t>(a[i]), std::bit_cast<uint32_t>(b[i]))
                    << c.name << " seed " << seed << " at " << i << ": " << a[i] << " against " << b[i];
            if (other.values[c.csno] != b) ++told_apart;
        }
        // The data reach cases where the stated order matters.
        EXPECT_GT(told_apart, 0) << c.name;
    }
}

}  // namespace
}  // namespace condensation_test
