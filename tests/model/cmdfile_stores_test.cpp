// The Command-file line store and the complementarity tables: their allocators.
#include <gtest/gtest.h>

#include <string>

#include "cmdfile/kvcm.h"
#include "model/axt_reader_stores.h"
#include "stop_cases.h"
#include "support/run_state.h"

namespace {

class cmdfile_stores : public run_state::test {
protected:
    // Passed by reference to the allocators as their message buffer: sixty blanks, made anew for
    // each test.
    std::string e = std::string(60, ' ');
};

// The store starts with 1 line and 1 character, so 40 and 3000 can come only from the "d" call.
// The recorded sizes and the vectors must change together, since either one alone could hide a
// stale value.
TEST_F(cmdfile_stores, line_store_is_sized_afresh) {
    auto& s = kvcm::vars().store;
    kvcm::kvalcm("p", 1, 1, e);
    s.cmch[0] = 'x';
    kvcm::kvalcm("d", 40, 3000, e);
    EXPECT_EQ(s.mmcm, 40);
    EXPECT_EQ(s.mmcmch, 3000);
    EXPECT_EQ(s.cmst.size(), 40u);
    EXPECT_EQ(s.cmch.size(), 3000u);

    kvcm::kvalcmfl(5, e);
    // There is no action argument here: a second call replaces the table even when it shrinks,
    // here from 5 lines to 2, and each line is 512 characters wide.
    kvcm::kvalcmfl(2, e);
    EXPECT_EQ(kvcm::vars().dimcmflines, 2);
    EXPECT_EQ(kvcm::vars().cmflines.size(), 2u);
    EXPECT_EQ(kvcm::vars().cmflines[1].size(), 512u);
}

// "d" on a store that was never allocated allocates it: no stop.
TEST_F(cmdfile_stores, line_store_sized_afresh_before_any_allocation) {
    kvcm::kvalcm("d", 3, 20, e);
    EXPECT_EQ(kvcm::vars().store.mmcm, 3);
    EXPECT_EQ(kvcm::vars().store.cmch.size(), 20u);
    kvcm::kvalcm("d", 2, 10, e);
    EXPECT_EQ(kvcm::vars().store.cmst.size(), 2u);
}

TEST_F(cmdfile_stores, complementarity_tables_take_at_least_one_slot) {
    auto& c = pvcomp::vars();
    pvcomp::mgalcp("p", 1, e);
    EXPECT_EQ(c.mmncp, 1);
    EXPECT_EQ(c.cpint.size(), 1);
    // Subscripts in parentheses count from 1, so this is the first and, at this size, the only
    // entry.
    EXPECT_EQ(c.cpchar(1).size(), 63u);
    pvcomp::mgalcp("d", 4, e);
    EXPECT_EQ(c.mmncp, 4);
    EXPECT_EQ(c.cpbactol.size(), 4);
}

TEST_F(cmdfile_stores, wrong_use_stops) {
    // In the "twice" rows the first "p" is legal and the second must stop, because "p" expects a
    // table that is not yet allocated.
    model_tests::expect_stops({
        {"kvalcm p twice", [](std::string& m) { kvcm::kvalcm("p", 1, 1, m), kvcm::kvalcm("p", 1, 1, m); },
         "(IOSTAT value is 5014.)", "KVALCM"},
        {"kvalcm dnc", [](std::string& m) { kvcm::kvalcm("dnc", 1, 1, m); }, "E-Unexpected ACTION", "KVALCM"},
        {"mgalcp x", [](std::string& m) { pvcomp::mgalcp("x", 1, m); }, "E-Unexpected ACTION", "MGALCP"},
        {"mgalcp p twice", [](std::string& m) { pvcomp::mgalcp("p", 1, m), pvcomp::mgalcp("p", 1, m); },
         "(IOSTAT value is 5014.)", "MGALCP"},
    });
}

}  // namespace
