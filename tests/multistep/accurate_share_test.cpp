// The accurate run of a complementarity model shares a percentage-change total over its passes
// as 100 x / (100 n + (k - 1) x). A fall of 100 per cent reaches a level of zero only after the
// last pass, so every pass gets its share (the last one the whole remaining level); a pass that
// would start from a level of zero (Gragg's extra pass, or a larger fall) is refused with the
// partition-shock error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/cpch1.h"
#include "base/fixed_text.h"
#include "multistep/shock_shares.h"
#include "support/run_state.h"

namespace {

using run_state::contains;

class AccurateShare : public run_state::test {};

TEST_F(AccurateShare, OnlyAPassStartingFromALevelOfZeroIsRefused) {
    struct row {
        float x;
        int32_t kstep, nstep;
        bool refused;
    };
    const row rows[] = {
        {-99.0f, 1, 2, false},  {-99.0f, 2, 2, false}, {-100.0f, 1, 2, false}, {-100.0f, 2, 4, false},
        {-100.0f, 4, 4, false}, {-100.0f, 3, 2, true}, {-150.0f, 3, 3, true},   {50.0f, 3, 3, false},
    };
    const std::vector<std::string> names{fixed::make("pFarm", 15)};
    const std::vector<std::string> types{"p"};
    const std::vector<int32_t> counts{1};
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.x) + " pass " + std::to_string(r.kstep));
        run_state::reset_all();
        process_exit::throw_on_exit();
        cpch1::vars().meth0 = fixed::make("euler", 6);
        multistep::pass_position pass;
        pass.method = "euler";
        pass.nstep = r.nstep;
        pass.mstsl = {r.nstep, 0, 0};
        pass.kstep = pass.kstepa = r.kstep;
        pass.ksint = 2;  // past the first-pass checks
        pass.cpdoac = true;
        std::vector<float> shock{r.x};
        std::string errmes = fixed::blanks(80);
        const auto o = run_state::fresh_run([&] { mgpshk(0, pass, 1, counts, types, shock, 1, names, errmes); });
        if (r.refused) {
            EXPECT_EQ(o.status, 1);
            EXPECT_TRUE(contains(o.out, "E-Partition shock error")) << o.out;
            continue;
        }
        ASSERT_EQ(o.status, -1) << o.out;
        const double n = r.nstep, k = r.kstep, x = r.x;
        EXPECT_FLOAT_EQ(shock[0], static_cast<float>(100.0 * x / (100.0 * n + (k - 1.0) * x)));
    }
}

}  // namespace
