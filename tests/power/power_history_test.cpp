// The history records of the power program's Solution and updated data files: a one-step run
// is Johansen's method, and a Command-file name of more than 41 characters goes on records of
// its own after "Command file was:".
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "power/power_fixture.h"

namespace {

using namespace power_test;

class power_history : public power_fixture {};

TEST_F(power_history, a_long_command_file_name_takes_records_of_its_own) {
    const std::string name = "a_command_file_whose_name_is_long_enough_for_two_records";
    const auto r = run(name, command_file("long", "euler", "1"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    for (const auto& [file, kind] : {std::pair<std::string, std::string>{"long.sl4", "Solution"},
                                     std::pair<std::string, std::string>{"long-upd.har", "updated data"}}) {
        SCOPED_TRACE(file);
        const std::vector<std::string> dump = har_test::oracle_dump_lines(dir.str(), file);
        const auto xxhs = std::find_if(dump.begin(), dump.end(), [](const std::string& l) { return l.starts_with("header XXHS "); });
        ASSERT_NE(xxhs, dump.end());
        const auto values = std::find_if(xxhs, dump.end(), [](const std::string& l) { return l.starts_with("values"); });
        ASSERT_NE(values, dump.end());
        EXPECT_TRUE(values->starts_with("values \"This " + kind + " file was created\" \" at ")) << *values;
        EXPECT_TRUE(values->ends_with("\"Simulation used Johansen's method.\" \"Command file was:\" \"" + name + ".cmf\""))
            << *values;
    }
}

}  // namespace
