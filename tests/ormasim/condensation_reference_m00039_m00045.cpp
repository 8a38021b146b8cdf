#include "condensation_reference.h"

namespace condensation_test {
namespace {

using V = const std::vector<int32_t>&;

using F1 = std::function<double(reference&, int32_t)>;
using F2 = std::function<double(reference&, int32_t, int32_t)>;
using F3 = std::function<double(reference&, int32_t, int32_t, int32_t)>;

formula over1(int32_t cs, F1 v) {
    return [=](reference& R) { R.each({1}, [&](V x) { R.put(cs, {x[0]}, v(R, x[0])); }); };
}
formula over2(int32_t cs, int32_t a, int32_t b, F2 v) {
    return [=](reference& R) { R.each({a, b}, [&](V x) { R.put(cs, {x[0], x[1]}, v(R, x[0], x[1])); }); };
}
formula over3(int32_t cs, int32_t a, int32_t b, int32_t c, F3 v) {
    return [=](reference& R) { R.each({a, b, c}, [&](V x) { R.put(cs, {x[0], x[1], x[2]}, v(R, x[0], x[1], x[2])); }); };
}
// A sum over a set whose terms are subtracted (a term written -(t)).
double minus_sum(reference& R, int32_t set, const std::function<double(int32_t)>& t) {
    double a = 0.0;
    for (int32_t k = 1; k <= R.n(set); ++k) a -= t(k);
    return a;
}
// Sum over k1 in set 1 of the sum over k2 in set 2, each plain or subtracting.
double sum12(reference& R, bool subtract, const std::function<double(int32_t, int32_t)>& t) {
    return R.sum(1, [&](int32_t k1) {
        return subtract ? minus_sum(R, 2, [&](int32_t k2) { return t(k1, k2); }) : R.sum(2, [&](int32_t k2) { return t(k1, k2); });
    });
}

std::vector<std::pair<int32_t, formula>> m39() {
    std::vector<std::pair<int32_t, formula>> f;
    auto t42 = [](reference& R, int32_t i1, int32_t i2, int32_t k1, int32_t k2) {
        return R.c(42, {k2, i2, k1}) * R.c(232, {k2, k1}) * R.c(248, {k2, i2, k1}) * R.c(239, {i1, k2, i2, k1});
    };
    auto t43 = [](reference& R, int32_t i1, int32_t i2, int32_t k1, int32_t k2) {
        return R.c(43, {k2, k1, i2}) * R.c(232, {k2, i2}) * R.c(248, {k2, k1, i2}) * R.c(239, {i1, k2, k1, i2});
    };
    auto p43 = [](reference& R, int32_t i1, int32_t k1, int32_t i2) { return R.c(43, {i1, k1, i2}) * R.c(232, {i1, i2}); };
    auto f4 = [](reference& R, int32_t i1, int32_t i2, int32_t i3, int32_t k1) {
        return R.c(43, {i2, k1, i3}) * R.c(232, {i2, i3}) * R.c(248, {i2, k1, i3}) * R.c(239, {i1, i2, k1, i3});
    };
    auto g4 = [](reference& R, int32_t i1, int32_t i2, int32_t i3, int32_t k1) {
        return R.c(42, {i2, i3, k1}) * R.c(232, {i2, k1}) * R.c(248, {i2, i3, k1}) * R.c(239, {i1, i2, i3, k1});
    };
    f.emplace_back(591, over2(591, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 1, [&](int32_t k1) { return p43(R, i1, k1, i2); }); }));
    for (const bool inner_minus : {true, false}) {
        const int32_t cs = inner_minus ? 592 : 593;
        f.emplace_back(cs, over2(cs, 3, 1, [=](reference& R, int32_t i1, int32_t i2) {
            const double a = sum12(R, inner_minus, [&](int32_t k1, int32_t k2) { return t42(R, i1, i2, k1, k2); });
            const double b = sum12(R, inner_minus, [&](int32_t k1, int32_t k2) { return t43(R, i1, i2, k1, k2); });
            return -(a - b);
        }));
    }
    f.emplace_back(594, over2(594, 2, 1, [](reference& R, int32_t i1, int32_t i2) {
        const double a = R.sum(1, [&](int32_t k1) { return R.c(42, {i1, i2, k1}) * R.c(232, {i1, k1}) * R.c(445, {i1, i2, k1}); });
        const double b = R.sum(1, [&](int32_t k1) { return R.c(43, {i1, k1, i2}) * R.c(232, {i1, i2}) * R.c(445, {i1, k1, i2}); });
        return -(a - b);
    }));
    f.emplace_back(595, over1(595, [](reference& R, int32_t i1) {
        return -sum12(R, false, [&](int32_t k1, int32_t k2) { return R.c(42, {k2, i1, k1}) * R.c(232, {k2, k1}) * R.c(445, {k2, i1, k1}); });
    }));
    f.emplace_back(596, over2(596, 1, 1, [](reference& R, int32_t i1, int32_t i2) {
        return R.sum(2, [&](int32_t k1) { return R.c(43, {k1, i1, i2}) * R.c(232, {k1, i2}) * R.c(445, {k1, i1, i2}); }); }));
    f.emplace_back(597, over2(597, 1, 1, [](reference& R, int32_t i1, int32_t i2) {
        return -R.sum(2, [&](int32_t k1) { return R.c(42, {k1, i1, i2}) * R.c(232, {k1, i2}) * R.c(445, {k1, i1, i2}); }); }));
    f.emplace_back(598, over1(598, [](reference& R, int32_t i1) {
        return sum12(R, false, [&](int32_t k1, int32_t k2) { return R.c(43, {k2, k1, i1}) * R.c(232, {k2, i1}) * R.c(445, {k2, k1, i1}); });
    }));
    f.emplace_back(599, over3(599, 3, 2, 1, [=](reference& R, int32_t i1, int32_t i2, int32_t i3) {
        return -minus_sum(R, 1, [&](int32_t k1) { return g4(R, i1, i2, i3, k1); }); }));
    f.emplace_back(600, over3(600, 3, 2, 1, [=](reference& R, int32_t i1, int32_t i2, int32_t i3) {
        return -R.sum(1, [&](int32_t k1) { return g4(R, i1, i2, i3, k1); }); }));
    f.emplace_back(601, over2(601, 2, 1, [](reference& R, int32_t i1, int32_t i2) {
        return -R.sum(1, [&](int32_t k1) { return R.c(42, {i1, i2, k1}) * R.c(232, {i1, k1}) * R.c(445, {i1, i2, k1}); }); }));
    f.emplace_back(602, over2(602, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 1, [&](int32_t k1) { return p43(R, i1, k1, i2); }); }));
    f.emplace_back(603, over2(603, 2, 1, [](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 1, [&](int32_t k1) { return R.c(43, {i1, k1, i2}); }); }));
    f.emplace_back(604, over3(604, 3, 2, 1, [=](reference& R, int32_t i1, int32_t i2, int32_t i3) {
        return R.sum(1, [&](int32_t k1) { return f4(R, i1, i2, i3, k1); }) + R.c(549, {i1, i2, i3}); }));
    f.emplace_back(605, over3(605, 3, 2, 1, [=](reference& R, int32_t i1, int32_t i2, int32_t i3) {
        return minus_sum(R, 1, [&](int32_t k1) { return f4(R, i1, i2, i3, k1); }) + R.c(550, {i1, i2, i3}); }));
    f.emplace_back(606, over2(606, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 1, [&](int32_t k1) { return p43(R, i1, k1, i2) * R.c(445, {i1, k1, i2}); }) + R.c(551, {i1, i2}); }));
    f.emplace_back(607, over2(607, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return R.sum(1, [&](int32_t k1) { return p43(R, i1, k1, i2); }); }));
    f.emplace_back(608, over2(608, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return -R.sum(1, [&](int32_t k1) { return p43(R, i1, k1, i2); }); }));
    f.emplace_back(609, over2(609, 2, 1, [](reference& R, int32_t i1, int32_t i2) {
        return -R.sum(1, [&](int32_t k1) { return R.c(43, {i1, k1, i2}); }); }));
    f.emplace_back(610, over3(610, 3, 2, 1, [=](reference& R, int32_t i1, int32_t i2, int32_t i3) {
        return -minus_sum(R, 1, [&](int32_t k1) { return f4(R, i1, i2, i3, k1); }); }));
    f.emplace_back(611, over3(611, 3, 2, 1, [=](reference& R, int32_t i1, int32_t i2, int32_t i3) {
        return -R.sum(1, [&](int32_t k1) { return f4(R, i1, i2, i3, k1); }); }));
    f.emplace_back(612, over2(612, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return -R.sum(1, [&](int32_t k1) { return p43(R, i1, k1, i2) * R.c(445, {i1, k1, i2}); }); }));
    f.emplace_back(613, over2(613, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return -minus_sum(R, 1, [&](int32_t k1) { return p43(R, i1, k1, i2); }); }));
    f.emplace_back(614, over2(614, 2, 1, [](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 1, [&](int32_t k1) { return R.c(107, {i1, k1, i2}) * (R.c(328, {i2}) * 0.01) * R.c(232, {i1, i2}); }); }));
    f.emplace_back(615, over2(615, 2, 1, [](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 1, [&](int32_t k1) { return R.c(107, {i1, k1, i2}) * (R.c(328, {i2}) * 0.01); }); }));
    return f;
}

std::vector<std::pair<int32_t, formula>> m40() {
    std::vector<std::pair<int32_t, formula>> f;
    auto q = [](reference& R, int32_t r) { return R.c(328, {r}) * 0.01; };
    auto t105 = [=](reference& R, int32_t i1, int32_t i2, int32_t k1, int32_t k2) {
        return R.c(105, {k2, i2, k1}) * q(R, i2) * R.c(232, {k2, k1}) * R.c(248, {k2, i2, k1}) * R.c(239, {i1, k2, i2, k1});
    };
    auto t107 = [=](reference& R, int32_t i1, int32_t i2, int32_t k1, int32_t k2) {
        return R.c(107, {k2, k1, i2}) * q(R, i2) * R.c(232, {k2, i2}) * R.c(248, {k2, k1, i2}) * R.c(239, {i1, k2, k1, i2});
    };
    f.emplace_back(616, over2(616, 3, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return sum12(R, false, [&](int32_t k1, int32_t k2) { return t105(R, i1, i2, k1, k2); }) +
               sum12(R, false, [&](int32_t k1, int32_t k2) { return t107(R, i1, i2, k1, k2); }) + R.c(329, {i1, i2}) * q(R, i2);
    }));
    f.emplace_back(617, over2(617, 3, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return sum12(R, true, [&](int32_t k1, int32_t k2) { return t105(R, i1, i2, k1, k2); }) +
               sum12(R, true, [&](int32_t k1, int32_t k2) { return t107(R, i1, i2, k1, k2); }) + R.c(446, {i1, i2});
    }));
    auto a107 = [=](reference& R, int32_t i1, int32_t k1, int32_t i2) {
        return R.c(107, {i1, k1, i2}) * q(R, i2) * R.c(232, {i1, i2}) * R.c(445, {i1, k1, i2});
    };
    f.emplace_back(618, over2(618, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 1, [&](int32_t k1) { return a107(R, i1, k1, i2); }) +
               minus_sum(R, 1, [&](int32_t k1) { return R.c(105, {i1, i2, k1}) * q(R, i2) * R.c(232, {i1, k1}) * R.c(445, {i1, i2, k1}); }) +
               R.c(447, {i1, i2});
    }));
    f.emplace_back(619, over1(619, [=](reference& R, int32_t i1) {
        return sum12(R, true, [&](int32_t k1, int32_t k2) { return R.c(105, {k2, i1, k1}) * q(R, i1) * R.c(232, {k2, k1}) * R.c(445, {k2, i1, k1}); });
    }));
    auto b107 = [=](reference& R, int32_t k1, int32_t i1, int32_t i2) {
        return R.c(107, {k1, i1, i2}) * q(R, i2) * R.c(232, {k1, i2}) * R.c(445, {k1, i1, i2});
    };
    f.emplace_back(620, over2(620, 1, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 2, [&](int32_t k1) { return b107(R, k1, i1, i2); }) + R.c(448, {i1, i2}); }));
    f.emplace_back(621, over2(621, 1, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 2, [&](int32_t k1) { return R.c(105, {k1, i1, i2}) * q(R, i1) * R.c(232, {k1, i2}) * R.c(445, {k1, i1, i2}); }); }));
    auto c107 = [=](reference& R, int32_t k2, int32_t k1, int32_t i1) {
        return R.c(107, {k2, k1, i1}) * q(R, i1) * R.c(232, {k2, i1}) * R.c(445, {k2, k1, i1});
    };
    f.emplace_back(622, over1(622, [=](reference& R, int32_t i1) {
        return sum12(R, true, [&](int32_t k1, int32_t k2) { return c107(R, k2, k1, i1); }) + R.c(449, {i1}); }));
    auto d107 = [=](reference& R, int32_t i1, int32_t k1, int32_t i2) { return R.c(107, {i1, k1, i2}) * q(R, i2) * R.c(232, {i1, i2}); };
    f.emplace_back(623, over2(623, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return R.sum(1, [&](int32_t k1) { return d107(R, i1, k1, i2); }); }));
    f.emplace_back(624, over2(624, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 1, [&](int32_t k1) { return d107(R, i1, k1, i2); }); }));
    f.emplace_back(625, over2(625, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 1, [&](int32_t k1) { return R.c(107, {i1, k1, i2}) * q(R, i2); }); }));
    f.emplace_back(626, over2(626, 3, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return sum12(R, false, [&](int32_t k1, int32_t k2) { return t107(R, i1, i2, k1, k2); }); }));
    f.emplace_back(627, over2(627, 3, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return sum12(R, true, [&](int32_t k1, int32_t k2) { return t107(R, i1, i2, k1, k2); }); }));
    f.emplace_back(628, over2(628, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 1, [&](int32_t k1) { return a107(R, i1, k1, i2); }); }));
    f.emplace_back(629, over2(629, 1, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 2, [&](int32_t k1) { return b107(R, k1, i1, i2); }); }));
    f.emplace_back(630, over1(630, [=](reference& R, int32_t i1) {
        return sum12(R, true, [&](int32_t k1, int32_t k2) { return c107(R, k2, k1, i1); }); }));
    f.emplace_back(631, over2(631, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return R.sum(1, [&](int32_t k1) { return d107(R, i1, k1, i2); }); }));
    auto e107 = [=](reference& R, int32_t i1, int32_t i2, int32_t i3, int32_t k1) {
        return R.c(107, {i2, k1, i3}) * q(R, i3) * R.c(232, {i2, i3}) * R.c(248, {i2, k1, i3}) * R.c(239, {i1, i2, k1, i3});
    };
    f.emplace_back(632, over3(632, 3, 2, 1, [=](reference& R, int32_t i1, int32_t i2, int32_t i3) {
        return R.sum(1, [&](int32_t k1) { return e107(R, i1, i2, i3, k1); }); }));
    f.emplace_back(633, over3(633, 3, 2, 1, [=](reference& R, int32_t i1, int32_t i2, int32_t i3) {
        return minus_sum(R, 1, [&](int32_t k1) { return e107(R, i1, i2, i3, k1); }); }));
    f.emplace_back(634, over2(634, 2, 1, [=](reference& R, int32_t i1, int32_t i2) {
        return minus_sum(R, 1, [&](int32_t k1) { return a107(R, i1, k1, i2); }); }));
    f.emplace_back(635, over1(635, [](reference& R, int32_t i1) {
        return -minus_sum(R, 2, [&](int32_t k1) { return R.c(304, {k1, i1}) - R.c(308, {k1, i1}); }); }));
    f.emplace_back(636, over2(636, 2, 1, [](reference& R, int32_t c, int32_t d) {
        const double y = R.c(286, {c, d});
        return y == 0.0 ? 1.0 : -1.0 / y;
    }));
    for (const int32_t cs : {637, 638}) {
        const int32_t third = cs == 637 ? 610 : 611;
        f.emplace_back(cs, over2(cs, 3, 1, [=](reference& R, int32_t i1, int32_t i2) {
            return -R.sum(2, [&](int32_t k1) { return R.c(286, {k1, i2}) * R.c(636, {k1, i2}) * R.c(third, {i1, k1, i2}); }); }));
    }
    f.emplace_back(639, over2(639, 1, 1, [](reference& R, int32_t i1, int32_t i2) {
        return -minus_sum(R, 2, [&](int32_t k1) {
            return R.c(286, {k1, i2}) * R.c(636, {k1, i2}) * R.c(43, {k1, i1, i2}) * R.c(232, {k1, i2}) * R.c(445, {k1, i1, i2});
        });
    }));
    f.emplace_back(640, over1(640, [](reference& R, int32_t i1) {
        return -R.sum(2, [&](int32_t k1) { return R.c(286, {k1, i1}) * R.c(636, {k1, i1}) * R.c(612, {k1, i1}); }); }));
    return f;
}

}  // namespace

std::vector<std::pair<int32_t, formula>> reference_formulas_second(int32_t sequencer) {
    switch (sequencer) {
        case 39: return m39();
        case 40: return m40();
        default: return {};
    }
}

}  // namespace condensation_test
