// The backsolves of m00077 against their formulas evaluated in double, in call order over one
// store (apen, vdem and qdem read the pim and pid just stored; qpr and qia read qpat and qiat),
// and their IF terms and zero-coefficient terms that still take part in the arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "backsolves_generated.h"
#include "backsolves_rows.h"

namespace {

using namespace backsolves_test;

inline term dbl(term x) { return x; }  // the reference is double throughout

// apen, vdem, qdem: coefficients over set 2 at (p, i), over set 17 at (j, i); p = map30(j).
struct at {
    store& s;
    int32_t j, i, p;
    // The reads below share this one lookup: p is the set 2 position that map 30 gives for element
    // j of set 17. Coefficients read with c() and variables read with v() sit at (p, i), while q()
    // stays at (j, i), so two j with the same p share everything except their q values and their
    // other mapped reads.
    at(store& st, const ix& d) : s(st), j(d[0]), i(d[1]), p(st.map(30, d[0])) {}
    term c(int32_t n) const { return s.C(n, {p, i}); }
    term q(int32_t n) const { return s.C(n, {j, i}); }
    term v(int32_t n) const { return s.V(n, {p, i}); }
    // The first index is itself data: c00008 at i holds a position in set 78. The value therefore
    // depends on i alone and is the same for every j.
    term v54() const { return s.V(54, {s.ci(8, {i})}); }
    // Maps 61, 92, 113 and 133 are all indexed by j, not by p, and each leads into a different big
    // set (36, 53, 63, 73). Passing p here would often stay in range and quietly read the wrong
    // element.
    term v73(int32_t sx) const { return s.V(73, {s.map(61, j), sx, i}); }
    term v107() const { return s.V(107, {s.map(92, j), i}); }
    term v112() const { return s.V(112, {s.map(113, j), i}); }
    term v118() const { return s.V(118, {s.map(133, j), i}); }
    term c12(int32_t sx) const { return s.C(12, {p, sx, i}); }
    term c13(int32_t sx) const { return s.C(13, {p, sx, i}); }
};

// Steps 8 and 9 of vdem and qdem.
term demand_tail(const at& a) {
    const term s8 = sum(a.s.size(5), [&](int32_t sx) { return (-a.c13(sx) - a.c12(sx)) * a.v73(sx); });
    // Each pair of coefficients is used twice: once plain on the variable reached through a map of
    // j, and once times c(117) on the variable at (p, i). With c(30) = 1, c(29) = 0.6 and c(117) =
    // 0.5, v107 gets -1.6 and v(109) gets -0.8.
    return s8 + (-a.c(30) - a.c(29)) * a.v107() + (-(a.c(117) * a.c(30)) - a.c(117) * a.c(29)) * a.v(109) +
           (-a.c(24) - a.c(23)) * a.v112() + (-(a.c(117) * a.c(24)) - a.c(23) * a.c(117)) * a.v(113) +
           (-a.c(35) - a.c(36)) * a.v118() + (-(a.c(117) * a.c(35)) - a.c(117) * a.c(36)) * a.v(119);
}

// In exact arithmetic this equals vdem minus qdem minus V(191). Each coefficient is the one of
// qdem less the one of vdem, times q(723), and the final negation turns the difference round. What
// demand_tail adds to both of them cancels here and survives as the terms with a zero coefficient.
// A change to a coefficient in one of the three formulas normally needs its counterpart in the
// others.
term apen(store& s, const ix& d) {
    const at a(s, d);
    auto c = [&](int32_t n) { return a.c(n); };
    auto q = [&](int32_t n) { return a.q(n); };
    // A is the coefficient of v(1) in qdem and Bv the one in vdem. Both are left unsimplified so
    // that the magnitude of the cancelling parts reaches the tolerance.
    const term A = ((c(23) * c(117)) * c(187) + q(522)) + (c(117) * c(29)) * c(260);
    const term Bv = (c(187) * (c(23) * c(117) - c(23)) + q(520)) + (c(117) * c(29) - c(29)) * c(260);
    term t = a.v(1) * (A * q(723) - Bv * q(723));
    t = t + ((((c(24) * c(117)) * c(188) + q(659)) * q(723)) - (c(188) * (c(24) * c(117) - c(24)) + q(657)) * q(723)) * a.v(3);
    t = t + ((((q(723) * c(29)) * c(117)) * c(260)) - c(260) * (q(723) * (c(117) * c(29) - c(29)))) * a.v(27);
    t = t + ((((q(723) * c(30)) * c(117)) * c(262)) - (((c(117) * c(30)) * c(262)) - c(262) * c(30)) * q(723)) * a.v(28);
    // The value reduces to q(723) * c(35), but the magnitude does not. With q(723) = 1, c(35) = 1
    // and c(117) = 0.5 the value is 0.5 - (-0.5) = 1, while the magnitude is 0.5 + 1.5 = 2, which
    // is what a single-precision evaluation has really rounded over.
    t = t + (((q(723) * c(35)) * c(117)) - ((c(117) * c(35)) - c(35)) * q(723)) * a.v(31);
    t = t + (c(117) * (q(723) * c(36)) - q(723) * ((c(117) * c(36)) - c(36))) * a.v(32);
    t = t + (((((K100 * (c(24) * c(117))) * c(190) + (K100 * (c(117) * c(29))) * c(261)) + q(660)) * q(723)) -
             (((((c(117) * c(29) - c(29)) * K100) * c(261) + ((c(24) * c(117) - c(24)) * K100) * c(190)) + q(658)) * q(723))) *
                a.v54();
    // The difference pp - pp is 0 for finite data, yet it has to be multiplied out: an infinite
    // v73 then gives NaN, as 0 times Inf does. Dropping the sum would also drop its magnitude, 2 *
    // |pp| * |v73|, from the tolerance.
    t = t + sum(s.size(5), [&](int32_t sx) {
            const term pp = (-a.c13(sx) - a.c12(sx)) * q(723);
            return (pp - pp) * a.v73(sx);
        });
    // Same pattern as the sum above for the six terms without a set 5 index: the value is 0 for
    // finite operands and NaN once v is infinite.
    auto zero = [&](term qq, term v) { return (qq - qq) * v; };
    t = t + zero((-c(30) - c(29)) * q(723), a.v107()) + zero((-(c(117) * c(30)) - c(117) * c(29)) * q(723), a.v(109)) +
        zero((-c(24) - c(23)) * q(723), a.v112()) + zero((-(c(24) * c(117)) - c(23) * c(117)) * q(723), a.v(113)) +
        zero((-c(35) - c(36)) * q(723), a.v118()) + zero((-(c(117) * c(35)) - c(117) * c(36)) * q(723), a.v(119));
    // This term has no coefficient and no counterpart in vdem or qdem; it is the same for every j
    // at a given i.
    t = t + s.V(191, {a.i});
    return -t;
}

// Unlike apen, which carries q(723) inside each coefficient, the whole sum is scaled once at the
// end. The coefficients have the shape c(117) * x - x, so they are negative while x is positive
// and c(117) is below 1: x = 1 and c(117) = 0.4 give -0.6.
term vdem(store& s, const ix& d) {
    const at a(s, d);
    auto c = [&](int32_t n) { return a.c(n); };
    auto q = [&](int32_t n) { return a.q(n); };
    term t = ((((c(23) * c(117) - c(23)) * c(187) + q(520)) + c(260) * (c(117) * c(29) - c(29))) * a.v(1));
    t = t + (c(188) * (c(117) * c(24) - c(24)) + q(657)) * a.v(3);
    t = t + (c(260) * (c(117) * c(29) - c(29))) * a.v(27);
    t = t + ((c(117) * c(30)) * c(262) - c(262) * c(30)) * a.v(28);
    t = t + (c(117) * c(35) - c(35)) * a.v(31);
    t = t + (c(117) * c(36) - c(36)) * a.v(32);
    t = t + (((((c(117) * c(24) - c(24)) * K100) * c(190) + (K100 * (c(117) * c(29) - c(29))) * c(261)) + q(658)) * a.v54());
    t = t + demand_tail(a);
    return t * q(723);
}

// Same variables as vdem, but the coefficients are c(117) * x without the "- x", and q(522),
// q(659) and q(660) stand where vdem has q(520), q(657) and q(658). For x = 1 and c(117) = 0.4 the
// coefficient is 0.4 against -0.6 there, and the difference, x itself, is what apen is left with.
term qdem(store& s, const ix& d) {
    const at a(s, d);
    auto c = [&](int32_t n) { return a.c(n); };
    auto q = [&](int32_t n) { return a.q(n); };
    term t = ((c(187) * (c(23) * c(117)) + q(522)) + c(260) * (c(117) * c(29))) * a.v(1);
    t = t + (c(188) * (c(117) * c(24)) + q(659)) * a.v(3);
    t = t + (c(260) * (c(117) * c(29))) * a.v(27);
    t = t + (c(262) * (c(117) * c(30))) * a.v(28);
    t = t + a.v(31) * (c(117) * c(35));
    t = t + a.v(32) * (c(117) * c(36));
    t = t + (((K100 * (c(117) * c(29))) * c(261) + (K100 * (c(117) * c(24))) * c(190)) + q(660)) * a.v54();
    t = t + demand_tail(a);
    return t * q(723);
}

// pm_cr, pmw, vxwfob, vmwcif, qxw: d = (j, i)
term pm_cr(store& s, const ix& d) {
    const int32_t j = d[0], i = d[1];
    const term s1 = sum(s.size(1), [&](int32_t x) { return -(s.C(309, {j, x, i}) * s.V(1, {j, x})); });
    // Every t of set 3 is visited and those that map 1 sends elsewhere add 0 times V(124). The map
    // may repeat or skip positions: with map 1 = (3, 3), both t count for j = 3 and none for j =
    // 1.
    const term s2 = sum(s.size(3), [&](int32_t t) { return when(s.map(1, t) == j, -s.C(310, {t, i})) * s.V(124, {t}); });
    const term s3 = sum(s.size(1), [&](int32_t x) { return -(s.C(309, {j, x, i}) * s.V(132, {j, x})); });
    const term s4 = sum(s.size(1), [&](int32_t x) { return -(s.C(309, {j, x, i}) * s.V(133, {j, x, i})); });
    return -(((s1 + s2) + s3) + s4);
}

term pmw(store& s, const ix& d) {
    const int32_t j = d[0], i = d[1];
    const int32_t n1 = s.size(1), n3 = s.size(3);
    auto cw = [&](int32_t x) { return s.C(43, {j, x, i}) * s.C(247, {j, x, i}); };
    term t = sum(n1, [&](int32_t x) { return -(cw(x) * s.V(1, {j, x})); });
    t = t + sum(n3, [&](int32_t u) { return s.C(549, {u, j, i}) * s.V(124, {u}); });
    // No IF is needed here, since c00550 has its own entry for each pair of u and j. V(127) is
    // read at the set 2 position of u, not at j.
    t = t + sum(n3, [&](int32_t u) { return s.V(127, {s.map(1, u)}) * s.C(550, {u, j, i}); });
    t = t + s.V(128, {j}) * s.C(551, {j, i});
    // V(129) goes with the summed x and V(130), on the next line, with the element's own i. In
    // world_exports the two are the other way round.
    t = t + sum(n1, [&](int32_t x) { return (s.C(43, {j, x, i}) * s.C(445, {j, x, i})) * s.V(129, {x}); });
    t = t + s.C(551, {j, i}) * s.V(130, {i});
    t = t + sum(n1, [&](int32_t x) { return -(cw(x) * s.V(132, {j, x})); });
    t = t + sum(n1, [&](int32_t x) { return -(cw(x) * s.V(133, {j, x, i})); });
    return t * s.C(636, {j, i});
}

// vxwfob (with_fob) and qxw share their reading scheme: s over the last dimension of c00042.
term world_exports(store& s, const ix& d, bool vxwfob) {
    const int32_t j = d[0], i = d[1];
    const int32_t n1 = s.size(1), n3 = s.size(3);
    // In c00042 the element's own i comes before the summed x, the reverse of c00043 in pmw and
    // vmwcif. Both run over set 1, so a swapped pair stays in range and shows up only as a wrong
    // value.
    auto G = [&](int32_t x) { return s.C(42, {j, i, x}) * s.C(232, {j, x}); };
    auto sel = [&](int32_t t) { return when(s.map(1, t) == j, -s.C(45, {t, i})); };
    // The flag changes three things: this coefficient, used for both V(1) and V(132), the extra
    // sum over set 3 on V(1), and the coefficient of V(133).
    const int32_t cown = vxwfob ? 669 : 668;
    term t = s.V(1, {j, i}) * s.C(cown, {j, i});
    // Where sel(u) is not forced to zero, map 1 of u equals j, so for finite data the sum is -V(1,
    // {j, i}) times the c00045 values of the u belonging to j. The other u still read their own
    // mapped element and multiply it by 0.
    if (vxwfob) t = t + sum(n3, [&](int32_t u) { return s.V(1, {s.map(1, u), i}) * sel(u); });
    t = t + sum(n1, [&](int32_t x) { return -(G(x) * s.V(3, {j, x})); });
    t = t + sum(n3, [&](int32_t u) { return s.V(43, {u, i}) * sel(u); });
    t = t + sum(n1, [&](int32_t x) { return -(s.C(42, {j, i, x}) * s.V(67, {j, x})); });
    t = t + sum(n1, [&](int32_t x) { return -(((s.C(232, {j, x}) - K1) * s.C(42, {j, i, x})) * s.V(121, {j, i, x})); });
    t = t + sum(n3, [&](int32_t u) { return s.C(599, {u, j, i}) * s.V(124, {u}); });
    t = t + sum(n3, [&](int32_t u) { return s.V(127, {s.map(1, u)}) * s.C(600, {u, j, i}); });
    t = t + s.V(128, {j}) * s.C(601, {j, i});
    t = t + s.C(601, {j, i}) * s.V(129, {i});
    t = t + sum(n1, [&](int32_t x) { return -((G(x) * s.C(445, {j, i, x})) * s.V(130, {x})); });
    t = t + s.C(cown, {j, i}) * s.V(132, {j, i});
    if (vxwfob)
        t = t + sum(n1, [&](int32_t x) {
                // Multiplied out, this is G(x) * C(247) - C(42) * K1, so it differs from the other
                // branch just by the -C(42) * K1 part.
                return -((s.C(42, {j, i, x}) * (K1 - s.C(232, {j, x}) * s.C(247, {j, i, x}))) * s.V(133, {j, i, x}));
            });
    else
        t = t + sum(n1, [&](int32_t x) { return (G(x) * s.C(247, {j, i, x})) * s.V(133, {j, i, x}); });
    t = t + sum(n1, [&](int32_t x) { return G(x) * s.V(134, {j, x}); });
    t = t + sum(n1, [&](int32_t x) { return G(x) * s.V(135, {j, i, x}); });
    return t * s.C(690, {j, i});
}

term vmwcif(store& s, const ix& d) {
    const int32_t j = d[0], i = d[1];
    const int32_t n1 = s.size(1), n3 = s.size(3);
    auto c43 = [&](int32_t x) { return s.C(43, {j, x, i}); };
    // Two nearly equal products are subtracted when c00232 is close to 1. With C(43) = C(247) = 1
    // and C(232) = 1.05 the value is 0.05 but the magnitude 2.05, so the tolerance follows the
    // products and not their small difference.
    auto G = [&](int32_t x) { return ((c43(x) * s.C(232, {j, i})) * s.C(247, {j, x, i})) - s.C(247, {j, x, i}) * c43(x); };
    term t = sum(n1, [&](int32_t x) { return G(x) * s.V(1, {j, x}); });
    t = t + s.C(602, {j, i}) * s.V(3, {j, i});
    t = t + s.C(603, {j, i}) * s.V(67, {j, i});
    t = t + sum(n1, [&](int32_t x) { return -((c43(x) * (s.C(232, {j, i}) - K1)) * s.V(121, {j, x, i})); });
    t = t + sum(n3, [&](int32_t u) { return s.C(604, {u, j, i}) * s.V(124, {u}); });
    t = t + sum(n3, [&](int32_t u) { return s.V(127, {s.map(1, u)}) * s.C(605, {u, j, i}); });
    t = t + s.V(128, {j}) * s.C(606, {j, i});
    t = t + sum(n1, [&](int32_t x) {
            // The subtraction runs the opposite way from G: the plain product comes first, so this
            // coefficient is positive when c00232 is below 1 and the other factors are positive.
            return s.V(129, {x}) * ((c43(x) * s.C(445, {j, x, i})) - s.C(445, {j, x, i}) * (c43(x) * s.C(232, {j, i})));
        });
    t = t + s.C(606, {j, i}) * s.V(130, {i});
    t = t + sum(n1, [&](int32_t x) { return G(x) * s.V(132, {j, x}); });
    t = t + sum(n1, [&](int32_t x) { return G(x) * s.V(133, {j, x, i}); });
    t = t + s.C(607, {j, i}) * s.V(134, {j, i});
    t = t + sum(n1, [&](int32_t x) { return (c43(x) * s.C(232, {j, i})) * s.V(135, {j, x, i}); });
    return t * s.C(636, {j, i});
}

// CNTqpr, CNTqia: d = (i, j), j over set 105 tested against positions 1 and 2
term cnt_qpr(store& s, const ix& d) {
    // Here d is (i, j), while the coefficients 678 and 552 take (j, i). The lambdas build on each
    // other: C is scaled by sc, B is C times c00117, and A is B times c00260 or c00262. The suffix
    // 1 or 2 names the position of set 105 for which the product counts.
    const int32_t i = d[0], j = d[1], n2 = s.size(2);
    const term sc = K001 * s.C(328, {i});
    auto C1 = [&](int32_t x) { return sc * (s.C(87, {x, i}) + s.C(89, {x, i})); };
    auto C2 = [&](int32_t x) { return sc * (s.C(88, {x, i}) + s.C(90, {x, i})); };
    auto B1 = [&](int32_t x) { return C1(x) * s.C(117, {x, i}); };
    auto B2 = [&](int32_t x) { return C2(x) * s.C(117, {x, i}); };
    auto A1 = [&](int32_t x) { return B1(x) * s.C(260, {x, i}); };
    auto A2 = [&](int32_t x) { return B2(x) * s.C(262, {x, i}); };
    term t = sum(n2, [&](int32_t x) { return when(j == 1, A1(x)) * s.V(1, {x, i}); });
    t = t + sum(n2, [&](int32_t x) { return when(j == 2, A2(x)) * s.V(3, {x, i}); });
    t = t + sum(n2, [&](int32_t x) { return when(j == 1, A1(x)) * s.V(27, {x, i}); });
    t = t + sum(n2, [&](int32_t x) { return when(j == 2, A2(x)) * s.V(28, {x, i}); });
    t = t + s.C(678, {j, i}) * s.V(54, {s.ci(8, {i})});
    t = t + s.C(552, {j, i}) * s.V(56, {i});
    // At most one of the two IFs holds, so the coefficient is -B1(x) at j = 1 and -B2(x) at j = 2;
    // the failed one adds 0 with no magnitude.
    t = t + sum(n2, [&](int32_t x) { return (when(j == 1, -B1(x)) + when(j == 2, -B2(x))) * s.V(109, {x, i}); });
    t = t + sum(n2, [&](int32_t x) { return (when(j == 1, -C1(x)) + when(j == 2, -C2(x))) * s.V(110, {x, i}); });
    return -t;
}

// Built like cnt_qpr, but V(31) and V(32) take B directly, with no further price-like factor
// between, and there is no term in V(54).
term cnt_qia(store& s, const ix& d) {
    const int32_t i = d[0], j = d[1], n2 = s.size(2);
    const term sc = K001 * s.C(328, {i});
    auto C1 = [&](int32_t x) { return sc * (s.C(92, {x, i}) + s.C(94, {x, i})); };
    auto C2 = [&](int32_t x) { return sc * (s.C(93, {x, i}) + s.C(95, {x, i})); };
    auto B1 = [&](int32_t x) { return C1(x) * s.C(117, {x, i}); };
    auto B2 = [&](int32_t x) { return C2(x) * s.C(117, {x, i}); };
    term t = sum(n2, [&](int32_t x) { return when(j == 1, B1(x)) * s.V(31, {x, i}); });
    t = t + sum(n2, [&](int32_t x) { return when(j == 2, B2(x)) * s.V(32, {x, i}); });
    t = t + s.C(553, {j, i}) * s.V(56, {i});
    t = t + sum(n2, [&](int32_t x) { return (when(j == 1, -B1(x)) + when(j == 2, -B2(x))) * s.V(119, {x, i}); });
    t = t + sum(n2, [&](int32_t x) { return (when(j == 1, -C1(x)) + when(j == 2, -C2(x))) * s.V(120, {x, i}); });
    return -t;
}

// The order of the rows matters. Variables 32 and 31 are stored first and read by apen, vdem and
// qdem; 110 is stored before cnt_qpr reads it, and 120 before cnt_qia does. A row moved ahead of
// one it depends on would work from different values.
const std::vector<row>& m00077_rows() {
    static const std::vector<row> r = {
        {"s01947", 32, B(s01947),
         [](store& s, const ix& d) {
             return s.C(210, {d[0], d[1]}) * s.V(3, {d[0], d[1]}) + (s.C(212, {d[0], d[1]}) * K100) * s.V(54, {s.ci(8, {d[1]})});
         }},
        {"s01948", 31, B(s01948),
         [](store& s, const ix& d) {
             return s.C(209, {d[0], d[1]}) * s.V(1, {d[0], d[1]}) + (s.C(211, {d[0], d[1]}) * K100) * s.V(54, {s.ci(8, {d[1]})});
         }},
        {"s01949", 91, B(s01949),
         [](store& s, const ix& d) {
             const int32_t j = d[0], i = d[1], n2 = s.size(2);
             // The comparison is strict, so a coefficient of exactly 0 fails it. A failed test
             // does not skip the term: its variable is still multiplied by 0.
             auto pos = [&](int32_t x) { return s.c(20, {x, j, i}) > 0.0f; };
             const term s1 = sum(n2, [&](int32_t x) { return when(pos(x), -s.C(151, {x, j, i})) * s.V(1, {x, i}); });
             const term s2 = sum(n2, [&](int32_t x) {
                 return when(pos(x), s.C(151, {x, j, i}) * s.C(152, {x, i})) * s.V(15, {x, j, i});
             });
             const term s3 = sum(n2, [&](int32_t x) {
                 return when(pos(x), -(s.C(151, {x, j, i}) * s.C(152, {x, i}))) * s.V(92, {x, i});
             });
             // For entries that pass the test this is the sum of c151 * (v1 - c152 * (v15 - v92)).
             // With c151 = 0.5, c152 = 2, v1 = 1, v15 = 0.3 and v92 = 0.1 the three sums are -0.5,
             // 0.3 and -0.1, and the result is 0.3.
             return -((s1 + s2) + s3);
         }},
        {"s01950", 291, B(s01950), apen},
        {"s01951", 289, B(s01951), vdem},
        {"s01952", 290, B(s01952), qdem},
        {"s01953", 110, B(s01953), [](store& s, const ix& d) { return s.V(107, {s.map(86, d[0]), d[1]}); }},
        {"s01954", 120, B(s01954), [](store& s, const ix& d) { return s.V(118, {s.map(127, d[0]), d[1]}); }},
        {"s01955", 114, B(s01955), [](store& s, const ix& d) { return s.V(112, {s.map(107, d[0]), d[1]}); }},
        {"s01956", 226, B(s01956), pm_cr},
        {"s01957", 206, B(s01957), pmw},
        {"s01958", 180, B(s01958), [](store& s, const ix& d) { return world_exports(s, d, true); }},
        {"s01959", 181, B(s01959), vmwcif},
        {"s01960", 211, B(s01960), [](store& s, const ix& d) { return world_exports(s, d, false); }},
        {"s01961", 264, B(s01961), cnt_qpr},
        {"s01962", 270, B(s01962), cnt_qia},
        {"s01963", 152, B(s01963), [](store& s, const ix& d) { return s.V(116, {d[1]}) - s.V(143, {s.map(11, d[0]), d[1]}); }},
    };
    return r;
}

// Subset number to {small set, big set}. The fill gives each map one entry per element of the
// small set, drawn from the positions of the big one: {30, {17, 2}} under the base sizes is three
// entries in 1..3.
const std::map<int32_t, std::pair<int32_t, int32_t>> subsets = {
    {86, {2, 53}}, {127, {2, 73}}, {107, {2, 63}}, {1, {3, 2}},    {30, {17, 2}},   {61, {17, 36}},
    {92, {17, 53}}, {113, {17, 63}}, {133, {17, 73}}, {11, {7, 11}},
};

// Sets 1, 3, 5 and 105 all have size 2 here, so an index used in the wrong one of them stays in
// range; the "unequal" case sets some of them apart.
const std::map<int32_t, int32_t> base = {{1, 2},  {2, 3},  {3, 2},  {5, 2},  {7, 1},  {11, 4}, {17, 3},
                                         {36, 4}, {53, 4}, {63, 4}, {73, 4}, {78, 3}, {105, 2}};  // sets 7 and 105 as the storage holds them
// Emptying set 2 takes sets 3 and 17 with it because maps 1 and 30 lead into set 2 and a map entry
// is at least 1, which would lie outside an empty set.
const std::vector<sizes_case> size_cases = {
    {"small", base},
    {"unequal", with(base, {{1, 3}, {2, 4}, {3, 3}, {5, 1}, {17, 2}})},
    {"set 3 empty", with(base, {{3, 0}})},
    {"set 5 empty", with(base, {{5, 0}})},
    {"set 2 empty", with(base, {{2, 0}, {3, 0}, {17, 0}})},  // and its subsets
};

TEST(BacksolveFormulas, EveryElementOfM00077MatchesTheFormulaInDouble) {
    check_for_sizes(m00077_rows(), size_cases, subsets);
}

// The seven terms of apen whose coefficient is a value minus itself add zero for finite data
// and make the result NaN when their variable is infinite.
TEST(BacksolveFormulas, ApenTermsWithZeroCoefficientsStillTakePartInTheArithmetic) {
    store s;
    s.sizes = base;
    s.fill(5, subsets);
    const int32_t j = 1, i = 1;
    // Only this body runs, so variables 31 and 32 hold the random values of the fill and not
    // results of their own backsolves.
    ormasim::body_s01950(s);
    // Taken as a copy, because s.v returns a reference to the element that the second run
    // overwrites.
    const float finite = s.v(291, {j, i});
    EXPECT_TRUE(std::isfinite(finite));
    // In the formula V(107) appears in a zero-coefficient term alone, so a NaN after the second
    // run can come only from 0 times Inf in that term.
    s.v(107, {s.map(92, j), i}) = std::numeric_limits<float>::infinity();
    ormasim::body_s01950(s);
    EXPECT_TRUE(std::isnan(s.v(291, {j, i})));
}

// CNTqpr: the IF terms of position 1 are 0 times their variable at position 2 of set 105, so
// an infinite pds makes both positions NaN; a finite one enters position 1 only.
TEST(BacksolveFormulas, CntQprIfTermsOfTheOtherPositionStillTakePartInTheArithmetic) {
    store s;
    s.sizes = base;
    s.fill(6, subsets);
    // Large but still finite after scaling: the fill keeps coefficients within 0.25 to 1.75, so
    // apart from K001 the factor A1 lies between about 0.0078 and 18.8. Position 1 then becomes
    // huge without overflowing, and position 2 gets exactly 0 from it.
    s.v(1, {1, 1}) = 1.0e30f;
    ormasim::body_s01961(s);
    EXPECT_TRUE(std::isfinite(s.v(264, {1, 2})));
    EXPECT_GT(std::fabs(s.v(264, {1, 1})), 1.0e20f);
    s.v(1, {1, 1}) = std::numeric_limits<float>::infinity();
    ormasim::body_s01961(s);
    // At position 1 the infinity meets a nonzero coefficient and the other terms are finite, so
    // the sum stays infinite. At position 2 the same variable is multiplied by 0, which gives NaN.
    EXPECT_TRUE(std::isinf(s.v(264, {1, 1})));
    EXPECT_TRUE(std::isnan(s.v(264, {1, 2})));
}

}  // namespace
