/*
 * Drives the unit pool through kvuni2, whose action word decides the work: "new" hands a number
 * back through the unit argument, "end" frees it, and others set or query a description, a width
 * or a temporary-copy mark. Pool state is run-wide, so SetUp calls fresh(), which resets that
 * state before "begin" frees the units. Units run from 51 to 1074, and the arrays in vars() hold
 * unit 51 at index 0. Calls meant to end the run go through run(), which yields the exit status
 * and printed text, while the message stays in errmes.
 */
#include "files/unit_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fatal_capture.h"
#include "base/fixed_text.h"
#include "base/kvbas1_variables.h"
#include "base/termination.h"

namespace {

using fatal_capture::contains;
using fatal_capture::run;

class UnitPool : public fatal_capture::fatal_test {
protected:
    void SetUp() override {
        fatal_test::SetUp();
        fresh();
    }

    // Run-wide state as at the start of a run, with every unit free.
    void fresh() {
        run_control::flags().reset();
        kvbas1_variables::vars().reset();
        termination::module_state().reset();
        errmes = fixed::blanks(70);
        pool("begin", unit);
    }

    // A pool call with a 6-character description.
    void pool(std::string_view action, int32_t& lunit, std::string_view desc = "") {
        // The description is a local copy, so text returned by the pool is lost here; tests that
        // need it call kvuni2 themselves.
        std::string undesc = fixed::make(desc, 6);
        kvuni2(action, lunit, undesc, errmes);
    }
    int32_t take(std::string_view desc = "") {
        int32_t u = 0;
        pool("new", u, desc);
        return u;
    }

    int32_t unit = 0;
    std::string errmes = fixed::blanks(70);
};

TEST_F(UnitPool, HandsOutTheLowestFreeUnit) {
    EXPECT_EQ(take(), 51);
    EXPECT_EQ(take(), 52);
    int32_t first = 51;
    pool("end", first);
    // 51 comes back before 53 is touched, because 52 is still held.
    EXPECT_EQ(take(), 51);
    EXPECT_EQ(take(), 53);
    int32_t never_taken = 900;
    pool("end", never_taken);
    EXPECT_TRUE(fixed::is_blank(errmes)) << "freeing a free unit is no error";
}

TEST_F(UnitPool, DescriptionsAreSixCharactersReturnedAtTheCallersLength) {
    int32_t u = take("EQSU");
    EXPECT_EQ(kvbas1_variables::vars().undsc[0], "EQSU  ");
    for (const auto& [length, expected] : std::vector<std::pair<std::size_t, std::string>>{
             {3, "EQS"}, {10, "EQSU      "}, {0, ""}}) {
        std::string undesc(length, '?');
        kvuni2("desc", u, undesc, errmes);
        EXPECT_EQ(undesc, expected);
    }
    EXPECT_EQ(take("LONGDESCRIPTION"), 52);
    EXPECT_EQ(kvbas1_variables::vars().undsc[1], "LONGDE");
}

TEST_F(UnitPool, WidthsAreSetAndQueried) {
    // The rows build on one unit, so their order matters: 132 is the width after "new", 1500 is
    // held down to 999, and trailing blanks in the action are ignored.
    for (const auto& [action, width] : std::vector<std::pair<std::string, int32_t>>{
             {"new", 132}, {"w1500", 999}, {"w50", 50}, {"w80  ", 80}}) {
        if (action == "new") {
            unit = take();
        } else {
            pool(action, unit);
        }
        // "width" answers in the unit argument itself, so a copy is passed to keep the unit
        // number.
        int32_t query = unit;
        pool("width", query);
        EXPECT_EQ(query, width) << action;
    }
}

TEST_F(UnitPool, TemporaryCopyMarks) {
    unit = take();
    std::string answer(3, ' ');
    for (const auto& [action, expected] : std::vector<std::pair<std::string, std::string>>{
             {"", "n  "}, {"tempcopy", "y  "}, {"nottempc", "n  "}}) {
        if (!action.empty()) pool(action, unit);
        kvuni2("tempc?", unit, answer, errmes);
        EXPECT_EQ(answer, expected) << action;
    }
    EXPECT_EQ(kvbas1_variables::vars().istempcopyopen[0], 'n');
}

TEST_F(UnitPool, FaultsEndTheRun) {
    struct row {
        std::string action;
        int32_t unit;
        std::string errmes;
        int status;
        std::string printed;
    };
    // 50 lies just below the first unit and 1075 just above the last; unit 60 is in range but was
    // not taken, so its mark is still "?".
    const std::vector<row> rows{
        {"w?", 51, "E - bad KVUNIT action (w?)", 4, " KVUNI2 called with invalid action = (w?)"},
        {"Begin", 51, "E - Unexpected Action - Begin", 1, "(E - Unexpected Action - Begin)"},
        {"desc", 50, "E - LUNIT does not exist", 1, "(E - LUNIT does not exist)"},
        {"width", 1075, "E - LUNIT does not exist", 1, "(ERROR RETURN FROM ROUTINE:KVUNI2)"},
        {"tempc?", 60, "E-Unexpected value \"?\" in IsTempCopyOpen array", 4,
         " KVUNI2. ACTION=tempc?. UNIT=    60. UNDESC="},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.action);
        fresh();
        int32_t u = r.unit;
        const auto o = run([&] { pool(r.action, u); });
        EXPECT_EQ(o.status, r.status);
        EXPECT_EQ(fixed::trim(errmes), r.errmes);
        EXPECT_TRUE(contains(o.out, r.printed)) << o.out;
    }
}

TEST_F(UnitPool, RunsOutAfter1024Units) {
    for (int32_t i = 0; i < 1024; ++i) ASSERT_EQ(take(), 51 + i);
    const auto o = run([&] { take(); });
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(fixed::trim(errmes), "E - No unit numbers left");
}

TEST_F(UnitPool, NameLengths) {
    EXPECT_EQ(nlfnam("abcdefgh   ", 512, errmes), 8);
    // A blank or empty name has length 1, not 0.
    EXPECT_EQ(nlfnam("    ", 512, errmes), 1);
    EXPECT_EQ(nlfnam("", 512, errmes), 1);
}

}  // namespace
