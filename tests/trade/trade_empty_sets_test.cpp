// Sets of no elements read from a data file by the Command file (a header of no names, which a
// user's database may hold), declared subsets of the model's wares and areas, with shocks and a
// subtotal over them: the run with servants gives the results of the run in one process. The
// master writes its servants no element names or subset maps for subsets that hold none. Every
// step analyses its matrix afresh ("NRP = yes ;"), so that the two agree bit for bit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "har/oracle_files.h"
#include "support/child.h"
#include "support/servant_runs.h"
#include "trade/trade_fixture.h"

namespace {

using namespace trade_test;

const std::string empty_sets =
    "NRP = yes ;\nxfile EXTRA ;\nfile EXTRA = extra.har ;\n"
    "xset NOWARE read elements from file EXTRA header \"NONE\" ;\nxsubset NOWARE is subset of WARE ;\n"
    "xset NOAREA read elements from file EXTRA header \"NONE\" ;\nxsubset NOAREA is subset of AREA ;\n";

class trade_empty_sets : public trade_run {
protected:
    // The Command file run in a directory of its own holding the database and the file of no
    // names, so that every run has the same names.
    test_support::child_result run_in(const std::string& sub, const std::string& cmf) {
        const fs::path where = dir.path() / sub;
        fs::create_directories(where / "tmp");
        fs::copy_file(dir.path() / "trade.har", where / "trade.har");
        har_test::oracle_write(where.string(), "extra.har",
                               R"([{"name":"NONE","layout":"1C","strlen":12,"dims":[0],"values":[]}])");
        std::ofstream(where / "sim.cmf") << cmf;
        return test_support::run_child(TRADE_PROGRAM, {"-cmf", "sim.cmf"}, where.string(), "",
                                       {"TEMP=" + (where / "tmp").string()});
    }
    std::string in(const std::string& sub) { return (dir.path() / sub).string(); }
};

TEST_F(trade_empty_sets, servants_give_the_one_process_results_over_sets_of_no_elements) {
    const struct {
        const char* label;
        const char* shocks;
        const char* servants;
    } cases[] = {
        {"declared-only", "shock supf(\"toil\",\"dale\") = 20 ;\n", "servants = 2 ;\n"},
        {"shocked-and-subtotalled",
         "shock supf(\"toil\",\"dale\") = 20 ;\nshock xprod(NOWARE,\"dale\") = uniform 1 ;\n"
         "shock supf(INPUT,NOAREA) = uniform 2 ;\nsubtotal supf(INPUT,NOAREA) supf = the inputs ;\n",
         "servants = 1 ;\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string label = c.label;
        const std::string plain = command_file("sim", "gragg", "2 4 6", c.shocks, empty_sets);
        const auto one = run_in(label + "/one", plain);
        ASSERT_EQ(one.exit_status, 0) << one.out << one.err;
        const auto master = run_in(label + "/master", plain + c.servants);
        ASSERT_EQ(master.exit_status, 0) << master.out << master.err;
        EXPECT_TRUE(contains(master.out, "Servant to do multi-step calculation 3 started")) << master.out;
        EXPECT_FALSE(contains(master.out, "E-Header")) << master.out;
        EXPECT_EQ(servant_runs::differing_beyond_identity(in(label + "/one"), in(label + "/master"), "sim.sl4"),
                  std::set<std::string>{});
        EXPECT_EQ(results_of(har_test::headers_of(in(label + "/master"), "sim.sl4")).size(), 8u);
        EXPECT_EQ(servant_runs::differing_beyond_identity(in(label + "/one"), in(label + "/master"), "sim-upd.har"),
                  std::set<std::string>{});
    }
}

}  // namespace
