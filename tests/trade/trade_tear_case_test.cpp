// The tear case (debug option 259) on the trade model: the program's cases divide a model by
// sets that this model does not have, so the run stops at its first step, says which set the
// case needs and what to change, and ends as the user's error without results.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/child.h"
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

// The trade model described anew as a model of blocs: its set WARE named BLOCS and its variable
// xprod (over WARE and AREA) named del_nctaxb, the variable the case "blocs" puts in the border.
// Its last argument ranges over AREA, which BLOCS does not cover: the run names the variable, its
// set and the tear set, says what to change and ends as the user's error without results.
TEST_F(tear_case, a_border_variable_whose_last_argument_the_tear_set_lacks_is_the_users_error) {
    std::string source = test_support::read_file(TRADE_MODEL_SOURCE);
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{{"\"WARE\"", "\"BLOCS\""},
                                                                                   {"\"xprod\"", "\"del_nctaxb\""}}) {
        for (std::size_t at = source.find(from); at != std::string::npos; at = source.find(from, at + to.size())) {
            source.replace(at, from.size(), to);
        }
    }
    std::ofstream(dir.file("blocs.json")) << source;
    const auto described = test_support::run_child(DESCRIBE_PROGRAM, {"blocs.json", "trade"}, dir.str());
    ASSERT_EQ(described.exit_status, 0) << described.err;
    fs::copy_file(TRADE_PROGRAM, dir.file("trade"));
    std::ofstream(dir.file("torn.cmf")) << command_file("torn", "gragg", "2 4 6", "shock supf(\"toil\",\"dale\") = 20 ;\n",
                                                        "tear-case = blocs ;\ndebug options = 259 ;\n");
    const auto r = test_support::run_child(dir.file("trade"), {"-cmf", "torn.cmf"}, dir.str());
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(contains(r.out, " LastSetNo=1 \"AREA\", TearSetNo=2 \"BLOCS\"\n Variable is \"del_nctaxb\"\n"
                                "  The tear case puts variable \"del_nctaxb\" in the border, so its last argument "
                                "must range over the tear set \"BLOCS\" or a subset of it.\n  Name another case in "
                                "\"tear-case = <TearCase> ;\" or remove debug option 259.\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, " (ERROR RETURN FROM ROUTINE:MGTearCVE)\n (E-Last set argument not subset of TearSet [cvc])\n"))
        << r.out;
    EXPECT_FALSE(contains(r.out, "internal program error")) << r.out;
    EXPECT_FALSE(fs::exists(dir.file("torn.sl4")));
}

}  // namespace
}  // namespace trade_test
