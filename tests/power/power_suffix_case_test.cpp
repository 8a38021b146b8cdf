// A file the Command file names with its suffix in capitals (Solution, Environment, Equations
// files) is written and read under that name, letter for letter; the files named after its
// root take their suffixes in small letters. The runs read back by the independent
// header-array reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "power/power_fixture.h"
#include "support/child.h"

namespace {

using namespace power_test;

class power_suffix_case : public power_fixture {
protected:
    // The names in the run's folder that begin with `root`.
    std::set<std::string> named_after(const std::string& root) {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path())) {
            const std::string name = e.path().filename().string();
            if (name.rfind(root, 0) == 0) names.insert(name);
        }
        return names;
    }
    std::vector<float> cums(const std::string& file) { return headers(file).at("CUMS").reals(); }
};

// The same Command file as command_file(name, ...) with its Solution file named `solution`.
std::string naming_solution(const std::string& name, const std::string& solution, const command_options& o = {},
                            const std::string& extra = "") {
    std::string cmf = command_file(name, "euler", "2", extra, o);
    const std::string plain = "solution file = " + name + " ;";
    cmf.replace(cmf.find(plain), plain.size(), "solution file = " + solution + " ;");
    return cmf;
}

TEST_F(power_suffix_case, solution_and_environment_files_named_in_capitals_are_written_and_read_as_named) {
    const auto plain = run("plain", command_file("plain", "euler", "2"));
    ASSERT_EQ(plain.exit_status, 0) << plain.out << plain.err;

    const auto written = run("written", naming_solution("written", "UP2.SL4", {}, "save environment file UP2.EN4 ;\n"));
    ASSERT_EQ(written.exit_status, 0) << written.out << written.err;
    EXPECT_EQ(named_after("UP2"), (std::set<std::string>{"UP2.EN4", "UP2.SL4", "UP2.slc"}));
    EXPECT_EQ(cums("UP2.SL4"), cums("plain.sl4"));

    for (const char* closure :
         {"take closure from solution file UP2.SL4 ;\n", "take closure from environment file UP2.EN4 ;\n"}) {
        SCOPED_TRACE(closure);
        command_options from;
        from.closure = std::string(closure) + "shock c_u = 1 ;\nshock p_x = 100 ;\n";
        const auto taken = run("taken", command_file("taken", "euler", "2", "", from));
        ASSERT_EQ(taken.exit_status, 0) << taken.out << taken.err;
        EXPECT_EQ(cums("taken.sl4"), cums("plain.sl4"));
    }
}

// Saved by one run and started from by the next: the Equations file as named, the SLC file
// named after the Solution file's root. On the power model without its post-simulation part,
// which may start from an Equations file.
TEST_F(power_suffix_case, an_equations_file_named_in_capitals_is_saved_and_used_as_named) {
    const std::string program = test_support::test_program("cubes_test_model");
    command_options saving;
    saving.gap_file = false;
    saving.start = "file POWDATA = power.har ;\nequations file = EQ.EQ4 ;\n";
    const auto saved = run("saved", naming_solution("saved", "EQ.Sl4", saving), {}, program);
    ASSERT_EQ(saved.exit_status, 0) << saved.out << saved.err;
    EXPECT_EQ(named_after("EQ"), (std::set<std::string>{"EQ.EQ4", "EQ.Sl4", "EQ.slc"}));

    command_options from;
    from.gap_file = false;
    from.start = "file POWDATA = power.har ;\nuse equations file EQ.EQ4 ;\n";
    const auto used = run("used", command_file("used", "euler", "2", "", from), {}, program);
    ASSERT_EQ(used.exit_status, 0) << used.out << used.err;
    EXPECT_EQ(cums("used.sl4"), cums("EQ.Sl4"));
}

}  // namespace
