// Whether one set is a subset of another, and the chain of SUBSET statements that says so.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "rwd/subset_relation.h"
#include "rwd_text_fixture.h"

namespace {

constexpr int32_t A = 1, B = 2, C = 3, D = 4, E = 5;

class SubsetRelation : public rwd_text_fixture::test {
protected:
    void SetUp() override {
        rwd_text_fixture::test::SetUp();
        rwd_text_fixture::add_sets({{"A", {"a"}}, {"B", {"b"}}, {"C", {"c"}}, {"D", {"d"}}, {"E", {"e"}}});
    }
    // The chain found, or {-1} when the relation does not hold.
    std::vector<int32_t> chain(int32_t s1, int32_t s2, subset_search search = subset_search::chains,
                               bool ignorepostsimss = false) {
        std::array<int32_t, 10> ssdecn{};
        bool answer = false;
        int32_t level = -1;
        mrsmis(s1, s2, ignorepostsimss, mrmgcom1::vars().numss, answer, level, 10, "MSSDEC", 0, ssdecn, search,
               errmes);
        if (!answer) return {-1};
        return std::vector<int32_t>(ssdecn.begin(), ssdecn.begin() + level);
    }
};

TEST_F(SubsetRelation, SameSetSingleStatementsAndChains) {
    rwd_text_fixture::add_subsets({{A, B}, {B, C}});
    EXPECT_EQ(chain(C, C), std::vector<int32_t>{});
    EXPECT_EQ(chain(A, B, subset_search::single_statements), std::vector<int32_t>{1});
    EXPECT_EQ(chain(A, C), (std::vector<int32_t>{1, 2}));
    // Callers other than the SUBSET statements see single statements only.
    EXPECT_EQ(chain(A, C, subset_search::single_statements), std::vector<int32_t>{-1});
    EXPECT_EQ(chain(C, A), std::vector<int32_t>{-1});
}

TEST_F(SubsetRelation, FirstChainInDepthFirstOrderAndDirectStatementsWin) {
    rwd_text_fixture::add_subsets({{A, D}, {D, E}, {E, C}, {A, B}, {B, C}});
    EXPECT_EQ(chain(A, C), (std::vector<int32_t>{1, 2, 3}));
    rwd_text_fixture::add_subsets({{A, D}, {D, E}, {E, C}, {A, B}, {B, C}, {A, C}});
    EXPECT_EQ(chain(A, C), std::vector<int32_t>{6});
}

// D, entered from B and left without reaching E, is not followed again from C; E is then
// reached from C, as a search of every path reaches it first.
TEST_F(SubsetRelation, ASetEnteredOnceIsNotFollowedAgain) {
    rwd_text_fixture::add_subsets({{A, B}, {B, D}, {A, C}, {C, D}, {C, E}});
    EXPECT_EQ(chain(A, E), (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(chain(A, D), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(chain(B, E), std::vector<int32_t>{-1});
}

TEST_F(SubsetRelation, CyclesEndAndPostSimulationSubsetsCanBeIgnored) {
    rwd_text_fixture::add_subsets({{A, B}, {B, A}, {B, D}});
    EXPECT_EQ(chain(A, C), std::vector<int32_t>{-1});
    EXPECT_EQ(chain(A, D), (std::vector<int32_t>{1, 3}));
    rwd_text_fixture::add_subsets({{A, B, {}, "y"}});
    EXPECT_EQ(chain(A, B), std::vector<int32_t>{1});
    EXPECT_EQ(chain(A, B, subset_search::chains, true), std::vector<int32_t>{-1});
    rwd_text_fixture::add_subsets({});
    EXPECT_EQ(chain(A, B), std::vector<int32_t>{-1});
}

}  // namespace
