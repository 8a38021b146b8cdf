// The echo of a statement's shock values: two a line, equal values in one line, and no values
// beyond 200 unless debug switch 168 asks for them.
#include "shocks/shock_echo.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "base/mgdebg.h"
#include "support/run_state.h"

namespace {

using run_state::contains;

class ShockEcho : public run_state::test {
protected:
    std::string echo(const std::vector<float>& values, bool all_equal_line = true) {
        std::vector<int32_t> comps(values.size());
        std::iota(comps.begin(), comps.end(), 1);
        return run_state::run([&] { echo_shock_values("Title:", comps, values, all_equal_line); }).out;
    }
};

TEST_F(ShockEcho, LimitsAndEqualValues) {
    std::vector<float> many(250);
    std::iota(many.begin(), many.end(), 1.0f);
    std::string out = echo(many);
    EXPECT_TRUE(contains(out, "Title:")) << out;
    EXPECT_TRUE(contains(out, "  [Values not echoed - more than 200 of them]")) << out;
    EXPECT_FALSE(contains(out, " Component ")) << out;

    out = echo(std::vector<float>(250, 2.5f));
    EXPECT_TRUE(contains(out, "  All 250 are equal to 2.500000.")) << out;

    mgdebg::debg(168) = 1;
    out = echo(many);
    EXPECT_TRUE(contains(out, " Component 249, value 249.0000 ;  component 250, value 250.0000")) << out;

    out = echo({1.0f, 1.0f, 1.0f}, false);
    EXPECT_TRUE(contains(out, " Component 3,  value 1.000000")) << out;
}

}  // namespace
