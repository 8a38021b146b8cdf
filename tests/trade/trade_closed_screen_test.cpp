// The example run with its screen a pipe closed after the first line (`trade -cmf gragg.cmf |
// head -1`): the run completes with its screen output dropped and leaves only its results.
#include <gtest/gtest.h>

#include <string>

#include "support/closed_output_run.h"

namespace {

TEST(trade_closed_screen, a_run_goes_on_with_its_screen_dropped_and_leaves_only_its_results) {
    const std::string example = TRADE_EXAMPLE_DIR;
    test_support::expect_runs_complete_with_screen_closed(
        TRADE_PROGRAM, {example + "/trade.har", example + "/gragg.cmf"}, "gragg.cmf", "gragg.log",
        "gragg-upd.har gragg.cmf gragg.log gragg.sl4 gragg.slc tmp trade.har ");
}

}  // namespace
