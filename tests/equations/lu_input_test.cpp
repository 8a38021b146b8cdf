// The LU input of a step: the endogenous columns kept in place and renumbered, compared
// with the matrix rebuilt from its entries and the closure; the stops on an empty row or
// column and on a count of endogenous columns other than the equations', with their texts;
// the unpermuted order of the entries that a real LU48 analysis and factorisation left
// behind, and of a keep array built by hand; and the names of LHS columns.
#include "equations/lu_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "base/fixed_text.h"
#include "equations/mgsin1.h"
#include "lu_factors.h"
#include "model/solution_storage.h"
#include "support/run_state.h"
#include "tables/condensation_tables.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;

struct triple {
    int32_t col, row;
    float value;
};

// Variables of 2, 3 and 2 components: the first all endogenous, the second all exogenous,
// the third only its component 2.
struct closure {
    std::vector<int32_t> vectle{2, 3, 2};
    std::vector<int32_t> orendc{2, 0, 1};
    std::vector<int32_t> orendl{2};
    // Whole-system column -> LHS column, from the closure alone.
    std::map<int32_t, int32_t> lhs_columns() const { return {{1, 1}, {2, 2}, {7, 3}}; }
};

// The matrix in compressed columns over all 7 columns, entries of a column in the order given.
struct matrix {
    std::vector<float> a;
    std::vector<int32_t> irn, icn, colptr;
    explicit matrix(const std::vector<triple>& entries, int32_t columns = 7) {
        colptr.push_back(1);
        for (int32_t j = 1; j <= columns; ++j) {
            for (const triple& t : entries) {
                if (t.col != j) continue;
                a.push_back(t.value);
                irn.push_back(t.row);
            }
            colptr.push_back(static_cast<int32_t>(a.size()) + 1);
        }
        icn.assign(a.size(), -9);
    }
};

class LuInput : public run_state::test {
protected:
    run_state::outcome fill(matrix& m, int32_t nequat, int32_t isup26 = 0) {
        const closure c;
        name_the_closure_columns();
        nvflhm_arguments g;
        g.caller = "mg";
        g.nvar = 3;
        g.vectle = c.vectle;
        g.nequat = nequat;
        g.orendc = c.orendc;
        g.torndl = 1;
        g.orendl = c.orendl;
        g.a = m.a;
        g.icn = m.icn;
        g.irn = m.irn;
        g.colptr = m.colptr;
        g.isup26 = isup26;
        g.drowp = 100;
        return run_state::fresh_run([&] { nvflhm(g, nz, errmes); });
    }
    int32_t nz = -1;
    std::string errmes = fixed::blanks(70);

private:
    // The tables that name the closure's LHS columns in the structural diagnosis: variables
    // x(pair), y(trio), v(pair) of unnamed elements.
    static void name_the_closure_columns() {
        auto& m = mrmgcom1::vars();
        m.numst = 2;
        m.stnam = {"pair        ", "trio        "};
        m.stelst = {" ", " "};
        m.stadd = {1, 3};
        m.ssz = {2, 3};
        auto& t = pvinc1::vars();
        t.numcvc = 3;
        t.cvcnam = {"x", "y", "v"};
        t.cvcnin = {1, 1, 1};
        t.cvcstn = {1, 2, 1};
        t.cvcncp = {2, 3, 2};
        t.endcmp = {2, 0, 1};
        pvinc5::sol().endlst = {2};
    }
};

const std::vector<triple> square{{1, 2, 1.0f}, {1, 1, 2.0f}, {3, 3, 9.0f}, {2, 3, 3.0f}, {4, 1, 8.0f},
                                 {6, 2, 7.0f}, {7, 1, 4.0f}, {7, 2, 0.0f}, {7, 3, 5.0f}, {5, 2, 6.0f}};

TEST_F(LuInput, EndogenousColumnsKeptInPlaceAndRenumbered) {
    matrix m(square);
    const auto o = fill(m, 3);
    EXPECT_EQ(o.status, -1);
    EXPECT_EQ(o.out,
              " \n   (Total number of endogenous variables is 3.)\n"
              "   (Total number of nonzero entries \n    in the left hand side matrix is 6.)\n");
    // The same matrix rebuilt from its entries and the closure.
    const auto kept = closure().lhs_columns();
    std::vector<triple> expected;
    for (const auto& [whole, lhs] : kept) {
        for (const triple& t : square)
            if (t.col == whole) expected.push_back({lhs, t.row, t.value});
    }
    ASSERT_EQ(nz, static_cast<int32_t>(expected.size()));
    for (int32_t p = 0; p < nz; ++p) {
        const auto k = static_cast<std::size_t>(p);
        EXPECT_EQ(std::tie(m.icn[k], m.irn[k], m.a[k]), std::tie(expected[k].col, expected[k].row, expected[k].value));
    }
    EXPECT_EQ(std::vector<int32_t>(m.colptr.begin(), m.colptr.begin() + 4), (std::vector<int32_t>{1, 3, 4, 7}));
    EXPECT_FALSE(mgsin1::vars().lhsing);
}

TEST_F(LuInput, SystemsThatCannotBeFactorisedStopBeforeAnyLuWork) {
    // The terminal drops a line's trailing blanks.
    const std::string empty =
        " \n   LHS matrix must be structurally singular, because\n"
        "    at least one row or column contains no entries.\n"
        "   See above for detailed information about which row(s) and/or column(s).\n";
    const std::string count =
        "  **STOP since NENDOG is not equal to the number of equations.\n  DO NOT do LU decomposition.\n";
    struct system {
        const char* what;
        std::vector<triple> entries;
        int32_t nequat, isup26;
        std::string lines;  // empty: no stop
        const char* text;
        bool singular;
    };
    const std::vector<system> systems{
        {"an endogenous column without entries",
         {{1, 1, 1.0f}, {2, 2, 1.0f}, {5, 3, 1.0f}},
         3,
         0,
         empty,
         "E-One row or column of LHS matrix has no entries",
         true},
        {"a row with entries only in exogenous columns",
         {{1, 1, 1.0f}, {2, 1, 1.0f}, {7, 2, 1.0f}, {4, 3, 1.0f}},
         3,
         0,
         empty,
         "E-One row or column of LHS matrix has no entries",
         true},
        {"a row whose entries are all zero", {{1, 1, 1.0f}, {2, 2, 1.0f}, {7, 3, 0.0f}}, 3, 0, "", "", false},
        {"three endogenous columns, two equations",
         {{1, 1, 1.0f}, {2, 2, 1.0f}, {7, 1, 1.0f}},
         2,
         0,
         count,
         "E-NENDOG does not equal NEQUAT",
         false},
        {"the same allowed by ISUP26", {{1, 1, 1.0f}, {2, 2, 1.0f}, {7, 1, 1.0f}}, 2, 1, "", "", false},
    };
    for (const system& s : systems) {
        SCOPED_TRACE(s.what);
        run_state::reset_all();
        errmes = fixed::blanks(70);
        matrix m(s.entries);
        const auto o = fill(m, s.nequat, s.isup26);
        EXPECT_EQ(o.status, s.lines.empty() ? -1 : 1);
        EXPECT_TRUE(contains(o.out, s.lines)) << o.out;
        EXPECT_EQ(fixed::trim(errmes), s.text);
        EXPECT_EQ(mgsin1::vars().lhsing, s.singular);
    }
}

// Every entry of the LU arrays with its unpermuted row and column, as a sorted list.
std::vector<std::tuple<int32_t, int32_t, float>> sorted(std::vector<std::tuple<int32_t, int32_t, float>> v) {
    std::ranges::sort(v);
    return v;
}

TEST_F(LuInput, EntriesOfARealAnalysisGetTheirRowsAndColumnsBack) {
    for (const auto& entries : {lu_factors::three_blocks(), lu_factors::sparse_cycle()}) {
        const int32_t n = entries.back().col;
        lu_factors::factorised f = lu_factors::factorise(n, entries);
        const int32_t lhsnz = f.lhsnz();
        std::vector<int32_t> eqrow(f.irn.begin(), f.irn.begin() + 2 * lhsnz);
        std::vector<int32_t> eqcol(static_cast<std::size_t>(lhsnz), 0);
        mgolhs(lhsnz, lhsnz, n, eqrow, eqcol, static_cast<int32_t>(f.keep.size()), f.keep, errmes);
        std::vector<std::tuple<int32_t, int32_t, float>> got, original;
        for (int32_t p = 0; p < lhsnz; ++p) {
            const auto k = static_cast<std::size_t>(p);
            got.emplace_back(eqcol[k], eqrow[k], f.a[k]);
        }
        for (const auto& e : entries) original.emplace_back(e.col, e.row, e.value);
        EXPECT_EQ(sorted(got), sorted(original));
    }
}

// A keep array built by hand for N = 3: row i goes to position rowpos(i), pivot position j
// holds column colperm(j); the entries of a pivot column in the diagonal blocks come first
// in the LU arrays, those off them after all of those.
TEST_F(LuInput, KeepArrayBuiltByHandAndOnePointerShort) {
    const int32_t n = 3;
    const std::vector<int32_t> rowpos{2, 3, 1}, colperm{3, 1, 2};
    struct placed {
        int32_t row, col;
        bool diagonal;
    };
    const std::vector<placed> entries{{1, 3, true}, {3, 3, false}, {2, 1, true}, {1, 1, true},
                                      {3, 2, true}, {2, 2, false}, {1, 2, false}};
    std::vector<int32_t> keep(static_cast<std::size_t>(6 * n + 2 + 3), -7);
    std::vector<int32_t> eqrow;
    std::vector<placed> order;  // the entry at each position
    for (const bool diagonal : {true, false}) {
        for (int32_t j = 1; j <= n; ++j) {
            keep[static_cast<std::size_t>((diagonal ? 4 * n : 5 * n + 1) + j - 1)] =
                static_cast<int32_t>(order.size()) + 1;
            for (const placed& e : entries) {
                if (e.col != colperm[static_cast<std::size_t>(j - 1)] || e.diagonal != diagonal) continue;
                order.push_back(e);
                eqrow.push_back(rowpos[static_cast<std::size_t>(e.row - 1)]);
            }
        }
        keep[static_cast<std::size_t>((diagonal ? 4 * n : 5 * n + 1) + n)] = static_cast<int32_t>(order.size()) + 1;
    }
    for (int32_t i = 1; i <= n; ++i) {
        keep[static_cast<std::size_t>(i - 1)] = rowpos[static_cast<std::size_t>(i - 1)];
        keep[static_cast<std::size_t>(n + i - 1)] = colperm[static_cast<std::size_t>(i - 1)];
    }
    const auto nz = static_cast<int32_t>(order.size());
    const std::vector<int32_t> permuted_rows = eqrow;
    const std::vector<int32_t> good_keep = keep;
    eqrow.resize(2 * order.size());
    std::vector<int32_t> eqcol(order.size(), 0);
    mgolhs(nz, nz, n, eqrow, eqcol, static_cast<int32_t>(keep.size()), keep, errmes);
    for (std::size_t p = 0; p < order.size(); ++p) {
        EXPECT_EQ(eqrow[p], order[p].row) << p;
        EXPECT_EQ(eqcol[p], order[p].col) << p;
    }
    // Positions 2N+1 to 3N now hold the inverse row permutation.
    EXPECT_EQ(std::vector<int32_t>(keep.begin() + 2 * n, keep.begin() + 3 * n), (std::vector<int32_t>{3, 1, 2}));
    // The last pivot column's off-diagonal range one short: its last entry is left out.
    keep = good_keep;
    keep[static_cast<std::size_t>(5 * n + 1 + n)] -= 1;
    eqrow = permuted_rows;
    eqrow.resize(2 * order.size());
    const auto o =
        run_state::fresh_run([&] { mgolhs(nz, nz, n, eqrow, eqcol, static_cast<int32_t>(keep.size()), keep, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "  (EQCOL(7) is not positive.)\n")) << o.out;
    EXPECT_TRUE(contains(o.out, "E-EQCOL problem"));
}

// Model variables: p(regions) condensed and endogenous, z backsolved, q(goods) condensed
// with components 2 and 4 endogenous, t(regions) condensed and exogenous, w condensed and
// endogenous. Regions have named elements, goods do not.
TEST_F(LuInput, LhsColumnsNamedByVariableAndQuotedElements) {
    auto& m = mrmgcom1::vars();
    m.numst = 2;
    m.stnam = {"regions     ", "goods       "};
    m.stelst = {"k", " "};
    m.stadd = {1, 3};
    m.ssz = {2, 4};
    pvinc3::vars().stel = {"north       ", "south       "};
    m.numvc = 5;
    m.vcnam = {"p", "z", "q", "t", "w"};
    m.vcstat = {"c", "b", "c", "c", "c"};
    m.vcnind = {1, 0, 1, 1, 0};
    m.vcstn = {1, 2, 1};
    auto& c = pvinc1::vars();
    c.numcvc = 4;
    c.cvcncp = {2, 4, 2, 1};
    c.endcmp = {2, 2, 0, 1};
    pvinc5::sol().endlst = {2, 4};
    const std::vector<std::string> names{"p(\"north\")", "p(\"south\")", "q(2)", "q(4)", "w"};
    for (int32_t column = 1; column <= 5; ++column) {
        std::string coldesc = fixed::blanks(64);
        int32_t length = 0;
        mglhscoldesc(column, coldesc, length, errmes);
        EXPECT_EQ(coldesc.substr(0, static_cast<std::size_t>(length)), names[static_cast<std::size_t>(column - 1)]);
    }
}

}  // namespace
