// The frame of a generated submatrix routine (texts, skip tests, echo and count lines,
// timing, the zero, right-hand-side and merge rules, CEQRINFO, division and logarithm
// failures, the refusal of tables it does not fit), the frame of an equation in its
// sequencer, the range check after an update and the backsolve frame with its sequencer step.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kvbas1_variables.h"
#include "base/run_passes.h"
#include "driver/backsolve_frame.h"
#include "driver/simulation_frame.h"
#include "driver/statement_dispatch.h"
#include "equations/lhs_store.h"
#include "model/solution_storage.h"
#include "sparselu/mgmnz.h"
#include "statements/action_timing.h"
#include "statements/aritherror.h"
#include "statements/statement_model.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"
#include "frame_test_text.h"

namespace {

using frame_test_text::count;
using frame_test_text::top_label;
using lhs_store::entry;
using lhs_store::store_entries;
using run_state::contains;
namespace smf = simulation_frame;

// Equation 2, E_qz over ZONE (3 rows, after 1 row of equation 1), statement 5; variable
// 2, qz over GOOD (2 columns, after 4 columns of variable 1). Its count cell is (2, 3) of
// a table of 2 condensed equations.
constexpr smf::submatrix_statement qz{"qz", "E_qz", 5, 2, 2, 2, 3};
constexpr smf::submatrix_statement qz_merging{"qz", "E_qz", 5, 2, 2, 2, 3, true};

class submatrix_frame : public statement_model::test {
protected:
    void SetUp() override {
        statement_model::test::SetUp();
        statement_model::add_sets({{"ZONE", {"north", "south", "west"}}, {"GOOD", {"corn", "salt"}}});
        statement_model::add_variables({{"pz", {1, 1}}, {"qz", {2}}});
        auto& m = mrmgcom1::vars();
        m.numig = m.mmnig = 6;
        m.igtp.assign(6, "eq");
        m.igtbn.assign(6, 0);
        m.igtbn(5) = 2;
        m.igdone.assign(6, false);
        m.numeq = m.mmneq = 2;
        m.eqnam = {"E_pz", "E_qz"};
        m.neq = {1, 3};
        m.smnd = {"y", "y"};
        m.rowbf = {0, 1};
        m.colbf = {0, 4};
        m.ncp = {4, 2};
        m.numceq = 2;
        m.ceqrinfo.assign(6, -1.0f);
        lhs_store::system_of(4, 6, 0, 50);
        auto& w = pvinc5b::vars();
        w.mco = 4;
        w.ent.assign(4, 0.0f);
        w.icn.assign(4, 0);
        w.adr.assign(4, 0);
        w.lrw.assign(4, 0);
        smf::switches().reset();
        kvbas1_variables::vars().arithmeticproblemfatal = false;
    }
    void TearDown() override {
        smf::switches().reset();
        statement_model::test::TearDown();
    }
    float& cell() { return mrmgcom1::vars().ceqrinfo(6); }

    // The rows of E_qz: for each zone, the candidates (column, value) from terms(zone).
    template <class Terms>
    run_state::outcome rows(const smf::submatrix_statement& st, Terms&& terms) {
        return run_state::run([&] {
            generated_program::sequencer_args a;
            smf::compiled_submatrix m(a, st);
            if (!m.computes()) return;
            for (int32_t z = 1; z <= statement_frame_extent(1); ++z) {
                terms(m, z);
                m.end_row();
            }
            m.finish();
        });
    }
    static int32_t statement_frame_extent(int32_t s) { return std::max(0, mrmgcom1::vars().ssz(s)); }
};

TEST_F(submatrix_frame, label_context_echo_and_count) {
    mgrun1::dispatch().echo1 = true;
    const int32_t depth = kv_callinfo::cinfo().stack_ptr;
    std::string label;
    const auto o = rows(qz, [&](smf::compiled_submatrix& m, int32_t z) {
        label = top_label();
        m.add(1, static_cast<float>(z));
    });
    EXPECT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(label, fixed::make("submatrix qz", 32));
    EXPECT_EQ(kv_callinfo::cinfo().stack_ptr, depth);
    const auto& ctx = aritherror::vars();
    EXPECT_EQ(ctx.currentaction, fixed::make("submatrix for variable \"qz\"", 120));
    EXPECT_EQ(ctx.currentaction2, fixed::make(" in equation \"E_qz\"", 120));
    EXPECT_EQ(ctx.currentigno, 5);
    EXPECT_EQ(ctx.currentigtp, "sm");
    EXPECT_EQ(ctx.currentactno1, 2);
    EXPECT_EQ(ctx.currentactno2, 2);
    EXPECT_EQ(count(o.out, "    Submatrix for variable 'qz'\n"), 1) << o.out;
    EXPECT_EQ(count(o.out, "    (Number of nonzeros is 3.)\n"), 1) << o.out;
    EXPECT_EQ(cell(), 3.0f);
    // Rows after ROWBF 1, the column after COLBF 4.
    EXPECT_EQ(store_entries(), (std::vector<entry>{{1.0f, 2, 5}, {2.0f, 3, 5}, {3.0f, 4, 5}}));
}

// SMND "n" or DOEQ false: the label, the context and the check before, nothing else.
TEST_F(submatrix_frame, skipped_on_smnd_n_or_doeq_false) {
    struct row {
        const char* what;
        const char* smnd;
        bool doeq;
    };
    for (const row& r : std::vector<row>{{"SMND n", "n", true}, {"DOEQ false", "y", false}}) {
        SCOPED_TRACE(r.what);
        mrmgcom1::vars().smnd(2) = r.smnd;
        smf::switches().doeq = r.doeq;
        mgrun1::dispatch().echo1 = true;
        aritherror::vars().reset();
        bool ran = false;
        const int32_t depth = kv_callinfo::cinfo().stack_ptr;
        const auto o = run_state::run([&] {
            kvbas1_variables::vars().intarithproblem = true;
            generated_program::sequencer_args a;
            smf::compiled_submatrix m(a, qz);
            ran = m.computes();
        });
        EXPECT_FALSE(ran);
        EXPECT_EQ(kv_callinfo::cinfo().stack_ptr, depth);
        EXPECT_EQ(aritherror::vars().currentigno, 5);
        EXPECT_TRUE(contains(o.out, "before calculating submatrix for variable \"qz\"")) << o.out;
        EXPECT_FALSE(contains(o.out, "Submatrix for variable")) << o.out;
        EXPECT_FALSE(contains(o.out, "while calculating")) << o.out;
        EXPECT_EQ(cell(), -1.0f);
        EXPECT_EQ(mgmnz::vars().eqnz, 0);
    }
}

// An empty set: no rows, the count cell 0 and its line.
TEST_F(submatrix_frame, an_empty_set_gives_no_rows_and_a_zero_count) {
    mrmgcom1::vars().ssz(1) = 0;
    mgrun1::dispatch().echo1 = true;
    int32_t rows_seen = 0;
    const auto o = rows(qz, [&](smf::compiled_submatrix&, int32_t) { ++rows_seen; });
    EXPECT_EQ(rows_seen, 0);
    EXPECT_EQ(cell(), 0.0f);
    EXPECT_TRUE(contains(o.out, "    (Number of nonzeros is 0.)\n")) << o.out;
}

// The zero rule (KZC), the right-hand-side rule (FMRHSC with SHENV "x") and the merging of
// terms on one column of one row, against the entries worked out by hand.
TEST_F(submatrix_frame, zero_rhs_and_merge_rules) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct row {
        const char* what;
        bool kzc, fmrhsc;
        const char* shenv_corn;  // state of column 5 (corn)
        std::vector<entry> expected;  // of zone 1 only, row 2 of the system
    };
    // Zone 1: merge(corn, 2), merge(corn, -2), merge(salt, 0), merge(salt, NaN) on a
    // stale LRW; constant 1 on corn in zone 2 (its own row).
    const std::vector<row> rows_table{
        {"plain", false, false, "n", {{nan, 2, 6}}},
        {"keep zeros", true, false, "n", {{0.0f, 2, 5}, {nan, 2, 6}}},
        {"corn exogenous, right-hand sides formed", true, true, "x", {{nan, 2, 6}}},
        {"corn exogenous, plain", true, false, "x", {{0.0f, 2, 5}, {nan, 2, 6}}},
    };
    for (const row& r : rows_table) {
        SCOPED_TRACE(r.what);
        mgmnz::vars().eqnz = 0;
        pvinc5::sol().shenv.assign(6, "n");
        pvinc5::sol().shenv(5) = r.shenv_corn;
        pvinc1::run().kzc = r.kzc;
        pvinc1::run().fmrhsc = r.fmrhsc;
        auto& w = pvinc5b::vars();
        w.lrw(1) = 1;  // left by an earlier routine: cleared at the start
        w.adr(1) = 3;
        w.ent(3) = 100.0f;
        const auto o = rows(qz_merging, [&](smf::compiled_submatrix& m, int32_t z) {
            if (z == 1) {
                m.merge(1, 2.0f);
                m.merge(1, -2.0f);
                m.merge(2, 0.0f);
                m.merge(2, nan);
            } else if (z == 2) {
                m.merge(1, 1.0f, smf::entry::constant);
            }
        });
        EXPECT_EQ(o.status, -1) << o.out;
        std::vector<entry> zone1;
        for (const entry& e : store_entries()) {
            if (e.row == 2) zone1.push_back(e);
        }
        EXPECT_EQ(zone1, r.expected);
        const bool corn_dropped = r.fmrhsc && std::string(r.shenv_corn) == "x";
        int32_t zone2 = 0;
        for (const entry& e : store_entries()) zone2 += e.row == 3 ? 1 : 0;
        EXPECT_EQ(zone2, corn_dropped ? 0 : 1);
    }
}

// With the right-hand sides formed, the count cell holds both counts and mgenz2 echoes
// them; shocked columns go to the right-hand side.
TEST_F(submatrix_frame, ceqrinfo_and_the_echo_with_right_hand_sides) {
    mgrun1::dispatch().echo1 = true;
    pvinc1::run().fmrhsc = true;
    pvinc5::sol().shenv(6) = "s";
    pvinc5::sol().xshock(6) = 2.0f;
    const auto o = rows(qz, [&](smf::compiled_submatrix& m, int32_t z) {
        m.add(1, 1.0f);
        if (z == 3) m.add(2, 4.0f);
    });
    EXPECT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(cell(), 4.0f);
    EXPECT_TRUE(contains(o.out, "    (There are 3 nonzeros on the LHS and 1 corresponding to shocks.)")) << o.out;
    mrmgcom1::vars().ceqrinfo.assign(6, -1.0f);
    pvinc1::run().fmrhsc = false;
    const auto plain = rows(qz, [&](smf::compiled_submatrix& m, int32_t z) {
        m.add(1, 1.0f);
        if (z == 3) m.add(2, 4.0f);
    });
    EXPECT_EQ(cell(), 4.0f);
    EXPECT_TRUE(contains(plain.out, "    (Number of nonzeros is 4.)")) << plain.out;
}

// A zero divisor: quotient 1 (and false), the first recorded, the rows all run, no count
// line, then the report with code 2.
TEST_F(submatrix_frame, a_zero_divisor_is_reported_after_the_rows) {
    mgrun1::dispatch().echo1 = true;
    const std::vector<float> den{2.0f, 0.0f, -0.0f};
    std::vector<std::pair<bool, double>> seen;
    const auto o = rows(qz, [&](smf::compiled_submatrix& m, int32_t z) {
        double q = 0.0;
        const bool divided = m.divide(3.0, den[static_cast<std::size_t>(z - 1)], 4, {{"z", 1, z}}, q);
        seen.emplace_back(divided, q);
        m.add(1, static_cast<float>(q), divided ? smf::entry::computed : smf::entry::constant);
    });
    EXPECT_NE(o.status, -1);
    EXPECT_EQ(seen, (std::vector<std::pair<bool, double>>{{true, 1.5}, {false, 1.0}, {false, 1.0}}));
    const auto& ctx = aritherror::vars();
    EXPECT_EQ(ctx.errordivno, 4);
    EXPECT_EQ(ctx.errorrval1, 3.0f);
    ASSERT_EQ(ctx.numactiveind, 1);
    EXPECT_EQ(ctx.errorindval[1], 2);
    EXPECT_EQ(cell(), 3.0f);
    EXPECT_FALSE(contains(o.out, "(Number of nonzeros")) << o.out;
    EXPECT_TRUE(contains(o.out, "Division by zero when this is not allowed.")) << o.out;
}

// A logarithm of a non-positive argument ends the run at once, inside its row.
TEST_F(submatrix_frame, a_logarithm_of_a_non_positive_argument_stops_at_once) {
    const std::vector<double> args{1.0, 0.0, 5.0};
    int32_t rows_done = 0;
    const auto o = rows(qz, [&](smf::compiled_submatrix& m, int32_t z) {
        const double l = m.logarithm(args[static_cast<std::size_t>(z - 1)], 2, {{"z", 1, z}});
        m.add(1, static_cast<float>(l));
        ++rows_done;
    });
    EXPECT_NE(o.status, -1);
    EXPECT_EQ(rows_done, 1);
    EXPECT_EQ(aritherror::vars().errorlogeno, 2);
    EXPECT_EQ(aritherror::vars().errorindval[1], 2);
}

// Tables of other description files: E_qz not among their equations, E_qz of 2 rows where
// the routine forms 3, or an entry in component 3 of qz's 2. Each ends the run before the
// row or the entry is placed, as the user's error naming the submatrix, the equation or the
// variable.
TEST_F(submatrix_frame, an_equation_row_or_component_the_tables_lack_is_the_users_error) {
    struct other_tables {
        const char* what;
        int32_t numeq, rows, component;
        int32_t rows_run, entries;  // rows whose terms ran, entries placed before the stop
        std::vector<std::string> lines;
    };
    const std::vector<other_tables> cases = {
        {"no equation 2", 1, 3, 1, 0, 0,
         {" %% The program's submatrix for variable \"qz\" in equation \"E_qz\" is in its equation number 2, which "
          "is not among the 1 equations of the description files ",
          "(E - eqno out of range)"}},
        {"two rows", 2, 2, 1, 3, 2,
         {" %% The program's submatrix for variable \"qz\" in equation \"E_qz\" forms row 3 of equation \"E_qz\", "
          "which has 2 rows in the description files ",
          "(E-Equation row outside its block)"}},
        {"component 3", 2, 3, 3, 0, 0,
         {" has an entry in component 3 of variable \"qz\", which has 2 components in the description files ",
          "(E-Submatrix entry outside its variable)"}},
    };
    for (const other_tables& c : cases) {
        SCOPED_TRACE(c.what);
        auto& m = mrmgcom1::vars();
        m.numeq = c.numeq;
        m.neq(2) = c.rows;
        int32_t rows_done = 0;
        const int32_t entries_before = mgmnz::vars().eqnz;
        const auto o = rows(qz, [&](smf::compiled_submatrix& sm, int32_t) {
            sm.add(c.component, 1.0f);
            ++rows_done;
        });
        EXPECT_EQ(o.status, 1) << o.out;
        for (const std::string& line : c.lines) EXPECT_TRUE(contains(o.out, line)) << line << "\n" << o.out;
        EXPECT_TRUE(contains(o.out, ": they are not the files the program was made with, or are damaged.")) << o.out;
        EXPECT_EQ(rows_done, c.rows_run);
        EXPECT_EQ(mgmnz::vars().eqnz - entries_before, c.entries);
        EXPECT_EQ(cell(), -1.0f);
    }
}

// The time of a submatrix only with the echo and the CPU report of each action.
TEST_F(submatrix_frame, timing_only_with_echo_and_cpu_per_action) {
    for (const bool echo : {false, true}) {
        for (const bool each : {false, true}) {
            SCOPED_TRACE(std::to_string(echo) + std::to_string(each));
            mgrun1::dispatch().echo1 = echo;
            mgrun1::vars().rcpueachact = each;
            const auto o = rows(qz, [&](smf::compiled_submatrix& m, int32_t) { m.add(1, 1.0f); });
            EXPECT_EQ(contains(o.out, "Submat. Var \"qz\" eq \"E_qz\""), echo && each) << o.out;
        }
    }
}

// An equation: its echo (only when the equations are computed and echoed) before the label
// is pushed; the requests run under "Equation NAME".
TEST_F(submatrix_frame, the_equation_frame) {
    struct row {
        bool doeq, echo, line;
    };
    for (const row& r : std::vector<row>{{true, true, true}, {false, true, false}, {true, false, false}}) {
        SCOPED_TRACE(std::to_string(r.doeq) + std::to_string(r.echo));
        smf::switches().doeq = r.doeq;
        mgrun1::dispatch().echo1 = r.echo;
        generated_program::sequencer_args a;
        const int32_t depth = kv_callinfo::cinfo().stack_ptr;
        std::string label;
        int32_t requests = 0;
        const auto o = run_state::run([&] {
            smf::equation_step(a, "E_qz", [&] {
                label = top_label();
                ++requests;
            });
        });
        EXPECT_EQ(requests, 1);
        EXPECT_EQ(label, fixed::make("Equation E_qz", 32));
        EXPECT_EQ(kv_callinfo::cinfo().stack_ptr, depth);
        // The new-line escape gives a line of its own.
        EXPECT_EQ(contains(o.out, " \n  Equation 'E_qz'\n"), r.line) << o.out;
    }
}

// The range check after an update: the request as mgpcuv gets it, and false when it stops
// the subinterval, so that the later updates of the sequencer are not made.
TEST_F(submatrix_frame, the_range_check_after_an_update) {
    std::vector<program_hooks::range_check> requests;
    program_hooks::services().mgpcuv = [&](const program_hooks::range_check& r, bool& rtsiok, bool& contsi,
                                           std::string&) {
        requests.push_back(r);
        contsi = r.csno != 22;
        if (!contsi) rtsiok = false;
    };
    generated_program::sequencer_args a;
    a.kstepa = 3;
    a.kmstsl = 2;
    a.ksinta = 4;
    a.autacc = true;
    a.silen = 0.5;
    a.minsil = 0.01f;
    a.minsfl = "c";
    a.udrtst = "w";
    a.inrtst = "n";
    mgrun1::dispatch().postsimpass3 = false;
    std::vector<int32_t> updated;
    const auto sequencer = [&] {
        for (const int32_t csno : {10, 22, 31}) {
            updated.push_back(csno);
            if (!smf::range_check_step(csno, a)) return;
        }
    };
    sequencer();
    EXPECT_EQ(updated, (std::vector<int32_t>{10, 22}));
    EXPECT_FALSE(a.contsi);
    EXPECT_FALSE(a.rtsiok);
    ASSERT_EQ(requests.size(), 2u);
    const auto& r = requests[1];
    EXPECT_EQ(r.csno, 22);
    EXPECT_EQ(r.when, "u");
    EXPECT_EQ(r.kstepa, 3);
    EXPECT_EQ(r.kmstsl, 2);
    EXPECT_EQ(r.ksinta, 4);
    EXPECT_TRUE(r.autacc);
    EXPECT_FALSE(r.postsimpass3);
    EXPECT_EQ(r.silen, 0.5);
    EXPECT_EQ(r.minsil, 0.01f);
    EXPECT_EQ(r.minsfl, "c");
    EXPECT_EQ(r.udrtst, "w");
    EXPECT_EQ(r.inrtst, "n");
}

// The backsolve of pz from E_pz (statement 4, equation 1, variable 1): echo, label,
// context, the checks before and while, the time only with echo and CPU per action.
TEST_F(submatrix_frame, the_backsolve_frame_and_step) {
    constexpr backsolve_frame::backsolve_statement bs{"pz", "E_pz", 4, 1, 1};
    mrmgcom1::vars().igtbn(4) = 1;
    action_timing::vars().vcbscputime.assign(2, 0.0f);
    mgbas1::modes().datamaniplowmem = true;  // the memory step marks the statement done
    for (const bool each : {false, true}) {
        SCOPED_TRACE(each);
        mgrun1::dispatch().echo1 = true;
        mgrun1::vars().rcpueachact = each;
        generated_program::sequencer_args a;
        const int32_t depth = kv_callinfo::cinfo().stack_ptr;
        std::string label;
        const auto o = run_state::run([&] {
            kvbas1_variables::vars().intarithproblem = true;
            backsolve_frame::backsolve_step(a, bs, [&] {
                backsolve_frame::run_backsolve(a, bs, [&] {
                    label = top_label();
                    kvbas1_variables::vars().intarithproblem = true;
                });
            });
        });
        EXPECT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(label, fixed::make("backsolve pz", 32));
        EXPECT_EQ(kv_callinfo::cinfo().stack_ptr, depth);
        EXPECT_EQ(count(o.out, " Backsolving for variable 'pz' using equation 'E_pz'\n"), 1) << o.out;
        const auto& ctx = aritherror::vars();
        EXPECT_EQ(ctx.currentaction, fixed::make("backsolve for variable \"pz\"", 120));
        EXPECT_EQ(ctx.currentaction2, fixed::make(" using equation \"E_pz\"", 120));
        EXPECT_EQ(ctx.currentigno, 4);
        EXPECT_EQ(ctx.currentigtp, "bs");
        EXPECT_EQ(ctx.currentactno1, 1);
        EXPECT_EQ(ctx.currentactno2, 1);
        EXPECT_TRUE(contains(o.out, "before calculating backsolve for variable \"pz\"")) << o.out;
        EXPECT_EQ(count(o.out, "integer overflow"), 2) << o.out;  // before, and while (reported without place)
        EXPECT_EQ(contains(o.out, "Bsolve. Var \"pz\""), each) << o.out;
        EXPECT_TRUE(mrmgcom1::vars().igdone(4));
        mrmgcom1::vars().igdone(4) = false;
    }
}

}  // namespace
