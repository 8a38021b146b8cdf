// The LU28 road's edge cases: argument checks and their messages, duplicates, the block
// form of lower block triangular and irreducible matrices, the growth estimate, the
// refactorisation's pattern checks, zero pivots and stability ratios, and singular
// systems accepted with the aborts off.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "lu28_fixture.h"

namespace {

using lu28_fixture::entry;
using lu28_fixture::run;
using sparselu::lu28_blocks;
using sparselu::one_based;

class Lu28 : public testing::Test {
protected:
    // Tests here switch off lblock, grow or the aborts and do not restore them, so each test has
    // to start from a reset.
    void SetUp() override { lu28_blocks().reset(); }
};

// The terminal output of f.
template <class F>
std::string terminal_of(F&& f) {
    // The capture takes the standard output of the whole process and cannot be nested, so f must
    // not call terminal_of itself. Whatever f computes reaches the caller through its captured
    // references.
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

// Lines as the terminal shows them: each after one blank.
std::string shown(const std::vector<std::string>& lines) {
    std::string out;
    // An empty string still gives a line with its one blank: {"", "x"} becomes " \n x\n".
    for (const std::string& line : lines) out += " " + line + "\n";
    return out;
}

const std::vector<entry> two_by_two{{1, 1, 2.0f}, {1, 2, 1.0f}, {2, 1, 4.0f}, {2, 2, 3.0f}};

TEST_F(Lu28, ArgumentChecksInOrderWithTheirLines) {
    struct check {
        int32_t n;
        std::vector<entry> entries;
        int32_t licn, lirn, iflag;
        std::string line;
    };
    const std::vector<entry> three{{1, 1, 1.0f}, {2, 2, 1.0f}, {2, 1, 1.0f}};
    const std::string prefix = " Error return from LU28A because    ";
    const std::vector<check> checks{
        {0, {}, 10, 10, -8, prefix + "N OUT OF RANGE =          0"},
        {-3, three, 10, 10, -8, prefix + "N OUT OF RANGE =         -3"},
        {2, {}, 10, 10, -9, prefix + "NZ NON POSITIVE =          0"},
        {2, three, 2, 10, -10, prefix + "LICN TOO SMALL =          2"},
        {2, three, 10, 2, -11, prefix + "LIRN TOO SMALL =          2"},
    };
    // The first case has both N = 0 and no entries and expects -8, so N is checked before NZ.
    // Comparing the whole output also shows that the analysis stops at the first failed check and
    // prints a single line.
    for (const check& c : checks) {
        SCOPED_TRACE(c.line);
        run r(c.n, c.entries, c.licn, c.lirn);
        EXPECT_EQ(terminal_of([&] { r.analyse(); }), shown({c.line}));
        EXPECT_EQ(r.iflag, c.iflag);
    }
}

TEST_F(Lu28, FailuresOfTheBlockFormAndTheFactorisationEndWithTheirLine) {
    struct failure {
        std::vector<entry> entries;
        int32_t licn, iflag;
        std::vector<std::string> lines;
    };
    const std::string prefix = " Error return from LU28A because    ";
    const std::vector<entry> lower{{1, 1, 1.0f}, {2, 1, 1.0f}, {2, 2, 1.0f}};
    // The first matrix has an empty column 2, hence rank 1. The second has two blocks but no free
    // place beside its three entries. In the third, row 2 is twice row 1, so elimination leaves 4
    // - 2 * 2 = 0. The failing routine prints its own line before the one of LU28A.
    const std::vector<failure> failures{
        {{{1, 1, 1.0f}, {2, 1, 1.0f}}, 20, -1,
         {"Error return from MS23A since   MATRIX IS STRUCTURALLY SINGULAR, RANK =      1",
          prefix + "ERROR RETURN FROM MS23A/AD"}},
        {lower, 3, -7,
         {"Error return from MS23A since   LICN NOT BIG ENOUGH INCREASE BY      2",
          prefix + "ERROR RETURN FROM MS23A/AD"}},
        {{{1, 1, 1.0f}, {1, 2, 2.0f}, {2, 1, 2.0f}, {2, 2, 4.0f}}, 20, -2,
         {" ERROR RETURN FROM LU30A/AD BECAUSE MATRIX IS NUMERICALLY SINGULAR", prefix + "ERROR RETURN FROM LU30A/AD"}},
    };
    for (const failure& f : failures) {
        SCOPED_TRACE(f.lines.front());
        run r(2, f.entries, f.licn);
        EXPECT_EQ(terminal_of([&] { r.analyse(); }), shown(f.lines));
        EXPECT_EQ(r.iflag, f.iflag);
    }
}

TEST_F(Lu28, EveryIndexOutOfRangeIsReported) {
    run r(2, {{1, 1, 1.0f}, {3, 1, 2.5f}, {2, 2, 1.0f}, {1, 0, -1.0f}});
    const std::string out = terminal_of([&] { r.analyse(); });
    EXPECT_EQ(r.iflag, -12);
    // Row 3 is above N = 2 and column 0 is below 1. The check goes on after the first bad entry
    // and names each by its place in the input, counted from 1, under a single heading.
    EXPECT_EQ(out, shown({"", " Error return from LU28A because indices found out of range.", " ",
                          " Element number 2 with value 2.500000 is out of range with", "  indices 3 and 1.",
                          " Element number 4 with value -1.000000 is out of range with", "  indices 1 and 0."}));
}

TEST_F(Lu28, DuplicatesAreSummedAndFlaggedAfterASuccessfulFactorisation) {
    run r(2, {{1, 2, 1.0f}, {1, 2, 2.0f}, {2, 1, 1.0f}, {2, 2, 1.0f}});
    EXPECT_EQ(terminal_of([&] { r.analyse(); }),
              shown({"", " Duplicate element in position 1, 2 with value 2.000000."}));
    // Here the negative flag is a warning: the factors are complete, and the solve below uses
    // them.
    EXPECT_EQ(r.iflag, -14);
    // The largest element is taken after summing, 1 + 2 = 3; the largest single value given is 2.
    EXPECT_EQ(lu28_blocks().lu28h.themax, 3.0f);
    // The factors are those of [[0, 3], [1, 1]]: x = (1, 1) for b = (3, 2).
    const std::vector<float> x = r.solve({3.0f, 2.0f}, 1);
    EXPECT_FLOAT_EQ(x[0], 1.0f);
    EXPECT_FLOAT_EQ(x[1], 1.0f);
}

// Row i holds (i, i) = 2 and (i, i-1) = 1.
std::vector<entry> lower_bidiagonal(int32_t n) {
    // Every entry off the diagonal points to the row before, so the matrix is a chain of n blocks
    // of order 1 with 2n - 1 entries, 9 for n = 5.
    std::vector<entry> e;
    for (int32_t i = 1; i <= n; ++i) {
        e.push_back({i, i, 2.0f});
        if (i > 1) e.push_back({i, i - 1, 1.0f});
    }
    return e;
}

TEST_F(Lu28, LowerBlockTriangularMatrixGivesOneByOneBlocks) {
    // n blocks, each row's own entry in its block; the same with only two free places in
    // A/ICN, so the block form compacts its emptied places on the way.
    for (const int32_t licn : {0, 11}) {
        SCOPED_TRACE(licn);
        run r(5, lower_bidiagonal(5), licn);
        ASSERT_EQ(r.analyse(), 0);
        const sparselu::ms23b_block& m = lu28_blocks().ms23b;
        // num counts the blocks and large is the order of the largest one, here 1.
        EXPECT_EQ(m.num, 5);
        EXPECT_EQ(m.large, 1);
        EXPECT_EQ(r.blocks(), 5);
        EXPECT_EQ(lu28_blocks().idisp[0], 5);  // four off-diagonal entries
        for (int32_t i = 1; i <= 5; ++i) {
            EXPECT_EQ(r.keep(1, i), 1);               // LENR
            EXPECT_EQ(r.keep(5, i), i == 1 ? 0 : 1);  // LENOFF
            // The chain allows one order only: row i needs column i - 1 solved before it. The
            // natural order is therefore certain here, not just one of several valid results.
            EXPECT_EQ(std::abs(r.keep(2, i)), i);
            EXPECT_EQ(r.keep(2, i) < 0, i < 5);  // every block's end marked but the last
        }
        // The sums of the rows are 2, 3, 3, 3, 3 and those of the columns 3, 3, 3, 3, 2, so both
        // solutions are all ones. Each step, such as (3 - 1) / 2, is exact in float, which allows
        // comparing for equality.
        EXPECT_EQ(r.solve({2.0f, 3.0f, 3.0f, 3.0f, 3.0f}, 1), std::vector<float>(5, 1.0f));
        EXPECT_EQ(r.solve({3.0f, 3.0f, 3.0f, 3.0f, 2.0f}, 2), std::vector<float>(5, 1.0f));
    }
}

// ms23ax straight on rows stored from position 1.
struct block_form {
    int32_t n;
    std::vector<int32_t> icn, lenr, ip, iq, lenoff, iw, iw1;
    std::vector<float> a;
    std::array<int32_t, 2> idisp{};
    // The constructor packs the rows and calls ms23ax at once, so every member holds the routine's
    // output once the object exists. licn must be at least the number of entries, or the loop
    // below writes past the ends of icn and a.
    block_form(int32_t order, const std::vector<std::vector<int32_t>>& rows, int32_t licn)
        : n(order), icn(licn), lenr(order), ip(order), iq(order), lenoff(order), iw(5 * order), iw1(2 * order),
          a(licn) {
        int32_t p = 0;
        for (int32_t i = 0; i < order; ++i) {
            lenr[i] = static_cast<int32_t>(rows[i].size());
            for (const int32_t j : rows[i]) {
                icn[p] = j;
                // The value tells where the entry came from: row 3, column 1 gives 31. A test can
                // so follow an entry through the moves, as long as columns stay below 10.
                a[p++] = static_cast<float>(10 * (i + 1) + j);
            }
        }
        std::string errmes;
        sparselu::ms23ax(n, one_based(icn.data()), one_based(a.data()), licn, one_based(lenr.data()),
                         one_based(idisp.data()), one_based(ip.data()), one_based(iq.data()),
                         one_based(lenoff.data()), one_based(iw.data()), one_based(iw1.data()), errmes);
    }
};

TEST_F(Lu28, IrreducibleMatrixKeepsItsOrderAsOneBlock) {
    const block_form f(3, {{1, 2}, {2, 3}, {3, 1}}, 8);
    EXPECT_EQ(f.ip, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(f.iq, (std::vector<int32_t>{1, 2, 3}));
    // -1 in the first place marks a matrix that is a single block with no off-diagonal part,
    // instead of giving a length.
    EXPECT_EQ(f.lenoff[0], -1);
    EXPECT_EQ(f.idisp[0], 1);
    // The six entries are moved to the end of the eight places and so start at position 3, which
    // is index 2 in the comparison of icn below.
    EXPECT_EQ(f.idisp[1], 3);
    EXPECT_EQ(f.lenr, (std::vector<int32_t>{2, 2, 2}));
    EXPECT_EQ(std::vector<int32_t>(f.icn.begin() + 2, f.icn.end()), (std::vector<int32_t>{1, 2, 2, 3, 3, 1}));
    // The last place holds the entry of row 3, column 1, so the values moved together with their
    // column numbers.
    EXPECT_EQ(f.a[7], 31.0f);
    EXPECT_EQ(lu28_blocks().ms23b.large, 3);
}

TEST_F(Lu28, BlockFormMessagesWhenStructurallySingularOrShort) {
    // With abort set, a structurally singular matrix ends the routine with a message; bdms23 sets
    // this control to false.
    lu28_blocks().ms23b.abort = true;
    // The object is built inside the lambda whose output is captured but inspected after it, so it
    // has to outlive the lambda. A second emplace destroys the first object and builds a new one.
    std::optional<block_form> f;
    EXPECT_EQ(terminal_of([&] { f.emplace(3, std::vector<std::vector<int32_t>>{{1}, {1}, {1, 2, 3}}, 10); }),
              shown({"Error return from MS23A since   MATRIX IS STRUCTURALLY SINGULAR, RANK =      2"}));
    // The constructor does not hand on a return value, so the failure is read from idisp[0]: -1
    // for a singular structure and -2 for too little room. Rows 1 and 2 both have only column 1,
    // so just one of them can be matched, which with row 3 gives rank 2.
    EXPECT_EQ(f->idisp[0], -1);
    // Two blocks and no room beside the entries to move them.
    EXPECT_EQ(terminal_of([&] { f.emplace(2, std::vector<std::vector<int32_t>>{{1}, {1, 2}}, 3); }),
              shown({"Error return from MS23A since   LICN NOT BIG ENOUGH INCREASE BY      2"}));
    EXPECT_EQ(f->idisp[0], -2);
}

TEST_F(Lu28, WithoutBlockFormTheMatrixIsOneBlock) {
    // The matrix below is a bidiagonal chain, which would split into three blocks of order 1 with
    // this control on.
    lu28_blocks().lu28e.lblock = false;
    std::vector<entry> e{{1, 1, 2.0f}, {2, 1, 1.0f}, {2, 2, 2.0f}, {3, 2, 1.0f}, {3, 3, 2.0f}};
    run r(3, e);
    ASSERT_EQ(r.analyse(), 0);
    EXPECT_EQ(r.blocks(), 1);
    EXPECT_EQ(r.keep(5, 1), -1);
    // No off-diagonal entries are stored in front, so the factors' part starts at position 1.
    EXPECT_EQ(lu28_blocks().idisp[0], 1);
    EXPECT_EQ(r.solve({2.0f, 3.0f, 3.0f}, 1), std::vector<float>(3, 1.0f));
}

TEST_F(Lu28, GrowthEstimateAndThemax) {
    // Pivot (1,1) = 2; row 2 keeps the multiplier -2 and the pivot 3 - 2 = 1: largest
    // L row sum 2, largest U entry off the diagonal 1, THEMAX 4.
    run r(2, two_by_two);
    ASSERT_EQ(r.analyse(), 0);
    // Largest L row sum times largest off-diagonal U entry plus THEMAX: 2 * 1 + 4 = 6. The second
    // place holds THEMAX alone.
    EXPECT_EQ(r.w[0], 2.0f * 1.0f + 4.0f);
    EXPECT_EQ(r.w[1], 4.0f);
    lu28_blocks().lu28e.grow = false;
    run no_growth(2, two_by_two);
    ASSERT_EQ(no_growth.analyse(), 0);
    // Without the estimate w[0] keeps -7, the value it shows where the analysis writes nothing.
    EXPECT_EQ(no_growth.w[0], -7.0f);
    // The control is global, so it has to be turned on again before the next analysis, whose w[0]
    // is checked.
    lu28_blocks().lu28e.grow = true;
    run one(1, {{1, 1, -5.0f}});
    ASSERT_EQ(one.analyse(), 0);
    // The estimate is built from absolute values, so the entry -5 gives 5.
    EXPECT_EQ(one.w[0], 5.0f);
    EXPECT_EQ(one.w[1], -7.0f);  // untouched for N = 1
}

TEST_F(Lu28, Ms22aWithNoEntriesChangesNothing) {
    // The permutations swap both rows and columns and the work arrays hold marks of 9 and 8, so
    // any write despite the count of zero would show.
    std::vector<int32_t> icn{4, 5}, lenrow{0, 0}, ip{2, 1}, iq{2, 1}, iw(4, 9), iw1{8, 8};
    std::vector<float> a{1.0f, 2.0f};
    sparselu::ms22a(2, one_based(icn.data()), one_based(a.data()), 0, one_based(lenrow.data()),
                    one_based<const int32_t>(ip.data()), one_based<const int32_t>(iq.data()), one_based(iw.data()),
                    one_based(iw1.data()));
    EXPECT_EQ(icn, (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(a, (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(lenrow, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(iw, std::vector<int32_t>(4, 9));
    EXPECT_EQ(iw1, (std::vector<int32_t>{8, 8}));
}

TEST_F(Lu28, Ms22aPermutesRowsInPlaceAndRenumbersColumns) {
    // Old rows: 1 = {a:1, b:2}, 2 = {c:3}, 3 = {d:1, e:3}; new order 3, 1, 2; columns 3, 1, 2.
    std::vector<int32_t> icn{1, 2, 3, 1, 3}, lenrow{2, 1, 2}, ip{3, -1, 2}, iq{3, 1, 2}, iw(6), iw1(5);
    std::vector<float> a{10.0f, 11.0f, 20.0f, 30.0f, 31.0f};
    sparselu::ms22a(3, one_based(icn.data()), one_based(a.data()), 5, one_based(lenrow.data()),
                    one_based<const int32_t>(ip.data()), one_based<const int32_t>(iq.data()), one_based(iw.data()),
                    one_based(iw1.data()));
    EXPECT_EQ(a, (std::vector<float>{30.0f, 31.0f, 10.0f, 11.0f, 20.0f}));
    // New column j is old column iq[j], so old 3, 1, 2 become 1, 2, 3. Old row 3 with columns 1
    // and 3 comes first and reads 2, 1; its order within the row is kept. The negative entry in ip
    // is used by its absolute value.
    EXPECT_EQ(icn, (std::vector<int32_t>{2, 1, 2, 3, 1}));
    EXPECT_EQ(lenrow, (std::vector<int32_t>{2, 2, 1}));
}

TEST_F(Lu28, RefactorisationStopsAtOnceWhenTheAnalysisDroppedEntries) {
    run r(2, two_by_two);
    ASSERT_EQ(r.analyse(), 0);
    // The count is set by hand: nothing was dropped from this small matrix, but the
    // refactorisation looks only at the number.
    lu28_blocks().lu28h.ndrop = 3;
    r.n = 0;  // the check of N would give -11
    EXPECT_EQ(terminal_of([&] { r.refactorise(two_by_two); }),
              shown({"", " Error return from LU28B with IFLAG -15.", " 3 entries dropped from structure by LU28A."}));
    EXPECT_EQ(r.iflag, -15);
}

TEST_F(Lu28, RefactorisationArgumentChecks) {
    run r(2, two_by_two);
    ASSERT_EQ(r.analyse(), 0);
    const std::string prefix = " Error return from LU28B because    ";
    struct check {
        int32_t n;
        std::vector<entry> values;
        int32_t licn, iflag;
        std::string line;
    };
    // The flags differ from those of LU28A for the same faults: a bad N gives -11 here and -8
    // there, no entries -10 against -9, and a short LICN -9 against -10.
    const std::vector<check> checks{
        {0, two_by_two, r.licn, -11, prefix + "N OUT OF RANGE =          0"},
        {2, {}, r.licn, -10, prefix + "NZ NON POSITIVE =          0"},
        {2, two_by_two, 3, -9, prefix + "LICN TOO SMALL =          3"},
    };
    for (const check& c : checks) {
        SCOPED_TRACE(c.line);
        // Each check works on its own copy of the analysed run, so a changed n or licn does not
        // reach the next case.
        run again = r;
        again.n = c.n;
        again.licn = c.licn;
        EXPECT_EQ(terminal_of([&] { again.refactorise(c.values); }), shown({c.line}));
        EXPECT_EQ(again.iflag, c.iflag);
    }
}

TEST_F(Lu28, NewValuesOffThePatternAreRefused) {
    struct refusal {
        bool lblock;
        entry stray;
        int32_t iflag;
        std::vector<std::string> lines;
    };
    const std::vector<refusal> refusals{
        {true, {1, 2, 1.0f}, -13, {"", " (Is nonzero 1, 2 in zero off-diagonal block.)"}},
        {false, {1, 2, 1.0f}, -13, {"", " (Element 1, 2 was not in L/U pattern.)"}},
        {true,
         {4, 6, 1.0f},
         -12,
         {"", " Element 10 with value 1.000000 has", "  indices 4, 6 which are out of range."}},
    };
    // Entry (1, 2) lies above the diagonal. With blocks it falls into a block that must be zero;
    // as one block it is missing from the factors' pattern. The flag is the same and only the
    // message tells them apart. Column 6 exceeds the order, and the stray is element 10 because
    // nine valid entries precede it.
    for (const refusal& c : refusals) {
        SCOPED_TRACE(c.lines.back());
        lu28_blocks().lu28e.lblock = c.lblock;
        run r(5, lower_bidiagonal(5));
        ASSERT_EQ(r.analyse(), 0);
        std::vector<entry> values = lower_bidiagonal(5);
        values.push_back(c.stray);
        EXPECT_EQ(terminal_of([&] { r.refactorise(values); }), shown(c.lines));
        EXPECT_EQ(r.iflag, c.iflag);
    }
}

TEST_F(Lu28, MissingValuesBecomeZeroAndRepeatedOnesAreSummed) {
    run r(5, lower_bidiagonal(5));
    ASSERT_EQ(r.analyse(), 0);
    // (3, 2) missing, (4, 4) given as 1.5 + 0.5, values in reverse order.
    std::vector<entry> values;
    // Inserting at the front reverses the order. The 0.5 for (4, 4) is appended afterwards, so the
    // two parts of that value stand far apart in the input.
    for (const entry& e : lower_bidiagonal(5))
        if (!(e.row == 3 && e.col == 2))
            values.insert(values.begin(), e.row == 4 && e.col == 4 ? entry{4, 4, 1.5f} : e);
    values.push_back({4, 4, 0.5f});
    // The repeated entry gives the flag, and the missing one adds no flag of its own. As in the
    // analysis, -14 still leaves usable factors.
    EXPECT_EQ(r.refactorise(values), -14);
    // x = 1: row 3 is 2 alone, the others 3 (row 1: 2).
    EXPECT_EQ(r.solve({2.0f, 3.0f, 2.0f, 3.0f, 3.0f}, 1), std::vector<float>(5, 1.0f));
}

TEST_F(Lu28, ZeroPivotInRowFiveCannotBeReused) {
    // As one block the zero pivot is met in the middle of an elimination over all six rows, not in
    // a block of order 1.
    lu28_blocks().lu28e.lblock = false;
    run r(6, lower_bidiagonal(6));
    ASSERT_EQ(r.analyse(), 0);
    // The test stands on this pivot order: if another entry were the pivot of row 5, zeroing (5,
    // 5) would not give the expected message.
    ASSERT_EQ(r.keep(2, 5), 5);  // pivotal row 5 is row 5, its pivot (5, 5)
    ASSERT_EQ(r.keep(3, 5), 5);
    std::vector<entry> values = lower_bidiagonal(6);
    // Nothing lies above the diagonal, so eliminating column 4 adds nothing to (5, 5), and the
    // pivot stays exactly zero.
    for (entry& e : values)
        if (e.row == 5 && e.col == 5) e.value = 0.0f;
    EXPECT_EQ(terminal_of([&] { r.refactorise(values); }),
              shown({"", " (Cannot reuse pivots - singularity detected by LU30B in row 5.)",
                     " Error return from LU28B because    ERROR RETURN FROM LU30B/BD"}));
    EXPECT_EQ(r.iflag, -2);
}

TEST_F(Lu28, LeastStablePivotIsReportedUnlessTheThresholdExceedsOne) {
    // Pivot (1,1) of the analysis becomes 1e-6 against its row's 1.
    std::vector<entry> values = two_by_two;
    values[0].value = 1.0e-6f;
    struct case_ {
        float eps;
        int32_t iflag;
        float rmin;
    };
    // The pivot's ratio to the largest entry of its row is 1e-6 / 1. Below the threshold 1e-4 it
    // gives flag 1 and is kept in rmin. A threshold of 2 turns the check off: the flag is 0 and
    // rmin just equals eps.
    for (const case_ c : {case_{1.0e-4f, 1, 1.0e-6f}, case_{2.0f, 0, 2.0f}}) {
        lu28_blocks().lu28f.eps = c.eps;
        run r(2, two_by_two);
        ASSERT_EQ(r.analyse(), 0);
        EXPECT_EQ(r.refactorise(values), c.iflag);
        EXPECT_EQ(lu28_blocks().lu28f.rmin, c.rmin);
        // Taken over the new values 1e-6, 1, 4 and 3, so the tiny pivot does not change it.
        EXPECT_EQ(lu28_blocks().lu28h.themax, 4.0f);
    }
}

TEST_F(Lu28, DefaultsRestoreTheControlsAndLeaveTheResults) {
    // Every control gets a value other than its default, so one that the three routines leave
    // alone fails below. The counts and ranks get marks that must survive. big and irank share one
    // block but part ways: big is cleared and irank kept.
    sparselu::lu28_common& b = lu28_blocks();
    b.lu28e = {1, 2, false, false};
    b.lu28f.eps = 0.5f;
    b.lu28f.abort1 = b.lu28f.abort2 = false;
    b.lu28f.irank = 7;
    b.lu28h.nsrch = 3;
    b.lu28h.lbig = false;
    b.lu28h.ndrop = 4;
    b.lu30.abort3 = false;
    b.lu30.tol = 1.0f;
    b.lu30_results.big = 9.0f;
    b.lu30_results.irank = 8;
    b.lu30g.eps = 0.25f;
    b.ms23b.abort = true;
    b.ms23b.num = 5;
    sparselu::bdlu28();
    sparselu::bdlu30();
    sparselu::bdms23();
    EXPECT_TRUE(b.lu28e.lblock && b.lu28e.grow && b.lu28e.lp == 6 && b.lu28e.mp == 6);
    EXPECT_TRUE(b.lu28f.eps == 1.0e-4f && b.lu28f.abort1 && b.lu28f.abort2);
    EXPECT_TRUE(b.lu28h.nsrch == 32768 && b.lu28h.lbig);
    EXPECT_TRUE(b.lu30.abort3 && b.lu30.tol == 0.0f && b.lu30_results.big == 0.0f && b.lu30g.eps == 1.0e-4f);
    EXPECT_FALSE(b.ms23b.abort);
    // Results are not controls.
    EXPECT_EQ(b.lu28f.irank, 7);
    EXPECT_EQ(b.lu28h.ndrop, 4);
    EXPECT_EQ(b.lu30_results.irank, 8);
    EXPECT_EQ(b.ms23b.num, 5);
}

TEST_F(Lu28, SingularPivotsMustStaySingularWhenRefactorised) {
    // Row 2 = 2 row 1: numerically singular, accepted with abort2 off.
    lu28_blocks().lu28f.abort2 = false;
    const std::vector<entry> singular{{1, 1, 1.0f}, {1, 2, 2.0f}, {2, 1, 2.0f}, {2, 2, 4.0f}};
    run r(2, singular);
    ASSERT_EQ(r.analyse(), 2);
    std::vector<entry> scaled = singular;
    // Scaling by 3 keeps row 2 exactly twice row 1, as 12 - 2 * 6 = 0 has no rounding, so the
    // pivots without a value still fit.
    for (entry& e : scaled) e.value *= 3.0f;
    EXPECT_EQ(r.refactorise(scaled), 0);
    const std::vector<float> x = r.solve({3.0f, 6.0f}, 1);
    // The system has infinitely many solutions, so x is tested by the first equation, 3 x1 + 6 x2
    // = 3, and not by its components. The right-hand side (3, 6) is consistent, hence the zero
    // resid.
    EXPECT_FLOAT_EQ(3.0f * x[0] + 6.0f * x[1], 3.0f);
    EXPECT_EQ(lu28_blocks().lu28f.resid, 0.0f);
    // (2, 2) = 5 makes the matrix regular: the singular pivot cannot be reused.
    std::vector<entry> regular = singular;
    // The determinant becomes 5 - 2 * 2 = 1, so a nonzero value is left where the analysis
    // recorded no pivot.
    regular[3].value = 5.0f;
    const std::string out = terminal_of([&] { r.refactorise(regular); });
    EXPECT_NE(out.find(" (Cannot reuse pivots - singularity detected by LU30B in row 2.)"), std::string::npos) << out;
    EXPECT_EQ(r.iflag, -2);
}

}  // namespace
