// Stored set sizes installed as bounds, and order numbers of the sets outside the
// post-simulation part.
#include <gtest/gtest.h>

#include "sets/set_bounds.h"
#include "support/run_state.h"

namespace {

using run_state::contains;
using column = mrmgcom1::column<int32_t>;

// Calls mgszub and mgords directly on small hand-filled columns and checks what they write back or
// the message with which they stop. Both work on their arguments in place, so a test sets up the
// columns, makes the call and reads the same columns again. After an expected stop the run state
// is reset before the next call.
class set_bounds_test : public run_state::test {
protected:
    std::string errmes = std::string(70, ' ');
};

TEST_F(set_bounds_test, StoredSizesBecomeBounds) {
    struct bound_case {
        std::string action;
        int32_t numst;
        std::vector<int32_t> expected;
    };
    // Three sets are stored. With e each bound becomes the set's SSZ. With o the first numst sets
    // keep their SZUB and later ones take SSZ, so numst 2 gives 50, 70, 9.
    const std::vector<bound_case> cases = {
        {"e", 2, {5, 7, 9}},
        {"o", 2, {50, 70, 9}},
        {"o", 3, {50, 70, 90}},
    };
    for (const auto& c : cases) {
        column ssz{5, 7, 9};
        column szub{50, 70, 90};
        // The 8 against a size of 7 is accepted: a stored bound may exceed the stored size, while
        // a smaller one stops the run.
        column szubf{5, 8, 9};
        int32_t numst = c.numst;
        mgszub(c.action, 3, numst, 3, ssz, szub, szubf, errmes);
        EXPECT_EQ(numst, 3);
        EXPECT_EQ((std::vector<int32_t>{szub(1), szub(2), szub(3)}), c.expected) << c.action << c.numst;
    }
}

TEST_F(set_bounds_test, InconsistentStoredSizesStop) {
    column ssz{5, 9};
    column szub{50, 70};
    column szubf{5, 8};
    int32_t numst = 2;
    auto o = run_state::must_stop([&] { mgszub("e", 2, numst, 2, ssz, szub, szubf, errmes); });
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "SZUBF(2)=8")) << o.out;
    EXPECT_TRUE(contains(o.out, "SSZ(2)=9"));
    EXPECT_TRUE(contains(o.out, "E-SZUBF/SSZ problem"));
    run_state::reset_all();
    numst = 3;
    o = run_state::must_stop([&] { mgszub("e", 2, numst, 2, ssz, szub, szubf, errmes); });
    EXPECT_TRUE(contains(o.out, "E-NUMST,NUMSTF problem"));
    run_state::reset_all();
    // numst goes back to 2, and fine agrees with ssz, so that the action is the only bad argument
    // left.
    numst = 2;
    column fine{5, 9};
    o = run_state::must_stop([&] { mgszub("x", 2, numst, 2, ssz, szub, fine, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Unexpected ACTION x"));
}

TEST_F(set_bounds_test, OrderNumbersSkipPostSimulationSets) {
    mrmgcom1::column<std::string> post{"n", "y", "n", "n"};
    // The nines show that each entry is overwritten, including the 0 given to the post-simulation
    // set.
    column ord{9, 9, 9, 9};
    mgords(4, 4, post, ord, errmes);
    EXPECT_EQ((std::vector<int32_t>{ord(1), ord(2), ord(3), ord(4)}), (std::vector<int32_t>{1, 0, 2, 3}));
    mrmgcom1::column<std::string> bad{"n", "?"};
    auto o = run_state::must_stop([&] { mgords(2, 2, bad, ord, errmes); });
    EXPECT_TRUE(contains(o.out, "E-Unexpected STPOSTSIM: ?")) << o.out;
}

}  // namespace
