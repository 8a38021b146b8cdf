// The frame of every kind of statement routine (formula, set formula, assertion, a formula
// of a coefficient condensation introduced) and the sequencer steps around them: texts and
// their cuts, the skip letter, the echo lines, the start-only guard, divisions that store
// 1.0 and end the run, the zero-divide counts, failing assertions, the room a set formula
// reserves, integer sums beyond 1e9 and the guards of the ZERODIVIDE and post-simulation
// steps.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kv_callinfo.h"
#include "base/kvbas1_variables.h"
#include "base/run_passes.h"
#include "driver/statement_dispatch.h"
#include "driver/statement_frame.h"
#include "sets/set_statement_state.h"
#include "statements/aritherror.h"
#include "statements/assertion_reports.h"
#include "statements/statement_model.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"
#include "tables/run_options.h"
#include "tables/program_hooks.h"
#include "frame_test_text.h"

namespace {

using frame_test_text::count;
using frame_test_text::top_label;
using run_state::contains;
namespace sf = statement_frame;
using sf::routine_kind;

// Sets ZONE (north south west) and GOOD (corn salt); statements 1 to 6, every letter "y";
// no statement has coefficients to allocate.
class statement_kinds : public statement_model::test {
protected:
    // Runs before each test, after the base fixture has set up its own state, because the sets and
    // statement entries go into tables that the base prepares. The six entries of igtp line up
    // with the statement numbers used below: 1, 5 and 6 are formulas, 2 is a set formula, 3 and 4
    // are assertions.
    void SetUp() override {
        statement_model::test::SetUp();
        statement_model::add_sets({{"ZONE", {"north", "south", "west"}}, {"GOOD", {"corn", "salt"}}});
        auto& m = mrmgcom1::vars();
        // The count is set together with the arrays below, which hold one entry per statement. A
        // test that uses a statement number above 6 has to enlarge them all.
        m.numig = m.mmnig = 6;
        m.doig.assign(6, "y");
        m.igtp = {"fm", "st", "as", "as", "fm", "fm"};
        m.iglno = {40, 41, 42, 43, 44, 45};
        m.ncsrig.assign(6, 0);
        m.csrig.assign(1, 0);
        fixed::assign(mgbas1::vars().mirfilename, "plain.mir");
    }
};

// The label is longer than each of the cuts tested (21, 30 and 31 characters), so every cut shows,
// yet it still fits whole in the 120 characters of the action text.
const std::string long_label = "every zone row holds exactly one nonzero entry";  // 46 characters

// Each row is checked twice: first the texts that texts_of builds from the statement alone, then
// the shared state that a real run of the frame leaves behind.
TEST_F(statement_kinds, texts_and_their_cuts) {
    struct row {
        const char* what;
        sf::routine_statement st;
        std::string label, action, place, before, during, kind, reported;
    };
    const std::vector<row> rows{
        {"formula", {routine_kind::formula, "TAXR", 1, 7, 1002}, "Coef formula TAXR",
         "formula for coefficient \"TAXR\"", "at line 1002 in the MIR file",
         " before calculating formula for coefficient \"TAXR\"", " while calculating formula for coefficient \"TAXR\"",
         "fm", ""},
        {"set formula", {routine_kind::set_formula, "HOTZ", 2, 8, 77}, "Set formula HOTZ", "formula for set \"HOTZ\"",
         "at line 77 in the MIR file", " before calculating formula for set \"HOTZ\"",
         " while calculating formula for set \"HOTZ\"", "st", ""},
        {"assertion without a label", {routine_kind::assertion, "", 3, 9, 88}, "assertion", "assertion",
         "at line 88 in the MIR file", " before calculating assertion", " while calculating assertion", "as", " "},
        {"short label", {routine_kind::assertion, "sums ok", 3, 9, 88}, "assertion \"sums ok\"",
         "assertion \"sums ok\"", "at line 88 in the MIR file", " before calculating assertion \"sums ok\"",
         " while calculating assertion \"sums ok\"", "as", "sums ok"},
        // Label: 'assertion "' and 21 characters; before: 30 of the label; while: 31.
        {"long label", {routine_kind::assertion, long_label, 4, 10, 90}, "assertion \"every zone row holds e",
         "assertion \"" + long_label + "\"", "at line 90 in the MIR file",
         " before calculating assertion \"every zone row holds exactly o",
         " while calculating assertion \"every zone row holds exactly on", "as", long_label},
        {"introduced during condensation", {routine_kind::formula, "C00416", 5, 467, 0, true},
         "Coef formula C00416", "formula for coefficient \"C00416\"", "introduced during condensation",
         " before calculating formula for coefficient \"C00416\"",
         " while calculating formula for coefficient \"C00416\"", "fm", ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const sf::routine_texts t = sf::texts_of(r.st);
        // Label and action come back padded to fixed widths of 32 and 120, while place, before and
        // during carry no padding and are compared as they are.
        EXPECT_EQ(t.label, fixed::make(r.label, 32));
        EXPECT_EQ(t.action, fixed::make(r.action, 120));
        EXPECT_EQ(t.place, r.place);
        EXPECT_EQ(t.before, r.before);
        EXPECT_EQ(t.during, r.during);
        // The lead-in ' before calculating assertion "' takes 31 characters and ' while
        // calculating assertion "' takes 30. Within the limit of 61 this leaves 30 and 31
        // characters of a label, which is why the two cuts of the long label differ by one.
        EXPECT_LE(t.before.size(), 61u);
        EXPECT_LE(t.during.size(), 61u);
        EXPECT_EQ(t.kind_code, r.kind);
        // The other kinds have no reported label, so their rows leave it empty and it is not
        // compared. An assertion without a label reports a single blank, not an empty string.
        if (r.st.kind == routine_kind::assertion) {
            EXPECT_EQ(t.assertion_label, r.reported);
        }

        // The frame puts them where the reports read them.
        const int32_t depth = kv_callinfo::cinfo().stack_ptr;
        // The label is on the call stack only while the routine runs, so it has to be looked at
        // from inside the body. The depth taken just before shows afterwards that the frame
        // removed what it pushed.
        sf::run_routine(r.st, 0, errmes, [&](sf::formula&) { EXPECT_EQ(top_label(), fixed::make(r.label, 32)); });
        EXPECT_EQ(kv_callinfo::cinfo().stack_ptr, depth);
        const auto& ctx = aritherror::vars();
        // These fields are read after the routine has returned: the frame leaves its statement's
        // context in place and does not clear it on the way out.
        EXPECT_EQ(ctx.currentaction, fixed::make(r.action, 120));
        EXPECT_EQ(ctx.currentaction2, fixed::make(r.place, 120));
        EXPECT_EQ(ctx.currentigno, r.st.igno);
        EXPECT_EQ(ctx.currentigtp, r.kind);
        EXPECT_EQ(ctx.currentactno1, r.st.number);
        EXPECT_EQ(ctx.currentactno2, 0);
    }
}

// The before and while texts reach the arithmetic-problem reports as the frame cut them.
TEST_F(statement_kinds, problems_are_reported_with_the_cut_texts) {
    // With problems not fatal, the report of the check before the body does not end the run, so
    // the check after the body is reached as well.
    kvbas1_variables::vars().arithmeticproblemfatal = false;
    const sf::routine_statement st{routine_kind::assertion, long_label, 4, 10, 90};
    const auto o = run_state::run([&] {
        // The flag is raised once ahead of the frame, for the check before the body, and once
        // inside the body, for the check after it. This gives the two overflow reports counted
        // below.
        kvbas1_variables::vars().intarithproblem = true;
        sf::run_routine(st, 0, errmes, [&](sf::formula&) { kvbas1_variables::vars().intarithproblem = true; });
    });
    EXPECT_TRUE(contains(o.out, "before calculating assertion \"every zone row holds exactly o")) << o.out;
    EXPECT_FALSE(contains(o.out, "exactly on")) << o.out;
    EXPECT_EQ(count(o.out, "integer overflow"), 2) << o.out;
}

// Letter "n": label, context and the check before; no body start, no check after, no
// assertion report, no room reserved.
TEST_F(statement_kinds, a_skipped_routine_of_each_kind_starts_no_body) {
    auto& m = mrmgcom1::vars();
    m.doig.assign(6, "n");
    // Run-time subsets and the preliminary pass together are the conditions under which a set
    // formula reserves room, so only the letter "n" can keep the 11 in ssmpst(2) unchanged.
    set_statement::vars().runtss = true;
    pvinc1::run().prelim = true;
    m.ssmpst.assign(2, 0);
    m.ssmpst(2) = 11;
    // A marker value. An assertion that runs counts its failures afresh, so a 7 that survives
    // shows that the assertion's body was not started.
    mgbas1::assertions().numassfailpos = 7;
    kvbas1_variables::vars().arithmeticproblemfatal = false;
    const std::vector<sf::routine_statement> rows{{routine_kind::formula, "TAXR", 1, 7, 40},
                                                  {routine_kind::set_formula, "HOTZ", 2, 8, 41, false, 2, 1},
                                                  {routine_kind::assertion, "sums ok", 3, 9, 42}};
    for (const auto& st : rows) {
        SCOPED_TRACE(st.name);
        const int32_t depth = kv_callinfo::cinfo().stack_ptr;
        bool ran = false;
        const auto o = run_state::run([&] {
            kvbas1_variables::vars().intarithproblem = true;
            // The frame is built directly here, without run_routine, so that computes() can be
            // asked. It lives until the end of the lambda, and the depth check below shows that
            // its label is gone by then although finish() was not called.
            sf::formula f(st, 0, errmes);
            EXPECT_FALSE(f.computes());
            if (f.computes()) ran = true;
        });
        // A status of -1 means the call came back normally; the tests in which the run is stopped
        // expect some other value.
        EXPECT_EQ(o.status, -1);
        EXPECT_FALSE(ran);
        EXPECT_EQ(kv_callinfo::cinfo().stack_ptr, depth);
        EXPECT_EQ(aritherror::vars().currentigno, st.igno);
        EXPECT_TRUE(contains(o.out, "before calculating")) << o.out;
        EXPECT_FALSE(contains(o.out, "while calculating")) << o.out;
    }
    EXPECT_EQ(mgbas1::assertions().numassfailpos, 7);
    EXPECT_EQ(m.ssmpst(2), 11);
}

// The body is a plain callback, so only the sequencer's side is tested: whether it calls the
// routine and what it echoes. The rows separate two uses of the letter: "n" prevents the call,
// while "x" allows it but drops the echo line that "y" gives.
TEST_F(statement_kinds, echo_lines_letters_and_the_start_only_guard) {
    struct row {
        const char* what;
        // The fifth value of a step marks a start-only statement. It runs when either the
        // first-step flag or the preliminary flag is true, and is passed over when both are false.
        sf::step_statement st;
        const char* letter;
        bool echo, fstpas, prelim;
        bool runs;
        std::string line;  // "" for none
    };
    const std::vector<row> rows{
        {"formula", {routine_kind::formula, "TAXR", 1, 40}, "y", true, false, false, true, " Formula for 'TAXR'"},
        {"set formula", {routine_kind::set_formula, "HOTZ", 2, 41}, "y", true, false, false, true,
         " Formula for set 'HOTZ'"},
        {"labelled assertion", {routine_kind::assertion, "sums ok", 3, 42}, "y", true, false, false, true,
         " Assertion \"sums ok\""},
        {"assertion without a label", {routine_kind::assertion, "", 4, 1234}, "y", true, false, false, true,
         " Assertion at line number 1234"},
        {"another letter runs silently", {routine_kind::assertion, "", 4, 1234}, "x", true, false, false, true, ""},
        {"no echo", {routine_kind::set_formula, "HOTZ", 2, 41}, "y", false, false, false, true, ""},
        {"letter n", {routine_kind::set_formula, "HOTZ", 2, 41}, "n", true, false, false, false, ""},
        {"start only, later step", {routine_kind::formula, "BASE", 5, 44, true}, "y", true, false, false, false, ""},
        {"start only, first step", {routine_kind::formula, "BASE", 5, 44, true}, "y", true, true, false, true,
         " Formula for 'BASE'"},
        {"start only, preliminary pass", {routine_kind::formula, "BASE", 5, 44, true}, "y", true, false, true, true,
         " Formula for 'BASE'"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Written for each row because several rows share a statement number; for example, the "n"
        // given to statement 2 would otherwise stay in the table.
        mrmgcom1::vars().doig(r.st.igno) = r.letter;
        mgrun1::dispatch().echo1 = r.echo;
        pvinc1::run().prelim = r.prelim;
        // The first-step flag reaches the step through its arguments, whereas the preliminary
        // flag, the echo switch and the letter are read from shared state. A row has to set both
        // sides.
        generated_program::sequencer_args a;
        a.fstpas = r.fstpas;
        bool ran = false;
        const auto o = run_state::run([&] { sf::statement_step(r.st, a, [&] { ran = true; }); });
        EXPECT_EQ(ran, r.runs);
        if (r.line.empty()) {
            EXPECT_FALSE(contains(o.out, "Formula for") || contains(o.out, "Assertion")) << o.out;
        } else {
            // The line break is part of the text searched for, so the echo must end exactly there,
            // and a count of 1 rules out a second echo.
            EXPECT_EQ(count(o.out, r.line + "\n"), 1) << o.out;
        }
    }
}

// Forbidden divisions store 1.0 and are recorded once, with the code of their kind.
TEST_F(statement_kinds, quotients_by_rule) {
    // The two defaults differ from each other and from 1.0, so the result alone tells which way a
    // division went: 7 for an allowed 0/0, -3 for an allowed nonzero/0, 1 for a forbidden one.
    pvinc1::run().zdzval = 7.0f;
    pvinc1::run().ndzval = -3.0f;
    struct row {
        const char* what;
        // A divisor of -0.0 compares equal to 0.0 and must be treated as zero, so some rows use
        // it.
        double x, y;
        // The first flag allows 0/0 and the second allows a nonzero divided by zero. With neither
        // set, both are forbidden.
        sf::zero_divide_rules rules;
        bool strict;
        double result;
        int32_t ier;  // 0: nothing recorded
    };
    const std::vector<row> rows{
        {"ordinary", 3.0, 4.0, {}, false, 0.75, 0},
        {"0/0 allowed", 0.0, -0.0, {true, false}, false, 7.0, 0},
        {"x/0 allowed, 0/0 not", 5.0, 0.0, {false, true}, false, -3.0, 0},
        {"x/0 forbidden", 5.0, 0.0, {true, false}, false, 1.0, 4},
        {"0/0 forbidden", 0.0, 0.0, {false, true}, false, 1.0, 3},
        {"no zero divisor allowed", 0.0, -0.0, {}, true, 1.0, 2},
        {"no zero divisor allowed, nonzero", 2.0, 8.0, {}, true, 0.25, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // The error context outlives a routine. Without the reset, the division recorded by one
        // row would still be there when a later row expects errordivno to be 0.
        aritherror::vars().reset();
        errmes = fixed::blanks(256);
        const auto o = run_state::run([&] {
            sf::run_routine({routine_kind::formula, "TAXR", 1, 7, 40}, 0, errmes, [&](sf::formula& f) {
                const double q = r.strict ? f.strict_quotient(r.x, r.y, 1.0, 2, {{"z", 1, 3}})
                                          : f.quotient(r.x, r.y, r.rules, 2, {{"z", 1, 3}});
                // Checked inside the body, because a forbidden division still returns its 1.0 to
                // the caller and the run is ended only after the body is left.
                EXPECT_EQ(q, r.result);
            });
        });
        if (r.ier == 0) {
            EXPECT_EQ(o.status, -1) << o.out;
            EXPECT_EQ(aritherror::vars().errordivno, 0);
            continue;
        }
        EXPECT_NE(o.status, -1);
        // 2 is the division number handed to the quotient above; it identifies which division of
        // the statement failed.
        EXPECT_EQ(aritherror::vars().errordivno, 2);
        EXPECT_EQ(aritherror::vars().errorrval1, static_cast<float>(r.x));
        const char* problem = r.ier == 4   ? "Division of a nonzero by zero when this is not allowed."
                              : r.ier == 3 ? "Division of zero by zero when this is not allowed."
                                           : "Division by zero when this is not allowed.";
        EXPECT_TRUE(contains(o.out, problem)) << o.out;
    }
}

// Two failing elements: both store 1.0, the loops run to their end, the first is reported
// and the run ends after them; nothing of the counts is echoed.
TEST_F(statement_kinds, a_forbidden_division_ends_the_run_after_the_loops) {
    // The echo is on so that the missing count line at the end of the test comes from the error
    // and not from a quiet run.
    mgrun1::dispatch().echo1 = true;
    // 4/2 gives 2, while 6/0 and 9/0 are forbidden by the rules passed below and give 1.0. The
    // output starts at -5 so that an element the loop did not store would show.
    const std::vector<float> num{4.0f, 6.0f, 9.0f}, den{2.0f, 0.0f, 0.0f};
    std::vector<float> out(3, -5.0f);
    int32_t visited = 0;
    const auto o = run_state::run([&] {
        sf::run_routine({routine_kind::formula, "TAXR", 1, 7, 40}, 0, errmes, [&](sf::formula& f) {
            for (int32_t z = 1; z <= 3; ++z) {
                ++visited;
                const auto k = static_cast<std::size_t>(z - 1);
                out[k] = static_cast<float>(f.quotient(num[k], den[k], {true, false}, 1, {{"z", 1, z}}));
            }
        });
    });
    EXPECT_NE(o.status, -1);
    EXPECT_EQ(visited, 3);
    EXPECT_EQ(out, (std::vector<float>{2.0f, 1.0f, 1.0f}));
    const auto& ctx = aritherror::vars();
    // The values kept are those of z = 2, that is 6/0. The failure at z = 3 (9/0) does not replace
    // them.
    EXPECT_EQ(ctx.errorrval1, 6.0f);
    EXPECT_EQ(ctx.errorrval2, 0.0f);
    ASSERT_EQ(ctx.numactiveind, 1);
    // The active indices are stored from position 1, matching the count of 1 checked above.
    EXPECT_EQ(ctx.errorindname[1], fixed::make("z", 12));
    EXPECT_EQ(ctx.errorindval[1], 2);
    EXPECT_TRUE(contains(o.out, "Arithmetic error report")) << o.out;
    EXPECT_FALSE(contains(o.out, "NONZERO DIVIDED BY ZERO")) << o.out;
}

// The counts of the defaults used, echoed once per statement, only with the echo.
TEST_F(statement_kinds, zero_divide_counts_are_echoed_with_the_echo_only) {
    pvinc1::run().zdzval = 0.5f;
    pvinc1::run().ndzval = 2.0f;
    for (const bool echo : {true, false}) {
        SCOPED_TRACE(echo);
        mgrun1::dispatch().echo1 = echo;
        const auto o = run_state::run([&] {
            sf::run_routine({routine_kind::formula, "TAXR", 1, 7, 40}, 0, errmes, [&](sf::formula& f) {
                // With both kinds allowed, the four divisions below give two 0/0 (a divisor of
                // -0.0 counts too), one nonzero/0 and one ordinary quotient, which is not counted.
                const sf::zero_divide_rules both{true, true};
                (void)f.quotient(0.0, 0.0, both, 1, {});
                (void)f.quotient(0.0, -0.0, both, 1, {});
                (void)f.quotient(3.0, 0.0, both, 1, {});
                (void)f.quotient(3.0, 1.0, both, 1, {});
            });
        });
        EXPECT_EQ(o.status, -1);
        // Comparing with echo checks both directions: the line must appear when the echo is on and
        // must be absent when it is off.
        EXPECT_EQ(contains(o.out, "(Number of ZERO DIVIDED BY ZERO operations was 2.)"), echo) << o.out;
        EXPECT_EQ(contains(o.out, "< Number of NONZERO DIVIDED BY ZERO operations was 1. >"), echo) << o.out;
    }
}

// Three failing elements: mgasf1 for each (with the flag true for the first only), then
// mgasf2 once; warned about only, ASSOK ends true, else the run stops.
TEST_F(statement_kinds, a_failing_assertion_reports_each_element_then_closes) {
    const std::vector<float> share{0.5f, -1.0f, 0.0f};
    const sf::routine_statement st{routine_kind::assertion, "shares positive", 3, 9, 42};
    // "w" only warns and lets the run go on; "s" stops it once the failures have been reported.
    for (const char* mode : {"w", "s"}) {
        SCOPED_TRACE(mode);
        mgbas1::vars().doasch = mode;
        errmes = fixed::blanks(256);
        std::vector<bool> flags;
        bool holds_after = false;
        const auto o = run_state::run([&] {
            sf::formula f(st, 0, errmes);
            for (int32_t g = 1; g <= 2; ++g) {
                for (int32_t z = 1; z <= 3; ++z) {
                    // For g = 1 the first share (0.5) passes and z = 2 and 3 fail; for g = 2 only
                    // z = 3 is taken. The failures therefore come in the order (south,corn),
                    // (west,corn), (west,salt).
                    if (share[static_cast<std::size_t>(z - 1)] > 0.0f && g == 1) continue;
                    if (g == 2 && z != 3) continue;
                    // The flag is read before the failure is reported, because assertion_fails
                    // lowers it: the first element still sees true and the next two see false.
                    flags.push_back(f.assertion_holds());
                    // Each pair gives the element first and then its set, so {2, 1} is reported as
                    // south and {1, 2} as corn.
                    f.assertion_fails({{z, 1}, {g, 2}});
                }
            }
            // finish() is called explicitly so that the flag can be read after the closing report.
            // In mode "s" it does not return and holds_after keeps its false.
            f.finish();
            holds_after = f.assertion_holds();
        });
        EXPECT_EQ(flags, (std::vector<bool>{true, false, false}));
        // The count is 3 in both modes, so it starts again for each routine and does not add up
        // over the run.
        EXPECT_EQ(mgbas1::assertions().numassfailpos, 3);
        // The element lines end without a full stop and the closing line further down ends with
        // one, so the two counts do not pick up each other's lines.
        EXPECT_EQ(count(o.out, " %% Assertion \"shares positive\" does not hold\n"), 3) << o.out;
        EXPECT_EQ(count(o.out, "quantifiers are (south,corn)."), 1) << o.out;
        EXPECT_EQ(count(o.out, "quantifiers are (west,corn)."), 1) << o.out;
        EXPECT_EQ(count(o.out, "quantifiers are (west,salt)."), 1) << o.out;
        EXPECT_EQ(count(o.out, "  Assertion \"shares positive\" does not hold.\n"), 1) << o.out;
        if (std::string(mode) == "w") {
            EXPECT_EQ(o.status, -1);
            EXPECT_TRUE(holds_after);
        } else {
            EXPECT_NE(o.status, -1);
            EXPECT_TRUE(contains(o.out, "E-Assertion does not hold")) << o.out;
        }
    }
}

// A set formula reserves the room of its subset's map only when subsets are settled at
// run time, in the preliminary or the second post-simulation pass; its flags go to the
// map's positions.
TEST_F(statement_kinds, a_set_formula_reserves_its_map_and_writes_flags) {
    struct row {
        const char* what;
        bool runtss, prelim, postsimpass2;
        bool reserves;
    };
    const std::vector<row> rows{
        {"preliminary pass", true, true, false, true},
        {"second post-simulation pass", true, false, true, true},
        {"an ordinary step", true, false, false, false},
        {"subsets fixed before the run", false, true, true, false},
    };
    const sf::routine_statement st{routine_kind::set_formula, "HOTZ", 2, 8, 41, false, 2, 1};
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        auto& m = mrmgcom1::vars();
        m.ssmpst.assign(2, 0);
        m.ssmpst(2) = 2;  // an earlier reservation
        auto& e = pvinc6::vars();
        // The map is filled with 9, which is neither of the flag values, so a position that
        // set_flag did not write would be noticed. Five positions are in use and five are
        // available, so a reservation has to enlarge the store.
        e.ssmp.assign(5, 9);
        e.nssmp = 5;
        e.dssmp = 5;
        set_statement::vars().runtss = r.runtss;
        pvinc1::run().prelim = r.prelim;
        psimmod1::vars().postsimpass2 = r.postsimpass2;
        sf::run_routine(st, 0, errmes, [&](sf::formula& f) {
            // Set 1 has three elements, and the condition gives the flags 1, 0, 1.
            for (int32_t k = 1; k <= sf::extent(1); ++k) f.set_flag(k, k != 2);
        });
        // A reservation starts just after the positions in use, at 5 + 1 = 6, and three elements
        // then need room up to position 8. Without one the earlier start of 2 stays and the flags
        // overwrite positions 2 to 4.
        const int64_t start = r.reserves ? 6 : 2;
        EXPECT_EQ(m.ssmpst(2), start);
        EXPECT_GE(e.dssmp, r.reserves ? 8 : 5);
        EXPECT_EQ(e.nssmp, 5);  // the SET statement advances it
        EXPECT_EQ(e.ssmp(start), 1);
        EXPECT_EQ(e.ssmp(start + 1), 0);
        EXPECT_EQ(e.ssmp(start + 2), 1);
    }
}

// Sums at most 1e9 in size add directly; beyond, through kvintop, which gives 1 once an
// overflow is flagged. A flag set in advance shows which way an addition went.
TEST_F(statement_kinds, integer_sums_go_through_the_overflow_check_beyond_1e9) {
    struct row {
        const char* what;
        bool flagged_before;
        int32_t sum, addend, result;
        bool flagged_after;
    };
    const std::vector<row> rows{
        {"1e9 adds directly", true, 1'000'000'000, 7, 1'000'000'007, true},
        {"-1e9 adds directly", true, -1'000'000'000, -7, -1'000'000'007, true},
        {"1e9 + 1 goes through the check", true, 1'000'000'001, 7, 1, true},
        {"the check passes a sum that fits", false, 1'000'000'001, 7, 1'000'000'008, false},
        {"the check flags an overflow", false, 2'000'000'000, 2'000'000'000, 1, true},
        {"a direct sum that 32 bits cannot hold is checked", false, 1'000'000'000, 2'000'000'000, 1, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // The flag stays raised until it is cleared, so each row sets it. A row that starts with
        // it raised and still gets the true sum was added directly; one that gets 1 went through
        // the check.
        kvbas1_variables::vars().intarithproblem = r.flagged_before;
        EXPECT_EQ(sf::integer_add(r.sum, r.addend), r.result);
        EXPECT_EQ(kvbas1_variables::vars().intarithproblem, r.flagged_after);
    }
    kvbas1_variables::vars().intarithproblem = true;
    // With 1 as the first operand, the size of the second decides: 1e9 is still subtracted
    // directly in spite of the raised flag, while 1e9 + 1 goes through the check, which finds the
    // flag raised and gives 1.
    EXPECT_EQ(sf::integer_subtract(1, 1'000'000'000), -999'999'999);
    EXPECT_EQ(sf::integer_subtract(1, 1'000'000'001), 1);
    kvbas1_variables::vars().intarithproblem = false;
    // The operand is beyond 1e9 and is checked, but the difference fits in 32 bits and comes back
    // unchanged, with the flag still down for the next line.
    EXPECT_EQ(sf::integer_subtract(1, 2'000'000'000), -1'999'999'999);
    // The true difference is 2,147,483,648, one more than the largest 32-bit integer, so the check
    // gives 1 and raises the flag.
    EXPECT_EQ(sf::integer_subtract(1, -2'147'483'647), 1);
    EXPECT_TRUE(kvbas1_variables::vars().intarithproblem);
}

// The two late passes are flagged in different places, pass 2 in psimmod1 and pass 3 in mgrun1,
// and the guard has to look at both. Each row writes both flags so that none carries over.
TEST_F(statement_kinds, zero_divide_guards) {
    struct row {
        const char* what;
        sf::zero_divide_guard guard;
        bool pass2, pass3;
        bool sets;
    };
    using g = sf::zero_divide_guard;
    const std::vector<row> rows{
        {"unless late, ordinary pass", g::outside_late_post_simulation, false, false, true},
        {"unless late, pass 2", g::outside_late_post_simulation, true, false, false},
        {"unless late, pass 3", g::outside_late_post_simulation, false, true, false},
        {"only late, ordinary pass", g::only_late_post_simulation, false, false, false},
        {"only late, pass 2", g::only_late_post_simulation, true, false, true},
        {"only late, pass 3", g::only_late_post_simulation, false, true, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Both defaults go back to zero before each row, so a step that its guard holds back
        // leaves 0 and one that runs leaves the coefficient's value.
        pvinc1::run().zdzval = 0.0f;
        pvinc1::run().ndzval = 0.0f;
        psimmod1::vars().postsimpass2 = r.pass2;
        mgrun1::dispatch().postsimpass3 = r.pass3;
        const float rnreg = 0.25f;  // the current value of a scalar coefficient
        sf::zero_divide_step(sf::zero_divide_kind::both, rnreg, r.guard);
        EXPECT_EQ(pvinc1::run().zdzval, r.sets ? rnreg : 0.0f);
        EXPECT_EQ(pvinc1::run().ndzval, r.sets ? rnreg : 0.0f);
    }
}

// The allocation hook is replaced by one that only records the coefficient number. The step is
// tried with 11 outside the second pass and with 12 inside it, so the list shows which call got
// through.
TEST_F(statement_kinds, post_simulation_allocations_only_in_the_second_pass) {
    std::vector<int32_t> allocated;
    program_hooks::vars().mgal1c = [&](int32_t csno, std::string&) { allocated.push_back(csno); };
    generated_program::sequencer_args a;
    for (const bool pass2 : {false, true}) {
        psimmod1::vars().postsimpass2 = pass2;
        sf::post_simulation_allocation_step(pass2 ? 12 : 11, a);
    }
    EXPECT_EQ(allocated, (std::vector<int32_t>{12}));
}

}  // namespace
