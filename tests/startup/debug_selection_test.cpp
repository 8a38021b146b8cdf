/*
 * Drives kvdbsl with answers from a Stored-input file and compares the whole array of switches
 * afterwards, so that a switch left on from before also shows up. Successive calls read on in the
 * same answer file.
 */
#include "startup/debug_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fixed_text.h"
#include "startup/input_support.h"
#include "support/run_state.h"

namespace {

using run_state::contains;
using run_state::run;

class DebugSelection : public input_support::prompted_test {};

TEST_F(DebugSelection, ASelectionReplacesTheSwitches) {
    std::vector<int32_t> debug(400, 0);
    debug[99] = 1;
    answers("3\n5 401 12\n0\n", true);
    auto o = run([&] { kvdbsl(debug, errmes); });
    EXPECT_EQ(o.status, -1) << o.out;
    std::vector<int32_t> expected(400, 0);
    // Numbers count from 1, so 5 and 12 land at indexes 4 and 11, and the earlier switch 100 is
    // cleared.
    expected[4] = expected[11] = 1;
    EXPECT_EQ(debug, expected);
    EXPECT_TRUE(contains(o.out, "  Setting DEBUG options\n \n  Enter the total number of DEBUG options:\n 3\n \n"
                                "  Enter the list of DEBUG numbers:\n 5 401 12\n"
                                "  DEBUG option number 401 is invalid and has been ignored.\n"))
        << o.out;

    o = run([&] { kvdbsl(debug, errmes); });  // a count of 0 clears every switch
    EXPECT_EQ(debug, std::vector<int32_t>(400, 0));

    // The three answer lines are used up by now, so the refusal must rest on the array of 501
    // switches, where 400 was accepted.
    std::vector<int32_t> too_many(501, 0);
    o = run([&] { kvdbsl(too_many, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_EQ(fixed::trim(errmes), "E-Must increase DDNO");
}

}  // namespace
