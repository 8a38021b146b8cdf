// Counts of divisions by zero resolved with the defaults, and ID01.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "statements/division_defaults.h"
#include "statement_model.h"

namespace {

using run_state::run;

// Covers the two ways a zero divisor is handled: mredz reports how many divisions took a default,
// and id01 and id01s replace a zero by one.
class DivisionDefaults : public statement_model::test {};

TEST_F(DivisionDefaults, CountsArePrintedByKind) {
    struct row {
        int32_t nzdz;
        int32_t nndz;
        const char* kind;
        std::string expected;
    };
    // A count of zero prints nothing for its kind of division. The ud wording for nonzero
    // numerators names a fixed replacement, so the 1.5 passed in does not appear there.
    const row rows[] = {
        {0, 0, "fm", ""},
        {3, 0, "fm", "  (Number of ZERO DIVIDED BY ZERO operations was 3.)\n    ( Default value used was 0.000000. )\n"},
        {0, 2, "fm", "   < Number of NONZERO DIVIDED BY ZERO operations was 2. >   < Default value used was 1.500000. >\n"},
        // The terminal shows every line after a blank.
        {1, 4, "ud",
         " %%WARNING. Number of ZERO DIVIDED BY ZERO operations was 1.\n    ( Default value used was 0.000000. )\n"
         " %%WARNING. Number of NONZERO DIVIDED BY ZERO operations was 4. \n    < Zero value replaced by 0.00001 >\n"},
    };
    for (const row& r : rows) {
        const auto o = run([&] { mredz(r.nzdz, 0.0f, r.nndz, 1.5f, r.kind, errmes); });
        EXPECT_EQ(o.status, -1);
        EXPECT_EQ(o.out, r.expected) << r.nzdz << " " << r.nndz << " " << r.kind;
    }
    // No warning is counted for the printed warnings.
    EXPECT_EQ(fixed::trim(errmes), "");
}

TEST_F(DivisionDefaults, Id01ReplacesZeroOnly) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(id01(0.0), 1.0);
    // Negative zero compares equal to zero, so it is replaced too.
    EXPECT_EQ(id01(-0.0), 1.0);
    EXPECT_EQ(id01(1.0e-30), 1.0e-30);
    EXPECT_EQ(id01(-7.0), -7.0);
    EXPECT_TRUE(std::isnan(id01(nan)));
    EXPECT_EQ(id01s(-0.0f), 1.0f);
    EXPECT_EQ(id01s(1.0e-38f), 1.0e-38f);
    // The smallest denormal must come back unchanged: the test is for exact zero, with no
    // tolerance.
    EXPECT_EQ(id01s(std::numeric_limits<float>::denorm_min()), std::numeric_limits<float>::denorm_min());
    // NaN never equals itself, so isnan is needed here.
    EXPECT_TRUE(std::isnan(id01s(std::numeric_limits<float>::quiet_NaN())));
}

}  // namespace
