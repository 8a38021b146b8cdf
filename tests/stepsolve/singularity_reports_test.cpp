// The reports of a singular LHS on their own: the rows and columns that the keep array leaves
// unmatched named from the model's tables (for a transposed analysis its rows are the
// variables), the report of a full structural rank, and a dependent set in its order.
#include "stepsolve/singularity_reports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "factorisation_fixture.h"
#include "manual/kvmanref.h"

namespace {

using factorisation_fixture::equation_names;
using factorisation_fixture::printed;
using factorisation_fixture::variable_names;

std::string reference_lines(std::string_view id, std::string_view old_text) {
    std::string errmes = fixed::blanks(80);
    return run_state::run([&] { kvmanref::manreftt(id, old_text, errmes); }).out;
}

class SingularityReports : public run_state::test {
protected:
    void SetUp() override {
        run_state::test::SetUp();
        factorisation_fixture::nine_columns().load();
        pvinc5::sol().ikeep1.assign(10 * 9 + 7, 0);
    }
    // Rows `rows` and columns `columns` of the analysed matrix unmatched.
    static void unmatched(const std::vector<int32_t>& rows, const std::vector<int32_t>& columns) {
        auto& keep = pvinc5::sol().ikeep1;
        for (std::size_t k = 0; k < rows.size(); ++k) keep(static_cast<int64_t>(k) + 1) = rows[k];
        for (std::size_t k = 0; k < columns.size(); ++k) keep(9 + static_cast<int64_t>(k) + 1) = columns[k];
    }
};

TEST_F(SingularityReports, DeficiencyTwoNamesVariablesAndEquationsByOrientation) {
    const std::string ref1 = reference_lines("kvd3.15.1", "[See section 15.1 of REZ-3.]");
    const std::string ref2 = reference_lines("kvd3.15.2", "[See section 15.2 of REZ-3.]");
    for (const bool transposed : {false, true}) {
        SCOPED_TRACE(transposed ? "transposed" : "as it is");
        // Of the LHS: equations 3 and 9 and variables 5 and 7; the transpose has them the other
        // way round.
        if (transposed) unmatched({5, 7}, {3, 9});
        else unmatched({3, 9}, {5, 7});
        const auto o = run_state::run([&] { mgsim_kv::print_singularity_report(7, transposed); });
        ASSERT_EQ(o.status, -1);
        const std::string expected =
            printed(R"(\\n Structural rank is 7. Hence rank deficiency is 2.)") + ref1 + ref2 +
            printed(R"( If the equations were used to solve for the other\\n  7 endogenous variables, then it would )"
                    R"(not be possible\\n   to solve for the following 2 variables.)") +
            ref2 + printed("   " + variable_names()[4]) + printed("   " + variable_names()[6]) +
            printed(R"(\\n The following 2 equations would not be used.)") + printed("   " + equation_names()[2]) +
            printed("   " + equation_names()[8]) + printed(" ");
        EXPECT_EQ(o.out, expected);
    }
}

TEST_F(SingularityReports, FullStructuralRankListsNothing) {
    const auto o = run_state::run([] { mgsim_kv::print_singularity_report(9); });
    EXPECT_EQ(o.out, printed(R"(\\n Structural rank is 9. Hence rank deficiency is 0.)") +
                         reference_lines("kvd3.15.1", "[See section 15.1 of REZ-3.]") +
                         reference_lines("kvd3.15.2", "[See section 15.2 of REZ-3.]") + printed(" "));
}

// The set in the order given, each description without its trailing blanks.
TEST_F(SingularityReports, DependentSetInItsOrder) {
    const std::string intro = printed(R"(\\n A singluarity has been detected during analysis stage \\n)");
    auto o = run_state::run([] { mgsim_kv::print_identified_lindep({9, 1, 7}, false); });
    EXPECT_EQ(o.out, intro + printed(R"(\\n To help with debugging, one set of linear dependent variables has been )"
                                     R"(identified)") +
                         printed(R"( If you are interested in linear dependent Equations solve with 'LU decompose )"
                                 R"(transpose=yes;'\\n)") +
                         printed(R"( The set of linear dependent variables is:\\n)") + printed("   kr(\"linen\")") +
                         printed("   pz(\"upland\")") + printed("   hx"));
    o = run_state::run([] { mgsim_kv::print_identified_lindep({6, 2}, true); });
    EXPECT_EQ(o.out, intro + printed(R"(\\n To help with debugging, one set of linear dependent equations has been )"
                                     R"(identified)") +
                         printed(R"( If you are interested in linear dependent variables solve with 'LU decompose )"
                                 R"(transpose=no;'\\n)") +
                         printed(R"( The set of linear dependent equations is:\\n)") +
                         printed(R"x(   E_tv("linen"))x") + printed(R"x(   E_pz("coast"))x"));
}

}  // namespace
