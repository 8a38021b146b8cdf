// Closure set-up at start-up: the flags that the Command file's closure and shock statements
// give (mgclos), and the lists of condensed variables (mgcvc).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "closure/closure_statements_scan.h"
#include "closure/condensed_variable_list.h"
#include "cmdfile/cmdfile_fixture.h"
#include "cmdfile/statement_lookup.h"
#include "tables/run_options.h"

namespace {

using run_state::contains;

// Checks two start-up steps apart from a full run: the scan that turns statements into three
// flags, and the selection of variables by a status letter. The scan works on the global statement
// store, so a Command file text has to be read first and the state renewed between texts. The
// selection needs no Command file, just a table of five variables whose counts tell them apart.
// Refused calls end the run, and are judged by the status and text caught from it.
class ClosureScan : public cmdfile_test::fixture {
protected:
    // The order is that of the mgclos arguments, and the tests fill the struct by position, so the
    // two must stay in step.
    struct flags {
        bool doclos, doshck, isfnlv;
        bool operator==(const flags&) const = default;
    };
    flags scan(const std::string& cmf) {
        const auto reading = read(cmf);
        EXPECT_EQ(reading.status, -1) << reading.out;
        // All flags start false, so a true one can only have been set by mgclos.
        flags f{false, false, false};
        mgclos(f.doclos, f.doshck, f.isfnlv, kvcm::vars().store, errmes);
        return f;
    }
};

TEST_F(ClosureScan, FlagsByStatements) {
    struct Case {
        const char* cmf;
        bool doclos, doshck, isfnlv;
    };
    // The third flag depends on the form of the shock. "rate%" counts in either case but must be
    // one word, so "rate % 3" leaves it false; final_level and values from a coefficient set it,
    // also through "select from", whereas "select from file" does not. One such shock among
    // several is enough.
    const Case cases[] = {
        {"shock pz = 1 ;", false, false, false},  // shocks are sought only after a closure statement
        {"exogenous pz ;\nrest endogenous ;", true, false, false},
        {"rest endogenous ;\nshock pz = 1 ;", true, true, false},
        {"swap pz = qw ;\nashock pz = 1 ;", true, true, false},
        {"take closure from environment file old ;\ntshock pz = 1 ;", true, true, false},
        {"exogenous pz ;\nshock pz = rate% 3 ;", true, true, true},
        {"exogenous pz ;\nshock pz = RATE% 3 ;", true, true, true},
        {"exogenous pz ;\nshock pz = rate % 3 ;", true, true, false},
        {"exogenous pz ;\nshock pz = 1 ;\nshock qw = rate% 2 ;", true, true, true},
        {"exogenous pz ;\nfinal_level pz = 2 ;", true, true, true},
        {"exogenous pz ;\nshock pz = coefficient vk ;", true, true, true},
        {"exogenous pz ;\nashock pz = select from coefficient vk ;", true, true, true},
        {"exogenous pz ;\nshock pz = select from file sf ;", true, true, false},
        {"exogenous pz ;\nshock pz(\"z01\") = 4 ;", true, true, false},
    };
    for (const auto& c : cases) {
        fresh();
        EXPECT_EQ(scan(c.cmf), (flags{c.doclos, c.doshck, c.isfnlv})) << c.cmf;
    }
}

// mgclos merely looks ahead. A statement taken by a reader gets a negative st, so a positive one
// here means that the code which later applies the closure and the shocks can still find it.
TEST_F(ClosureScan, EveryStatementStaysAvailable) {
    scan(
        "exogenous pz ;\nrest endogenous ;\nshock pz = rate% 3 ;\nashock qw = coefficient vk ;\n"
        "percent_change pz = 2 ;");
    const auto& store = kvcm::vars().store;
    for (int32_t i = 1; i <= store.ncm; ++i) EXPECT_GT(store.st(i), 0) << i;
}

// The setting outweighs the statements: the text holds just a comment, yet all three flags come
// out true.
TEST_F(ClosureScan, AutomatedHomogeneitySimulationSetsAllFlags) {
    mgbas1::vars().autohomosimtodo = "n";
    EXPECT_EQ(scan("! no statements"), (flags{true, true, true}));
}

// A table of five variables with the status letters c, b, o, c, b. The columns count from 1, the
// initialiser list from 0, hence the v - 1 in SetUp.
class CondensedList : public run_state::test {
protected:
    std::string errmes = fixed::blanks(70);
    mrmgcom1::column<std::string> names = mrmgcom1::text_column(15);
    mrmgcom1::column<int32_t> counts;
    mrmgcom1::column<std::string> status = mrmgcom1::text_column(1);
    void SetUp() override {
        run_state::test::SetUp();
        const std::vector<std::pair<const char*, const char*>> model{
            {"pz", "c"}, {"qw", "b"}, {"rx", "o"}, {"sy", "c"}, {"tv", "b"}};
        names.allocate(5);
        counts.allocate(5);
        status.allocate(5);
        for (int32_t v = 1; v <= 5; ++v) {
            fixed::assign(names(v), model[static_cast<std::size_t>(v - 1)].first);
            status(v) = model[static_cast<std::size_t>(v - 1)].second;
            // Counts of 10 to 50 name their variable, so a count copied from the wrong row shows
            // up.
            counts(v) = 10 * v;
        }
    }
    // Names are padded to the column's 15 characters; trimming lets them be compared with plain
    // literals.
    std::vector<std::string> listed(const mrmgcom1::column<std::string>& out, int32_t n) {
        std::vector<std::string> v;
        for (int32_t i = 1; i <= n; ++i) v.emplace_back(fixed::trim(out(i)));
        return v;
    }
};

TEST_F(CondensedList, CondensedOrWithBacksolved) {
    mrmgcom1::column<std::string> out = mrmgcom1::text_column(15);
    mrmgcom1::column<int32_t> ncp;
    out.allocate(4);
    ncp.allocate(4);
    // "c" takes the letter c alone: variables 1 and 4, so the second count is 40.
    mgcvc("c", 5, names, counts, status, 2, out, ncp, errmes);
    EXPECT_EQ(listed(out, 2), (std::vector<std::string>{"pz", "sy"}));
    EXPECT_EQ(ncp(2), 40);
    // "b" takes c and b together in table order, not grouped by letter. Just rx, with the letter
    // o, is left out, and the fourth count is tv's 50.
    mgcvc("b", 5, names, counts, status, 4, out, ncp, errmes);
    EXPECT_EQ(listed(out, 4), (std::vector<std::string>{"pz", "qw", "sy", "tv"}));
    EXPECT_EQ(ncp(4), 50);
}

TEST_F(CondensedList, CountOtherThanExpectedOrUnknownActionEndsTheRun) {
    mrmgcom1::column<std::string> out = mrmgcom1::text_column(15);
    mrmgcom1::column<int32_t> ncp;
    out.allocate(4);
    ncp.allocate(4);
    // Two variables have the letter c, so 1 is one too few and 3 one too many; both must end the
    // run.
    for (const int32_t expected : {1, 3}) {
        const auto o = run_state::fresh_run([&] { mgcvc("c", 5, names, counts, status, expected, out, ncp, errmes); });
        EXPECT_EQ(o.status, 4) << expected << o.out;
    }
    // The expected count is right here, so the refusal can only come from the action. Its status
    // is again 4, which is why the text is checked as well.
    const auto o = run_state::fresh_run([&] { mgcvc("x", 5, names, counts, status, 2, out, ncp, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-Unexpected ACTION")) << o.out;
}

}  // namespace
