// The coefficient-value and accuracy files beside the Solution file as a user asks for them:
// the UDC and AVC files with the SLC file (the AVC file without coefficients of strings), an
// AVC file without a UDC file refused, and the Extrapolation Accuracy file of a single
// calculation (debug switch 1), which shows each step's results.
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

class power_new_files : public power_fixture {};

TEST_F(power_new_files, the_udc_and_avc_files_come_with_the_slc_file) {
    const auto r = run("vals", command_file("vals", "euler", "2", "udc file = yes ;\navc file = yes ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Will produce UDC file")) << r.out;
    EXPECT_TRUE(contains(r.out, "Will produce AVC file")) << r.out;
    for (const char* f : {"vals.slc", "vals.udc", "vals.avc"}) EXPECT_TRUE(fs::exists(dir.file(f))) << f;

    const auto refused = run("noudc", command_file("noudc", "euler", "2", "avc file = yes ;\n"));
    EXPECT_EQ(refused.exit_status, 1) << refused.out;
    EXPECT_TRUE(contains(refused.out, "  %% Can only write AVC file if producing both SLC and UDC files.\n"))
        << refused.out;
    EXPECT_TRUE(contains(refused.out, "(E-AVC/SLC/UDC problem)")) << refused.out;
    for (const char* f : {"noudc.sl4", "noudc.slc", "noudc.avc"}) EXPECT_FALSE(fs::exists(dir.file(f))) << f;
}

// "slc system_coefficients = yes ;" is taken with a counted warning and leaves the SLC file as
// it is; without the statement no such warning.
TEST_F(power_new_files, slc_system_coefficients_is_taken_with_a_warning) {
    const std::string warning = "\n %%W-\"slc system_coefficients\" statements have no effect in this system.\n";
    const auto r = run("sys", command_file("sys", "euler", "2", "slc system_coefficients = yes ;\n"));
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, warning)) << r.out;
    EXPECT_TRUE(contains(r.out, " (There was 1 input warning.)")) << r.out;
    EXPECT_TRUE(fs::exists(dir.file("sys.slc")));

    const auto plain = run("plain", command_file("plain", "euler", "2"));
    ASSERT_EQ(plain.exit_status, 0) << plain.out << plain.err;
    EXPECT_FALSE(contains(plain.out, "system_coefficients")) << plain.out;
    EXPECT_FALSE(contains(plain.out, "input warning")) << plain.out;
    EXPECT_EQ(fs::file_size(dir.file("sys.slc")), fs::file_size(dir.file("plain.slc")));
}

// Each step's block and the running solutions after it are headed by the pass and the number
// of passes of the calculation: Gragg's 2 steps take 3 passes.
TEST_F(power_new_files, the_accuracy_file_of_one_calculation_shows_its_steps) {
    struct row {
        const char* name;
        const char* method;
        const char* steps;
        int passes;
    };
    const row rows[] = {{"one", "euler", "4", 4}, {"gragg", "gragg", "2", 3}};
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        const auto r = run(c.name, command_file(c.name, c.method, c.steps,
                                                "extrapolation accuracy file = yes ;\ndebug options = 1 ;\n"));
        ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
        const std::string xac = test_support::read_file(dir.file(std::string(c.name) + ".xac"));
        EXPECT_TRUE(contains(xac, std::string(" (Partial results from each of the ") + c.steps + " steps are shown here.)\n"))
            << xac;
        EXPECT_TRUE(contains(r.out, std::string("Extrapolation Accuracy file is '") + c.name + ".xac'")) << r.out;
        const auto i3 = [](int v) {
            const std::string t = std::to_string(v);
            return std::string(3 - t.size(), ' ') + t;
        };
        std::vector<std::string> headings, want;
        for (int k = 1; k <= c.passes; ++k) {
            const std::string heading = "  ------> KSTEP = " + i3(k) + " NSTEP = " + i3(c.passes);
            want.insert(want.end(), 2, heading);
        }
        std::istringstream lines(xac);
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("  ------> KSTEP =")) headings.push_back(line);
        }
        EXPECT_EQ(headings, want) << xac;
    }
}

// Without a "solution file" statement the Solution file takes the Command file's root; a
// Command file whose name does not end in ".cmf" has none, and the run is refused.
TEST_F(power_new_files, the_solution_file_is_named_after_the_command_file_or_refused) {
    std::string cmf = command_file("rooted", "euler", "2");
    cmf.erase(cmf.find("solution file = rooted ;\n"), 25);
    const auto rooted = run("rooted", cmf);
    ASSERT_EQ(rooted.exit_status, 0) << rooted.out << rooted.err;
    EXPECT_TRUE(contains(rooted.out, "Solution file is 'rooted.sl4'")) << rooted.out;
    EXPECT_TRUE(fs::exists(dir.file("rooted.sl4")));

    std::ofstream(dir.file("noroot.txt")) << cmf;
    const auto r = test_support::run_child(POWER_PROGRAM, {"-cmf", "noroot.txt"}, dir.str());
    EXPECT_EQ(r.exit_status, 1) << r.out;
    EXPECT_TRUE(contains(r.out, "  %% Solution file name has not been specified.\n  (Put a statement of the form\n"
                                "   \"solution file = <file_name> ;\"\n  in your Command file.)\n"))
        << r.out;
    EXPECT_TRUE(contains(r.out, " (Alternatively, change Command file name suffix to \".CMF\".\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "(E-Solution file name not specified)")) << r.out;
}

// A coefficient of strings, read by the model (description files the description writer makes
// from the transfer model's source with its READ of Y made a READ of the strings NOTE): the
// AVC file averages the coefficients of numbers and leaves it out, where the run stopped as an
// internal error ("E-Unexpected CSTP: s").
TEST_F(power_new_files, the_avc_file_leaves_out_a_coefficient_of_strings) {
    std::string source = test_support::read_file(TRANSFER_MODEL_SOURCE);
    const std::string gapv = R"("post_sim": true})";
    const std::string read_y = R"({"read": "Y", "file": "POWDATA", "header": "YVAL", "long_name": "Cube of X"})";
    ASSERT_NE(source.find(gapv), std::string::npos);
    ASSERT_NE(source.find(read_y), std::string::npos);
    source.insert(source.find(gapv) + gapv.size(), R"(,
    {"name": "NOTE", "type": "string", "string_length": 8, "label": "A note"})");
    source.replace(source.find(read_y), read_y.size(), R"({"read": "NOTE", "file": "POWDATA", "header": "NOTE"})");
    std::ofstream(dir.file("noted.json")) << source;
    const auto written = test_support::run_child(DESCRIBE_PROGRAM, {"noted.json", "noted"}, dir.str());
    ASSERT_EQ(written.exit_status, 0) << written.out << written.err;
    fs::copy_file(test_support::test_program("transfer_test_model"), dir.file("noted"));
    std::vector<std::string> items = scalar_items();
    items.push_back(R"({"name":"NOTE","layout":"1C","dims":[1],"strlen":8,"values":["memo"]})");
    database = har_test::json_list(items);
    const auto r = run("avc", command_file("avc", "euler", "1", "udc file = yes ;\navc file = yes ;\n"), {},
                       dir.file("noted"));
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_FALSE(contains(r.out, "Unexpected CSTP")) << r.out;
    EXPECT_TRUE(headers("avc.slc").contains("0006")) << "NOTE is on the SLC file";
    const auto averaged = headers("avc.avc");
    EXPECT_TRUE(averaged.contains("0001"));
    EXPECT_FALSE(averaged.contains("0006"));
}

}  // namespace
