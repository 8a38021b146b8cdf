// The row appends of the submatrix routines: the zero rule in both modes, the Newton error
// term, the Equations work file records of shocked columns, the right-hand sides formed
// during assembly against sums in double, and the end of a run whose count passes the
// largest 32-bit integer.
#include "equations/lhs_appends.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_passes.h"
#include "base/units.h"
#include "equations/lhs_spill.h"
#include "equations/lhs_store.h"
#include "model/solution_storage.h"
#include "runfiles/run_files.h"
#include "sparselu/mgmnz.h"
#include "support/run_state.h"

namespace {

using lhs_store::entry;
using lhs_store::store_entries;
using lhs_store::system_of;
using run_state::contains;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

void set_state(int32_t column, int32_t slot, const char* state) {
    auto& s = pvinc5::sol();
    s.shenv(column + int64_t{slot - 1} * s.mmncol) = state;
}

// The counts a submatrix routine keeps.
struct submatrix {
    int32_t smnz = 0, rhsnz = 0, strhnz = 0;
    int32_t ewkun = 0;
    bool strhs = false;
    int32_t kstep = 1;
    std::string errmes = fixed::blanks(60);
    // One row: (value, component) pairs of a variable whose columns follow ncolbf.
    void row(int32_t r, const std::vector<std::pair<float, int32_t>>& entries, int32_t nrowbf = 0, int32_t ncolbf = 0,
             bool newton = false) {
        std::vector<float> ent;
        std::vector<int32_t> icn;
        for (const auto& [v, c] : entries) {
            ent.push_back(v);
            icn.push_back(c);
        }
        auto nz = static_cast<int32_t>(ent.size());
        mganz2w(nz, nz, r, ent, icn, nrowbf, ncolbf, smnz, kstep, rhsnz, ewkun, strhs, strhnz, newton, errmes);
        EXPECT_EQ(nz, 0);
    }
};

class LhsAppends : public run_state::dir_test {};

TEST_F(LhsAppends, ZeroRuleInBothModes) {
    // Column 1 endogenous (LHS column 7), column 2 shocked by 2.
    struct rule {
        const char* what;
        float value;
        bool kzc, fmrhsc;
        int32_t column;
        bool stored, to_rhs;
    };
    const std::vector<rule> rules{
        {"+0 plain", 0.0f, false, false, 1, false, false},
        {"-0 plain", -0.0f, false, false, 1, false, false},
        {"NaN plain", nan, false, false, 1, true, false},
        {"+0 plain with KZC", 0.0f, true, false, 1, true, false},
        {"-0 plain with KZC", -0.0f, true, false, 1, true, false},
        {"+0 of a shocked column plain with KZC", 0.0f, true, false, 2, true, false},
        {"+0 endogenous with FMRHSC", 0.0f, false, true, 1, false, false},
        {"-0 endogenous with FMRHSC and KZC", -0.0f, true, true, 1, true, false},
        {"+0 shocked with FMRHSC and KZC", 0.0f, true, true, 2, false, false},
        {"NaN shocked with FMRHSC", nan, false, true, 2, false, true},
        {"NaN endogenous with FMRHSC", nan, false, true, 1, true, false},
        {"1.5 exogenous unshocked with FMRHSC", 1.5f, false, true, 3, false, false},
        {"1.5 exogenous unshocked plain", 1.5f, false, false, 3, true, false},
    };
    for (const rule& r : rules) {
        SCOPED_TRACE(r.what);
        run_state::reset_all();
        system_of(2, 3, 0, 10);
        set_state(2, 1, "s");
        set_state(3, 1, "x");
        pvinc5::sol().xshock(2) = 2.0f;
        pvinc5::sol().lhsmap(1) = 7;
        pvinc1::run().kzc = r.kzc;
        pvinc1::run().fmrhsc = r.fmrhsc;
        submatrix m;
        m.row(2, {{r.value, r.column}});
        const int32_t lhs_column = r.fmrhsc ? 7 : r.column;
        const std::vector<entry> expected =
            r.stored ? std::vector<entry>{{r.value, 2, lhs_column}} : std::vector<entry>{};
        EXPECT_EQ(store_entries(), expected);
        EXPECT_EQ(m.smnz, r.stored ? 1 : 0);
        EXPECT_EQ(m.rhsnz, r.to_rhs ? 1 : 0);
        EXPECT_EQ(std::isnan(pvinc5::sol().cumcol(2)), r.to_rhs);
    }
}

TEST_F(LhsAppends, NewtonErrorTermAndEmptyRows) {
    system_of(3, 2, 0, 10);
    submatrix m;
    m.row(2, {{0.0f, 1}}, 0, 0, true);              // a zero error term: recorded, not stored
    m.row(3, {}, 0, 0, true);                       // nothing at all
    m.row(1, {{0.25f, 2}, {1.0f, 1}}, 0, 0, true);  // two entries: not a Newton row
    EXPECT_EQ(pvinc5::sol().newterr(2), 0.0f);
    EXPECT_EQ(pvinc5::sol().newterr(3), -1.0f);
    EXPECT_EQ(pvinc5::sol().newterr(1), -1.0f);
    EXPECT_EQ(store_entries(), (std::vector<entry>{{0.25f, 1, 2}, {1.0f, 1, 1}}));
    EXPECT_EQ(m.smnz, 2);
}

TEST_F(LhsAppends, ShockedColumnsGoToTheEquationsWorkFile) {
    // Variable of columns 3..5 (ncolbf 2) in the rows of an equation from row 4 (nrowbf 3).
    system_of(6, 5, 0, 10);
    set_state(4, 1, "s");
    set_state(5, 1, "s");
    pvinc5::sol().xshock(4) = 3.0f;
    pvinc5::sol().xshock(5) = -1.0f;
    pvinc5::sol().lhsmap(3) = 1;
    pvinc1::run().kzc = true;
    units::open_options o;
    o.status = units::file_status::scratch;
    o.form = units::file_form::unformatted;
    ASSERT_EQ(units::open(71, " ", o), 0);
    const auto records = [] {
        std::vector<entry> r;
        units::rewind(71);
        std::vector<std::byte> bytes;
        while (units::read_record(71, bytes) == 0) {
            entry e;
            EXPECT_EQ(bytes.size(), 12u);
            std::memcpy(&e.value, bytes.data(), 4);
            std::memcpy(&e.row, bytes.data() + 4, 4);
            std::memcpy(&e.col, bytes.data() + 8, 4);
            r.push_back(e);
        }
        units::rewind(71);
        return r;
    };
    submatrix m;
    m.ewkun = 71;
    m.strhs = true;
    // Plain mode: every entry stored, the nonzero ones of shocked columns recorded too.
    m.row(1, {{1.0f, 1}, {0.0f, 2}, {nan, 3}, {2.0f, 3}}, 3, 2);
    EXPECT_EQ(store_entries(), (std::vector<entry>{{1.0f, 4, 3}, {0.0f, 4, 4}, {nan, 4, 5}, {2.0f, 4, 5}}));
    EXPECT_EQ(records(), (std::vector<entry>{{nan, 4, 5}, {2.0f, 4, 5}}));
    EXPECT_EQ(m.strhnz, 2);
    // Forming the right-hand sides: records keep the whole-system column, the store gets
    // the LHS column.
    pvinc1::run().fmrhsc = true;
    mgmnz::vars().eqnz = 0;
    submatrix f;
    f.ewkun = 71;
    f.strhs = true;
    f.row(2, {{5.0f, 2}, {0.0f, 3}, {4.0f, 1}}, 3, 2);
    EXPECT_EQ(store_entries(), (std::vector<entry>{{4.0f, 5, 1}}));
    EXPECT_EQ(records(), (std::vector<entry>{{5.0f, 5, 4}}));
    EXPECT_EQ(f.strhnz, 1);
    EXPECT_EQ(f.rhsnz, 1);
    EXPECT_EQ(pvinc5::sol().cumcol(5), 15.0f);
    units::close(71, units::close_mode::remove);
}

// Random submatrices of a system whose columns are endogenous, shocked or neither, with two
// subtotals and three multi-step calculations: the right-hand sides formed during assembly
// equal the shocked columns times their shocks summed in double, slot by slot, and the
// store holds exactly the endogenous entries under their LHS columns, in order. The other
// calculations' right-hand sides are formed at the first step of calculation 1 only: at
// their own first step those planes hold the stored solution.
TEST_F(LhsAppends, RightHandSidesMatchDenseSums) {
    constexpr int32_t rows = 12, columns = 15, subtotals = 2;
    for (const auto& [kstep, kmstsl] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{1, 2}}) {
        for (const int32_t nmstsl : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "step " << kstep << " of calculation " << kmstsl << ", calculations "
                                            << nmstsl);
            run_state::reset_all();
            mgrun1::counters().kmstsl = kmstsl;
            system_of(rows, columns, subtotals, 400);
            auto& s = pvinc5::sol();
            s.nmstsl = nmstsl;
            pvinc1::run().fmrhsc = true;
            std::mt19937 random(17 + kstep * 3 + nmstsl);
            std::uniform_real_distribution<float> value(-2.0f, 2.0f);
            int32_t next_lhs = 0;
            for (int32_t j = 1; j <= columns; ++j) {
                const char* states[] = {"n", "s", "x"};
                const char* state = states[random() % 3];
                set_state(j, 1, state);
                s.xshock(j) = value(random);
                s.xshoc2(j) = value(random);
                s.xshoc3(j) = value(random);
                // A subtotal takes a shocked column or not; an unshocked column is "x" throughout.
                for (int32_t k = 1; k <= subtotals; ++k)
                    set_state(j, 1 + k, *state == 's' ? (random() % 2 ? "s" : "x") : state);
                s.lhsmap(j) = *state == 'n' ? ++next_lhs : 0;
            }
            // Submatrices: variables of 5 columns each, equations of 4 rows each.
            std::vector<double> dense(static_cast<std::size_t>(rows) * columns, 0.0);
            std::vector<entry> endogenous;
            submatrix m;
            m.kstep = kstep;
            int32_t shocked_nonzero = 0;
            for (int32_t equation = 0; equation < 3; ++equation) {
                for (int32_t variable = 0; variable < 3; ++variable) {
                    for (int32_t r = 1; r <= 4; ++r) {
                        std::vector<std::pair<float, int32_t>> entries;
                        for (int32_t c = 1; c <= 5; ++c) {
                            if (random() % 3 == 0) continue;
                            const float v = random() % 7 == 0 ? 0.0f : value(random);
                            entries.push_back({v, c});
                            const int32_t i = equation * 4 + r, j = variable * 5 + c;
                            if (v == 0.0f) continue;
                            dense[static_cast<std::size_t>((j - 1) * rows + i - 1)] += v;
                            const char state = s.shenv(j)[0];
                            if (state == 'n') endogenous.push_back({v, i, s.lhsmap(j)});
                            if (state == 's') ++shocked_nonzero;
                        }
                        m.row(r, entries, equation * 4, variable * 5);
                    }
                }
            }
            EXPECT_EQ(store_entries(), endogenous);
            EXPECT_EQ(m.smnz, static_cast<int32_t>(endogenous.size()));
            EXPECT_EQ(m.rhsnz, shocked_nonzero);
            const std::vector<pvinc5::column<float>*> shocks{&s.xshock, &s.xshoc2, &s.xshoc3};
            for (int32_t calc = 1; calc <= 3; ++calc) {
                const bool formed = calc == 1 || (kstep == 1 && kmstsl == 1 && nmstsl >= calc);
                for (int32_t slot = 1; slot <= 1 + subtotals; ++slot) {
                    for (int32_t i = 1; i <= rows; ++i) {
                        double expected = 0.0;
                        for (int32_t j = 1; j <= columns; ++j) {
                            if (s.shenv(j + int64_t{slot - 1} * columns)[0] != 's') continue;
                            expected += double{(*shocks[calc - 1])(j)} *
                                        dense[static_cast<std::size_t>((j - 1) * rows + i - 1)];
                        }
                        const float got =
                            calc == 1 ? s.cumcol(i + int64_t{slot - 1} * rows) : s.mstsol_at(i, slot, calc);
                        EXPECT_NEAR(got, formed ? expected : 0.0, 1e-5)
                            << "calculation " << calc << " slot " << slot << " row " << i;
                    }
                }
            }
        }
    }
}

TEST_F(LhsAppends, CountBeyondTheLargestIntegerEndsTheRun) {
    struct limit {
        const char* what;
        bool fmrhsc;
        const char* place;
    };
    for (const limit& l :
         {limit{"plain", false, "in the Equations Matrix"}, limit{"forming the RHS", true, "on the LHS"}}) {
        SCOPED_TRACE(l.what);
        run_state::reset_all();
        system_of(1, 1, 0, 4);
        pvinc1::run().fmrhsc = l.fmrhsc;
        // Only counted beyond the store: a spill of 2^31 entries is not the point here.
        run_files::vars().use2un = false;
        mgmnz::vars().eqnz = 2147483646;
        submatrix m;
        m.row(1, {{1.0f, 1}});  // the last count there is
        EXPECT_EQ(mgmnz::vars().eqnz, 2147483647);
        const auto o = run_state::fresh_run([&] { m.row(1, {{2.0f, 1}}); });
        EXPECT_EQ(o.status, 1);
        // Every line of the terminal starts with a blank.
        EXPECT_TRUE(contains(o.out, std::string(" \n  %% It seems that there are more than 2147483647 nonzeros ") +
                                        l.place + ".\n    At present KORVINE does not allow this.\n"))
            << o.out;
        EXPECT_TRUE(contains(o.out, "E-MMNZ too large")) << o.out;
    }
}

// Entries beyond the store go to the spill under the column the store would have held, and
// are counted; without a spill they are only counted.
TEST_F(LhsAppends, EntriesBeyondTheStoreAreSpilledAndCounted) {
    for (const bool fmrhsc : {false, true}) {
        for (const bool spills : {true, false}) {
            SCOPED_TRACE(testing::Message() << "FMRHSC " << fmrhsc << ", spill " << spills);
            run_state::reset_all();
            system_of(2, 3, 0, 2);
            for (int32_t j = 1; j <= 3; ++j) pvinc5::sol().lhsmap(j) = 10 + j;
            pvinc1::run().fmrhsc = fmrhsc;
            run_files::vars().use2un = spills;
            submatrix m;
            m.row(1, {{1.0f, 1}, {2.0f, 2}, {3.0f, 3}});
            m.row(2, {{4.0f, 2}});
            const int32_t offset = fmrhsc ? 10 : 0;
            EXPECT_EQ(store_entries(), (std::vector<entry>{{1.0f, 1, 1 + offset}, {2.0f, 1, 2 + offset}}));
            EXPECT_EQ(mgmnz::vars().eqnz, 4);
            EXPECT_EQ(m.smnz, 4);
            const auto& spill = lhs_spill::vars();
            ASSERT_EQ(spill.held, spills ? 2 : 0);
            if (!spills) continue;
            const auto spilled = [](int32_t k) {
                const lhs_spill::entry& e = lhs_spill::at(k);
                return entry{e.value, e.row, e.col};
            };
            EXPECT_EQ(spilled(1), (entry{3.0f, 1, 3 + offset}));
            EXPECT_EQ(spilled(2), (entry{4.0f, 2, 2 + offset}));
        }
    }
}

TEST_F(LhsAppends, SubmatrixCountLines) {
    struct count {
        int32_t lhsnz, rhsnz;
        const char* line;
    };
    const std::vector<count> counts{
        {3, 2, "     (There are 3 nonzeros on the LHS and 2 corresponding to shocks.)\n"},
        {3, 0, "     (Number of nonzeros is 3, all on the LHS.)\n"},
        {0, 2, "     (Number of nonzeros is 2, all corresponding to shocks.)\n"},
        {0, 0, "     (Number of nonzeros is 0.)\n"},
    };
    std::string errmes = fixed::blanks(60);
    for (const count& c : counts) {
        EXPECT_EQ(run_state::run([&] { mgenz2(c.lhsnz, c.rhsnz, errmes); }).out, c.line);
    }
    EXPECT_EQ(run_state::run([&] { mrecnz(12, errmes); }).out, "     (Number of nonzeros is 12.)\n");
}

}  // namespace
