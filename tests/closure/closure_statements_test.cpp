// Closures from the statements of a Command file: the order of the statements, "rest",
// items with component numbers and arguments, swaps and their refusals, repeats, the
// table of unspecified components, modifying a closure, and the guard of cmusck.
#include "closure/closure_statements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "base/release_info.h"
#include "base/run_control.h"
#include "closure/closure_model.h"
#include "closure/swap_statements.h"
#include "cmdfile/cmdfile_fixture.h"
#include "har/oracle_files.h"

namespace {

using run_state::contains;

// Turns Command file texts into closures of a model with 12 columns and compares the states,
// counts and component lists, or the report of a run that ended. Most tests go through apply(),
// which reads the text, fills the model, hands enincf the arrays to work on and copies them out
// afterwards. The statement store and the model tables are global, so a test that applies several
// texts calls fresh() before each further one. Swaps and the guard are also called directly, and a
// derived fixture adds data files for choosing components by value.
struct closure {
    std::string states;  // one character per column
    // Counts per variable, in the order xflow, pzone, gdpx, hole, tstep.
    std::vector<int32_t> exog, endog;
    // Component numbers within their variable, not columns, and just for variables that are partly
    // exogenous and partly endogenous.
    std::vector<int32_t> exlst, endlst;
    run_state::outcome o;
};

class ClosureStatements : public cmdfile_test::fixture {
protected:
    void SetUp() override {
        cmdfile_test::fixture::SetUp();
        closure_model::fill();
    }
    // Reads the Command file and applies its closure statements to a closure built from
    // nothing, or (start given) modifies the closure of that state string.
    closure apply(const std::string& text, const std::string& start = "") {
        closure c;
        const auto read_outcome = read(text);
        EXPECT_EQ(read_outcome.status, -1) << read_outcome.out;
        // Tests call fresh() between two texts without filling the model themselves, so it is
        // filled here for each closure, before enincf looks at its tables.
        closure_model::fill();
        // Declares that there is a Command file; without this a swap is refused with "E-Expect
        // Command file".
        kvscmf(true, errmes);
        kvsrec(false, errmes);
        kvscmp(errmes);
        const bool modify = !start.empty();
        // A state is 'x' for exogenous, 'n' for endogenous and 'u' for not yet specified. A
        // closure built from nothing starts with 12 times 'u'.
        std::string subset = modify ? start : std::string(closure_model::columns, 'u');
        // There is one count per variable. A list can hold at most one entry per component, so 12
        // places are enough.
        std::vector<int32_t> exog(5, 0), endog(5, 0), exlst(12, 0), endlst(12, 0);
        int32_t texlst = 0, tndlst = 0;
        if (modify) {
            for (int32_t v = 0; v < 5; ++v) {
                const auto& c5 = pvinc1::vars();
                // colbfc is the number of columns before the variable, so component k sits at the
                // zero-based place colbfc + k - 1: pzone 1 is at 6 + 1 - 1 = 6, the seventh
                // character. Anything but 'x' is counted as endogenous, so a start string must not
                // contain 'u'.
                for (int32_t k = 1; k <= c5.cvcncp(v + 1); ++k) {
                    (subset[static_cast<std::size_t>(c5.colbfc(v + 1) + k - 1)] == 'x'
                         ? exog
                         : endog)[static_cast<std::size_t>(v)]++;
                }
            }
            std::string e = fixed::blanks(70);
            // A closure to be modified must come with a list that matches its states and counts;
            // the counts have to be complete before this call, since they decide which variables
            // are listed.
            ssctl_lists(subset, exog, exlst, texlst);
        }
        const auto table = closure_tables::condensed_variables(true, set_info);
        // The arrays and the two list totals are read again after enincf has worked through this
        // struct, so they are locals that outlive the call.
        enincf_args a{.table = table,
                      .ncol = closure_model::columns,
                      .subset = subset,
                      .sksset = 0,
                      .mmcomp = 10,
                      .dname = "MMCOMP",
                      .exog = exog,
                      .endog = endog,
                      .mmnam1 = "MMLIST",
                      .texlst = texlst,
                      .exlst = exlst,
                      .tndlst = tndlst,
                      .endlst = endlst,
                      .llinew = 78,
                      .hvclos = modify};
        errmes = fixed::blanks(70);
        // run() catches the end of a run and gives its exit status, or -1 when the call simply
        // returns. The arrays below are copied in either case, so after a refusal they show how
        // far the closure had come.
        c.o = run_state::run([&] { enincf(a, kvcm::vars().store, errmes); });
        c.states = subset;
        c.exog = exog;
        c.endog = endog;
        // Just the first texlst or tndlst places belong to the list; the rest of the 12 are filler
        // and would spoil a comparison.
        c.exlst.assign(exlst.begin(), exlst.begin() + texlst);
        c.endlst.assign(endlst.begin(), endlst.begin() + tndlst);
        return c;
    }
    // The exogenous pointer list of a state string, written here from the definition.
    static void ssctl_lists(const std::string& states, const std::vector<int32_t>& counts, std::vector<int32_t>& list,
                            int32_t& total) {
        total = 0;
        const auto& c5 = pvinc1::vars();
        for (int32_t v = 1; v <= 5; ++v) {
            const int32_t n = c5.cvcncp(v);
            // A variable with none or all of its components exogenous needs no entries, as its
            // count says everything. With "xxxnnnxxxnnn" xflow has 3 of 6 and gives 1 2 3, while
            // pzone with 2 of 2 gives nothing.
            if (counts[static_cast<std::size_t>(v - 1)] == 0 || counts[static_cast<std::size_t>(v - 1)] == n) continue;
            for (int32_t k = 1; k <= n; ++k) {
                // The number stored is k, so a lone exogenous pzone 2 is listed as 2 although its
                // column is 8.
                if (states[static_cast<std::size_t>(c5.colbfc(v) + k - 1)] == 'x')
                    list[static_cast<std::size_t>(total++)] = k;
            }
        }
    }
    // Read by apply() each time. fresh() belongs to the global state, so a test that turns this
    // off must turn it on again itself if a later closure needs arguments.
    bool set_info = true;
};

// Columns: xflow 1-6 (w + 3(z-1) over WARE bolt,nail,gear x ZONE east,west), pzone 7-8,
// gdpx 9, tstep 10-12.
TEST_F(ClosureStatements, StatementsApplyInFileOrder) {
    struct row {
        std::string file;
        std::string states;
    };
    // PICK is bolt and gear, so PICK by ZONE is components 1, 3, 4 and 6; "gdpl" reaches gdpx
    // through its levels name. In the third row the swap makes gdpx endogenous and tstep 1
    // exogenous. In the last row the first "rest" has already taken everything, so the second
    // finds nothing to change.
    const std::vector<row> rows = {
        {"exogenous pzone gdpx ;\nexogenous xflow 1-3 ;\nrest endogenous ;", "xxxnnnxxxnnn"},
        {"endogenous xflow ;\nexogenous xflow 2 ;\nrest exogenous ;", "nxnnnnxxxxxx"},
        // A later statement moves a component to the other state.
        {"exogenous xflow gdpx tstep 2 ;\nendogenous xflow 6 pzone tstep 1 3 ;\nswap gdpx = tstep 1 ;", "xxxxxnnnnxxn"},
        {"rest endogenous ;\nexogenous xflow(WARE,\"west\") gdpl ;", "nnnxxxnnxnnn"},
        {"exogenous xflow(PICK,ZONE) tstep(HOUR) ;\nrest endogenous ;", "xnxxnxnnnnxx"},
        {"endogenous tstep xflow gdpx ;\nexogenous pzone ;\nswap pzone = xflow(\"nail\",ZONE) ;\n"
         "swap pzone 2 = xflow 5 ;",
         "nxnnnnnxnnnn"},  // the second swap undoes half of the first
        {"rest exogenous ;\nrest endogenous ;", "xxxxxxxxxxxx"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.file);
        fresh();
        const closure c = apply(r.file);
        ASSERT_EQ(c.o.status, -1) << c.o.out;
        EXPECT_EQ(c.states, r.states);
        EXPECT_TRUE(contains(c.o.out, "(Finished specifying closure.)")) << c.o.out;
        // The counts and lists agree with the states.
        std::vector<int32_t> exog(5, 0), list(12, 0);
        const auto& c5 = pvinc1::vars();
        // Recounts the exogenous components from the expected string, so the counts are checked
        // against the states and not against themselves. The sum must equal the component number
        // for each variable, including hole with 0.
        for (int32_t v = 1; v <= 5; ++v) {
            for (int32_t k = 1; k <= c5.cvcncp(v); ++k)
                exog[static_cast<std::size_t>(v - 1)] +=
                    r.states[static_cast<std::size_t>(c5.colbfc(v) + k - 1)] == 'x';
            EXPECT_EQ(c.exog[static_cast<std::size_t>(v - 1)] + c.endog[static_cast<std::size_t>(v - 1)], c5.cvcncp(v));
        }
        EXPECT_EQ(c.exog, exog);
        int32_t total = 0;
        ssctl_lists(r.states, exog, list, total);
        // The expected list is built from the row's string by the helper above, independently of
        // what enincf kept up step by step.
        EXPECT_EQ(c.exlst, std::vector<int32_t>(list.begin(), list.begin() + total));
        // Every closure statement was taken.
        for (int32_t i = 1; i <= kvcm::vars().store.ncm; ++i) EXPECT_LT(kvcm::vars().store.st(i), 0);
    }
}

TEST_F(ClosureStatements, TheListsOfAClosure) {
    // xflow is split 3 and 3, so it is the one variable in both lists. pzone and gdpx are wholly
    // exogenous and tstep wholly endogenous, so they appear in the counts alone.
    const closure c = apply("exogenous pzone gdpx ;\nexogenous xflow 1-3 ;\nrest endogenous ;");
    EXPECT_EQ(c.exog, (std::vector<int32_t>{3, 2, 1, 0, 0}));
    EXPECT_EQ(c.endog, (std::vector<int32_t>{3, 0, 0, 0, 3}));
    EXPECT_EQ(c.exlst, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(c.endlst, (std::vector<int32_t>{4, 5, 6}));
    EXPECT_TRUE(contains(c.o.out, "  (The following components of 'xflow' have been chosen to be exogenous :\n  1-3\n"))
        << c.o.out;
}

TEST_F(ClosureStatements, RepeatsAreRefusedWhenBuildingFromNothing) {
    // pzone 2 is named again after the whole of pzone. Giving a component the state it already has
    // is refused here, unlike moving it to the other state.
    closure c = apply("exogenous xflow pzone ;\nexogenous tstep pzone 2 ;\nrest endogenous ;");
    EXPECT_EQ(c.o.status, 1);
    EXPECT_TRUE(contains(c.o.out, "\n  %% Some components of 'pzone' have been specified more than once.\n"))
        << c.o.out;
    EXPECT_TRUE(contains(c.o.out, "(E-NOTNEW > 0 after CHAI1V called.)")) << c.o.out;
    fresh();
    // A component that "rest" has filled counts as specified too, so naming xflow 2 afterwards is
    // a repeat.
    c = apply("rest endogenous ;\nendogenous xflow 2 ;");
    EXPECT_TRUE(contains(c.o.out, "Some components of 'xflow' have been specified more than once.")) << c.o.out;
    // Modifying a closure accepts them; "rest" is left for someone else.
    fresh();
    // The start already has xflow 1 and both pzone components exogenous, so these statements
    // change nothing and just bring a note. The third statement keeps a positive st, which shows
    // that it was not taken.
    c = apply("exogenous xflow 1 pzone ;\nexogenous pzone 2 ;\nrest endogenous ;", "xnnnnnxxnnnn");
    ASSERT_EQ(c.o.status, -1) << c.o.out;
    EXPECT_EQ(c.states, "xnnnnnxxnnnn");
    EXPECT_TRUE(contains(c.o.out, "(2 of these components were already exogenous.)")) << c.o.out;
    EXPECT_GT(kvcm::vars().store.st(3), 0);
    fresh();
    // The first statement makes pzone 1 endogenous, leaving pzone split; the swap makes it
    // exogenous again and gdpx endogenous. pzone is then whole once more with a count of 2, so its
    // entry must be gone from the list, not just from the states.
    c = apply("endogenous pzone 1 ;\nswap gdpx = pzone 1 ;", "xxxxxxxxxnnn");
    EXPECT_EQ(c.states, "xxxxxxxxnnnn");
    EXPECT_EQ(c.exlst, (std::vector<int32_t>{}));
    EXPECT_EQ(c.exog, (std::vector<int32_t>{6, 2, 0, 0, 0}));
}

TEST_F(ClosureStatements, UnspecifiedComponentsAreListed) {
    // xflow has 2 of 6 given, so 4 are open; pzone is not mentioned at all; tstep has 1 of 3. gdpx
    // is complete and hole has no components, so neither gets a row in the table.
    const closure c = apply("exogenous xflow 1 2 gdpx ;\nendogenous tstep 1 ;");
    EXPECT_EQ(c.o.status, 1);
    EXPECT_TRUE(contains(c.o.out,
                         "\n  %% Some components of the following variables have\n   not been specified exogenous or "
                         "endogenous:\n"
                         "    Variable              Exog        Endog       Unspecified  Total\n"
                         "     xflow                  2           0           4           6\n"
                         "     pzone                  0           0           2           2\n"
                         "     tstep                  0           1           2           3\n"
                         " \n  ? Maybe put \"rest endogenous ;\" in Command file?\n"))
        << c.o.out;
    EXPECT_TRUE(contains(c.o.out, "(E-not all variables specified exogenous or endogenous)")) << c.o.out;
}

TEST_F(ClosureStatements, RefusedItems) {
    struct row {
        std::string file;
        bool set_info;
        std::string message;
        std::string errmes;
    };
    // The first row needs set_info off, since the same item is accepted when the arguments are
    // known. In the last row ZONE stands where xflow has WARE; a subset such as PICK would do
    // there, but ZONE is none.
    const std::vector<row> rows = {
        {"exogenous xflow(WARE,ZONE) ;", false,
         " Cannot process 'xflow(WARE,ZONE)'.\n  Set,subset and/or variable argument info is not available.\n",
         "E-Set or variable info not available"},
        {"exogenous (WARE,ZONE) ;", true, "\n  Variable name expected immediately before '('.\n",
         "E-No variable name before '('"},
        {"exogenous pzone 3 ;", true,
         "  exogenous pzone 3 ;\n            ?\n  %% Semantic error in Command file statement number 1 near\n"
         "       character number 11.\n \n  Component number 3 chosen is out of range.\n",
         "E-Unexpected input in non-recovery mode"},
        {"exogenous xflow(ZONE,ZONE) ;", true, " This is not a subset of the required set 'WARE'.",
         "E-Unexpected input in non-recovery mode"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.file);
        fresh();
        // Must be set before apply(), which builds the variable table from it.
        set_info = r.set_info;
        const closure c = apply(r.file);
        EXPECT_NE(c.o.status, -1);
        EXPECT_TRUE(contains(c.o.out, r.message)) << c.o.out;
        EXPECT_TRUE(contains(c.o.out, "(" + r.errmes + ")")) << c.o.out;
    }
}

TEST_F(ClosureStatements, RefusedSwaps) {
    // xflow is endogenous, pzone and gdpx are exogenous, and tstep is deliberately left open for
    // the swap that needs an unspecified component.
    const std::string start = "endogenous xflow ;\nexogenous pzone gdpx ;\n";
    struct row {
        std::string swap;
        std::string lines;
    };
    // xflow(WARE,"east") has 3 components against 2 on the left. In the fourth row the first swap
    // succeeds and makes xflow 1 exogenous, so the second finds xflow 1 and 2 in different states
    // on its left side. In the last row both sides are exogenous, and a swap needs opposite
    // states.
    const std::vector<row> rows = {
        {"swap pzone 1 2 = xflow(WARE,\"east\") ;",
         "\n  Number of components to be swapped between 'pzone'\n   and 'xflow' not compatible.\n"
         "  This is because the number of swap components (2) of  on the left hand side\n"
         "  is not equal to the number (3) on the right hand side.\n"},
        {"swap pzone = xflow 1 9 ;",
         "\n  Swap of components of variables 'pzone' and 'xflow' failed because:\n"
         "  Component 9 is not in range of valid components for xflow.\n"},
        {"swap tstep 1 = xflow 1 ;",
         "\n  tstep(\"s0\") [this is component number 1] on the LHS of the swap\n"
         "   statement has not been specified as exogenous or endogenous.\n"
         "   [Remember that the order of exog/endog/swap statements is important.]\n"},
        {"swap xflow 1 = pzone 2 ;\nswap xflow 1 2 = pzone ;",
         "\n  xflow(\"bolt\",\"east\") [this is component number 1] and\n"
         "   xflow(\"nail\",\"east\") [this is component number 2] on the LHS side of the swap\n"
         "   statement are of different exogenous/endogenous types.\n"
         "    [First is exogenous while the second is endogenous.]\n"},
        {"swap pzone = pzone ;",
         "\n  pzone(\"east\") [this is component number 1] on the RHS side of the\n"
         "   swap statement is of the SAME exogenous/endogenous type as all\n"
         "   components on the LHS of the swap statement, namely exogenous.\n"
         "   [Those on RHS should be of opposite type from those on LHS.]\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.swap);
        fresh();
        // "rest" comes after the swap; placed before it, tstep would already be endogenous and the
        // refusal of an unspecified component could not arise.
        const closure c = apply(start + r.swap + "\nrest endogenous ;");
        EXPECT_EQ(c.o.status, 1);
        EXPECT_TRUE(contains(c.o.out, r.lines)) << c.o.out;
        EXPECT_TRUE(contains(c.o.out, "(E-Swap failed)")) << c.o.out;
        EXPECT_TRUE(contains(c.o.out, "swap")) << c.o.out;
    }
    // Without set information components are named by number.
    fresh();
    // Set after fresh() and before apply(). The swaps are those of the fourth row above, so the
    // two reports differ just in how they name the components.
    set_info = false;
    closure c = apply(start + "swap xflow 1 = pzone 2 ;\nswap xflow 1 2 = pzone ;");
    EXPECT_TRUE(contains(c.o.out,
                         "\n  Component numbers 1 and 2 of xflow\n   on the LHS side of the swap statement are\n"
                         "   of different exogenous/endogenous types.\n"))
        << c.o.out;
    fresh();
    set_info = false;
    c = apply(start + "swap pzone = gdpx ;");
    EXPECT_TRUE(contains(c.o.out,
                         "\n  Swap of components of variables 'pzone' and 'gdpx' failed because:\n"
                         "  The number of swap components (2) of 'pzone' is greater than\n"
                         "  the total number of components of 'pzone', (2).\n") ||
                contains(c.o.out, "not compatible"))
        << c.o.out;
    // A variable of no components swaps nothing and tests no state.
    fresh();
    c = apply(start + "swap hole = hole ;\nrest endogenous ;");
    EXPECT_EQ(c.o.status, -1) << c.o.out;
    EXPECT_TRUE(contains(c.o.out, "  (Swapped 0 component(s) of 'hole' and 'hole'.)\n")) << c.o.out;
}

TEST_F(ClosureStatements, SwapsNeedACommandFileAndKnownVariables) {
    // The statement readers refuse unknown names first; a swap called directly reports its own.
    ASSERT_EQ(read("swap flux = pzone ;").status, -1);
    closure_model::fill();
    const auto table = closure_tables::condensed_variables(false, true);
    // All 12 columns are exogenous, and the counts below, 6 2 1 0 3 against zeros, agree with
    // that.
    std::string subset(12, 'x');
    std::vector<int32_t> exog{6, 2, 1, 0, 3}, endog(5, 0);
    kvscmf(true, errmes);
    auto o = run_state::run([&] {
        // encksw takes the endogenous counts before the exogenous ones. Both are vectors of the
        // same type, so exchanging them would still compile.
        encksw({"flux", {}, -1}, {"pzone", {}, -1}, table, endog, exog, subset, 0, 1, 6, errmes);
    });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "  swap flux = pzone ;\n")) << o.out;
    EXPECT_TRUE(contains(o.out, "\n  There is no variable called 'flux'.\n")) << o.out;
    // With no Command file the call ends with status 4 instead of 1, although both variables exist
    // this time.
    kvscmf(false, errmes);
    o = run_state::run([&] {
        encksw({"gdpx", {}, -1}, {"pzone", {}, -1}, table, endog, exog, subset, 0, 1, 6, errmes);
    });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-Expect Command file")) << o.out;
}

TEST_F(ClosureStatements, Guard) {
    const auto o1 = read("rest endogenous ;\ntake closure from lu file old ;");
    ASSERT_EQ(o1.status, -1);
    // Starts as true, so the false expected below has to be written by cmusck. "rest endogenous"
    // is not among the statements that clash with taking a closure, and the check stays silent.
    bool found = true;
    auto o = run_state::run([&] { cmusck(found, "take closure from...", kvcm::vars().store, errmes); });
    EXPECT_FALSE(found);
    EXPECT_EQ(o.out, "");
    fresh();
    // Here the second and third statements clash. Both end with a negative st, so the check takes
    // the statements it objects to, and it returns with found set instead of ending the run.
    const auto o2 = read("take closure from lu file old ;\nswap pzone = gdpx ;\nexogenous xflow ;");
    ASSERT_EQ(o2.status, -1);
    o = run_state::run([&] { cmusck(found, "take closure from...", kvcm::vars().store, errmes); });
    EXPECT_TRUE(found);
    EXPECT_EQ(o.out,
              "  %% Error in command file syntax\n"
              "  'take closure from...' cannot be used with statements: \n"
              "   'exogenous...' 'endogenous...' 'swap...'\n"
              "  To modify a existing closure, the statement is :\n"
              "   'modify closure from .....'\n");
    EXPECT_LT(kvcm::vars().store.st(2), 0);
    EXPECT_LT(kvcm::vars().store.st(3), 0);
}

// Closures by values on a file. xflow's values by column: 0, 1.5, -2, NaN, 0, 3 on the
// header-array file; the text file's 2 x 3 rows "0 1.5 -2" and "1 0 3" give 0, 1, 1.5, 0, -2, 3.
class ClosureByValues : public ClosureStatements {
protected:
    void SetUp() override {
        ClosureStatements::SetUp();
        // The order is that of xflow's components, w + 3(z-1), so the k-th value belongs to
        // component k. The NaN at 4 shows how each condition treats a value that compares with
        // nothing.
        const std::vector<float> values{0.0f, 1.5f, -2.0f, std::nanf(""), 0.0f, 3.0f};
        // XVAL has the shape of xflow, 3 by 2. ZERO has as many values but one dimension, and
        // serves the case where a condition picks no component.
        har_test::oracle_write(scratch.str(), "v.har",
                               R"([{"name":"XVAL","layout":"RE","type":"r","dims":[3,2],"values":)" +
                                   har_test::json_reals(values) +
                                   R"(},{"name":"ZERO","layout":"RE","type":"r","dims":[6],"values":)" +
                                   har_test::json_reals(std::vector<float>(6, 0.0f)) + "}]");
        // The two rows are taken by column: 0 and 1 go to components 1 and 2, 1.5 and 0 to 3 and
        // 4, -2 and 3 to 5 and 6. The files are opened by bare name, just as the statements name
        // them, so both depend on the same working directory.
        std::ofstream("v.txt") << "2 3 ;\n0 1.5 -2\n1 0 3\n";
        std::ofstream("five.txt") << "5 ;\n1 2 3 4 5\n";
    }
};

TEST_F(ClosureByValues, ChooseComponentsByTheirValues) {
    struct row {
        std::string file;
        std::string states;
    };
    // On XVAL "nonzero" picks 2, 3, 4 and 6, so the NaN counts as nonzero; it is neither zero,
    // which gives 1 and 5, nor positive, which gives 2 and 6, nor negative, which gives 3. On the
    // text file "nonzero" picks 2, 3, 5 and 6.
    const std::vector<row> rows = {
        {"exogenous xflow = nonzero value on file v.har header \"XVAL\" ;\nrest endogenous ;", "nxxxnxnnnnnn"},
        {"exogenous xflow = ZERO value on file v.har header \"XVAL\" ;\nrest endogenous ;", "xnnnxnnnnnnn"},
        {"exogenous xflow = positive value on file v.har header \"XVAL\" ;\nrest endogenous ;", "nxnnnxnnnnnn"},
        {"endogenous xflow = negative value on file v.har header \"XVAL\" ;\nrest exogenous ;", "xxnxxxxxxxxx"},
        // The text form: 2 x 3 values for 6 components; the item may follow others.
        {"exogenous pzone xflow = nonzero value on file v.txt ;\nrest endogenous ;", "nxxnxxxxnnnn"},
        {"exogenous xflow = nonzero value on file <cmf>.har header \"XVAL\" ;\nrest endogenous ;", "nxxxnxnnnnnn"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.file);
        fresh();
        // In the last row <cmf> stands for the Command file's name without its ending, so v.cmf
        // leads to v.har. The name is set after fresh() and before the statements are applied.
        fixed::assign(kvbas1_variables::vars().cmdfil, "v.cmf");
        const closure c = apply(r.file);
        ASSERT_EQ(c.o.status, -1) << c.o.out;
        EXPECT_EQ(c.states, r.states);
    }
}

TEST_F(ClosureByValues, NoComponentChosenLeavesTheVariableAlone) {
    // The item picks nothing, so xflow is still unspecified when "rest exogenous" comes and all of
    // it turns exogenous. Had the item set the whole variable, the first six states would be 'n'.
    const closure c = apply("endogenous xflow = nonzero value on file v.har header \"ZERO\" ;\nrest exogenous ;");
    ASSERT_EQ(c.o.status, -1) << c.o.out;
    EXPECT_EQ(c.states, "xxxxxxxxxxxx");
    EXPECT_TRUE(contains(c.o.out, "\n  (No components of 'xflow' set endogenous.)\n")) << c.o.out;
}

TEST_F(ClosureByValues, RefusedItems) {
    struct row {
        std::string item;
        std::string message;
        std::string errmes;
    };
    // The levels name gdpl, good in a plain list of variables, is unknown in this form. A header
    // may have 4 characters, and XVALS has 5. The amount of data must equal the variable's
    // components: pzone has 2 where XVAL holds 6, and five.txt has 5 for xflow's 6.
    const std::vector<row> rows = {
        {"gdpl = nonzero value on file v.har ;", "\n  %% Unknown variable 'gdpl'.\n", "E-Unknown variable"},
        {"xflow = nonz value on file v.har ;",
         "\n  %% Expected 'zero', 'nonzero', 'positive' or\n    'negative' but found 'nonz'.\n",
         "E-Expected zero/nonzero etc"},
        {"xflow = zero value in file v.har ;", "\n  Expected 'on' but found 'in'.\n",
         "E-Error in Command file statement"},
        {"xflow = zero value on file v.har header \"XVALS\" ;",
         "\n  %% Headers are restricted to 4 characters but found header 'XVALS'.\n", "E-Header is too long"},
        {"xflow = zero value on file v.har header \"\" ;",
         "\n  %% Expected header to be specified between \"\" but found \"\"\n", "E-Unexpected header"},
        {"xflow = zero value on file v.har header XVAL ;",
         "\n  %% Expected header to be specified between \"\" but found XVAL\n", "E-Unexpected header"},
        {"xflow = zero value on file v.har slice ;", "\n  %% Expected \"header\" or \";\" but found \"slice\".\n",
         "E-Expected \"header\" or \";\""},
        {"xflow = zero value on file gone.har header \"XVAL\" ;", "", "E-Closure values file not opened"},
        {"pzone = zero value on file v.har header \"XVAL\" ;", "\n  Expected 2 values but found 6.\n",
         "E-Unexpected amount of data on closure values file"},
        {"xflow = zero value on file five.txt ;", "\n  Expected 6 values but found 5.\n",
         "E-Unexpected amount of data on closure values file"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.item);
        fresh();
        const closure c = apply("exogenous " + r.item + "\nrest endogenous ;");
        EXPECT_EQ(c.o.status, 1);
        EXPECT_TRUE(contains(c.o.out, r.message)) << c.o.out;
        // The closing bracket is left out of the comparison, so the message may go on after the
        // text given in the row.
        EXPECT_TRUE(contains(c.o.out, "(" + r.errmes)) << c.o.out;
    }
    // Under a closure built from nothing a component chosen twice is refused.
    fresh();
    // "positive" on v.txt picks components 2, 3 and 6. Component 2 is already exogenous, and that
    // single overlap is enough for the refusal.
    const closure c = apply("exogenous xflow 2 ;\nexogenous xflow = positive value on file v.txt ;\nrest endogenous ;");
    EXPECT_TRUE(contains(c.o.out, "Some components of 'xflow' have been specified more than once.")) << c.o.out;
}

}  // namespace
