// The example run with its screen a pipe that the reader closes after the first line, as
// `power -cmf gragg.cmf | head -1` does: the run goes on with its screen output dropped and
// completes, its log keeping what the screen lost, and leaves its results and nothing else
// (no hidden result, work or lock file, nothing in TEMP): the next run in the folder works.
#include <gtest/gtest.h>

#include <string>

#include "support/closed_output_run.h"

namespace {

TEST(power_closed_screen, a_run_goes_on_with_its_screen_dropped_and_leaves_only_its_results) {
    const std::string example = POWER_EXAMPLE_DIR;
    test_support::expect_runs_complete_with_screen_closed(
        POWER_PROGRAM, {example + "/power.har", example + "/gragg.cmf"}, "gragg.cmf", "gragg.log",
        "gragg-gap.har gragg-upd.har gragg.cmf gragg.log gragg.sl4 gragg.slc power.har tmp ");
}

}  // namespace
