// Stops that the user's own input reaches (a Command file statement, a debug option) end the
// run as the user's error: exit status 1, a line saying what to change, the stop's message,
// no Solution file, and never the banner of an internal program error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "power/power_fixture.h"
#include "support/text_search.h"

namespace {

using namespace power_test;

class power_debug_option_stops : public power_fixture {};

struct input_case {
    const char* what;
    std::string closure;             // the closure and shocks of the Command file
    std::vector<std::string> words;  // the command line
    std::vector<std::string> shown;  // lines the run prints, in this order
};

const std::string coefficient_shock = "exogenous c_u p_x ;\nrest endogenous ;\nshock c_u = coefficient U ;\n"
                                      "shock p_x = 100 ;\n";

TEST_F(power_debug_option_stops, end_as_the_users_error_saying_what_to_change) {
    const std::vector<input_case> cases = {
        {"a shock from a coefficient under debug option 222",
         coefficient_shock,
         {"-deb=222"},
         {"    Debug option 222 refuses shocks taken from a coefficient: remove the option or this statement.",
          "(E-Do not allow HaveKeyWordCoefficient to be true)"}},
        // Refused at set-up, before the simulation, not after it.
        {"an updated file named without \".upd\" under debug option 224",
         usual_closure,
         {"-deb=224"},
         {"  %% With debug option 224 the updated file stays as the simulation leaves it and a copy\n"
          "    completes it, named with \".upd2\" for \".upd\"; the updated file 's1-upd.har'\n"
          "    has a name that does not end in \".upd\".",
          "(E-OrigFileName does not end with OrigFileSuffix)"}},
    };
    for (const input_case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "s" + std::to_string(&c - cases.data());
        command_options o;
        o.closure = c.closure;
        const auto r = run(name, command_file(name, "euler", "2", "", o), c.words);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        const std::string* missing = test_support::first_missing_in_order(r.out, c.shown);
        ASSERT_EQ(missing, nullptr) << *missing << "\n" << r.out;
        EXPECT_FALSE(contains(r.out, "internal program error")) << r.out;
        EXPECT_FALSE(fs::exists(dir.file(name + ".sl4")));
    }
}

// Under debug option 224 an updated file named with ".upd" stays as the simulation leaves it
// and its copy named with ".upd2" is completed.
TEST_F(power_debug_option_stops, debug_option_224_completes_a_copy_of_the_updated_file) {
    std::string cmf = command_file("kept", "euler", "1");
    const std::string updated = "kept-upd.har";
    cmf.replace(cmf.find(updated), updated.size(), "kept.upd");
    const auto r = run("kept", cmf, {"-deb=224"});
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(fs::exists(dir.file("kept.upd")));
    EXPECT_EQ(headers("kept.upd2").at("XVAL").reals(), std::vector<float>{2.0f});
}

// Without the option the same Command file runs: the shock comes from the coefficient.
TEST_F(power_debug_option_stops, the_coefficient_shock_runs_without_the_option) {
    command_options o;
    o.closure = coefficient_shock;
    const auto r = run("plain", command_file("plain", "euler", "2", "", o));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(fs::exists(dir.file("plain.sl4")));
}

}  // namespace
