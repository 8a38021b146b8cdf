// A complementarity's components located in a coefficient over other sets than its expression:
// each of the complementarity's sets is the coefficient's own set or a subset of it, and the
// positions follow from the element names; a subset whose elements come in another order gives
// positions that do not increase; a set that is no subset of the coefficient's is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_control.h"
#include "driver/run_sim_complementarity.h"
#include "support/run_state.h"
#include "tables/condensation_tables.h"
#include "tables/element_store.h"
#include "tables/mrmgcom1.h"
#include "tables/program_hooks.h"

namespace {

std::string name12(const std::string& s) { return fixed::make(s, 12); }

// Sets: 1 BIN (cork, reed, wick), 2 SIDE (fore, aft), 3 LAST (reed, wick) and 4 TURN (wick,
// cork), both subsets of BIN. Coefficients: 1 CAPS(BIN,SIDE), 2 GAPS(LAST,SIDE),
// 3 TURNS(TURN,SIDE), 4 EDGE(SIDE).
const std::vector<std::vector<std::string>> elements = {
    {"cork", "reed", "wick"}, {"fore", "aft"}, {"reed", "wick"}, {"wick", "cork"}};

void fill_tables() {
    auto& m = mrmgcom1::vars();
    m.numst = m.mmnst = 4;
    m.stnam = {name12("BIN"), name12("SIDE"), name12("LAST"), name12("TURN")};
    m.ssz = {3, 2, 2, 2};
    m.stadd = {1, 4, 6, 8};
    m.sttp = {"n", "n", "n", "n"};
    m.stelst = {"k", "k", "k", "k"};
    std::vector<std::string> names;
    for (const auto& set : elements)
        for (const auto& e : set) names.push_back(name12(e));
    pvinc3::vars().stel = {};
    pvinc3::vars().stel.store() = names;
    m.numss = m.mmnss = 2;
    m.ssltsn = {3, 4};
    m.ssbgsn = {1, 1};
    m.sspostsim = {"n", "n"};
    m.ssmpst = {1, 3, 5};
    m.ssios = {0, 0};
    auto& maps = pvinc6::vars();
    maps.ssmp = {2, 3, 3, 1};
    maps.nssmp = maps.dssmp = 4;
    program_hooks::vars().mrsssp = [](int32_t, std::string& ch, std::string&) { ch = "n"; };
    m.numcs = m.mmncs = 4;
    m.csnam = {name12("CAPS"), name12("GAPS"), name12("TURNS"), name12("EDGE")};
    m.csnind = {2, 2, 2, 1};
    m.csstnp = {1, 3, 5, 7};
    m.csstn = {1, 2, 3, 2, 4, 2, 2};
}

// The position in CAPS(BIN,SIDE) of the component (bin element, side element), from the names.
int32_t caps_position(const std::string& bin, const std::string& side) {
    const auto at = [](const std::vector<std::string>& set, const std::string& e) {
        return static_cast<int32_t>(std::find(set.begin(), set.end(), e) - set.begin()) + 1;
    };
    return at(elements[0], bin) + 3 * (at(elements[1], side) - 1);
}

class CoefficientPositions : public run_state::test {
protected:
    void SetUp() override {
        run_state::test::SetUp();
        fill_tables();
    }
};

TEST_F(CoefficientPositions, ComplementaritySetsWithinTheCoefficientsSets) {
    struct row {
        const char* what;
        int32_t csno;
        std::vector<int32_t> over;
        int first_set;  // index in `elements` of the complementarity's first set
        bool isinc;
    };
    const std::vector<row> rows = {
        {"the bound's own sets", 1, {1, 2}, 0, true},
        {"a subset in the bound's order", 1, {3, 2}, 2, true},
        {"a subset in another order", 1, {4, 2}, 3, false},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.what);
        std::vector<int32_t> positions;
        bool argok = false, isinc = !c.isinc;
        std::string errmes = fixed::blanks(70);
        const auto o = run_state::run(
            [&] { run_sim_complementarity::coefficient_positions(c.csno, c.over, positions, argok, isinc, errmes); });
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_TRUE(argok);
        EXPECT_EQ(isinc, c.isinc);
        // The complementarity's components, its first set fastest.
        std::vector<int32_t> want;
        for (const auto& side : elements[1])
            for (const auto& bin : elements[static_cast<std::size_t>(c.first_set)]) want.push_back(caps_position(bin, side));
        EXPECT_EQ(positions, want);
    }
    // A coefficient over the same sets as the complementarity: its components in order.
    std::vector<int32_t> positions;
    bool argok = false, isinc = false;
    std::string errmes = fixed::blanks(70);
    run_sim_complementarity::coefficient_positions(4, std::vector<int32_t>{2}, positions, argok, isinc, errmes);
    EXPECT_EQ(positions, (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(argok && isinc);
}

TEST_F(CoefficientPositions, SetsThatAreNoSubsetsOfTheCoefficientsAreRefused) {
    struct row {
        const char* what;
        std::vector<int32_t> over;
        std::string message;
    };
    const std::vector<row> rows = {
        {"the sets swapped", {2, 1}, "This is not a subset of the required set 'BIN'."},
        {"one set too few", {1}, "Expected 2 arguments for variable 'CAPS', but found 1."},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.what);
        for (const bool recovery : {false, true}) {
            std::vector<int32_t> positions;
            bool argok = true, isinc = true;
            std::string errmes = fixed::blanks(70);
            kvsrec(recovery, errmes);
            const auto o = run_state::run(
                [&] { run_sim_complementarity::coefficient_positions(1, c.over, positions, argok, isinc, errmes); });
            EXPECT_TRUE(run_state::contains(o.out, c.message)) << o.out;
            // The run ends as an input error, or, recovering, the caller is told.
            if (recovery) {
                EXPECT_EQ(o.status, -1) << o.out;
                EXPECT_FALSE(argok);
                EXPECT_TRUE(positions.empty());
            } else {
                EXPECT_EQ(o.status, 1) << o.out;
                EXPECT_TRUE(run_state::contains(o.out, "E-Unexpected input in non-recovery mode")) << o.out;
            }
        }
    }
}

}  // namespace
