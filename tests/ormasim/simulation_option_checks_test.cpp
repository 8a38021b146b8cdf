// Option combinations that the main model's simulation refuses before its first pass, leaving
// the directory as it was (but for the log).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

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
// by the NWT option, is refused at the set-up, before the preliminary pass, pointing to the
// manual's section on Newton's method.
TEST_F(simulation, newtons_method_without_the_newton_variable_is_refused_at_the_set_up) {
    for (const auto& [name, method, option] : {std::tuple{"nwtmeth", "newton", ""},
                                               std::tuple{"nwtopt", "euler", "NWT = yes ;\n"}}) {
        SCOPED_TRACE(name);
        const auto r = run(name, command_file(name, method, "2", "shock qe(\"hands\",\"amber\") = 10 ;\n", option));
        EXPECT_EQ(r.exit_status, 1) << r.out;
        EXPECT_TRUE(contains(r.out, "%% The Newton variable \"$del_Newton\" is not in the model.")) << r.out;
        EXPECT_TRUE(contains(r.out, "[TopicID:kvd3.7.5]")) << r.out;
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

// "SSL = all ;" keeps each calculation of an extrapolation on the Solution file as a
// subtotal: its description, and the results of a run of that calculation alone.
TEST_F(simulation, the_separate_solutions_are_those_of_each_calculation_alone) {
    const std::string shock = "shock qe(\"hands\",\"amber\") = 10 ;\n";
    const auto r = run("separate", command_file("separate", "gragg", "2 4 6", shock, "SSL = all ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const auto h = headers("separate.sl4");
    ASSERT_TRUE(h.contains("STDS")) << r.out;
    std::string descriptions;  // the reader splits the strings at their blanks
    for (const std::string& word : h.at("STDS").values) descriptions += (descriptions.empty() ? "" : " ") + word;
    EXPECT_EQ(descriptions, "\"Results from the 2-step solution\" \"Results from the 4-step solution\" "
                            "\"Results from the 6-step solution\"");
    for (const auto& [k, steps] : {std::pair{1, "2"}, std::pair{2, "4"}, std::pair{3, "6"}}) {
        SCOPED_TRACE(steps);
        const std::string name = std::string("alone") + steps;
        const auto alone = run(name, command_file(name, "gragg", steps, shock));
        ASSERT_EQ(alone.exit_status, 0) << alone.out << alone.err;
        const std::vector<float> want = headers(name + ".sl4").at("CUMS").reals();
        const std::string header = "00" + std::to_string(k) + "S";
        ASSERT_TRUE(h.contains(header));
        const std::vector<float> got = h.at(header).reals();
        ASSERT_EQ(got.size(), want.size());
        if (k == 1) {
            EXPECT_EQ(got, want);  // the first calculation's arithmetic is the run's alone
            continue;
        }
        for (std::size_t i = 0; i < want.size(); ++i) {
            // A later calculation reuses the pivots of the one before, a run alone its own.
            EXPECT_NEAR(got[i], want[i], 1e-5f * std::max(1.0f, std::fabs(want[i]))) << i;
        }
    }
}

}  // namespace
