// A run that starts from an earlier run's Equations and SLC files writes the Solution file,
// the SLC file and the updated data that the same simulation run in full writes: the sets
// with their labels, long names and post-simulation letters, and none of the earlier run's
// post-simulation sets; only the levels results are missing, as the run says. The files are compared header by header with the
// independent reader; only what names the run itself (dates, the Command file) may differ.
#include <set>
#include <string>

#include "support/servant_runs.h"
#include "trade/trade_fixture.h"

namespace {

using namespace trade_test;

// What tells two runs of one simulation apart: when, and from which Command file.
std::set<std::string> beyond_identity(const std::set<std::string>& found) {
    std::set<std::string> out;
    for (const std::string& h : found) {
        if (!servant_runs::run_identity().contains(h) && h != "CMFN" && h != "VDSC") out.insert(h);
    }
    return out;
}

class trade_restart : public trade_run {
protected:
    std::set<std::string> differing(const std::string& a, const std::string& b) {
        return beyond_identity(servant_runs::differing_headers(dir.str(), a, dir.str(), b));
    }
};

// The run that saves the files adds, after the simulation, a set and a subset of it ahead
// of an ordinary extra set with a subset, so that the ordinary set's names and map move up
// when the others go; the full run has only the ordinary set. The run from the files also
// with the set tables at their bare sizes (debug switch 165), which grows them to the file's.
TEST_F(trade_restart, a_run_from_saved_files_writes_what_the_full_run_writes) {
    const std::string shocks = "shock supf(\"toil\",\"dale\") = 20 ;\n";
    const std::string ordinary = "xset SPARE # Spare wares # (bolts, rope, tar) ;\nxsubset SPARE is subset of SPARE ;\n";
    const std::string later = "xpostsim (begin) ;\nxset LATE # Late ones # (late1, late2) ;\n"
                              "xset LAST (late2) ;\nxsubset LAST is subset of LATE ;\nxpostsim (end) ;\n";
    const auto whole = run("whole", command_file("whole", "euler", "1", shocks, ordinary));
    ASSERT_EQ(whole.exit_status, 0) << whole.out << whole.err;
    const auto saving = run("saving", command_file("saving", "euler", "1", shocks,
                                                   "equations file = kept ;\n" + later + ordinary));
    ASSERT_EQ(saving.exit_status, 0) << saving.out << saving.err;
    // The headers of the levels results, which only the full run has.
    const std::set<std::string> levels_headers = {"LEVA", "LEVB", "LV61", "LVOK", "PLEV", "VCLE"};
    ASSERT_EQ(headers("saving.slc").at("STNM").texts(),
              (std::vector<std::string>{"AREA", "WARE", "INPUT", "LATE", "LAST", "SPARE"}));
    for (const std::string debug : {"", "debug options = 165 ;\n"}) {
        SCOPED_TRACE(debug);
        const auto again =
            run("again", command_file("again", "euler", "1", shocks,
                                      "use equations file kept ;\nuse slc file saving ;\n" + debug));
        ASSERT_EQ(again.exit_status, 0) << again.out << again.err;
        EXPECT_TRUE(contains(again.out, "Levels results will not be available")) << again.out;
        EXPECT_EQ(differing("whole.sl4", "again.sl4"), levels_headers);
        // The statements' letters: the full run counts its extra statements among them, the
        // run from the files has none of its own.
        EXPECT_EQ(differing("whole.slc", "again.slc"), std::set<std::string>{"IGPS"});
        EXPECT_EQ(differing("whole-upd.har", "again-upd.har"), std::set<std::string>{});
        const auto h = headers("again.sl4");
        ASSERT_TRUE(h.contains("STNM") && h.contains("STLB"));
        EXPECT_EQ(h.at("STNM").texts(), (std::vector<std::string>{"AREA", "WARE", "INPUT", "SPARE"}));
        EXPECT_EQ(h.at("STLB").values.back(), "wares\"");
    }
}

}  // namespace
