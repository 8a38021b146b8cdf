#include "base/array_helpers.h"

#include <gtest/gtest.h>

#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/run_state.h"
#include "tables/element_names.h"

namespace {

using array_helpers::dims7;
using run_state::contains;
using run_state::fresh_run;

class ArrayHelpers : public run_state::dir_test {
protected:
    std::string errmes = fixed::blanks(60);
};

std::vector<float> numbered(std::size_t n) {
    std::vector<float> v(n);
    std::iota(v.begin(), v.end(), 1.0f);
    return v;
}

// The block copy written as seven plain loops, for comparison.
std::vector<float> reference_block_copy(const dims7& d, const std::vector<float>& from, std::vector<float> to,
                                        const dims7& s, const dims7& n) {
    auto at = [&](int i1, int i2, int i3, int i4, int i5, int i6, int i7) {
        return (i1 - 1) +
               d[0] * ((i2 - 1) +
                       d[1] * ((i3 - 1) +
                               d[2] * ((i4 - 1) + d[3] * ((i5 - 1) + d[4] * ((i6 - 1) + d[5] * (i7 - 1))))));
    };
    for (int i7 = s[6]; i7 < s[6] + n[6]; ++i7)
        for (int i6 = s[5]; i6 < s[5] + n[5]; ++i6)
            for (int i5 = s[4]; i5 < s[4] + n[4]; ++i5)
                for (int i4 = s[3]; i4 < s[3] + n[3]; ++i4)
                    for (int i3 = s[2]; i3 < s[2] + n[2]; ++i3)
                        for (int i2 = s[1]; i2 < s[1] + n[1]; ++i2)
                            for (int i1 = s[0]; i1 < s[0] + n[0]; ++i1) {
                                const auto k = static_cast<std::size_t>(at(i1, i2, i3, i4, i5, i6, i7));
                                to[k] = from[k];
                            }
    return to;
}

TEST_F(ArrayHelpers, BlockCopiesMatchPlainLoops) {
    std::mt19937 random(7);
    for (int trial = 0; trial < 200; ++trial) {
        dims7 d{};
        dims7 s{};
        dims7 n{};
        for (std::size_t k = 0; k < 7; ++k) {
            d[k] = 1 + static_cast<int32_t>(random() % 3);
            s[k] = 1 + static_cast<int32_t>(random() % static_cast<unsigned>(d[k]));
            n[k] = static_cast<int32_t>(random() % static_cast<unsigned>(d[k] - s[k] + 2));
        }
        const std::size_t total =
            static_cast<std::size_t>(std::accumulate(d.begin(), d.end(), 1, std::multiplies<>()));
        const std::vector<float> from = numbered(total);
        std::vector<float> to(total, -1.0f);
        const std::vector<float> expected = reference_block_copy(d, from, to, s, n);
        kveqar(d, from, to, s, n, errmes);
        EXPECT_EQ(to, expected) << "trial " << trial;

        std::vector<double> dfrom(from.begin(), from.end());
        std::vector<double> dto(total, -1.0);
        kveqardbl(d, dfrom, dto, s, n, errmes);
        EXPECT_EQ(std::vector<float>(dto.begin(), dto.end()), expected);
    }
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(ArrayHelpers, WholeAndEmptyCopies) {
    const dims7 d{2, 3, 2, 1, 1, 1, 2};
    const std::vector<float> from = numbered(24);
    std::vector<float> to(24, 0.0f);
    kveqr7(d, from, to, errmes);
    EXPECT_EQ(to, from);
    std::vector<float> untouched(24, 0.0f);
    kveqar(d, from, untouched, {1, 1, 1, 1, 1, 1, 1}, {2, 3, 0, 1, 1, 1, 2}, errmes);
    EXPECT_EQ(untouched, std::vector<float>(24, 0.0f));

    const std::vector<double> wide = {0.1, 1.0e300, -2.5};
    std::vector<float> narrow(3, 9.0f);
    kvcdtr(3, wide, narrow, errmes);
    EXPECT_EQ(narrow, (std::vector<float>{0.1f, std::numeric_limits<float>::infinity(), -2.5f}));
    std::vector<double> back(3, 9.0);
    kvcrtd(0, narrow, back, errmes);
    EXPECT_EQ(back, std::vector<double>(3, 9.0));
    kvcrtd(2, narrow, back, errmes);
    EXPECT_EQ(back,
              (std::vector<double>{static_cast<double>(0.1f), std::numeric_limits<double>::infinity(), 9.0}));
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(ArrayHelpers, BlockChecksEndTheRun) {
    struct row {
        dims7 s;
        dims7 n;
        std::string position;
    };
    const dims7 d{2, 2, 2, 2, 1, 1, 1};
    const std::vector<row> rows = {
        {{1, 0, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1}, "E--TYPE: 1  POSITION: 120"},
        {{1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, -1}, "E--TYPE: 1  POSITION: 270"},
        {{1, 1, 1, 2, 1, 1, 1}, {1, 1, 1, 2, 1, 1, 1}, "E--TYPE: 1  POSITION: 340"},
    };
    const std::vector<float> from = numbered(16);
    for (const row& r : rows) {
        std::vector<float> to(16, 0.0f);
        std::string err = fixed::blanks(60);
        const auto o = fresh_run([&] { kveqar(d, from, to, r.s, r.n, err); });
        EXPECT_EQ(o.status, 4);
        EXPECT_TRUE(contains(o.out, "(" + r.position + ")")) << o.out;
        EXPECT_EQ(to, std::vector<float>(16, 0.0f));
    }
}

TEST_F(ArrayHelpers, ComponentNumbersAndPositionsAgree) {
    const std::vector<int32_t> sizes = {3, 4, 5};
    int32_t position = 0;
    kvarrposi4(3, std::vector<int32_t>{2, 3, 4}, sizes, position, errmes);
    EXPECT_EQ(position, 44);
    for (int32_t cmpno = 1; cmpno <= 60; ++cmpno) {
        std::vector<int32_t> arg(7, 0);
        kvcnta(cmpno, 3, sizes, arg, errmes);
        for (std::size_t k = 0; k < 3; ++k) EXPECT_TRUE(arg[k] >= 1 && arg[k] <= sizes[k]);
        kvarrposi4(3, arg, sizes, position, errmes);
        EXPECT_EQ(position, cmpno);
        int64_t wide = 0;
        kvarrposi8(3, std::vector<int64_t>(arg.begin(), arg.begin() + 3), std::vector<int64_t>{3, 4, 5}, wide,
                   errmes);
        EXPECT_EQ(wide, cmpno);
    }
    kvarrposi4(0, {}, {}, position, errmes);
    EXPECT_EQ(position, 1);
    kvarrposi4(1, std::vector<int32_t>{7}, std::vector<int32_t>{9}, position, errmes);
    EXPECT_EQ(position, 7);
    // Beyond 32 bits.
    int64_t big = 0;
    kvarrposi8(3, std::vector<int64_t>{5, 6, 7}, std::vector<int64_t>{100000, 100000, 1000}, big, errmes);
    EXPECT_EQ(big, 5 + 5 * int64_t{100000} + 6 * int64_t{10000000000});
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(ArrayHelpers, NarrowingWithinTheIntegerLimits) {
    struct row {
        int64_t value;
        std::string message;  // empty: accepted
    };
    const std::vector<row> rows = {
        {2147483647, ""},
        {-2147483647, ""},
        {0, ""},
        {2147483648, "E-IntI8 is too large"},
        {std::numeric_limits<int64_t>::max(), "E-IntI8 is too large"},
        {-2147483648, "E-IntI8 is too small"},
        {std::numeric_limits<int64_t>::min(), "E-IntI8 is too small"},
    };
    for (const row& r : rows) {
        std::string err = fixed::blanks(60);
        int32_t narrow = 77;
        const auto o = fresh_run([&] { kvi8toi4(r.value, narrow, err); });
        if (r.message.empty()) {
            EXPECT_EQ(o.status, -1);
            EXPECT_EQ(narrow, r.value);
        } else {
            // Past the limit the value is the input's: the user's error, naming the value and the limit.
            const bool large = r.value > 0;
            EXPECT_EQ(o.status, large ? 1 : 4);
            EXPECT_TRUE(contains(o.out, "(ERROR RETURN FROM ROUTINE:KVI8ToI4)")) << o.out;
            EXPECT_EQ(contains(o.out, " %% A count or size of " + std::to_string(r.value) +
                                          " is more than 2147483647, the largest this program holds here."),
                      large)
                << o.out;
            EXPECT_EQ(fixed::trim(err), r.message);
        }
    }
    EXPECT_EQ(kvinti8(-5), -5);
}

TEST_F(ArrayHelpers, ProductsAndSums) {
    const std::vector<int32_t> values = {2, 3, 7, -1};
    int32_t result = 0;
    intprod(3, values, result, errmes);
    EXPECT_EQ(result, 42);
    intprod(0, values, result, errmes);
    EXPECT_EQ(result, 1);
    inttot(4, values, result, errmes);
    EXPECT_EQ(result, 11);
    inttot(0, values, result, errmes);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(fixed::is_blank(errmes));
    const auto o = fresh_run([&] { inttot(-1, values, result, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "(E--TYPE: 1  POSITION: 110)")) << o.out;
}

}  // namespace
