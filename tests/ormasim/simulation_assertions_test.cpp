// A data file that breaks one of the main model's assertions: the carrying goods' elasticity
// made negative. By default the run reports the failing element, writes the values the
// assertion uses to the Assert Fail file and stops; when only warned about, it goes on and
// counts the failures at its end (the assertion fails twice: in the step, and again in the
// post-simulation pass that starts from the updated data); when not checked, nothing is said.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "simulation_fixture.h"

namespace {

namespace fs = std::filesystem;
using ormasim_run::contains;

TEST(simulation_assertions, a_data_file_that_breaks_an_assertion) {
    const std::string report = "%% The assertion at line number 3737 does not hold\n   when quantifier is haulage.";
    const std::string summary = "Assertion at line number 3737 does not hold. MIR file is  \"ormasim.tab\".";
    const std::string values = "Have written coeff/var values to header \"0001\"\n   of file \"run-assert-arith-fail.har\".";
    const std::string counted = "%%WARNING. There have been 2 warnings that an assertion failed.";
    const struct {
        const char* what;
        const char* settings;
        int status;
        std::vector<std::string> shown, not_shown;
        bool values_file;
    } cases[] = {
        {"fatal by default", "", 1, {report, summary, values, "(E-Assertion does not hold)"}, {counted}, true},
        {"only warned about", "assertions = warn ;\n", 0,
         {"(Will only warn about assertion failures.)", report, summary, values, counted,
          "  \"run-assert-arith-fail.har\".", "(There were 2 failed assertion warnings.)",
          "%%WARNING. There have been 1 range-check warnings.", "The program has completed without error."},
         {"(E-Assertion does not hold)"}, true},
        {"not checked", "assertions = no ;\n", 0, {"(Will ignore any assertion failures.)"},
         {"does not hold", counted}, false},
        {"none done", "NAS = yes ;\n", 0, {"(Doing no assertions.)"}, {"does not hold", counted}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::scratch_dir dir;
        for (const char* f : {"sets.har", "par.har"}) fs::copy_file(std::string(ORMASIM_EXAMPLE_DIR) + "/" + f, dir.file(f));
        std::ofstream(dir.file("data.har"), std::ios::binary) << ormasim_run::negative_carriage_elasticity();
        std::ofstream(dir.file("run.cmf")) << ormasim_run::command_file("run", "euler", "1",
                                                                        "shock qe(\"hands\",\"amber\") = 10 ;\n",
                                                                        c.settings);
        fs::create_directories(dir.path() / "tmp");
        const auto r = test_support::run_child(ORMASIM_PROGRAM, {"-cmf", "run.cmf"}, dir.str(), "",
                                               {"TEMP=" + (dir.path() / "tmp").string()});
        EXPECT_EQ(r.exit_status, c.status) << r.out << r.err;
        for (const std::string& m : c.shown) EXPECT_TRUE(contains(r.out, m)) << m << "\n" << r.out;
        for (const std::string& m : c.not_shown) EXPECT_FALSE(contains(r.out, m)) << m << "\n" << r.out;
        EXPECT_EQ(fs::exists(dir.file("run.sl4")), c.status == 0);
        ASSERT_EQ(fs::exists(dir.file("run-assert-arith-fail.har")), c.values_file) << r.out;
        if (!c.values_file) continue;
        auto h = har_test::headers_of(dir.str(), "run-assert-arith-fail.har");
        ASSERT_TRUE(h.contains("0001"));
        EXPECT_EQ(h["0001"].reals(), std::vector<float>{-1.0f});
        EXPECT_TRUE(h["0001"].has("longname Values of AUX00244 in assertion")) << testing::PrintToString(h["0001"].details);
    }
}

// A Solution file named by its suffix alone: the values go to a file named like the run's other
// files, on the empty root.
TEST(simulation_assertions, the_values_file_follows_an_empty_solution_root) {
    test_support::scratch_dir dir;
    for (const char* f : {"sets.har", "par.har"}) fs::copy_file(std::string(ORMASIM_EXAMPLE_DIR) + "/" + f, dir.file(f));
    std::ofstream(dir.file("data.har"), std::ios::binary) << ormasim_run::negative_carriage_elasticity();
    std::string cmf = ormasim_run::command_file("run", "euler", "1", "shock qe(\"hands\",\"amber\") = 10 ;\n");
    const std::string named = "solution file = run ;\n";
    cmf.replace(cmf.find(named), named.size(), "solution file = .sl4 ;\n");
    std::ofstream(dir.file("run.cmf")) << cmf;
    fs::create_directories(dir.path() / "tmp");
    const auto r = test_support::run_child(ORMASIM_PROGRAM, {"-cmf", "run.cmf"}, dir.str(), "",
                                           {"TEMP=" + (dir.path() / "tmp").string()});
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Have written coeff/var values to header \"0001\"\n   of file \"-assert-arith-fail.har\"."))
        << r.out;
    EXPECT_FALSE(fs::exists(dir.file("x-assert-arith-fail.har")));
    ASSERT_TRUE(fs::exists(dir.file("-assert-arith-fail.har"))) << r.out;
    auto h = har_test::headers_of(dir.str(), "./-assert-arith-fail.har");  // not an option to the reader
    ASSERT_TRUE(h.contains("0001"));
    EXPECT_EQ(h["0001"].reals(), std::vector<float>{-1.0f});
}

}  // namespace
