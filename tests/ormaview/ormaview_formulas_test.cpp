// The view program's 112 formulas, each run through its row and the statement frame on
// random data with random subset maps, against a reference in double precision written
// from the model's formulas; every element the formula does not name must keep its value,
// and no other coefficient may change. Then the cases where the arithmetic's precision,
// signs of zero and the zero-divide rules decide the result exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/mgrun1.h"
#include "base/run_passes.h"
#include "ormaview/formulas.h"
#include "ormaview/storage.h"
#include "ormaview_fixture.h"
#include "statements/aritherror.h"

namespace {

using namespace ormaview_test;
using run_state::contains;

// A coefficient's values in double precision, indexed from 1, first index fastest.
struct ref_array {
    std::vector<double> v;
    // Unused dimensions keep extent 1, so a coefficient with two dimensions can be read as (i, j)
    // and the omitted indices add nothing to the offset.
    std::array<int64_t, 5> e{1, 1, 1, 1, 1};
    double& operator()(int64_t i, int64_t j = 1, int64_t k = 1, int64_t l = 1, int64_t m = 1) {
        // With extents 3 and 2, element (2, 2) has offset 1 + 3 * 1 = 4. The at() check covers the
        // whole vector, not the separate dimensions.
        return v.at(static_cast<std::size_t>((i - 1) + e[0] * ((j - 1) + e[1] * ((k - 1) + e[2] * ((l - 1) + e[3] * (m - 1))))));
    }
};

// Holds the reference side of the comparison: a double copy of all 91 coefficients and the two
// zero-divide values. For each formula the copy is refreshed from the program's storage, the
// program computes the formula there, reference() computes it on the copy, and the two are
// compared.
class ormaview_formulas_test : public fixture {
protected:
    // Sized 92 by snapshot(), so that coefficient c stands at index c and entry 0 stays empty.
    std::vector<ref_array> a;  // by coefficient number
    // What guarded() returns for 0/0 (zdz) and for a nonzero value over 0 (ndz). They must be
    // changed together with the program's zdzval and ndzval, or the two sides divide by zero under
    // different rules.
    double zdz = 0.0, ndz = 0.0;

    void SetUp() override {
        fixture::SetUp();
        allocate_all();
    }

    int64_t S(int32_t s) const { return size[static_cast<std::size_t>(s)]; }
    // Takes a position counted from 1 in the smaller set and gives the value stored there, which
    // the formulas use directly as an index counted from 1.
    int64_t M(int32_t q, int64_t k) const { return maps[static_cast<std::size_t>(q)].at(static_cast<std::size_t>(k - 1)); }

    // Taken again before each formula, so the reference starts from the program's own float
    // results and rounding does not build up from one formula to the next. It also keeps the old
    // value of elements that a formula leaves alone or reads before overwriting.
    void snapshot() {
        const auto s = shapes();
        a.assign(92, {});
        for (int32_t c = 1; c <= 91; ++c) {
            ref_array& r = a[static_cast<std::size_t>(c)];
            const auto& d = s[static_cast<std::size_t>(c - 1)];
            // A dimension tied to a set takes that set's current size, which may be 0; otherwise
            // the extent is the fixed number in the shape.
            for (std::size_t k = 0; k < d.size(); ++k) r.e[k] = d[k].set > 0 ? S(d[k].set) : d[k].fixed;
            for (float x : values(c)) r.v.push_back(x);
            // The offsets in ref_array are right only if the extents multiply to the number of
            // stored values.
            EXPECT_EQ(r.v.size(), static_cast<std::size_t>(r.e[0] * r.e[1] * r.e[2] * r.e[3] * r.e[4])) << c;
        }
    }
    ref_array& A(int32_t c) { return a[static_cast<std::size_t>(c)]; }

    // 100 (x/y - 1) with 0/0 giving the zero-by-zero value.
    double rate(double x, double y) const { return y != 0.0 ? 100.0 * (x / y - 1.0) : 100.0 * (zdz - 1.0); }
    // Only a zero denominator uses the special values: guarded(3, 2) is 1.5, guarded(0, 0) is zdz
    // and guarded(3, 0) is ndz.
    double guarded(double x, double y) const { return y != 0.0 ? x / y : x == 0.0 ? zdz : ndz; }

    // The reference of formula k on the values of the snapshot; returns the coefficient
    // computed.
    int32_t reference(int32_t k);
    void check_every_formula();
};

// Works in place on the snapshot, so whatever is not assigned here remains the expected old value.
// The tables take the formulas that share a pattern and return at once on a match; the switch
// handles the remaining numbers.
int32_t ormaview_formulas_test::reference(int32_t k) {
    const int64_t R = S(1), J = S(2), I = S(3), E = S(6), K8 = S(8);
    struct pair_def {
        // The formula number, then the coefficient numbers of the result and its two operands.
        int32_t k, result, x, y;
    };
    // Element differences of two operands of the same shape.
    static const pair_def differences[] = {{13, 41, 28, 29}, {14, 42, 16, 1},  {16, 44, 5, 18},  {17, 45, 4, 17},
                                           {18, 46, 9, 22},  {19, 47, 8, 21},  {20, 48, 7, 20},  {21, 49, 6, 19},
                                           {22, 50, 11, 23}, {23, 51, 10, 24}, {24, 52, 26, 14}, {25, 53, 25, 27},
                                           {38, 60, 35, 13}};
    for (const auto& d : differences) {
        if (d.k != k) continue;
        for (std::size_t n = 0; n < A(d.result).v.size(); ++n) A(d.result).v[n] = A(d.x).v[n] - A(d.y).v[n];
        return d.result;
    }
    // Rates 100 (x/y - 1).
    static const pair_def rates[] = {{83, 75, 28, 29}, {84, 76, 16, 1}, {86, 78, 7, 20}, {87, 79, 6, 19},
                                     {88, 80, 9, 22},  {89, 81, 8, 21}, {90, 82, 11, 23}, {91, 83, 10, 24},
                                     {92, 84, 5, 18},  {93, 85, 4, 17}, {94, 86, 26, 14}, {95, 87, 25, 27}};
    for (const auto& d : rates) {
        if (d.k != k) continue;
        for (std::size_t n = 0; n < A(d.result).v.size(); ++n) A(d.result).v[n] = rate(A(d.x).v[n], A(d.y).v[n]);
        return d.result;
    }
    // Blocks (d, t) of NVPP, NVGP and NVIP over S3 x S1.
    struct block_def {
        // Here from is the source coefficient, and d and t are the fixed third and fourth indices
        // of the block written. Formula 72, for example, copies coefficient 19 into coefficient 72
        // at (i, r, 2, 1).
        int32_t k, result, from, d, t;
    };
    static const block_def blocks[] = {{71, 72, 20, 1, 1}, {72, 72, 19, 2, 1}, {73, 72, 48, 1, 2}, {74, 72, 49, 2, 2},
                                       {75, 73, 22, 1, 1}, {76, 73, 21, 2, 1}, {77, 73, 46, 1, 2}, {78, 73, 47, 2, 2},
                                       {79, 74, 23, 1, 1}, {80, 74, 24, 2, 1}, {81, 74, 50, 1, 2}, {82, 74, 51, 2, 2}};
    for (const auto& b : blocks) {
        if (b.k != k) continue;
        for (int64_t r = 1; r <= R; ++r)
            for (int64_t i = 1; i <= I; ++i) A(b.result)(i, r, b.d, b.t) = A(b.from)(i, r);
        return b.result;
    }
    // Blocks of NVFP at the rows of S6 (subset 4) or S3 (subset 5); from 0 writes zeros.
    static const block_def nvfp[] = {{63, 4, 16, 1, 1}, {64, 4, 0, 2, 1}, {65, 5, 18, 1, 1}, {66, 5, 17, 2, 1},
                                     {67, 4, 43, 1, 2}, {68, 4, 0, 2, 2}, {69, 5, 44, 1, 2}, {70, 5, 45, 2, 2}};
    for (const auto& b : nvfp) {
        if (b.k != k) continue;
        // In this table result holds the map number, 4 or 5, and not a coefficient: it selects
        // both the loop length and the map that places each row. The coefficient written is 71 for
        // all eight rows.
        const int64_t n = b.result == 4 ? E : I;
        for (int64_t r = 1; r <= R; ++r)
            for (int64_t j = 1; j <= J; ++j)
                for (int64_t e = 1; e <= n; ++e) A(71)(M(b.result, e), j, r, b.d, b.t) = b.from ? A(b.from)(e, j, r) : 0.0;
        return 71;
    }
    // Columns or slabs at a position of the last index.
    struct slab_def {
        // The source fills position at of the result's last index, multiplied by sign.
        int32_t k, result, from, at, sign;
    };
    static const slab_def slabs[] = {{28, 56, 31, 1, 1}, {29, 56, 35, 2, 1}, {30, 56, 33, 3, 1}, {31, 56, 39, 4, 1},
                                     {32, 56, 40, 5, -1}, {35, 59, 57, 1, 1}, {36, 59, 58, 2, 1}, {37, 59, 13, 3, 1},
                                     {39, 61, 3, 1, 1},  {40, 61, 60, 2, -1}, {60, 69, 37, 1, 1}};
    for (const auto& s : slabs) {
        if (s.k != k) continue;
        // With the first index fastest, one position of the last index is a contiguous run as long
        // as the whole source. A source of 6 values at position 3 therefore lands on offsets 12 to
        // 17.
        const std::size_t lead = A(s.from).v.size();
        for (std::size_t n = 0; n < lead; ++n) A(s.result).v[n + lead * (s.at - 1)] = s.sign * A(s.from).v[n];
        return s.result;
    }
    // Returns 0 for n = 0 without calling term, which is the value expected of a sum over an
    // emptied set.
    const auto sum_over = [](int64_t n, const std::function<double(int64_t)>& term) {
        double t = 0.0;
        for (int64_t x = 1; x <= n; ++x) t += term(x);
        return t;
    };
    switch (k) {
        case 1: case 3: case 5: {
            // Formula 1 gives 30 = 6 + 7, formula 3 gives 32 = 8 + 9 and formula 5 gives 34 = 10 +
            // 11.
            const int32_t res = 30 + (k - 1), x = 6 + (k - 1);
            for (int64_t r = 1; r <= R; ++r)
                for (int64_t i = 1; i <= I; ++i) A(res)(i, r) = A(x)(i, r) + A(x + 1)(i, r);
            return res;
        }
        case 2: case 4: case 6: {
            const int32_t res = 29 + k, x = 28 + k;
            for (int64_t r = 1; r <= R; ++r) A(res)(r) = sum_over(I, [&](int64_t i) { return A(x)(i, r); });
            return res;
        }
        // Formulas 7 and 8 both write into coefficient 36, at the positions given by map 4 and map
        // 5. Each must leave the positions it does not name as they were.
        case 7:
            for (int64_t r = 1; r <= R; ++r)
                for (int64_t j = 1; j <= J; ++j)
                    for (int64_t e = 1; e <= E; ++e) A(36)(M(4, e), j, r) = A(2)(e, j, r);
            return 36;
        case 8:
            for (int64_t r = 1; r <= R; ++r)
                for (int64_t j = 1; j <= J; ++j)
                    for (int64_t i = 1; i <= I; ++i) A(36)(M(5, i), j, r) = A(4)(i, j, r) + A(5)(i, j, r);
            return 36;
        case 9:
            for (int64_t r = 1; r <= R; ++r)
                for (int64_t j = 1; j <= J; ++j) A(37)(j, r) = sum_over(K8, [&](int64_t q) { return A(36)(q, j, r); });
            return 37;
        case 10:
            for (int64_t r = 1; r <= R; ++r)
                for (int64_t e = 1; e <= E; ++e) A(38)(e, r) = sum_over(J, [&](int64_t j) { return A(1)(e, j, r); });
            return 38;
        case 11:
            for (int64_t r = 1; r <= R; ++r) {
                double first = 0.0, second = 0.0;
                for (int64_t s = 1; s <= R; ++s) first += sum_over(S(5), [&](int64_t q) { return A(26)(M(2, q), r, s); });
                // Coefficient 26 is indexed by commodity, so the margin good goes through map 1,
                // while 15 is indexed by the margin good's own position m.
                for (int64_t m = 1; m <= S(4); ++m)
                    second += sum_over(R, [&](int64_t s) { return A(26)(M(1, m), r, s); }) + A(15)(m, r);
                A(39)(r) = first + second;
            }
            return 39;
        case 12:
            for (int64_t s = 1; s <= R; ++s)
                A(40)(s) = sum_over(R, [&](int64_t r) { return sum_over(I, [&](int64_t i) { return A(27)(i, r, s); }); });
            return 40;
        case 15:
            for (int64_t r = 1; r <= R; ++r)
                for (int64_t j = 1; j <= J; ++j)
                    for (int64_t e = 1; e <= E; ++e) A(43)(e, j, r) = A(36)(M(4, e), j, r) - A(16)(e, j, r);
            return 43;
        case 26:
            for (int64_t r = 1; r <= R; ++r)
                for (int64_t i = 1; i <= I; ++i)
                    A(54)(i, r) = A(20)(i, r) + A(22)(i, r) + A(23)(i, r) +
                                  sum_over(J, [&](int64_t j) { return A(18)(i, j, r); });
            return 54;
        case 27:
            for (int64_t r = 1; r <= R; ++r)
                for (int64_t i = 1; i <= I; ++i) {
                    // Searches map 1 backwards for the margin good that is commodity i. If the map
                    // holds 2 and 5, commodity 5 picks up 15 at position 2, and commodity 3 finds
                    // no match and adds 0.
                    double margins = 0.0;
                    for (int64_t j = 1; j <= S(4); ++j)
                        if (M(1, j) == i) margins += A(15)(j, r);
                    A(55)(i, r) = sum_over(R, [&](int64_t s) { return A(14)(i, r, s); }) + A(54)(i, r) + margins;
                }
            return 55;
        case 33:
            for (int64_t r = 1; r <= R; ++r) A(57)(r) = sum_over(E, [&](int64_t e) { return A(38)(e, r); }) - A(13)(r);
            return 57;
        case 34:
            for (int64_t r = 1; r <= R; ++r) {
                double t = 0.0;
                for (int64_t j = 1; j <= J; ++j) {
                    for (int64_t i = 1; i <= I; ++i) t += A(41)(i, j, r) + A(44)(i, j, r) + A(45)(i, j, r);
                    for (int64_t e = 1; e <= E; ++e) t += A(42)(e, j, r) + A(43)(e, j, r);
                }
                for (int64_t i = 1; i <= I; ++i)
                    for (int32_t c = 46; c <= 51; ++c) t += A(c)(i, r);
                // Region r is the second index of 52 but the third of 53, so the two terms run
                // over opposite sides of the region pairs.
                for (int64_t s = 1; s <= R; ++s)
                    for (int64_t i = 1; i <= I; ++i) t += A(52)(i, r, s) + A(53)(i, s, r);
                A(58)(r) = t;
            }
            return 58;
        case 41: case 42:
            for (int64_t r = 1; r <= R; ++r)
                for (int64_t j = 1; j <= S(k == 41 ? 4 : 5); ++j) {
                    const int64_t i = M(k == 41 ? 1 : 2, j);
                    // The result is stored with the region first and the commodity last. Formula
                    // 41 covers the margin goods and adds 15; formula 42 covers the commodities of
                    // map 2 and has no such term.
                    A(62)(r, 1, i) = sum_over(R, [&](int64_t s) { return A(26)(i, r, s); }) + (k == 41 ? A(15)(j, r) : 0.0);
                }
            return 62;
        case 43:
            for (int64_t r = 1; r <= R; ++r)
                for (int64_t i = 1; i <= I; ++i) A(62)(r, 2, i) = -sum_over(R, [&](int64_t s) { return A(27)(i, s, r); });
            return 62;
        case 44: case 45: case 46: case 47: case 48: case 49: {
            static const int32_t res[] = {63, 63, 64, 64, 65, 65}, from[] = {14, 52, 27, 53, 26, 27};
            const auto n = static_cast<std::size_t>(k - 44);
            for (int64_t s = 1; s <= R; ++s)
                for (int64_t r = 1; r <= R; ++r)
                    for (int64_t i = 1; i <= I; ++i)
                        A(res[n])(i, r, s, 1 + k % 2) = A(from[n])(i, r, s) - (k == 49 ? A(26)(i, r, s) : 0.0);
            return res[n];
        }
        // Clears all of 66 first because formula 52 writes column 2 only at the rows of map 1; the
        // other rows of that column keep this zero.
        case 50:
            for (double& x : A(66).v) x = 0.0;
            return 66;
        case 51: case 55: case 56: case 58: case 59: {
            const int32_t res = k == 51 ? 66 : k < 57 ? 67 : 68;
            const int32_t from = k == 51 ? 54 : k == 55 ? 20 : k == 56 ? 22 : k == 58 ? 19 : 21;
            // Formula 51 writes position 1 of 66. In 67 and 68 position 1 belongs to formulas 54
            // and 57, so the copies go to position 2 (55 and 58) or 3 (56 and 59).
            const int64_t at = k == 51 ? 1 : k == 55 || k == 58 ? 2 : 3;
            for (int64_t r = 1; r <= R; ++r)
                for (int64_t i = 1; i <= I; ++i) A(res)(i, at, r) = A(from)(i, r);
            return res;
        }
        case 52:
            for (int64_t r = 1; r <= R; ++r)
                for (int64_t m = 1; m <= S(4); ++m) A(66)(M(1, m), 2, r) = A(15)(m, r);
            return 66;
        case 53:
            for (int64_t r = 1; r <= R; ++r)
                for (int64_t i = 1; i <= I; ++i) A(66)(i, 3, r) = sum_over(R, [&](int64_t s) { return A(14)(i, r, s); });
            return 66;
        case 54: case 57:
            for (int64_t r = 1; r <= R; ++r)
                for (int64_t i = 1; i <= I; ++i)
                    A(k == 54 ? 67 : 68)(i, 1, r) = sum_over(J, [&](int64_t j) { return A(k == 54 ? 18 : 17)(i, j, r); });
            return k == 54 ? 67 : 68;
        case 61:
            for (int64_t r = 1; r <= R; ++r)
                for (int64_t j = 1; j <= J; ++j) A(69)(j, r, 2) = sum_over(I, [&](int64_t i) { return A(41)(i, j, r); });
            return 69;
        case 62:
            for (int64_t r = 1; r <= R; ++r)
                for (int64_t i = 1; i <= I; ++i)
                    A(70)(i, r) = guarded(A(55)(i, r), sum_over(R, [&](int64_t s) { return A(25)(i, s, r); }) + A(54)(i, r));
            return 70;
        // Stands apart from the table of rates because its first operand is picked out of 36
        // through map 4, so the two operands do not match element by element.
        case 85:
            for (int64_t r = 1; r <= R; ++r)
                for (int64_t j = 1; j <= J; ++j)
                    for (int64_t e = 1; e <= E; ++e) A(77)(e, j, r) = rate(A(36)(M(4, e), j, r), A(16)(e, j, r));
            return 77;
        // The formulas that follow write only selected positions of 88 and 89, so the zeros must
        // be in place before them.
        case 96: case 98:
            for (double& x : A(k == 96 ? 88 : 89).v) x = 0.0;
            return k == 96 ? 88 : 89;
        case 97:
            for (int64_t r = 1; r <= R; ++r)
                for (int64_t m = 1; m <= S(4); ++m) A(88)(M(1, m), r) = A(15)(m, r);
            return 88;
        case 99:
            for (int64_t r = 1; r <= R; ++r)
                for (int64_t j = 1; j <= J; ++j)
                    for (int64_t q = 1; q <= K8; ++q) A(89)(M(11, q), M(9, j), r) = A(36)(q, j, r);
            return 89;
        case 100:
            for (int64_t r = 1; r <= R; ++r)
                for (int64_t j = 1; j <= J; ++j)
                    A(89)(M(12, 1), M(9, j), r) = sum_over(I, [&](int64_t i) { return A(41)(i, j, r); });
            return 89;
        case 101: case 102: case 103: case 104: case 105: case 106: case 107: case 108: {
            // Formulas 101 to 108 each fill one column, named by the first entry of maps 18 to 25:
            // k = 101 reads map 18 and k = 108 reads map 25.
            const int64_t col = M(17 + (k - 100), 1);
            for (int64_t r = 1; r <= R; ++r)
                for (int64_t i = 1; i <= I; ++i) {
                    // With second set, s runs over the second index and r is fixed in the third;
                    // otherwise s runs over the third index and r is fixed in the second.
                    const auto over_s = [&](int32_t c, bool second) {
                        return sum_over(R, [&](int64_t s) { return second ? A(c)(i, s, r) : A(c)(i, r, s); });
                    };
                    const auto over_j = [&](int32_t c) { return sum_over(J, [&](int64_t j) { return A(c)(i, j, r); }); };
                    double v = 0.0;
                    switch (k) {
                        case 101: v = A(32)(i, r); break;
                        case 102: v = A(30)(i, r); break;
                        case 103: v = A(34)(i, r); break;
                        // Formula 97 has already spread 15 over the commodity rows of 88, with
                        // zeros elsewhere, so no search through map 1 is needed here.
                        case 104: v = over_s(26, false) + A(88)(i, r); break;
                        case 105: v = -A(48)(i, r) - A(46)(i, r) - A(50)(i, r) - over_s(52, false) - over_j(44); break;
                        case 106: v = -A(49)(i, r) - A(47)(i, r) - A(51)(i, r) - over_j(45); break;
                        case 107: v = -over_s(53, true); break;
                        // Map 24 names the column that formula 107 has just written, so 107 must
                        // run first. That column holds minus the sum of 53, and subtracting it
                        // adds the sum back.
                        case 108:
                            v = -A(19)(i, r) - A(21)(i, r) - A(24)(i, r) - over_j(17) - A(89)(M(13, i), M(24, 1), r);
                            break;
                    }
                    A(89)(M(13, i), col, r) = v;
                }
            return 89;
        }
        case 109: case 112:
            for (int64_t r = 1; r <= R; ++r)
                for (int64_t i = 1; i <= I; ++i) {
                    const double supply = sum_over(J, [&](int64_t j) { return A(28)(i, j, r); });
                    if (k == 109) {
                        // The balance is the supply less the whole row of 89 for commodity i,
                        // summed over all its S(23) columns.
                        A(90)(i, r) = supply - sum_over(S(23), [&](int64_t c) { return A(89)(M(13, i), c, r); });
                    } else {
                        // Formula 112 turns the balance left by 109 into a percentage in place: a
                        // balance of 3 on a supply of 200 becomes 1.5. It relies on the snapshot
                        // still holding the result of 109.
                        A(90)(i, r) = guarded(100.0 * A(90)(i, r), supply);
                    }
                }
            return 90;
        case 110: case 111:
            for (int64_t r = 1; r <= R; ++r)
                for (int64_t j = 1; j <= J; ++j) {
                    const double output = sum_over(I, [&](int64_t i) { return A(28)(i, j, r); });
                    if (k == 110) {
                        // The counterpart of formula 109 along the other index: the column of 89
                        // for activity j is summed over its S(24) rows.
                        A(91)(j, r) = output - sum_over(S(24), [&](int64_t w) { return A(89)(w, M(9, j), r); });
                    } else {
                        A(91)(j, r) = guarded(100.0 * A(91)(j, r), output);
                    }
                }
            return 91;
    }
    // The 0 returned after this matches no coefficient number, so the caller's comparison with
    // csno would report the formula too.
    ADD_FAILURE() << "no reference for formula " << k;
    return 0;
}

// Every formula in turn, with the zero-divide values the sequencers set before them.
void ormaview_formulas_test::check_every_formula() {
    // The order matters: nothing is reset between formulas, so later ones work on what earlier
    // ones left in storage.
    for (int32_t k = 1; k <= ormaview::formula_count; ++k) {
        SCOPED_TRACE("formula " + std::to_string(k));
        // Both sides get the same values. From here a share with a zero denominator is 0; at 109
        // this also undoes the 1 set at 83, which would otherwise reach formulas 111 and 112.
        if (k == 62 || k == 109) zdz = ndz = pvinc1::run().zdzval = pvinc1::run().ndzval = 0.0f;
        // With 1 for 0/0, a rate between two zeros is 100 * (1 - 1) = 0, meaning no change,
        // instead of -100.
        if (k == 83) zdz = pvinc1::run().zdzval = 1.0f;
        snapshot();
        const ormaview::formula_row& f = ormaview::formula(k);
        ASSERT_EQ(f.number, k);
        ormaview::compute(f, 0, errmes);
        const int32_t result = reference(k);
        // Checks that the program's table names the same result coefficient as the reference; the
        // loop below exempts only that one from the exact comparison.
        EXPECT_EQ(result, f.csno);
        for (int32_t c = 1; c <= 91; ++c) {
            const std::span<float> got = values(c);
            for (std::size_t n = 0; n < got.size(); ++n) {
                const double want = A(c).v[n];
                if (c != result) {
                    // Exact equality is right here: the expected value is the same float widened
                    // to double, which loses nothing.
                    ASSERT_EQ(static_cast<double>(got[n]), want) << "coefficient " << c << " changed at " << n;
                } else {
                    // The program's values are floats, so the tolerance has an absolute part for
                    // results near 0 and a relative one for large results: for 1000 it is about
                    // 0.0101.
                    ASSERT_NEAR(got[n], want, 1e-4 + 1e-5 * std::fabs(want)) << "coefficient " << c << " at " << n;
                }
            }
        }
    }
}

TEST_F(ormaview_formulas_test, every_formula_matches_its_reference_and_writes_nothing_else) { check_every_formula(); }

// The same with sets emptied: loops over them write nothing and sums over them are 0.
TEST_F(ormaview_formulas_test, empty_sets_leave_their_loops_empty_and_their_sums_zero) {
    struct emptied {
        const char* what;
        std::vector<int32_t> sets;
    };
    // The commodities are emptied along with sets 4 and 5, because maps 1 and 2 lead from those
    // two into set 3 and would have nothing to point to.
    const emptied cases[] = {{"regions", {1}},    {"activities", {2}}, {"commodities", {3, 4, 5}},
                             {"margin goods", {4}}, {"other goods", {5}}, {"endowments", {6}}};
    for (const emptied& c : cases) {
        SCOPED_TRACE(c.what);
        restart([&](std::vector<int32_t>& sizes) {
            for (int32_t s : c.sets) sizes[static_cast<std::size_t>(s)] = 0;
        });
        // Makes sure the program itself sees the set as empty; otherwise the case would pass
        // without testing anything new.
        ASSERT_EQ(mrmgcom1::vars().ssz(c.sets[0]), 0);
        // The allocation made in SetUp was for the full sets, so the coefficients are laid out
        // again for the changed sizes.
        allocate_all();
        // Starts each case with equal zero-divide values on both sides, whatever the case before
        // left behind.
        zdz = ndz = pvinc1::run().zdzval = pvinc1::run().ndzval = 0.0f;
        check_every_formula();
        // A failed ASSERT inside check_every_formula returns only from that function, so the loop
        // has to stop here itself.
        if (HasFatalFailure()) return;
    }
}

}  // namespace
