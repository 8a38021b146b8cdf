// Element names of product sets: joined when they fit, coded otherwise, and never two equal
// names.
#include <gtest/gtest.h>

#include "sets/product_sets.h"
#include "subsets_fixture.h"

namespace {

using run_state::must_stop;
using run_state::run;
using subsets_test::contains;

// Builds two factor sets and a blank product set in the tables, lets mgelpr name the pairs, and
// compares the short and long names in the element store with the expected ones. The call's
// verdict lands in the result member, so a test calls product first and only then looks at the
// result or reads names back. Name clashes come back as data in that result and do not end the
// run.
class product_sets_test : public subsets_test::fixture {
protected:
    // Sets 1 and 2 as given, set 3 their product (its place in the store reserved).
    run_state::outcome product(const std::string& n1, const std::vector<std::string>& e1, const std::string& n2,
                               const std::vector<std::string>& e2) {
        // The product gets a block of e1 times e2 blank names. A name still blank afterwards
        // therefore shows that mgelpr wrote nothing there.
        sets({{n1, e1}, {n2, e2}, {"PROD", std::vector<std::string>(e1.size() * e2.size(), "")}});
        const auto& m = mrmgcom1::vars();
        return run([&] {
            mgelpr(0, m.stnam(1), m.stnam(2), m.stnam(3), m.stadd(1), m.stadd(2), m.stadd(3), m.ssz(1), m.ssz(2),
                   result, errmes);
        });
    }
    std::vector<std::string> names(bool long_names = false) {
        const auto& m = mrmgcom1::vars();
        std::vector<std::string> out;
        for (int32_t k = 0; k < m.ssz(3); ++k) {
            const auto& col = long_names ? pvinc3::vars().longstel : pvinc3::vars().stel;
            out.emplace_back(fixed::trim(col(m.stadd(3) + k)));
        }
        return out;
    }
    mgelpr_result result;
};

TEST_F(product_sets_test, ShortNamesAreJoinedWithTheFirstSetFastest) {
    product("COM", {"food", "nails"}, "REG", {"usa", "eu"});
    EXPECT_TRUE(result.doneok);
    // Counting from 0, pair (i, j) sits at i + 2 * j, so food with eu comes third.
    EXPECT_EQ(names(), (std::vector<std::string>{"food_usa", "nails_usa", "food_eu", "nails_eu"}));
    EXPECT_EQ(names(true), (std::vector<std::string>{"food.usa", "nails.usa", "food.eu", "nails.eu"}));
}

TEST_F(product_sets_test, LongNamesAreCoded) {
    std::vector<std::string> com(12, "other");
    com[11] = "chemicals";
    product("com", com, "reg", {"oceania", "r2asia"});
    ASSERT_TRUE(result.doneok);
    // The joined names pass 12 characters, so each half becomes a code plus leading letters: 6
    // characters for the first, an underscore, 5 for the second. The numbers also keep apart the
    // eleven elements that are all called other.
    EXPECT_EQ(names()[0], "C1othe_R1oce");
    EXPECT_EQ(names()[11], "C12che_R1oce");
    EXPECT_EQ(names()[12 + 1], "C2othe_R2asi") << "a name that begins with its code keeps one copy of it";
    EXPECT_EQ(names(true)[11], "chemicals.oceania");

    product("com", {"chemicals", "rubber"}, "reg", {"usa", "eu"});
    ASSERT_TRUE(result.doneok);
    // chemicals_usa has 13 characters, so the first set is coded, but the short region names stay
    // whole. That leaves 12 - 1 - 3 = 8 characters for C1chemic.
    EXPECT_EQ(names(), (std::vector<std::string>{"C1chemic_usa", "C2rubber_usa", "C1chemic_eu", "C2rubber_eu"}));
}

TEST_F(product_sets_test, CollidingCodesAreHandedBack) {
    std::vector<std::string> com;
    // The first half has room for 6 characters, so C100000 is cut to C10000 and equals the code of
    // element 10000.
    for (int32_t k = 1; k <= 100000; ++k) com.push_back("x" + std::to_string(k));
    product("com", com, "region", {"oceania"});
    EXPECT_FALSE(result.doneok);
    EXPECT_EQ(result.probsetno, 1);
    EXPECT_EQ(result.prben1, 10000);
    EXPECT_EQ(result.prben2, 100000);
    EXPECT_EQ(result.prbel1, "C10000");
    EXPECT_EQ(result.prbel2, "C10000");
    EXPECT_EQ(result.origprobelt1, "x10000");
    EXPECT_EQ(result.origprobelt2, "x100000");
    EXPECT_EQ(names()[0], "") << "nothing is written";
}

TEST_F(product_sets_test, PairsJoiningToOneNameAreHandedBack) {
    const auto o = product("S1", {"a_b", "a"}, "S2", {"c", "b_c"});
    // Status -1 means the run was not stopped: the clash is left for the caller to report.
    EXPECT_EQ(o.status, -1) << o.out;
    EXPECT_FALSE(result.doneok);
    EXPECT_EQ(result.probsetno, 0);
    EXPECT_EQ(result.same_name, "Pairs (a_b, c) and (a, b_c) would both be named 'a_b_c'.");
    EXPECT_EQ(names()[0], "") << "nothing is written";
}

TEST_F(product_sets_test, EmptyFactorGivesNoNames) {
    const auto o = product("S1", {}, "S2", {"c"});
    EXPECT_EQ(o.status, -1);
    EXPECT_TRUE(result.doneok);
}

}  // namespace
