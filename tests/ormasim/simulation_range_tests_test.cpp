// The range tests of updated values in the main model's simulations: a tariff shock so large
// that one Euler step takes import flows below zero. Under automatic accuracy the subinterval is
// redone shorter until the updated (or the extrapolated) values stay in range, in one process and
// with servants alike; at the minimum length (continue) the run goes on with the subinterval and
// then stops; without automatic accuracy the run stops at once, at the updated values or, when
// only extrapolated values are tested, at the extrapolated data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ormasim/simulation_fixture.h"
#include "support/servant_runs.h"

namespace {

using namespace ormasim_run;

const char* const shock = "shock tm(\"naphtha\",\"basalt\") = 900 ;\n";
const char* const failing = "%% Test that updated values of VXSB GE 0 fails since";

// The lines in which a run says how it chose each subinterval.
std::vector<std::string> subinterval_lines(const std::string& out) {
    std::vector<std::string> lines;
    for (const std::string& line : test_support::lines_of(out)) {
        if (contains(line, "subinterval length") || contains(line, "Redoing subinterval")) lines.push_back(line);
    }
    return lines;
}

TEST_F(simulation, updated_values_out_of_range) {
    const struct {
        const char* label;
        const char* settings;
        bool completes;
        std::vector<const char*> shown;
        std::vector<const char*> not_shown;
    } cases[] = {
        {"automatic accuracy redoes the subinterval", "automatic accuracy = yes ;\n", true,
         {failing, " Redoing this subinterval.", "Reducing subinterval length from 0.5000000 to 0.3000000.",
          "The program has completed without error."},
         {"E-Updated value out of range", "(But continuing since subinterval length is minimum.)"}},
        {"automatic accuracy, extrapolated values only: warned of updated ones, redone for extrapolated ones",
         "automatic accuracy = yes ;\nrange test updated values = extrapolated ;\n", true,
         {"%% Test that extrapolated values of VXSB GE 0 fails since", " (Will redo this subinterval.)",
          "Reducing subinterval length from 0.5000000 to 0.3000000.", "The program has completed without error."},
         {" Redoing this subinterval.", "E-Updated value out of range"}},
        {"automatic accuracy at the minimum length goes on, then stops",
         "automatic accuracy = yes ;\nminimum subinterval length = 0.5 ;\nminimum subinterval fails = continue ;\n",
         false, {failing, "(But continuing since subinterval length is minimum.)", "E-Updated value out of range"},
         {" Redoing this subinterval."}},
        {"without automatic accuracy the run stops", "range test updated values = both ;\n", false, {failing, "E-Updated value out of range"},
         {" Redoing this subinterval."}},
        {"without automatic accuracy, extrapolated values only: warned of updated ones, stopped by extrapolated ones",
         "range test updated values = extrapolated ;\n", false,
         {failing, "%% Test that extrapolated values of VXSB GE 0 fails since", "E-Coeff out of range"},
         {" Redoing this subinterval.", "E-Updated value out of range", "The program has completed without error."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string sub = "range-" + std::to_string(&c - cases);
        const auto r = run("sim", command_file("sim", "euler", "1 2 3", shock, c.settings), {}, sub);
        EXPECT_EQ(r.exit_status == 0, c.completes) << r.out << r.err;
        for (const char* text : c.shown) EXPECT_TRUE(contains(r.out, text)) << text << "\n" << r.out;
        for (const char* text : c.not_shown) EXPECT_FALSE(contains(r.out, text)) << text << "\n" << r.out;
        // A failed run publishes neither its results nor its updated data.
        EXPECT_EQ(fs::exists(dir_->path() / sub / "sim.sl4"), c.completes);
        EXPECT_EQ(fs::exists(dir_->path() / sub / "sim-upd.har"), c.completes);
    }
}

// Servants whose updated values fail tell the master, which redoes the subinterval as one
// process would: the same subintervals and the same results, bit for bit. Pivots are not reused: which
// factorisations a failed attempt made differs between the two runs, and a reused pivot order
// moves the most sensitive results of this shock by far more than rounding.
TEST_F(simulation, servants_with_updated_values_out_of_range_give_the_one_process_run) {
    const std::string cmf = command_file("sim", "euler", "1 2 3", shock, "automatic accuracy = yes ;\nNRP = yes ;\n");
    const auto one = run("sim", cmf, {}, "range-one");
    ASSERT_EQ(one.exit_status, 0) << one.out << one.err;
    const auto master = run("sim", cmf + "servants = 2 ;\n", {}, "range-master");
    ASSERT_EQ(master.exit_status, 0) << master.out << master.err;
    EXPECT_TRUE(contains(master.out, "Servant to do multi-step calculation 3 started")) << master.out;
    EXPECT_FALSE(contains(master.out, "E-Updated value out of range")) << master.out;
    const std::vector<std::string> lines = subinterval_lines(one.out);
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "  +++>  Redoing subinterval number 1.") != lines.end());
    EXPECT_EQ(subinterval_lines(master.out), lines);
    EXPECT_EQ(servant_runs::work_directories_left(dir_->path() / "range-master", "sim", 3), std::vector<std::string>{});
    EXPECT_EQ(headers("sim.sl4", "range-master").at("CUMS").reals(), headers("sim.sl4", "range-one").at("CUMS").reals());
}

}  // namespace
