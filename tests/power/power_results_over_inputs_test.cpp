// A result never replaces a file the run reads, even one it reads only after the result was
// opened (a shock file): the run ends with "E-File name conflict", status 1, and leaves every
// file as it was (its log apart).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "power/power_fixture.h"
#include "support/directory_listing.h"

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

}  // namespace
