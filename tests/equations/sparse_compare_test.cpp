// Comparison of two sparse matrices in compressed columns: equal matrices pass, and a
// changed value, a missing entry or an entry only in the second matrix are caught with the
// reports as listed, at most twenty of them.
#include "equations/sparse_compare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "support/run_state.h"

namespace {

using run_state::contains;

// A 3 x 3 matrix by columns: (1,1) 2, (3,1) 1; (1,2) 3; (2,3) -1, (3,3) 0.5.
struct matrix {
    std::vector<float> coef{2.0f, 1.0f, 3.0f, -1.0f, 0.5f};
    std::vector<int32_t> row{1, 3, 1, 2, 3};
    std::vector<int32_t> colpt{1, 3, 4};
    compressed_columns view() const { return {static_cast<int32_t>(coef.size()), coef, row, colpt}; }
};

class SparseCompare : public run_state::test {
protected:
    run_state::outcome compare(const matrix& m1, const matrix& m2, int32_t nrow = 3) {
        return run_state::fresh_run([&] { mgcsp(nrow, m1.view(), m2.view(), errmes); });
    }
    std::string errmes = fixed::blanks(70);
};

TEST_F(SparseCompare, EqualMatricesPass) {
    struct same {
        const char* what;
        matrix m1, m2;
    };
    matrix reordered;  // column 3's entries the other way round
    reordered.coef = {2.0f, 1.0f, 3.0f, 0.5f, -1.0f};
    reordered.row = {1, 3, 1, 3, 2};
    matrix explicit_zero;  // matrix 1 adds an explicit zero at (2,2)
    explicit_zero.coef = {2.0f, 1.0f, 3.0f, 0.0f, -1.0f, 0.5f};
    explicit_zero.row = {1, 3, 1, 2, 2, 3};
    explicit_zero.colpt = {1, 3, 5};
    for (const same& s : {same{"the same", {}, {}}, same{"entries of a column in another order", {}, reordered},
                          same{"an explicit zero only in matrix 1", explicit_zero, {}}}) {
        SCOPED_TRACE(s.what);
        const auto o = compare(s.m1, s.m2);
        EXPECT_EQ(o.status, -1);
        EXPECT_EQ(o.out, "");
        EXPECT_TRUE(fixed::is_blank(errmes));
    }
}

TEST_F(SparseCompare, DifferencesAreListedAndStopTheRun) {
    struct different {
        const char* what;
        matrix m2;
        std::string report;
    };
    matrix changed;
    changed.coef[2] = 4.0f;
    matrix missing;  // (3,1) gone, an entry at (2,1) instead
    missing.row[1] = 2;
    matrix twice;  // (1,2) twice in matrix 2, the first with another value
    twice.coef = {2.0f, 1.0f, 7.0f, 3.0f, -1.0f};
    twice.row = {1, 3, 1, 1, 2};
    twice.colpt = {1, 3, 5};
    const std::vector<different> cases{
        {"a changed value", changed,
         " \n  Entry number 3 in matrix 1 has a different value  in matrix 2.\n"
         "  This entry is equal to 3.000000 in matrix 1 but to 4.000000 in matrix 2.\n"
         "  This entry is in row 1 and column 2 of both matrices.\n"},
        {"a missing entry", missing,
         " \n  Entry number 2 in matrix 1 is not in matrix 2.\n  This entry is equal to 1.000000.\n"
         "  This entry is in row 3 and column 1 of matrix 1.\n"},
        {"the same row twice in a column, one with the value", twice,
         " \n  Entry number 3 in matrix 1 has a different value  in matrix 2.\n"
         "  This entry is equal to 3.000000 in matrix 1 but to 7.000000 in matrix 2.\n"
         "  This entry is in row 1 and column 2 of both matrices.\n"},
    };
    for (const different& d : cases) {
        SCOPED_TRACE(d.what);
        matrix m1;
        if (d.m2.coef.size() > m1.coef.size()) {  // keep nz1 >= nz2 with an explicit zero at (2,2)
            m1.coef = {2.0f, 1.0f, 3.0f, 0.0f, -1.0f, 0.5f};
            m1.row = {1, 3, 1, 2, 2, 3};
            m1.colpt = {1, 3, 5};
        }
        const auto o = compare(m1, d.m2);
        EXPECT_EQ(o.status, 4);
        EXPECT_EQ(o.out.substr(0, d.report.size()), d.report) << o.out;
        EXPECT_TRUE(contains(o.out, "(ERROR RETURN FROM ROUTINE:MGCSP)")) << o.out;
        EXPECT_EQ(fixed::trim(errmes), "E-Matrices not equal");
    }
}

TEST_F(SparseCompare, EntryOnlyInMatrixTwoIsCaughtByTheCount) {
    matrix added;  // a new entry at (2,2)
    added.coef = {2.0f, 1.0f, 3.0f, 9.0f, -1.0f, 0.5f};
    added.row = {1, 3, 1, 2, 2, 3};
    added.colpt = {1, 3, 5};
    const auto o = compare({}, added);
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(fixed::trim(errmes), "E-NZ problem");
    EXPECT_FALSE(contains(o.out, "Entry number")) << o.out;
}

TEST_F(SparseCompare, NanNeverMatchesAndAtMostTwentyAreListed) {
    // One column of 25 entries, every value different in matrix 2 (the first a NaN).
    matrix m1, m2;
    m1.coef.assign(25, 1.0f);
    m1.coef[0] = std::nanf("");
    m2.coef.assign(25, 2.0f);
    m1.row.clear();
    for (int32_t r = 1; r <= 25; ++r) m1.row.push_back(r);
    m2.row = m1.row;
    m1.colpt = m2.colpt = {1};
    const auto o = compare(m1, m2, 1);
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "  This entry is equal to NaN in matrix 1 but to 2.000000 in matrix 2.\n")) << o.out;
    std::size_t reports = 0;
    for (std::size_t at = o.out.find("Entry number"); at != std::string::npos; at = o.out.find("Entry number", at + 1))
        ++reports;
    EXPECT_EQ(reports, 20u);
    EXPECT_TRUE(contains(o.out, "Entry number 20 in matrix 1")) << o.out;
}

}  // namespace
