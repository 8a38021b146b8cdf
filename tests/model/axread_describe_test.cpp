// The description files that the writer in tools/ makes from a test model's source are
// read by the readers of the run, as a generated program reads them at start-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/random_numbers.h"
#include "files/unit_pool.h"
#include "model/axread_fixture.h"
#include "model/axs_reader.h"
#include "model/axs_splitting.h"
#include "har/get_routines.h"
#include "model/axt_reader.h"
#include "support/child.h"
#include "support/run_state.h"

namespace {

namespace fs = std::filesystem;

// Three levels up from the data folder. A trailing slash in TEST_DATA_DIR would use up one of
// these steps.
const fs::path source_dir = fs::path(TEST_DATA_DIR).parent_path().parent_path().parent_path();
// The writer is built beside the test programs' folder.
const fs::path describe = fs::path(test_support::test_program("x")).parent_path().parent_path() / "tools" / "describe";

class AxreadDescribe : public run_state::dir_test {};

TEST_F(AxreadDescribe, TheTestModelsFilesAreReadWhole) {
    if (!fs::exists(describe)) GTEST_SKIP() << "the description-file writer is not built";
    const fs::path model = source_dir / "models" / "test_small" / "test_small.json";
    // The writer runs in the current folder with ts as its second argument; the reads below expect
    // ts.axs and ts.axt there.
    const auto made = test_support::run_child(describe.string(), {model.string(), "ts"}, fs::current_path().string());
    ASSERT_EQ(made.exit_status, 0) << made.out << made.err;

    nd_random_number::seed_random();
    std::string errmes(70, ' ');
    int32_t axsun = 0;
    kvunit("new", axsun, errmes);
    // Splitting leaves the statement unit closed, so the file is opened again on the same unit
    // before its head is read.
    axs_splitting::split_axs_loops(axsun, "ts.axs");
    axread_test::open_records(axsun, "ts.axs");
    axs_head head;
    mgraxs(axsun, 62, head, errmes);
    EXPECT_GT(head.numig, 0);
    EXPECT_GT(head.numcs, 0);

    constexpr int32_t axtun = 70;
    axread_test::open_table_file(axtun, "ts.axt");
    int32_t tpcsvr = 0;
    {
        std::string lname(70, ' ');
        // The TPCR number is read ahead of the other tables because allocate_tables needs it for
        // the range-restriction room.
        getimc0d(axtun, "TPCR", tpcsvr, 1, 1, 1, 1, lname, errmes);
    }
    // Room is made from the head's counts, so this has to follow mgraxs and come before mgrxt1
    // reads the tables.
    axread_test::allocate_tables(head, tpcsvr);
    std::string datext(40, ' ');
    int32_t numucs = 0;
    mgrxt1(axtun, "mg", datext, head.pgdoeq, numucs, errmes);
    if (head.pgdoeq || head.pgdost) mgrxt2(axtun, "mg", head.pgdoeq, head.pgdsim, errmes);
    // Each file carries a date text, and equal texts show that the two belong together.
    EXPECT_EQ(datext, head.datexs);
    const auto& v = mrmgcom1::vars();
    EXPECT_EQ(fixed::trim(v.csnam(1)), "VOM");
    EXPECT_TRUE(fixed::is_blank(errmes));
    axs_splitting::remove_split_files();
}

}  // namespace
