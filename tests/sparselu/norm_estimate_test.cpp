#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include "sparselu/fd05a.h"
#include "sparselu/ms41a.h"
#include "support/run_state.h"

namespace {

using Matrix = std::vector<std::vector<double>>;  // m[i][j], row i

struct estimate {
    float est = 0.0f;
    std::vector<int32_t> requests;  // the KASE of every request
    std::vector<float> w;
};

// The caller's side of the protocol: products formed in double, handed back in single.
estimate run_estimator(const Matrix& b) {
    const int32_t n = static_cast<int32_t>(b.size());
    std::vector<float> x(b.size()), w(b.size());
    std::vector<int32_t> iw(b.size());
    estimate e;
    int32_t kase = 0;
    for (;;) {
        ms41a(n, kase, x, e.est, w, iw);
        if (kase == 0) break;
        e.requests.push_back(kase);
        std::vector<float> product(b.size());
        for (std::size_t i = 0; i < b.size(); ++i) {
            double sum = 0.0;
            for (std::size_t j = 0; j < b.size(); ++j) sum += (kase == 1 ? b[i][j] : b[j][i]) * x[j];
            product[i] = static_cast<float>(sum);
        }
        x = product;
        if (e.requests.size() > 20) ADD_FAILURE() << "no end";
        if (e.requests.size() > 20) break;
    }
    e.w = w;
    return e;
}

double one_norm(const Matrix& b) {
    double best = 0.0;
    for (std::size_t j = 0; j < b.size(); ++j) {
        double column = 0.0;
        for (const auto& row : b) column += std::fabs(row[j]);
        best = std::max(best, column);
    }
    return best;
}

Matrix random_matrix(int n, unsigned seed, double low) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> value(low, 1.0);
    Matrix b(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n)));
    for (auto& row : b)
        for (double& v : row) v = value(gen);
    return b;
}

using NormEstimate = run_state::test;

TEST_F(NormEstimate, IdentityFinishesAfterFourRequests) {
    Matrix identity(5, std::vector<double>(5, 0.0));
    for (int i = 0; i < 5; ++i) identity[i][i] = 1.0;
    const estimate e = run_estimator(identity);
    EXPECT_EQ(e.requests, (std::vector<int32_t>{1, 2, 1, 1}));
    EXPECT_FLOAT_EQ(e.est, 1.0f);
}

TEST_F(NormEstimate, OrderOneAndOrderZero) {
    const estimate e = run_estimator(Matrix{{-3.0}});
    EXPECT_EQ(e.requests, (std::vector<int32_t>{1}));
    EXPECT_EQ(e.est, 3.0f);
    EXPECT_EQ(e.w[0], -3.0f);

    int32_t kase = 0;
    float est = 7.0f;
    std::vector<float> x(1), w(1);
    std::vector<int32_t> iw(1);
    ms41a(0, kase, x, est, w, iw);
    EXPECT_EQ(kase, -1);
    EXPECT_EQ(est, 7.0f);
}

// For a matrix without negative entries every sign vector is all +1: the transposed
// request gives the column sums, the largest column is taken and its sum is exact.
TEST_F(NormEstimate, ExactForNonnegativeMatrices) {
    for (int n : {2, 3, 10, 40}) {
        for (unsigned seed = 1; seed <= 5; ++seed) {
            const Matrix b = random_matrix(n, seed, 0.0);
            const estimate e = run_estimator(b);
            EXPECT_NEAR(e.est, one_norm(b), 1e-5 * one_norm(b)) << "n=" << n << " seed=" << seed;
        }
    }
}

// In general a lower bound of the norm, within at most 11 requests.
TEST_F(NormEstimate, LowerBoundOfTheNormOfGeneralMatrices) {
    for (int n : {2, 5, 17, 60}) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            const Matrix b = random_matrix(n, seed, -1.0);
            const estimate e = run_estimator(b);
            EXPECT_LE(e.est, one_norm(b) * (1.0 + 1e-5)) << "n=" << n << " seed=" << seed;
            EXPECT_GE(e.est, 0.1 * one_norm(b)) << "n=" << n << " seed=" << seed;
            EXPECT_LE(e.requests.size(), 11u);
        }
    }
}

// The caller hands back chosen vectors, to drive each branch of the state machine.
class Scripted : public run_state::test {
protected:
    static constexpr int32_t n = 3;
    std::vector<float> x = std::vector<float>(n), w = std::vector<float>(n);
    std::vector<int32_t> iw = std::vector<int32_t>(n);
    int32_t kase = 0;
    float est = 0.0f;

    void start() {
        kase = 0;
        call();
        ASSERT_EQ(kase, 1);
        EXPECT_EQ(x, std::vector<float>(n, 1.0f / 3.0f));
    }
    // Hands back `product` and calls again.
    void answer(std::vector<float> product) {
        x = std::move(product);
        call();
    }
    void call() { ms41a(n, kase, x, est, w, iw); }
};

TEST_F(Scripted, NegativeZeroCountsAsNegativeAndPlusZeroAsPositive) {
    start();
    answer({-0.0f, 0.0f, -2.0f});
    EXPECT_EQ(kase, 2);
    EXPECT_EQ(x, (std::vector<float>{-1.0f, 1.0f, -1.0f}));
    EXPECT_EQ(iw, (std::vector<int32_t>{-1, 1, -1}));
}

TEST_F(Scripted, TieInMagnitudeTakesTheFirst) {
    start();
    answer({1.0f, 1.0f, 1.0f});
    answer({2.0f, -3.0f, 3.0f});
    EXPECT_EQ(kase, 1);
    EXPECT_EQ(x, (std::vector<float>{0.0f, 1.0f, 0.0f}));
}

// The unit vector's product changes the signs; the next transposed product is as large at
// the old unit vector as at its largest entry, so the iteration stops although J moved.
TEST_F(Scripted, EqualMagnitudeAtTheLastUnitVectorStops) {
    start();
    answer({1.0f, -1.0f, 1.0f});  // signs + - +
    answer({0.0f, 5.0f, 1.0f});   // J = 2
    ASSERT_EQ(x, (std::vector<float>{0.0f, 1.0f, 0.0f}));
    answer({1.0f, 1.0f, -1.0f});  // W; signs + + - differ
    ASSERT_EQ(kase, 2);
    answer({4.0f, -4.0f, 1.0f});  // J = 1, |X(2)| = |X(1)|: final stage
    EXPECT_EQ(kase, 1);
    EXPECT_EQ(est, 3.0f);
    EXPECT_EQ(x, (std::vector<float>{1.0f, -1.5f, 2.0f}));
    answer({9.0f, 0.0f, 0.0f});  // 2*9/9 = 2 < 3: EST and W stay
    EXPECT_EQ(kase, 0);
    EXPECT_EQ(est, 3.0f);
    EXPECT_EQ(w, (std::vector<float>{1.0f, 1.0f, -1.0f}));
}

// Signs that never repeat and a largest entry that keeps moving: four unit vectors at
// most, eleven requests in all, and the alternating vector wins when it is larger.
TEST_F(Scripted, IterationLimitAndTheAlternatingVector) {
    start();
    answer({1.0f, 1.0f, 1.0f});
    answer({5.0f, 1.0f, 1.0f});  // J = 1
    int requests = 3;  // the uniform vector, its signs, e_1
    const int32_t unit_vectors[] = {1, 2, 3, 1};
    float s = -1.0f;
    for (std::size_t k = 0; k < 4; ++k) {
        std::vector<float> e(3, 0.0f);
        e[static_cast<std::size_t>(unit_vectors[k] - 1)] = 1.0f;
        ASSERT_EQ(kase, 1);
        ASSERT_EQ(x, e) << "unit vector " << k + 1;
        answer({s, s, s});  // B e_J: the signs flip every time
        s = -s;
        ASSERT_EQ(kase, 2);
        std::vector<float> t(3, 1.0f);
        t[static_cast<std::size_t>(unit_vectors[(k + 1) % 4] - 1)] = 7.0f;  // the next J
        answer(t);
        requests += 2;  // the signs, then the next unit or the alternating vector
    }
    ASSERT_EQ(kase, 1);  // the alternating vector, after four unit vectors
    EXPECT_EQ(est, 3.0f);
    EXPECT_EQ(requests, 11);
    answer({30.0f, 0.0f, 0.0f});
    EXPECT_EQ(kase, 0);
    EXPECT_FLOAT_EQ(est, 2.0f * 30.0f / 9.0f);
    EXPECT_EQ(w, (std::vector<float>{30.0f, 0.0f, 0.0f}));
}

TEST_F(Scripted, ZeroStartsAfreshInTheMiddleOfAnEstimate) {
    start();
    answer({1.0f, -1.0f, 1.0f});
    start();
    answer({2.0f, 2.0f, 2.0f});
    EXPECT_EQ(kase, 2);
    EXPECT_EQ(iw, (std::vector<int32_t>{1, 1, 1}));
}

TEST(MachineConstants, TheDecimalConstantsInSinglePrecision) {
    const char* decimals[] = {"1.19210E-07", "5.96047E-08", "1.4013E-45", "1.1755E-38", "3.40281E+38"};
    for (int32_t inum = 1; inum <= 5; ++inum)
        EXPECT_EQ(fd05a(inum), std::strtof(decimals[inum - 1], nullptr)) << inum;
    EXPECT_GT(fd05a(1), std::numeric_limits<float>::epsilon());
    EXPECT_EQ(fd05a(3), std::numeric_limits<float>::denorm_min());
    EXPECT_LT(fd05a(5), std::numeric_limits<float>::max());
}

using MachineConstantFaults = run_state::test;

TEST_F(MachineConstantFaults, NumberOutOfRangeEndsTheRun) {
    struct row {
        int32_t inum;
        const char* line;
    };
    const row rows[] = {{0, " INUM =  0 OUT OF RANGE IN FD05A. EXECUTION TERMINATED.\n"},
                        {6, " INUM =  6 OUT OF RANGE IN FD05A. EXECUTION TERMINATED.\n"},
                        {-12, " INUM =-12 OUT OF RANGE IN FD05A. EXECUTION TERMINATED.\n"},
                        {1000, " INUM =*** OUT OF RANGE IN FD05A. EXECUTION TERMINATED.\n"}};
    for (const row& r : rows) {
        const auto o = run_state::must_stop([&] { fd05a(r.inum); });
        EXPECT_EQ(o.out.substr(0, std::string(r.line).size()), r.line);
        EXPECT_EQ(o.status, 4);
        run_state::reset_exit_settings();
    }
}

}  // namespace
