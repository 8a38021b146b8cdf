/*
 * Evaluates coefficients 416 to 590 in double, 25 for each of the sequencers 32 to 38. A list
 * entry pairs a coefficient number with a closure that walks the target's index sets, reads its
 * operands from the store as doubles and writes one value per element, rounded to single. A
 * formula takes what the store holds at that moment, so entries have to run in list order: 419
 * reads 417, and 513 reads 427, a target of an earlier sequencer. The arrays of targets and
 * operands must be allocated beforehand, and indices count from 1.
 */
#include "condensation_reference.h"

namespace condensation_test {
namespace {

using V = const std::vector<int32_t>&;

// Sequencer 32, coefficients 416 to 440. Several entries feed later ones in the same list: 417 to
// 419 to 421, 420 to 422, 425 to 435 and 426 to 436. Moving an entry ahead of its operand would
// make it read stale elements.
std::vector<std::pair<int32_t, formula>> m32() {
    std::vector<std::pair<int32_t, formula>> f;
    // Zero except at one position of the first set.
    auto picked = [](int32_t cs, int32_t kset, int32_t at, int32_t a, int32_t b, bool over5) {
        // The returned closure copies the parameters, since it runs after picked has returned. The
        // inner lambdas may capture by reference because each and sum are done with them before
        // they return.
        return [=](reference& R) {
            R.each({kset, 1}, [&](V i) {
                const int32_t k = i[0], r = i[1];
                double v = 0.0;
                // The other elements are still written, as 0.0, so no earlier contents remain.
                // With at = 5 over a set 106 of 9 elements, element 5 gets the sum and the other
                // eight get zero. If the set has fewer than at elements, the sum appears nowhere.
                if (k == at) {
                    if (over5) {
                        // The set 2 sum starts from 0.0 for each m, and its finished subtotal
                        // joins the set 5 accumulator. Exchanging the loops would add the same
                        // terms in another order, which can change the last bits.
                        v = R.sum(5, [&](int32_t m) {
                            return R.sum(2, [&](int32_t j) { return 0.01 * R.c(328, {r}) * (R.c(a, {j, m, r}) + R.c(b, {j, m, r})); });
                        });
                    } else {
                        v = R.sum(2, [&](int32_t j) { return 0.01 * R.c(328, {r}) * (R.c(a, {j, r}) + R.c(b, {j, r})); });
                    }
                }
                R.put(cs, {k, r}, v);
            });
        };
    };
    f.emplace_back(416, picked(416, 105, 2, 88, 90, false));
    f.emplace_back(417, picked(417, 106, 5, 88, 90, false));
    f.emplace_back(418, picked(418, 105, 1, 97, 99, true));
    // Copies prev to the whole target and adds a double sum at position 4 only. The two uses form
    // a chain: 417 is zero at position 4, so 419 holds the sum over 97 and 99 there, and 421 holds
    // that plus the sum over 98 and 100. What 417 has at position 5 passes through both unchanged.
    auto plus4 = [](int32_t cs, int32_t a, int32_t b, int32_t prev) {
        return [=](reference& R) {
            R.each({106, 1}, [&](V i) {
                const int32_t k = i[0], r = i[1];
                double v = R.c(prev, {k, r});
                if (k == 4)
                    v += R.sum(5, [&](int32_t m) {
                        return R.sum(2, [&](int32_t j) { return 0.01 * R.c(328, {r}) * (R.c(a, {j, m, r}) + R.c(b, {j, m, r})); });
                    });
                R.put(cs, {k, r}, v);
            });
        };
    };
    f.emplace_back(419, plus4(419, 97, 99, 417));
    // The 88 and 90 term has no set 5 index, so it is added once after the sum over m. Inside that
    // sum it would count once per element of set 5.
    f.emplace_back(420, [](reference& R) {
        R.each({2, 1}, [&](V i) {
            const int32_t j = i[0], r = i[1];
            R.put(420, {j, r},
                  R.sum(5, [&](int32_t m) { return 0.01 * R.c(328, {r}) * (R.c(97, {j, m, r}) + R.c(99, {j, m, r})); }) +
                      0.01 * R.c(328, {r}) * (R.c(88, {j, r}) + R.c(90, {j, r})));
        });
    });
    f.emplace_back(421, plus4(421, 98, 100, 419));
    // Extends 420 by the 98 and 100 terms. 420 was stored with the 0.01 x c00328 scale already in
    // it, so it is added as it is.
    f.emplace_back(422, [](reference& R) {
        R.each({2, 1}, [&](V i) {
            const int32_t j = i[0], r = i[1];
            R.put(422, {j, r},
                  R.sum(5, [&](int32_t m) { return 0.01 * R.c(328, {r}) * (R.c(98, {j, m, r}) + R.c(100, {j, m, r})); }) +
                      R.c(420, {j, r}));
        });
    });
    f.emplace_back(423, [](reference& R) {
        R.each({1}, [&](V i) {
            const int32_t r = i[0];
            // jm, nm and pair each return a finished subtotal, so the sequence of the additions to
            // t below is part of how the result is rounded.
            auto jm = [&](const std::function<double(int32_t, int32_t)>& g) {
                return R.sum(5, [&](int32_t m) { return R.sum(2, [&](int32_t j) { return g(j, m); }); });
            };
            auto nm = [&](int32_t a) {
                return R.sum(5, [&](int32_t m) { return R.sum(6, [&](int32_t n) { return R.c(a, {n, m, r}); }); });
            };
            auto pair = [&](int32_t a, int32_t b) { return R.sum(2, [&](int32_t j) { return R.c(a, {j, r}) + R.c(b, {j, r}); }); };
            double t = jm([&](int32_t j, int32_t m) { return R.c(80, {j, m, r}); });
            t += nm(104);
            t += nm(102);
            t += jm([&](int32_t j, int32_t m) { return R.c(98, {j, m, r}) + R.c(100, {j, m, r}); });
            t += jm([&](int32_t j, int32_t m) { return R.c(97, {j, m, r}) + R.c(99, {j, m, r}); });
            t += pair(88, 90);
            t += pair(87, 89);
            t += pair(83, 85);
            t += pair(82, 84);
            t += pair(93, 95);
            t += pair(92, 94);
            // r is the second index of 105 but the third of 107, and q runs over the other place.
            // The element with q equal to r is included in both sums.
            t += R.sum(1, [&](int32_t q) { return R.sum(2, [&](int32_t j) { return R.c(105, {j, r, q}); }); });
            t += R.sum(1, [&](int32_t q) { return R.sum(2, [&](int32_t j) { return R.c(107, {j, q, r}); }); });
            t += nm(16);
            // c00040 is subtracted before the scaling, c00311 after it and with its own 0.01. With
            // t = 50, c00040 = 10, c00328 = 200 and c00311 = 30 the result is 40 x 2 - 0.3 = 79.7.
            R.put(423, {r}, (t - R.c(40, {r})) * (0.01 * R.c(328, {r})) - 0.01 * R.c(311, {r}));
        });
    });
    f.emplace_back(424, picked(424, 105, 2, 93, 95, false));
    // Over subset 30 of set 2: the set-2 inputs at the mapped position.
    auto sub = [](int32_t cs, int32_t second, bool with117, double factor, double sign, int32_t added) {
        // second names the last factor, with117 switches the c00117 factor in, and added = 0 means
        // that no earlier result takes part. The sign applies to the finished sum, not to the
        // added result.
        return [=](reference& R) {
            R.each({17, 1}, [&](V i) {
                // p is the set 2 element behind element k of set 17. With subset 30 at positions
                // 3, 1 and k = 1, the inputs are read at 3 and the target is written at 1. Subset
                // 30 needs an entry for each element of set 17; a missing one fails the test and
                // reads position 1.
                const int32_t k = i[0], r = i[1], p = R.p(30, k);
                double v = sign * R.sum(5, [&](int32_t m) {
                    return R.c(12, {p, m, r}) * (with117 ? R.c(117, {p, r}) : 1.0) * factor * R.c(second, {p, m, r});
                });
                // The added coefficient is stored over set 17 like the target, so it is read at k
                // and not at the mapped p.
                if (added) v += R.c(added, {k, r});
                R.put(cs, {k, r}, v);
            });
        };
    };
    f.emplace_back(425, sub(425, 256, false, 1.0, -1.0, 0));
    f.emplace_back(426, sub(426, 258, false, 100.0, -1.0, 0));
    // term is a reference, and at the calls below it refers to a temporary. The capture by value
    // stores a copy of the function object, which is still there when the formula runs.
    auto jr = [](int32_t cs, const std::function<double(reference&, int32_t, int32_t, int32_t)>& term, double sign) {
        return [=](reference& R) {
            R.each({2, 1}, [&](V i) {
                const int32_t j = i[0], r = i[1];
                // The sign multiplies the finished sum. With -1 a zero total, as from an empty set
                // 5, becomes -0.0, and expect_agree tells that apart from +0.0.
                R.put(cs, {j, r}, sign * R.sum(5, [&](int32_t m) { return term(R, j, m, r); }));
            });
        };
    };
    f.emplace_back(427, jr(427, [](reference& R, int32_t j, int32_t m, int32_t r) {
        return R.c(117, {j, r}) * R.c(249, {j, m, r}) * R.c(256, {j, m, r}); }, 1.0));
    f.emplace_back(428, jr(428, [](reference& R, int32_t j, int32_t m, int32_t r) {
        return R.c(117, {j, r}) * R.c(249, {j, m, r}) * 100.0 * R.c(258, {j, m, r}); }, 1.0));
    // The bracket is formed for each element of set 5 before it weights c00097. With c00097 = 10,
    // c00117 = 0.5 and c00256 = 0.2 the term is 10 x 0.9 = 9, and the target gets minus the sum of
    // such terms.
    f.emplace_back(429, jr(429, [](reference& R, int32_t j, int32_t m, int32_t r) {
        return R.c(97, {j, m, r}) * (1.0 - R.c(117, {j, r}) * R.c(256, {j, m, r})); }, -1.0));
    f.emplace_back(430, jr(430, [](reference& R, int32_t j, int32_t m, int32_t r) { return R.c(98, {j, m, r}); }, -1.0));
    auto t431 = [](reference& R, int32_t j, int32_t m, int32_t r) {
        return R.c(97, {j, m, r}) * R.c(117, {j, r}) * 100.0 * R.c(258, {j, m, r});
    };
    f.emplace_back(431, [=](reference& R) {
        R.each({1}, [&](V i) {
            const int32_t r = i[0];
            R.put(431, {r}, R.sum(5, [&](int32_t m) { return R.sum(2, [&](int32_t j) { return t431(R, j, m, r); }); }));
        });
    });
    auto t432 = [](reference& R, int32_t j, int32_t m, int32_t r) {
        return 0.01 * R.c(328, {r}) * (R.c(97, {j, m, r}) + R.c(99, {j, m, r})) * R.c(117, {j, r}) * R.c(256, {j, m, r});
    };
    auto t434 = [](reference& R, int32_t j, int32_t m, int32_t r) {
        return 0.01 * R.c(328, {r}) * (R.c(97, {j, m, r}) + R.c(99, {j, m, r})) * R.c(117, {j, r}) * 100.0 *
               R.c(258, {j, m, r});
    };
    f.emplace_back(432, jr(432, t432, 1.0));
    // Sums the t434 terms over sets 5 and 2 directly in double. Adding up the elements of 434
    // instead would use values already rounded to single, and at this point in the list 434 has
    // not been written yet.
    f.emplace_back(433, [=](reference& R) {
        R.each({1}, [&](V i) {
            const int32_t r = i[0];
            R.put(433, {r}, R.sum(5, [&](int32_t m) { return R.sum(2, [&](int32_t j) { return t434(R, j, m, r); }); }));
        });
    });
    f.emplace_back(434, jr(434, t434, 1.0));
    // 435 and 436 are the sums of 437 and 438 plus 425 and 426, which have a minus sign and no
    // c00117 factor. For a single m with c00012 = 10, c00117 = 0.6 and c00256 = 0.5, 425 is -5,
    // 437 is 3 and 435 is -2.
    f.emplace_back(435, sub(435, 256, true, 1.0, 1.0, 425));
    f.emplace_back(436, sub(436, 258, true, 100.0, 1.0, 426));
    f.emplace_back(437, sub(437, 256, true, 1.0, 1.0, 0));
    f.emplace_back(438, sub(438, 258, true, 100.0, 1.0, 0));
    f.emplace_back(439, [](reference& R) {
        R.each({6, 1}, [&](V i) {
            const int32_t n = i[0], r = i[1];
            R.put(439, {n, r}, R.sum(5, [&](int32_t m) { return R.c(102, {n, m, r}) * (0.01 * R.c(328, {r})); }));
        });
    });
    // The total of the 439 terms over set 6, again taken from the terms and not from the rounded
    // elements of 439.
    f.emplace_back(440, [](reference& R) {
        R.each({1}, [&](V i) {
            const int32_t r = i[0];
            R.put(440, {r}, R.sum(5, [&](int32_t m) {
                return R.sum(6, [&](int32_t n) { return R.c(102, {n, m, r}) * (0.01 * R.c(328, {r})); });
            }));
        });
    });
    return f;
}


// Sequencer 33, coefficients 441 to 465. Some of them are operands later on: 442 to 444 for 560 to
// 562 in sequencer 37, and 445 throughout sequencers 36 to 38.
std::vector<std::pair<int32_t, formula>> m33() {
    std::vector<std::pair<int32_t, formula>> f;
    f.emplace_back(441, [](reference& R) {
        R.each({3}, [&](V x) {
            const int32_t i = x[0];
            R.put(441, {i}, R.sum(1, [&](int32_t r) {
                return R.sum(1, [&](int32_t s) { return R.sum(2, [&](int32_t j) { return R.c(243, {i, j, s, r}); }); });
            }));
        });
    });
    f.emplace_back(442, [](reference& R) {
        R.each({3, 2}, [&](V x) {
            const int32_t i = x[0], j = x[1];
            R.put(442, {i, j}, R.sum(1, [&](int32_t r) { return R.sum(1, [&](int32_t s) { return R.c(243, {i, j, s, r}); }); }));
        });
    });
    // 443 and 444 have the same shape and differ only in which set 1 index of 243 survives: the
    // third here, the fourth in 444. Mixing them up would raise no index error, since both run
    // over set 1.
    f.emplace_back(443, [](reference& R) {
        R.each({3, 1}, [&](V x) {
            const int32_t i = x[0], s = x[1];
            R.put(443, {i, s}, R.sum(1, [&](int32_t r) { return R.sum(2, [&](int32_t j) { return R.c(243, {i, j, s, r}); }); }));
        });
    });
    f.emplace_back(444, [](reference& R) {
        R.each({3, 1}, [&](V x) {
            const int32_t i = x[0], r = x[1];
            R.put(444, {i, r}, R.sum(1, [&](int32_t s) { return R.sum(2, [&](int32_t j) { return R.c(243, {i, j, s, r}); }); }));
        });
    });
    // Sums the set 3 index away, so a later product with 445 already contains the set 3 sum.
    // Formulas that keep a set 3 index have to multiply 248 and 239 themselves.
    f.emplace_back(445, [](reference& R) {
        R.each({2, 1, 1}, [&](V x) {
            const int32_t j = x[0], s = x[1], r = x[2];
            R.put(445, {j, s, r}, R.sum(3, [&](int32_t i) { return R.c(239, {i, j, s, r}) * R.c(248, {j, s, r}); }));
        });
    });
    auto t235 = [](reference& R, int32_t i, int32_t j, int32_t s, int32_t r) {
        return R.c(235, {i, j, s, r}) * (R.c(328, {r}) * 0.01);
    };
    // 446 to 449 sum the same terms and keep different indices: i and r, j and r, s and r, and r
    // alone. Each is built from the terms in double, not from another one's stored elements.
    f.emplace_back(446, [=](reference& R) {
        R.each({3, 1}, [&](V x) {
            const int32_t i = x[0], r = x[1];
            R.put(446, {i, r}, -R.sum(1, [&](int32_t s) { return R.sum(2, [&](int32_t j) { return t235(R, i, j, s, r); }); }));
        });
    });
    f.emplace_back(447, [=](reference& R) {
        R.each({2, 1}, [&](V x) {
            const int32_t j = x[0], r = x[1];
            R.put(447, {j, r}, -R.sum(1, [&](int32_t s) { return R.sum(3, [&](int32_t i) { return t235(R, i, j, s, r); }); }));
        });
    });
    f.emplace_back(448, [=](reference& R) {
        R.each({1, 1}, [&](V x) {
            const int32_t s = x[0], r = x[1];
            R.put(448, {s, r}, -R.sum(2, [&](int32_t j) { return R.sum(3, [&](int32_t i) { return t235(R, i, j, s, r); }); }));
        });
    });
    f.emplace_back(449, [=](reference& R) {
        R.each({1}, [&](V x) {
            const int32_t r = x[0];
            R.put(449, {r}, -R.sum(1, [&](int32_t s) {
                return R.sum(2, [&](int32_t j) { return R.sum(3, [&](int32_t i) { return t235(R, i, j, s, r); }); });
            }));
        });
    });
    // Blocks of four: (first coefficient, set S, subset T, X, Y).
    struct block {
        // c is the first of four consecutive targets, which is why it steps by 4 in the table
        // below. x has the index of S in front of its set 5 and set 1 indices, while y has only
        // the latter two.
        int32_t c, set, ss, x, y;
    };
    for (const block b : {block{450, 25, 62, 120, 121}, block{454, 27, 64, 122, 123}, block{458, 26, 63, 124, 125},
                          block{462, 37, 72, 126, 127}}) {
        // Elements of S that are the same element of set 36 as an element of set 6.
        auto matches = [b](reference& R, int32_t m) {
            // This is a count and not a yes or no: a position that subset 52 holds twice gives 2,
            // one that it lacks gives 0. It is kept in double because it serves as a factor.
            double n = 0.0;
            for (int32_t e = 1; e <= R.n(6); ++e)
                if (R.p(b.ss, m) == R.p(52, e)) n += 1.0;
            return n;
        };
        // b is captured by value here and in the next three closures, because the loop variable is
        // gone by the time the formulas run.
        f.emplace_back(b.c, [b](reference& R) {
            R.each({5, 1}, [&](V x) { R.put(b.c, {x[0], x[1]}, R.sum(b.set, [&](int32_t m) { return R.c(b.x, {m, x[0], x[1]}); })); });
        });
        // The first target's sum with each element weighted by its match count. With x values 3
        // and 4 and counts 2 and 0 this target gets 6, where the first one gets 7.
        f.emplace_back(b.c + 1, [b, matches](reference& R) {
            R.each({5, 1}, [&](V x) {
                R.put(b.c + 1, {x[0], x[1]}, R.sum(b.set, [&](int32_t m) { return matches(R, m) * R.c(b.x, {m, x[0], x[1]}); }));
            });
        });
        // Splits the weighted sum by element of set 6: only the elements of S at the same position
        // as x[1] are added, and an element of set 6 without a partner gets 0.0.
        f.emplace_back(b.c + 2, [b](reference& R) {
            R.each({5, 6, 1}, [&](V x) {
                double v = 0.0;
                for (int32_t m = 1; m <= R.n(b.set); ++m)
                    if (R.p(b.ss, m) == R.p(52, x[1])) v += R.c(b.x, {m, x[0], x[2]});
                R.put(b.c + 2, {x[0], x[1], x[2]}, v);
            });
        });
        f.emplace_back(b.c + 3, [b, matches](reference& R) {
            R.each({5, b.set, 1}, [&](V x) {
                // The result amounts to n x (1 - y). With n = 2 and y = 0.25 it is 2 - 0.5 = 1.5,
                // and an element without a match gives 0 for a finite y.
                const double n = matches(R, x[1]);
                R.put(b.c + 3, {x[0], x[1], x[2]}, n - R.c(b.y, {x[0], x[2]}) * n);
            });
        });
    }
    return f;
}

// Elements of set 6 whose subset-52 position is `pos`, counted in double.
double set6_matches(reference& R, int32_t pos) {
    // The same count as matches in m33, but it takes a position in set 36 instead of an element of
    // S. That lets it serve any subset into set 36, and in m35 a set 36 index directly.
    double n = 0.0;
    for (int32_t e = 1; e <= R.n(6); ++e)
        if (R.p(52, e) == pos) n += 1.0;
    return n;
}

// The shapes over a small set S with subset P into set 36: X over (S, 5, 1), Y over (5, 1).
formula plain_sum(int32_t cs, int32_t S, int32_t X) {
    return [=](reference& R) {
        R.each({5, 1}, [&](V x) { R.put(cs, {x[0], x[1]}, R.sum(S, [&](int32_t j) { return R.c(X, {j, x[0], x[1]}); })); });
    };
}
formula weighted_sum(int32_t cs, int32_t S, int32_t P, int32_t X) {
    // The count is taken at the mapped position P(j), not at j. With P at 7, 2 and subset 52 at 2,
    // 2, the element j = 1 has weight 0 and j = 2 has weight 2.
    return [=](reference& R) {
        R.each({5, 1}, [&](V x) {
            R.put(cs, {x[0], x[1]},
                  R.sum(S, [&](int32_t j) { return set6_matches(R, R.p(P, j)) * R.c(X, {j, x[0], x[1]}); }));
        });
    };
}
formula matched_sum(int32_t cs, int32_t S, int32_t P, int32_t X) {
    // Each element of set 6 is compared with all of S on its own, so elements of set 6 that share
    // a position receive the same total.
    return [=](reference& R) {
        R.each({5, 6, 1}, [&](V x) {
            double v = 0.0;
            for (int32_t j = 1; j <= R.n(S); ++j)
                if (R.p(P, j) == R.p(52, x[1])) v += R.c(X, {j, x[0], x[2]});
            R.put(cs, {x[0], x[1], x[2]}, v);
        });
    };
}
formula complement(int32_t cs, int32_t S, int32_t P, int32_t Y) {
    // Y has no index over S, so for a given (i, r) the elements of the target differ only through
    // their match counts.
    return [=](reference& R) {
        R.each({5, S, 1}, [&](V x) {
            const double n = set6_matches(R, R.p(P, x[1]));
            R.put(cs, {x[0], x[1], x[2]}, n - n * R.c(Y, {x[0], x[2]}));
        });
    };
}

// Sequencer 34, coefficients 466 to 490: six full groups of four and the first shape of a seventh
// group over set 42, whose other three shapes open sequencer 35.
std::vector<std::pair<int32_t, formula>> m34() {
    std::vector<std::pair<int32_t, formula>> f;
    struct group {
        int32_t c, set, ss, x, y;
    };
    // y cannot be worked out from x: it is x + 1 in the first and last group and x - 1 in the four
    // between them.
    for (const group g : {group{466, 38, 73, 128, 129}, group{470, 30, 155, 132, 131}, group{474, 32, 156, 134, 133},
                          group{478, 33, 157, 136, 135}, group{482, 34, 158, 138, 137}, group{486, 40, 74, 139, 140}}) {
        f.emplace_back(g.c, plain_sum(g.c, g.set, g.x));
        f.emplace_back(g.c + 1, weighted_sum(g.c + 1, g.set, g.ss, g.x));
        f.emplace_back(g.c + 2, matched_sum(g.c + 2, g.set, g.ss, g.x));
        f.emplace_back(g.c + 3, complement(g.c + 3, g.set, g.ss, g.y));
    }
    f.emplace_back(490, plain_sum(490, 42, 141));
    return f;
}

// Sequencer 35, coefficients 491 to 515. 513 to 515 start from 427 to 429, so those results of
// sequencer 32 must be in the store.
std::vector<std::pair<int32_t, formula>> m35() {
    std::vector<std::pair<int32_t, formula>> f;
    f.emplace_back(491, weighted_sum(491, 42, 77, 141));
    f.emplace_back(492, matched_sum(492, 42, 77, 141));
    f.emplace_back(493, complement(493, 42, 77, 142));
    f.emplace_back(494, plain_sum(494, 44, 143));
    f.emplace_back(495, weighted_sum(495, 44, 79, 143));
    f.emplace_back(496, matched_sum(496, 44, 79, 143));
    f.emplace_back(497, complement(497, 44, 79, 144));
    f.emplace_back(498, plain_sum(498, 46, 147));
    f.emplace_back(499, weighted_sum(499, 46, 85, 147));
    f.emplace_back(500, matched_sum(500, 46, 85, 147));
    f.emplace_back(501, complement(501, 46, 85, 145));
    // Element x[0] matches at least itself, so the result is -1 or lower. Two elements of set 6 at
    // the same position both get -2.
    f.emplace_back(502, [](reference& R) { R.each({6}, [&](V x) { R.put(502, {x[0]}, -set6_matches(R, R.p(52, x[0]))); }); });
    // k is itself a position in set 36, so the formulas below compare it with subset 52 directly,
    // without a subset of its own.
    auto T = [](reference& R, int32_t k, int32_t i, int32_t r) { return (0.01 * R.c(328, {r})) * R.c(66, {k, i, r}); };
    f.emplace_back(503, [=](reference& R) {
        R.each({36, 1}, [&](V x) { R.put(503, {x[0], x[1]}, -R.sum(5, [&](int32_t i) { return T(R, x[0], i, x[1]); })); });
    });
    f.emplace_back(504, [=](reference& R) {
        R.each({5, 1}, [&](V x) { R.put(504, {x[0], x[1]}, -R.sum(36, [&](int32_t k) { return T(R, k, x[0], x[1]); })); });
    });
    // The minus stands inside the outer sum, unlike in 504, and this decides the sign of a zero.
    // The outer accumulator starts at +0.0 and stays there when -0.0 is added, while a negated
    // zero sum, as in 504, is -0.0.
    f.emplace_back(505, [=](reference& R) {
        R.each({1}, [&](V x) {
            R.put(505, {x[0]}, R.sum(5, [&](int32_t i) { return -R.sum(36, [&](int32_t k) { return T(R, k, i, x[0]); }); }));
        });
    });
    f.emplace_back(506, [=](reference& R) {
        R.each({1}, [&](V x) {
            R.put(506, {x[0]}, R.sum(36, [&](int32_t k) {
                return -R.sum(5, [&](int32_t i) { return set6_matches(R, k) * T(R, k, i, x[0]); });
            }));
        });
    });
    f.emplace_back(507, [=](reference& R) {
        R.each({6, 1}, [&](V x) {
            double v = 0.0;
            // Walks set 36 and picks the one k equal to the mapped position. c00066 is therefore
            // not read outside set 36, and a position beyond that set's size leaves 0.0.
            for (int32_t k = 1; k <= R.n(36); ++k)
                if (k == R.p(52, x[0])) v += -R.sum(5, [&](int32_t i) { return T(R, k, i, x[1]); });
            R.put(507, {x[0], x[1]}, v);
        });
    });
    f.emplace_back(508, [=](reference& R) {
        R.each({5, 1}, [&](V x) {
            R.put(508, {x[0], x[1]}, -R.sum(36, [&](int32_t k) { return set6_matches(R, k) * T(R, k, x[0], x[1]); }));
        });
    });
    // v is negated on writing, so an element without a match stores -0.0, where 507 stores +0.0 in
    // the same situation.
    f.emplace_back(509, [=](reference& R) {
        R.each({5, 6, 1}, [&](V x) {
            double v = 0.0;
            for (int32_t k = 1; k <= R.n(36); ++k)
                if (k == R.p(52, x[1])) v += T(R, k, x[0], x[2]);
            R.put(509, {x[0], x[1], x[2]}, -v);
        });
    });
    // Subset 49 needs an entry for each element of set 2. With 2 matches, c00328 = 50 and c00012 +
    // c00013 = 6 the result is -(2 x (0.5 x 6)) = -6.
    f.emplace_back(510, [](reference& R) {
        R.each({2, 5, 1}, [&](V x) {
            const int32_t a = x[0], i = x[1], r = x[2];
            R.put(510, {a, i, r},
                  -(set6_matches(R, R.p(49, a)) * ((0.01 * R.c(328, {r})) * (R.c(12, {a, i, r}) + R.c(13, {a, i, r})))));
        });
    });
    // Sums over set 5 with the factor 1 - c00118, minus, after an optional earlier result.
    auto u_sum = [](int32_t cs, int32_t with, int32_t times, double hundred, int32_t added) {
        return [=](reference& R) {
            R.each({2, 1}, [&](V x) {
                const int32_t a = x[0], r = x[1];
                const double s = R.sum(5, [&](int32_t i) {
                    const double u = 1.0 - R.c(118, {a, i, r});
                    // with = 0 selects the pair 97 and 98, each multiplied by c00117 before they
                    // are added. Any other number names the single coefficient to use.
                    const double inner = with == 0 ? R.c(117, {a, r}) * R.c(97, {a, i, r}) + R.c(117, {a, r}) * R.c(98, {a, i, r})
                                                   : R.c(117, {a, r}) * R.c(with, {a, i, r});
                    return u * inner * hundred * R.c(times, {a, i, r});
                });
                // The sum is subtracted from the added result, or negated if there is none. For
                // one i with c00118 = 0.25, c00117 = 0.5, c00249 = 8 and c00258 = 0.1, 514 is
                // c00428 minus 0.75 x 4 x 100 x 0.1 = 30.
                R.put(cs, {a, r}, added ? R.c(added, {a, r}) - s : -s);
            });
        };
    };
    f.emplace_back(511, u_sum(511, 228, 256, 1.0, 0));
    f.emplace_back(512, u_sum(512, 228, 258, 100.0, 0));
    f.emplace_back(513, u_sum(513, 249, 256, 1.0, 427));
    f.emplace_back(514, u_sum(514, 249, 258, 100.0, 428));
    f.emplace_back(515, u_sum(515, 0, 256, 1.0, 429));
    return f;
}

// Sequencer 36, coefficients 516 to 540. It builds on 431 to 438 of sequencer 32 and on 445 of
// sequencer 33, and within the list 525 needs 518.
std::vector<std::pair<int32_t, formula>> m36() {
    std::vector<std::pair<int32_t, formula>> f;
    auto q = [](reference& R, int32_t r) { return R.c(328, {r}) * 0.01; };
    // The composite terms: first pair (a, b) negated, second (c, d) subtracted, times 1 - c00118,
    // times 100 or not, times w; the set-2 index at `at`.
    auto composite = [](reference& R, double first, double second, int32_t at, int32_t m, int32_t r, double hundred,
                        int32_t w) {
        // The callers pass both parts without a minus. With first = 2, second = 3, c00118 = 0.2,
        // hundred = 100 and a w value of 0.5 the term is -5 x 0.8 x 100 x 0.5 = -200.
        return (-first - second) * (1.0 - R.c(118, {at, m, r})) * hundred * R.c(w, {at, m, r});
    };
    f.emplace_back(516, [=](reference& R) {
        R.each({1}, [&](V x) {
            const int32_t r = x[0];
            R.put(516, {r}, R.sum(5, [&](int32_t m) {
                return R.sum(2, [&](int32_t j) {
                    return composite(R, R.c(98, {j, m, r}) * R.c(117, {j, r}), R.c(97, {j, m, r}) * R.c(117, {j, r}), j, m, r, 100.0, 258);
                });
            }) + R.c(431, {r}));
        });
    });
    // Unlike in 516, the pairs with 100 and 99 are added and scaled by q before composite gets
    // them. hundred and w belong together, here and in e: 1.0 goes with 256 and 100.0 with 258.
    auto h = [=](reference& R, int32_t j, int32_t m, int32_t r, double hundred, int32_t w) {
        return composite(R, (R.c(98, {j, m, r}) + R.c(100, {j, m, r})) * q(R, r) * R.c(117, {j, r}),
                         (R.c(97, {j, m, r}) + R.c(99, {j, m, r})) * q(R, r) * R.c(117, {j, r}), j, m, r, hundred, w);
    };
    f.emplace_back(517, [=](reference& R) {
        R.each({2, 1}, [&](V x) {
            const int32_t j = x[0], r = x[1];
            R.put(517, {j, r}, R.sum(5, [&](int32_t m) { return h(R, j, m, r, 1.0, 256); }) + R.c(432, {j, r}));
        });
    });
    // The total over set 2 of the terms that 519 keeps per element. 433 and 434 are related in the
    // same way, so each of the two adds the earlier result of its own shape.
    f.emplace_back(518, [=](reference& R) {
        R.each({1}, [&](V x) {
            const int32_t r = x[0];
            R.put(518, {r}, R.sum(5, [&](int32_t m) { return R.sum(2, [&](int32_t j) { return h(R, j, m, r, 100.0, 258); }); }) +
                                R.c(433, {r}));
        });
    });
    f.emplace_back(519, [=](reference& R) {
        R.each({2, 1}, [&](V x) {
            const int32_t j = x[0], r = x[1];
            R.put(519, {j, r}, R.sum(5, [&](int32_t m) { return h(R, j, m, r, 100.0, 258); }) + R.c(434, {j, r}));
        });
    });
    // Mapped like sub in m32: the inputs are read at p, the added result at k. There is no marker
    // for a missing added result here, so each call must name one.
    auto e = [=](int32_t cs, double hundred, int32_t w, int32_t added) {
        return [=](reference& R) {
            R.each({17, 1}, [&](V x) {
                const int32_t k = x[0], r = x[1], p = R.p(30, k);
                R.put(cs, {k, r}, R.sum(5, [&](int32_t m) {
                    return composite(R, R.c(13, {p, m, r}) * R.c(117, {p, r}), R.c(12, {p, m, r}) * R.c(117, {p, r}), p, m, r,
                                     hundred, w);
                }) + R.c(added, {k, r}));
            });
        };
    };
    f.emplace_back(520, e(520, 1.0, 256, 435));
    f.emplace_back(521, e(521, 100.0, 258, 436));
    f.emplace_back(522, e(522, 1.0, 256, 437));
    f.emplace_back(523, e(523, 100.0, 258, 438));
    f.emplace_back(524, [](reference& R) {
        R.each({1}, [&](V x) {
            const int32_t r = x[0];
            R.put(524, {r}, R.sum(2, [&](int32_t j) { return R.c(82, {j, r}) * R.c(117, {j, r}) * 100.0 * R.c(189, {j, r}); }));
        });
    });
    // The last link of a chain: 518 already contains 433, so 433 must not be added again. Each
    // link is rounded to single when it is stored.
    f.emplace_back(525, [=](reference& R) {
        R.each({1}, [&](V x) {
            const int32_t r = x[0];
            R.put(525, {r}, R.sum(2, [&](int32_t j) {
                return (R.c(82, {j, r}) + R.c(84, {j, r})) * q(R, r) * R.c(117, {j, r}) * 100.0 * R.c(189, {j, r});
            }) + R.c(518, {r}));
        });
    });
    for (const bool scaled : {false, true}) {
        const int32_t cs = scaled ? 527 : 526;
        f.emplace_back(cs, [=](reference& R) {
            R.each({2, 1}, [&](V x) {
                const int32_t j = x[0], r = x[1];
                R.put(cs, {j, r}, -R.sum(5, [&](int32_t m) {
                    // The condition is tested for each element of set 5. Where c00020 is zero,
                    // negative or NaN the term is 0.0 and c00080 is not read.
                    return R.c(20, {j, m, r}) > 0.0 ? R.c(80, {j, m, r}) * (scaled ? R.c(152, {j, r}) : 1.0) : 0.0;
                }));
            });
        });
    }
    // Over (set 2, set 1, set 1) arrays a: minus the plain sum over s, or sums of products.
    auto over_s = [](int32_t cs, int32_t a, int32_t b, double sign) {
        return [=](reference& R) {
            R.each({2, 1}, [&](V x) {
                const int32_t j = x[0], r = x[1];
                R.put(cs, {j, r}, sign * R.sum(1, [&](int32_t s) { return R.c(a, {j, s, r}) * (b ? R.c(b, {j, s, r}) : 1.0); }));
            });
        };
    };
    f.emplace_back(528, over_s(528, 234, 0, -1.0));
    // 529 and 530 hold the same sums with opposite signs. Negation is exact, so they differ in
    // nothing but the sign.
    for (const int32_t cs : {529, 530}) {
        const double sign = cs == 529 ? -1.0 : 1.0;
        f.emplace_back(cs, [=](reference& R) {
            R.each({3, 2, 1}, [&](V x) {
                const int32_t k = x[0], j = x[1], r = x[2];
                R.put(cs, {k, j, r}, sign * R.sum(1, [&](int32_t s) {
                    return R.c(234, {j, s, r}) * R.c(248, {j, s, r}) * R.c(239, {k, j, s, r});
                }));
            });
        });
    }
    f.emplace_back(531, over_s(531, 234, 445, 1.0));
    auto with239 = [](int32_t cs, int32_t a, double sign) {
        // 445 cannot be used here because its set 3 index is summed away, while k must survive in
        // the target.
        return [=](reference& R) {
            R.each({3, 1}, [&](V x) {
                const int32_t k = x[0], r = x[1];
                R.put(cs, {k, r}, sign * R.sum(1, [&](int32_t s) {
                    return R.sum(2, [&](int32_t j) { return R.c(a, {j, s, r}) * R.c(248, {j, s, r}) * R.c(239, {k, j, s, r}); });
                }));
            });
        };
    };
    f.emplace_back(532, with239(532, 107, -1.0));
    f.emplace_back(533, with239(533, 107, 1.0));
    f.emplace_back(534, over_s(534, 107, 445, 1.0));
    f.emplace_back(535, [](reference& R) {
        R.each({1, 1}, [&](V x) {
            const int32_t s = x[0], r = x[1];
            R.put(535, {s, r}, R.sum(2, [&](int32_t j) { return R.c(107, {j, s, r}) * R.c(445, {j, s, r}); }));
        });
    });
    // Sums the products afresh in double rather than adding up the elements of 535, which are
    // already rounded to single.
    f.emplace_back(536, [](reference& R) {
        R.each({1}, [&](V x) {
            const int32_t r = x[0];
            R.put(536, {r}, R.sum(1, [&](int32_t s) {
                return R.sum(2, [&](int32_t j) { return R.c(107, {j, s, r}) * R.c(445, {j, s, r}); });
            }));
        });
    });
    f.emplace_back(537, over_s(537, 44, 0, -1.0));
    f.emplace_back(538, with239(538, 43, -1.0));
    f.emplace_back(539, with239(539, 43, 1.0));
    f.emplace_back(540, over_s(540, 43, 445, 1.0));
    return f;
}

// Sequencer 37, coefficients 541 to 565. It reads 416, 422 and 424 of sequencer 32 and 442 to 445
// of sequencer 33.
std::vector<std::pair<int32_t, formula>> m37() {
    std::vector<std::pair<int32_t, formula>> f;
    // Mind the letters: here r is the middle index and s the last, the reverse of m36, where s is
    // the summed middle index and r the last.
    auto p43 = [](reference& R, int32_t j, int32_t r, int32_t s) { return R.c(43, {j, r, s}) * R.c(445, {j, r, s}); };
    auto t3 = [](reference& R, int32_t t, int32_t j, int32_t r, int32_t s) {
        return (R.c(43, {j, r, s}) * R.c(248, {j, r, s})) * R.c(239, {t, j, r, s});
    };
    // Over j for each (r, s), with a sign.
    auto over_j = [=](int32_t cs, double sign) {
        return [=](reference& R) {
            R.each({1, 1}, [&](V x) { R.put(cs, {x[0], x[1]}, sign * R.sum(2, [&](int32_t j) { return p43(R, j, x[0], x[1]); })); });
        };
    };
    auto over_rj = [=](int32_t cs, double sign) {
        return [=](reference& R) {
            R.each({1}, [&](V x) {
                R.put(cs, {x[0]}, sign * R.sum(1, [&](int32_t r) { return R.sum(2, [&](int32_t j) { return p43(R, j, r, x[0]); }); }));
            });
        };
    };
    auto over_r = [=](int32_t cs, double sign) {
        return [=](reference& R) {
            R.each({2, 1}, [&](V x) { R.put(cs, {x[0], x[1]}, sign * R.sum(1, [&](int32_t r) { return p43(R, x[0], r, x[1]); })); });
        };
    };
    auto t3_rj = [=](int32_t cs, double sign) {
        return [=](reference& R) {
            R.each({3, 1}, [&](V x) {
                R.put(cs, {x[0], x[1]}, sign * R.sum(1, [&](int32_t r) {
                    return R.sum(2, [&](int32_t j) { return t3(R, x[0], j, r, x[1]); });
                }));
            });
        };
    };
    auto t3_r = [=](int32_t cs, double sign) {
        return [=](reference& R) {
            R.each({3, 2, 1}, [&](V x) {
                R.put(cs, {x[0], x[1], x[2]}, sign * R.sum(1, [&](int32_t r) { return t3(R, x[0], x[1], r, x[2]); }));
            });
        };
    };
    // 541 and 547, 542 and 548, 544 and 545, 546 and 551, 549 and 550 are the same sums with
    // opposite signs. 544 to 548 are added again in sequencer 38, so a sign changed here also
    // changes 584 to 586, 588 and 590.
    f.emplace_back(541, over_j(541, 1.0));
    f.emplace_back(542, over_rj(542, 1.0));
    // The first index of 207 is the position that subset 127 gives for j, so this subset needs an
    // entry for each element of set 2.
    f.emplace_back(543, [](reference& R) {
        R.each({1}, [&](V x) { R.put(543, {x[0]}, -R.sum(2, [&](int32_t j) { return R.c(207, {R.p(127, j), x[0]}); })); });
    });
    f.emplace_back(544, t3_rj(544, 1.0));
    f.emplace_back(545, t3_rj(545, -1.0));
    f.emplace_back(546, over_r(546, -1.0));
    f.emplace_back(547, over_j(547, -1.0));
    f.emplace_back(548, over_rj(548, -1.0));
    f.emplace_back(549, t3_r(549, -1.0));
    f.emplace_back(550, t3_r(550, 1.0));
    f.emplace_back(551, over_r(551, 1.0));
    f.emplace_back(552, [](reference& R) {
        R.each({105, 1}, [&](V x) {
            const int32_t k = x[0], r = x[1];
            // Completes 416, which is zero except at position 2. Position 1 receives the sum over
            // 87 and 89, and position 2 keeps the sum over 88 and 90. 553 does the same for 424.
            double v = R.c(416, {k, r});
            if (k == 1) v += R.sum(2, [&](int32_t j) { return (R.c(328, {r}) * 0.01) * (R.c(87, {j, r}) + R.c(89, {j, r})); });
            R.put(552, {k, r}, v);
        });
    });
    f.emplace_back(553, [](reference& R) {
        R.each({105, 1}, [&](V x) {
            const int32_t k = x[0], r = x[1];
            double v = R.c(424, {k, r});
            if (k == 1) v += R.sum(2, [&](int32_t j) { return (R.c(92, {j, r}) + R.c(94, {j, r})) * (0.01 * R.c(328, {r})); });
            R.put(553, {k, r}, v);
        });
    });
    f.emplace_back(554, [](reference& R) {
        R.each({1}, [&](V x) {
            const int32_t s = x[0];
            R.put(554, {s}, R.sum(1, [&](int32_t r) {
                return R.sum(2, [&](int32_t j) { return R.c(107, {j, r, s}) * (R.c(328, {s}) * 0.01); });
            }));
        });
    });
    f.emplace_back(555, [](reference& R) {
        R.each({2, 1}, [&](V x) {
            const int32_t j = x[0], s = x[1];
            const double q = R.c(328, {s}) * 0.01;
            // 422 already carries the scale, so it is added without q while the pairs around it
            // are multiplied by q. With q = 0.5, pair sums of 4, 6 and 8 in the order written and
            // c00422 = 10, b is 2 + ((3 + 10) + 4) = 19.
            const double b = (R.c(92, {j, s}) + R.c(94, {j, s})) * q +
                             ((((R.c(93, {j, s}) + R.c(95, {j, s})) * q) + R.c(422, {j, s})) + (R.c(87, {j, s}) + R.c(89, {j, s})) * q);
            R.put(555, {j, s}, R.sum(1, [&](int32_t r) { return R.c(107, {j, r, s}) * q; }) + b);
        });
    });
    // c00232 is read at j and the last index of 243. The same holds for its other uses in m37 and
    // m38: its second index is the last index of the array it multiplies, whatever letter stands
    // there.
    auto c243_r = [](int32_t cs, bool times232, double sign) {
        return [=](reference& R) {
            R.each({3, 2, 1}, [&](V x) {
                const int32_t t = x[0], j = x[1], s = x[2];
                R.put(cs, {t, j, s}, sign * R.sum(1, [&](int32_t r) {
                    return R.c(243, {t, j, r, s}) * (times232 ? R.c(232, {j, s}) : 1.0);
                }));
            });
        };
    };
    f.emplace_back(556, c243_r(556, true, -1.0));
    f.emplace_back(557, c243_r(557, false, -1.0));
    for (const int32_t cs : {558, 559}) {
        const double sign = cs == 558 ? 1.0 : -1.0;
        f.emplace_back(cs, [=](reference& R) {
            // Both target indices run over set 3 but come from different factors, t from 243 and u
            // from 239. Exchanging them would raise no index error and give the transposed result.
            R.each({3, 3}, [&](V x) {
                const int32_t t = x[0], u = x[1];
                R.put(cs, {t, u}, sign * R.sum(1, [&](int32_t s) {
                    return R.sum(1, [&](int32_t r) {
                        return R.sum(2, [&](int32_t j) {
                            return ((R.c(243, {t, j, r, s}) * R.c(232, {j, s})) * R.c(248, {j, r, s})) * R.c(239, {u, j, r, s});
                        });
                    });
                }));
            });
        });
    }
    f.emplace_back(560, [](reference& R) {
        R.each({3, 2}, [&](V x) {
            const int32_t t = x[0], j = x[1];
            // 442 is the sum of 243 without the two factors, so the result amounts to the sum of
            // 243 x (1 - c00232 x c00445). With one term of 10, 0.5 and 0.4 it is 10 - 2 = 8.
            R.put(560, {t, j}, R.c(442, {t, j}) - R.sum(1, [&](int32_t s) {
                return R.sum(1, [&](int32_t r) { return (R.c(243, {t, j, r, s}) * R.c(232, {j, s})) * R.c(445, {j, r, s}); });
            }));
        });
    });
    // s is the third index of 243 here and the fourth in 562, as in 443 and 444, from which the
    // two start. In this formula c00232 therefore varies with the summed r.
    f.emplace_back(561, [](reference& R) {
        R.each({3, 1}, [&](V x) {
            const int32_t t = x[0], s = x[1];
            R.put(561, {t, s}, R.c(443, {t, s}) - R.sum(1, [&](int32_t r) {
                return R.sum(2, [&](int32_t j) { return (R.c(243, {t, j, s, r}) * R.c(232, {j, r})) * R.c(445, {j, s, r}); });
            }));
        });
    });
    f.emplace_back(562, [](reference& R) {
        R.each({3, 1}, [&](V x) {
            const int32_t t = x[0], s = x[1];
            R.put(562, {t, s}, R.c(444, {t, s}) - R.sum(1, [&](int32_t r) {
                return R.sum(2, [&](int32_t j) { return (R.c(243, {t, j, r, s}) * R.c(232, {j, s})) * R.c(445, {j, r, s}); });
            }));
        });
    });
    f.emplace_back(563, c243_r(563, true, 1.0));
    for (const int32_t cs : {564, 565}) {
        const double sign = cs == 564 ? 1.0 : -1.0;
        f.emplace_back(cs, [=](reference& R) {
            R.each({3, 2, 1}, [&](V x) {
                const int32_t t = x[0], j = x[1], s = x[2];
                R.put(cs, {t, j, s}, sign * R.sum(1, [&](int32_t r) {
                    return ((R.c(255, {j, s, r}) * R.c(232, {j, r})) * R.c(248, {j, s, r})) * R.c(239, {t, j, s, r});
                }));
            });
        });
    }
    return f;
}

// Sequencer 38, coefficients 566 to 590. In the jrk helpers the free r is the middle index and the
// summed k the last; in the jkr helpers it is the other way round. The helpers ending in 3 use
// 445, those ending in 4 keep a set 3 index m. 532 to 537 and 544 to 548 must be in the store.
std::vector<std::pair<int32_t, formula>> m38() {
    std::vector<std::pair<int32_t, formula>> f;
    // X(j,r,k) x c00232(j,k) [x c00248(j,r,k) x c00239(m,j,r,k)] and the same in the order (j,k,r).
    auto jrk3 = [](reference& R, int32_t X, int32_t j, int32_t r, int32_t k) {
        return (R.c(X, {j, r, k}) * R.c(232, {j, k})) * R.c(445, {j, r, k});
    };
    auto jkr3 = [](reference& R, int32_t X, int32_t j, int32_t k, int32_t r) {
        return (R.c(X, {j, k, r}) * R.c(232, {j, r})) * R.c(445, {j, k, r});
    };
    auto jrk4 = [](reference& R, int32_t X, int32_t m, int32_t j, int32_t r, int32_t k) {
        return ((R.c(X, {j, r, k}) * R.c(232, {j, k})) * R.c(248, {j, r, k})) * R.c(239, {m, j, r, k});
    };
    auto jkr4 = [](reference& R, int32_t X, int32_t m, int32_t j, int32_t k, int32_t r) {
        return ((R.c(X, {j, k, r}) * R.c(232, {j, r})) * R.c(248, {j, k, r})) * R.c(239, {m, j, k, r});
    };
    using F2 = std::function<double(reference&, int32_t, int32_t)>;
    // An element over (a, b) of the given sets from a value function.
    auto over = [](int32_t cs, int32_t sa, int32_t sb, F2 v) {
        // v receives its arguments in the target's index order. Targets over set 1 twice put the
        // middle index of the summed array first: 572 is (r, k) and 579 is (k, r). A swap there
        // would raise no index error.
        return [=](reference& R) { R.each({sa, sb}, [&](V x) { R.put(cs, {x[0], x[1]}, v(R, x[0], x[1])); }); };
    };
    auto over1 = [](int32_t cs, std::function<double(reference&, int32_t)> v) {
        return [=](reference& R) { R.each({1}, [&](V x) { R.put(cs, {x[0]}, v(R, x[0])); }); };
    };
    auto K = [](reference& R, const std::function<double(int32_t)>& g) { return R.sum(1, g); };
    auto J = [](reference& R, const std::function<double(int32_t)>& g) { return R.sum(2, g); };
    f.emplace_back(566, over(566, 2, 1, [=](reference& R, int32_t j, int32_t r) { return -K(R, [&](int32_t k) { return jrk3(R, 255, j, r, k); }); }));
    f.emplace_back(567, over(567, 2, 1, [=](reference& R, int32_t j, int32_t r) { return -K(R, [&](int32_t k) { return R.c(105, {j, r, k}); }); }));
    // The flag has to fit the array: the calls below pass true with 105 and 42, whose free index
    // is in the middle, and false with 107 and 43, whose free index is last. k is the outer loop
    // and j the inner one, here and in kj3.
    auto kj4 = [=](reference& R, int32_t X, bool jrk, int32_t m, int32_t r) {
        return K(R, [&](int32_t k) {
            return J(R, [&](int32_t j) { return jrk ? jrk4(R, X, m, j, r, k) : jkr4(R, X, m, j, k, r); });
        });
    };
    auto kj3 = [=](reference& R, int32_t X, bool jrk, int32_t r) {
        return K(R, [&](int32_t k) { return J(R, [&](int32_t j) { return jrk ? jrk3(R, X, j, r, k) : jkr3(R, X, j, k, r); }); });
    };
    f.emplace_back(568, over(568, 3, 1, [=](reference& R, int32_t m, int32_t r) { return kj4(R, 105, true, m, r); }));
    f.emplace_back(569, over(569, 3, 1, [=](reference& R, int32_t m, int32_t r) { return -kj4(R, 105, true, m, r); }));
    f.emplace_back(570, over(570, 2, 1, [=](reference& R, int32_t j, int32_t r) { return -K(R, [&](int32_t k) { return jrk3(R, 105, j, r, k); }); }));
    f.emplace_back(571, over1(571, [=](reference& R, int32_t r) { return -kj3(R, 105, true, r); }));
    f.emplace_back(572, over(572, 1, 1, [=](reference& R, int32_t r, int32_t k) { return -J(R, [&](int32_t j) { return jrk3(R, 105, j, r, k); }); }));
    f.emplace_back(573, over(573, 2, 1, [=](reference& R, int32_t j, int32_t r) { return -K(R, [&](int32_t k) { return R.c(42, {j, r, k}); }); }));
    f.emplace_back(574, over(574, 2, 1, [=](reference& R, int32_t j, int32_t r) {
        return -K(R, [&](int32_t k) { return R.c(107, {j, k, r}) * R.c(232, {j, r}); }); }));
    f.emplace_back(575, over(575, 2, 1, [=](reference& R, int32_t j, int32_t r) { return -K(R, [&](int32_t k) { return R.c(107, {j, k, r}); }); }));
    // 532 is minus the same sum without c00232, so a term amounts to 107 x 248 x 239 x (c00232 -
    // 1). If the first three multiply to 8 and c00232 is 0.75, the result is 6 - 8 = -2. 577 has
    // both signs reversed and gives 2.
    f.emplace_back(576, over(576, 3, 1, [=](reference& R, int32_t m, int32_t r) { return kj4(R, 107, false, m, r) + R.c(532, {m, r}); }));
    f.emplace_back(577, over(577, 3, 1, [=](reference& R, int32_t m, int32_t r) { return -kj4(R, 107, false, m, r) + R.c(533, {m, r}); }));
    // 534 is the sum without c00232 and has a plus sign, so a term amounts to 107 x 445 x (1 -
    // c00232). 579 and 580 do the same with 535 and 536.
    f.emplace_back(578, over(578, 2, 1, [=](reference& R, int32_t j, int32_t r) {
        return -K(R, [&](int32_t k) { return jkr3(R, 107, j, k, r); }) + R.c(534, {j, r}); }));
    f.emplace_back(579, over(579, 1, 1, [=](reference& R, int32_t k, int32_t r) {
        return -J(R, [&](int32_t j) { return jkr3(R, 107, j, k, r); }) + R.c(535, {k, r}); }));
    f.emplace_back(580, over1(580, [=](reference& R, int32_t r) { return -kj3(R, 107, false, r) + R.c(536, {r}); }));
    // The added 537 is minus a sum over 44 and not over 107, so the two parts do not combine into
    // one factor as they do in 576.
    f.emplace_back(581, over(581, 2, 1, [=](reference& R, int32_t j, int32_t r) {
        return K(R, [&](int32_t k) { return R.c(107, {j, k, r}) * R.c(232, {j, r}); }) + R.c(537, {j, r}); }));
    f.emplace_back(582, over(582, 2, 1, [=](reference& R, int32_t j, int32_t r) {
        return K(R, [&](int32_t k) { return R.c(43, {j, k, r}) * R.c(232, {j, r}); }); }));
    f.emplace_back(583, over(583, 2, 1, [=](reference& R, int32_t j, int32_t r) { return K(R, [&](int32_t k) { return R.c(43, {j, k, r}); }); }));
    // 544 is the 43 sum without c00232, so together with the first part it amounts to 43 x 248 x
    // 239 x (1 - c00232); the 42 sum comes on top. 585 is the same with the signs reversed,
    // starting from 545.
    f.emplace_back(584, over(584, 3, 1, [=](reference& R, int32_t m, int32_t r) {
        return -kj4(R, 43, false, m, r) + kj4(R, 42, true, m, r) + R.c(544, {m, r}); }));
    f.emplace_back(585, over(585, 3, 1, [=](reference& R, int32_t m, int32_t r) {
        return kj4(R, 43, false, m, r) - kj4(R, 42, true, m, r) + R.c(545, {m, r}); }));
    // The two sums over k are finished separately and then subtracted. One loop over the
    // differences would add in another order and could differ in the last bits.
    f.emplace_back(586, over(586, 2, 1, [=](reference& R, int32_t j, int32_t r) {
        return K(R, [&](int32_t k) { return jkr3(R, 43, j, k, r); }) - K(R, [&](int32_t k) { return jrk3(R, 42, j, r, k); }) +
               R.c(546, {j, r}); }));
    f.emplace_back(587, over1(587, [=](reference& R, int32_t r) { return -kj3(R, 42, true, r); }));
    f.emplace_back(588, over(588, 1, 1, [=](reference& R, int32_t k, int32_t r) {
        return J(R, [&](int32_t j) { return jkr3(R, 43, j, k, r); }) + R.c(547, {k, r}); }));
    f.emplace_back(589, over(589, 1, 1, [=](reference& R, int32_t r, int32_t k) { return -J(R, [&](int32_t j) { return jrk3(R, 42, j, r, k); }); }));
    f.emplace_back(590, over1(590, [=](reference& R, int32_t r) { return kj3(R, 43, false, r) + R.c(548, {r}); }));
    return f;
}

}  // namespace

// Builds the list anew on each call and returns an empty one for a number outside 32 to 38.
// reference_formulas sends anything up to 38 here, so a sequencer below 32 yields no formulas
// instead of an error.
std::vector<std::pair<int32_t, formula>> reference_formulas_first(int32_t sequencer) {
    switch (sequencer) {
        case 32: return m32();
        case 33: return m33();
        case 34: return m34();
        case 35: return m35();
        case 36: return m36();
        case 37: return m37();
        case 38: return m38();
        default: return {};
    }
}

}  // namespace condensation_test
