// Subtotal and retained-list statements read by the Command-file reader: items by component
// numbers, arguments, set patterns and groups, descriptions, accumulation over statements,
// the defaults without a statement and the refusals; and the subtotals work file fed by them.
#include "shocks/subtotal_statements.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/run_control.h"
#include "closure/closure_model.h"
#include "cmdfile/cmdfile_fixture.h"
#include "files/sequential_files.h"

namespace {

using run_state::contains;

// The old choice: xflow 1-4 (of 6), pzone (2), gdpx (1); hole and tstep none.
const component_choice shocked{{4, 2, 1, 0, 0}, {1, 2, 3, 4}};

// Keeps the printed output and status next to the result, so a test can check a refusal and a
// success in the same way. After a stop the result holds only what had been set by then.
struct outcome {
    run_state::outcome o;
    cmchss_result r;
};

class SubtotalStatements : public cmdfile_test::fixture {
protected:
    // Returns void because ASSERT_EQ leaves the function it stands in with a plain return.
    void prepare(const std::string& text) {
        const auto read_outcome = read(text);
        ASSERT_EQ(read_outcome.status, -1) << read_outcome.out;
        closure_model::fill();
        kvscmf(true, errmes);
        kvsrec(false, errmes);
        // Blanks the message text after the set-up calls, so the call under test starts with an
        // empty one.
        errmes = fixed::blanks(256);
    }

    outcome choose(const std::string& text, std::string_view newdes = "subtotal", char deflt = '?',
                   const component_choice& old = shocked) {
        // Has to come before the table is built, since it reads the statements and fills the
        // model.
        prepare(text);
        outcome out;
        const auto table = closure_tables::condensed_variables(false, true);
        // The default choice, component 2 of pzone, differs from the old choice so that a test can
        // tell which of the two was taken.
        const component_choice def{{0, 1, 0, 0, 0}, {2}};
        // The arguments are built from locals of this function, which live until the run below is
        // over. The 6 is the component count of xflow, the largest variable.
        const cmchss_args a{.olddes = newdes == "subtotal" ? "shocked exogenous" : "endogenous", .newdes = newdes,
                            .deflt = deflt, .table = table, .old = old, .def = def, .mmcomp = 6};
        out.o = run_state::run([&] { cmchss(a, out.r, errmes); });
        return out;
    }
};

TEST_F(SubtotalStatements, ItemsOfEveryForm) {
    struct row {
        std::string statement;
        std::vector<int32_t> counts, list;
        std::string description;
    };
    // The list names components only for variables chosen in part. "xflow 1 3 pzone" gives counts
    // 2 and 2 but the list {1, 3}, because pzone has both of its components.
    const std::vector<row> rows{
        {"subtotal xflow 1 3 pzone = trade and zones ;", {2, 2, 0, 0, 0}, {1, 3}, "trade and zones"},
        // WARE runs fastest: (bolt,east) (nail,east) (gear,east) are components 1-3.
        {"subtotal xflow(WARE,\"east\") = east ;", {3, 0, 0, 0, 0}, {1, 2, 3}, "east"},
        {"subtotal (ZONE) = by zone ;", {0, 2, 0, 0, 0}, {}, "by zone"},
        {"subtotal %macro = macros ;", {0, 0, 1, 0, 0}, {}, "macros"},
        {"subtotal %NONE xflow 2 = two ;", {1, 0, 0, 0, 0}, {2}, "two"},
        {"subtotal xflow 1 %All = all ;", {4, 2, 1, 0, 0}, {1, 2, 3, 4}, "all"},
        // A variable none of whose components is shocked contributes nothing.
        {"subtotal tstep pzone 1 2 = ;", {0, 2, 0, 0, 0}, {}, ""},
    };
    for (const auto& r : rows) {
        // Called before each further statement text, so that the rows do not build on each other.
        fresh();
        const outcome out = choose(r.statement + "\n");
        ASSERT_EQ(out.o.status, -1) << r.statement << out.o.out;
        EXPECT_EQ(out.r.chosen.counts, r.counts) << r.statement;
        EXPECT_EQ(out.r.chosen.list, r.list) << r.statement;
        EXPECT_EQ(std::string(fixed::trim(out.r.sbtdes)), r.description) << r.statement;
        // The description comes back at a fixed width of 77 with blanks behind it, which is why it
        // is trimmed before the comparison.
        EXPECT_EQ(out.r.sbtdes.size(), 77u);
        // Three counts are enough, as the last two variables have a count of 0 in every row.
        const int32_t total = r.counts[0] + r.counts[1] + r.counts[2];
        EXPECT_EQ(out.r.totalc, total) << r.statement;
        EXPECT_TRUE(contains(out.o.out, "be summed over is " + std::to_string(total) + ".")) << out.o.out;
    }
}

TEST_F(SubtotalStatements, OnlyOneSubtotalStatementIsReadAtATime) {
    prepare("subtotal pzone = first ;\nsubtotal gdpx = second ;\n");
    const auto table = closure_tables::condensed_variables(false, true);
    const cmchss_args a{.olddes = "shocked exogenous", .newdes = "subtotal", .table = table, .old = shocked,
                        .def = shocked, .mmcomp = 6};
    cmchss_result first, second;
    // Both calls share one run and one set of arguments. The second continues with the next
    // statement, so pzone must not appear in its counts and its description is "second".
    const auto o = run_state::run([&] {
        cmchss(a, first, errmes);
        cmchss(a, second, errmes);
    });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(first.chosen.counts, (std::vector<int32_t>{0, 2, 0, 0, 0}));
    EXPECT_EQ(second.chosen.counts, (std::vector<int32_t>{0, 0, 1, 0, 0}));
    EXPECT_EQ(std::string(fixed::trim(second.sbtdes)), "second");
}

TEST_F(SubtotalStatements, RetainedListsAccumulateOrTakeTheirDefault) {
    // Components 5 and 6 of xflow and all three of tstep. Only xflow is chosen in part, so only
    // its numbers are listed.
    const component_choice endogenous{{2, 0, 0, 0, 3}, {5, 6}};
    outcome out = choose(
        "cumulatively-retained endogenous xflow 5 ;\ncumulatively-retained endogenous tstep 1-3 ;\n",
        "cumulatively-retained endogenous", 'a', endogenous);
    ASSERT_EQ(out.o.status, -1) << out.o.out;
    // One call merges both statements: one component of xflow and three of tstep, 4 in total. The
    // wholly chosen tstep adds nothing to the list.
    EXPECT_EQ(out.r.chosen.counts, (std::vector<int32_t>{1, 0, 0, 0, 3}));
    EXPECT_EQ(out.r.chosen.list, (std::vector<int32_t>{5}));
    EXPECT_EQ(out.r.totalc, 4);

    fresh();
    // No statement of the wanted kind exists, so the letter decides: 'a' returns the whole old
    // choice, 'd' below the default choice and 'n' an empty one.
    out = choose("rest exogenous ;\n", "cumulatively-retained endogenous", 'a', endogenous);
    EXPECT_EQ(out.r.chosen.counts, endogenous.counts);
    EXPECT_EQ(out.r.chosen.list, endogenous.list);
    fresh();
    out = choose("rest exogenous ;\n", "XAC-retained", 'd');
    EXPECT_EQ(out.r.chosen.counts, (std::vector<int32_t>{0, 1, 0, 0, 0}));
    EXPECT_EQ(out.r.chosen.list, (std::vector<int32_t>{2}));
    fresh();
    out = choose("rest exogenous ;\n", "XAC-retained", 'n');
    EXPECT_EQ(out.r.chosen.counts, (std::vector<int32_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(out.r.totalc, 0);
}

TEST_F(SubtotalStatements, BadStatementsAreRefused) {
    // The longest description that fits. One letter more is refused in the table below, and the
    // bare 77 letters are accepted at the end.
    const std::string description77(77, 'd');
    struct refusal {
        std::string text;
        std::string newdes;
        std::string message;
    };
    // xflow(WARE,"east") covers components 1 to 3, so naming xflow 2 before or after it is a
    // repeat; which message appears depends on the item that comes second. The last row shows that
    // repeats are also found between two statements of a retained list.
    const std::vector<refusal> cases{
        {"subtotal xflow 5 = x ;", "subtotal", "is not shocked exogenous"},
        {"subtotal xflow 1 xflow 1 = x ;", "subtotal", "E-NOTNEW > 0 after CHAI1V called."},
        {"subtotal xflow(WARE,\"east\") xflow 2 = x ;", "subtotal", "E-NOTNEW > 0 after CHAI1V called."},
        {"subtotal xflow 2 xflow(WARE,\"east\") = x ;", "subtotal", "E-NOTNEW > 0 after CLCMPA called."},
        {"subtotal %all xflow 1 = x ;", "subtotal", "Some components of 'xflow' have been specified more than once."},
        {"subtotal %al = x ;", "subtotal", "E-Unknown % command"},
        {"subtotal % = x ;", "subtotal", "Unknown % command '%',."},
        {"subtotal (WARE) = x ;", "subtotal", "E-None chosen from set specification"},
        {"subtotal (WARE) = x ;", "subtotal", " '(WARE)'"},
        {"subtotal xflow 1 ;", "subtotal", "' is not one of the variables."},
        {"subtotal pzone = " + description77 + "e ;", "subtotal", "E-Subtotal too long"},
        {"rest exogenous ;", "subtotal", "E-set not specified"},
        {"cumulatively-retained endogenous tstep 1 ;\ncumulatively-retained endogenous tstep 1-2 ;",
         "cumulatively-retained endogenous", "Some components of 'tstep' have been specified more than once."},
    };
    const component_choice endogenous{{2, 0, 0, 0, 3}, {5, 6}};
    for (const auto& c : cases) {
        fresh();
        const bool retained = c.newdes != "subtotal";
        // Retained rows need the endogenous choice, since tstep has no components among the
        // shocked ones. With '?' a text without a fitting statement is refused and no default is
        // taken.
        const outcome out = choose(c.text + "\n", c.newdes, '?', retained ? endogenous : shocked);
        EXPECT_EQ(out.o.status, 1) << c.text << out.o.out;
        EXPECT_TRUE(contains(out.o.out, c.message)) << c.text << out.o.out;
    }
    // No macro among the old choice.
    fresh();
    // The same old choice with the count of gdpx, the macro, set to 0.
    const outcome out = choose("subtotal %scalar = s ;\n", "subtotal", '?', component_choice{{4, 2, 0, 0, 0}, {1, 2, 3, 4}});
    EXPECT_EQ(out.o.status, 1) << out.o.out;
    EXPECT_TRUE(contains(out.o.out, "There are no macro variables available for selection.")) << out.o.out;
    EXPECT_TRUE(contains(out.o.out, "E-No macros chosen")) << out.o.out;
    // A description of exactly the longest length is accepted.
    fresh();
    const outcome longest = choose("subtotal pzone = " + description77 + " ;\n");
    EXPECT_EQ(longest.o.status, -1) << longest.o.out;
    EXPECT_EQ(longest.r.sbtdes, description77);
}

TEST_F(SubtotalStatements, TheSubtotalsFileTakesEveryStatement) {
    prepare("subtotal pzone = prices ;\nsubtotal xflow 1 2 = trade ;\n");
    const auto table = closure_tables::condensed_variables(false, true);
    nvuist_args a;
    a.basfil = "run.sl4";
    // Component counts of the five variables, in the same order as the counts in the choices.
    const std::vector<int32_t> sizes{6, 2, 1, 0, 3};
    a.vectle = sizes;
    a.shocked = shocked;
    // The reader is handed to nvuist as a callable. The table and the choice it works from are
    // named objects that outlive the run.
    a.read_subtotal = subtotal_statement_reader(table, shocked, "shocked exogenous", true, a.store);
    int32_t unit = 0, nsubto = 0;
    bool open = false;
    const auto o = run_state::run([&] {
        // The unit must be obtained before nvuist runs, and the file is closed with "keep" so that
        // it still exists for the check below.
        kvunit("new", unit, errmes);
        nvuist(a, open, unit, nsubto, errmes);
        clseq(unit, "keep", errmes);
    });
    ASSERT_EQ(o.status, -1) << o.out;
    // One subtotal for each of the two statements; the file name comes from run.sl4 with its
    // suffix replaced.
    EXPECT_EQ(nsubto, 2);
    EXPECT_TRUE(std::filesystem::exists("run.sbt"));
    EXPECT_TRUE(contains(o.out, "(Subtotal description is")) << o.out;
}

}  // namespace
