// Labelling of the data file that differs from the model: the mismatch names the file it
// was found in; a fatal mismatch leaves the directory as it was, a warning lets the run
// complete.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "simulation_fixture.h"
#include "support/directory_listing.h"

namespace {

namespace fs = std::filesystem;

// Each case runs the program in a fresh scratch directory, so files left by one case cannot affect
// the listing or the solution check of the next.
TEST(simulation_check_on_read, a_mismatch_names_the_data_file) {
    struct mismatch {
        const char* what;
        std::string from, to;  // relabelling of data.har
        std::string extra;     // Command-file statements
        int status;
        std::vector<std::string> messages;
    };
    // The last two rows make the same relabelling and differ only in the extra statement: with
    // "check-on-read sets = yes" the set name ends the run with status 1, without it the run warns
    // and ends with 0. A renamed element is fatal with no statement at all.
    const std::vector<mismatch> cases = {
        {"element renamed", "amber", "ambex", "", 1,
         {"%% Element number 1 in set at argument 3 on file 'data.har'\n   is 'ambex' but\n   expected 'amber'.",
          "E:Check-on-read fatal error"}},
        {"set renamed, sets checked", "LANDS", "LANDX", "check-on-read sets = yes ;\n", 1,
         {"%% Unexpected set \"LANDX\" on the file 'data.har'.", "E:Check-on-read fatal error"}},
        {"set renamed, sets warned of", "LANDS", "LANDX", "", 0,
         {"(%%WARNING.  Set info mismatch reading from header 'D010' on file 'data.har')"}},
    };
    for (const mismatch& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::scratch_dir dir;
        for (const char* f : {"sets.har", "par.har"}) fs::copy_file(std::string(ORMASIM_EXAMPLE_DIR) + "/" + f, dir.file(f));
        // Only data.har is altered; the other two inputs are plain copies of the example's. Binary
        // mode keeps the bytes from newline translation.
        std::ofstream(dir.file("data.har"), std::ios::binary) << ormasim_run::relabelled_data(c.from, c.to);
        std::string cmf = ormasim_run::command_file("run", "euler", "1", "shock qe(\"hands\",\"amber\") = 10 ;\n", c.extra);
        // A run.log would be a new entry in the directory and upset the comparison of listings, so
        // the statement is removed. It must occur in the text exactly as spelled here, since erase
        // throws when find returns npos.
        const std::string log = "log file = run.log ;\n";
        cmf.erase(cmf.find(log), log.size());
        std::ofstream(dir.file("run.cmf")) << cmf;
        fs::create_directories(dir.path() / "tmp");
        // Taken once the inputs and tmp exist, so that they count as already there.
        const auto before = test_support::listing(dir.path());
        const auto r = test_support::run_child(ORMASIM_PROGRAM, {"-cmf", "run.cmf"}, dir.str(), "",
                                               {"TEMP=" + (dir.path() / "tmp").string()});
        EXPECT_EQ(r.exit_status, c.status) << r.out << r.err;
        for (const std::string& m : c.messages) EXPECT_TRUE(ormasim_run::contains(r.out, m)) << m << "\n" << r.out;
        // Equality catches an input removed as well as an output left behind.
        if (c.status != 0) {
            EXPECT_EQ(test_support::listing(dir.path()), before);
        } else {
            EXPECT_TRUE(fs::exists(dir.file("run.sl4")));
        }
    }
}

}  // namespace
