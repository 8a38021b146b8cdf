// Closing the data files during and at the end of a run: statuses, removal of the
// intermediate versions by name, and what a failed run leaves behind.
#include "runfiles/data_files_close.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/mgdebg.h"
#include "base/termination.h"
#include "files/sequential_files.h"
#include "har/har_files.h"
#include "run_files_fixture.h"
#include "support/child.h"

namespace {

using run_files_test::logical_file;
using run_state::contains;

// Sets up one updatable original, data, as file 1 and one new file, out, as file 2. In afn and afs
// the first index is the file and the second the slot: 1 is the original, 2 the updated version
// and 3 to 9 the intermediate versions.
class Closing : public run_files_test::fixture {
protected:
    void SetUp() override {
        fixture::SetUp();
        declare({{"data", "old", "h", true}, {"out", "new"}});
        units.rdun = take("RDUN  ");
        units.wrun = take("WRUN  ");
        // For file 1 this gives data.har, upd.har and then upd.ud3 to upd.ud9. Its nine statuses
        // all start as "n", so a "k" or "d" seen later was set by the test or by the call under
        // test.
        for (int32_t k = 1; k <= 9; ++k) {
            fixed::assign(afn(1, k), k == 1 ? "data.har" : k == 2 ? "upd.har" : "upd.ud" + std::to_string(k));
            fixed::assign(afs(1, k), "n");
        }
        fixed::assign(afn(2, 1), "out.har");
    }

    // No header-array reader can make sense of this text, so a deletion that works on such a file
    // does not rest on reading it.
    static void garbage(const std::string& name) { std::ofstream(name) << "not a header-array file"; }

    // Opens `name` on the unit as the run would hold it.
    void hold(int32_t unit, const std::string& name, const char* status) {
        bool openok = false;
        opflpn(unit, name, status, "header", openok, errmes);
        // A failed ASSERT returns from this helper only; the test that called it goes on.
        ASSERT_TRUE(openok);
    }

    data_files::closing_settings c;
};

TEST_F(Closing, UnitsAreFreedWithTheStatusOfTheirSlot) {
    struct row {
        int32_t slot;
        const char* status;
    };
    // Slot 5 ends as "d" and slots 1, 2 and 8 as "k". Each pass opens x.har again, because the
    // call closes the unit and leaves the file on disk.
    for (const row& r : {row{1, "k"}, row{2, "k"}, row{5, "d"}, row{8, "k"}}) {
        header_array_file("x.har");
        hold(units.rdun, "x.har", "old");
        // These two say what the reading unit holds: file 1, in the slot of this row. The call has
        // to set lfnord back to 0, which means that no file is being read.
        units.lfnord = 1;
        units.rdfsno = r.slot;
        const auto o = run_state::run([&] { mgcdf('c', t, units, c, errmes); });
        ASSERT_EQ(o.status, -1) << o.out;
        EXPECT_EQ(afs(1, r.slot), r.status) << r.slot;
        EXPECT_EQ(units.lfnord, 0);
        EXPECT_TRUE(exists("x.har")) << "phase c never deletes";
    }
}

// No unit is opened on upd.ud3 here, so the name in slot 3 is all that the deletion has to go by.
TEST_F(Closing, IntermediateVersionIsDeletedByNameEvenWhenDamaged) {
    garbage("upd.ud3");
    c.ucshm = true;
    units.rdfsno = 3;
    const auto o = run_state::run([&] { mgcdf('u', t, units, c, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_FALSE(exists("upd.ud3"));
    EXPECT_EQ(afs(1, 3), "n");
}

TEST_F(Closing, UnknownPhaseIsAnInternalError) {
    const auto o = run_state::run([&] { mgcdf('x', t, units, c, errmes); });
    // Status 4 marks an internal error, while an ordinary error ends with 1 and a call that comes
    // back gives -1.
    EXPECT_EQ(o.status, 4);
    EXPECT_TRUE(contains(o.out, "E-Unexpected PHASE"));
}

TEST_F(Closing, FailedLastSubintervalCutsTheCreationInformationOffTheUpdatedFile) {
    header_array_file("upd.har", {{"VALS", 3}});
    // The size has to be taken before the call, since the cut shortens this same file.
    const auto size_with = std::filesystem::file_size("upd.har");
    c.autacc = true;
    c.accok = false;
    // Subinterval 2 of 2 is the last one. Together with autacc on and accok off this is the failed
    // end of an automatic accuracy run.
    c.ksint = c.nsint = 2;
    const auto o = run_state::run([&] { mgcdf('e', t, units, c, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(exists("upd.har"));
    EXPECT_LT(std::filesystem::file_size("upd.har"), size_with);
    // The data written before the creation information stay, and the file reads as before.
    const int32_t u = take();
    hold(u, "upd.har", "old");
    std::vector<std::string> headers;
    std::vector<m_str::str> names;
    har_files::get_headers_on_file(u, names);
    for (const auto& n : names) headers.push_back(trim(n.chars()));
    EXPECT_EQ(headers, std::vector<std::string>{"VALS"});
}

// upd.har is not created in this test, so opening it must fail. The failed attempt must not leave
// an empty upd.har behind either.
TEST_F(Closing, AnUpdatedFileThatCannotBeOpenedForTheCutIsNamedAndTheRunGoesOn) {
    c.autacc = true;
    c.accok = false;
    c.ksint = c.nsint = 2;
    const auto o = run_state::run([&] { mgcdf('e', t, units, c, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_TRUE(contains(o.out, "UNABLE TO OPEN FILE")) << o.out;
    EXPECT_TRUE(contains(o.out, R"( ["Unable to open" message above comes from MGCDF.])")) << o.out;
    EXPECT_FALSE(exists("upd.har"));
}

TEST_F(Closing, AFailedRunLeavesNoHalfWrittenNewFile) {
    // The run fails while writing the new data file, and after making intermediate versions.
    hold(units.wrun, "out.har", "new");
    // File 2, slot 1 is marked as being written, which matches the file held on wrun above.
    units.lfnowr = 2;
    units.wrfsno = 1;
    units.lffowr = "h";
    fixed::assign(afs(2, 1), "w");
    // All four slots have the status "d", so the slot number decides: the updated version (2) and
    // the intermediate version in slot 3 stay, while 4 and 5 are deleted.
    for (int32_t k : {2, 3, 4, 5}) {
        garbage(trim(afn(1, k)));
        fixed::assign(afs(1, k), "d");
    }
    // The text is set before the call because it is what tells mgcdfe that the run failed. It must
    // come back unchanged, so that the clean-up does not hide the first error.
    errmes = fixed::make("E-Something went wrong", 70);
    const auto o = run_state::run([&] { mgcdfe(t, units, c, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_FALSE(exists("out.har"));
    EXPECT_TRUE(contains(o.out, "Deleted incomplete file 'out.har'"));
    EXPECT_TRUE(exists("upd.har"));
    EXPECT_TRUE(exists("upd.ud3"));
    EXPECT_FALSE(exists("upd.ud4"));
    EXPECT_FALSE(exists("upd.ud5"));
    EXPECT_TRUE(contains(o.out, "Retained (possibly incomplete) file 'upd.har'"));
    EXPECT_EQ(trim(errmes), "E-Something went wrong");
    EXPECT_EQ(units.lfnowr, 0);
}

TEST_F(Closing, AFatalErrorWhileANewFileIsMadeRemovesIt) {
    hold(units.wrun, "out.har", "new");
    // The unit is registered beforehand and no closing routine is called here, so the removal
    // comes from the way error_stop ends the run.
    data_files::delete_if_run_fails(units.wrun);
    const auto o = run_state::run([&] {
        fixed::assign(errmes, "E-Write failed");
        termination::error_stop("TEST", errmes, termination::ordinary_error);
    });
    EXPECT_EQ(o.status, 1);
    EXPECT_FALSE(exists("out.har"));
}

TEST_F(Closing, TemporaryCopiesGoAtTheEndOfEveryRun) {
    garbage("copy.tmp");
    fixed::assign(afn(1, 1), "copy.tmp");
    // The "y" marks the original of file 1 as a temporary copy. errmes is blank, so the removal
    // does not depend on a failed run, and the mark goes back to "n" once the file is gone.
    fixed::assign(t.fltempcopy(1), "y");
    mgdebg::debg(201) = 1;
    const auto o = run_state::run([&] { mgcdfe(t, units, c, errmes); });
    ASSERT_EQ(o.status, -1) << o.out;
    EXPECT_FALSE(exists("copy.tmp"));
    EXPECT_EQ(t.fltempcopy(1), "n");
    EXPECT_TRUE(contains(o.out, "it is a temporary copy of an original file:"));
    EXPECT_TRUE(fixed::is_blank(errmes));
}

}  // namespace
