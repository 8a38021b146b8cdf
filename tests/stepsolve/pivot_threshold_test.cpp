// The pivot threshold of a run that reuses an old LU file: U as the file of either style
// keeps it, tested against its range like a typed one.
#include "stepsolve/pivot_threshold.h"

#include <gtest/gtest.h>

#include <string>

#include "base/kvbas1_variables.h"
#include "base/termination.h"
#include "equations/lu_file.h"
#include "har/har_test_files.h"
#include "har/sequential_fixture.h"
#include "har/styled_files.h"

namespace {

using run_state::contains;
using sequential_fixture::unit;

class PivotThreshold : public styled_files::test {
protected:
    // An LU file holding U and the LU28 part of a matrix of order 1, open for reading.
    void lu_file(std::string_view style, float u) {
        kvbas1_variables::vars().programenvfilewritetype = std::string(style);
        const std::vector<float> a{2.0f};
        const std::vector<int32_t> icn{1};
        const std::vector<int32_t> keep(5, 1);
        write_styled(style, "f.lu4", {},
                     [&] { nvwlu(unit, false, u, 1, {1, 1}, a, icn, {}, keep, false, {}, {}, errmes); });
        open_styled(style, "f.lu4");
    }
};

TEST_F(PivotThreshold, OldLuFileGivesU) {
    struct kept {
        float on_file, used;
        const char* value_line;
        bool warned;
    };
    for (const char* style : {"ha", "4b"}) {
        for (const kept& k : {kept{0.25f, 0.25f, "0.2500000", false}, kept{5.0f, 1.0f, "5.000000", true},
                              kept{0.001f, 0.01f, "1.0000000E-03", true}}) {
            SCOPED_TRACE(std::string(style) + " " + k.value_line);
            lu_file(style, k.on_file);
            kvcm::statement_store store;
            float u = -1.0f;
            errmes = fixed::blanks(70);
            const auto o = run_state::run([&] { nvusp(true, unit, u, store, errmes); });
            EXPECT_EQ(o.status, -1) << o.out;
            EXPECT_EQ(u, k.used);
            EXPECT_TRUE(contains(o.out, std::string("  Value of U from old LU file is ") + k.value_line + "\n"))
                << o.out;
            EXPECT_EQ(contains(o.out, " %%WARNING:  value of U must be between 0.01 and one."), k.warned) << o.out;
            EXPECT_EQ(fixed::trim(errmes), k.warned ? "W-U must be between 0.01 and one" : "");
            EXPECT_TRUE(contains(o.out, "(Value of Pivot parameter U to be used is  ")) << o.out;
            har_test::close_har(unit);
        }
    }
}

}  // namespace
