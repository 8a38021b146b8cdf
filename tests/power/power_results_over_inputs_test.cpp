// A result never replaces a file the run reads, even one it reads only after the result was
// opened (a shock file): the run ends with "E-File name conflict", status 1, and leaves every
// file as it was (its log apart). The file of updated terminal data is such a result too.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "power/power_fixture.h"
#include "support/directory_listing.h"
#include "support/framed_records.h"

namespace {

using namespace power_test;

class power_results_over_inputs : public power_fixture {};

TEST_F(power_results_over_inputs, a_result_named_like_a_shock_file_replaces_nothing) {
    struct named_result {
        const char* what;
        std::string shock_file;
        std::string cmf;
    };
    const std::string closure = "exogenous c_u p_x ;\nrest endogenous ;\nshock c_u = 1 ;\nshock p_x = file ";
    auto with_shock_file = [&](const std::string& file, command_options o) {
        o.closure = closure + file + " ;\n";
        return o;
    };
    command_options no_gap;
    no_gap.gap_file = false;
    const std::vector<named_result> cases = {
        {"new file POWGAP", "shk.txt",
         command_file("run", "euler", "2", "file POWGAP = shk.txt ;\n", with_shock_file("shk.txt", no_gap))},
        {"Solution file", "run.sl4", command_file("run", "euler", "2", "", with_shock_file("run.sl4", {}))},
        {"updated data file", "run-upd.har", command_file("run", "euler", "2", "", with_shock_file("run-upd.har", {}))},
    };
    for (const named_result& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
        std::ofstream(dir.file(c.shock_file)) << "1 real ;\n100\n";
        har_test::oracle_write(dir.str(), "power.har", database);
        std::ofstream(dir.file("run.cmf")) << c.cmf;
        fs::create_directories(dir.file("tmp"));
        auto before = test_support::listing(dir.path());
        const auto r = run("run", c.cmf);
        EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
        EXPECT_NE(r.out.find("E-File name conflict"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.shock_file), std::string::npos) << r.out;
        auto after = test_support::listing(dir.path());
        after.erase("run.log");
        EXPECT_EQ(after, before);
    }
}

// Description files that say the model updates data it reads from the terminal (EXTUF, the
// tenth flag after BPNF, and the updated-data letter of the row after the two logical files):
// no model of the suite reads any, so the program is copied beside files changed so. Gragg's
// steps: a run of Euler's asks for intermediate copies of that row, which such files leave
// unnamed ("E-AFN problem").
TEST_F(power_results_over_inputs, the_updated_terminal_data_named_like_a_shock_file_replaces_nothing) {
    const fs::path built = fs::path(POWER_PROGRAM).parent_path();
    std::string statements = test_support::read_file((built / "power.axs").string());
    std::string tables = test_support::read_file((built / "power.axt").string());
    test_support::set_word(statements, test_support::body_after_record(statements, "BPNF") + 4 + 9 * 4, 1);
    tables[test_support::body_after_record(tables, "FLUS", 2) + 16 + 2] = 'y';
    std::ofstream(dir.file("power.axs"), std::ios::binary) << statements;
    std::ofstream(dir.file("power.axt"), std::ios::binary) << tables;
    fs::copy_file(POWER_PROGRAM, dir.file("power"));
    command_options o;
    o.closure = "exogenous c_u p_x ;\nrest endogenous ;\nshock c_u = 1 ;\nshock p_x = file shk.txt ;\n";
    const std::string cmf = command_file("run", "gragg", "2 4 6", "updated terminal data = shk.txt ;\n", o);
    std::ofstream(dir.file("shk.txt")) << "1 real ;\n100\n";
    har_test::oracle_write(dir.str(), "power.har", database);
    std::ofstream(dir.file("run.cmf")) << cmf;
    fs::create_directories(dir.file("tmp"));
    const auto before = test_support::listing(dir.path());
    const auto r = run("run", cmf, {}, dir.file("power"));
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("E-File name conflict"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("updated terminal data = shk.txt ;"), std::string::npos) << r.out;
    auto after = test_support::listing(dir.path());
    after.erase("run.log");
    EXPECT_EQ(after, before);
}

}  // namespace
