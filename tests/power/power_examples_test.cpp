// The example Command files shipped beside the program, run as a user who copies the example
// folder runs them: each one completes, except an example that is there to show a fatal
// verdict, whose own comment names the error it ends with. Every run keeps its updated data,
// read back by the independent reader (U moves from 1 to 2 in every method).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "har/oracle_files.h"
#include "support/child.h"
#include "support/scratch_dir.h"
#include "support/text_search.h"

namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The examples that end with an error on purpose, with the error.
const std::map<std::string, std::string> failing_on_purpose = {{"euler", "(E-Accuracy too low)"}};

TEST(power_examples, each_example_completes_or_its_comment_names_its_error) {
    test_support::scratch_dir dir;
    std::vector<std::string> examples;
    for (const auto& entry : fs::directory_iterator(POWER_EXAMPLE_DIR)) {
        fs::copy_file(entry.path(), dir.path() / entry.path().filename());
        if (entry.path().extension() == ".cmf") examples.push_back(entry.path().stem().string());
    }
    std::sort(examples.begin(), examples.end());
    ASSERT_EQ(examples, (std::vector<std::string>{"euler", "gragg", "johansen", "midpoint", "subtotals"}));
    for (const std::string& name : examples) {
        SCOPED_TRACE(name);
        const auto r = test_support::run_child(POWER_PROGRAM, {"-cmf", name + ".cmf"}, dir.str());
        const auto purpose = failing_on_purpose.find(name);
        if (purpose == failing_on_purpose.end()) {
            EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
            EXPECT_TRUE(contains(r.out, "(The program has completed without error.)")) << r.out;
        } else {
            EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
            EXPECT_TRUE(contains(r.out, purpose->second)) << r.out;
            EXPECT_TRUE(contains(r.out, "(The results of this run were complete before the error and are kept.)"))
                << r.out;
            // The user reading the example is told before running it.
            const std::string cmf = test_support::read_file(dir.file(name + ".cmf"));
            const std::string comment = cmf.substr(0, cmf.find("\nfile "));
            EXPECT_TRUE(contains(comment, "\"" + purpose->second + "\"")) << cmf;
            EXPECT_TRUE(contains(comment, "status 1")) << cmf;
        }
        for (const char* suffix : {".sl4", ".slc", "-gap.har", ".log"}) {
            EXPECT_TRUE(fs::exists(dir.file(name + suffix))) << suffix;
        }
        const auto updated = har_test::headers_of(dir.str(), name + "-upd.har");
        ASSERT_TRUE(updated.contains("UVAL")) << r.out;
        const std::vector<float> u = updated.at("UVAL").reals();
        ASSERT_EQ(u.size(), 1u);
        // Within rounding: the extrapolation from three step counts is carried out in single
        // precision.
        EXPECT_NEAR(u[0], 2.0f, 1e-5f);
    }
}

}  // namespace
