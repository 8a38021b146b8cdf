// Extra sets of the Command file nested deep: S1 in S2 in ... in S40, each subset implied in
// every larger set, so that forty sets hold more chains of SUBSET statements than any search
// could follow one by one (the search that did doubled with each set: thirty took minutes).
// Each SUBSET statement asks whether its relation follows from the earlier ones.
#include <string>

#include "power/power_fixture.h"

namespace {

using namespace power_test;

constexpr int depth = 40;

std::string nested_sets() {
    std::string s;
    for (int k = 1; k <= depth; ++k) s += "xset S" + std::to_string(k) + " (bread) ;\n";
    for (int k = 1; k < depth; ++k) {
        s += "xsubset S" + std::to_string(k) + " is subset of S" + std::to_string(k + 1) + " ;\n";
    }
    return s;
}

const std::string implied = "This subset relation is a consequence of earlier subset declarations.";

TEST_F(power_fixture, a_subset_that_no_chain_of_forty_nested_sets_reaches_is_entered_at_once) {
    const auto r = run("nest", command_file("nest", "gragg", "2 4 6", nested_sets() +
                                                                         "xset TT (bread, nails) ;\n"
                                                                         "xsubset S1 is subset of TT ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "[Finished checking \"extra\" statements on the Command file.]")) << r.out;
    EXPECT_FALSE(contains(r.out, implied)) << r.out;
    EXPECT_TRUE(contains(r.out, "(The program has completed without error.)")) << r.out;
}

// The chain search still finds what earlier statements imply: the innermost set in the
// outermost one, and (through TT in S40) the new set TT in every set of the nest.
TEST_F(power_fixture, a_subset_that_earlier_declarations_imply_is_told_and_entered) {
    const auto r = run("nest", command_file("nest", "gragg", "2 4 6", nested_sets() +
                                                                         "xsubset S1 is subset of S40 ;\n"
                                                                         "xset TT (bread) ;\n"
                                                                         "xsubset TT is subset of S1 ;\n"
                                                                         "xsubset TT is subset of S40 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(count_of(r.out, implied), 2u) << r.out;
    EXPECT_TRUE(contains(r.out, "Declaration of 'S1' as a SUBSET of 'S40'.")) << r.out;
    EXPECT_TRUE(contains(r.out, "Declaration of 'TT' as a SUBSET of 'S40'.")) << r.out;
    EXPECT_TRUE(contains(r.out, "(The program has completed without error.)")) << r.out;
}

}  // namespace
