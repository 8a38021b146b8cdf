// Command-file settings that the classic solve road cannot take together end the run as the
// user's error (exit status 1), naming the statements to change, never as an internal error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "power/power_fixture.h"

namespace {

using namespace power_test;

class power_classic_road_settings : public power_fixture {};

TEST_F(power_classic_road_settings, settings_that_cannot_go_together_end_as_the_user_s_error) {
    struct settings_case {
        std::string what;
        std::string statements;
        std::vector<std::string> lines;
    };
    const std::vector<settings_case> cases = {
        {"the LU alternatives' test with the transposed factorisation",
         "KorvineLU = no ;\nLU decompose transpose = yes ;\ndebug options = 177 ;\n",
         {" %% Debug option 177 cannot be used with \"LU decompose transpose = yes ;\": remove one of them from the "
          "Command file.",
          "(E-LUDecomposeTranspose must not be true when DEBG(177) is set)"}},
    };
    for (const settings_case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = run("run", command_file("run", "johansen", "1", c.statements));
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        for (const std::string& line : c.lines) EXPECT_TRUE(contains(r.out, line)) << line << "\n" << r.out;
        EXPECT_FALSE(contains(r.out + r.err, "internal program error")) << r.out << r.err;
    }
}

}  // namespace
