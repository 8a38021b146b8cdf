// What the bodies' element positions rely on, checked before a body runs: the subset maps used
// as positions (read at the elements of the set the loop runs over, inside the dimension they
// index) and the sets whose loops walk a dimension of fixed storage extent (set 105 and its 2).
// The generated routines' own lists, over run-time model tables that meet them and that break
// them, one way at a time: the run ends with an error naming the sets.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/fixed_text.h"
#include "ormasim/generated/sequencers.h"
#include "ormasim/routine_support.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"

namespace positions_copy::ormasim {
namespace gen = ::ormasim::gen;
}
namespace positions_copy {
#include "ormasim/generated/m00001-m00011.cpp"  // NOLINT(bugprone-suspicious-include)
#include "ormasim/generated/m00039-m00045.cpp"  // NOLINT(bugprone-suspicious-include)
}  // namespace positions_copy

namespace {

namespace g = positions_copy::ormasim;
using ::ormasim::gen::check_positions;
using ::ormasim::gen::position_use;

struct subset {
    int32_t small = 0, big = 0;
    std::vector<int32_t> positions;
};

// Run-time model tables: sets 1..200 named SETn of the given sizes (others 2), subsets by number.
void tables(const std::map<int32_t, int32_t>& sizes, const std::map<int32_t, subset>& subsets) {
    auto& m = mrmgcom1::vars();
    m.numst = m.mmnst = 200;
    m.stnam.assign(200, fixed::make("", 12));
    m.ssz.assign(200, 2);
    for (int32_t s = 1; s <= 200; ++s) m.stnam(s) = fixed::make("SET" + std::to_string(s), 12);
    for (const auto& [s, n] : sizes) m.ssz(s) = n;
    m.numss = m.mmnss = 260;
    m.ssltsn.assign(260, 0);
    m.ssbgsn.assign(260, 0);
    m.ssmpst.assign(261, -1);
    std::vector<int64_t> all;
    for (const auto& [no, u] : subsets) {
        m.ssltsn(no) = u.small;
        m.ssbgsn(no) = u.big;
        m.ssmpst(no) = static_cast<int64_t>(all.size()) + 1;
        for (const int32_t p : u.positions) all.push_back(p);
    }
    auto& maps = pvinc6::vars();
    maps.ssmp.assign(static_cast<int64_t>(all.size()), 0);
    for (std::size_t k = 0; k < all.size(); ++k) maps.ssmp(static_cast<int64_t>(k) + 1) = all[k];
    maps.nssmp = maps.dssmp = static_cast<int64_t>(all.size());
}

TEST(condensation_positions, the_generated_routines_list_what_their_positions_rely_on) {
    // CONSHR reads VPP at subset 105's positions for the elements of set 56, in set 53's dimension.
    EXPECT_EQ(std::vector<position_use>(std::begin(g::p_s00093), std::end(g::p_s00093)).size(), 1u);
    EXPECT_EQ(g::p_s00093[0].ssno, 105);
    EXPECT_EQ(g::p_s00093[0].over, 56);
    EXPECT_EQ(g::p_s00093[0].setno, 53);
    EXPECT_EQ(g::p_s00093[0].fixed, 0);
    // C00739 reads CO2 at subset 28's positions for the elements of set 16, in set 2's dimension.
    EXPECT_EQ(g::p_s00790[0].ssno, 28);
    EXPECT_EQ(g::p_s00790[0].over, 16);
    EXPECT_EQ(g::p_s00790[0].setno, 2);
}

// The run-time tables as they were before a test wrote its own.
struct kept_tables {
    mrmgcom1::variables m = mrmgcom1::vars();
    pvinc6::variables maps = pvinc6::vars();
    ~kept_tables() {
        mrmgcom1::vars() = m;
        pvinc6::vars() = maps;
    }
};

TEST(condensation_positions, tables_that_meet_the_uses_pass) {
    const kept_tables kept;
    tables({{56, 2}, {53, 3}, {16, 2}, {2, 4}, {105, 2}}, {{105, {105, 53, {3, 1}}}, {28, {16, 2, {4, 2}}}});
    check_positions(g::p_s00093);
    check_positions(g::p_s00790);
    const position_use fixed_two[] = {{0, 105, 0, 2}};
    check_positions(fixed_two);
    // an empty set reads nothing, so its subset needs no map
    tables({{56, 0}, {105, 0}}, {{105, {105, 53, {}}}});
    check_positions(g::p_s00093);
}

TEST(condensation_positions_death, tables_that_break_a_use_end_the_run_naming_the_sets) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct broken_case {
        const char* what;
        std::map<int32_t, int32_t> sizes;
        std::map<int32_t, subset> subsets;
        std::vector<position_use> uses;
        std::string message;
    };
    const std::vector<broken_case> cases = {
        {"a position outside the big set's dimension", {{56, 2}, {53, 3}, {105, 2}}, {{105, {105, 53, {3, 4}}}},
         {g::p_s00093[0]}, "Element 2 of subset SET105 of SET53 is at 4, outside SET53 of 3\\..*"
                           "E-Subset SET105 of SET53 maps outside SET53"},
        {"a loop set longer than the subset", {{56, 3}, {53, 3}, {105, 2}}, {{105, {105, 53, {3, 1}}}},
         {g::p_s00093[0]}, "Set SET56 has 3 elements; subset SET105 of SET53 has 2\\..*"
                           "E-Set SET56 has more elements than subset SET105"},
        {"set 105 longer than its arrays' fixed extent", {{105, 3}}, {}, {{0, 105, 0, 2}},
         "Set SET105 has 3 elements; the arrays over it hold 2\\..*E-Set SET105 has more elements than its arrays hold"},
        {"a first element of an empty subset", {{7, 0}}, {{9, {7, 6, {}}}}, {{9, -1, 6, 0}},
         "Subset SET7 of SET6 has no first element\\..*E-Subset SET7 is empty: no first element"},
        {"a position beyond a fixed extent", {{4, 2}}, {{12, {4, 5, {1, 3}}}}, {{12, 4, 0, 2}},
         "Element 2 of subset SET4 of SET5 is at 3, outside a dimension of 2\\..*E-Subset SET4 of SET5 maps outside its array"},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                dup2(STDERR_FILENO, STDOUT_FILENO);  // the report goes to standard output
                tables(c.sizes, c.subsets);
                check_positions(c.uses);
            },
            testing::ExitedWithCode(1), testing::ContainsRegex(c.message))
            << c.what;
    }
}

}  // namespace
