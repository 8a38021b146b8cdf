// The columns of the condensed LHS named by their variable components: all, some and none of
// a variable's components endogenous.
#include "simfiles/column_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "model/solution_storage.h"
#include "support/run_state.h"
#include "tables/condensation_tables.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;

// Sets: "regions" (names known: north, south), "goods" (4 elements, names not known).
// Condensed variables: p(regions) all endogenous, q(goods) components 2 and 4 endogenous,
// t(regions) exogenous, w (no arguments) endogenous.
class ColumnNames : public run_state::test {
protected:
    void SetUp() override {
        run_state::test::SetUp();
        auto& m = mrmgcom1::vars();
        m.numst = 2;
        m.stnam = {"regions     ", "goods       "};
        m.stelst = {"k", " "};
        m.stadd = {1, 3};
        m.ssz = {2, 4};
        pvinc3::vars().stel = {"north       ", "south       "};
        auto& c = pvinc1::vars();
        c.numcvc = 4;
        c.cvcnam = {"p", "q", "t", "w"};
        c.cvcncp = {2, 4, 2, 1};
        c.endcmp = {2, 2, 0, 1};
        c.cvcnin = {1, 1, 1, 0};
        c.cvcstn = {1, 2, 1};
        pvinc5::sol().endlst = {2, 4};
    }
};

TEST_F(ColumnNames, EndogenousComponentsInVariableOrder) {
    // Element names in double quotes, as in a row's text; element numbers without.
    const std::vector<std::string> names = {"p(\"north\")", "p(\"south\")", "q(2)", "q(4)", "w"};
    for (int32_t column = 1; column <= 5; ++column) {
        std::string chr = fixed::blanks(160), errmes = fixed::blanks(60);
        int32_t lchar = 0;
        eqdvlh(column, chr, lchar, errmes);
        EXPECT_EQ(chr.substr(0, static_cast<std::size_t>(lchar)), names[static_cast<std::size_t>(column - 1)]);
        EXPECT_TRUE(fixed::is_blank(errmes));
    }
    std::string chr = fixed::blanks(160), errmes = fixed::blanks(60);
    int32_t lchar = 0;
    const auto o = run_state::fresh_run([&] { eqdvlh(6, chr, lchar, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-variable number not found"));
}

}  // namespace
