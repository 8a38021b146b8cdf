// Choosing from a typed line of variables: plain names, argument-set patterns and names
// with arguments, and what a refused item leaves behind in and out of recovery mode.
#include "closure/variable_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "closure/closure_model.h"
#include "startup/input_support.h"

namespace {

using run_state::contains;

// Columns: xflow(WARE,ZONE) 1-6 (bolt east, nail east, gear east, bolt west, nail west,
// gear west), pzone(ZONE) 7-8, gdpx 9, hole none, tstep(STEP) 10-12.
class VariableLists : public input_support::prompted_test {
protected:
    void SetUp() override {
        prompted_test::SetUp();
        closure_model::fill();
    }
    // Chooses from line (after its first word) with the new mark "x" in a closure string
    // that starts all "n".
    run_state::outcome choose(const std::string& line, char which = 'a', bool recovery = false,
                              const std::string& typed = "", bool setinfo = true, bool remord = false) {
        answers(typed, recovery);
        const auto table = closure_tables::condensed_variables(false, setinfo);
        order.remord = remord;
        order.vord = vord;
        const terminal_choice::marking m = marks(table);
        return run_state::run([&] {
            chasl(line, static_cast<int32_t>(line.find(' ')) + 1, m, which, {"CMPLST", 0, comps}, true, 15, order, errmes);
        });
    }

    // Chosen components become "x" in the closure string, any component may be chosen.
    terminal_choice::marking marks(const closure_tables::variable_table& table) {
        return {.table = table,
                .bsdesc = " ",
                .ssdesc = "exogenous",
                .bigset = state,
                .subset = state,
                .newval = 'x',
                .bgcomp = sizes,
                .sscomp = exog};
    }

    std::string state = std::string(closure_model::columns, 'n');
    std::vector<int32_t> sizes{6, 2, 1, 0, 3};
    std::vector<int32_t> exog{0, 0, 0, 0, 0};
    std::vector<int32_t> comps = std::vector<int32_t>(6);
    std::vector<int32_t> vord = std::vector<int32_t>(5);
    terminal_choice::choice_order order;
};

TEST_F(VariableLists, NamesPatternsAndArgumentsEachChoose) {
    struct row {
        const char* line;
        const char* state;
        std::vector<int32_t> exog;
    };
    // PICK holds gear and bolt in this order; a pattern names a variable's argument sets
    // exactly and in order.
    const row rows[] = {
        {"sx pzone GDPX", "nnnnnnxxxnnn", {0, 2, 1, 0, 0}},
        {"sx (ZONE)", "nnnnnnxxnnnn", {0, 2, 0, 0, 0}},
        {"sx (WARE, ZONE) tstep", "xxxxxxnnnxxx", {6, 0, 0, 0, 3}},
        {"sx xflow(PICK,\"west\")", "nnnxnxnnnnnn", {2, 0, 0, 0, 0}},
        {"sx xflow(WARE,\"east\") pzone(\"west\")", "xxxnnnnxnnnn", {3, 1, 0, 0, 0}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.line);
        fresh();
        closure_model::fill();
        state.assign(closure_model::columns, 'n');
        exog.assign(5, 0);
        const auto o = choose(r.line);
        EXPECT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(state, r.state) << o.out;
        EXPECT_EQ(exog, r.exog);
    }
}

TEST_F(VariableLists, OrderOfChoiceKeepsFirstChoices) {
    const auto o = choose("sx pzone xflow(\"bolt\",ZONE) (WARE,ZONE) pzone", 'a', true, "", true, true);
    EXPECT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(order.nvch, 2);
    EXPECT_EQ(vord[0], 2);
    EXPECT_EQ(vord[1], 1);
}

TEST_F(VariableLists, SomeComponentsAreAskedFor) {
    const auto o = choose("sxs xflow tstep", 's', false, "2\n6 4\n1\n3\n");
    EXPECT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(state, "nnnxnxnnnnnx");
    EXPECT_EQ(exog, (std::vector<int32_t>{2, 0, 0, 0, 1}));
    EXPECT_TRUE(contains(o.out, "Type in the NUMBER of components of 'xflow' you wish to set exogenous.")) << o.out;
    EXPECT_TRUE(contains(o.out, "Type in the 2 ACTUAL COMPONENT(S) of 'xflow' you wish to set exogenous.")) << o.out;
}

// A variable without components has none to choose some of: the choice is refused as an
// unusable answer, where the run ended as an internal error ("E 1 110").
TEST_F(VariableLists, SomeComponentsOfAVariableWithoutAnyAreRefused) {
    for (const bool recovery : {false, true}) {
        SCOPED_TRACE(recovery);
        fresh();
        closure_model::fill();
        state.assign(closure_model::columns, 'n');
        exog.assign(5, 0);
        const auto o = choose("sxs hole gdpx", 's', recovery, "1\n1\n");
        EXPECT_TRUE(contains(o.out, "Variable 'hole' has no components to set exogenous.")) << o.out;
        EXPECT_FALSE(contains(o.out, "E 1 110")) << o.out;
        EXPECT_EQ(o.status, recovery ? -1 : 1) << o.out;
    }
}

TEST_F(VariableLists, RefusedItems) {
    struct row {
        const char* what;
        const char* line;
        const char* says;
        const char* state_in_recovery;  // what stays chosen when the dialogue goes on
    };
    const row rows[] = {
        {"no variables", "sx  ", "No variables specified. (No change made.)", "nnnnnnnnnnnn"},
        {"a pattern nothing has", "sx (ZONE,WARE) gdpx", "There are no variables of the form", "nnnnnnnnxnnn"},
        {"an unknown name", "sx zz gdpx", "'zz' is not one of the variables.", "nnnnnnnnxnnn"},
        {"a syntax error ends the line", "sx pzone xflow(WARE,,ZONE) gdpx", "Expecting a set name",
         "nnnnnnxxnnnn"},
        {"an unknown set is passed over", "sx xflow(WARE,AREA) gdpx", "Unknown set name 'AREA'.", "nnnnnnnnxnnn"},
        {"an element of no argument set", "sx pzone(\"nail\") gdpx", "", "nnnnnnnnxnnn"},
        {"components named twice", "sx xflow(WARE,\"east\") xflow(\"bolt\",ZONE)",
         "Some components of 'xflow' have been specified more than once.", "xxxxnnnnnnnn"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        for (const bool recovery : {false, true}) {
            fresh();
            closure_model::fill();
            state.assign(closure_model::columns, 'n');
            exog.assign(5, 0);
            const auto o = choose(r.line, 'a', recovery);
            EXPECT_TRUE(contains(o.out, r.says)) << o.out;
            if (recovery) {
                EXPECT_EQ(o.status, -1) << o.out;
                EXPECT_EQ(state, r.state_in_recovery) << o.out;
            } else {
                EXPECT_EQ(o.status, 1) << o.out;
            }
        }
    }
    // The pattern's sets are shown in the model's names; a syntax error is the end of the line.
    fresh();
    closure_model::fill();
    auto o = choose("sx (zone,WARE)", 'a', true);
    EXPECT_TRUE(contains(o.out, " '(ZONE,WARE)'")) << o.out;
    o = choose("sx xflow(WARE,,ZONE) gdpx", 'a', true);
    EXPECT_TRUE(contains(o.out, "Ignoring the rest of this input line.")) << o.out;
}

TEST_F(VariableLists, ArgumentsNeedSetInformation) {
    for (const char* line : {"sx (ZONE) gdpx", "sx pzone(ZONE) gdpx"}) {
        fresh();
        closure_model::fill();
        state.assign(closure_model::columns, 'n');
        const auto o = choose(line, 'a', true, "", false);
        EXPECT_TRUE(contains(o.out, "Cannot process '")) << o.out;
        EXPECT_TRUE(contains(o.out, "argument info is not available.")) << o.out;
        EXPECT_EQ(state, "nnnnnnnnxnnn") << o.out;
    }
}

TEST_F(VariableLists, MacroVariablesByEmptyPattern) {
    const auto table = closure_tables::condensed_variables(false, true);
    const terminal_choice::marking m = marks(table);
    int32_t nfound = 0;
    auto o = run_state::run([&] { chsvs(m, 0, {}, nfound, order, errmes); });
    EXPECT_EQ(nfound, 1);
    EXPECT_EQ(state, "nnnnnnnnxnnn");
    // Without gdpx among the eligible variables there is none.
    sizes[2] = 0;
    o = run_state::run([&] { chsvs(m, 0, {}, nfound, order, errmes); });
    EXPECT_EQ(nfound, 0);
    EXPECT_TRUE(contains(o.out, "There are no macro variables available for selection.")) << o.out;
}

}  // namespace
