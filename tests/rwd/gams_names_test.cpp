// Two coefficients written to one GAMS file under one ten-character name are refused before
// any file is written. A unit test: no model here has two quantities that a GAMS file can
// take whose names agree in their first ten characters (the one such pair, two variables of
// the main model, can be written only after the simulation, where GAMS writes are refused).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "rwd/gams_names.h"
#include "rwd_text_fixture.h"
#include "tables/mrmgcom1.h"

namespace {

using rwd_text_fixture::contains;

class GamsNames : public rwd_text_fixture::test {
protected:
    void SetUp() override {
        rwd_text_fixture::test::SetUp();
        rwd_text_fixture::add_coefficients({{"FARMSHARE1X", {}}, {"FARMSHARE1Y", {}}, {"farmshare1x", {}}});
        auto& m = mrmgcom1::vars();
        // Files 1 and 2 in GAMS form, file 3 a header-array file.
        m.numfl = m.mmnfl = 3;
        m.flfm.assign(3, "g");
        m.flfm(3) = "h";
        m.fllnam.assign(3, fixed::blanks(20));
        m.fllnam(1) = fixed::make("XGONE", 20);
    }
    // WRITEs of (coefficient, file) in order.
    void writes(const std::vector<std::pair<int32_t, int32_t>>& list) {
        auto& m = mrmgcom1::vars();
        const auto n = static_cast<int32_t>(list.size());
        m.numwr = m.mmnwr = n;
        m.wrcsn.assign(n, 0);
        m.wrfln.assign(n, 0);
        m.wrvar.assign(n, false);
        for (int32_t w = 1; w <= n; ++w) {
            m.wrcsn(w) = list[static_cast<std::size_t>(w - 1)].first;
            m.wrfln(w) = list[static_cast<std::size_t>(w - 1)].second;
        }
    }
};

TEST_F(GamsNames, DifferentNamesCutAlikeInOneGamsFileAreRefused) {
    writes({{1, 1}, {2, 1}});
    const auto o = rwd_text_fixture::must_stop([] { gams_names::refuse_alike(); });
    EXPECT_TRUE(contains(o.out, "E-GAMS names alike")) << o.out;
    EXPECT_TRUE(contains(o.out, "'FARMSHARE1X' and 'FARMSHARE1Y' are both written to the GAMS file with logical name "
                                "'XGONE'"))
        << o.out;
    EXPECT_TRUE(contains(o.out, "'FARMSHARE1'")) << o.out;
}

TEST_F(GamsNames, OtherFilesTheSameNameAndSetsPass) {
    const std::vector<std::vector<std::pair<int32_t, int32_t>>> accepted = {
        {{1, 1}, {2, 2}},          // one to each GAMS file
        {{1, 1}, {2, 3}},          // the second to a header-array file
        {{1, 1}, {1, 1}, {3, 1}},  // one coefficient twice, and a name that differs only in case
        {{1, 1}, {0, 1}, {2, -1}}, // a set, and the terminal
    };
    for (const auto& list : accepted) {
        writes(list);
        const auto o = rwd_text_fixture::run([] { gams_names::refuse_alike(); });
        EXPECT_EQ(o.status, -1) << o.out;
    }
}

}  // namespace
