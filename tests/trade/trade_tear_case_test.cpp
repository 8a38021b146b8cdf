// The tear case (debug option 259) on the trade model: the program's cases divide a model by
// sets that this model does not have, so the run stops at its first step, says which set the
// case needs and what to change, and ends as the user's error without results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trade_fixture.h"

namespace trade_test {
namespace {

using tear_case = trade_run;

TEST_F(tear_case, a_case_whose_set_the_model_lacks_is_the_users_error) {
    struct lacking {
        const char* tear_case;
        const char* set;
    };
    for (const lacking& c : std::vector<lacking>{{"blocs", "BLOCS"}, {"lands", "LANDS"}}) {
        SCOPED_TRACE(c.tear_case);
        const auto r = run("torn", command_file("torn", "gragg", "2 4 6", "shock supf(\"toil\",\"dale\") = 20 ;\n",
                                                "tear-case = " + std::string(c.tear_case) +
                                                    " ;\ndebug options = 259 ;\n"));
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(contains(r.out, "  The tear case \"" + std::string(c.tear_case) + "\" needs the set \"" + c.set +
                                        "\", which this model does not have.\n  Name another case in \"tear-case = "
                                        "<TearCase> ;\" or remove debug option 259.\n"))
            << r.out;
        EXPECT_TRUE(contains(r.out, " (ERROR RETURN FROM ROUTINE:MGTearCVE)\n (E-TearSetNo not found)\n")) << r.out;
        EXPECT_FALSE(contains(r.out, "internal program error")) << r.out;
        EXPECT_FALSE(fs::exists(dir.file("torn.sl4")));
    }
}

}  // namespace
}  // namespace trade_test
