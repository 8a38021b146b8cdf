/*
 * Estimates a matrix norm from products the caller supplies, as a state machine that runs one step
 * per call. Each call reads the product left in x, puts the next vector there and sets kase to say
 * which product is wanted, while jump records how to read the answer. The uniform vector comes
 * first, then sign vectors alternate with unit vectors until the signs or the chosen position
 * repeat or the limit is reached. An alternating vector gives a last check. Between calls the
 * caller must leave w and iw alone, as they carry the latest product and signs.
 */
#include "sparselu/ms41a.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/run_state.h"

namespace ms41a_state {

state& vars() {
    static run_state::registered<state> s;
    return s;
}

}  // namespace ms41a_state

namespace {

constexpr int32_t iteration_limit = 5;

// +1 or -1 by the sign bit, so that -0.0 counts as negative.
float sign_of(float v) { return std::signbit(v) ? -1.0f : 1.0f; }

// The first position of largest magnitude (1-based); a NaN is never larger.
int32_t first_largest(std::span<const float> x) {
    // x must not be empty. The strict comparison keeps the earliest of equal magnitudes.
    std::size_t best = 0;
    float largest = std::fabs(x[0]);
    for (std::size_t i = 1; i < x.size(); ++i) {
        if (std::fabs(x[i]) > largest) {
            largest = std::fabs(x[i]);
            best = i;
        }
    }
    return static_cast<int32_t>(best + 1);
}

// X := the signs of X, remembered in IW.
void take_signs(std::span<float> x, std::span<int32_t> iw) {
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = sign_of(x[i]);
        iw[i] = static_cast<int32_t>(std::lround(x[i]));
    }
}

// Must run before take_signs, which overwrites the remembered signs in iw.
bool signs_repeat(std::span<const float> x, std::span<const int32_t> iw) {
    for (std::size_t i = 0; i < x.size(); ++i)
        if (std::lround(sign_of(x[i])) != iw[i]) return false;
    return true;
}

float sum_of_magnitudes(std::span<const float> v) {
    float sum = 0.0f;
    for (float e : v) sum += std::fabs(e);
    return sum;
}

}  // namespace

void ms41a(int32_t n, int32_t& kase, std::span<float> x, float& est, std::span<float> w, std::span<int32_t> iw) {
    if (n < 1) {
        kase = -1;
        return;
    }
    auto& s = ms41a_state::vars();
    const std::size_t count = static_cast<std::size_t>(n);
    x = x.first(count);
    w = w.first(count);
    iw = iw.first(count);

    // Ask for B times unit vector J.
    auto next_unit_vector = [&] {
        std::fill(x.begin(), x.end(), 0.0f);
        x[static_cast<std::size_t>(s.j - 1)] = 1.0f;
        kase = 1;
        s.jump = 3;
    };
    // Ask for B times the alternating vector, with EST from the last unit vector.
    auto final_stage = [&] {
        est = sum_of_magnitudes(w);
        float alternating = 1.0f;
        for (std::size_t i = 0; i < count; ++i) {
            // Magnitudes rise evenly from 1 to 2, e.g. 1, -1.5, 2 for n = 3. The divisor n - 1 is
            // not zero here, as n = 1 ends at the first product.
            x[i] = alternating * (1.0f + static_cast<float>(i) / static_cast<float>(n - 1));
            alternating = -alternating;
        }
        kase = 1;
        s.jump = 5;
    };

    if (kase == 0) {
        std::fill(x.begin(), x.end(), 1.0f / static_cast<float>(n));
        kase = 1;
        s.jump = 1;
        return;
    }
    switch (s.jump) {
        case 2:
            s.j = first_largest(x);
            // The count starts at 2 for the first unit vector, so a limit of 5 allows at most four
            // of them.
            s.iter = 2;
            next_unit_vector();
            return;
        case 3:
            std::copy(x.begin(), x.end(), w.begin());
            if (signs_repeat(x, iw)) {
                final_stage();
                return;
            }
            take_signs(x, iw);
            kase = 2;
            s.jump = 4;
            return;
        case 4: {
            s.jlast = s.j;
            s.j = first_largest(x);
            const float previous = std::fabs(x[static_cast<std::size_t>(s.jlast - 1)]);
            const float largest = std::fabs(x[static_cast<std::size_t>(s.j - 1)]);
            // If the last unit vector's own position already has the largest magnitude, another
            // one would bring no gain.
            if (previous != largest && s.iter < iteration_limit) {
                ++s.iter;
                next_unit_vector();
            } else {
                final_stage();
            }
            return;
        }
        case 5: {
            const float temp =
                2.0f * sum_of_magnitudes(x) / static_cast<float>(3 * static_cast<int64_t>(n));
            // The check can only raise the estimate, and w is replaced with it so that the two
            // stay matched.
            if (temp > est) {
                std::copy(x.begin(), x.end(), w.begin());
                est = temp;
            }
            kase = 0;
            return;
        }
        default:  // 1, the uniform vector's product
            if (n == 1) {
                w[0] = x[0];
                est = std::fabs(x[0]);
                kase = 0;
                return;
            }
            take_signs(x, iw);
            kase = 2;
            s.jump = 2;
            return;
    }
}
