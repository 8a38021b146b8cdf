#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "support/run_state.h"
#include "tables/pointer_records.h"

namespace {

using run_state::contains;
using run_state::must_stop;

class PointerRecords : public run_state::test {
protected:
    std::string errmes = std::string(60, ' ');
};

TEST_F(PointerRecords, ResetsShowOneElementPlaceholders) {
    float values[12] = {};
    mgbas1::tpcsvcrpointers r;
    r.slot(9) = {values, 7, {2, 2, 3, 1, 1, 1, 1}};  // a folded object the resets leave alone
    mgbas1::mginitspv3(r, errmes);
    for (int32_t k = 1; k <= 7; ++k) {
        const auto& v = r.slot(k);
        EXPECT_EQ(v.rank, k);
        for (int32_t d = 1; d <= 7; ++d) EXPECT_EQ(v.extent(d), d <= k ? 1 : 0) << k << " " << d;
        EXPECT_EQ(v.data, &mgbas1::pointer_placeholders().tempra[static_cast<std::size_t>(k - 1)]);
    }
    EXPECT_EQ(r.slot(9).data, values);

    mgbas1::tpcsvcipointers i;
    mgbas1::tpcsvcdpointers d;
    mgbas1::tpcscpointers c;
    mgbas1::mginitipv3(i, errmes);
    mgbas1::mginitdpv3(d, errmes);
    mgbas1::mginitcp(c, errmes);
    EXPECT_EQ(i.slot(3).extent(3), 1);
    EXPECT_EQ(d.slot(7).rank, 7);
    EXPECT_EQ(c.pcvalues1.data, &mgbas1::pointer_placeholders().tempca1);
    EXPECT_EQ(c.pcvalues1.extent(1), 1);
    EXPECT_TRUE(fixed::is_blank(errmes));
}

TEST_F(PointerRecords, UpdatedDataFileNames) {
    struct row {
        std::string cmf;
        int32_t kmstsl;
        int32_t ksint;
        std::string name;
    };
    const std::vector<row> rows = {
        {"sim1.cmf", 3, 2, "sim1-2-3.uc7"},
        {"sim1.cmf", 4, 2, "sim1-2.uc8"},
        {"sim1.cmf", 1, 12, "sim1-12-1.uc5"},
        {"run", 1, 1, "run-1-1.uc5"},
        // A dot in a directory name is no suffix: the files stay beside the Command file.
        {"/data.old/run", 2, 1, "/data.old/run-1-2.uc6"},
        {"runs.v2/sim.cmf", 1, 1, "runs.v2/sim-1-1.uc5"},
        {"base.rev.cmf", 2, 3, "base.rev-3-2.uc6"},
        {"", 1, 1, " -1-1.uc5"},
    };
    for (const row& r : rows) {
        kvbas1_variables::vars().cmdfil = fixed::make(r.cmf, 512);
        std::string name(512, '?');
        mgbas1::getucxfilename(r.kmstsl, r.ksint, name, errmes);
        EXPECT_EQ(name, fixed::make(r.name, 512)) << r.cmf;
    }
    std::string name(512, ' ');
    const auto o = must_stop([&] { mgbas1::getucxfilename(5, 1, name, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Unexpected KMSTSL")) << o.out;
}

}  // namespace
