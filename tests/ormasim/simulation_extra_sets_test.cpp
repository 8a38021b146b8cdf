// Extra SET statements in the main model's program: an intertemporal set runs through the
// preliminary pass to the end of the simulation, a set sized by a coefficient takes its value;
// a set of neither size nor elements, a disjoint union of sets that share an element and a set
// ranked by a variable outside the post-simulation part are refused where they stand in the
// Command file, with status 1 and the directory as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ormasim/simulation_fixture.h"
#include "support/directory_listing.h"

namespace {

using namespace ormasim_run;

const std::string shock = "shock qe(\"hands\",\"amber\") = 10 ;\n";

TEST_F(simulation, an_intertemporal_extra_set_runs_to_the_end) {
    const auto r = run("xsettime", command_file("xsettime", "euler", "1", shock,
                                                "xset (intertemporal) tt (p[0] - p[10]) ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_FALSE(contains(r.out, "not consistent")) << r.out;
    EXPECT_TRUE(contains(r.out, "Set 'tt'\n   [Set has size 11.]")) << r.out;
    EXPECT_TRUE(contains(r.out, "The program has completed without error.")) << r.out;
}

// A set whose size is an integer coefficient: the value that the parameter file gives it.
TEST_F(simulation, an_extra_set_sized_by_a_coefficient_takes_its_value) {
    const std::vector<std::string> values = headers("par.har").at("P06").values;
    ASSERT_EQ(values.size(), 1u);
    const auto r = run("xsetsize", command_file("xsetsize", "euler", "1", shock, "xset SIZED size AUX00272 ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Set 'SIZED'\n   [Set has size " + values[0] + ".]")) << r.out;
    EXPECT_TRUE(contains(r.out, "The program has completed without error.")) << r.out;
}

// Inside POSTSIM (BEGIN) a set may be ranked by a variable, with no WRITE before it.
TEST_F(simulation, an_extra_set_of_the_post_simulation_part_is_ranked_by_a_variable) {
    const auto r = run("xsetrank", command_file("xsetrank", "euler", "1", shock,
                                                "xpostsim (begin) ;\nxset RANKLANDS = LANDS ranked up by pop ;\n"
                                                "xsubset RANKLANDS is subset of LANDS ;\nxpostsim (end) ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Set 'RANKLANDS'")) << r.out;
    EXPECT_TRUE(contains(r.out, "The program has completed without error.")) << r.out;
}

TEST_F(simulation, refused_extra_sets_leave_the_directory_as_it_was) {
    struct entry {
        const char* statement;
        const char* message;
    };
    const entry cases[] = {
        {"xset NEWNODES ;", "Looking for information, 'MAXIMUM', 'SIZE' or '('."},
        {"xset BADNODES = FELYNESTS + FGENMEMB ;", "  since element \"nest_base\" is in both sets."},
        // Ranked by a variable, which has values only after the simulation.
        {"xset RANKLANDS = LANDS ranked up by pop ;", "  This variable \"pop\" is only allowed in Postsim statements."},
        // The same after a WRITE of the post-simulation part: the set is not one.
        {"xwrite (postsim) pop to terminal ;\nxset RANKLANDS = LANDS ranked up by pop ;",
         "  This variable \"pop\" is only allowed in Postsim statements."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        std::string cmf = command_file("xsetbad", "euler", "1", shock, std::string(c.statement) + "\n");
        const std::string log = "log file = xsetbad.log ;\n";
        cmf.erase(cmf.find(log), log.size());
        // The Command file in place first (the run writes the same bytes again).
        std::ofstream(dir_->file("xsetbad.cmf")) << cmf;
        const auto before = test_support::listing(dir_->path());
        const auto r = run("xsetbad", cmf);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, " error in Command file statement number")) << r.out;
        EXPECT_TRUE(contains(r.out, c.message)) << r.out;
        EXPECT_TRUE(contains(r.out, "(E-Errors found in \"extra\" statements on Command file)")) << r.out;
        EXPECT_FALSE(contains(r.out, "E-Sets not disjoint")) << r.out;
        EXPECT_EQ(test_support::listing(dir_->path()), before);
    }
}

}  // namespace
