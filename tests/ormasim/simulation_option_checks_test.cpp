// Option combinations that the main model's simulation refuses before its first pass, leaving
// the directory as it was (but for the log).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>

#include "ormasim/simulation_fixture.h"
#include "support/directory_listing.h"

namespace {

using namespace ormasim_run;

// Results of selected steps (SSL, SUP) cannot be saved over several subintervals.
TEST_F(simulation, saved_steps_with_more_than_one_subinterval_are_refused) {
    for (const char* option : {"SSL = all ;\n", "SUP = last ;\n"}) {
        SCOPED_TRACE(option);
        const std::string sub = option[1] == 'S' ? "ssl" : "sup";
        // two step counts, so that the subintervals themselves are allowed
        const std::string cmf = command_file("saved", "euler", "1 2", "shock qe(\"hands\",\"amber\") = 10 ;\n",
                                             std::string("subintervals = 2 ;\n") + option);
        fs::create_directories(in(sub) + "/tmp");
        for (const char* f : {"sets.har", "data.har", "par.har"}) {
            fs::copy_file(dir_->file(f), in(sub) + "/" + f, fs::copy_options::overwrite_existing);
        }
        std::ofstream(in(sub) + "/saved.cmf") << cmf;
        const auto before = test_support::listing(in(sub), {"saved.log", "tmp"});
        const auto r = run("saved", cmf, {}, sub);
        EXPECT_NE(r.exit_status, 0) << r.out;
        EXPECT_TRUE(contains(r.out, "%% Options SSL and SUP are not   allowed when you have more than one subinterval."))
            << r.out;
        EXPECT_TRUE(contains(r.out, "E-SSL/SUP incompatible with more than one subinterval")) << r.out;
        EXPECT_FALSE(contains(r.out, "Beginning pass number")) << r.out;
        EXPECT_EQ(test_support::listing(in(sub), {"saved.log", "tmp"}), before);
    }
}

// The main model has no Newton variable: Newton's method, chosen by the method statement or
// by the NWT option, is refused at the set-up, before the preliminary pass.
TEST_F(simulation, newtons_method_without_the_newton_variable_is_refused_at_the_set_up) {
    for (const auto& [name, method, option] : {std::tuple{"nwtmeth", "newton", ""},
                                               std::tuple{"nwtopt", "euler", "NWT = yes ;\n"}}) {
        SCOPED_TRACE(name);
        const auto r = run(name, command_file(name, method, "2", "shock qe(\"hands\",\"amber\") = 10 ;\n", option));
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(contains(r.out, "%% The Newton variable \"$del_Newton\" is not in the model.")) << r.out;
        EXPECT_TRUE(contains(r.out, "E-Newton variable not found")) << r.out;
        EXPECT_FALSE(contains(r.out, "Beginning the preliminary pass")) << r.out;
        EXPECT_FALSE(fs::exists(dir_->file(std::string(name) + ".sl4")));
    }
}

// With one subinterval the same options are accepted.
TEST_F(simulation, saved_steps_with_one_subinterval_run) {
    const std::string cmf = command_file("onesub", "euler", "2", "shock qe(\"hands\",\"amber\") = 10 ;\n",
                                         "SSL = all ;\n");
    const auto r = run("onesub", cmf);
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_FALSE(contains(r.out, "E-SSL/SUP")) << r.out;
}

}  // namespace
