// Files written with new-style headers throughout (`WriteHAV3 = always ;`) are read back by
// the program that wrote them: a later run takes its closure from the Environment, LU or
// Solution file, uses the Environment file, or starts from the Equations file, and repeats
// the first run's results to the last bit.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "power/power_fixture.h"

namespace {

using namespace power_test;

const std::string new_style = "WriteHAV3 = always ;\n";
const std::string shocks = "shock c_u = 1 ;\nshock p_x = 100 ;\n";

class power_new_style_files : public power_fixture {
protected:
    // Every real header of a file, its values as bit patterns.
    std::map<std::string, std::vector<std::string>> real_headers(const std::string& file) {
        std::map<std::string, std::vector<std::string>> out;
        for (const auto& [name, h] : har_test::headers_of(dir.str(), file)) {
            if (contains(h.head, "type=r")) out[name] = h.values;
        }
        return out;
    }
    void expect_same_results(const std::string& name, const std::string& first) {
        EXPECT_EQ(real_headers(name + ".sl4"), real_headers(first + ".sl4"));
        EXPECT_EQ(real_headers(name + "-upd.har"), real_headers(first + "-upd.har"));
    }
};

TEST_F(power_new_style_files, a_closure_saved_in_new_style_headers_is_taken_back) {
    const auto first = run("base", command_file("base", "gragg", "2 4 6",
                                                new_style + "save environment file env ;\nsave LU file lu ;\n"));
    ASSERT_EQ(first.exit_status, 0) << first.out << first.err;
    ASSERT_TRUE(contains(har_test::oracle_dump(dir.str(), "env.en4"), "header XXWT layout=V3"));
    struct reuse {
        std::string name, statement;
    };
    const std::vector<reuse> cases = {
        {"takeenv", "take closure from environment file env ;\n"},
        {"useenv", "use environment file env ;\n"},
        {"takelu", "take closure from LU file lu ;\n"},
        {"takesol", "take closure from solution file base ;\n"},
    };
    for (const reuse& c : cases) {
        SCOPED_TRACE(c.statement);
        command_options o;
        o.closure = c.statement + shocks;
        const auto r = run(c.name, command_file(c.name, "gragg", "2 4 6", new_style, o));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        expect_same_results(c.name, "base");
    }
}

TEST_F(power_new_style_files, an_equations_file_in_new_style_headers_is_started_from) {
    const std::string program = test_support::test_program("cubes_test_model");
    command_options o;
    o.gap_file = false;
    o.start = "file POWDATA = power.har ;\nequations file = eqs ;\n";
    const auto first = run("base", command_file("base", "gragg", "2 4 6", new_style, o), {}, program);
    ASSERT_EQ(first.exit_status, 0) << first.out << first.err;
    o.start = "use equations file eqs ;\nuse slc file base ;\n";
    const auto again = run("again", command_file("again", "gragg", "2 4 6", new_style, o), {}, program);
    ASSERT_EQ(again.exit_status, 0) << again.out << again.err;
    expect_same_results("again", "base");
}

}  // namespace
