// The check of a homogeneity simulation in a run with a post-simulation job: it runs once, at
// the top of the job's third pass right after the Solution file's sets, before the job ends. The power
// program runs beside description files written from models/power's description with each
// variable's class added (the model is not homogeneous: only where the check runs matters).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "power/power_fixture.h"
#include "support/child.h"

namespace {

using namespace power_test;

class power_homogeneity_pass : public power_fixture {
protected:
    std::string classed_program() {
        const fs::path source =
            fs::path(TEST_DATA_DIR).parent_path().parent_path().parent_path() / "models" / "power" / "power.json";
        std::ifstream in(source);
        std::stringstream text;
        text << in.rdbuf();
        std::string json = text.str();
        EXPECT_FALSE(json.empty()) << source;
        for (const auto& [name, letter] : std::vector<std::pair<std::string, char>>{
                 {"c_u", 'q'}, {"c_v", 'q'}, {"p_x", 'p'}, {"p_y", 'p'}}) {
            const std::string from = "{\"name\": \"" + name + "\",";
            const std::size_t at = json.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) json.replace(at, from.size(), from + " \"class\": \"" + letter + "\",");
        }
        const fs::path here = dir.file("classed");
        fs::create_directories(here);
        std::ofstream(here / "model.json") << json;
        fs::copy_file(POWER_PROGRAM, here / "power", fs::copy_options::overwrite_existing);
        const fs::path describe = fs::path(POWER_PROGRAM).parent_path().parent_path().parent_path() / "tools" / "describe";
        const auto r = test_support::run_child(describe.string(), {(here / "model.json").string(), (here / "power").string()},
                                               here.string());
        EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
        return (here / "power").string();
    }
};

TEST_F(power_homogeneity_pass, the_check_runs_in_the_third_pass_of_the_job) {
    command_options o;
    o.closure = "exogenous c_u p_x ;\nrest endogenous ;\n";
    const auto r = run("homo", command_file("homo", "euler", "1", "homogeneity simulation = nominal ;\n", o), {},
                       classed_program());
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const std::string banner = " checking NOMINAL homogeneity sim ";
    EXPECT_EQ(count_of(r.out, banner), 1u) << r.out;
    // At the top of pass 3: after pass 2's line, before pass 3's banner and the job's end.
    const std::size_t pass2 = r.out.find("[On this pass, do all sets, subsets and mappings defined in the PostSim part");
    const std::size_t check = r.out.find(banner);
    const std::size_t pass3 = r.out.find("Beginning pass number 3 of 3-pass calculation.");
    const std::size_t job_end = r.out.find("[Finished the Post-sim Job.]");
    ASSERT_NE(pass2, std::string::npos) << r.out;
    ASSERT_NE(pass3, std::string::npos) << r.out;
    ASSERT_NE(job_end, std::string::npos) << r.out;
    EXPECT_LT(pass2, check) << r.out;
    EXPECT_LT(check, pass3) << r.out;
    EXPECT_LT(check, job_end) << r.out;
    // p_y moves by three times p_x: reported; c_v stays.
    EXPECT_TRUE(contains(r.out, "    p_y             | ")) << r.out;
    const auto h = headers("homo-nhomo-sim.har");
    ASSERT_TRUE(h.contains("0000")) << r.out;
    EXPECT_TRUE(h.contains("0004"));
}

}  // namespace
