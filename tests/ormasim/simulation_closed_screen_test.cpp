// The example run with its screen a pipe closed after the first line (`ormasim -cmf
// example.cmf | head -1`): the run completes with its screen output dropped and leaves only
// its results.
#include <gtest/gtest.h>

#include <string>

#include "support/closed_output_run.h"

namespace {

TEST(simulation_closed_screen, a_run_goes_on_with_its_screen_dropped_and_leaves_only_its_results) {
    std::vector<std::string> inputs;
    for (const char* f : {"sets.har", "data.har", "par.har", "example.cmf", "closure.inc"}) {
        inputs.push_back(std::string(ORMASIM_EXAMPLE_DIR) + "/" + f);
    }
    test_support::expect_runs_complete_with_screen_closed(
        ORMASIM_PROGRAM, inputs, "example.cmf", "example.log",
        "closure.inc data.har example-out.har example-upd.har example.cmf example.log example.sl4 example.slc "
        "par.har sets.har tmp ");
}

}  // namespace
