// The test of a coefficient's values against its declared range: which values fail, what
// is reported and counted, and what the caller is told (rtsiok, contsi).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/run_passes.h"
#include "multistep/range_test.h"
#include "statements/assertion_reports.h"
#include "support/run_state.h"
#include "tables/mrmgcom1.h"

namespace {

using run_state::contains;

// Coefficient 1, "V", without arguments, with the range text given.
class range_test : public run_state::test {
protected:
    std::string errmes = std::string(70, ' ');

    // Stores the range text one character per element, as in "GE0" or "GE0LE1", and sets the
    // pointer csvrp to match. Call it before test, which reads coefficient 1 from these tables.
    void declare(const std::string& range) {
        auto& m = mrmgcom1::vars();
        m.numcs = 1;
        m.csnam.assign(1, fixed::make("V", 12));
        m.csnind.assign(1, 0);
        m.csstnp.assign(1, 1);
        m.cstp.assign(1, "r");
        // The search starts after the first operator's two letters, so an L or G found there
        // begins a second condition. "GE0LE1" finds the L at offset 3 and gets -1, "GE0" finds
        // none and gets 1, and an empty range gets 0.
        const bool two = range.find_first_of("LG", 2) != std::string::npos;
        m.csvrp.assign(1, range.empty() ? 0 : (two ? -1 : 1));
        m.tpcsvr = static_cast<int32_t>(range.size());
        // Keeps at least one element, even for an empty range.
        m.csvrst.assign(std::max<int64_t>(1, m.tpcsvr), ' ');
        for (std::size_t k = 0; k < range.size(); ++k) m.csvrst(static_cast<int64_t>(k + 1)) = range[k];
    }
    struct result {
        // Both start true, so a false result can only have been set by mgcuv.
        bool rtsiok = true, contsi = true;
        std::string out;
    };
    result test(const std::vector<float>& values, const char* when = "s") {
        result r;
        // All the values lie along the first of the seven dimensions.
        const std::array<int64_t, 7> dims{static_cast<int64_t>(values.size()), 1, 1, 1, 1, 1, 1};
        r.out = run_state::run([&] {
                    mgcuv(1, when, dims, values, dims, 1.0, 0.1f, "s", r.rtsiok, r.contsi, errmes);
                }).out;
        return r;
    }
};

TEST_F(range_test, values_fail_by_the_operators) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct range_case {
        const char* range;
        std::vector<float> values;
        int failures;
    };
    // A NaN is not counted as a failure. Negative zero equals zero, so it passes GE0 and fails
    // GT0. With two conditions, a value outside either end counts once: 2 and -1 against GE0LE1
    // give 2.
    const range_case cases[] = {
        {"", {-1.0f, nan}, 0},
        {"GE0", {0.0f, -0.0f, nan, 3.0f}, 0},
        {"GT0", {0.0f, -0.0f, 1.0f}, 2},
        {"LE1", {1.0f, 1.5f}, 1},
        {"LT1", {1.0f, 0.5f}, 1},
        {"GE0LE1", {-1.0f, 0.5f}, 1},
        {"GE0LE1", {2.0f, -1.0f}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        // gtest calls SetUp once per test, not per loop turn, so it is repeated here: the expected
        // ninrw is that of one case alone.
        SetUp();
        declare(c.range);
        const result r = test(c.values);
        EXPECT_EQ(mgrcw1::vars().ninrw, c.failures);
        EXPECT_EQ(r.rtsiok, c.failures == 0);
        EXPECT_TRUE(r.contsi);  // no automatic accuracy: the subinterval goes on
    }
}

TEST_F(range_test, the_first_five_failures_are_reported) {
    declare("GE0");
    // Seven failures against a limit of five reports: the counter must go on to 7 after the
    // printing stops.
    const result r = test(std::vector<float>(7, -2.0f));
    EXPECT_EQ(mgrcw1::vars().ninrw, 7);
    std::size_t reports = 0;
    for (std::size_t at = r.out.find("Test that initial values of V GE 0 fails since"); at != std::string::npos;
         at = r.out.find("Test that initial values of V GE 0 fails since", at + 1)) {
        ++reports;
    }
    EXPECT_EQ(reports, 5u) << r.out;
    EXPECT_EQ(fixed::trim(errmes), "W-Initial value out of range");
}

TEST_F(range_test, warn_mode_accepts_initial_failures) {
    declare("GE0");
    // The value fails in both modes; inrtst decides only whether rtsiok tells the caller so. Each
    // call to test starts from a new result, so the second answer owes nothing to the first.
    mgrcw2::vars().inrtst = "w";
    EXPECT_TRUE(test({-1.0f}).rtsiok);
    mgrcw2::vars().inrtst = "y";
    EXPECT_FALSE(test({-1.0f}).rtsiok);
}

TEST_F(range_test, a_malformed_range_is_an_internal_error) {
    // Has the length of a single condition, so csvrp is 1 and the text is parsed up to its unknown
    // operator.
    declare("XX0");
    const std::vector<float> values{1.0f};
    const std::array<int64_t, 7> dims{1, 1, 1, 1, 1, 1, 1};
    bool rtsiok = true, contsi = true;
    // Calls mgcuv directly, since the helper test keeps only the output and this case also checks
    // the exit status.
    const auto o = run_state::must_stop(
        [&] { mgcuv(1, "s", dims, values, dims, 1.0, 0.1f, "s", rtsiok, contsi, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-Unexpected OP:XX")) << o.out;
}

}  // namespace
