// Whether the LU28 factors of an earlier step can be refactorised (mgsim4): never at the first
// step of the first calculation, without reuse or right after the store was enlarged; else
// only when the stored factors fit below the LHS copy at the top of the arrays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "har/sequential_fixture.h"
#include "stepsolve/classic_road.h"
#include "stepsolve/pivot_work_file.h"

namespace {

namespace pwk = pivot_work_file;
using sequential_fixture::unit;

class ClassicRoadLu28 : public sequential_fixture::test {
protected:
    // A pivot work file holding an LU28 group of `factors` column indices under PIV1.
    void file_with_factors(int32_t factors) {
        create();
        pwk::start_writing(unit, pwk::piv1, true, errmes);
        const std::vector<int32_t> icn(static_cast<std::size_t>(factors), 1);
        const std::vector<int32_t> keep(10, 1);
        pwk::write_lu28_pivots(unit, pwk::piv1, 2, 3, icn, keep, nullptr, nullptr, {8000, 8000}, errmes);
    }
};

TEST_F(ClassicRoadLu28, ReuseNeedsALaterStepReuseAndFactorsBelowTheCopy) {
    struct row {
        const char* what;
        int32_t kstepa, kmstsl;
        bool rupiv, canupv;
        int32_t lhscst;
        bool nd28a;       // a fresh LU28A is needed
        bool file_read;   // IDISP comes from the file
    };
    const std::vector<row> table = {
        {"first step of the run", 1, 1, true, true, 100, true, false},
        {"no reuse", 2, 1, false, true, 100, true, false},
        {"store just enlarged", 3, 1, true, false, 100, true, false},
        {"factors end at the copy", 2, 1, true, true, 5, true, true},
        {"factors one short of the copy", 2, 1, true, true, 6, false, true},
        {"first step of a later calculation", 1, 2, true, true, 100, false, true},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.what);
        file_with_factors(5);
        int32_t idisp[2] = {-9, -9};
        int32_t n2 = -9;
        bool nd28a = !r.nd28a;
        classic_road::mgsim4(r.kstepa, r.kmstsl, r.rupiv, r.canupv, unit, r.lhscst, nd28a, idisp, n2, "PIV1", errmes);
        EXPECT_EQ(nd28a, r.nd28a);
        if (r.file_read) {
            EXPECT_EQ(idisp[0], 3);
            EXPECT_EQ(idisp[1], 5);
            EXPECT_EQ(n2, 5);
        } else {
            EXPECT_EQ(idisp[0], -9);
            EXPECT_EQ(idisp[1], -9);
        }
    }
}

// A pivot work file whose area does not begin with the LU28 tag ends the run, naming both tags.
TEST_F(ClassicRoadLu28, AnAreaOfAnotherRoadIsRefused) {
    create();
    pwk::start_writing(unit, pwk::piv1, true, errmes);
    pwk::write_label(unit, "LU48", errmes);
    const auto outcome = run_state::must_stop([&] {
        int32_t idisp[2] = {0, 0};
        int32_t n2 = 0;
        bool nd28a = false;
        classic_road::mgsim4(2, 1, true, true, unit, 100, nd28a, idisp, n2, "PIV1", errmes);
    });
    EXPECT_NE(outcome.status, 0);
    EXPECT_TRUE(run_state::contains(outcome.out, "Unequal character variables should have been equal.")) << outcome.out;
    EXPECT_TRUE(run_state::contains(outcome.out, "'LU48' and 'LU28'.")) << outcome.out;
}

}  // namespace
