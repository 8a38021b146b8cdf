// The layout of the condensed system: the components and rows of every variable and equation
// block, the columns and rows before each and the totals, against a count made here from the
// argument sets directly; the capacities; the stops for an empty condensed system.
#include "equations/system_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "equations/condensed_layout.h"
#include "equations/layout_model.h"
#include "support/run_state.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;

// Components of an object from its own argument sets (reached through its start pointer),
// 0 when it has none in this program.
int64_t direct_size(int32_t nind, int32_t first, const mrmgcom1::column<int32_t>& stn, const std::string& pgch) {
    if (pgch != "y") return 0;
    int64_t n = 1;
    for (int32_t j = 0; j < nind; ++j) n *= mrmgcom1::vars().ssz(stn(first + j));
    return n;
}

struct expected_layout {
    std::vector<int32_t> size, before;
    int32_t total = 0;
};

// Gives every condensed object its own run of positions in object order and checks that
// the runs cover 1..total exactly once.
expected_layout tile(const std::vector<int64_t>& sizes, const mrmgcom1::column<std::string>& status) {
    expected_layout e;
    std::vector<int32_t> owner;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        e.size.push_back(static_cast<int32_t>(sizes[i]));
        e.before.push_back(static_cast<int32_t>(owner.size()));
        if (status(static_cast<int64_t>(i) + 1) != "c") continue;
        for (int64_t k = 0; k < sizes[i]; ++k) owner.push_back(static_cast<int32_t>(i));
    }
    e.total = static_cast<int32_t>(owner.size());
    return e;
}

expected_layout count_columns() {
    const auto& m = mrmgcom1::vars();
    std::vector<int64_t> sizes;
    for (int32_t v = 1; v <= m.numvc; ++v) sizes.push_back(direct_size(m.vcnind(v), m.vcstnp(v), m.vcstn, m.vcpgch(v)));
    return tile(sizes, m.vcstat);
}

expected_layout count_rows() {
    const auto& m = mrmgcom1::vars();
    std::vector<int64_t> sizes;
    for (int32_t e = 1; e <= m.numeq; ++e) sizes.push_back(direct_size(m.eqnind(e), m.eqstnp(e), m.eqstn, m.eqpgch(e)));
    return tile(sizes, m.eqstat);
}

class SystemLayout : public run_state::test {
protected:
    void SetUp() override {
        run_state::test::SetUp();
        layout_model::fill();
    }
    run_state::outcome layout(int32_t mmncol = 100, int32_t mmnrow = 100) {
        return run_state::fresh_run([&] { mgpreq(mmncol, mmnrow, totcol, totrow, errmes); });
    }
    void expect_layout() {
        const auto& m = mrmgcom1::vars();
        const expected_layout c = count_columns();
        const expected_layout r = count_rows();
        EXPECT_EQ(m.ncp.store(), c.size);
        EXPECT_EQ(m.colbf.store(), c.before);
        EXPECT_EQ(totcol, c.total);
        EXPECT_EQ(m.neq.store(), r.size);
        EXPECT_EQ(m.rowbf.store(), r.before);
        EXPECT_EQ(totrow, r.total);
    }
    int32_t totcol = -1, totrow = -1;
    std::string errmes = fixed::blanks(70);
};

TEST_F(SystemLayout, ColumnsAndRowsOfTheCondensedObjects) {
    ASSERT_EQ(layout().status, -1);
    expect_layout();
    // By hand: haul 1-6, level 7, ghost none, yield 8-9; the backsolved and the "B" variable
    // keep the running count. Rows: e_haul 1-6, e_level 7, e_yield 8-9.
    const auto& m = mrmgcom1::vars();
    EXPECT_EQ(m.ncp.store(), (std::vector<int32_t>{6, 2, 1, 0, 3, 2}));
    EXPECT_EQ(m.colbf.store(), (std::vector<int32_t>{0, 6, 6, 7, 7, 7}));
    EXPECT_EQ(totcol, 9);
    EXPECT_EQ(m.rowbf.store(), (std::vector<int32_t>{0, 6, 6, 7}));
    EXPECT_EQ(totrow, 9);
}

TEST_F(SystemLayout, StatusesAndProgramFlagsOfTheLastObjects) {
    struct variant {
        const char* what;
        const char* last_variable_status;
        const char* last_equation_status;
        const char* last_equation_flag;
        int32_t totcol, totrow;
    };
    for (const variant& v : {variant{"last variable backsolved", "b", "c", "y", 7, 9},
                             variant{"last variable omitted", "o", "c", "y", 7, 9},
                             variant{"last equation backsolved", "c", "b", "y", 9, 7},
                             variant{"last equation without rows here", "c", "c", "n", 9, 7}}) {
        SCOPED_TRACE(v.what);
        layout_model::fill();
        auto& m = mrmgcom1::vars();
        m.vcstat(6) = v.last_variable_status;
        m.eqstat(4) = v.last_equation_status;
        m.eqpgch(4) = v.last_equation_flag;
        ASSERT_EQ(layout().status, -1);
        expect_layout();
        EXPECT_EQ(totcol, v.totcol);
        EXPECT_EQ(totrow, v.totrow);
        EXPECT_EQ(m.colbf(6), 7);  // the last variable's count still runs
    }
}

TEST_F(SystemLayout, TotalsMustFitTheCapacities) {
    EXPECT_EQ(layout(9, 9).status, -1);
    struct capacity {
        int32_t mmncol, mmnrow;
        const char* report;
    };
    for (const capacity& c : {capacity{8, 9, " (Parameter problem with 'MMNCOL'.)"},
                              capacity{9, 8, " (Parameter problem with 'MMNROW'.)"},
                              capacity{0, 0, " (Parameter problem with 'MMNROW'.)"}}) {
        const run_state::outcome o = layout(c.mmncol, c.mmnrow);
        EXPECT_EQ(o.status, 4);
        EXPECT_TRUE(contains(o.out, c.report)) << o.out;
        EXPECT_TRUE(contains(o.out, "but should be at least 9.)")) << o.out;
    }
}

// Three variables of 2^30 components each: the column total passes 2^31 - 1 and must be
// refused by its capacity check, not wrap.
TEST_F(SystemLayout, ColumnTotalBeyondThirtyTwoBits) {
    auto& m = mrmgcom1::vars();
    m.ssz(5) = 32768;
    m.vcnind = {2, 2, 2, 0, 0, 0};
    m.vcstn = {5, 5, 5, 5, 5, 5};
    m.vcstnp = {1, 3, 5, 7, 7, 7};
    m.vcstat = {"c", "c", "c", "o", "o", "o"};
    m.vcpgch = {"y", "y", "y", "y", "y", "y"};
    const run_state::outcome o = layout(2147483647, 100);
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "(Current value is 2147483647 but should be at least 3221225472.)")) << o.out;
}

// No condensed variable or no condensed equation: the statuses of the description files do
// not make a system, the user's error that names the header.
TEST_F(SystemLayout, EmptyCondensedSystemStops) {
    struct empty {
        const char* what;
        int32_t numvc, numeq;
        const char* variable_status;
        const char* equation_status;
        const char* report;
        const char* header;
    };
    for (const empty& e : {empty{"one variable, backsolved", 1, 4, "b", "c", "E-No vectors in condensed system",
                                 "VCST"},
                           empty{"several variables, none condensed", 6, 4, "b", "c",
                                 "E-No vectors in condensed system", "VCST"},
                           empty{"one equation, backsolved", 6, 1, "c", "b", "E-No equations in condensed system",
                                 "EQST"},
                           empty{"several equations, none condensed", 6, 4, "c", "o",
                                 "E-No equations in condensed system", "EQST"}}) {
        SCOPED_TRACE(e.what);
        layout_model::fill();
        auto& m = mrmgcom1::vars();
        m.numvc = e.numvc;
        m.numeq = e.numeq;
        for (auto& s : m.vcstat.store()) s = e.variable_status;
        for (auto& s : m.eqstat.store()) s = e.equation_status;
        const run_state::outcome o = layout();
        EXPECT_EQ(o.status, 1);
        EXPECT_TRUE(contains(o.out, e.report)) << o.out;
        EXPECT_TRUE(contains(o.out, " %% Header '" + std::string(e.header) + "' of the auxiliary table file gives no "))
            << o.out;
    }
}

TEST_F(SystemLayout, ProgramFlagOtherThanYesOrNoStops) {
    mrmgcom1::vars().vcpgch(2) = "x";
    const run_state::outcome o = layout();
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-Unexpected OBINCH")) << o.out;
}

// The layout routine on its own, with the statuses and sizes of its documented case.
TEST_F(SystemLayout, RunningCountsOverStatuses) {
    const std::vector<int32_t> ncp{2, 3, 4};
    const std::vector<std::string> vcstat{"c", "b", "c"};
    const std::vector<int32_t> neq{5, 0, 1};
    const std::vector<std::string> eqstat{"c", "c", "o"};
    std::vector<int32_t> colbf(3, -1), rowbf(3, -1);
    int64_t columns = -1, rows = -1;
    mgrcbf(3, ncp, vcstat, 3, neq, eqstat, colbf, rowbf, columns, rows, errmes);
    EXPECT_EQ(colbf, (std::vector<int32_t>{0, 2, 2}));
    EXPECT_EQ(columns, 6);
    EXPECT_EQ(rowbf, (std::vector<int32_t>{0, 5, 5}));
    EXPECT_EQ(rows, 5);
}

}  // namespace
