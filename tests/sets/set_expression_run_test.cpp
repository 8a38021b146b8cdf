// Sets defined by expressions when their SET statement runs: unions, intersections and
// complements in the left operand's order, and the complement whose names are unknown.
#include <gtest/gtest.h>

#include "model/set_expressions.h"
#include "sets/set_expression_run.h"
#include "subsets_fixture.h"

namespace {

using run_state::must_stop;
using run_state::run;
using subsets_test::contains;

// Stores an expression over two small sets as the definition of a third, runs mgst_set_expression
// on it and checks the names and size it hands back. The fixture fills the set tables first, then
// the expression tables, then the terms; the run evaluates the terms and describes the new set in
// the outcome member. Tests that need a failure change the tables between the definition and the
// run.
constexpr int32_t A = 1, B = 2, NEW = 3;

class set_expression_run_test : public subsets_test::fixture {
protected:
    // A = (a, b, c), B = (C, d) and NEW defined by `terms`.
    void define(const std::vector<int32_t>& terms, const std::string& a_names = "f") {
        sets({{"A", {"a", "b", "c"}, "n", a_names}, {"B", {"C", "d"}}, {"NEW", {}, "n", "u"}});
        mgbas1::setexp().reset();
        // The expression arrays are set up for three sets before store_set_expression puts the
        // terms of NEW into them.
        mgbas1::mgantermnsing(3, errmes);
        mgbas1::mgasetexparray(1, errmes);
        mgbas1::mgasetsingletonarray(1, errmes);
        mgbas1::mgasetexpstack(true, errmes);
        mgbas1::store_set_expression(NEW, terms, {}, 2, errmes);
    }
    std::vector<std::string> result_names() {
        const auto& x = mgbas1::setexp();
        std::vector<std::string> out;
        // The names are read from the expression stack, starting at neweltstart, and not from the
        // element store. They can be used only when names_on_stack is true.
        for (int32_t k = 0; k < outcome.size; ++k) out.emplace_back(fixed::trim(x.setexpeltstack(outcome.neweltstart + k)));
        return out;
    }
    set_expression_outcome outcome;
};

TEST_F(set_expression_run_test, UnionIntersectionAndComplements) {
    struct case_ {
        std::vector<int32_t> terms;
        std::vector<std::string> names;
    };
    // Matching ignores case and keeps the left operand's spelling: C equals c, so B union A adds
    // just a and b. The relative complement passes over d, which A lacks. In the last case the
    // brackets give (c) first, and A without c is (a, b).
    const std::vector<case_> cases{
        {{A, mgbas1::unionint, B}, {"a", "b", "c", "d"}},
        {{B, mgbas1::unionint, A}, {"C", "d", "a", "b"}},
        {{A, mgbas1::intersectint, B}, {"c"}},
        {{A, mgbas1::relativecomplementint, B}, {"a", "b"}},
        {{A, mgbas1::relativecomplementint, mgbas1::lbint, A, mgbas1::intersectint, B, mgbas1::rbint}, {"a", "b"}},
    };
    for (const auto& c : cases) {
        define(c.terms);
        const auto o = run([&] { mgst_set_expression(NEW, outcome, errmes); });
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_TRUE(outcome.names_on_stack);
        EXPECT_EQ(result_names(), c.names);
    }
}

TEST_F(set_expression_run_test, ComplementThatIsNotInsideStopsTheRun) {
    define({A, mgbas1::complementint, B});
    mrmgcom1::vars().ssz(B) = 2;
    // Position 5 is B's second name, after A's three names and C. A has no x, and the plain
    // complement, unlike the relative one, needs its right operand wholly inside the left.
    pvinc3::vars().stel(5) = fixed::make("x", 12);
    const auto o = must_stop([&] { mgst_set_expression(NEW, outcome, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "E-Error forming set complement"));
}

TEST_F(set_expression_run_test, ComplementOfUnknownNamesGivesTheSizeOnly) {
    define({A, mgbas1::complementint, B});
    // Without B's names no element can be compared, but the size still follows from the operand
    // sizes: 3 - 2 = 1.
    mrmgcom1::vars().stelst(B) = "u";
    auto o = run([&] { mgst_set_expression(NEW, outcome, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_EQ(outcome.size, 1);
    EXPECT_FALSE(outcome.names_on_stack);

    // Names asked for that the complement cannot give: the description files are at fault.
    mrmgcom1::vars().stelst(NEW) = "k";
    o = must_stop([&] { mgst_set_expression(NEW, outcome, errmes); });
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.out, "STELST(SETNO)=k, SETNO=3"));
    EXPECT_TRUE(contains(o.out, "whose names are not known, but its names are to be worked out from theirs."));
    EXPECT_TRUE(contains(o.out, "E-Expect stelstUnknown"));
}

}  // namespace
